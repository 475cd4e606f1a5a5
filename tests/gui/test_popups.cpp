/*
 * Tests where popups are placed and what makes them close. Placement is checked against the real
 * screen's available area, so the expected rectangles are derived from it and not fixed. The
 * dialog tests move activation between real windows and see whether the dialog accepts, rejects or
 * stays open. The context panel tests feed keys to an event filter and require one answer per
 * opening, whether it comes from a key or from hiding the panel.
 */
#include "gui/popup/contextuievent.h"
#include "gui/popup/popupdialog.h"

#include "support/isolatedhome.h"

#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace test_popups {

using namespace Nuvra::GUI;

class Popups : public ::testing::Test
{
protected:
    // Built with the base class, so the application exists before the widget members of derived
    // fixtures.
    bool appReady = (Nuvra::Test::ensureIsolatedGuiApplication(), true);
};

TEST_F(Popups, PopupRectStaysInsideTheAvailableArea)
{
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget panel;
    panel.setFixedSize(100, 50);
    // A popup that would cross an edge is shifted to stay 2 pixels inside it. QRect::right() is
    // left + width - 1, hence the 99 and 49 for a size of 100 by 50: with a right edge of 1919 the
    // popup spans 1818 to 1917.
    const struct
    {
        const char* name;
        QPoint at;
        QRect expected;
    } cases[] = {
        { "fits", a.topLeft() + QPoint(100, 100), QRect(a.topLeft() + QPoint(100, 100), QSize(100, 50)) },
        { "bottom right", a.bottomRight() - QPoint(10, 10),
            QRect(QPoint(a.right() - 2 - 99, a.bottom() - 2 - 49), QSize(100, 50)) },
        { "left of the area", QPoint(a.left() - 50, a.top() + 100), QRect(a.left() + 2, a.top() + 100, 100, 50) },
        { "top edge", QPoint(a.left() + 10, a.top()), QRect(a.left() + 10, a.top() + 2, 100, 50) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPopupRectHint(c.at, &panel), c.expected) << c.name;

    // Too large to fit, so one side has to give way: the right and bottom edges are kept and the
    // popup sticks out at the left.
    QWidget huge;
    huge.setFixedSize(a.width() + 100, a.height() + 100);
    const QRect r = GetPopupRectHint(a.topLeft() + QPoint(10, 10), &huge);
    EXPECT_EQ(r.right(), a.right() - 2);
    EXPECT_EQ(r.bottom(), a.bottom() - 2);
    EXPECT_LT(r.left(), a.left());
    EXPECT_EQ(GetPopupRectHint(QPoint(), nullptr), QRect());
}

class PopupDialogTest : public Popups
{
protected:
    // The dialog is shown last and must really be active, as the tests depend on it losing
    // activation afterwards. A failed ASSERT here makes the framework skip the test body.
    void SetUp() override
    {
        other.resize(100, 100);
        other.show();
        dialog.resize(120, 80);
        dialog.ShowInPosition(QPoint(300, 300));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // Takes activation away from the dialog. The repeated event processing also delivers what the
    // first round has posted. An ASSERT in a helper leaves just the helper, so the calling test
    // would carry on.
    void activateOther()
    {
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QWidget other;
    PopupDialog dialog;
};

TEST_F(PopupDialogTest, AnotherWindowClosesItAsAccepted)
{
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    activateOther();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(PopupDialogTest, IgnoreAllWithAnyValueKeepsItOpen)
{
    // The value is false on purpose: setting the property is what counts, not what it holds.
    dialog.setProperty("IgnoreAll", false);
    activateOther();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PopupDialogTest, IgnoredWidgetKeepsItOpen)
{
    // Exempts this one window, so its activation isn't taken as a click elsewhere.
    dialog.setProperty("IgnoreWidget", QVariant::fromValue<QWidget*>(&other));
    activateOther();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PopupDialogTest, WindowOpenedFromTheDialogKeepsItOpen)
{
    // A window whose parent is the dialog counts as part of it. Being a local, the child is
    // destroyed before the dialog member and removes itself from its parent, so it isn't deleted
    // twice.
    QDialog child(&dialog);
    child.show();
    child.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&child));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PopupDialogTest, KeysAcceptRejectOrAreIgnored)
{
    dialog.SetIgnoreKeyboard();
    // QDialog itself rejects on Escape, so ignoring the keyboard has to stop the key before it
    // gets there.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    dialog.SetEnabledKeyboard();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);

    // Return has closed the dialog, so it is opened again for the Escape half.
    dialog.ShowInPosition(QPoint(300, 300));
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
}

TEST_F(Popups, ContextPanelKeysAndHiding)
{
    // The expected number is 1 for accept, 0 for cancel and -1 for a key the filter leaves alone.
    // The keypad flag on Enter is tolerated, while Shift turns Return into an ordinary key.
    const struct
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int expected; // -1: passed on
    } cases[] = {
        { "escape", Qt::Key_Escape, Qt::NoModifier, 0 },
        { "return", Qt::Key_Return, Qt::NoModifier, 1 },
        { "enter", Qt::Key_Enter, Qt::NoModifier, 1 },
        { "keypad enter", Qt::Key_Enter, Qt::KeypadModifier, 1 },
        { "control period", Qt::Key_Period, Qt::ControlModifier, 0 },
        { "shift return", Qt::Key_Return, Qt::ShiftModifier, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget panel;
        ContextUiEvent filter;
        panel.installEventFilter(&filter);
        panel.show();
        QSignalSpy accept(&filter, &ContextUiEvent::accept);
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        // Called directly, because the return value tells whether the key was consumed and
        // sendEvent wouldn't show who consumed it.
        const bool consumed = filter.eventFilter(&panel, &key);
        if (c.expected < 0) {
            EXPECT_FALSE(consumed);
            EXPECT_EQ(accept.count(), 0);
            continue;
        }
        EXPECT_TRUE(consumed);
        ASSERT_EQ(accept.count(), 1);
        EXPECT_EQ(accept.at(0).at(0).toBool(), c.expected == 1);
        // Hiding normally counts as an answer of its own, so the filter has to remember that the
        // key already gave one.
        panel.hide(); // the receiver closes the panel: nothing more
        EXPECT_EQ(accept.count(), 1);
    }

    QWidget panel;
    ContextUiEvent filter;
    panel.installEventFilter(&filter);
    panel.show();
    QSignalSpy accept(&filter, &ContextUiEvent::accept);
    // Hidden without a key before it: the panel is taken as accepted.
    panel.hide();
    ASSERT_EQ(accept.count(), 1);
    EXPECT_TRUE(accept.at(0).at(0).toBool());
}

} // namespace test_popups
