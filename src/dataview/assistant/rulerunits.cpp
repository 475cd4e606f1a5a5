/*
 * Converts ruler units to pixels and picks the spacing of labels and ticks from small tables. The
 * screen conversion builds on the image conversion and adds the zoom, except for percent, which is
 * taken straight from the on-screen length. GetSteps then turns pixels per unit into a table row
 * and a power of ten. All functions are free of state.
 */
#include "dataview/assistant/rulerunits.h"

#include <climits>
#include <cmath>
#include <iterator>

namespace Nuvra::DataView {

namespace {

// A label every value units, cut into divisions, each cut into subdivisions: { 36, 3, 4 } puts a
// division every 12 points and a subdivision every 3. Rows must ascend, because GetSteps keeps the
// last one that fits.
struct StepRow
{
    int value;
    int divisions;
    int subdivisions;
};

constexpr StepRow PointRows[] = { { 1, 1, 1 }, { 3, 3, 1 }, { 6, 2, 3 }, { 12, 2, 2 }, { 36, 3, 4 }, { 72, 2, 3 },
    { 144, 2, 2 }, { 360, 5, 2 }, { 720, 2, 5 }, { 1440, 2, 5 } };
constexpr StepRow PicaRows[]
    = { { 1, 4, 3 }, { 3, 3, 4 }, { 6, 2, 3 }, { 12, 2, 2 }, { 30, 5, 2 }, { 60, 2, 5 }, { 120, 2, 5 } };
constexpr StepRow DecimalRows[] = { { 1, 1, 1 }, { 2, 2, 1 }, { 5, 5, 1 }, { 10, 2, 5 }, { 20, 2, 5 }, { 50, 5, 2 } };

constexpr double CentimetersPerInch = 2.54;
constexpr double MillimetersPerInch = 25.4;
constexpr double PointsPerInch = 72.0;
constexpr double PicasPerInch = 6.0;

// The number of whole units in the label spacing, kept inside int: a unit of a fraction of a
// pixel (or of none at all) must not overflow the conversion.
int unitsInLabelSpacing(double pixelsPerUnit)
{
    const double n = RulerMaxLabelSpacing / pixelsPerUnit;
    // Written as a negated test so that NaN ends here too, along with negative values.
    if (!(n >= 0.0))
        return 0;
    if (n >= double(INT_MAX))
        return INT_MAX;
    return int(n);
}

} // namespace

double ImagePixelsPerUnit(int units, double dpi, double length)
{
    switch (units) {
    case UnitsPixels:
        return 1.0;
    case UnitsInches:
        return dpi;
    case UnitsCentimeters:
        return dpi / CentimetersPerInch;
    case UnitsMillimeters:
        return dpi / MillimetersPerInch;
    case UnitsPoints:
        return dpi / PointsPerInch;
    case UnitsPicas:
        return dpi / PicasPerInch;
    case UnitsPercent:
        return std::fabs(length) < RulerZeroLength ? 1.0 : 0.01 * length;
    default:
        return 1.0;
    }
}

double ScreenPixelsPerUnit(int units, double dpi, double zoom, double screenLength)
{
    if (units == UnitsPercent)
        return std::fabs(screenLength) < RulerZeroLength ? 1.0 : 0.01 * screenLength;
    // Unknown codes leave before the zoom is applied, so they give exactly 1.
    if (units < UnitsPixels || units > UnitsPercent)
        return 1.0;
    return ImagePixelsPerUnit(units, dpi, 0.0) * zoom;
}

void GetSteps(int units, double pixelsPerUnit, int& step, int& divisions, int& subdivisions)
{
    const StepRow* rows = DecimalRows;
    int count = int(std::size(DecimalRows));
    if (units == UnitsPoints) {
        rows = PointRows;
        count = int(std::size(PointRows));
    } else if (units == UnitsPicas) {
        rows = PicaRows;
        count = int(std::size(PicaRows));
    }

    divisions = subdivisions = 1;
    int n = unitsInLabelSpacing(pixelsPerUnit);
    int power = 1;
    // Scaling by ten stops while the larger rows can still be chosen, which needs tables of at
    // least three rows. Decimal units stop at 100, points at 3600.
    const int limit = 10 * rows[count - 3].value;
    // With 0.25 pixels per unit n is 280, which becomes 28 with power 10; row 20 then gives step
    // 200, or 50 pixels. Since n is only rounded down, the step never exceeds the original n and
    // so fits an int.
    while (n > limit) {
        n /= 10;
        power *= 10;
    }

    const StepRow* row = nullptr;
    for (int i = 0; i < count; ++i) {
        if (rows[i].value <= n)
            row = &rows[i];
    }
    int base = 1;
    if (row) {
        divisions = row->divisions;
        subdivisions = row->subdivisions;
        base = row->value;
    }
    // Reached with power 1 only, as a scaled n is at least 10. At 96 pixels per inch n is 0 and no
    // row fits, so each inch gets quarters and sixteenths, 6 pixels apart.
    if (!row || row->value == 1) {
        base = 1;
        switch (units) {
        case UnitsInches:
            divisions = 4;
            subdivisions = 4;
            break;
        case UnitsCentimeters:
        case UnitsMillimeters:
            divisions = 2;
            subdivisions = 5;
            break;
        case UnitsPicas:
            divisions = 4;
            subdivisions = 3;
            break;
        default:
            break;
        }
    }
    step = base * power;
}

} // namespace Nuvra::DataView
