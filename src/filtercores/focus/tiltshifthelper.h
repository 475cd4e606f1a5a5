#pragma once

#include "base/geometry.h"
#include "filtercores/focus/focuscurve.h"
#include "filtercores/focus/tiltshiftmarkupparams.h"
#include "filtercores/lensblur/markupvalhelper.h"

namespace Nuvra::Document::Filters {

// The geometry of a band record on a picture, the record used as it stands: the centre line
// through (CenterX, CenterY) of the picture, distances signed along the band's unit normal (-sin
// Angle, cos Angle), side 1 positive, and on each side the sharp edge and the transition's width,
// in pixels (fractions of the picture's height). The weights and the tool's lines both come from
// it.
struct TiltShiftBand
{
    TiltShiftBand(const Tool::TiltShiftMarkupParams& params, const Nuvra::Detail::RectT<double>& image);

    // The signed distance across the band of a point (dx, dy) from the centre.
    float across(float dx, float dy) const noexcept { return dx * nx + dy * ny; }
    // Side 0 (side 1 of the record) or 1: the sharp edge, the half-blur line at the transition's
    // midpoint and the full-blur line.
    float sharpLine(int side) const noexcept { return side == 0 ? edge1 : edge2; }
    float halfLine(int side, float midpoint) const noexcept
    {
        return side == 0 ? edge1 + midpoint * width1 : edge2 + midpoint * width2;
    }
    float fullLine(int side) const noexcept { return side == 0 ? edge1 + width1 : edge2 + width2; }

    double cx = 0, cy = 0;
    float nx = 0, ny = 1;
    float edge1 = 0, width1 = 0; // side 1: both >= 0 for a record the tools make
    float edge2 = 0, width2 = 0; // side 2: both <= 0
};

// The blur weight of Tilt Shift: 0 inside a straight sharp band, 1 beyond each side's transition,
// the side's transition curve between. Distances are signed along the band's normal and measured
// in fractions of the document height, also for a tilted band. Built once per run from the markup
// record and the document rectangle in the processed plane's coordinates; read-only afterwards.
// Records the tools never make (negative widths, a midpoint at 0 or 1, values that are not
// numbers) are brought to the nearest defined one; tool records are used exactly.
class TiltShiftHelper : public MarkupValHelper
{
public:
    static constexpr float CreamyFactors[3] = { 4.0f, 5.0f, 8.0f };

    TiltShiftHelper(const Tool::TiltShiftMarkupParams& params, const Nuvra::Detail::RectT<double>& image);

    float WeightAt(int x, int y) const override;
    int MaxKernelSize(const LensBlurParams& lens, int shift) const override;

private:
    TiltShiftBand m_band; // of the record with its damaged values replaced
    float m_cx = 0, m_cy = 0;
    FocusCurve m_curve1, m_curve2;
    float m_scale = 0;
};

} // namespace Nuvra::Document::Filters
