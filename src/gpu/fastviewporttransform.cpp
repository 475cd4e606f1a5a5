// The view transform: view = image x scale - offset per axis (an item's base offset is added to the
// image coordinate first). The offset always holds whole numbers so that tiles land on pixels.

#include "datastorage/pyramid/datapyramid.h"
#include "gpu/fastviewport.h"
#include "gpu/imagescale.h"
#include "gpu/vectorselection.h"
#include "gpu/viewmath.h"

#include <cmath>

namespace Nuvra::GPU {

using namespace Nuvra::DataView;
using DataStorage::DataPyramid;

namespace {

// The thresholds are single-precision values; kept as such so that scales compare as before.
const double ScaleFloor = double(1e-6f);
// Scales from UnitLow to UnitHigh, about a millionth either side of 1, are applied as exactly 1 by
// appliedScale.
const double UnitLow = double(0.999999f);
constexpr double UnitHigh = 1.000001;
// Added to the far edge when two edges coincide, so that a span does not come out with exactly
// zero length.
constexpr double DegenerateSide = 1e-5;

// Turns a wished scale into one worth storing. With the limit it is clamped to the allowed factors
// and, inside them, rounded to three decimals (0.33333 gives 0.333).
double limitScale(double s, bool limit)
{
    if (limit) {
        if (s < Nuvra::ImageScale::MinFactor)
            return Nuvra::ImageScale::MinFactor;
        if (s > Nuvra::ImageScale::MaxFactor)
            return Nuvra::ImageScale::MaxFactor;
        return std::round(s * 1000.0) / 1000.0;
    }
    // Without the limit the scale is cut to six decimals, not rounded, so a fit is not pushed up
    // past the view: 0.6666667 gives 0.666666. Anything below a millionth becomes 0 here and is
    // lifted again by appliedScale.
    return std::trunc(s * 1e6) / 1e6;
}

// The value that goes into m_scale. The floor also catches zero and negative scales, because
// centrePivot and Viewport2Image divide by the result.
double appliedScale(double s)
{
    if (s < ScaleFloor)
        return ScaleFloor;
    if (s >= UnitLow && s <= UnitHigh)
        return 1.0;
    return s;
}

// One axis of the pivot placement: centred when the image is smaller than the view, clamped to
// the image otherwise, free in special pivot mode.
double axisOffset(double pivot, int imageSide, double scale, int viewSide, bool free)
{
    // Example with a side of 1000 at scale 2 in a view of 500: virt is 2000, so pivot 100 gives
    // -50, clamped to 0, and pivot 900 gives 1550, clamped to 1500. A side of 100 at scale 1 gives
    // 50 - 250 = -200, and the negative offset puts the image's edge at view position 200.
    const double virt = imageSide * scale;
    double o;
    if (std::fabs(virt) <= FastViewport::ScaleEpsilon)
        o = 0;
    else if (free)
        o = pivot * scale - viewSide / 2.0;
    else if (virt <= viewSide)
        o = virt / 2 - viewSide / 2.0;
    else
        o = std::min(std::max(pivot * scale - viewSide / 2.0, 0.0), virt - viewSide);
    return roundHalfAway(o);
}

// The image coordinate that really lies in the middle of the view once the offset was clamped and
// rounded. With offset 1500, scale 2 and a view of 500 the edges are 750 and 1000, so a requested
// pivot of 900 is stored as 875.
double centrePivot(double offset, double scale, int viewSide)
{
    const double a = offset / scale;
    double b = (viewSide + offset) / scale;
    // The edges coincide when the view side is zero.
    if (a == b)
        b += DegenerateSide;
    return (a + b) / 2;
}

} // namespace

// A size of 0 x 0 stands for no usable image: no visible main plane, an object that is no pyramid,
// or a pyramid without levels. axisOffset answers it with offset 0 and FitRect2Viewport with no
// change.
SizeT<int> FastViewport::BaseImageSize() const
{
    DrawItemWO* item = FirstVisibleMainPlane();
    auto* pyramid = item ? qobject_cast<const DataPyramid*>(item->Object()) : nullptr;
    if (!pyramid || pyramid->levelCount() == 0)
        return SizeT<int>(0, 0);
    return pyramid->size();
}

// The image's size in view pixels at the applied scale, left unrounded.
PointT<double> FastViewport::VirtImageSize() const
{
    const SizeT<int> s = BaseImageSize();
    return PointT<double>(s.width * m_scale.x, s.height * m_scale.y);
}

// Works out the offset from m_scale as it stands, so a new scale has to be stored before this is
// called.
void FastViewport::SetImagePivot(const PointT<double>& pivot, bool skipUnchanged)
{
    const SizeT<int> size = BaseImageSize();
    // The sign of m_specialPivot picks the axis that may leave the image: positive frees x,
    // negative frees y, zero keeps both clamped or centred.
    const double ox = axisOffset(pivot.x, size.width, m_scale.x, width(), m_specialPivot > 0);
    const double oy = axisOffset(pivot.y, size.height, m_scale.y, height(), m_specialPivot < 0);
    // Returning here leaves m_pivot and m_targetPivot as they were, and nothing is emitted or
    // repainted.
    if (skipUnchanged && std::fabs(ox - m_offset.x) <= ScaleEpsilon && std::fabs(oy - m_offset.y) <= ScaleEpsilon)
        return;
    m_offset = PointT<double>(ox, oy);
    // In special mode the requested pivot is kept as given for both axes. Otherwise it is derived
    // from the final offset, so a request beyond the border does not linger in m_pivot.
    if (m_specialPivot != 0)
        m_pivot = pivot;
    else
        m_pivot = PointT<double>(centrePivot(ox, m_scale.x, width()), centrePivot(oy, m_scale.y, height()));
    // The pivot argument may be a reference to m_targetPivot itself, as RefreshImageTransform
    // passes it, so it must not be read after this assignment.
    m_targetPivot = m_pivot;
    if (m_baseImageState == 1) {
        // Compared with the last announced pivot, not the previous one, so that moves made while
        // no image was shown are still reported by the first call after it.
        if (std::fabs(m_pivot.x - m_announcedPivot.x) > ScaleEpsilon
            || std::fabs(m_pivot.y - m_announcedPivot.y) > ScaleEpsilon) {
            m_announcedPivot = m_pivot;
            Q_EMIT ViewportMoved(m_pivot);
        }
        Repaint(1);
    }
}

// Stores scale and pivot together. An unchanged scale is treated as a plain move, which emits no
// ImageZoomed.
void FastViewport::SetImagePivotScale(const PointT<double>& pivot, const PointT<double>& scale, bool limit)
{
    if (std::fabs(scale.x - m_scale.x) <= ScaleEpsilon && std::fabs(scale.y - m_scale.y) <= ScaleEpsilon) {
        SetImagePivot(pivot, true);
        return;
    }
    // The target keeps the limited value while m_scale gets the floored and snapped one, so the
    // two may differ slightly.
    m_targetScale = PointT<double>(limitScale(scale.x, limit), limitScale(scale.y, limit));
    m_scale = PointT<double>(appliedScale(m_targetScale.x), appliedScale(m_targetScale.y));
    // The shortcut for equal offsets must stay off: an image held at offset 0 keeps that offset at
    // a new scale, yet its pivot and its picture change.
    SetImagePivot(pivot, false);
    if (m_baseImageState == 1) {
        // Emitted after the offset has been updated, so a receiver that maps coordinates sees the
        // new scale and offset together. It carries the x scale alone.
        Q_EMIT ImageZoomed(m_scale.x);
        Repaint(1);
    }
}

// Takes the smaller of the two ratios so that the whole rectangle fits. A rectangle of 2000 x 1000
// in a view of 500 x 400 gives min(0.4, 0.25) = 0.25.
void FastViewport::FitRect2Viewport(const RectT<int>& rect, bool limit)
{
    const double w = rect.right - rect.left;
    const double h = rect.bottom - rect.top;
    // Both sides must vanish to stop the fit. With one zero side the ratio of that axis is
    // infinite in a view of non-zero size, and the other axis decides.
    if ((width() <= ScaleEpsilon && height() <= ScaleEpsilon) || (w <= ScaleEpsilon && h <= ScaleEpsilon))
        return;
    const double s = limitScale(std::min(height() / h, width() / w), limit);
    // The limit has been applied above, hence the false.
    SetImagePivotScale(
        PointT<double>((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0), PointT<double>(s, s), false);
}

void FastViewport::Fit2Viewport(bool limit)
{
    const SizeT<int> size = BaseImageSize();
    FitRect2Viewport(RectT<int>(0, 0, size.width, size.height), limit);
}

// Applies the deferred targets. Until this runs, the SetDeffered methods change nothing that is
// drawn, and the limits and snapping of the scale wait for it too.
void FastViewport::RefreshImageTransform()
{
    if (std::fabs(m_scale.x - m_targetScale.x) <= ScaleEpsilon
        && std::fabs(m_scale.y - m_targetScale.y) <= ScaleEpsilon)
        SetImagePivot(m_targetPivot, true);
    else
        SetImagePivotScale(m_targetPivot, m_targetScale, false);
}

void FastViewport::SetDefferedImageScale(const PointT<double>& scale)
{
    m_targetScale = scale;
}

void FastViewport::SetDefferedImagePivot(const PointT<double>& pivot)
{
    m_targetPivot = pivot;
    // Forgetting the size tells EmitBaseImage to take this pivot in the next image's own
    // coordinates instead of rescaling it.
    m_targetImageSize = SizeT<int>(NoTargetSize, NoTargetSize);
}

void FastViewport::SetDefferedImagePivotScale(const PointT<double>& pivot, const PointT<double>& scale)
{
    SetDefferedImagePivot(pivot);
    SetDefferedImageScale(scale);
}

bool FastViewport::HasDefferedTransform() const
{
    return std::fabs(m_scale.x - m_targetScale.x) > ScaleEpsilon
        || std::fabs(m_scale.y - m_targetScale.y) > ScaleEpsilon
        || std::fabs(m_pivot.x - m_targetPivot.x) > ScaleEpsilon
        || std::fabs(m_pivot.y - m_targetPivot.y) > ScaleEpsilon;
}

// Called for a new or changed base image. m_baseImageState is 1 once an image is shown and -1
// while one waits for the view to become visible, which ShowBaseImage then completes.
void FastViewport::EmitBaseImage()
{
    DrawItemWO* item = FirstVisibleMainPlane();
    auto* pyramid = item ? qobject_cast<const DataPyramid*>(item->Object()) : nullptr;
    if (!pyramid || pyramid->levelCount() == 0 || pyramid->size().width < 1 || pyramid->size().height < 1) {
        // Without an image the transform returns to neutral, but the deferred targets stay for the
        // image that comes next.
        m_scale = PointT<double>(1, 1);
        m_offset = PointT<double>(0, 0);
        m_pivot = PointT<double>(0, 0);
        m_announcedPivot = PointT<double>(-1, -1);
        Q_EMIT SetBaseImage();
        return;
    }
    if (!isVisible()) {
        // A state of 1 is kept, so ShowBaseImage has work to do just for an image that has not
        // been shown yet.
        if (m_baseImageState == 0)
            m_baseImageState = -1;
        return;
    }
    m_baseImageState = 1;
    const SizeT<int> size = pyramid->size();
    // Keeps the target pivot on the same relative spot when the image size changes: x = 250 in a
    // width of 1000 becomes 500 in a width of 2000. The stored size is a divisor, and sizes below
    // 1 were turned away above.
    if (size.width != m_targetImageSize.width || size.height != m_targetImageSize.height) {
        if (m_targetImageSize.width != NoTargetSize || m_targetImageSize.height != NoTargetSize) {
            m_targetPivot.x *= double(size.width) / m_targetImageSize.width;
            m_targetPivot.y *= double(size.height) / m_targetImageSize.height;
        }
        m_targetImageSize = size;
    }
    // The transform comes first, so receivers of SetBaseImage find it already settled.
    RefreshImageTransform();
    Q_EMIT SetBaseImage();
}

void FastViewport::ShowBaseImage()
{
    if (m_baseImageState != -1)
        return;
    m_baseImageState = 1;
    RefreshImageTransform();
    Q_EMIT SetBaseImage();
}

PointT<double> FastViewport::Image2Viewport(const PointT<double>& p, const DataPyramid* pyramid) const
{
    PointT<double> q = p;
    // Items other than the main plane are placed by their base offset in image pixels, so it is
    // added before scaling. A pyramid that belongs to no item is mapped like the main plane.
    if (DrawItemWO* item = FindItem(pyramid); item && item->DrawEffect() != EffectMainPlane) {
        q.x += item->BaseOffset().x;
        q.y += item->BaseOffset().y;
    }
    return PointT<double>(q.x * m_scale.x - m_offset.x, q.y * m_scale.y - m_offset.y);
}

// The exact inverse order of Image2Viewport: undo the view offset, then the scale, then the item's
// base offset.
PointT<double> FastViewport::Viewport2Image(const PointT<double>& p, const DataPyramid* pyramid) const
{
    PointT<double> q((p.x + m_offset.x) / m_scale.x, (p.y + m_offset.y) / m_scale.y);
    if (DrawItemWO* item = FindItem(pyramid); item && item->DrawEffect() != EffectMainPlane) {
        q.x -= item->BaseOffset().x;
        q.y -= item->BaseOffset().y;
    }
    return q;
}

PointT<double> FastViewport::Viewport2Image(const PointT<int>& p, const DataPyramid* pyramid) const
{
    const PointT<double> q = Viewport2Image(PointT<double>(p.x, p.y), pyramid);
    // Cut toward zero, so -0.4 and 0.4 both land on pixel 0.
    return PointT<double>(std::trunc(q.x), std::trunc(q.y));
}

namespace {

RectT<double> widenDegenerate(RectT<double> r)
{
    if (r.right == r.left)
        r.right += DegenerateSide;
    if (r.bottom == r.top)
        r.bottom += DegenerateSide;
    return r;
}

} // namespace

RectT<double> FastViewport::Image2Viewport(const RectT<double>& r, const DataPyramid* pyramid) const
{
    const PointT<double> a = Image2Viewport(PointT<double>(r.left, r.top), pyramid);
    const PointT<double> b = Image2Viewport(PointT<double>(r.right, r.bottom), pyramid);
    return widenDegenerate(RectT<double>(a.x, a.y, b.x, b.y));
}

RectT<int> FastViewport::Image2Viewport(const RectT<int>& r, const DataPyramid* pyramid) const
{
    const RectT<double> d = Image2Viewport(RectT<double>(r.left, r.top, r.right, r.bottom), pyramid);
    // Each edge is rounded by itself, so two image rectangles that share an edge also share it in
    // the view. The tiny widening usually vanishes here, and a side may become 0.
    return RectT<int>(roundHalfAway(d.left), roundHalfAway(d.top), roundHalfAway(d.right), roundHalfAway(d.bottom));
}

RectT<double> FastViewport::Viewport2Image(const RectT<double>& r, const DataPyramid* pyramid) const
{
    const PointT<double> a = Viewport2Image(PointT<double>(r.left, r.top), pyramid);
    const PointT<double> b = Viewport2Image(PointT<double>(r.right, r.bottom), pyramid);
    return widenDegenerate(RectT<double>(a.x, a.y, b.x, b.y));
}

tAffineTransform<double> FastViewport::Image2Viewport(const DataPyramid* pyramid) const
{
    tAffineTransform<double> t = tAffineTransform<double>::scaling(m_scale.x, m_scale.y);
    // Mapping the origin yields the whole translation, including the scaled base offset of the
    // item.
    const PointT<double> o = Image2Viewport(PointT<double>(0, 0), pyramid);
    t.dx = o.x;
    t.dy = o.y;
    return t;
}

// The part of the image seen through the view, in the coordinates of the pyramid given. Clipping
// uses that pyramid's size if it belongs to an item and has levels, and the base image's size
// otherwise.
RectT<double> FastViewport::ImageViewRect(const DataPyramid* pyramid, bool clip) const
{
    RectT<double> r = Viewport2Image(RectT<double>(0, 0, width(), height()), pyramid);
    if (clip && !r.isEmpty()) {
        SizeT<int> size = BaseImageSize();
        if (pyramid && FindItem(pyramid) && pyramid->levelCount() > 0)
            size = pyramid->size();
        r.left = std::max(r.left, 0.0);
        r.top = std::max(r.top, 0.0);
        r.right = std::min(r.right, double(size.width));
        r.bottom = std::min(r.bottom, double(size.height));
    }
    return r;
}

RectT<double> FastViewport::AntsBounds() const
{
    RectT<double> bounds;
    for (DrawItemWO* item : m_items) {
        auto* outline = dynamic_cast<SelectionDI*>(item);
        if (!outline || !item->IsVisible())
            continue;
        RectT<double> b = outline->LocalBounds();
        if (b.isEmpty())
            continue;
        // Outlines are bounded in their item's own coordinates, so they are shifted into base
        // image coordinates before being joined.
        const PointT<double>& o = item->BaseOffset();
        bounds |= RectT<double>(b.left + o.x, b.top + o.y, b.right + o.x, b.bottom + o.y);
    }
    if (!bounds.isEmpty()) {
        const SizeT<int> size = BaseImageSize();
        bounds &= RectT<double>(0, 0, size.width, size.height);
    }
    return bounds;
}

} // namespace Nuvra::GPU
