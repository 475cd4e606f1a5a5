/*
 * Supplies the built-in lens presets of the iris mode as one constant table, which the shared mode
 * class reads through IrisFocus::Presets when it fills its default presets.
 */
#include "filters/focus/bluriris.h"

namespace Nuvra::Document::Filters {

namespace {

// Name, then Radius, Flags, Creamy, Vertices, Curvature, Angle; no markup geometry.
const LensBlur::PresetValues IrisPresets[] = {
    { "NUVRA Default", 15, 0, 0, 0, 0, 0 },
    { "NUVRA Ring Bokeh", 20, 0, -94, 11, -37, 13 },
    { "NUVRA Circle Bokeh", 20, 0, 0, 5, -52, 0 },
    { "NUVRA Strong Circle Bokeh", 46, 0, 0, 5, -52, 0 },
    { "NUVRA Strong Star Bokeh", 46, 1, 0, 5, -55, 0 },
    { "NUVRA Strong Penta Bokeh", 50, 1, 0, 5, 2, 0 },
    { "NUVRA Super Star Bokeh", 80, 1, 0, 5, -55, 0 },
    { "NUVRA Super Penta Bokeh", 80, 1, 0, 5, 2, 0 },
    { "NUVRA Square Bokeh", 15, 3, 0, 4, 0, 45 },
    { "NUVRA Diamond Bokeh", 20, 3, -90, 4, 0, 0 },
    { "NUVRA 3-Rays Bokeh", 40, 1, -73, 3, -65, 91 },
    { "NUVRA Hexagram Bokeh", 20, 3, -90, 6, -37, 30 },
    { "NUVRA Cross Bokeh", 15, 3, 50, 4, -100, 0 },
    { "NUVRA Snowflake Bokeh", 10, 3, 55, 6, -100, 30 },
};

} // namespace

// The span only points at the table, which has static storage; its length follows from the array,
// so a new row needs no other change.
const std::span<const LensBlur::PresetValues> IrisFocus::Presets = IrisPresets;

} // namespace Nuvra::Document::Filters
