/*
 * Moves and resamples a layer's mask, and supplies the default geometry for the layer itself. A
 * move either shifts the mask offset or rebuilds the mask channel around its non-zero content. A
 * transform reads the source layer's mask and writes into this layer's mask slot.
 */
#include "document/layers/layer.h"

#include "document/layers/placement.h"

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

void Layer::Translate(
    const PointT<int>& delta, const SizeT<int>& /*documentSize*/, LayerBufferMgr& /*mgr*/, XFormStrategy /*strategy*/)
{
    SetOffset(m_offset + delta);
}

sDocXForm Layer::GetXForm(LayerBufferMgr& /*mgr*/, bool withOffset) const
{
    // The bounds only decide whether there is content; the record itself spans the whole raster
    // plane.
    return ContentsXForm(OpacityBounds(), withOffset ? m_offset : PointT<int>(), RasterPlane().size());
}

void Layer::Transform(const Layer* /*source*/, const sDocXForm& /*xform*/, const SizeT<int>& /*documentSize*/,
    LayerBufferMgr& /*mgr*/, XFormStrategy /*strategy*/, ProgressData* /*progress*/)
{
}

sDocXForm Layer::GetMaskXForm(bool withOffset) const
{
    if (!m_mask)
        return sDocXForm();
    return ContentsXForm(MaskOpacityBounds(), withOffset ? m_maskOffset : PointT<int>(), m_mask->size());
}

void Layer::TranslateMask(
    const PointT<int>& delta, const SizeT<int>& documentSize, LayerBufferMgr& /*mgr*/, XFormStrategy strategy)
{
    if (!m_mask)
        return;
    const bool crop = strategy.testFlag(eXFormCrop);
    // The quick path leaves the pixels alone, which cannot satisfy a crop, so a crop always goes
    // on to the placement below.
    if (strategy.testFlag(eXFormQuick) && !crop) {
        SetMaskOffset(m_maskOffset + delta);
        return;
    }
    const RectT<int> bounds = MaskOpacityBounds();
    // A mask of zeros alone has no box, so its full rectangle is carried along instead.
    const RectT<int> content = bounds.isEmpty() ? m_mask->rect() : bounds;
    const Detail::sPlacement p = Detail::PlaceContent(bounds, m_mask->size(), m_maskOffset + delta, crop, documentSize);
    // The same size, origin and content position mean that a rebuild would change nothing.
    if (p == Detail::sPlacement { m_mask->size(), m_maskOffset, content.topLeft() })
        return;
    SetMask(MaskHolder(Detail::ReplacedChannel(*m_mask, content, p)));
    SetMaskOffset(p.origin);
    // This must come after SetMask and SetMaskOffset, since both mark the bounds dirty. The
    // content was only moved, so its box is known without a scan; after a crop it is cut to the
    // document, and a box left without area is stored as zeros.
    if (!bounds.isEmpty()) {
        RectT<int> moved(p.inner, content.size());
        if (crop)
            moved &= RectT<int>(documentSize);
        SetMaskOpacityBounds(moved.isEmpty() ? RectT<int>() : moved, true);
    }
}

void Layer::TransformMask(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize,
    LayerBufferMgr& /*mgr*/, XFormStrategy strategy, ProgressData* progress)
{
    if (xform.IsEmpty() || !source || !source->m_mask)
        return;
    // Held for the whole call: the source may be this layer.
    const MaskHolder sourceMask = source->m_mask;
    PointT<int> origin;
    const Detail::eXFormOutcome outcome = Detail::TransformRaster(*sourceMask, source->MaskOpacityBounds(),
        Detail::SourceToDocument(source->m_maskOffset, xform), documentSize, strategy.toInt(), progress, rwMask(),
        origin);
    // Other outcomes leave the offset as it was, and `origin` is not used.
    if (outcome == Detail::eXFormOutcome::Moved || outcome == Detail::eXFormOutcome::Resampled)
        SetMaskOffset(origin);
}

} // namespace Nuvra::Document
