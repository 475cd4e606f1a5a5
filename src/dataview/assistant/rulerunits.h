#pragma once

// The measuring units of the rulers and the grid, how many screen pixels one unit covers, and the
// spacing of the rulers' labelled ticks. Pure functions, shared by the rulers, the grid drawing and
// the grid snapping so that the three always agree on what one unit is.

namespace Nuvra::DataView {

// The order is also the order of the rulers' context menu.
enum eRulerUnits : int {
    UnitsPixels = 0,
    UnitsInches = 1,
    UnitsCentimeters = 2,
    UnitsMillimeters = 3,
    UnitsPoints = 4,
    UnitsPicas = 5,
    UnitsPercent = 6,
};
inline constexpr int RulerUnitsCount = 7;

// The labelled ticks are at most this many screen pixels apart (times the interface scale).
inline constexpr double RulerMaxLabelSpacing = 70.0;
// Lengths closer to zero than this count as zero when a percentage is taken of them.
inline constexpr double RulerZeroLength = 1e-6;

// Image pixels per unit at the resolution `dpi` (dots per inch along the axis); `length` is the
// image's length along the axis in image pixels, used by percent. Unknown codes give 1.
double ImagePixelsPerUnit(int units, double dpi, double length);

// Screen pixels per unit: the image pixels per unit at `zoom`, except for percent, which is a
// hundredth of the image's on-screen length `screenLength` (1 when that length is zero).
double ScreenPixelsPerUnit(int units, double dpi, double zoom, double screenLength);

// The spacing of labelled ticks in units (`step`), and the divisions of each interval and the
// subdivisions of each division: the largest step of the unit's table (times a power of ten)
// whose distance does not exceed RulerMaxLabelSpacing pixels. A unit wider than that is labelled
// every unit, with the unit's own fractions.
void GetSteps(int units, double pixelsPerUnit, int& step, int& divisions, int& subdivisions);

} // namespace Nuvra::DataView
