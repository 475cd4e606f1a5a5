// The navigator bound to an image window: the zoom display and controls, the frame and shade over
// the thumbnail, and moving the view by pressing and dragging in it; a screenshot of the panel.

#include "dataview/navigator.h"

#include "dataview/imagewindow.h"
#include "dataview/multiviewport.h"
#include "gpu/decoshapes.h"
#include "gpu/fastviewport.h"
#include "gui/params/nuvraslider.h"

#include "dataview/dataviewfixture.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace test_navigator {

using namespace Nuvra;
using namespace Nuvra::DataView;
using GPU::FastViewport;

// The host widget is the parent of both the image window and the navigator and deletes them, so
// the raw pointers are valid only until TearDown resets it. A test has to bind the two itself,
// either directly with SetNavigator or through loadBoth().
class NavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::gpuApplication();
        srgb = CMM::cProfile::Create_sRGB();
        host = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(host.get());
        window = new ImageWindow(host.get());
        window->MasterViewport()->setDisplayProfile(srgb);
        navigator = new Navigator(host.get());
        navigator->Viewport()->setDisplayProfile(srgb);
        // With the navigator fixed at 220 pixels and the window given the stretch factor, the
        // window takes the rest of the 1000-pixel host.
        navigator->setFixedWidth(220);
        row->addWidget(window, 1);
        row->addWidget(navigator);
        host->resize(1000, 600);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        // The pyramids were added to views inside the host, so they are released while those views
        // still exist.
        keeper.clear();
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Loads the main image and a thumbnail of its own size, then binds the navigator. Both images
    // are in place at the binding, so their size ratio can be worked out, and the wait lets timers
    // and queued updates run before a test looks at the result.
    void loadBoth(int w, int h, int thumbW, int thumbH)
    {
        keeper.add(window->MasterViewport(), Nuvra::Test::rampPyramid(w, h, srgb));
        keeper.add(navigator->Viewport(), Nuvra::Test::rampPyramid(thumbW, thumbH, srgb));
        window->SetNavigator(navigator);
        QTest::qWait(50);
    }
    QString comboText() const { return navigator->zoomCombo()->currentText(); }
    void type(const QString& text)
    {
        QLineEdit* edit = navigator->zoomCombo()->lineEdit();
        // Setting the text from code does not make the line edit emit editingFinished, so the
        // signal is sent by hand to stand for Enter or a loss of focus.
        edit->setText(text);
        Q_EMIT edit->editingFinished();
    }
    // The navigator-view point that shows main-image point p.
    QPoint thumbPoint(const DPoint& p) const
    {
        // SyncScale is the main image's size over the thumbnail's. With a scale of 4, the
        // main-image point (1200, 900) is (300, 225) in the thumbnail, which the navigator's view
        // then maps to a widget position. The result is rounded to a whole pixel, so positions
        // taken from it are approximate.
        const DPoint s = navigator->SyncScale();
        const DPoint v = navigator->Viewport()->Image2Viewport(DPoint(p.x / s.x, p.y / s.y));
        return QPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }

    SmartPtr<CMM::cProfile> srgb;
    std::unique_ptr<QWidget> host;
    ImageWindow* window = nullptr;
    Navigator* navigator = nullptr;
    Nuvra::Test::PyramidKeeper keeper;
};

TEST_F(NavigatorTest, UnboundControlsAreOffAtOneHundredPercent)
{
    EXPECT_FALSE(navigator->zoomCombo()->isEnabled());
    EXPECT_FALSE(navigator->zoomSlider()->isEnabled());
    EXPECT_EQ(comboText(), QStringLiteral("100%"));
    // The slider's 100% position lies in the middle of its range of 0 to 160000.
    EXPECT_EQ(navigator->zoomSlider()->value(), 80000);
    window->SetNavigator(navigator);
    // Binding alone does not enable the controls; the window must also have an image.
    EXPECT_FALSE(navigator->zoomInButton()->isEnabled()) << "bound, but no image yet";
    EXPECT_FALSE(navigator->frameDecoration().IsVisible());
}

TEST_F(NavigatorTest, ZoomDisplay)
{
    loadBoth(1600, 1200, 1600, 1200);
    EXPECT_TRUE(navigator->zoomCombo()->isEnabled());
    const struct
    {
        double zoom;
        const char* text;
        // The expected slider position, or -1 where only the text is checked. The scale is not
        // linear in the zoom: 200% lies 22857 units above 100%, whereas a linear scale up to 6400%
        // would put it about 1270 above.
        int slider;
    } cases[] = {
        { 1.0, "100%", 80000 },
        { 0.3333, "33.3%", -1 },
        { 64.0, "6400%", 160000 },
        { 0.01, "1%", 0 },
        { 2.0, "200%", 102857 },
        { 0.125, "12.5%", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        window->SetImageZoom(c.zoom, false);
        // Read without processing events, so the display has to follow the window within the
        // SetImageZoom call.
        EXPECT_EQ(comboText(), QString::fromLatin1(c.text));
        if (c.slider >= 0) {
            EXPECT_EQ(navigator->zoomSlider()->value(), c.slider);
        }
    }
}

TEST_F(NavigatorTest, ZoomControlsDriveTheWindow)
{
    loadBoth(1600, 1200, 1600, 1200);
    window->SetImageZoom(1.0);
    QSignalSpy deferred(window, &ImageWindow::DefferedUpdate);

    const struct
    {
        const char* typed;
        // The zoom after the entry, with the cases run in order: "abc" is no number and leaves the
        // 0.75 of the case before it. "12.34 %" is rounded to 0.123, and values beyond the ends
        // are held at 64 and 0.01.
        double zoom;
    } typed[] = { { "150", 1.5 }, { "75%", 0.75 }, { "abc", 0.75 }, { "12.34 %", 0.123 }, { "1e9", 64.0 },
        { "inf", 64.0 }, { "-20", 0.01 } };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        type(QString::fromLatin1(t.typed));
        EXPECT_DOUBLE_EQ(window->ImageZoom(), t.zoom);
    }
    deferred.clear();
    window->SetImageZoom(1.5);
    // The change's own report first, however late its timer fires on a loaded machine.
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return deferred.count() > 0 && !window->HasDefferedUpdate(); }, 10000));
    // Gives any late report time to arrive before the spy is cleared; otherwise it would be blamed
    // on the typing below.
    QTest::qWait(200);
    deferred.clear();
    type(QStringLiteral("150%"));
    // Deferred reports come from a timer, so their absence can only be shown by waiting.
    QTest::qWait(200);
    EXPECT_EQ(deferred.count(), 0) << "typing the current value changes nothing";

    window->SetImageZoom(1.0);
    navigator->zoomInButton()->click();
    // The buttons walk a list of fixed factors and do not multiply by a constant: 1.0 goes up to
    // 1.25 and back to 1.0, but the next step down is 0.66.
    EXPECT_DOUBLE_EQ(window->ImageZoom(), 1.25);
    navigator->zoomOutButton()->click();
    EXPECT_DOUBLE_EQ(window->ImageZoom(), 1.0);
    navigator->zoomOutButton()->click();
    EXPECT_DOUBLE_EQ(window->ImageZoom(), 0.66);
    navigator->zoomSlider()->setValue(160000);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), 64.0);

    // Choosing "Fit image" fits the picture and shows the resulting factor.
    QComboBox* combo = navigator->zoomCombo();
    // Changing the index from code does not emit activated, which Qt keeps for the user's choice,
    // so the next line sends it.
    combo->setCurrentIndex(0);
    Q_EMIT combo->activated(0);
    QTest::qWait(20);
    const ISize view = window->multiViewport()->size();
    // The smaller ratio counts, so that the whole image is visible in both directions.
    const double fit = std::min(view.width / 1600.0, view.height / 1200.0);
    EXPECT_NEAR(window->ImageZoom(), fit, 1e-6);
    // The text has one decimal of a percent: a factor of 0.4567 becomes round(456.7) / 10 = 45.7.
    EXPECT_EQ(comboText(), QStringLiteral("%1%").arg(std::round(fit * 1000) / 10));
}

TEST_F(NavigatorTest, PressAndDragMoveTheView)
{
    loadBoth(1600, 1200, 400, 300);
    EXPECT_EQ(navigator->SyncScale(), DPoint(4, 4));
    window->SetImagePivotZoom({ 400, 300 }, 2.0);
    QTest::qWait(100);
    // The presses below are judged by whether they fall inside the frame, so the frame has to be
    // there before the first one.
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return navigator->frameDecoration().IsDrawable(); }, 5000));
    QWidget* thumb = navigator->Viewport();

    // Outside the frame: the view jumps there, then follows the pointer.
    QTest::mousePress(thumb, Qt::LeftButton, {}, thumbPoint({ 1200, 900 }));
    // At zoom 2 the window, under 780 pixels wide, shows less than 390 image pixels around x 400,
    // so x 1200 is outside the frame. The tolerance of 4 absorbs the rounding in thumbPoint, where
    // one widget pixel stands for several image pixels.
    EXPECT_NEAR(window->ImagePivot().x, 1200, 4.0);
    EXPECT_NEAR(window->ImagePivot().y, 900, 4.0);
    EXPECT_TRUE(navigator->IsDragging());
    QTest::mouseMove(thumb, thumbPoint({ 1000, 800 }));
    EXPECT_NEAR(window->ImagePivot().x, 1000, 4.0);
    EXPECT_NEAR(window->ImagePivot().y, 800, 4.0);
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, thumbPoint({ 1000, 800 }));
    EXPECT_FALSE(navigator->IsDragging());
    // Lets the frame move to the new position, because the next press must fall inside it.
    QTest::qWait(50);

    // Inside the frame: no jump, the view moves by the pointer's movement.
    const DPoint before = window->ImagePivot();
    QTest::mousePress(thumb, Qt::LeftButton, {}, thumbPoint({ before.x + 40, before.y + 20 }));
    // A far tighter tolerance than for the jump: the press must leave the pivot alone, not merely
    // bring it back near its old place.
    EXPECT_NEAR(window->ImagePivot().x, before.x, 1e-9);
    EXPECT_NEAR(window->ImagePivot().y, before.y, 1e-9);
    // Start and end are 200 and 100 image pixels apart, and the pivot must move by just that
    // difference. The 40 and 20 by which the press missed the pivot must not enter the result.
    QTest::mouseMove(thumb, thumbPoint({ before.x + 40 - 200, before.y + 20 - 100 }));
    EXPECT_NEAR(window->ImagePivot().x, before.x - 200, 4.0);
    EXPECT_NEAR(window->ImagePivot().y, before.y - 100, 4.0);
    // The same point as the last move, written as one sum, so the release adds no movement.
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, thumbPoint({ before.x - 160, before.y - 80 }));
}

TEST_F(NavigatorTest, FrameAndShadeFollowTheView)
{
    loadBoth(1600, 1200, 400, 300);
    window->SetImagePivotZoom({ 400, 300 }, 2.0);
    QTest::qWait(50);
    EXPECT_TRUE(navigator->frameDecoration().IsVisible());
    EXPECT_TRUE(navigator->shadeDecoration().IsVisible());
    // The frame encloses the visible part, one pixel out on each side.
    const DRect visible = window->ImageViewRect(true);
    const QPoint topLeft = thumbPoint({ visible.left, visible.top });
    const auto& frame = navigator->frameDecoration();
    // The frame's local origin, taken through its transform, is its top-left corner in the
    // navigator's view. It is expected one pixel above and left of the visible area's corner, with
    // another pixel allowed for rounding.
    EXPECT_NEAR(frame.Transform().map(DPoint(0, 0)).x, topLeft.x() - 1, 1.0);
    EXPECT_NEAR(frame.Transform().map(DPoint(0, 0)).y, topLeft.y() - 1, 1.0);
    int shown = 0;
    for (const auto& shape : navigator->shadeDecoration().shapes())
        shown += shape->visible() ? 1 : 0;
    // One band on each side of the visible part. A view that reached an edge of the image would
    // leave nothing to shade there.
    EXPECT_EQ(shown, 4) << "the view sits inside the image: four bands";
    QTest::qWait(300);
    Nuvra::Test::saveScreenshot(host->grab().toImage(), "navigator");
    Nuvra::Test::saveScreenshot(navigator->Viewport()->grabFramebuffer(), "navigator_thumbnail");

    navigator->SetShadeColor(QColor(128, 128, 128, 250));
    // Moves the view so that the decorations are brought up to date with the new colour. The shade
    // is then hidden while the frame stays, so the two are shown independently of each other.
    window->SetImagePivot({ 500, 300 });
    QTest::qWait(50);
    EXPECT_FALSE(navigator->shadeDecoration().IsVisible());
    EXPECT_TRUE(navigator->frameDecoration().IsVisible());
}

} // namespace test_navigator
