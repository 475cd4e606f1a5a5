/*
 * Checks the two calculations behind the rulers as tables of cases. ScreenPixelsPerUnit turns a
 * unit, a resolution and a zoom into screen pixels, and GetSteps turns such a width into the
 * distance between labels and its divisions. The tests give GetSteps its widths as plain numbers,
 * so an error in one function doesn't show up in the other's test.
 */
#include "dataview/assistant/rulerunits.h"

#include <gtest/gtest.h>

#include <limits>

namespace test_rulerunits {

using namespace Nuvra::DataView;

TEST(RulerSteps, LabelSpacingPerUnitAndZoom)
{
    struct Case
    {
        const char* name;
        int units;
        double pixelsPerUnit;
        int step, divisions, subdivisions;
    };
    // The step grows until its labels have room: one centimetre at 72 dpi is only 28.3 pixels, so
    // the step is 2, or 56.7 pixels, while 36 points at one pixel each are enough. A width of 0
    // never gives room, and the step ends at a value that still fits a 32-bit int.
    const Case cases[] = {
        { "pixels at zoom 1", UnitsPixels, 1.0, 50, 5, 2 },
        { "pixels at zoom 0.1", UnitsPixels, 0.1, 500, 5, 2 },
        { "pixels at zoom 64", UnitsPixels, 64.0, 1, 1, 1 },
        { "inches at 72 dpi", UnitsInches, 72.0, 1, 4, 4 },
        { "centimetres at 72 dpi", UnitsCentimeters, 72.0 / 2.54, 2, 2, 1 },
        { "millimetres wider than the spacing", UnitsMillimeters, 100.0, 1, 2, 5 },
        { "points at 72 dpi", UnitsPoints, 1.0, 36, 3, 4 },
        { "points far out", UnitsPoints, 0.01, 3600, 5, 2 },
        { "picas wider than the spacing", UnitsPicas, 80.0, 1, 4, 3 },
        { "picas at 72 dpi", UnitsPicas, 12.0, 3, 3, 4 },
        { "percent of a 500 pixel image", UnitsPercent, 5.0, 10, 2, 5 },
        { "unit of no width", UnitsPixels, 0.0, 2000000000, 2, 5 },
        { "unit that is not a number", UnitsPixels, std::numeric_limits<double>::quiet_NaN(), 1, 1, 1 },
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output that GetSteps fails to set is noticed.
        int step = -1, divisions = -1, subdivisions = -1;
        GetSteps(c.units, c.pixelsPerUnit, step, divisions, subdivisions);
        EXPECT_EQ(step, c.step) << c.name;
        EXPECT_EQ(divisions, c.divisions) << c.name;
        EXPECT_EQ(subdivisions, c.subdivisions) << c.name;
    }
}

TEST(RulerSteps, ScreenPixelsPerUnit)
{
    struct Case
    {
        const char* name;
        int units;
        double dpi, zoom, length, expected;
    };
    // Lengths go through the inch: 254 dpi / 2.54 = 100 for a centimetre, 144 / 72 = 2 for a
    // point, 72 / 6 = 12 for a pica. Percent takes a hundredth of the length and leaves out dpi
    // and zoom, so 800 gives 8 even at zoom 3. A zero length or an unknown unit gives 1.
    const Case cases[] = {
        { "pixels", UnitsPixels, 300, 2, 0, 2 },
        { "inches", UnitsInches, 300, 0.5, 0, 150 },
        { "centimetres", UnitsCentimeters, 254, 1, 0, 100 },
        { "millimetres", UnitsMillimeters, 254, 1, 0, 10 },
        { "points", UnitsPoints, 144, 1, 0, 2 },
        { "picas", UnitsPicas, 72, 1, 0, 12 },
        { "percent", UnitsPercent, 72, 3, 800, 8 },
        { "percent of nothing", UnitsPercent, 72, 3, 0, 1 },
        { "unknown code", 9, 300, 4, 0, 1 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ScreenPixelsPerUnit(c.units, c.dpi, c.zoom, c.length), c.expected) << c.name;
}

} // namespace test_rulerunits
