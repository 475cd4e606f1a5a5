#pragma once

namespace Nuvra::Document::Filters::Tool {

// The focus area of the Iris Blur mode: a superellipse placed on the image in fractions of its
// width and height, so one record serves every pyramid level. The on-image tool keeps every field
// in its range; records from documents, texts and other outside sources pass through
// irisParamsClamped before use, since a zero radius or a midpoint at an end of the transition
// leaves the weight map without a defined value.
struct IrisMarkupParams
{
    double CenterX = 0.5; // fraction of the width; may leave the image
    double CenterY = 0.5; // fraction of the height
    double Angle = 0; // degrees, clockwise on screen
    double RadiusX = 2.0 / 15.0; // semi-axis along the iris's own x, fraction of the width
    double RadiusY = 2.0 / 15.0; // semi-axis along the iris's own y, fraction of the height
    double Shape = 0; // 0 ellipse .. 1 nearly a rectangle
    double Transition = 2.0; // the full-blur outline is the sharp one scaled by 1 + Transition
    double Midpoint = 0.5; // where the half-blur outline lies inside the transition

    // Every field within IrisParamsTolerance.
    bool operator==(const IrisMarkupParams& other) const noexcept;
    bool IsDefault() const noexcept { return *this == IrisMarkupParams(); }
};

// Two records are equal when no field differs by more than this (a single-precision constant).
inline constexpr double IrisParamsTolerance = double(1e-6f);

// The ranges the tool keeps, and the limits beyond which an outside value is taken as damaged.
inline constexpr double IrisAngleMin = -180;
inline constexpr double IrisAngleMax = 180;
inline constexpr double IrisShapeMin = 0;
inline constexpr double IrisShapeMax = 1;
inline constexpr double IrisTransitionMin = 0.1;
inline constexpr double IrisTransitionMax = 100;
inline constexpr double IrisMidpointMin = 0.05;
inline constexpr double IrisMidpointMax = 0.95;
// A radius below this is a point: the transform stays invertible.
inline constexpr double IrisRadiusMin = 1e-4;
inline constexpr double IrisRadiusMax = 100;
// A centre further than this many image sizes away is no longer a placement.
inline constexpr double IrisCenterLimit = 1000;

// Each field limited to its range; the angle brought into [-180, 180]; a field that is not a
// number takes its default.
IrisMarkupParams irisParamsClamped(const IrisMarkupParams& params) noexcept;

} // namespace Nuvra::Document::Filters::Tool
