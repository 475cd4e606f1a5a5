#pragma once

#include "base/geometry.h"
#include "filtercores/focus/focuscurve.h"
#include "filtercores/focus/tiltshiftmarkupparams.h"
#include "filtercores/lensblur/markupvalhelper.h"

namespace Nuvra::Document::Filters {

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
    float m_cx = 0, m_cy = 0;
    float m_nx = 0, m_ny = 1; // the band's unit normal (-sin, cos)
    float m_edge1 = 0, m_width1 = 0; // side 1: e1 >= 0, w1 >= 0
    float m_edge2 = 0, m_width2 = 0; // side 2: e2 <= 0, w2 <= 0
    FocusCurve m_curve1, m_curve2;
    float m_scale = 0;
};

} // namespace Nuvra::Document::Filters
