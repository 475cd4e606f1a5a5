/*
 * Renders layers that have a pixel plane, keeping a cached result for each pyramid level. When the
 * tree is rebuilt, a node takes over its predecessor's cache and marks what differs between the
 * two layer versions. The dirty update then passes these marks on to the parent, and rendering
 * rebuilds only the requested dirty part before blending the cache onto the target. Marks are
 * cleared only after the cache and the effects drawn into it are finished, so a cancelled pass
 * leaves them set.
 */
#include "document/scenegraph/rasterlayersg.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/processinginvert.h"
#include "datastorage/pyramid/planeopsdirty.h"
#include "document/scenegraph/nodeops.h"

namespace Nuvra::Document::Detail {

using namespace Nuvra::DataStorage;

// Without a predecessor a new cache is created, with Extra if an effect needs it. A node that is
// its own predecessor keeps its cache, any other predecessor swaps its cache in; in both cases
// Extra is adjusted afterwards, as the effects may have changed.
void cBaseRasterLayerSG::InitCache(
    const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile, cBaseNodeSG* previous, int)
{
    InitEffectsCache(format, size, profile, previous);
    if (!previous) {
        PixelFormat cacheFormat = format;
        if (NeedsExtra(CurrentLayer()))
            cacheFormat.addChannel(ChExtra, AlphaType(format));
        CreateCache(cacheFormat, size, profile);
        return;
    }
    if (previous != this)
        SwapWithOld(previous);
    RestoreRasterDirty(previous);
    SyncExtraChannel(format, NeedsExtra(CurrentLayer()));
}

void cBaseRasterLayerSG::RestoreRasterDirty(cBaseNodeSG* previous)
{
    // Planes are compared only when the base comparison returns 0; any other result ends the
    // search for differences here.
    if (RestoreDirty(previous, false) != 0)
        return;
    const Layer* now = CurrentLayer();
    const Layer* before = LayerBefore(previous);
    if (!now || !before)
        return;
    const PixelPlane& plane = now->RasterPlane();
    const PixelPlane& old = before->RasterPlane();
    if (&plane == &old)
        return;
    const RectT<int> whole = CacheRect();
    for (Channel c : plane.channelSet(FilterAll)) {
        const DataChannel* a = plane.channelReadOnly(c);
        const DataChannel* b = old.channelReadOnly(c);
        tRegion<int> diff;
        // A channel that the old plane lacks is dirty as a whole. A channel object shared by both
        // planes adds nothing and costs no pixel comparison.
        if (!b)
            diff = a->rect();
        else if (a != b)
            a->fastAddDifferences(*b, diff);
        if (diff.isEmpty())
            continue;
        // Differences are found in plane coordinates, while the marks are kept in those of the
        // cache: x 0..64 at an offset of 100 becomes 100..164. The shift must come before the
        // clip.
        if (now->Offset() != PointT<int>(0, 0))
            diff.translate(now->Offset());
        diff.ClipTo(whole);
        m_localDirty.Include(c, diff);
    }
}

void cBaseRasterLayerSG::UpdateDirty(ChannelsDirty& parentDirty, bool parentVisible, bool)
{
    RefreshBlending();
    ChannelsDirty d;
    SyncSourceMask(d);
    const Layer* layer = CurrentLayer();
    SyncSourceData(layer ? layer->RasterPlane() : PixelPlane(), d);
    ApplyLocalDirty(parentDirty, d, parentVisible);
}

void cBaseRasterLayerSG::Render(PyramidLevelPP& target, const ChannelsDirty& dirty, bool, RectT<int>& changed,
    const CancelWord& cancel, RenderBuffers& buffers)
{
    if (!m_visible || m_sourcePyramid.isEmpty() || m_cache.isEmpty())
        return;
    const int l = target.levelIndex();
    PyramidLevelPP& level = m_cache.level(l);
    ChannelsDirty d = level.dirty();
    // Limits the work to what is both invalid and requested. If nothing is left, the cache is
    // blended as it stands.
    d.ClipTo(dirty);
    const PixelPlane& source = m_sourcePyramid.level(l).ValidateData(d);
    RectT<int> r = ToLevel(m_sourceBounds, l);
    // A copy is needed because the mask step may remove Alpha from `d`. It is put back further
    // down, so that the Alpha marks get cleared too.
    const tRegion<int> alpha = d[ChAlpha];
    if (!d.isEmpty() && !RenderCache(level, source, target, d, alpha, r, cancel))
        return;
    // Must run while the level's dirty marks are still set, as priority 1 takes its region from
    // them.
    if (!ApplyEffects(0, 1, target, dirty, r, cancel, buffers))
        return;
    if (!d.channelSet().hasChannel(ChAlpha) && !alpha.isEmpty())
        d.Include(ChAlpha, alpha);
    // The margin rendered only for the effects keeps its marks, and the list is emptied so that it
    // does not affect the next pass.
    ExcludeEffectExtra(d);
    m_effectExtra.clear();
    level.dirty().Exclude(d);
    BlendOnto(target.plane(), dirty, r, level.plane(), m_combiner.get(), m_blendChannels);
    if (!ApplyEffects(2, 2, target, dirty, r, cancel, buffers))
        return;
    UniteChanged(changed, r);
}

bool cBaseRasterLayerSG::RenderCache(PyramidLevelPP& level, const PixelPlane& source, const PyramidLevelPP& target,
    ChannelsDirty& d, const tRegion<int>& alpha, RectT<int>& r, const CancelWord& cancel)
{
    PixelPlane& cache = level.plane();
    // Extra holds the node's own alpha from before the effects, so it must not be copied from the
    // source plane.
    d.clear(ChExtra);
    // The processing below writes the alpha from before the effects into Extra's channel object.
    const bool swapped = ShownSourceAlphaEffect() && cache.hasChannel(ChExtra) && cache.hasChannel(ChAlpha);
    if (swapped)
        cache.swapChannel(ChAlpha, cache, ChExtra);
    if (!RenderCacheSteps(level, source, target, d, alpha, r, cancel))
        return false;
    // The second swap puts the freshly written alpha under Extra. The copy then fills Alpha over
    // the same region, giving the effects a channel they can alter while Extra keeps the unaltered
    // one.
    if (swapped) {
        cache.swapChannel(ChAlpha, cache, ChExtra);
        if (!alpha.isEmpty())
            copy(cache, *cache.channelReadOnly(ChExtra), ChAlpha, alpha, PointT<int>(0, 0));
    }
    return true;
}

bool cBaseRasterLayerSG::RenderCacheSteps(PyramidLevelPP& level, const PixelPlane& source, const PyramidLevelPP& target,
    ChannelsDirty& d, const tRegion<int>& alpha, RectT<int>& r, const CancelWord& cancel)
{
    PixelPlane& cache = level.plane();
    const RectT<int> bounds = ToLevel(m_maskBounds, level.levelIndex());
    if (!alpha.isEmpty() && !bounds.isEmpty() && m_maskInBlend && !m_maskPyramid.isEmpty()) {
        // MultiplyByMask writes the final Alpha itself: source 0.5 times mask 0.5 gives 0.25. Left
        // in `d`, Alpha would be overwritten with the unmasked 0.5 by the copy below.
        d.clear(ChAlpha);
        MultiplyByMask(cache, source, alpha, m_maskPyramid.level(level.levelIndex()));
        if (cancel.load())
            return false;
        if (!r.isEmpty())
            r = ClampTo(r, bounds);
    }
    copy(cache, d, source, PointT<int>(0, 0));
    if (cancel.load())
        return false;
    if (!DissolveAndFilter(cache, alpha, d, m_combiner.get(), m_filter.get(), target.plane(), cancel))
        return false;
    return true;
}

} // namespace Nuvra::Document::Detail
