// The view tools and the input dispatch driven with real input events over an image window.

#include "dataview/assistant.h"
#include "dataview/assistant/cornerwidget.h"
#include "dataview/assistant/ruler.h"
#include "dataview/assistant/rulerunits.h"
#include "dataview/imagewindow.h"
#include "dataview/imagewindowlayout.h"
#include "dataview/inputdispatch.h"
#include "dataview/multiviewport.h"
#include "dataview/tools/eyedroppertool.h"
#include "dataview/tools/guidetool.h"
#include "dataview/tools/pentool.h"
#include "dataview/tools/previewrecttool.h"
#include "dataview/tools/zoomtool.h"

#include "dataview/windowfixture.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <functional>

#include <vector>

namespace test_viewtools {

using namespace Nuvra;
using namespace Nuvra::DataView;
using Nuvra::Test::WindowFixture;

// Records what the dispatch hands it.
class CountingTool : public AbstractTool
{
public:
    void UpdateCursor(eCursorUpdateMode) override { }
    void OnMousePress(const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool& handled,
        unsigned long, const TabletInfo*) override
    {
        ++presses;
        // Tells the dispatch whether the tool takes the press. It is set, like the counter, before
        // onPress runs, so a nested delivery during onPress would already show as a second press.
        handled = takesPress;
        if (onPress)
            onPress();
    }
    void OnMouseRelease(const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool& handled,
        unsigned long, const TabletInfo*) override
    {
        ++releases;
        handled = true;
    }
    void OnMouseMove(
        const IPoint& p, Qt::MouseButtons, Qt::KeyboardModifiers, bool&, unsigned long, const TabletInfo*) override
    {
        // The position is kept in view pixels, as the dispatch hands it over.
        moves.push_back(p);
    }
    // Set to false to act as a tool that sees the press but lets the dispatch go on with it.
    bool takesPress = true;
    int presses = 0;
    int releases = 0;
    std::vector<IPoint> moves;
    // Runs in the middle of press handling, which lets a test send more input while the tool is
    // still busy.
    std::function<void()> onPress;
};

// A guide tool that counts how its drags end.
class CountingGuideTool : public GuideTool
{
public:
    int begins = 0;
    int commits = 0;
    int rollbacks = 0;

protected:
    // The three overrides only count and do not call the base class. Guides are still stored in
    // the tests below, so storing them does not depend on these hooks.
    void BeginTransaction() override { ++begins; }
    void Commit() override { ++commits; }
    void Rollback() override { ++rollbacks; }
};

class ViewTools : public WindowFixture
{
protected:
    void moveCursorTo(const QPoint& viewPoint)
    {
        // Moves the real pointer, not just a synthetic event's position, for code that asks where
        // the pointer is.
        QCursor::setPos(view->mapToGlobal(viewPoint));
        settle();
    }
    // Presses on a widget, moves to a view point and releases there, as a drag out of that widget.
    void dragFrom(QWidget* from, const QPoint& start, const QPoint& viewTarget, Qt::KeyboardModifiers modifiers)
    {
        QTest::mousePress(from, Qt::LeftButton, modifiers, start);
        settle();
        // The move and release go to the widget that was pressed, as Qt does while a button is
        // held. The target is therefore converted through screen coordinates and usually lies
        // outside that widget.
        const QPoint target = from->mapFromGlobal(view->mapToGlobal(viewTarget));
        QTest::mouseMove(from, target);
        settle();
        QTest::mouseRelease(from, Qt::LeftButton, modifiers, target);
        settle();
    }
};

TEST_F(ViewTools, SpaceBarPansWithTheHandAndGivesTheToolOneMoveAfterwards)
{
    CountingTool tool;
    // Declared after the tool and therefore destroyed before it. In the other order the guard
    // would outlive the tool it was made for.
    const auto guardTool = attach(tool);
    // Zoomed in, so that the image can move under the view.
    window->SetImagePivotZoom(DPoint(150, 100), 4.0);
    settle();
    const QPoint start = viewPoint(150, 100);
    moveCursorTo(start);
    const DPoint pivot = window->ImagePivot();

    QTest::keyPress(view, Qt::Key_Space);
    ASSERT_TRUE(window->IsLocalTool());
    EXPECT_EQ(window->LocalTool(), &window->Input()->HandTool());
    // An auto-repeated key press, built by hand to set the repeat flag. A held space bar sends a
    // stream of these, and they must not replace or end the hand tool.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(view, &repeat);
    EXPECT_EQ(window->LocalTool(), &window->Input()->HandTool()) << "auto-repeat changes nothing";

    const QPoint end = start + QPoint(40, 30);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    QTest::mouseMove(view, end);
    QTest::mouseRelease(view, Qt::LeftButton, {}, end);
    const double zoom = window->ImageZoom();
    // The image follows the pointer, so the pivot moves the opposite way, by view pixels over
    // zoom: 40 pixels to the right at zoom 4 lower its x by 10.
    EXPECT_NEAR(window->ImagePivot().x, pivot.x - 40 / zoom, 1e-6);
    EXPECT_NEAR(window->ImagePivot().y, pivot.y - 30 / zoom, 1e-6);
    // Puts the pointer where the drag ended, since the move sent to the tool when the space bar is
    // released carries that position.
    moveCursorTo(end);
    // The whole drag belonged to the hand tool; the window's own tool must not see any part of it.
    EXPECT_EQ(tool.presses, 0);
    EXPECT_EQ(tool.releases, 0);
    // Forgets earlier moves, so that the count below covers only what the key release causes.
    tool.moves.clear();

    QTest::keyRelease(view, Qt::Key_Space);
    EXPECT_FALSE(window->IsLocalTool());
    EXPECT_EQ(window->Tool(), &tool);
    ASSERT_EQ(tool.moves.size(), 1u) << "one move at the new position";
    EXPECT_EQ(tool.moves[0], IPoint(end.x(), end.y()));
}

TEST_F(ViewTools, SpaceWithTheButtonHeldOnlyForToolsThatLetIt)
{
    CountingTool tool;
    const auto guardTool = attach(tool);
    const QPoint at = viewPoint(60, 60);
    moveCursorTo(at);
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    // The case needs the application to report the left button as held, which not each platform
    // does for synthetic events. Without it the check would say nothing, so the test is skipped.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
        GTEST_SKIP() << "the platform does not report the synthetic button as held";
    QTest::keyPress(view, Qt::Key_Space);
    // The counting tool does nothing to permit the switch while a button is down, so the space bar
    // must be ignored.
    EXPECT_FALSE(window->IsLocalTool());
    QTest::keyRelease(view, Qt::Key_Space);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
}

TEST_F(ViewTools, GuideDraggedOutOfTheTopRuler)
{
    CountingGuideTool guide;
    Assistant* assistant = window->GetAssistantRW();
    assistant->SetGuideTool(&guide);
    assistant->SetRulersEnabled(true);
    // At zoom 10 one view pixel is a tenth of an image pixel, so a whole-pixel target can stand
    // for 34.7.
    window->SetImagePivotZoom(DPoint(50, 35), 10.0);
    settle();
    Ruler* top = assistant->HorizontalRuler();
    ASSERT_TRUE(top->isVisible());

    // Shift puts it on whole tens: image y 34.7 gives 30.
    const QPoint target = viewPoint(50, 34.7);
    // Confirms that the rounded target is close to 34.7: half a view pixel is 0.05 image pixels,
    // just under the limit of 0.06.
    ASSERT_NEAR(view->Viewport2Image(Nuvra::Detail::DPoint(target.x(), target.y()), nullptr).y, 34.7, 0.06);
    dragFrom(top, QPoint(40, 5), target, Qt::ShiftModifier);
    ASSERT_EQ(assistant->GetGuidelines().size(), 1u);
    EXPECT_EQ(assistant->GetGuidelines()[0], (Guideline { 30.0, Qt::Horizontal }));
    EXPECT_TRUE(assistant->GuidelinesEnabled());
    EXPECT_EQ(guide.commits, 1);
    EXPECT_FALSE(window->IsLocalTool()) << "the tool removes itself";

    // The same guide again is no new guide; the other orientation is.
    dragFrom(top, QPoint(40, 5), target, Qt::ShiftModifier);
    EXPECT_EQ(assistant->GetGuidelines().size(), 1u);
    // The duplicate ends in a rollback, not in a second commit, so a drag that adds nothing is
    // undone like a cancelled one.
    EXPECT_EQ(guide.rollbacks, 1);
    dragFrom(assistant->VerticalRuler(), QPoint(5, 40), viewPoint(47.2, 36), Qt::ShiftModifier);
    ASSERT_EQ(assistant->GetGuidelines().size(), 2u);
    // 47.2 gives 40, not 50: Shift cuts down to the ten below and does not take the nearest.
    EXPECT_EQ(assistant->GetGuidelines()[1], (Guideline { 40.0, Qt::Vertical }));

    // Escape during the drag stores nothing and takes the line away.
    QTest::mousePress(top, Qt::LeftButton, {}, QPoint(40, 5));
    settle();
    QTest::mouseMove(top, top->mapFromGlobal(view->mapToGlobal(viewPoint(50, 36))));
    settle();
    // Sent to the ruler, because the drag began there and that widget still holds the mouse.
    QTest::keyPress(top, Qt::Key_Escape);
    settle();
    // The button is still down after Escape, so its release arrives later and must not store the
    // guide after all.
    QTest::mouseRelease(top, Qt::LeftButton, {}, top->mapFromGlobal(view->mapToGlobal(viewPoint(50, 36))));
    settle();
    EXPECT_EQ(assistant->GetGuidelines().size(), 2u);
    // One rollback from the duplicate and one from Escape; the late release adds none.
    EXPECT_EQ(guide.rollbacks, 2);
    EXPECT_FALSE(guide.IsPressed());
    EXPECT_FALSE(window->IsLocalTool());
    screenshot(window.get(), QStringLiteral("imagewindow-rulers-guides"));
    // The guide tool is a local object, so the assistant has to let go of it before it is
    // destroyed.
    assistant->SetGuideTool(nullptr);
}

TEST_F(ViewTools, GuideReleasedOutsideTheViewIsNotCreated)
{
    CountingGuideTool guide;
    Assistant* assistant = window->GetAssistantRW();
    assistant->SetGuideTool(&guide);
    assistant->SetRulersEnabled(true);
    settle();
    // One pixel left of the view's edge is already outside, so the drag is rolled back and no
    // guide is stored.
    dragFrom(assistant->VerticalRuler(), QPoint(5, 40), QPoint(-1, 40), {});
    EXPECT_TRUE(assistant->GetGuidelines().empty());
    EXPECT_EQ(guide.rollbacks, 1);
    assistant->SetGuideTool(nullptr);
}

// The corner square where the rulers meet moves their zero point: the drag ends where the button
// is released, Shift puts it on whole tens, a release off the view keeps the one before.
TEST_F(ViewTools, CornerDragSetsTheRulersOrigin)
{
    Assistant* assistant = window->GetAssistantRW();
    assistant->SetRulersEnabled(true);
    window->SetImagePivotZoom(DPoint(50, 35), 10.0);
    settle();
    QWidget* corner = assistant->Corner();
    ASSERT_TRUE(corner && corner->isVisible());
    const struct
    {
        const char* name;
        // A position in the view, worked out when the table is built. The zoom and pivot therefore
        // have to be set before it and stay the same during the loop.
        QPoint target;
        Qt::KeyboardModifiers modifiers; // Control: no snapping
        // The cases run in order, and the last one relies on it: a release off the view keeps the
        // (40, 30) set by the case before. Without snapping the nearest pixel is taken, (53.4,
        // 37.6) to (53, 38), while Shift cuts 49.9 down to 40.
        IPoint origin;
    } cases[] = {
        { "released on the image", viewPoint(53.4, 37.6), Qt::ControlModifier, IPoint(53, 38) },
        { "Shift cuts to whole tens", viewPoint(49.9, 35.0), Qt::ShiftModifier, IPoint(40, 30) },
        { "released off the view", QPoint(-3, 40), Qt::ControlModifier, IPoint(40, 30) },
    };
    for (const auto& c : cases) {
        dragFrom(corner, QPoint(3, 3), c.target, c.modifiers);
        EXPECT_EQ(assistant->Origin().x, c.origin.x) << c.name;
        EXPECT_EQ(assistant->Origin().y, c.origin.y) << c.name;
        EXPECT_FALSE(window->IsLocalTool()) << c.name << ": input goes back to the window's tool";
    }
}

// A double click on the corner puts the zero point back, with or without an image.
TEST_F(ViewTools, CornerDoubleClickResetsTheOrigin)
{
    Assistant* assistant = window->GetAssistantRW();
    assistant->SetRulersEnabled(true);
    settle();
    // The pass with the image comes first, because the other one removes it for good.
    for (bool withImage : { true, false }) {
        if (!withImage) {
            pyramids.clear();
            settle();
        }
        // A non-zero origin before each double click, so that the reset has something to change.
        assistant->SetOrigin(IPoint(12, 34));
        QTest::mouseDClick(assistant->Corner(), Qt::LeftButton, {}, QPoint(3, 3));
        settle();
        EXPECT_EQ(assistant->Origin().x, 0) << (withImage ? "with" : "without") << " an image";
        EXPECT_EQ(assistant->Origin().y, 0) << (withImage ? "with" : "without") << " an image";
    }
}

// A mouse event handed to the widget itself, as the window system delivers it to the widget under
// the pointer (the application's event filters see it first).
void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& at)
{
    // Carries both the widget position and the matching screen position, so handlers may use
    // either. For a move the changed button is none, while the held ones are passed separately.
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The line between divided views: its right-button menu offers five shares and sets the chosen
// one, a double click centres it, a left drag moves it with the pointer.
TEST_F(ViewTools, SplitterLineMenuDoubleClickAndDrag)
{
    window->SetSplitMode(SplitModeDivided, SplitLeftRight);
    settle();
    QFrame* line = window->windowLayout()->SplitterLine();
    ASSERT_TRUE(line->isVisible());
    const QPoint onLine(line->width() / 2, line->height() / 2);
    MultiViewport* views = window->multiViewport();

    QStringList offered;
    // Set up before the click, because a menu may run its own event loop and hold up the calls
    // below until it closes. The timer fires inside that loop, reads the entries, picks one and
    // closes the menu.
    QTimer::singleShot(50, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no menu open the list stays empty, and the comparison below fails instead of this
        // callback crashing.
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            offered << action->text();
        // The first entry is 25%, which gives the factor 0.25 expected below.
        menu->actions().first()->trigger();
        menu->close();
    });
    sendMouse(line, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, onLine);
    sendMouse(line, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, onLine);
    settle();
    EXPECT_EQ(offered, (QStringList { "25%", "33%", "50%", "66%", "75%" }));
    EXPECT_DOUBLE_EQ(views->DivideFactor(), 0.25);

    sendMouse(line, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, onLine);
    settle();
    // Starts from the 0.25 chosen in the menu, so 0.5 can only come from the double click.
    EXPECT_DOUBLE_EQ(views->DivideFactor(), 0.5);

    const int lineBefore = line->x();
    sendMouse(line, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, onLine);
    // One screen point for the move and the release: the line moves under the pointer meanwhile.
    const QPoint target = line->mapToGlobal(onLine + QPoint(60, 0));
    // The screen point is converted anew for each event: once the line has moved, the same point
    // has a different position within it.
    sendMouse(line, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, line->mapFromGlobal(target));
    sendMouse(line, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, line->mapFromGlobal(target));
    settle();
    // The share is stored as a factor and turned back into whole pixels, so the line may miss the
    // pointer by a pixel or two.
    EXPECT_NEAR(line->x() - lineBefore, 60, 2) << "the line follows the pointer";
    EXPECT_NE(views->DivideFactor(), 0.5);
}

// In tabbed mode with automatic switching, holding the left button on the view shows the other
// tab until the release, unless the tool takes the press.
TEST_F(ViewTools, TabbedPressAndHoldShowsTheOtherTabUntilTheRelease)
{
    window->SetSplitMode(SplitModeTabbed, SplitLeftRight);
    window->SetMouseAutoSwitchTabs(true);
    settle();
    const struct
    {
        const char* name;
        bool withTool;
        bool toolTakesPress;
        bool holds;
    } cases[] = {
        { "no tool", false, false, true },
        { "a tool that passes the press on", true, false, true },
        { "a tool that takes the press", true, true, false },
    };
    for (const auto& c : cases) {
        CountingTool tool;
        tool.takesPress = c.toolTakesPress;
        if (c.withTool)
            window->SetTool(&tool);
        // Each case starts from the master tab, whatever the one before it left behind.
        window->SetSplitTabbedIndex(SplitMaster, true);
        settle();
        QWidget* master = window->MasterViewport();
        const QPoint at(master->width() / 2, master->height() / 2);
        sendMouse(master, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        settle();
        // Holding switches tabs when there is no tool or when the tool leaves the press unhandled.
        // A tool that takes the press keeps the master tab in place.
        EXPECT_EQ(window->SplitTabbedIndex(), c.holds ? SplitSlave : SplitMaster) << c.name << ": while held";
        // The release reaches the view now under the pointer.
        QWidget* shown = c.holds ? window->SlaveViewport() : master;
        sendMouse(shown, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
        settle();
        EXPECT_EQ(window->SplitTabbedIndex(), SplitMaster) << c.name << ": after the release";
        // The hold must be over in each case, including the one where it never began; a leftover
        // state would affect the next press.
        EXPECT_EQ(window->Input()->TabHold(), InputDispatch::HoldNone) << c.name;
        // The tool lives only for this pass of the loop, so the window gives it up before it is
        // destroyed.
        window->SetTool(nullptr);
        // Far apart in time, so that the next press is no double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
}

TEST_F(ViewTools, SnappingDistanceAtZoomTwo)
{
    Assistant* assistant = window->GetAssistantRW();
    assistant->SetGuidelines({ { 100.0, Qt::Vertical } });
    assistant->SetGuidelinesEnabled(true);
    window->SetImageZoom(2.0);
    settle();
    IPoint snapped;
    // The reach is measured in view pixels: at zoom 2 a distance of 2.4 image pixels is 4.8 on
    // screen and snaps, while 2.6 is 5.2 and does not.
    DPoint shift = assistant->SnapToGuides(DPoint(102.4, 50), snapped, SnapGuides);
    // Set per axis: 1 means that x has found a guide. The returned shift is to be added to the
    // point, here -2.4 to reach 100, and stays 0 when nothing is near.
    EXPECT_EQ(snapped.x, 1);
    EXPECT_NEAR(102.4 + shift.x, 100.0, 1e-9);
    EXPECT_TRUE(assistant->SnapHighlight().IsVisible());
    shift = assistant->SnapToGuides(DPoint(102.6, 50), snapped, SnapGuides);
    EXPECT_EQ(snapped.x, 0);
    EXPECT_EQ(shift.x, 0.0);
    assistant->HideSnapHighlight();
    EXPECT_FALSE(assistant->SnapHighlight().IsVisible());
}

TEST_F(ViewTools, PenReportsStrokeStartSegmentsAndEnd)
{
    PenTool pen(false, nullptr);
    const auto guardPen = attach(pen);
    QSignalSpy keys(&pen, &PenTool::key_pressed);
    QSignalSpy segments(&pen, &PenTool::mouse_moved);
    const QPoint p0 = viewPoint(50, 50);
    QTest::mousePress(view, Qt::LeftButton, {}, p0);
    QTest::mouseMove(view, p0 + QPoint(3, 0));
    // Short movements are held back until they have added up, and the move to six pixels then
    // gives one segment from the starting point, not from the three-pixel position.
    EXPECT_EQ(segments.size(), 0) << "three view pixels are no segment";
    QTest::mouseMove(view, p0 + QPoint(6, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, p0 + QPoint(8, 0));

    const auto image = [&](const QPoint& p) {
        const Nuvra::Detail::DPoint q = view->Viewport2Image(Nuvra::Detail::IPoint(p.x(), p.y()), nullptr);
        // The round trip through float matches the precision of the reported points. Without it
        // the exact comparisons below could fail in the last digits.
        return QPointF(double(float(q.x)), double(float(q.y)));
    };
    ASSERT_EQ(keys.size(), 2);
    // The first argument tells a stroke's start (true) from its end (false), and the second is the
    // image position.
    EXPECT_TRUE(keys[0][0].toBool());
    EXPECT_EQ(keys[0][1].toPointF(), image(p0));
    EXPECT_FALSE(keys[1][0].toBool());
    EXPECT_EQ(keys[1][1].toPointF(), image(p0 + QPoint(8, 0)));
    // The release adds the remaining two pixels as a segment of their own, although that is
    // shorter than the distance a move needs. The line therefore reaches the point where the pen
    // was lifted.
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0][0].toPointF(), image(p0));
    EXPECT_EQ(segments[0][1].toPointF(), image(p0 + QPoint(6, 0)));
    EXPECT_EQ(segments[1][1].toPointF(), image(p0 + QPoint(8, 0)));
    // The size is held between 1 and 5000, and the return value is the size really set.
    EXPECT_EQ(pen.setPenSize(0), 1);
    EXPECT_EQ(pen.setPenSize(8000), 5000);
}

TEST_F(ViewTools, PenStrokeEndsOnceWhenTheToolGoes)
{
    PenTool pen(false, nullptr);
    const auto guardPen = attach(pen);
    QSignalSpy keys(&pen, &PenTool::key_pressed);
    QTest::mousePress(view, Qt::LeftButton, {}, viewPoint(40, 40));
    // Taking the tool away in mid-stroke has to send the missing end, or a listener would wait for
    // it for ever.
    window->SetTool(nullptr);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_FALSE(keys[1][0].toBool());
    EXPECT_FALSE(pen.IsDrawing());
    QTest::mouseRelease(view, Qt::LeftButton, {}, viewPoint(40, 40));
    // The button comes up after the stroke has already been closed, so no second end may follow.
    EXPECT_EQ(keys.size(), 2);
}

TEST_F(ViewTools, PreviewBoxAnnouncesAMoveOnceAtTheRelease)
{
    PreviewRectTool box(false, nullptr);
    box.setEffectRect(IRect(20, 20, 120, 100), false);
    const auto guardBox = attach(box);
    QSignalSpy moved(&box, &PreviewRectTool::effectRectChanged);
    const QPoint start = viewPoint(60, 60);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(view, start + QPoint(5 * step, 4 * step));
    // Six moves lead to an offset of (30, 24), yet listeners hear nothing until the button is
    // released.
    EXPECT_EQ(moved.size(), 0) << "nothing while dragging";
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(30, 24));
    ASSERT_EQ(moved.size(), 1);
    const double zoom = window->ImageZoom();
    const QRect r = moved[0][0].toRect();
    // The drag is in view pixels and the box in image pixels, so the offset is divided by the
    // zoom. One pixel is allowed because the box has whole-pixel edges.
    EXPECT_NEAR(r.left(), 20 + 30 / zoom, 1.0);
    EXPECT_NEAR(r.top(), 20 + 24 / zoom, 1.0);
    // A move must keep the size of 100 x 80 exactly, without rounding the two edges apart.
    EXPECT_EQ(r.width(), 100);
    EXPECT_EQ(r.height(), 80);

    // A click inside without moving announces nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, viewPoint(r.center().x(), r.center().y()));
    EXPECT_EQ(moved.size(), 1);
    screenshot(window.get(), QStringLiteral("imagewindow-previewbox"));
}

TEST_F(ViewTools, PreviewBoxStaysInsideTheImage)
{
    PreviewRectTool box(false, nullptr);
    box.setEffectRect(IRect(100, 50, 400, 350), false); // larger than the 300 x 200 image
    const auto guardBox = attach(box);
    const QPoint start = viewPoint(150, 100);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    QTest::mouseMove(view, start + QPoint(-20, -10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(-20, -10));
    EXPECT_EQ(box.EffectRect().right, ImageWidth);
    // The box is 300 wide, as wide as the image, so ImageWidth - 300 is 0 and there is only one
    // position horizontally. It is also 300 high in an image of 200, so it cannot fit vertically;
    // the bottom edge is the one brought to the image's edge.
    EXPECT_EQ(box.EffectRect().left, ImageWidth - 300);
    EXPECT_EQ(box.EffectRect().bottom, ImageHeight);
}

TEST_F(ViewTools, EyeDropperPicksTheMeanOfTheSquareUnderThePointer)
{
    EyeDropperTool dropper;
    // Colours are read from this level of the pyramid and not from the screen, so the display
    // profile and zoom do not affect them.
    dropper.SetDataSource(&image->level(0));
    const auto guardDropper = attach(dropper);
    QSignalSpy picked(&dropper, &EyeDropperTool::mousePress);
    QSignalSpy released(&dropper, &EyeDropperTool::mouseRelease);
    const QPoint at = viewPoint(120.5, 80.5);
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(released.size(), 1);
    const auto colour = picked[0][0].value<DataStorage::ColorExchange>();
    const Nuvra::Detail::DPoint under = view->Viewport2Image(Nuvra::Detail::IPoint(at.x(), at.y()), nullptr);
    // The expected pixel is worked out back from the view position, because viewPoint gives whole
    // view pixels and may land beside the requested 120.5. Rounding down finds the pixel that
    // contains the point.
    const IPoint pixel(int(std::floor(under.x)), int(std::floor(under.y)));
    EXPECT_EQ(picked[0][1].value<IPoint>(), pixel);
    EXPECT_NEAR(pixel.x, 120, 1);
    EXPECT_EQ(colour.colorSpace(), DataStorage::CsRGB);
    // The ramp: red along x, green along y, blue falling along y; the 3 x 3 mean is the centre.
    EXPECT_NEAR(colour.component(0), double(pixel.x) / (ImageWidth - 1), 1.0 / 255);
    EXPECT_NEAR(colour.component(1), double(pixel.y) / (ImageHeight - 1), 1.0 / 255);
    EXPECT_NEAR(colour.component(2), 1.0 - double(pixel.y) / (ImageHeight - 1), 1.0 / 255);
    EXPECT_FLOAT_EQ(colour.component(3), 1.0f);

    // Outside the image nothing is picked, but a drag into it reports colours.
    QSignalSpy selected(&dropper, &EyeDropperTool::colorSelected);
    // Five image pixels left of the image: the press reports no colour but still starts a drag.
    QTest::mousePress(view, Qt::LeftButton, {}, viewPoint(-5, 10));
    EXPECT_EQ(picked.size(), 1);
    QTest::mouseMove(view, viewPoint(10.5, 10.5));
    // The first move onto the image reports through colorSelected, while mousePress stays silent
    // for this drag.
    EXPECT_EQ(selected.size(), 1);
    QTest::mouseRelease(view, Qt::LeftButton, {}, viewPoint(10.5, 10.5));
}

// A tool whose press runs a nested event loop that delivers more input is not re-entered.
TEST_F(ViewTools, InputIsNotDeliveredToAToolStillHandlingAnEvent)
{
    CountingTool tool;
    const auto guardTool = attach(tool);
    const QPoint at = viewPoint(30, 30);
    // Sends a complete right click while the left press is still being handled. If the dispatch
    // let it through, the tool would call this function again from within itself.
    tool.onPress = [&] {
        QTest::mousePress(view, Qt::RightButton, {}, at);
        QTest::mouseRelease(view, Qt::RightButton, {}, at);
    };
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    EXPECT_EQ(tool.presses, 1);
    // The nested release is dropped as well; a tool must not see a release for a press it never
    // got.
    EXPECT_EQ(tool.releases, 0);
    tool.onPress = nullptr;
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    // Once the press has been handled, input flows again and the real release arrives.
    EXPECT_EQ(tool.releases, 1);
}

// Taking a tool off the window in the middle of a drag ends the drag: nothing stays grabbed.
TEST_F(ViewTools, ToolTakenAwayDuringADragLeavesNoGrab)
{
    CountingGuideTool guide;
    window->GetAssistantRW()->SetGuideTool(&guide);
    // The same tool is now the assistant's guide tool and the window's own tool, so this drag
    // starts in the view and not on a ruler.
    window->SetGuideTool(&guide);
    QTest::mousePress(view, Qt::LeftButton, {}, viewPoint(40, 40));
    QTest::mouseMove(view, viewPoint(40, 60));
    ASSERT_TRUE(guide.IsPressed());
    CountingTool other;
    // Replaces the guide tool while its button is down. The drag must end as a rollback, with no
    // guide stored and no highlight left on screen.
    const auto guardOther = attach(other);
    EXPECT_FALSE(window->IsLocalTool());
    EXPECT_FALSE(guide.IsPressed());
    EXPECT_EQ(guide.rollbacks, 1);
    EXPECT_TRUE(window->GetAssistant()->GetGuidelines().empty());
    EXPECT_FALSE(window->GetAssistant()->SnapHighlight().IsVisible());

    ZoomTool zoom;
    const auto guardZoom = attach(zoom);
    const QPoint start = viewPoint(20, 20);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    QTest::mouseMove(view, start + QPoint(60, 40));
    ASSERT_TRUE(zoom.Band().IsVisible());
    // The same check for a tool with its own decoration: the band must vanish with the tool, not
    // wait for a release that will go elsewhere.
    window->SetTool(&other);
    EXPECT_FALSE(zoom.Band().IsVisible());
    EXPECT_FALSE(zoom.IsPressed());
    // Ends the synthetic press; by now the release belongs to the other tool.
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(60, 40));
    window->GetAssistantRW()->SetGuideTool(nullptr);
}

TEST_F(ViewTools, ZoomToolClickKeepsThePointUnderThePointer)
{
    ZoomTool zoom;
    const auto guardZoom = attach(zoom);
    // Larger than the view, so that nothing holds the image in the middle.
    window->SetImagePivotZoom(DPoint(150, 100), 2.0);
    settle();
    // Away from the pivot, 20 image pixels to the left and 10 up. A zoom about the view's centre
    // would shift this point and fail the test.
    const QPoint at = viewPoint(130, 90);
    const Nuvra::Detail::DPoint before = view->Viewport2Image(Nuvra::Detail::DPoint(at.x(), at.y()), nullptr);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    EXPECT_GT(window->ImageZoom(), 2.0);
    const Nuvra::Detail::DPoint after = view->Viewport2Image(Nuvra::Detail::DPoint(at.x(), at.y()), nullptr);
    EXPECT_NEAR(after.x, before.x, 0.01);
    EXPECT_NEAR(after.y, before.y, 0.01);

    // Alt-click zooms out, and so does Shift-click, for window managers that keep Alt for themselves.
    for (const Qt::Key key : { Qt::Key_Alt, Qt::Key_Shift }) {
        const double zoomed = window->ImageZoom();
        const Qt::KeyboardModifier modifier = key == Qt::Key_Alt ? Qt::AltModifier : Qt::ShiftModifier;
        // Pressed as a key and also passed with the click, as from a real keyboard, so the tool
        // may follow either the key events or the modifiers of the click.
        QTest::keyPress(view, key, modifier);
        QTest::mouseClick(view, Qt::LeftButton, modifier, at);
        QTest::keyRelease(view, key);
        // Compared with the zoom at the start of this pass, so the second key must zoom out
        // further than the first one did.
        EXPECT_LT(window->ImageZoom(), zoomed) << int(key);
    }
}

// A band dragged over the image fits what it covers into the view; one dragged wholly beside the
// image covers nothing of it and counts as a click.
TEST_F(ViewTools, ZoomToolBandFitsItsAreaAndABandBesideTheImageIsAClick)
{
    ZoomTool zoom;
    const auto guardZoom = attach(zoom);
    const auto band = [&](const QPoint& from, const QPoint& to) {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // A stop halfway, so that the band grows over several moves as in a real drag.
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        settle();
    };
    window->SetImagePivotZoom(DPoint(150, 100), 1.0);
    settle();
    band(viewPoint(100, 75), viewPoint(200, 125));
    // The band covers 100 x 50 image pixels around (150, 100), so fitting it must enlarge the
    // image and put that point in the middle of the view.
    EXPECT_GT(window->ImageZoom(), 2.0);
    const QPoint middle(view->width() / 2, view->height() / 2);
    const Nuvra::Detail::DPoint centre = view->Viewport2Image(Nuvra::Detail::DPoint(middle.x(), middle.y()), nullptr);
    EXPECT_NEAR(centre.x, 150, 2);
    EXPECT_NEAR(centre.y, 100, 2);

    window->SetImagePivotZoom(DPoint(150, 100), 0.5);
    settle();
    // At zoom 0.5 the 300-pixel image is only 150 wide on screen. The band below ends at 40, so
    // this margin makes sure that it lies entirely beside the image.
    ASSERT_GT(viewPoint(0, 0).x(), 60) << "room beside the image";
    band(QPoint(5, 5), QPoint(40, 40));
    EXPECT_GT(window->ImageZoom(), 0.5) << "a click zooms in";
}

TEST_F(ViewTools, GridAndRulersInInches)
{
    Assistant* assistant = window->GetAssistantRW();
    // Settings are changed on a copy and take effect only when passed back through SetGrid.
    GridSettings grid = assistant->Grid();
    grid.enabled = true;
    grid.spacing = 0.5;
    grid.subdivisions = 4;
    grid.units = UnitsInches;
    assistant->SetGrid(grid);
    assistant->SetRulersEnabled(true);
    assistant->SetRulerUnits(UnitsInches);
    window->SetImagePivotZoom(DPoint(150, 100), 2.0);
    settle();
    // Half an inch at 72 dpi and zoom 2 is 72 view pixels: four subdivisions of 18 pixels fit.
    const auto& shapes = assistant->GridDecoration(0).shapes();
    ASSERT_GE(shapes.size(), 2u);
    EXPECT_FALSE(assistant->GridDecoration(0).LocalBounds().isEmpty());
    int steps = 0, divisions = 0, subdivisions = 0;
    // 144 is the number of view pixels per inch, 72 dpi at zoom 2. At that size a ruler step of a
    // single inch is wide enough.
    GetSteps(UnitsInches, 144.0, steps, divisions, subdivisions);
    EXPECT_EQ(steps, 1);
    screenshot(window.get(), QStringLiteral("imagewindow-grid-inches"));
}

} // namespace test_viewtools
