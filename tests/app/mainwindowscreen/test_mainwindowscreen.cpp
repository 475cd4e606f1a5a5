// Where the main window comes up on a 1920 x 1080 screen with a window manager's frame around it:
// the first start grows the window to its panel with the frame on the screen, title bar included;
// a stored geometry comes back as it was where it fits, and otherwise only as far as it fits,
// moved the least distance. The window manager's own frame is measured, and the whole screen is
// pictured in English and German.

#include "app/mainwindow/mainwindowfixture.h"

#include "app/mainwindow/screenplacement.h"
#include "platform/applicationsettings.h"

#include "support/framedwindow.h"
#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>

namespace test_mainwindowscreen {

using namespace Nuvra;
using Nuvra::Test::LoopGapMeter;

constexpr QSize Desktop(1920, 1080);
constexpr int SettleMs = Nuvra::Test::FrameSettleMs;
constexpr int QuietMs = Nuvra::Test::FrameQuietMs;
using Nuvra::Test::framedGeometry;
using Nuvra::Test::rectText;
using Nuvra::Test::settleFramed;

Nuvra::Platform::SettingsStore& store()
{
    return Platform::ApplicationSettings::store();
}

// How one axis of the restored window departs from "as stored where it fits, else only as far as
// it fits": [low, high] is the stored span with its frame, `length` the stored window length;
// `now` and `nowLength` the restored ones. Empty when it keeps to it.
QString axisFault(const char* axis, int low, int high, int length, int frameLength, int from, int to, int nowLow,
    int nowHigh, int nowLength)
{
    const int room = to - from + 1;
    QString fault;
    if (low >= from && high <= to) {
        if (nowLow != low || nowLength != length)
            fault = QStringLiteral("moved or resized although it fitted");
    } else if (length + frameLength > room) {
        if (nowLength != room - frameLength || nowLow != from)
            fault = QStringLiteral("not the whole room, from its start");
    } else if (nowLength != length) {
        fault = QStringLiteral("resized although its length fits");
    } else if (!(low < from ? nowLow == from : nowHigh == to)) {
        fault = QStringLiteral("moved more than to the edge it crossed");
    }
    return fault.isEmpty() ? fault : QString::fromLatin1(axis) + QStringLiteral(": ") + fault + QStringLiteral("; ");
}

struct PlacementCase
{
    const char* name;
    // The window as it was stored at the end of the last run (without its frame); none for a
    // first start.
    std::optional<QRect> stored;
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class Placement : public ::testing::TestWithParam<PlacementCase>
{
protected:
    void SetUp() override
    {
        Nuvra::Test::mainWindowApplication();
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), Desktop)
            << "the server of NUVRA_DESKTOP=1920x1080 (scripts/test-display.sh)";
        store().remove(QStringLiteral("geometry"));
        store().remove(QStringLiteral("currentUserMode"));
    }
    void TearDown() override { store().remove(QStringLiteral("geometry")); }

    // Runs a window to the end with `client` as its geometry, so that it stores it as it closes.
    static void storeFromALastRun(const QRect& client)
    {
        auto last = std::make_unique<PluginUI>();
        last->show();
        ASSERT_TRUE(settleFramed(*last));
        last->setGeometry(client);
        ASSERT_TRUE(QTest::qWaitFor([&] { return last->geometry() == client; }, SettleMs))
            << rectText(last->geometry()).toStdString() << ", the least " << last->minimumWidth() << "x"
            << last->minimumHeight();
        ASSERT_TRUE(settleFramed(*last));
        ASSERT_EQ(rectText(last->geometry()), rectText(client)) << "the window manager kept the stored geometry";
        last.reset();
        ASSERT_TRUE(store().contains(QStringLiteral("geometry")));
    }
};

TEST_P(Placement, TheWindowAndItsFrameComeUpOnTheScreen)
{
    const PlacementCase& c = GetParam();
    if (c.stored) {
        ASSERT_NO_FATAL_FAILURE(storeFromALastRun(*c.stored));
    }
    PluginUI window;
    LoopGapMeter meter;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first-show chain puts the mode's panel in place and a first start grows to it.
    QTest::qWait(200);
    ASSERT_TRUE(settleFramed(window));
    const qint64 longest = meter.longestMs();

    const QRect available = window.screen()->availableGeometry();
    const QMargins frame = window.windowHandle()->frameMargins();
    EXPECT_GT(frame.top(), 0) << "the window manager's title bar";
    const QRect outer = framedGeometry(window);
    EXPECT_TRUE(available.contains(outer))
        << c.name << ": frame " << rectText(outer).toStdString() << " on " << rectText(available).toStdString();
    EXPECT_GE(outer.top(), available.top()) << "the title bar is on the screen";
    if (c.stored) {
        const QRect was = *c.stored;
        const QRect wasOuter = was.marginsAdded(frame);
        const QRect now = window.geometry();
        const QString faults
            = axisFault("x", wasOuter.left(), wasOuter.right(), was.width(), frame.left() + frame.right(),
                  available.left(), available.right(), outer.left(), outer.right(), now.width())
            + axisFault("y", wasOuter.top(), wasOuter.bottom(), was.height(), frame.top() + frame.bottom(),
                available.top(), available.bottom(), outer.top(), outer.bottom(), now.height());
        EXPECT_EQ(faults.toStdString(), "")
            << c.name << ": stored " << rectText(was).toStdString() << ", now " << rectText(now).toStdString();
    } else {
        EXPECT_GT(window.height(), window.minimumHeight()) << "the first window grows to its panel";
    }
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    window.screen()->grabWindow(0).save(Nuvra::Test::testPath("screenshots", u"/window-placement-")
        + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char('\''))
        + QStringLiteral(".png"));
    RecordProperty("longest_loop_gap_ms", static_cast<int>(longest));
    if (LoopGapMeter::Comparable) {
        EXPECT_LT(longest, LoopGapMeter::limitMs(100));
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, Placement,
    ::testing::Values(PlacementCase { "a first start", std::nullopt },
        PlacementCase { "stored where it fits", QRect(300, 120, 1300, 800) },
        PlacementCase { "stored 20 px past the bottom", QRect(100, 40, 1200, 1055) },
        PlacementCase { "stored under the top edge's title bar", QRect(400, 0, 1300, 800) },
        PlacementCase { "stored taller than the screen", QRect(200, 20, 1200, 1150) },
        PlacementCase { "stored wider than the screen", QRect(0, 100, 2400, 800) },
        PlacementCase { "stored past the right edge", QRect(1000, 100, 1300, 800) }),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// The whole screen at a first start, frame and all, in English and German.
TEST(FirstWindowScreen, Pictures)
{
    NuvraApplication* app = Nuvra::Test::mainWindowApplication();
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    for (const char* language : { "en", "de" }) {
        app->switchLanguage(QString::fromLatin1(language));
        store().remove(QStringLiteral("geometry"));
        PluginUI window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(200);
        ASSERT_TRUE(settleFramed(window));
        QTest::qWait(QuietMs);
        const QPixmap screen = window.screen()->grabWindow(0);
        EXPECT_EQ(screen.size(), Desktop);
        EXPECT_TRUE(screen.save(Nuvra::Test::testPath("screenshots", u"/first-window-screen-") + QLatin1String(language)
            + QStringLiteral(".png")));
        EXPECT_TRUE(window.screen()->availableGeometry().contains(framedGeometry(window))) << language;
    }
    app->switchLanguage(QStringLiteral("en"));
    store().remove(QStringLiteral("geometry"));
}

} // namespace test_mainwindowscreen
