/*
 * Renders a group of layers from its child nodes and passes their changes up the tree. InitCache
 * pairs the children with those of the previous tree so that finished caches are kept, and
 * UpdateDirty gathers the group's and the children's changes for the cache and the parent. Render
 * then takes one of three ways: children straight onto the target, children onto a copy of the
 * target that is mixed back through the mask, or children onto a transparent cache that is blended
 * as one layer. A cancelled render leaves the unfinished area in the level's record, so a later
 * one does it again.
 */
#include "document/scenegraph/grouplayersg.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/processingipol.h"
#include "datastorage/processing/processingmul.h"
#include "datastorage/pyramid/planeopsdirty.h"
#include "document/documentdata.h"
#include "document/scenegraph/nodeops.h"

namespace Nuvra::Document::Detail {

using namespace Nuvra::DataStorage;

cGroupLayerSG::cGroupLayerSG(unsigned parentId, const Layer* layer)
    : cBaseNodeSG(KindGroup, parentId, layer)
{
}

// Releases the children from last to first; the vector's own destructor would leave that order
// open.
cGroupLayerSG::~cGroupLayerSG()
{
    while (!m_children.empty())
        m_children.pop_back();
}

// Searches depth first: the group itself, then each child with its whole subtree, until the first
// hit.
cBaseNodeSG* cGroupLayerSG::LayerNode(unsigned id) const
{
    if (cBaseNodeSG* self = cBaseNodeSG::LayerNode(id))
        return self;
    for (const NodePtr& child : m_children)
        if (cBaseNodeSG* hit = child->LayerNode(id))
            return hit;
    return nullptr;
}

void cGroupLayerSG::UpdateInitLayerPtr()
{
    // A group whose two pointers already agree ends the walk here, without visiting its children.
    // ReinitLayerPtrs has no such shortcut.
    if (m_initLayer == m_currentLayer)
        return;
    m_initLayer = m_currentLayer.data();
    for (const NodePtr& child : m_children)
        child->UpdateInitLayerPtr();
}

void cGroupLayerSG::ReinitLayerPtrs(const DocumentData* document)
{
    cBaseNodeSG::ReinitLayerPtrs(document);
    for (const NodePtr& child : m_children)
        child->ReinitLayerPtrs(document);
}

void cGroupLayerSG::InitCache(
    const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile, cBaseNodeSG* previous, int)
{
    InitEffectsCache(format, size, profile, previous);
    if (!previous) {
        for (const NodePtr& child : m_children)
            child->InitCache(format, size, profile, nullptr, 0);
        // Extra is added to the group's own cache only; the children were given the plain format
        // and decide for themselves.
        PixelFormat cacheFormat = format;
        if (NeedsExtra(CurrentLayer()))
            cacheFormat.addChannel(ChExtra, AlphaType(format));
        CreateCache(cacheFormat, size, profile);
        return;
    }
    bool listChanged = false;
    // The tree was kept, so each child is its own predecessor and compares its initial layer with
    // its current one.
    if (previous == this) {
        for (const NodePtr& child : m_children)
            child->InitCache(format, size, profile, child.get(), 0);
    } else {
        // The cast relies on the caller passing a group node as the predecessor of a group.
        const NodeList& before = static_cast<cGroupLayerSG*>(previous)->m_children;
        listChanged = before.size() != m_children.size();
        for (size_t i = 0; i < m_children.size(); ++i) {
            const Predecessor p = FindPredecessor(before, *m_children[i], int(i));
            listChanged = listChanged || p.moved != 0;
            m_children[i]->InitCache(format, size, profile, p.node, p.moved);
        }
        SwapWithOld(previous);
    }
    if (RestoreDirty(previous, listChanged) != 1 && listChanged)
        m_localDirty.Include(CacheChannelSet(), CacheRect());
    // Has to follow the swap, because it checks the cache just taken over, which may have been
    // made with other effects.
    SyncExtraChannel(format, NeedsExtra(CurrentLayer()));
}

// Nested nodes widen the same rectangle, so it ends up covering the needs of the whole subtree. A
// hidden or empty group asks for nothing.
void cGroupLayerSG::ExpandEffectSourceBounds(int level, const RectT<int>& rect, RectT<int>& bounds)
{
    if (!m_visible || m_children.empty())
        return;
    cBaseNodeSG::ExpandEffectSourceBounds(level, rect, bounds);
    for (const NodePtr& child : m_children)
        child->ExpandEffectSourceBounds(level, rect, bounds);
}

void cGroupLayerSG::UpdateDirty(ChannelsDirty& parentDirty, bool parentVisible, bool)
{
    RefreshBlending();
    ChannelsDirty d;
    SyncSourceMask(d);
    // A group has no raster of its own, so its source is the whole document. ApplyLocalDirty marks
    // this area when the visibility or blending changes, so it must be set before that call.
    m_sourceBounds = CacheRect();
    if (m_children.empty())
        return;
    // SyncSourceMask has already turned Mask entries into Alpha, so no Mask reaches the cache
    // levels from here.
    d.Include(m_localDirty);
    m_localDirty.clear();
    if (ApplyLocalDirty(parentDirty, d, parentVisible) > 0 && IsPassThrough()) {
        // A pass-through group with active effects renders isolated until the next pass.
        m_combiner = shared_ptr<LayerCombiner>(new LayerCombiner);
    }
    // Tested after the combiner may have been replaced: an isolated group starts from transparency
    // and needs no copy of the image below.
    if (m_maskInBlend && IsPassThrough()) {
        // Inside the mask the cache holds a copy of the image below: where that changed, so did it.
        ChannelsDirty below = parentDirty;
        // When a layer below changed in (10, 10, 50, 50) and the mask covers (30, 0, 100, 100),
        // the group has to redo (30, 10, 50, 50).
        below.ClipTo(m_maskBounds);
        d.Include(below);
    }
    // The children share one record in list order, so each finds the changes of the siblings
    // before it, which a masked pass-through child needs.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->UpdateDirty(d, m_visible, i == 0);
    // ApplyLocalDirty marked the cache before the children had reported, so it is marked again
    // with their areas included.
    if (!m_cache.isEmpty())
        m_cache.InvalidateData(d);
    parentDirty.Include(d);
}

void cGroupLayerSG::Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool, RectT<int>& changed,
    const CancelWord& cancel, RenderBuffers& buffers)
{
    if (!m_visible || m_children.empty() || m_cache.isEmpty())
        return;
    PyramidLevelPP& level = m_cache.level(target.levelIndex());
    // A copy cut down to the requested area. The level's own record is reduced only once the
    // rendering has succeeded.
    ChannelsDirty d = level.dirty();
    d.ClipTo(dirty);
    RectT<int> r;
    // Without a mask in use the group leaves no trace of its own: the children draw directly onto
    // the target and the group's cache is not touched.
    if (IsPassThrough() && !(m_maskInBlend && !m_maskPyramid.isEmpty())) {
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (cancel.load())
                return;
            m_children[i]->Render(target, dirty, i == 0, r, cancel, buffers);
        }
        if (cancel.load())
            return;
        // Reached only without a cancel; the requested area then counts as done although the cache
        // holds nothing for it.
        level.dirty().Exclude(dirty);
    } else if (IsPassThrough()) {
        if (!RenderPassThroughMasked(target, level, d, dirty, r, cancel, buffers))
            return;
    } else if (!RenderIsolated(target, level, d, dirty, r, cancel, buffers)) {
        return;
    }
    UniteChanged(changed, r);
}

// Copies the target into the cache, lets the children draw over it and mixes the outcome back by
// mask and opacity, so that the target keeps its pixels where the mask is zero.
bool cGroupLayerSG::RenderPassThroughMasked(PyramidLevelPP& target, PyramidLevelPP& level, ChannelsDirty& d,
    const ChannelsDirty& dirty, RectT<int>& r, const CancelWord& cancel, RenderBuffers& buffers)
{
    const int l = target.levelIndex();
    // The dirty areas of the single channels are joined and applied to the cache's channels alike,
    // because the children need complete pixels below them.
    d.Include(CacheChannelSet(), d.TotalDirty());
    copy(level.plane(), d, target.plane(), PointT<int>(0, 0));
    if (cancel.load())
        return false;
    for (size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->Render(level, d, i == 0, r, cancel, buffers);
        if (cancel.load())
            return false;
    }
    // Nothing outside the mask's bounds reaches the target, so the reported change is limited to
    // them.
    const RectT<int> bounds = ToLevel(m_maskBounds, l);
    if (!r.isEmpty())
        r = ClampTo(r, bounds);
    // Brings this level of the mask up to date for the area about to be mixed.
    const PixelPlane& maskPlane = m_maskPyramid.level(l).ValidateData(d[ChAlpha], ChannelSet { ChMask });
    const DataChannel* mask = maskPlane.channelReadOnly(ChMask);
    const float k = m_combiner ? m_combiner->Opacity() : 1.0f;
    PixelPlane& under = target.plane();
    const PixelPlane& group = level.plane();
    if (mask && under.hasChannel(ChAlpha) && group.hasChannel(ChAlpha)) {
        ChannelSet colours = m_blendChannels;
        colours &= dirty.channelSet();
        const ProcessingPtr mix = GetDataProcessing_ipol5(
            under.colorChannelType(), under.colorChannelType(), group.colorChannelType(), mask->channelType());
        if (mix)
            mix->SetCoeff(k);
        for (Channel c : colours) {
            if (c > ChIndexed)
                break;
            if (!mix || !under.hasChannel(c) || !group.hasChannel(c))
                continue;
            DataProcessingResult result = Result(under.channelReadWrite(c), d[c]);
            DataProcessing(*mix, result, Arg(under.channelReadOnly(c)), Arg(under.channelReadOnly(ChAlpha)),
                Arg(group.channelReadOnly(c)), Arg(group.channelReadOnly(ChAlpha)), Arg(mask), nullptr);
            if (cancel.load())
                return false;
        }
        // Alpha comes last: the colour mixes above read the target's old alpha, which this step
        // overwrites in place.
        const ProcessingPtr fade = GetDataProcessing_ipol3(
            under.channelType(ChAlpha), under.channelType(ChAlpha), group.channelType(ChAlpha), mask->channelType());
        if (fade) {
            fade->SetCoeff(k);
            DataProcessingResult result = Result(under.channelReadWrite(ChAlpha), d[ChAlpha]);
            DataProcessing(*fade, result, Arg(under.channelReadOnly(ChAlpha)), Arg(group.channelReadOnly(ChAlpha)),
                Arg(mask), nullptr);
        }
    }
    level.dirty().Exclude(d);
    return true;
}

// Clears the dirty part, draws the children into it, applies mask and Blend If to the cached
// alpha, and then blends the cache onto the target between two rounds of effects.
bool cGroupLayerSG::RenderIsolated(PyramidLevelPP& target, PyramidLevelPP& level, ChannelsDirty& d,
    const ChannelsDirty& dirty, RectT<int>& r, const CancelWord& cancel, RenderBuffers& buffers)
{
    PixelPlane& cache = level.plane();
    if (!d.isEmpty()) {
        // The group starts from full transparency.
        d.Include(CacheChannelSet(), d.TotalDirty());
        fill(cache, d, nullptr, cache.pixelFormat(FilterColor | FilterExtra));
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->Render(level, d, i == 0, r, cancel, buffers);
        if (cancel.load())
            return false;
    }
    const tRegion<int> alpha = d[ChAlpha];
    if (!d.isEmpty()) {
        d.clear(ChExtra);
        const RectT<int> bounds = ToLevel(m_maskBounds, target.levelIndex());
        if (!alpha.isEmpty() && !bounds.isEmpty() && m_maskInBlend && !m_maskPyramid.isEmpty()) {
            // Multiplies the cache in place, so it must run once per clearing. Alpha 0.8 under
            // mask 0.5 becomes 0.4, and a second run would give 0.2; the fill above prevents that
            // when a cancelled area is rendered again.
            MultiplyByMask(cache, cache, alpha, m_maskPyramid.level(target.levelIndex()));
            if (cancel.load())
                return false;
            if (!r.isEmpty())
                r = ClampTo(r, bounds);
        }
        // Compares the group with the image below, so it needs the finished children and a target
        // the group has not yet been blended onto.
        if (m_filter && cache.hasChannel(ChAlpha)) {
            m_filter->Apply(*cache.channelReadWrite(ChAlpha), d.TotalDirty(d.channelSet().filter(FilterColor)), cache,
                PointT<int>(0, 0), target.plane(), PointT<int>(0, 0));
            if (cancel.load())
                return false;
        }
        // The effects read the processed composite alpha from before they change it.
        if (ShownSourceAlphaEffect() && cache.hasChannel(ChExtra) && cache.hasChannel(ChAlpha) && !alpha.isEmpty())
            copy(cache, *cache.channelReadOnly(ChAlpha), ChExtra, alpha, PointT<int>(0, 0));
    }
    // Priority 0 is drawn before the group is blended and so lies beneath it, priority 1 goes into
    // the group's cache, and priority 2 follows on top after the blending.
    if (!ApplyEffects(0, 1, target, dirty, r, cancel, buffers))
        return false;
    // Taken out of the finished area before it is forgotten, so the level's record keeps this
    // region for another render.
    ExcludeEffectExtra(d);
    m_effectExtra.clear();
    level.dirty().Exclude(d);
    // Uses the requested area and not the smaller part just rendered: where the cache was still
    // valid, the target may have been redrawn from below and needs the group again.
    BlendOnto(target.plane(), dirty, r, cache, m_combiner.get(), m_blendChannels);
    return ApplyEffects(2, 2, target, dirty, r, cancel, buffers);
}

} // namespace Nuvra::Document::Detail
