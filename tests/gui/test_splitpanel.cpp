/*
 * Checks the split panel against a fake image window: what it restores from and writes to the
 * settings, and how clicks and window changes reach each other. A click on a panel button goes
 * through the SplitViewHost interface into FakeWindow, whose signals come back to the panel and
 * check the matching button. Settings live in one application-wide store, so the fixture clears it
 * before each test. Tests build the panel themselves with make() or MakePanel, because some have
 * to fill the store first. Steps that open a modal dialog or a menu arm a timer beforehand to
 * close it.
 */
#include "gui/splitview/splitpanel.h"
#include "gui/splitview/splitviewhost.h"
#include "platform/applicationsettings.h"

#include "support/isolatedhome.h"

#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace test_splitpanel {

using namespace Nuvra::GUI;

// The image window as the panel sees it.
class FakeWindow : public SplitViewHost
{
public:
    int SplitMode() const override { return mode; }
    int SplitDirection() const override { return direction; }
    // Counts the call, then emits one signal only: SplitDirectionChanged when the mode stays the
    // same, even if the direction does too, otherwise SplitModeChanged. Both fields are stored
    // before the signal, so a slot that reads the window back sees the new state.
    void SetSplitMode(int newMode, int newDirection) override
    {
        ++setModeCalls;
        if (newMode == mode) {
            direction = newDirection;
            emit SplitDirectionChanged(direction);
            return;
        }
        mode = newMode;
        direction = newDirection;
        emit SplitModeChanged(mode);
    }
    bool SplitSwapped() const override { return swapped; }
    void SetSplitSwapped(bool value) override { swapped = value; }
    void SetBgrColor(const QColor& colour) override { background = colour; }
    QColor BgrColor() const override { return background; }

    int mode = SplitTabs;
    int direction = SplitVertical;
    bool swapped = false;
    QColor background = Qt::white;
    int setModeCalls = 0;
};

class SplitPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store outlives a single test, so values left by an earlier one would otherwise be
        // restored here.
        settings().clear();
        // The layout installs itself on the host, which then owns it.
        new QVBoxLayout(&host);
    }
    void make()
    {
        // The empty group name puts the keys at the top level of the store, as the tests that
        // write "splitModeNum" directly expect.
        panel.MakePanel(&host, &window, QString());
        host.show();
    }
    static Nuvra::Platform::SettingsStore& settings() { return Nuvra::Platform::ApplicationSettings::store(); }

    // Declaration order matters: the application comes up before the host widget, and the panel,
    // declared last, is destroyed while host and window still exist.
    bool appReady = (Nuvra::Test::ensureIsolatedGuiApplication(), true);
    QWidget host;
    FakeWindow window;
    SplitPanel panel;
};

TEST_F(SplitPanelTest, NoSettingsRestoreTabsGrayAndTheDefaultCustomColour)
{
    make();
    panel.loadSettings();
    EXPECT_EQ(window.mode, SplitTabs);
    EXPECT_FALSE(window.swapped);
    EXPECT_EQ(window.background, QColor(136, 136, 136));
    EXPECT_TRUE(panel.colourMenuButton(SplitPanel::Gray)->isChecked());
    EXPECT_EQ(panel.customColor(), QColor(28, 12, 88));
    EXPECT_EQ(panel.modeButton()->toolTip(), QStringLiteral("To set a tab mode or anything split mode"));
}

TEST_F(SplitPanelTest, StoredValuesAreRestoredAndUnknownOnesClamped)
{
    const struct
    {
        // Stored numbers 2, 4 and 5 select split modes; -1, 0, 6 and text fall back to tabs.
        // Unknown colour numbers end at white, unlike a missing one, which gives gray in the test
        // above.
        QVariant modeNum;
        QVariant coloured;
        int mode, direction;
        SplitPanel::ModeButton checked;
        QColor background;
    } cases[] = {
        { 2, 3, SplitSingle, SplitVertical, SplitPanel::Vertical1, Qt::black },
        { 5, 1, SplitDouble, SplitHorizontal, SplitPanel::Horizontal2, Qt::white },
        { 4, 4, SplitSingle, SplitHorizontal, SplitPanel::Horizontal1, QColor(1, 2, 3) },
        { -1, -1, SplitTabs, SplitVertical, SplitPanel::Tabs, Qt::white },
        { 0, 0, SplitTabs, SplitVertical, SplitPanel::Tabs, Qt::white },
        { 6, 5, SplitTabs, SplitVertical, SplitPanel::Tabs, Qt::white },
        { QStringLiteral("garbage"), QStringLiteral("x"), SplitTabs, SplitVertical, SplitPanel::Tabs, Qt::white },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modeNum.toString().toStdString());
        // Every row gets a new window and panel, so a mode or colour restored by the row before
        // cannot pass for this one's.
        FakeWindow fresh;
        QWidget freshHost;
        new QVBoxLayout(&freshHost);
        SplitPanel freshPanel;
        settings().setValue("splitModeNum", c.modeNum);
        settings().setValue("splitColored", c.coloured);
        // Read as ARGB this is QColor(1, 2, 3). It shows as the background only in the row whose
        // colour number is 4.
        settings().setValue("splitCustomColor", uint(0xff010203));
        settings().setValue("splitSwapped", true);
        freshPanel.MakePanel(&freshHost, &fresh, QString());
        freshPanel.loadSettings();
        EXPECT_EQ(fresh.mode, c.mode);
        EXPECT_EQ(fresh.direction, c.direction);
        EXPECT_TRUE(freshPanel.modeMenuButton(c.checked)->isChecked());
        EXPECT_EQ(fresh.background, c.background);
        EXPECT_TRUE(fresh.swapped);
    }
}

TEST_F(SplitPanelTest, SettingsRoundTripInsideTheGroup)
{
    FakeWindow first;
    QWidget firstHost;
    new QVBoxLayout(&firstHost);
    SplitPanel writer;
    writer.saveSettings(); // before MakePanel: nothing
    EXPECT_TRUE(settings().allKeys().isEmpty());
    writer.MakePanel(&firstHost, &first, QStringLiteral("Split"));
    writer.modeMenuButton(SplitPanel::Vertical2)->click();
    writer.swapButton()->click();
    writer.colourMenuButton(SplitPanel::Black)->click();
    writer.saveSettings();
    // Both numbers happen to be 3: the second vertical mode and black are counted in separate
    // lists.
    EXPECT_EQ(settings().value("Split/splitModeNum").toInt(), 3);
    EXPECT_EQ(settings().value("Split/splitColored").toInt(), 3);

    // The second window and panel share nothing with the first but the store, so what they show
    // must have come from there.
    FakeWindow second;
    QWidget secondHost;
    new QVBoxLayout(&secondHost);
    SplitPanel reader;
    reader.MakePanel(&secondHost, &second, QStringLiteral("Split"));
    reader.loadSettings();
    EXPECT_EQ(second.mode, SplitDouble);
    EXPECT_EQ(second.direction, SplitVertical);
    EXPECT_TRUE(second.swapped);
    EXPECT_EQ(second.background, QColor(Qt::black));
}

TEST_F(SplitPanelTest, SwapDoesNothingWithoutMultiView)
{
    make();
    // The field is set without a signal, so the panel is not told. The swap button can only get
    // this right by asking the window for its mode at the click.
    window.mode = SplitNone;
    panel.swapButton()->click();
    EXPECT_FALSE(window.swapped);
    window.mode = SplitTabs;
    panel.swapButton()->click();
    EXPECT_TRUE(window.swapped);
}

TEST_F(SplitPanelTest, WindowChangesCheckTheMatchingButtonWithoutCallingBack)
{
    make();
    // Taken after make(), so calls made while building the panel do not count.
    const int calls = window.setModeCalls;
    // Going from tabs to double emits SplitModeChanged; the next call keeps the mode and emits
    // SplitDirectionChanged, so both paths into the panel are covered.
    window.SetSplitMode(SplitDouble, SplitHorizontal);
    EXPECT_TRUE(panel.modeMenuButton(SplitPanel::Horizontal2)->isChecked());
    EXPECT_EQ(panel.modeButton()->icon().cacheKey(), panel.modeMenuButton(SplitPanel::Horizontal2)->icon().cacheKey());
    window.SetSplitMode(SplitDouble, SplitVertical);
    EXPECT_TRUE(panel.modeMenuButton(SplitPanel::Vertical2)->isChecked());
    // The two calls are the test's own. A panel that answered the signal by setting the mode again
    // would raise the count.
    EXPECT_EQ(window.setModeCalls, calls + 2);
}

TEST_F(SplitPanelTest, CancelledCustomColourGoesBackToTheShownBackground)
{
    make();
    panel.loadSettings();
    panel.colourMenuButton(SplitPanel::Black)->click();
    EXPECT_EQ(window.background, QColor(Qt::black));
    // The click on Custom blocks in the modal dialog, so the answer is queued first and runs
    // inside the dialog's own event loop.
    QTimer::singleShot(50, [] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    panel.colourMenuButton(SplitPanel::Custom)->click();
    EXPECT_TRUE(panel.colourMenuButton(SplitPanel::Black)->isChecked());
    EXPECT_EQ(window.background, QColor(Qt::black));

    QTimer::singleShot(50, [] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            dialog->setCurrentColor(QColor(10, 20, 30));
            dialog->accept();
        }
    });
    panel.colourMenuButton(SplitPanel::Custom)->click();
    EXPECT_EQ(panel.customColor(), QColor(10, 20, 30));
    EXPECT_EQ(window.background, QColor(10, 20, 30));
}

TEST_F(SplitPanelTest, StoredGrayColourReplacesTheGrayChoice)
{
    settings().setValue("WorkSpace/Viewport/BgrColor", uint(0xff405060));
    make();
    panel.colourMenuButton(SplitPanel::Gray)->click();
    // The stored 0xff405060 takes the place of the built-in gray of 136, 136, 136.
    EXPECT_EQ(window.background, QColor(0x40, 0x50, 0x60));
}

TEST_F(SplitPanelTest, RightPressOpensTheMenu)
{
    make();
    QTimer::singleShot(50, [this] { panel.modeMenu()->hide(); });
    bool shown = false;
    // The timer may have hidden the menu by the time the press returns, so the opening itself is
    // recorded instead of the visibility.
    QObject::connect(panel.modeMenu(), &QMenu::aboutToShow, [&shown] { shown = true; });
    QTest::mousePress(panel.modeButton(), Qt::RightButton);
    EXPECT_TRUE(shown);
}

} // namespace test_splitpanel
