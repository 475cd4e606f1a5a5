/*
 * Keeps the cached boxes of non-zero Alpha and non-zero mask values. Two state bits steer each
 * cache: the dirty bit asks for a new scan, and the empty bit says there was nothing to scan.
 * Reading a box recomputes it on demand under the recursive cache lock, which the raster path
 * takes again inside DoOpacityBounds. When the caller names a changed rectangle, only the part of
 * the raster that can alter the box is scanned.
 */
#include "document/layers/layer.h"

#include "datastorage/outline/opacitybounds.h"

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

namespace {

// Every edge of `inner` strictly inside `outer`.
bool strictlyInside(const RectT<int>& inner, const RectT<int>& outer)
{
    return inner.left > outer.left && inner.top > outer.top && inner.right < outer.right && inner.bottom < outer.bottom;
}

} // namespace

RectT<int> Layer::OpacityBounds() const
{
    std::lock_guard lock(m_cacheLock);
    // The empty bit also forces an update, so a raster that appears later is noticed. A raster
    // that is wholly transparent is different: it stores a zero box with both bits clear and is
    // not scanned again.
    if (m_state & (eBoundsEmpty | eBoundsDirty))
        DoOpacityBounds(nullptr);
    return m_opacityBounds;
}

void Layer::DoOpacityBounds(const DataChannel* alpha, const RectT<int>* changed) const
{
    std::lock_guard lock(m_cacheLock);
    if (!alpha || alpha->size().isEmpty()) {
        if (!(m_state & eBoundsEmpty)) {
            m_opacityBounds = RectT<int>();
            m_state = (m_state | eBoundsEmpty) & ~eBoundsDirty;
        }
        return;
    }
    RectT<int> result;
    const RectT<int> cached = m_opacityBounds;
    if (!changed || changed->isEmpty() || (m_state & eBoundsEmpty)) {
        result = opacityBounds(*alpha, alpha->rect());
    } else if (!cached.isEmpty()) {
        // A write that touches no edge of the box cannot move it. With a cached box of (10, 10,
        // 50, 50), a change in (20, 20, 30, 30) needs no scan, but one starting at left 10 may
        // have erased the pixels that held that edge.
        if (strictlyInside(*changed, cached)) {
            m_state &= ~eBoundsDirty;
            return;
        }
        if (changed->intersects(cached)) {
            // The write may have shrunk the old box as well as grown it, so the union of both is
            // scanned.
            result = opacityBounds(*alpha, cached | *changed);
        } else {
            // The change lies apart from the old box, whose pixels are untouched, so scanning the
            // change alone is enough.
            const RectT<int> found = opacityBounds(*alpha, *changed);
            if (found.isEmpty())
                return; // still dirty: nothing new was found
            result = cached | found;
        }
    } else {
        result = opacityBounds(*alpha, *changed);
    }
    // opacityBounds may answer an empty box with its corners exchanged; empty is stored as zeros.
    m_opacityBounds = result.isEmpty() ? RectT<int>() : result;
    m_state &= ~(eBoundsEmpty | eBoundsDirty);
}

RectT<int> Layer::MaskOpacityBounds() const
{
    std::lock_guard lock(m_cacheLock);
    if (!(m_state & (eMaskBoundsEmpty | eMaskBoundsDirty)))
        return m_maskOpacityBounds;
    if (m_mask && !m_mask->size().isEmpty()) {
        const RectT<int> found = opacityBounds(*m_mask, m_mask->rect());
        m_maskOpacityBounds = found.isEmpty() ? RectT<int>() : found;
        m_state &= ~(eMaskBoundsEmpty | eMaskBoundsDirty);
    } else if (!(m_state & eMaskBoundsEmpty)) {
        m_maskOpacityBounds = RectT<int>();
        m_state = (m_state | eMaskBoundsEmpty) & ~eMaskBoundsDirty;
    }
    return m_maskOpacityBounds;
}

void Layer::SetDirtyOpacityBounds() const
{
    SetStateBits(eBoundsDirty, 0);
}

void Layer::SetDirtyMaskOpacityBounds() const
{
    SetStateBits(eMaskBoundsDirty, 0);
}

void Layer::SetOpacityBounds(const RectT<int>& rect, bool clean) const
{
    std::lock_guard lock(m_cacheLock);
    // Without `clean` the state bits stay as they are, so a box that was dirty is computed afresh
    // at the next read.
    m_opacityBounds = rect;
    if (clean)
        m_state &= ~(eBoundsEmpty | eBoundsDirty);
}

void Layer::SetMaskOpacityBounds(const RectT<int>& rect, bool clean) const
{
    std::lock_guard lock(m_cacheLock);
    m_maskOpacityBounds = rect;
    if (clean)
        m_state &= ~(eMaskBoundsEmpty | eMaskBoundsDirty);
}

sDocXForm Layer::ContentsXForm(const RectT<int>& bounds, const PointT<int>& origin, const SizeT<int>& size)
{
    sDocXForm xform;
    if (!bounds.isEmpty())
        xform.ContentsResize(origin, size);
    return xform;
}

} // namespace Nuvra::Document
