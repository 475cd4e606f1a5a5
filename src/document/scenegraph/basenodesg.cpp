/*
 * Tracks what changed in one layer of the scene graph and mirrors its mask and raster in document
 * coordinates. A node gets its cache from CreateCache or takes one over through SwapWithOld;
 * RestoreDirty then compares two versions of the layer and notes the differences in the local
 * record and the two pending sets. At the next validation RefreshBlending comes first, then the
 * two Sync steps copy dirty pixels into the pyramids and report them in the caller's record.
 * ApplyLocalDirty follows, since it reads the blend channels and source bounds set before it, and
 * passes the result to the cache levels and the parent.
 */
#include "document/scenegraph/basenodesg.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/planeopsdirty.h"
#include "document/documentdata.h"

namespace Nuvra::Document::Detail {

using namespace Nuvra::DataStorage;

namespace {

// The cache's colour, Alpha, Mask, Selection and Extra channels.
constexpr ChannelFilter CacheFilter = FilterColor | FilterExtra;

// Bit 2 of a layer's state switches its effects off for the renderer.
constexpr unsigned EffectsOffBit = 0x04;

// The remainder of a negative multiple is 0 too (-128 % 64 == 0), so an offset left of or above
// the document can also lie on the grid.
bool onTileGrid(const PointT<int>& p)
{
    return p.x % 64 == 0 && p.y % 64 == 0;
}

// The pointer test also makes two missing combiners equal; when just one is missing, the result is
// false and neither pointer is followed.
bool sameCombiner(const Layer* a, const Layer* b)
{
    const LayerCombiner* x = a->Combiner().get();
    const LayerCombiner* y = b->Combiner().get();
    return x == y || (x && y && x->IsEqualParameters(y));
}

// A neutral filter counts as none, so replacing a missing filter with a neutral one is no change
// and causes no recomposing.
bool sameFilter(const Layer* a, const Layer* b)
{
    const LayerCombinerFilter* x = cBaseNodeSG::NonNeutralFilter(a);
    const LayerCombinerFilter* y = cBaseNodeSG::NonNeutralFilter(b);
    return x == y || (x && y && x->IsEqualParameters(y));
}

// Effects are compared pairwise by position, so the same effects in another order count as
// changed. The sizes must be compared first, because std::equal gets no end for the second list.
bool sameEffects(const Layer* a, const Layer* b)
{
    if ((a->State() & EffectsOffBit) != (b->State() & EffectsOffBit))
        return false;
    return a->Effects().size() == b->Effects().size()
        && std::equal(a->Effects().begin(), a->Effects().end(), b->Effects().begin(), [](const auto& x, const auto& y) {
               return x.get() == y.get()
                   || (x && y && x->IsVisible() == y->IsVisible() && x->IsEqualParameters(y.get()));
           });
}

} // namespace

cBaseNodeSG::cBaseNodeSG(int kind, unsigned parentId, const Layer* layer)
    : m_kind(kind)
    , m_parentId(parentId)
    , m_layerId(layer ? layer->Id() : 0)
    , m_initLayer(layer)
    , m_currentLayer(layer)
{
}

cBaseNodeSG::~cBaseNodeSG() = default;

// Rounding outwards keeps partly covered level pixels inside. At level 2, left 5 and right 9 give
// 5 / 4 = 1 and (9 + 3) / 4 = 3. A 1x1 rectangle at the origin stays 1x1 at any level and never
// becomes empty.
RectT<int> cBaseNodeSG::ToLevel(const RectT<int>& rect, int level)
{
    if (level <= 0)
        return rect;
    const int step = 1 << level;
    return RectT<int>(
        rect.left / step, rect.top / step, (rect.right + step - 1) / step, (rect.bottom + step - 1) / step);
}

ChannelType cBaseNodeSG::AlphaType(const PixelFormat& format)
{
    const int i = format.indexOf(ChAlpha);
    return i >= 0 ? format.descriptor(i).type : format.commonType();
}

LayerCombinerFilter* cBaseNodeSG::NonNeutralFilter(const Layer* layer)
{
    const LayerCombinerFilter* filter = layer ? layer->CombinerFilter().data() : nullptr;
    if (!filter || (filter->ThisLayer().isFull() && filter->UnderLayer().isFull()))
        return nullptr;
    // The cast lets the node hold the filter in its non-const smart pointer; the layer's filter
    // object itself is shared, not copied.
    return const_cast<LayerCombinerFilter*>(filter);
}

cBaseNodeSG* cBaseNodeSG::LayerNode(unsigned id) const
{
    // A node made without a layer has id 0, so the test of the layer pointer keeps a search for id
    // 0 from finding it.
    return id == m_layerId && m_currentLayer ? const_cast<cBaseNodeSG*>(this) : nullptr;
}

bool cBaseNodeSG::Invalidate(const ChannelSet& channels, const RectT<int>& rect)
{
    return m_localDirty.Include(channels, rect);
}

bool cBaseNodeSG::Invalidate(const ChannelSet& channels, const tRegion<int>& region)
{
    return m_localDirty.Include(channels, region);
}

void cBaseNodeSG::Invalidate(const ChannelSet& channels, int kind)
{
    (kind == -1 ? m_recompose : m_fullRender) |= channels;
}

void cBaseNodeSG::UpdateInitLayerPtr()
{
    if (m_initLayer != m_currentLayer)
        m_initLayer = m_currentLayer.data();
}

void cBaseNodeSG::ReinitLayerPtrs(const DocumentData* document)
{
    // Must come before the lookup, which overwrites the current pointer. The pair then holds the
    // older and the newer version, which RestoreDirty compares when a node is its own predecessor.
    m_initLayer = m_currentLayer.data();
    m_currentLayer = document ? document->GetLayer(m_layerId).get() : nullptr;
}

// The local record and pending sets travel with the cache, because they describe what is still out
// of date in it. The layer pointers stay, so RestoreDirty can still compare both versions after
// the swap. A node passed as its own predecessor is left as it is.
void cBaseNodeSG::SwapWithOld(cBaseNodeSG* previous)
{
    if (!previous || previous == this)
        return;
    m_cache.swap(previous->m_cache);
    m_localDirty.swap(previous->m_localDirty);
    std::swap(m_fullRender, previous->m_fullRender);
    std::swap(m_recompose, previous->m_recompose);
    std::swap(m_visible, previous->m_visible);
    std::swap(m_effectsOff, previous->m_effectsOff);
    m_maskPyramid.swap(previous->m_maskPyramid);
    std::swap(m_maskBounds, previous->m_maskBounds);
    m_sourcePyramid.swap(previous->m_sourcePyramid);
    std::swap(m_sourceBounds, previous->m_sourceBounds);
    std::swap(m_effectExtra, previous->m_effectExtra);
}

ChannelSet cBaseNodeSG::CacheChannelSet() const
{
    if (m_cache.isEmpty())
        return ChannelSet();
    ChannelSet set = m_cache.level(0).plane().channelSet(CacheFilter);
    set.removeChannel(ChExtra);
    return set;
}

RectT<int> cBaseNodeSG::CacheRect() const
{
    return m_cache.isEmpty() ? RectT<int>() : m_cache.level(0).rect();
}

const Layer* cBaseNodeSG::LayerBefore(const cBaseNodeSG* previous) const
{
    if (!previous)
        return nullptr;
    return previous == this ? previous->InitialLayer() : previous->CurrentLayer();
}

void cBaseNodeSG::CreateCache(const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile)
{
    m_initLayer = m_currentLayer.data();
    m_cache = PyramidPP(format, size, profile, SmallestTopSize);
    ChannelSet dirty = CacheChannelSet();
    // Mask is not among the channels to render here, but SyncSourceMask returns at once unless
    // Mask is dirty, so without this entry the mask would not be copied.
    if (m_currentLayer && m_currentLayer->Mask())
        dirty.addChannel(ChMask);
    m_localDirty.Include(dirty, CacheRect());
}

int cBaseNodeSG::RestoreDirty(cBaseNodeSG* previous, bool moved)
{
    const RectT<int> whole = CacheRect();
    const Layer* now = CurrentLayer();
    // Without both layer versions there is nothing to compare. The layer pointers are QPointers
    // and turn null when their layer is destroyed, so this can also happen to a node that once had
    // a layer.
    if (!previous || !previous->InitialLayer() || !previous->CurrentLayer() || !now) {
        if (moved && !(now && now->Mask()))
            return -1;
        ChannelSet all = CacheChannelSet();
        if (now && now->Mask())
            all.addChannel(ChMask);
        m_localDirty.Include(all, whole);
        return 1;
    }
    const Layer* before = LayerBefore(previous);
    if (now == before)
        return -1;

    int maskResult = -1;
    const DataChannel* maskNow = now->Mask().data();
    const DataChannel* maskBefore = before->Mask().data();
    if (maskNow != maskBefore) {
        // With equal offsets the masks can be compared in their own coordinates, and just the
        // differing region, moved into document coordinates and clipped, gets dirty. A mask that
        // was added, removed or shifted marks the whole document instead.
        if (maskNow && maskBefore && now->MaskOffset() == before->MaskOffset()) {
            tRegion<int> diff;
            maskNow->fastAddDifferences(*maskBefore, diff);
            diff.translate(now->MaskOffset());
            diff.ClipTo(whole);
            if (m_localDirty.Include(ChMask, diff))
                maskResult = 1;
        } else {
            if (!m_cache.isEmpty() && !whole.isEmpty())
                m_localDirty.Include(ChannelSet { ChMask }, whole);
            maskResult = 1;
        }
    }
    // For a moved node the comparison ends with the mask; offset, blending and effects are not
    // looked at here.
    if (moved)
        return maskResult;
    // A shifted layer changes both where it was and where it is now, so the cache channels are
    // marked everywhere and the finer tests are skipped.
    if (now->Offset() != before->Offset()) {
        m_localDirty.Include(CacheChannelSet(), whole);
        return 0;
    }
    if (!sameCombiner(now, before) || !sameFilter(now, before)) {
        m_recompose |= CacheChannelSet();
    } else if (!(now->BlendChannels() == before->BlendChannels())) {
        // Collects the channels that are in just one of the two sets. With {Red, Green} now and
        // {Red, Blue} before, Green and Blue are recomposed and Red is left alone.
        ChannelSet onlyNow = now->BlendChannels();
        onlyNow -= before->BlendChannels();
        ChannelSet onlyBefore = before->BlendChannels();
        onlyBefore -= now->BlendChannels();
        m_recompose |= onlyNow;
        m_recompose |= onlyBefore;
    }
    if (!sameEffects(now, before))
        m_fullRender |= CacheChannelSet();
    return 0;
}

// Takes over the blending objects so that rendering needs no layer pointer. Mask is split off into
// a flag, because the remaining set names the channels to blend, while the mask acts through
// alpha.
void cBaseNodeSG::RefreshBlending()
{
    const Layer* layer = CurrentLayer();
    m_combiner = layer ? layer->Combiner() : shared_ptr<LayerCombiner>();
    m_filter = NonNeutralFilter(layer);
    m_blendChannels = layer ? layer->BlendChannels() : ChannelSet();
    m_maskInBlend = m_blendChannels.hasChannel(ChMask);
    m_blendChannels.removeChannel(ChMask);
}

void cBaseNodeSG::SyncExtraChannel(const PixelFormat& format, bool needExtra)
{
    const Layer* layer = CurrentLayer();
    // A pass-through layer, or one without a combiner, keeps its cache format as it is.
    if (!layer || !layer->Combiner() || layer->Combiner()->Mode() == LayerCombiner::PassThrough)
        return;
    const bool hasExtra = !m_cache.isEmpty() && m_cache.level(0).plane().hasChannel(ChExtra);
    // Nothing to do when the cache already has the wanted layout, or when there is no cache and no
    // Extra is needed.
    if ((m_cache.isEmpty() && !needExtra) || (!m_cache.isEmpty() && needExtra == hasExtra))
        return;
    // Changing the channel layout makes the rendered content unusable for the effects, so the
    // cache channels are queued for a full render.
    m_fullRender |= CacheChannelSet();
    if (hasExtra)
        m_cache.dropChannel(ChExtra);
    else if (!m_cache.isEmpty())
        m_cache.addChannel(ChExtra, AlphaType(format));
}

// Brings level 0 of the mask pyramid up to date and reports the touched area as Alpha, since a
// mask shows in the composite through the layer's alpha. On return the local record has no Mask
// entry left.
void cBaseNodeSG::SyncSourceMask(ChannelsDirty& update)
{
    if (!m_localDirty.channelSet().hasChannel(ChMask))
        return;
    const Layer* layer = CurrentLayer();
    const DataChannel* mask = layer ? layer->Mask().data() : nullptr;
    const RectT<int> whole = CacheRect();
    if (!mask) {
        m_localDirty.clear(ChMask);
        // The area is reported only if a mask was mirrored before; otherwise its absence changes
        // nothing in the image.
        if (!m_maskPyramid.isEmpty()) {
            update.Include(ChAlpha, whole);
            m_maskPyramid.SetEmpty();
            m_maskBounds = RectT<int>();
        }
        return;
    }
    const SizeT<int> size = whole.size();
    const bool fits = !m_maskPyramid.isEmpty() && m_maskPyramid.level(0).size() == size
        && m_maskPyramid.level(0).plane().channelSet(FilterAll) == ChannelSet { ChMask }
        && m_maskPyramid.level(0).plane().channelType(ChMask) == mask->channelType();
    // Another size, channel set or channel type needs a new pyramid. Its bounds start empty, so no
    // area of the old mask is looked for below.
    if (!fits) {
        m_maskPyramid = PyramidScaledPP(ChannelSet { ChMask }, mask->channelType(), size, {}, SmallestTopSize);
        m_maskBounds = RectT<int>();
    } else if (m_maskPyramid.level(0).plane().profile()) {
        m_maskPyramid.setProfile({});
    }

    PixelPlane& level0 = m_maskPyramid.level(0).plane();
    const RectT<int> oldBounds = m_maskBounds;
    const RectT<int> fresh = layer->MaskOpacityBounds().translated(layer->MaskOffset());
    if (!fresh.isEmpty())
        m_maskBounds = fresh & level0.rect();
    // Keeps the bounds from being empty, which the group renderer takes as no mask to apply. A
    // mask 100 pixels wide at offset -200 misses the document, yet with one pixel of bounds it is
    // still multiplied in and hides the group.
    if (m_maskBounds.isEmpty())
        m_maskBounds = RectT<int>(0, 0, 1, 1);

    // A copy, because the local record is trimmed below while the full area must still be reported
    // and invalidated.
    tRegion<int> changed = m_localDirty[ChMask];
    if (!oldBounds.isEmpty()) {
        tRegion<int> gone(oldBounds);
        gone.Exclude(m_maskBounds);
        if (!gone.isEmpty()) {
            changed |= gone;
            fill(level0, gone, nullptr, PixelFormat(ChannelSet { ChMask }, mask->channelType()));
            m_localDirty.Exclude(ChMask, gone);
        }
    }
    update.Include(ChAlpha, changed);
    if (tRegion<int>* region = m_localDirty.regionFor(ChMask); !m_localDirty.isEmpty()) {
        region->ClipTo(m_maskBounds);
        if (region->isEmpty())
            m_localDirty.clear(ChMask);
    }
    if (!fresh.isEmpty() && !m_localDirty[ChMask].isEmpty()) {
        tRegion<int> copyRegion = m_localDirty[ChMask];
        // On the tile grid the copy region is aligned to 64-pixel tiles of the plane, which
        // coincide with tiles of the mask. The alignment can reach past the plane, hence the clip.
        if (onTileGrid(layer->MaskOffset())) {
            copyRegion.AlignTo(64, false);
            copyRegion.ClipTo(level0.rect());
        }
        copy(level0, copyRegion, *mask, ChMask, layer->MaskOffset());
    }
    m_localDirty.clear(ChMask);
    m_maskPyramid.InvalidateData(changed, ChannelSet { ChMask }, true);
}

// Mirrors the raster's dirty part in level 0 of the source pyramid and reports it. It empties the
// whole local record, Mask included, so SyncSourceMask has to run before it.
void cBaseNodeSG::SyncSourceData(const PixelPlane& raster, ChannelsDirty& update)
{
    if (m_localDirty.isEmpty())
        return;
    const Layer* layer = CurrentLayer();
    // With nothing to mirror, the area the raster last covered is reported so that it disappears
    // from the composite, and the pyramid is released.
    if (raster.width() <= 0 || raster.height() <= 0 || !layer || m_cache.isEmpty()) {
        if (!m_sourcePyramid.isEmpty()) {
            update.Include(m_sourcePyramid.level(0).plane().channelSet(CacheFilter), m_sourceBounds);
            m_sourcePyramid.SetEmpty();
        }
        m_localDirty.clear();
        m_sourceBounds = RectT<int>();
        return;
    }
    const PixelPlane& cache0 = m_cache.level(0).plane();
    PixelFormat format = cache0.pixelFormat(CacheFilter);
    // Extra belongs to the cache alone; the raster copy does not carry it.
    format.removeChannel(ChExtra);
    const bool fits = !m_sourcePyramid.isEmpty() && m_sourcePyramid.level(0).size() == cache0.size()
        && m_sourcePyramid.level(0).plane().pixelFormat(CacheFilter) == format;
    if (!fits) {
        m_sourcePyramid = PyramidScaledPP(format, cache0.size(), cache0.profile(), SmallestTopSize);
        m_sourceBounds = RectT<int>();
    } else if (m_sourcePyramid.level(0).plane().profile() != cache0.profile()) {
        m_sourcePyramid.setProfile(cache0.profile());
    }

    PixelPlane& level0 = m_sourcePyramid.level(0).plane();
    const RectT<int> oldBounds = m_sourceBounds;
    m_sourceBounds = layer->OpacityBounds().translated(layer->Offset());
    if (!m_sourceBounds.isEmpty())
        m_sourceBounds &= level0.rect();

    // Taken before the record is trimmed and aligned, so the report holds the real changes and not
    // the wider tile area.
    ChannelsDirty update0 = m_localDirty;
    if (!oldBounds.isEmpty()) {
        // What the layer covered before and no longer does. When old bounds (0, 0, 100, 100)
        // become (30, 0, 130, 100), the strip (0, 0, 30, 100) has its alpha cleared and needs no
        // alpha copied. Colours may stay, as they are invisible without alpha.
        tRegion<int> gone(oldBounds);
        gone.Exclude(m_sourceBounds);
        if (!gone.isEmpty()) {
            update0.Include(ChAlpha, gone);
            fill(level0, gone, nullptr, PixelFormat(ChannelSet { ChAlpha }, level0.channelType(ChAlpha)));
            m_localDirty.Exclude(ChAlpha, gone);
        }
    }
    if (!m_localDirty.isEmpty()) {
        if (onTileGrid(layer->Offset())) {
            m_localDirty.AlignTo(64, false);
            m_localDirty.ClipTo(level0.rect());
        }
        copy(level0, m_localDirty, raster, layer->Offset());
    }
    m_localDirty.clear();
    m_sourcePyramid.InvalidateData(update0, true);
    // A new alpha changes the composed colours even where the layer's own colours stayed the same.
    // This is added after the pyramid was invalidated, so the pyramid is marked just for pixels
    // that changed.
    if (const tRegion<int> alpha = update0[ChAlpha]; !alpha.isEmpty())
        update0.Include(level0.channelSet(FilterColor), alpha);
    update.Include(update0);
}

// The order of steps matters: the pending sets and Blend If widen the local record before the
// effects derive their areas from it, and the cache is marked after that.
int cBaseNodeSG::ApplyLocalDirty(ChannelsDirty& parentDirty, ChannelsDirty& local, bool parentVisible)
{
    m_effectExtra.clear();
    const Layer* layer = CurrentLayer();
    const unsigned state = layer ? unsigned(layer->State().toInt()) : 0u;
    const RectT<int> whole = CacheRect();
    const bool visible = (state & eLayerVisible) && parentVisible;
    if (visible != m_visible) {
        // What the layer covered, with its effects, must be composed again.
        m_visible = visible;
        ChannelsDirty shown = local;
        if (!m_sourceBounds.isEmpty())
            shown.Include(ChAlpha, m_sourceBounds);
        if (!m_effectsOff) {
            for (const EffectNodeList& list : m_effectNodes) {
                for (const auto& node : list) {
                    if (node->hidden || !node->effect)
                        continue;
                    ChannelsDirty area = shown;
                    // An effect that changes the source alpha widens the area the following
                    // effects start from; the others go straight to the parent.
                    node->effect->EvalLayerDirty(whole, shown.channelSet(), area);
                    (node->changesSourceAlpha ? shown : parentDirty).Include(area);
                }
            }
        }
        parentDirty.Include(shown);
    }
    // A hidden layer stops here with its pending sets kept, so they take effect once it is shown
    // again.
    if (!m_visible)
        return 0;
    if (!m_recompose.isEmpty()) {
        ChannelSet mark = m_recompose;
        // Switching the mask on or off, or blending with Dissolve, affects alpha as well, so the
        // blend channels are marked together with Alpha instead of the pending channels.
        if (m_recompose.hasChannel(ChMask) || (m_combiner && m_combiner->Mode() == LayerCombiner::Dissolve)) {
            mark = m_blendChannels;
            mark.addChannel(ChAlpha);
        }
        local.Include(mark, m_sourceBounds);
        m_recompose.clear();
    }
    // Blend If computes alpha from the colours, so a dirty colour makes alpha dirty in the same
    // place.
    if (m_filter)
        local.Include(ChAlpha, local.TotalDirty(m_blendChannels));
    bool effectsChanged = false;
    const bool effectsOff = (state & EffectsOffBit) != 0;
    if (effectsOff != m_effectsOff) {
        m_effectsOff = effectsOff;
        effectsChanged = true;
    }
    if (!m_effectsOff && layer)
        effectsChanged = SyncEffectNodes(*layer) || effectsChanged;
    if (effectsChanged)
        m_fullRender |= CacheChannelSet();
    if (!m_fullRender.isEmpty()) {
        local.Include(m_fullRender, whole);
        m_fullRender.clear();
    }
    int evaluated = 0;
    if (!m_effectsOff && !local.isEmpty()) {
        for (int p = 0; p < 3; ++p) {
            for (const auto& node : m_effectNodes[p]) {
                if (node->hidden || !node->effect)
                    continue;
                // Works on a copy: the effect's own cache is invalidated with the area that went
                // in, and only then is the area extended to what the effect draws.
                ChannelsDirty area = local;
                if (!node->cache.isEmpty())
                    node->cache.InvalidateData(area);
                node->effect->EvalLayerDirty(whole, m_blendChannels, area);
                // On the layer it is drawn into the node's own cache; the others onto the parent.
                (p == 1 ? local : parentDirty).Include(area);
                ++evaluated;
            }
        }
    }
    // Marked after the loop, so the cache levels also get the areas that priority-1 effects draw
    // into this cache.
    if (!m_cache.isEmpty())
        m_cache.InvalidateData(local);
    parentDirty.Include(local);
    return evaluated;
}

} // namespace Nuvra::Document::Detail
