#pragma once

namespace Nuvra::Document::Filters {

// The lens parameters of the lens blur, shared by the filter, its core, the modes built on it and
// batch processing. A plain record of seven 32-bit integers, copied by value, compared field by field.
struct LensBlurParams
{
    int Radius = 15; // pixels of the full-size image
    int ToolMode = 0; // stored and compared only
    int Flags = 0; // bit 0: polygonal bokeh; other bits kept as they come
    int Creamy = 0; // percent: > 0 softens and enlarges, < 0 makes a ring
    int Vertices = 3; // polygon corners
    int Curvature = 0; // percent: > 0 rounds the sides, < 0 makes a star
    int Angle = 0; // degrees

    bool operator==(const LensBlurParams&) const = default;
};

// Bit 0 of Flags: polygon instead of disc.
inline constexpr int LensFlagPolygon = 1;

// The ranges the panel offers. Values from settings, presets, metadata and texts are read as they
// stand, so they pass through lensParamsClamped before they reach the core: an unchecked radius
// sizes the kernels and margins, an unchecked vertex count the polygon loops.
inline constexpr int LensRadiusMin = 1;
inline constexpr int LensRadiusMax = 100;
inline constexpr int LensCreamyMin = -100;
inline constexpr int LensCreamyMax = 100;
inline constexpr int LensVerticesMin = 3;
inline constexpr int LensVerticesMax = 11;
inline constexpr int LensCurvatureMin = -100;
inline constexpr int LensCurvatureMax = 100;
inline constexpr int LensAngleMin = 0;
inline constexpr int LensAngleMax = 360;

// Each ranged field limited to its range; ToolMode and Flags unchanged.
LensBlurParams lensParamsClamped(const LensBlurParams& params) noexcept;

} // namespace Nuvra::Document::Filters
