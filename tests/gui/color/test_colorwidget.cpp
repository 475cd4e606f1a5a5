/*
 * Checks ColorWidget, a well that holds one colour and can also be empty: how it takes, clears,
 * paints and reports a colour through code, clicks, drops and the colour dialog. Three signals are
 * told apart throughout: colorSelected for a pick by the user, colorChanged for a new value, and
 * changed, which carries the well's index. Most dialog tests use ColorDialogStub and call settle()
 * before they count, because the well opens its dialog after the click has been handled. Two tests
 * run the real modal dialog and drive it from timers.
 */
#include "gui/color/colorwidget.h"

#include "datastorage/color/colorexchangeio.h"
#include "gui/color/defaultcolordialog.h"

#include "colortests.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QEnterEvent>
#include <QtGui/QHelpEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QToolTip>

#include <memory>

namespace test_colorwidget {

using namespace Nuvra::GUI;
using Nuvra::DataStorage::ColorExchange;
using Nuvra::DataStorage::DragAndDropColorExchange;
using namespace Nuvra::Test;

// Opaque unless an alpha is given, so the tests name the alpha only where it matters.
ColorExchange rgb(int r, int g, int b, int a = 255)
{
    return ColorExchange(QColor(r, g, b, a));
}

class Well : public ::testing::Test
{
protected:
    Well()
    {
        well.resize(20, 20);
        // The index must not be negative, or the well would never emit changed and the counts on
        // that spy would mean nothing.
        well.index = 4;
    }
    // Initialised before well, since a widget needs the application; the spies are declared after
    // the well they connect to.
    bool appReady = (colorTestApplication(), true);
    ColorWidget well;
    QSignalSpy selected { &well, &ColorWidget::colorSelected };
    QSignalSpy colourChanged { &well, &ColorWidget::colorChanged };
    QSignalSpy changed { &well, &ColorWidget::changed };
    const QPoint inside { 10, 10 };

    // Called once a test has put the well into its starting state, so that the counts cover only
    // the action under test.
    void clearSpies()
    {
        selected.clear();
        colourChanged.clear();
        changed.clear();
    }
    // Counts cannot be negative, so a sum of 0 proves that none of the three signals was sent. The
    // hover signals are not included.
    int signalCount() const { return int(selected.count() + colourChanged.count() + changed.count()); }
};

TEST_F(Well, NewWellIsEmptyAndReportsOpaqueBlack)
{
    EXPECT_TRUE(well.isEmpty());
    // Starts as white so that the black read back must have been written by GetColor.
    ColorExchange value(QColor(Qt::white));
    EXPECT_TRUE(well.GetColor(3, 7, value));
    EXPECT_TRUE(value.IsEqual(ColorExchange(), false));
    press(&well, inside);
    EXPECT_EQ(signalCount(), 0);
    // The frame, the separating line and then nothing: the background shows through.
    const QImage shot = well.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(131, 130, 129));
    EXPECT_EQ(QColor(shot.pixel(10, 10)), well.palette().color(QPalette::Window));
}

// A colour that differs only in alpha counts as the same and is dropped. An emptied well takes
// even its old colour, because that colour is no longer shown. A negative index silences changed
// but not colorChanged.
TEST_F(Well, SetColorTakesOnlyWhatDiffersFromAShownColour)
{
    struct Case
    {
        const char* name;
        bool emptiedFirst;
        ColorExchange next;
        int index;
        bool taken;
    };
    const Case cases[] = {
        { "same colour", false, rgb(200, 10, 10), 4, false },
        { "alpha differs only", false, rgb(200, 10, 10, 128), 4, false },
        { "other colour", false, rgb(10, 200, 10), 4, true },
        { "same colour, emptied well", true, rgb(200, 10, 10), 4, true },
        { "other colour, no index", false, rgb(10, 200, 10), -1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorWidget w;
        w.index = c.index;
        w.setColor(rgb(200, 10, 10));
        if (c.emptiedFirst)
            w.setEmptyColor();
        QSignalSpy values(&w, &ColorWidget::colorChanged);
        QSignalSpy numbers(&w, &ColorWidget::changed);
        QSignalSpy chosen(&w, &ColorWidget::colorSelected);
        w.setColor(c.next);
        EXPECT_EQ(values.count(), c.taken ? 1 : 0);
        EXPECT_EQ(numbers.count(), c.taken && c.index >= 0 ? 1 : 0);
        // A colour set by code is never reported as a pick by the user.
        EXPECT_EQ(chosen.count(), 0);
        EXPECT_FALSE(w.isEmpty());
        if (c.taken) {
            EXPECT_TRUE(w.color().IsEqual(c.next, false));
            // When changed was not sent, the index is compared with itself and the line passes;
            // otherwise the signal must carry the well's own index.
            EXPECT_EQ(numbers.count() ? numbers.at(0).at(0).toInt() : c.index, c.index);
        } else {
            EXPECT_TRUE(w.color().IsEqual(rgb(200, 10, 10), false));
        }
    }
}

// Emptying changes what is shown and not the stored value: GetColor still returns blue, so
// colorChanged stays silent and only changed is sent. A second emptying has nothing to report.
TEST_F(Well, EmptyingKeepsTheValueAndReportsOnlyTheIndex)
{
    well.setEmptyColor();
    EXPECT_EQ(signalCount(), 0); // already empty
    well.setColor(rgb(0, 0, 255));
    clearSpies();
    well.setEmptyColor();
    EXPECT_TRUE(well.isEmpty());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(colourChanged.count(), 0);
    ColorExchange value;
    well.GetColor(0, 0, value);
    EXPECT_TRUE(value.IsEqual(rgb(0, 0, 255), false));
}

// An index of 0 is valid and is reported; -1 empties the well silently. Unlike setEmptyColor, a
// right click on a well that is already empty still sends changed.
TEST_F(Well, RightClickEmptiesAndReportsOnlyNonNegativeIndices)
{
    struct Case
    {
        int index;
        bool clears;
        bool full;
        int expectedChanged;
        bool expectedEmpty;
    };
    const Case cases[] = {
        { 4, true, true, 1, true },
        { 0, true, true, 1, true },
        { -1, true, true, 0, true },
        { 4, true, false, 1, true }, // an empty well still reports
        { 4, false, true, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " clears " << c.clears << " full " << c.full);
        ColorWidget w;
        w.resize(20, 20);
        w.index = c.index;
        w.rightClickClears = c.clears;
        // Done before the spies are attached, so the filling itself is not counted.
        if (c.full)
            w.setColor(rgb(0, 128, 0));
        QSignalSpy numbers(&w, &ColorWidget::changed);
        QSignalSpy values(&w, &ColorWidget::colorChanged);
        click(&w, inside, Qt::RightButton);
        EXPECT_EQ(numbers.count(), c.expectedChanged);
        if (c.expectedChanged) {
            EXPECT_EQ(numbers.at(0).at(0).toInt(), c.index);
        }
        EXPECT_EQ(values.count(), 0);
        // A well that was never filled is empty whatever the click does, which the second half of
        // the condition covers.
        EXPECT_EQ(w.isEmpty(), c.expectedEmpty || !c.full);
    }
    // A release outside the well is no click on it.
    well.setColor(rgb(0, 128, 0));
    clearSpies();
    press(&well, inside, Qt::RightButton);
    // x = 30 lies outside the 20 pixel well. Clearing therefore waits for the release, and the
    // user can still back out by moving away.
    release(&well, QPoint(30, 10), Qt::RightButton);
    EXPECT_FALSE(well.isEmpty());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(Well, ContextMenuIsSwallowedOnlyWhileRightClickClears)
{
    for (bool clears : { true, false }) {
        SCOPED_TRACE(clears);
        ColorWidget w;
        w.rightClickClears = clears;
        // With this policy QWidget turns a context menu event that reaches it into a signal. That
        // makes the signal a probe for whether the well kept the event to itself.
        w.setContextMenuPolicy(Qt::CustomContextMenu);
        QSignalSpy menus(&w, &QWidget::customContextMenuRequested);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&w, &event);
        EXPECT_EQ(menus.count(), clears ? 0 : 1);
    }
}

// Mode 0 opens the dialog on a click, mode 1 on a double click and mode 2 never. In modes 1 and 2
// the press itself is the pick and sends colorSelected; in mode 0 that is left to the dialog's
// answer. A double click gives one selection, because its second press arrives as a double click
// event.
TEST_F(Well, ClickModesOpenTheDialogOnAClickADoubleClickOrNever)
{
    struct Case
    {
        int mode;
        bool doubleClick;
        int dialogs;
        int pressSelections; // colorSelected from the presses alone
    };
    const Case cases[] = {
        { 0, false, 1, 0 },
        { 1, false, 0, 1 },
        { 1, true, 1, 1 },
        { 2, false, 0, 1 },
        { 2, true, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.doubleClick ? " double click" : " click"));
        ColorDialogStub stub;
        stub.answer = ColorDialogStub::Cancel;
        ColorWidget w;
        w.resize(20, 20);
        w.clickMode = c.mode;
        w.setColor(rgb(10, 20, 30));
        QSignalSpy chosen(&w, &ColorWidget::colorSelected);
        if (c.doubleClick)
            doubleClick(&w, inside);
        else
            click(&w, inside);
        // The dialog opens only after the click has been handled.
        EXPECT_EQ(stub.calls, 0);
        // Lets the postponed dialog run. Without it the count would still be 0 in the rows that
        // expect a dialog.
        settle();
        EXPECT_EQ(stub.calls, c.dialogs);
        EXPECT_EQ(chosen.count(), c.pressSelections);
        if (stub.calls) {
            EXPECT_EQ(stub.parent, &w);
            EXPECT_EQ(stub.title, QStringLiteral("Select Color"));
            EXPECT_TRUE(stub.initial.IsEqual(rgb(10, 20, 30), false));
        }
    }
}

TEST_F(Well, DialogAnswersTakeTheColourOnlyWhenOneWasChosen)
{
    struct Case
    {
        ColorDialogStub::Answer answer;
        QColor colour;
        // The three signals go together: an accepted colour sends each of them once, any other
        // answer sends none.
        int expected; // signals of each kind
    };
    const Case cases[] = {
        { ColorDialogStub::Accept, QColor(1, 2, 3), 1 },
        // Chosen again: reported even though nothing changed.
        { ColorDialogStub::Accept, QColor(10, 20, 30), 1 },
        { ColorDialogStub::Cancel, QColor(), 0 },
        { ColorDialogStub::Invalid, QColor(), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.answer) << " " << c.colour.name().toStdString());
        ColorDialogStub stub;
        stub.answer = c.answer;
        stub.colour = c.colour;
        ColorWidget w;
        w.resize(20, 20);
        w.index = 2;
        // A single click must open the dialog here, so the mode is set rather than left to its
        // default.
        w.clickMode = 0;
        w.setColor(rgb(10, 20, 30));
        QSignalSpy chosen(&w, &ColorWidget::colorSelected);
        QSignalSpy values(&w, &ColorWidget::colorChanged);
        QSignalSpy numbers(&w, &ColorWidget::changed);
        // Spies count but do not show how signals interleave. Each connection below appends its
        // own number, so { 0, 1, 2 } proves that colorSelected comes first, then colorChanged,
        // then changed.
        std::vector<int> order;
        QObject::connect(&w, &ColorWidget::colorSelected, [&] { order.push_back(0); });
        QObject::connect(&w, &ColorWidget::colorChanged, [&] { order.push_back(1); });
        QObject::connect(&w, &ColorWidget::changed, [&] { order.push_back(2); });
        click(&w, inside);
        settle();
        ASSERT_EQ(stub.calls, 1);
        EXPECT_EQ(chosen.count(), c.expected);
        EXPECT_EQ(values.count(), c.expected);
        EXPECT_EQ(numbers.count(), c.expected);
        if (c.expected) {
            EXPECT_EQ(order, (std::vector<int> { 0, 1, 2 }));
            EXPECT_TRUE(w.color().IsEqual(ColorExchange(c.colour), false));
        } else {
            EXPECT_TRUE(w.color().IsEqual(rgb(10, 20, 30), false));
        }
    }
}

// The program's own dialog, run modally and accepted the way a user would.
TEST_F(Well, TheProgramDialogRunsModallyAndReportsTheAcceptedColour)
{
    well.clickMode = 0;
    well.setColor(rgb(10, 20, 30));
    well.show();
    clearSpies();
    bool sawDialog = false;
    QColorDialog::ColorDialogOptions options;
    QString title;
    QColor initial;
    // A std::function rather than a plain lambda, because the code has to name itself to schedule
    // its next try. It is captured by reference and so has to live until the dialog has been
    // answered.
    std::function<void()> answer;
    int tries = 0;
    answer = [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // The dialog may not be up yet. Trying again every 10 ms, up to 500 times, waits about
            // five seconds and then gives up instead of polling for ever.
            if (++tries < 500)
                QTimer::singleShot(10, answer);
            return;
        }
        sawDialog = true;
        // Options, title and first colour are copied while the dialog is open, since it may be
        // gone once it has been accepted.
        options = dialog->options();
        title = dialog->windowTitle();
        initial = dialog->currentColor();
        dialog->setCurrentColor(QColor(250, 128, 4));
        dialog->accept();
    };
    // Scheduled before the click because a modal dialog keeps control in its own event loop; from
    // then on only something already queued, such as this timer, can answer it.
    QTimer::singleShot(0, answer);
    click(&well, inside);
    // Waits for both the dialog and the report, because the colour reaches the well only after the
    // dialog has closed.
    ASSERT_TRUE(processUntil([&] { return sawDialog && colourChanged.count() == 1; }));
    EXPECT_TRUE(options.testFlag(QColorDialog::DontUseNativeDialog));
    EXPECT_FALSE(options.testFlag(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(title, QStringLiteral("Select Color"));
    EXPECT_EQ(initial, QColor(10, 20, 30));
    EXPECT_TRUE(well.color().IsEqual(rgb(250, 128, 4), false));
    EXPECT_EQ(selected.count(), 1);
}

// A well that goes away while its dialog runs: the dialog goes with it, and nothing is left to
// delete twice.
TEST_F(Well, AWellDeletedWhileItsDialogRunsTakesTheDialogAlong)
{
    auto* host = new QWidget;
    // A child of host, so that deleting host deletes the well in the middle of its own dialog
    // call. The pointer must not be used after that.
    auto* doomed = new ColorWidget(host);
    bool closed = false;
    std::function<void()> drop;
    int tries = 0;
    drop = [&] {
        if (!qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            if (++tries < 500)
                QTimer::singleShot(10, drop);
            return;
        }
        // Runs inside the dialog's event loop, while QColorDialogFunc is still waiting further up
        // the stack.
        delete host;
        closed = true;
    };
    QTimer::singleShot(0, drop);
    // Returns only when the dialog has ended. Nobody accepts or cancels it, so here that happens
    // through the deletion in drop.
    ColorWidget::QColorDialogFunc(rgb(1, 2, 3), doomed, QStringLiteral("Select Color"));
    EXPECT_TRUE(closed);
    // No modal widget may remain, or it would go on blocking input to the tests that follow.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Well, DropsTakeColoursOnlyFromTheProgramsOwnDragData)
{
    well.setColor(rgb(0, 0, 0));
    clearSpies();
    // Sends a drag enter event straight to the well, with no real drag, and returns whether the
    // well accepted it.
    auto enterAccepted = [&](QMimeData* data) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&well, &enter);
        return enter.isAccepted();
    };
    auto dropAccepted = [&](QMimeData* data) {
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&well, &drop);
        return drop.isAccepted();
    };

    DragAndDropColorExchange own(rgb(0, 200, 100));
    EXPECT_TRUE(enterAccepted(&own));
    EXPECT_TRUE(dropAccepted(&own));
    EXPECT_TRUE(well.color().IsEqual(rgb(0, 200, 100), false));
    EXPECT_EQ(colourChanged.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    // A dropped colour is a new value but not a pick, so colorSelected stays silent.
    EXPECT_EQ(selected.count(), 0);

    // Bytes under the same format from elsewhere are never read as a colour.
    QMimeData forged;
    // The format name matches but the object is a plain QMimeData. The enter event is accepted on
    // the name alone; the drop is refused because it needs the program's own drag object.
    forged.setData(QString::fromLatin1(DragAndDropColorExchange::MimeType), QByteArray(64, '\xff'));
    EXPECT_TRUE(enterAccepted(&forged));
    EXPECT_FALSE(dropAccepted(&forged));
    QMimeData text;
    // Text that spells a valid colour is still refused at both stages, since its format is not the
    // program's own.
    text.setText(QStringLiteral("#ff0000"));
    EXPECT_FALSE(enterAccepted(&text));
    EXPECT_FALSE(dropAccepted(&text));
    EXPECT_TRUE(well.color().IsEqual(rgb(0, 200, 100), false));
    // Still 1 from the first drop, so neither refused drop sent anything.
    EXPECT_EQ(colourChanged.count(), 1);
}

TEST_F(Well, HoverReportsTheValueOfAnEnabledWell)
{
    QSignalSpy entered(&well, &ColorWidget::colorHoverEnter);
    QSignalSpy left(&well, &ColorWidget::colorHoverLeave);
    well.setColor(rgb(9, 99, 199));
    // Empties the well before the pointer enters, to show that the hover signal carries the stored
    // value even when no colour is shown.
    well.setEmptyColor();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&well, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&well, &leave);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_TRUE(entered.at(0).at(0).value<ColorExchange>().IsEqual(rgb(9, 99, 199), false));
    EXPECT_EQ(left.count(), 1);
}

TEST_F(Well, ADisabledWellPaintsGrayAndEmitsNothing)
{
    well.setColor(rgb(255, 0, 0));
    EXPECT_EQ(QColor(pixelAt(&well, inside)), QColor(255, 0, 0));
    well.setEnabled(false);
    // (11 red + 16 green + 5 blue) / 32.
    EXPECT_EQ(QColor(pixelAt(&well, inside)), QColor(87, 87, 87));
    QSignalSpy entered(&well, &ColorWidget::colorHoverEnter);
    QSignalSpy left(&well, &ColorWidget::colorHoverLeave);
    clearSpies();
    // Takes the place of the real dialog for the whole loop, so a dialog opened by mistake is
    // counted and does not block the test.
    ColorDialogStub stub;
    // These are the two modes in which input can open the dialog, so a click and a double click
    // are tried in both.
    for (int mode : { 0, 1 }) {
        well.clickMode = mode;
        click(&well, inside);
        doubleClick(&well, inside);
        click(&well, inside, Qt::RightButton);
    }
    // Enter and leave events reach a disabled widget when sent directly, so the well itself has to
    // keep the hover signals back.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&well, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&well, &leave);
    // Dialogs open late, so a wrong one would be missed if the counts were read straight away.
    settle();
    EXPECT_EQ(signalCount() + entered.count() + left.count(), 0);
    EXPECT_EQ(stub.calls, 0);
    // The right clicks in the loop must not have emptied the well either.
    EXPECT_FALSE(well.isEmpty());
}

TEST_F(Well, AnInvisibleFrameLeavesTheColourTheWholeWell)
{
    well.setColor(rgb(0, 0, 255));
    well.setStyleOption({ QColor(10, 10, 10, 0), 3, 0, false, true });
    // A frame colour with alpha 0 turns the given width of 3 into 0, so no empty band is left
    // around the colour.
    EXPECT_EQ(well.styleOption().width, 0);
    const QImage shot = well.grab().toImage();
    for (QPoint p : { QPoint(0, 0), QPoint(19, 19), QPoint(10, 10) })
        EXPECT_EQ(QColor(shot.pixel(p)), QColor(0, 0, 255));
}

TEST_F(Well, SquareFramesOutlineTheColour)
{
    well.setColor(rgb(0, 255, 0));
    struct Case
    {
        ColorWidget::sBorderDef border;
        QPoint frame; // a frame pixel
        // Compared exactly when opaque. A translucent one is blended with the background, so it is
        // only required to differ from the window colour.
        QColor frameColour;
        // Follows from the frame's width and the separating line: 1 + 1 = 2 with the line, 1
        // without it.
        QPoint fill; // the first pixel of the fill
    };
    const QColor window = well.palette().color(QPalette::Window);
    const Case cases[] = {
        // Flat, one pixel: the frame, the separating line, then the colour.
        { { QColor(200, 0, 0), 1, 0, false, true }, QPoint(0, 5), QColor(200, 0, 0), QPoint(2, 2) },
        { { QColor(200, 0, 0), 1, 0, false, false }, QPoint(19, 5), QColor(200, 0, 0), QPoint(1, 1) },
        // Sunken: its light edge at the right.
        { { QColor(200, 0, 0), 1, 0, true, false }, QPoint(19, 5), QColor(255, 255, 255, 155), QPoint(1, 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.border.bevel << c.border.innerFrame);
        well.setStyleOption(c.border);
        const QImage shot = well.grab().toImage();
        if (c.frameColour.alpha() == 255) {
            EXPECT_EQ(QColor(shot.pixel(c.frame)), c.frameColour);
        } else {
            // Blended over the background.
            EXPECT_NE(QColor(shot.pixel(c.frame)), window);
        }
        EXPECT_EQ(QColor(shot.pixel(c.fill)), QColor(0, 255, 0));
        // The pixel one step up and to the left must not have the fill colour, which proves that
        // the fill starts exactly at c.fill and not earlier.
        EXPECT_NE(QColor(shot.pixel(c.fill - QPoint(1, 1))), QColor(0, 255, 0));
    }
}

TEST_F(Well, AnsweringByInterfaceName)
{
    QObject* object = &well;
    // Looks the interface up by its bare name, as code that knows only a QObject would do; the
    // qobject_cast below must find the same interface.
    EXPECT_NE(object->qt_metacast("IColorExchanger"), nullptr);
    IColorExchanger* exchanger = qobject_cast<IColorExchanger*>(object);
    ASSERT_NE(exchanger, nullptr);
    well.setColor(rgb(4, 5, 6));
    ColorExchange out;
    // The position lies far outside the well on purpose: a well has one colour and returns it for
    // any point.
    EXPECT_TRUE(exchanger->GetColor(-100, 100000, out));
    EXPECT_TRUE(out.IsEqual(rgb(4, 5, 6), false));
}

TEST_F(Well, TheTooltipSaysThatARightClickClears)
{
    well.show();
    // Sends the help event directly instead of waiting for the pointer to rest. It hides an
    // earlier tip first and returns an empty string when none is shown.
    auto tipShown = [&](QWidget* w) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(w, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipShown(&well), rightClickClearsHint());
    well.setToolTip(QStringLiteral("Shadow"));
    // The hint is added on a line of its own below the well's tooltip, and stands alone when there
    // is none. Without rightClickClears it is left out.
    EXPECT_EQ(tipShown(&well), QStringLiteral("Shadow\n") + rightClickClearsHint());
    well.rightClickClears = false;
    EXPECT_EQ(tipShown(&well), QStringLiteral("Shadow"));
    // The tip window belongs to the whole application, so it is hidden here and does not stay up
    // for later tests.
    QToolTip::hideText();
}

} // namespace test_colorwidget
