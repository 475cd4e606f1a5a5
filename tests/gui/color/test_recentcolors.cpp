/*
 * Tests a row of five colour wells that keeps the latest colours with the newest in front, and its
 * storage in QSettings. Colours are pushed, or wells are clicked and cleared, and the whole row is
 * then compared with an expected list by expectRow. The storage tests write an INI file in a
 * temporary directory and load it into a row, including counts and components outside their range.
 */
#include "gui/color/recentcolors.h"

#include "base/settings.h"
#include "gui/color/colorwidget.h"

#include "colortests.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <cmath>
#include <memory>

namespace test_recentcolors {

using namespace Nuvra::GUI;
using Nuvra::DataStorage::ColorExchange;
using namespace Nuvra::Test;

const ColorExchange Red(QColor(255, 0, 0));
const ColorExchange Green(QColor(0, 255, 0));
const ColorExchange Blue(QColor(0, 0, 255));
const ColorExchange Cyan(QColor(0, 255, 255));
const ColorExchange Magenta(QColor(255, 0, 255));
const ColorExchange Yellow(QColor(255, 255, 0));

// The row's wells as colours, an empty well as a null entry.
std::vector<const ColorExchange*> shown(const RecentColors& row)
{
    std::vector<const ColorExchange*> wells;
    for (int i = 0; i < row.count(); ++i)
        wells.push_back(row.well(i)->isEmpty() ? nullptr : &row.well(i)->color());
    // The pointers come from the references the wells return, not from copies, so the list should
    // be used before the row changes again.
    return wells;
}

// Null in the expected list stands for an empty well, so the list has to name all the wells. The
// used count is passed separately because it can differ from the number of filled wells: a well
// emptied in the middle is still counted. A failed size check leaves this helper but not the
// calling test.
void expectRow(const RecentColors& row, std::initializer_list<const ColorExchange*> expected, int used)
{
    const std::vector<const ColorExchange*> wells = shown(row);
    ASSERT_EQ(wells.size(), expected.size());
    int i = 0;
    for (const ColorExchange* e : expected) {
        SCOPED_TRACE(i);
        const ColorExchange* w = wells[size_t(i++)];
        if (!e) {
            EXPECT_EQ(w, nullptr);
        } else {
            EXPECT_TRUE(w && w->IsEqual(*e, false));
        }
    }
    EXPECT_EQ(row.used(), used);
}

class Recent : public ::testing::Test
{
protected:
    bool appReady = (colorTestApplication(), true);
    RecentColors row;
};

TEST_F(Recent, NewestFirstWithoutDuplicates)
{
    expectRow(row, { nullptr, nullptr, nullptr, nullptr, nullptr }, 0);
    for (const ColorExchange& c : { Red, Green, Blue })
        row.PushColor(c);
    expectRow(row, { &Blue, &Green, &Red, nullptr, nullptr }, 3);
    // Green moves from the second well to the front, Blue shifts into its place, and Red behind it
    // stays where it was.
    row.PushColor(Green);
    expectRow(row, { &Green, &Blue, &Red, nullptr, nullptr }, 3);
}

TEST_F(Recent, PushingTheFirstColourAgainChangesNothing)
{
    row.PushColor(Red);
    row.PushColor(Green);
    // QSignalSpy is a QObject and can't be copied or moved, so the vector holds pointers. The
    // spies are created after the first two pushes in order to see just the repeated one.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int i = 0; i < row.count(); ++i)
        spies.push_back(std::make_unique<QSignalSpy>(row.well(i), &ColorWidget::changed));
    row.PushColor(Green);
    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 0);
    expectRow(row, { &Green, &Red, nullptr, nullptr, nullptr }, 2);
}

TEST_F(Recent, AFullRowDropsItsOldestColour)
{
    for (const ColorExchange& c : { Red, Green, Blue, Cyan, Magenta })
        row.PushColor(c);
    expectRow(row, { &Magenta, &Cyan, &Blue, &Green, &Red }, 5);
    row.PushColor(Yellow);
    expectRow(row, { &Yellow, &Magenta, &Cyan, &Blue, &Green }, 5);
}

TEST_F(Recent, AnEmptiedWellIsFilledFromTheFront)
{
    for (const ColorExchange& c : { Red, Green, Blue, Cyan, Magenta })
        row.PushColor(c);
    // Gives the well a known size, so that the click at (5, 5) falls inside it.
    row.well(2)->resize(10, 10);
    click(row.well(2), QPoint(5, 5), Qt::RightButton);
    expectRow(row, { &Magenta, &Cyan, nullptr, &Green, &Red }, 5);
    // The hole in the middle takes up the shift: Magenta and Cyan move back by one, Green and Red
    // keep their wells, and no colour is dropped although the used count was already 5.
    row.PushColor(Yellow);
    expectRow(row, { &Yellow, &Magenta, &Cyan, &Green, &Red }, 5);
}

TEST_F(Recent, AColourDifferingOnlyInAlphaIsAnotherColour)
{
    const ColorExchange halfRed(QColor(255, 0, 0, 128));
    row.PushColor(Red);
    row.PushColor(Green);
    row.PushColor(halfRed);
    EXPECT_EQ(row.used(), 3);
    expectRow(row, { &halfRed, &Green, &Red, nullptr, nullptr }, 3);
    // Red moves to the front, past the well that shows the same colour at another alpha.
    row.PushColor(Red);
    expectRow(row, { &Red, &halfRed, &Green, nullptr, nullptr }, 3);
}

TEST_F(Recent, APressOnAShownColourSelectsIt)
{
    QSignalSpy selected(&row, &RecentColors::ColorSelected);
    row.PushColor(Blue);
    for (int i = 0; i < 2; ++i)
        row.well(i)->resize(10, 10);
    press(row.well(1), QPoint(5, 5)); // empty
    EXPECT_EQ(selected.count(), 0);
    ColorDialogStub stub;
    doubleClick(row.well(0), QPoint(5, 5));
    settle();
    EXPECT_EQ(stub.calls, 0); // the row's wells open no dialog
    ASSERT_EQ(selected.count(), 1);
    // The first argument of the first emission, held by the spy as a QVariant.
    EXPECT_TRUE(selected.at(0).at(0).value<ColorExchange>().IsEqual(Blue, false));
}

class RecentStore : public Recent
{
protected:
    // Declaration order matters: the file path needs the directory, and the wrapper needs the
    // QSettings. Destruction runs in reverse, so QSettings does its final write while the
    // directory still exists.
    QTemporaryDir dir;
    QSettings ini { dir.filePath("recent.ini"), QSettings::IniFormat };
    Nuvra::TSettings<QSettings> settings { &ini };
};

TEST_F(RecentStore, SaveAndLoadRoundTrip)
{
    for (const ColorExchange& c : { Red, Green, Blue, Cyan })
        row.PushColor(c);
    // Empties Blue's well; the stored count must stay 4 and the gap must survive the round trip.
    row.well(1)->setEmptyColor();
    // From inside a group of the caller's: the row writes below the root and gives the group back.
    ini.beginGroup(QStringLiteral("Panel/Shapes"));
    row.Save(settings);
    EXPECT_EQ(ini.group(), QStringLiteral("Panel/Shapes"));
    ini.endGroup();
    // Flushes pending writes to the file before a second QSettings opens it.
    ini.sync();
    EXPECT_EQ(ini.value("Gradient/RecentColors/Count").toInt(), 4);
    EXPECT_EQ(ini.value("Gradient/RecentColors/Point_1/Empty").toBool(), true);
    EXPECT_FALSE(ini.contains("Gradient/RecentColors/Point_1/Color/colorSpace"));
    EXPECT_EQ(ini.value("Gradient/RecentColors/Point_0/Empty").toBool(), false);
    EXPECT_TRUE(ini.contains("Gradient/RecentColors/Point_0/Color/colorSpace"));
    // Had the row written relative to the caller's group, its keys would have created a Panel
    // group.
    EXPECT_FALSE(ini.childGroups().contains(QStringLiteral("Panel")));

    QSettings reread(dir.filePath("recent.ini"), QSettings::IniFormat);
    Nuvra::TSettings<QSettings> readBack(&reread);
    RecentColors loaded;
    loaded.well(4)->setColor(Yellow); // beyond the stored count: kept
    loaded.Load(readBack);
    // Yellow sits in the fifth well, past the four that were stored, so it stays visible but isn't
    // counted as used.
    expectRow(loaded, { &Cyan, nullptr, &Green, &Red, &Yellow }, 4);
}

TEST_F(RecentStore, StoredCountsAreHeldToTheWells)
{
    struct Case
    {
        QVariant count;
        int used;
    };
    // Counts are held to 0..5. Text that isn't a number, and a missing key, both act as 0.
    const Case cases[] = { { 9, 5 }, { 5, 5 }, { 2, 2 }, { -3, 0 }, { QStringLiteral("many"), 0 }, { QVariant(), 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count.toString().toStdString());
        ini.clear();
        if (c.count.isValid())
            ini.setValue("Gradient/RecentColors/Count", c.count);
        // Nine entries are stored whatever the count says, so a load that ran past the count would
        // show as a filled well. They have no Empty key, which must read as not empty.
        for (int i = 0; i < 9; ++i) {
            ini.setValue(QStringLiteral("Gradient/RecentColors/Point_%1/Color/colorSpace").arg(i), 2);
            ini.setValue(QStringLiteral("Gradient/RecentColors/Point_%1/Color/G").arg(i), 1.0);
        }
        RecentColors loaded;
        loaded.Load(settings);
        EXPECT_EQ(loaded.used(), c.used);
        for (int i = 0; i < loaded.count(); ++i)
            EXPECT_EQ(loaded.well(i)->isEmpty(), i >= c.used) << i;
    }
}

TEST_F(RecentStore, StoredComponentsAreHeldToTheirRange)
{
    ini.setValue("Gradient/RecentColors/Count", 2);
    ini.setValue("Gradient/RecentColors/Point_0/Color/colorSpace", 2);
    ini.setValue("Gradient/RecentColors/Point_0/Color/R", 7.0);
    ini.setValue("Gradient/RecentColors/Point_0/Color/G", -1.0);
    // NaN compares false with both limits, so a clamp made of comparisons alone could let it
    // through; it has to end up as 0.
    ini.setValue("Gradient/RecentColors/Point_0/Color/B", QStringLiteral("nan"));
    ini.setValue("Gradient/RecentColors/Point_0/Color/T", 4.0);
    // No colour stored at all: the default colour.
    ini.setValue("Gradient/RecentColors/Point_1/Empty", false);
    row.Load(settings);
    ASSERT_EQ(row.used(), 2);
    const ColorExchange& c = row.well(0)->color();
    EXPECT_EQ(c.component(0), 1.0f);
    EXPECT_EQ(c.component(1), 0.0f);
    EXPECT_EQ(c.component(2), 0.0f);
    EXPECT_EQ(c.component(3), 1.0f);
    EXPECT_EQ(row.well(0)->shownColor(), QColor(255, 0, 0));
    EXPECT_TRUE(row.well(1)->color().IsEqual(ColorExchange(), false));
    EXPECT_FALSE(row.well(1)->isEmpty());
}

} // namespace test_recentcolors
