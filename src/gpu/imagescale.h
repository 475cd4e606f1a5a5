#pragma once

// The magnification of the image views: how many screen pixels one image pixel covers. Owns the
// fixed ladder of zoom steps that every zoom-in and zoom-out command walks, the limits the views
// clamp to, and the mapping to a position on the navigator's zoom slider. A plain value type.

namespace Nuvra {

class ImageScale
{
public:
    static constexpr double MinFactor = 0.01;
    static constexpr double MaxFactor = 64.0;
    static constexpr int StepCount = 24;
    // Index of factor 1: nine steps below it, fourteen above it on the slider.
    static constexpr int UnitStep = 9;
    // A factor this close to a step counts as that step when zooming past it.
    static constexpr double StepTolerance = 0.001;

    constexpr explicit ImageScale(double factor = 1.0)
        : m_factor(factor)
    {
    }

    static ImageScale MaxZoomOut() { return ImageScale(MinFactor); }
    static ImageScale MaxZoomIn() { return ImageScale(MaxFactor); }
    static double Step(int index);

    double factor() const noexcept { return m_factor; }
    void setFactor(double factor) noexcept { m_factor = factor; }

    ImageScale ZoomIn() const;
    ImageScale ZoomOut() const;
    // Slider position in [0, 1]: each step interval below 1 takes 1/18, each above 1 takes 1/28.
    double AsPos() const;
    void SetByPos(double position);

private:
    double m_factor;
};

} // namespace Nuvra
