#pragma once

#include "base/geometry.h"
#include "datastorage/transform/affinetransform.h"
#include "filtercores/focus/focuscurve.h"
#include "filtercores/focus/irismarkupparams.h"
#include "filtercores/lensblur/markupvalhelper.h"
#include "filtercores/lensblur/weightmemo.h"

namespace Nuvra::Document::Filters {

// A point of the iris outline in iris coordinates, where the sharp outline is |u|^n + |v|^n = 1.
struct IrisOutlinePoint
{
    float x = 0, y = 0;
};

// The outline's exponent n: 2 (an ellipse) at Shape 0, 8 at Shape 1.
float irisExponent(float shape) noexcept;
// The point of the sharp outline of exponent n along the unit direction (du, dv); along the
// vertical axis (|du| below IrisHelper::AxisTolerance) the direction itself. The weights and the
// tool's outlines both come from it.
IrisOutlinePoint irisOutlineAlong(float du, float dv, float exponent) noexcept;

// Where the iris lies on an image: iris coordinates (u, v) to image coordinates, for the image
// rectangle `image`. The iris's x axis is its RadiusX semi-axis turned by Angle (clockwise on
// screen), its y axis the RadiusY one, its origin the centre. T is float for the weights and double
// for the tool that draws the outlines; both compute the same steps.
template <class T>
tAffineTransform<T> irisToImage(const Tool::IrisMarkupParams& params, const Nuvra::Detail::RectT<double>& image);

// The blur weight of Iris Blur: 0 inside a superelliptic sharp outline, 1 outside the outline
// scaled by 1 + Transition, the transition curve between. Built once per run from the markup
// record and the document rectangle in the processed plane's coordinates (already divided by the
// pyramid scale), so the same record covers the same part of the picture at every level. Every
// constant is precomputed; WeightAt is read-only and allocation-free, safe from many threads.
// The rows the lens blur asks for are kept (WeightMemo), so that a helper used for another run
// over the same tiles copies them.
//
// A record the tools never make (a zero radius, a midpoint at 0 or 1, a negative transition, a
// value that is not a number) is brought to the nearest defined one, so the weight is always a
// number; tool records are used exactly.
class IrisHelper : public MarkupValHelper
{
public:
    // Multipliers of Creamy in the size estimate: circle, polygon, star.
    static constexpr float CreamyFactors[3] = { 2.0f, 2.5f, 4.0f };
    // Below this |du| the ray is taken as the outline's vertical axis.
    static constexpr float AxisTolerance = 1e-5f;

    IrisHelper(const Tool::IrisMarkupParams& params, const Nuvra::Detail::RectT<double>& image);

    float WeightAt(int x, int y) const override;
    void WeightsOfRow(int y, int x0, int x1, float* out) const override;
    int MaxKernelSize(const LensBlurParams& lens, int shift) const override;

private:
    // Image to iris coordinates: (u, v) = (x - cx, y - cy) * inverse.
    float m_cx = 0, m_cy = 0;
    float m_inv[2][2] = { { 1, 0 }, { 0, 1 } };
    float m_exponent = 2;
    float m_outer = 3; // 1 + Transition
    FocusCurve m_curve;
    float m_scale = 0;
    WeightMemo m_memo;
};

} // namespace Nuvra::Document::Filters
