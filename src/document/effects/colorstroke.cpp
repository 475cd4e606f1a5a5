/*
 * Turns the layer's coverage into an outline: distances to the alpha threshold become a stroke
 * coverage, blurred if asked, that goes into the plane's alpha beside the flat colour. Apply picks
 * the channel type and DoStroke works block by block in a temporary plane, so the result plane is
 * touched only once the coverage is complete. StrokeCombiner then blends onto the layer and
 * rewrites its alpha. Dirty areas, source bounds and rendering all derive their margins from
 * HalfWidth and smooth, so these must change together.
 */
#include "document/effects/colorstroke.h"

#include "document/effects/colourfill.h"

#include "datastorage/blur/gaussblur.h"
#include "document/effects/outlinedistance.h"
#include "document/effects/pairwalk.h"
#include "document/scriptablebuffers.h"

#include <QtGui/QColor>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

ColorStroke::EffectParams::EffectParams()
    : color(QColor(Qt::black))
{
    // Combiner() hands out this object, so the blend runs through StrokeCombiner::Apply; another
    // combiner would skip its alpha pass.
    combiner = shared_ptr<LayerCombiner>(new StrokeCombiner);
}

bool ColorStroke::EffectParams::operator==(const EffectParams& o) const
{
    return IsEqualCombiner(o) && color.IsEqual(o.color, false) && size == o.size && spare == o.spare
        && smooth == o.smooth && border == o.border && position == o.position;
}

void ColorStroke::EffectParams::Rescale(float factor)
{
    // Border is a percentage and position a choice, so only the two distances are scaled.
    size = LayerEffect::RescaleDistance(size, factor, 1, 200);
    smooth = LayerEffect::RescaleDistance(smooth, factor, 0, 50);
}

float ColorStroke::EffectParams::HalfWidth() const
{
    // Center splits the width over both sides: size 10 gives 5.5, hence Reach 5, while Inner and
    // Outer give 10 on one side.
    return position == Center ? float(size + 1) * 0.5f : float(size);
}

bool ColorStroke::IsEqualParameters(const LayerEffect* other) const
{
    const auto* stroke = qobject_cast<const ColorStroke*>(other);
    return LayerEffect::IsEqualParameters(other) && stroke && stroke->m_params == m_params;
}

void ColorStroke::EvalLayerDirty(const RectT<int>& bounds, const ChannelSet& channels, ChannelsDirty& inOut) const
{
    // Twice Margin(): DoStroke writes one margin beyond the dirty region and needs correct
    // coverage another margin out. Size 10, Center, smooth 0 gives 2 * 5 + 2 = 12, with a margin
    // of 6.
    const int grow = 2 * (m_params.Reach() + m_params.smooth) + 2;
    tRegion<int> reach = inOut.TotalDirty().adjusted(grow, grow);
    reach.ClipTo(bounds);
    // The combiner rewrites the layer's alpha under the stroke, so Alpha becomes dirty even when
    // only colour channels were asked for.
    ChannelSet set = channels;
    if (!reach.isEmpty() && !set.hasChannel(ChAlpha))
        set.addChannel(ChAlpha);
    inOut.Include(set, reach);
}

RectT<int> ColorStroke::ExpandSourceBounds(const RectT<int>& rect, float scale) const
{
    EffectParams p = m_params;
    if (scale != 1.0f)
        p.Rescale(scale);
    // The same reach as in EvalLayerDirty, but measured in pixels of the scaled level.
    const int grow = 2 * (p.Reach() + p.smooth) + 2;
    return rect.adjusted(-grow, -grow, grow, grow);
}

void ColorStroke::Apply(const ChannelsDirty& dirty, const DataChannel& coverage, float scale, PixelPlane& result,
    RectT<int>& changed, const std::atomic<unsigned>& cancel, tBufferMgr<PixelPlane>& buffers) const
{
    // Copied only when rescaled: a copy clones the combiner, which allocates.
    std::optional<EffectParams> rescaled;
    if (scale != 1.0f) {
        rescaled.emplace(m_params);
        rescaled->Rescale(scale);
    }
    const EffectParams& p = rescaled ? *rescaled : m_params;
    const tRegion<int> region = dirty.TotalDirty();
    // A channel type outside these three leaves both the plane and `changed` as they were.
    switch (coverage.channelType()) {
    case TypeU8:
        DoStroke<unsigned char>(region, changed, coverage, result, p, cancel, buffers);
        break;
    case TypeU16:
        DoStroke<unsigned short>(region, changed, coverage, result, p, cancel, buffers);
        break;
    case TypeFloat:
        DoStroke<float>(region, changed, coverage, result, p, cancel, buffers);
        break;
    default:
        break;
    }
}

namespace {

template <class T> constexpr float strokeFull()
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0f;
    else
        return float(std::numeric_limits<T>::max());
}

// The coverage of one pixel from its squared distance to the outline.
float strokeCoverage(float d2, bool marked, int position, float g)
{
    if (position != ColorStroke::Inner && position != ColorStroke::Center && position != ColorStroke::Outer)
        return 0.0f;
    const float d = std::sqrt(d2);
    // Full until one pixel before the half-width g, then a linear fall to 0 at g: with g = 5.5, d
    // = 4.5 gives 1 and d = 5 gives 0.5.
    const float far = d > g - 1.0f ? std::max(0.0f, g - d) : 1.0f;
    // Center draws the full width on both sides of the outline, the other positions only on the
    // marked side. Their unmarked side keeps a ramp of one pixel that softens the edge: d = 0.25
    // gives 0.75.
    if (position == ColorStroke::Center || marked)
        return d2 < g * g ? far : 0.0f;
    return d2 < 1.0f ? std::max(0.0f, 1.0f - d) : 0.0f;
}

} // namespace

template <class T>
void DoStroke(const tRegion<int>& region, RectT<int>& content, const DataChannel& alpha, PixelPlane& result,
    const ColorStroke::EffectParams& p, const std::atomic<unsigned>& cancel,
    Scriptable::tBufferMgr<PixelPlane>& buffers)
{
    const RectT<int> plane(0, 0, alpha.width(), alpha.height());
    const float g = p.HalfWidth();
    const int reach = p.Reach(), margin = p.Margin();
    // Grown before the test for an empty region, so the caller gets the enlarged bounds even when
    // nothing is drawn.
    content = content.adjusted(-margin, -margin, margin, margin);
    if (!content.isEmpty())
        content &= plane;
    if (region.isEmpty())
        return;
    // A changed alpha pixel can alter the stroke up to one margin away.
    tRegion<int> grown = region.adjusted(margin, margin);
    tRegion<int> work = grown;
    work.ClipTo(content);
    if (!work.isEmpty()) {
        // One more margin around the work gives the blur real stroke coverage to read at the
        // edges.
        const RectT<int> box = work.BoundsBox().adjusted(-margin, -margin, margin, margin) & plane;
        // Splits the box into nearly equal blocks of at most 1024 pixels a side, which bounds the
        // scratch buffers: a width of 1500 gives nx = 2 and bw = 750. The box holds the non-empty
        // work, so nx and ny are at least 1.
        const int nx = (box.width() + 1023) / 1024, ny = (box.height() + 1023) / 1024;
        const int bw = (box.width() + nx - 1) / nx, bh = (box.height() + ny - 1) / ny;
        PixelPlane* tmp = buffers.Get(
            QStringLiteral("tmp_pp"), ChannelType(alpha.channelType()), plane.size(), ChannelSet { ChAlpha }, false);
        DataChannel* k = tmp->channelReadWrite(ChAlpha);
        // The percentage in the channel's own units: 10 percent is 25.5 for 8 bits and 0.1 for
        // float.
        const float threshold = float(p.border) * 0.01f * (std::is_same_v<T, float> ? 1.0f : strokeFull<T>());
        for (int by = box.top; by < box.bottom; by += bh)
            for (int bx = box.left; bx < box.right; bx += bw) {
                if (cancel.load())
                    return;
                const RectT<int> block = box & RectT<int>(bx, by, bx + bw, by + bh);
                // Each block is read with a margin around it, so an outline just across the
                // block's edge still counts and no seams appear.
                const RectT<int> e = block.adjusted(-margin, -margin, margin, margin) & plane;
                const int w = e.width(), h = e.height();
                const std::size_t n = std::size_t(w) * std::size_t(h);
                T* data = buffers.Get<T>(QStringLiteral("Data_buf"), n);
                std::uint8_t* mask = buffers.Get<std::uint8_t>(QStringLiteral("Mask_buf"), n);
                float* dist = buffers.Get<float>(QStringLiteral("Float_buf"), n);
                getData(alpha, e, data, unsigned(w * int(sizeof(T))));
                if (!Outline::OutlineDistance(
                        data, w, h, threshold, p.position == ColorStroke::Outer, g, reach, mask, dist, cancel))
                    return;
                // The distances are finished, so the buffer that held the layer's alpha is reused
                // for the stroke's coverage.
                for (std::size_t i = 0; i < n; ++i) {
                    if (cancel.load(std::memory_order_relaxed))
                        return;
                    const float c = strokeCoverage(dist[i], mask[i] != Outline::Outside, p.position, g);
                    if constexpr (std::is_same_v<T, float>)
                        data[i] = c;
                    else
                        data[i] = T(c * strokeFull<T>());
                }
                // Only the block itself is written back; its margin may lack outlines further out
                // and belongs to the neighbouring blocks. The stride stays that of the wider
                // rectangle.
                const T* inner
                    = data + std::size_t(block.top - e.top) * std::size_t(w) + std::size_t(block.left - e.left);
                setData(*k, block, inner, unsigned(w * int(sizeof(T))));
            }
        if (p.smooth > 0) {
            // Three standard deviations equal smooth, which the margin includes: smooth 6 gives
            // sigma 2 and a margin of at least 7.
            const float sigma = float(p.smooth) / 3.0f;
            Bluring_CLT<T>(k, k, PointT<float>(sigma, sigma), box, plane, nullptr, true);
        }
        // Up to here only the temporary plane was written, so a cancelled run leaves the result's
        // pixels untouched, though `content` has already grown.
        if (cancel.load())
            return;
        FillColour(result, FilterColor, p.color, work);
        if (cancel.load())
            return;
        // Copies the work area alone, since the rest of the box served only as input to the blur.
        if (DataChannel* out = result.channelReadWrite(ChAlpha))
            for (const RectT<int>& r : work)
                out->copy(*k, r, r.topLeft());
    }
    if (cancel.load())
        return;
    // The ring the stroke may have covered before and no longer reaches.
    grown.ClipTo(plane);
    // With no work at all, the whole grown region stays in and is cleared. Zero alpha is enough to
    // hide the stroke, so the colour is left alone.
    for (const RectT<int>& r : work)
        grown.Exclude(r);
    if (DataChannel* out = result.channelReadWrite(ChAlpha)) {
        const double zero[1] = { 0.0 };
        for (const RectT<int>& r : grown)
            out->fillRect(r, zero);
    }
}

// The template's body lives in this source file, so other files can link only against the types
// instantiated here.
template void DoStroke<unsigned char>(const tRegion<int>&, RectT<int>&, const DataChannel&, PixelPlane&,
    const ColorStroke::EffectParams&, const std::atomic<unsigned>&, Scriptable::tBufferMgr<PixelPlane>&);
template void DoStroke<unsigned short>(const tRegion<int>&, RectT<int>&, const DataChannel&, PixelPlane&,
    const ColorStroke::EffectParams&, const std::atomic<unsigned>&, Scriptable::tBufferMgr<PixelPlane>&);
template void DoStroke<float>(const tRegion<int>&, RectT<int>&, const DataChannel&, PixelPlane&,
    const ColorStroke::EffectParams&, const std::atomic<unsigned>&, Scriptable::tBufferMgr<PixelPlane>&);

void ColorStroke::StrokeCombiner::Apply(PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,
    const PointT<int>& sourceOffset, const ChannelSet& channels, const DataChannel& mask, bool maskAtSource) const
{
    // The colour blends at strength 1.0 because the opacity enters through the alpha pass below.
    // The blend comes first, while the target still has the layer's own alpha.
    if (const CombinerFunction f = BlendFunction())
        f(destination, region, source, sourceOffset, channels, mask, 1.0f, maskAtSource);
    DataChannel* target = destination.channelReadWrite(ChAlpha);
    if (!target)
        return;
    const std::atomic<unsigned> never { 0 };
    // The argument only carries the channel type. At 8 bits, full coverage with opacity 0.5 turns
    // a target alpha of 255 into 127.
    const auto pass = [&](auto zero) {
        using T = decltype(zero);
        ColorStroke_PP<T> op;
        op.opacity = Opacity();
        for (const RectT<int>& r : region)
            PairPointWalk<T>(*target, mask, r, op, never);
    };
    switch (target->channelType()) {
    case TypeU8:
        pass((unsigned char)0);
        break;
    case TypeU16:
        pass((unsigned short)0);
        break;
    case TypeFloat:
        pass(0.0f);
        break;
    default:
        break;
    }
}

} // namespace Nuvra::Document
