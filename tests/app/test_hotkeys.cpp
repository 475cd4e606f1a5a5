#include "app/hotkeys.h"
#include "appapplication.h"

#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace test_hotkeys {

// A window with four named hot keys: two tool buttons, an action and a slot-only definition.
struct HotkeyWindow : Nuvra::Test::WithApplication
{
    HotkeyWindow()
    {
        Nuvra::Test::appApplication();
        hotKeyList.clear();
        open = new QToolButton(&window);
        open->setToolTip("Open (JPEG)");
        open->setShortcut(QKeySequence("Ctrl+O"));
        help = new QToolButton(&window);
        help->setToolTip("Help");
        zoomIn = new QAction("Zoom In", &window);
        zoomIn->setShortcut(QKeySequence("Ctrl++"));
        hotKeyList.append(s_actionDef(open, "Open", QKeySequence("Ctrl+O")));
        hotKeyList.append(s_actionDef(help, "Help", QKeySequence("F1")));
        hotKeyList.append(s_actionDef(zoomIn, "Zoom In", zoomIn));
        hotKeyList.append(s_actionDef(nullptr, "Nothing", QList<QKeySequence>(), nullptr, nullptr));
        initApplicationHotkeys(&window);
    }
    ~HotkeyWindow() { hotKeyList.clear(); }

    QWidget window;
    QToolButton* open;
    QToolButton* help;
    QAction* zoomIn;
};

TEST(Hotkeys, ButtonKeyBecomesAWindowActionThatClicksIt)
{
    HotkeyWindow w;
    EXPECT_TRUE(w.open->shortcut().isEmpty());
    ASSERT_NE(hotKeyList[0].action, nullptr);
    EXPECT_TRUE(w.window.actions().contains(hotKeyList[0].action));
    EXPECT_EQ(hotKeyList[3].action, nullptr); // no keys, no action
    QSignalSpy clicked(w.open, &QToolButton::clicked);
    hotKeyList[0].action->trigger();
    EXPECT_EQ(clicked.size(), 1);
}

TEST(Hotkeys, TooltipsCarryOneKeySuffix)
{
    HotkeyWindow w;
    initTooltipHotkeys();
    initTooltipHotkeys();
    EXPECT_EQ(w.open->toolTip(), "Open (Ctrl+O)");
    EXPECT_EQ(w.help->toolTip(), "Help (F1)");
    EXPECT_EQ(hotKeyList[0].action->toolTip(), "Open (Ctrl+O)");
    EXPECT_EQ(w.zoomIn->toolTip(), "Zoom In (Ctrl++)");
    w.help->setToolTip(" (x)");
    initTooltipHotkeys();
    EXPECT_EQ(w.help->toolTip(), " (x) (F1)"); // a tip that starts with " (" is not cut
}

TEST(Hotkeys, DisableWithExceptionsAndRestore)
{
    HotkeyWindow w;
    setEnableHotkeys(false, { "Help", "About", "Zoom In", "Zoom Out" });
    EXPECT_TRUE(hotKeyList[0].action->shortcuts().isEmpty());
    EXPECT_EQ(hotKeyList[1].action->shortcut(), QKeySequence("F1"));
    EXPECT_EQ(w.zoomIn->shortcut(), QKeySequence("Ctrl++"));
    setEnableHotkeys(false, { "zoom in" }); // names compare exactly
    EXPECT_TRUE(w.zoomIn->shortcuts().isEmpty());
    setEnableHotkeys(true, {});
    EXPECT_EQ(hotKeyList[0].action->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(hotKeyList[1].action->shortcut(), QKeySequence("F1"));
    EXPECT_EQ(w.zoomIn->shortcut(), QKeySequence("Ctrl++"));
}

} // namespace test_hotkeys
