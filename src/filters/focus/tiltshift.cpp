/*
 * Holds the table of ready-made bokeh settings and binds BandFocus::Presets to it; there is no
 * logic here, just constant data.
 */
#include "filters/focus/tiltshift.h"

namespace Nuvra::Document::Filters {

namespace {

// Name, then Radius, Flags, Creamy, Vertices, Curvature, Angle; no markup geometry.
const LensBlur::PresetValues TiltShiftPresets[] = {
    { "NUVRA Default", 15, 0, 0, 0, 0, 0 },
    { "NUVRA Medium Blur", 11, 1, 0, 4, 42, 91 },
    { "NUVRA Strong Blur", 75, 0, 1, 3, -65, 91 },
    { "NUVRA Star Bokeh", 40, 1, -73, 5, -65, 91 },
    { "NUVRA Square Bokeh", 15, 3, 0, 4, 0, 45 },
    { "NUVRA 3-Rays Bokeh", 40, 1, -73, 3, -65, 91 },
    { "NUVRA Triangle Bokeh", 25, 3, -90, 3, 0, 15 },
    { "NUVRA Ring Bokeh", 20, 2, -95, 3, 0, 0 },
    { "NUVRA Windmill Bokeh", 15, 3, -2, 3, -100, 15 },
    { "NUVRA Hexagram Bokeh", 20, 3, -90, 6, -37, 30 },
    { "NUVRA Diamond Bokeh", 20, 3, -90, 4, 0, 0 },
    { "NUVRA Cross Bokeh", 15, 3, 50, 4, -100, 0 },
    { "NUVRA X-Form Bokeh", 20, 3, 0, 4, -100, 45 },
    { "NUVRA Snowflake Bokeh", 10, 3, 55, 6, -100, 30 },
    { "NUVRA Shield Bokeh", 15, 3, 0, 3, 60, 30 },
    { "NUVRA Soft Triangle Bokeh", 15, 3, 80, 3, 0, 15 },
    { "NUVRA Strong Diamond Bokeh", 30, 3, 0, 4, 0, 0 },
    { "NUVRA Super Penta Bokeh", 40, 3, -90, 5, 0, 30 },
    { "NUVRA Super Star Bokeh", 40, 3, -95, 5, -60, 18 },
};

} // namespace

// The span copies nothing: it points at the array above, which has static storage and so outlives
// its users. Its length comes from the array type, so a row can be added or removed without a
// count to keep in step.
const std::span<const LensBlur::PresetValues> BandFocus::Presets = TiltShiftPresets;

} // namespace Nuvra::Document::Filters
