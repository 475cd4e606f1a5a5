#pragma once

namespace Nuvra::Document::Filters::Tool {

// The focus band of the Tilt Shift mode: a straight centre line through (CenterX, CenterY) at
// Angle, a sharp band and a transition on each side. Every width is a fraction of the image
// height, also for a tilted band, so one record serves every pyramid level. Records from outside
// pass through tiltShiftParamsClamped before use (see IrisMarkupParams).
struct TiltShiftMarkupParams
{
    double CenterX = 0.5; // fraction of the width
    double CenterY = 0.5; // fraction of the height
    float Angle = 0; // radians, clockwise on screen; not wrapped
    float Transition1 = 0.15f; // side 1 (below the line at Angle 0)
    float Midpoint1 = 0.5f;
    float SharpWidth1 = 0.2f;
    float Transition2 = 0.15f; // side 2
    float Midpoint2 = 0.5f;
    float SharpWidth2 = 0.2f;

    // The doubles within a widened 1e-6f, the floats within 1e-6f in single precision.
    bool operator==(const TiltShiftMarkupParams& other) const noexcept;
    bool IsDefault() const noexcept { return *this == TiltShiftMarkupParams(); }
};

// The ranges the tool keeps when dragged, and the limits beyond which an outside value is damaged.
inline constexpr float TiltWidthMin = 0.001f;
inline constexpr float TiltWidthMax = 100.0f;
inline constexpr float TiltMidpointMin = 0.05f;
inline constexpr float TiltMidpointMax = 0.95f;
inline constexpr double TiltCenterLimit = 1000;
// The band repeats every turn: an angle beyond this many radians is taken modulo a turn.
inline constexpr float TiltAngleLimit = 1000.0f;

// Each field limited to its range; a field that is not a number takes its default.
TiltShiftMarkupParams tiltShiftParamsClamped(const TiltShiftMarkupParams& params) noexcept;

} // namespace Nuvra::Document::Filters::Tool
