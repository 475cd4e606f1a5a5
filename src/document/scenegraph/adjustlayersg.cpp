/*
 * Gives an adjustment layer its part in the scene graph: it copies the picture composed below it
 * into a cache, runs the adjustment there and blends the result back. InitCache creates the cache
 * or takes over from a previous node, UpdateDirty turns changes below and in the node itself into
 * dirty areas, and Render redoes the dirty part of one pyramid level before composing it. An
 * adjustment that asks for another format works in a second pyramid, m_origin. A cancelled
 * adjustment leaves its area dirty, so the next render does it again.
 */
#include "document/scenegraph/adjustlayersg.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/processing/processinginvert.h"
#include "datastorage/pyramid/planeopsdirty.h"
#include "document/layers/adjustlayer.h"
#include "document/scenegraph/nodeops.h"

namespace Nuvra::Document::Detail {

using namespace Nuvra::DataStorage;

namespace {

const Adjustment* adjustmentOf(const Layer* layer)
{
    // Null for a null layer, another layer type or a layer without an adjustment; the pointer is
    // borrowed, not owned.
    const auto* adjust = qobject_cast<const AdjustLayer*>(layer);
    return adjust ? adjust->GetAdjustment().get() : nullptr;
}

} // namespace

cAdjustLayerSG::cAdjustLayerSG(unsigned parentId, const Layer* layer)
    : cBaseNodeSG(KindAdjust, parentId, layer)
{
}

cAdjustLayerSG::~cAdjustLayerSG() = default;

void cAdjustLayerSG::SwapWithOld(cBaseNodeSG* previous)
{
    if (!previous || previous == this)
        return;
    cBaseNodeSG::SwapWithOld(previous);
    auto* old = static_cast<cAdjustLayerSG*>(previous);
    m_origin.swap(old->m_origin);
    m_buffers.Swap(old->m_buffers);
}

void cAdjustLayerSG::InitCache(
    const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile, cBaseNodeSG* previous, int moved)
{
    if (previous) {
        if (previous != this)
            SwapWithOld(previous);
        RestoreAdjustDirty(previous, moved != 0);
        return;
    }
    PixelFormat withExtra = format;
    // Extra has the alpha's type, which lets it stand in for the alpha below during Composite.
    withExtra.addChannel(ChExtra, AlphaType(format));
    CreateCache(withExtra, size, profile);
    // Extra is the fully opaque alpha of the adjusted colours; it is never rendered.
    const std::uint8_t full = 255;
    for (int i = 0; i < m_cache.levelCount(); ++i) {
        PyramidLevelPP& level = m_cache.level(i);
        fill(level.plane(), level.rect(), &full, PixelFormat(ChannelSet { ChExtra }, TypeU8));
        level.dirty().clear(ChExtra);
    }
}

void cAdjustLayerSG::RestoreAdjustDirty(cBaseNodeSG* previous, bool moved)
{
    const int r = RestoreDirty(previous, moved);
    bool redo = r == -1 && moved; // what lies below it changed
    if (r == 0) {
        const Adjustment* now = adjustmentOf(CurrentLayer());
        const Adjustment* before = adjustmentOf(LayerBefore(previous));
        // Two distinct adjustment objects with equal parameters need no new run; a change to or
        // from no adjustment does.
        redo = now != before && !(now && before && now->IsEqualParameters(before));
    }
    if (redo)
        m_localDirty.Include(CacheChannelSet(), CacheRect());
}

void cAdjustLayerSG::UpdateDirty(ChannelsDirty& parentDirty, bool parentVisible, bool)
{
    m_adjustment = adjustmentOf(CurrentLayer());
    RefreshBlending();
    // Everything that changed below it in its group must be adjusted again.
    ChannelsDirty d = parentDirty;
    // Comes before the merge, so that anything it adds to m_localDirty is counted before the
    // clear.
    SyncSourceMask(m_localDirty);
    m_sourceBounds = CacheRect();
    d.Include(m_localDirty);
    m_localDirty.clear();
    if (!d.isEmpty() && !m_cache.isEmpty()) {
        const PixelPlane& cache = m_cache.level(0).plane();
        ChannelSet channels = CacheChannelSet();
        ChannelType type = cache.commonType();
        Adjustment::ProfilePtr profile = cache.profile();
        const bool other = m_adjustment && m_adjustment->MakeOriginDataFormat(channels, type, profile);
        // Here dirtiness is no longer kept per channel: if one colour channel is dirty in one area
        // and a second in another, all colour channels become dirty in both.
        if (other || !(channels == CacheChannelSet()) || d.channelSet().hasChannel(ChAlpha))
            d.Include(cache.channelSet(FilterColor), d.TotalDirty());
    }
    ApplyLocalDirty(parentDirty, d, parentVisible);
}

void cAdjustLayerSG::Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool, RectT<int>& changed,
    const CancelWord& cancel, RenderBuffers&)
{
    if (!m_visible || !m_adjustment || m_cache.isEmpty())
        return;
    PyramidLevelPP& level = m_cache.level(target.levelIndex());
    const RectT<int> bounds = ToLevel(m_maskBounds, target.levelIndex());
    ChannelsDirty m = dirty;
    // Outside the mask nothing is adjusted or blended, so that area of the cache stays dirty until
    // it is needed.
    if (m_maskInBlend && !m_maskPyramid.isEmpty())
        m.ClipTo(bounds);
    ChannelsDirty d = level.dirty();
    d.ClipTo(m);
    d.clear(ChExtra);
    if (!d.isEmpty()) {
        // AdjustCache updates d to match what it rewrote, and the Exclude below relies on that; a
        // cancelled call must return before it, or half-done pixels would count as finished.
        if (!AdjustCache(level, target, d, cancel))
            return;
        level.dirty().Exclude(d);
    }
    // Takes m rather than d: parts of the cache that were already up to date must be blended onto
    // the target as well.
    Composite(target, level.plane(), dirty, m, bounds, changed);
}

bool cAdjustLayerSG::AdjustCache(
    PyramidLevelPP& level, const PyramidLevelPP& target, ChannelsDirty& d, const CancelWord& cancel)
{
    PixelPlane& cache = level.plane();
    const int l = level.levelIndex();
    // A copy, since d can lose its alpha below while the filter step still needs the region.
    const tRegion<int> alpha = d[ChAlpha];
    const RectT<int> bounds = ToLevel(m_maskBounds, l);
    if (!alpha.isEmpty() && !bounds.isEmpty() && m_maskInBlend && !m_maskPyramid.isEmpty()) {
        // The node's alpha is its mask.
        const PixelPlane& maskPlane = m_maskPyramid.level(l).ValidateData(alpha, ChannelSet { ChMask });
        if (const DataChannel* mask = maskPlane.channelReadOnly(ChMask))
            copy(cache, *mask, ChAlpha, alpha, PointT<int>(0, 0));
        if (cancel.load())
            return false;
        // Keeps the next copy from overwriting the mask with the target's alpha.
        d.clear(ChAlpha);
    }
    copy(cache, d, target.plane(), PointT<int>(0, 0));
    if (cancel.load())
        return false;
    if (!DissolveAndFilter(cache, alpha, d, m_combiner.get(), m_filter.get(), target.plane(), cancel))
        return false;
    // Puts the alpha region back so that Render can mark it as done; otherwise it would stay dirty
    // and be copied again on each render.
    if (!d.channelSet().hasChannel(ChAlpha) && !alpha.isEmpty())
        d.Include(ChAlpha, alpha);

    ChannelSet channels = CacheChannelSet();
    ChannelType type = cache.commonType();
    Adjustment::ProfilePtr profile = cache.profile();
    m_adjustment->MakeOriginDataFormat(channels, type, profile);
    if (type == cache.commonType() && channels == CacheChannelSet() && profile == cache.profile()) {
        if (!m_origin.isEmpty())
            m_origin.SetEmpty();
        m_adjustment->Apply(cache, cache, d, l, nullptr, m_buffers);
        return !cancel.load();
    }
    return AdjustThroughOrigin(cache, d, l, channels, type, profile, cancel);
}

// The adjustment runs on a copy in the format it asked for: another colour space or profile goes
// through the colour engine both ways, another channel type through a plain converting copy.
bool cAdjustLayerSG::AdjustThroughOrigin(PixelPlane& cache, ChannelsDirty& d, int l, const ChannelSet& channels,
    ChannelType type, const Adjustment::ProfilePtr& profile, const CancelWord& cancel)
{
    // The profile is left out of this test because it can be set on the existing pyramid without
    // allocating a new one.
    const bool fits = !m_origin.isEmpty() && m_origin.level(0).size() == m_cache.level(0).size()
        && m_origin.level(0).plane().commonType() == type
        && m_origin.level(0).plane().channelSet(FilterColor | FilterExtra) == channels;
    if (!fits)
        m_origin = PyramidPP(channels, type, m_cache.level(0).size(), profile, SmallestTopSize);
    else if (m_origin.level(0).plane().profile() != profile)
        m_origin.setProfile(profile);
    PixelPlane& origin = m_origin.level(l).plane();
    if (!(CacheChannelSet() == channels) || profile != cache.profile()) {
        // The two channel sets may differ, so per-channel areas cannot be carried across: one
        // region serves all channels, and d grows to the cache's whole channel set before the copy
        // back.
        const tRegion<int> total = d.TotalDirty();
        copy(origin, cache, total, PointT<int>(0, 0));
        if (cancel.load())
            return false;
        m_adjustment->Apply(origin, origin, ChannelsDirty(channels, total), l, nullptr, m_buffers);
        if (cancel.load())
            return false;
        d.Include(CacheChannelSet(), total);
        copy(cache, origin, total, PointT<int>(0, 0));
    } else {
        // Only the channel type differs, so the channels match one to one and the per-channel
        // areas hold in both directions.
        copy(origin, d, cache, PointT<int>(0, 0));
        if (cancel.load())
            return false;
        m_adjustment->Apply(origin, origin, d, l, nullptr, m_buffers);
        if (cancel.load())
            return false;
        copy(cache, d, origin, PointT<int>(0, 0));
    }
    return !cancel.load();
}

void cAdjustLayerSG::Composite(PyramidLevelPP& target, PixelPlane& cache, const ChannelsDirty& dirty,
    const ChannelsDirty& m, const RectT<int>& bounds, const RectT<int>& changed)
{
    tRegion<int> where = m.TotalDirty();
    where.ClipTo(changed); // an adjustment acts only where something lies below it
    if (where.isEmpty() || !m_combiner || !(m_combiner->Opacity() > 0))
        return;
    ChannelSet channels = m_blendChannels;
    channels &= dirty.channelSet();
    // Alpha is not blended: when it is the only dirty channel, nothing is left to do.
    channels.removeChannel(ChAlpha);
    PixelPlane& under = target.plane();
    if (channels.isEmpty() || !under.hasChannel(ChAlpha) || !cache.hasChannel(ChExtra) || !cache.hasChannel(ChAlpha))
        return;
    // Taken before the swap below: the channel objects trade places, the pointers stay valid.
    const DataChannel* coverage = m_maskInBlend && !bounds.isEmpty() && !m_maskPyramid.isEmpty()
        ? cache.channelReadOnly(ChAlpha)
        : cache.channelReadOnly(ChExtra);
    // The blend sees a fully opaque image below; the alpha below stays as it was.
    under.swapChannel(ChAlpha, cache, ChExtra);
    m_combiner->Apply(under, where, cache, PointT<int>(0, 0), channels, *coverage, false);
    // Must undo the first swap before anything else reads either plane: the target gets its own
    // alpha back and the cache its constant Extra, which the next Composite needs.
    under.swapChannel(ChAlpha, cache, ChExtra);
}

} // namespace Nuvra::Document::Detail
