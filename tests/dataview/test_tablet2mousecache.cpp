/*
 * Checks how pen data recorded from tablet events is handed to the mouse events that follow them.
 * A test records a press with an explicit time, then asks for the matching pen data with a mouse
 * event and a later time, so no real clock is involved. An entry is given out once, but the
 * consumed press is remembered for a double click soon after it and for a release without tablet
 * data of its own.
 */
#include "dataview/tablet2mousecache.h"
#include "support/guiapplication.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPointingDevice>
#include <QtGui/QTabletEvent>

#include <gtest/gtest.h>

namespace test_tablet2mousecache {

using namespace Nuvra::DataView;
using Nuvra::TabletInfo;

// Events made before any application would leave Qt's default pointing device without an owner,
// a leak at exit when these tests run first.
QTabletEvent tablet(QEvent::Type type, float pressure)
{
    Nuvra::Test::ensureGuiApplication();
    return QTabletEvent(type, QPointingDevice::primaryPointingDevice(), QPointF(1, 1), QPointF(1, 1), pressure, 0, 0, 0,
        0, 0, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
}

QMouseEvent mouse(QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
{
    Nuvra::Test::ensureGuiApplication();
    // As in Qt's own events, the button being released is no longer among the held ones.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    return QMouseEvent(type, QPointF(1, 1), QPointF(1, 1), button, buttons, Qt::NoModifier);
}

TEST(Tablet2MouseCache, PenDataFollowsTheMouseEventsQtMakesOfIt)
{
    struct Case
    {
        const char* name;
        // The limit itself is excluded: 149 after the recorded time still matches, 150 does not.
        unsigned long mouseTime;
        bool found;
    };
    const Case cases[] = {
        { "within the window", 1000 + 149, true },
        { "too late", 1000 + 150, false },
    };
    for (const Case& c : cases) {
        // A new cache for each case, because a successful Find uses up the entry.
        Tablet2MouseCache cache;
        const QTabletEvent press = tablet(QEvent::TabletPress, 0.5f);
        cache.Record(&press, 1000);
        const QMouseEvent m = mouse(QEvent::MouseButtonPress);
        const TabletInfo* pen = cache.Find(&m, c.mouseTime);
        EXPECT_EQ(pen != nullptr, c.found) << c.name;
        if (pen) {
            EXPECT_FLOAT_EQ(pen->pressure, 0.5f) << c.name;
        }
    }
}

TEST(Tablet2MouseCache, DoubleClickAndReleaseAfterTheConsumedPress)
{
    Tablet2MouseCache cache;
    const QTabletEvent press = tablet(QEvent::TabletPress, 0.75f);
    cache.Record(&press, 1000);
    const QMouseEvent m = mouse(QEvent::MouseButtonPress);
    ASSERT_NE(cache.Find(&m, 1010), nullptr);
    EXPECT_EQ(cache.Find(&m, 1020), nullptr) << "an entry is consumed once";

    const QMouseEvent dbl = mouse(QEvent::MouseButtonDblClick);
    // Found 49 after the press was consumed at 1010, and no longer at 50.
    EXPECT_NE(cache.Find(&dbl, 1059), nullptr);
    EXPECT_EQ(cache.Find(&dbl, 1060), nullptr);

    // A release whose tablet event was lost takes the press's pen data, once.
    const QMouseEvent release = mouse(QEvent::MouseButtonRelease);
    // Nearly 4000 after the press: the release is not bound by the time limits above.
    const TabletInfo* pen = cache.Find(&release, 5000);
    ASSERT_NE(pen, nullptr);
    EXPECT_FLOAT_EQ(pen->pressure, 0.75f);
    EXPECT_EQ(cache.Find(&release, 5001), nullptr);
}

} // namespace test_tablet2mousecache
