// The layer effects of a render node: their caches across versions of the layer, their states,
// the source bounds they need and their drawing.

#include "document/scenegraph/basenodesg.h"

namespace Nuvra::Document::Detail {

using namespace Nuvra::DataStorage;

namespace {

// Keeps the order of the layer's own effect list, so that two versions can be compared by
// position. Null entries are skipped, and a null layer gives an empty list. The pointers are
// borrowed from the layer.
std::vector<const LayerEffect*> effectsOf(const Layer* layer, int priority)
{
    std::vector<const LayerEffect*> out;
    if (layer)
        for (const auto& e : layer->Effects())
            if (e && e->Priority() == priority)
                out.push_back(e.get());
    return out;
}

// The effects of one priority match when they pair up in order by type and by object or equal
// parameters; `hiddenOnly` tells that some pair differs in its hidden flag.
bool sameEffectList(
    const std::vector<const LayerEffect*>& now, const std::vector<const LayerEffect*>& before, bool& hiddenOnly)
{
    hiddenOnly = false;
    // `before` is indexed by the size of `now`, so the caller must have checked that both lists
    // are equally long.
    for (size_t k = 0; k < now.size(); ++k) {
        if (now[k]->EffectType() != before[k]->EffectType())
            return false;
        if (now[k] != before[k] && !now[k]->IsEqualParameters(before[k]))
            return false;
        hiddenOnly = hiddenOnly || now[k]->IsVisible() != before[k]->IsVisible();
    }
    return true;
}

} // namespace

// Swapping hands the drawn cache over together with its dirty marks. The hidden flag travels with
// it, so SyncEffectNodes later compares the layer with the state this cache was last used in.
// `type` stays, as InitEffectsCache only pairs nodes of equal type.
void cEffectNodeSG::SwapWithOld(cEffectNodeSG& previous)
{
    cache.swap(previous.cache);
    std::swap(hidden, previous.hidden);
    std::swap(changesSourceAlpha, previous.changesSourceAlpha);
    std::swap(effect, previous.effect);
    std::swap(combiner, previous.combiner);
}

// Hidden effects count too, so switching such an effect on or off does not change whether the
// cache needs the Extra channel.
bool cBaseNodeSG::NeedsExtra(const Layer* layer)
{
    for (const LayerEffect* e : effectsOf(layer, LayerEffect::OnLayer))
        if (e->IsChangedSourceAlpha())
            return true;
    return false;
}

bool cBaseNodeSG::ShownSourceAlphaEffect() const
{
    for (const auto& node : m_effectNodes[1])
        if (!node->hidden && node->changesSourceAlpha)
            return true;
    return false;
}

// Carries the effect caches over one priority at a time: a matching list moves as a whole, any
// other is rebuilt node by node, reusing old caches by effect type. `previous` may be null or this
// very node, in which case the lists are already in place.
void cBaseNodeSG::InitEffectsCache(
    const PixelFormat& format, const SizeT<int>& size, const CacheProfilePtr& profile, cBaseNodeSG* previous)
{
    const Layer* now = CurrentLayer();
    const Layer* before = LayerBefore(previous);
    if (previous && now == before) {
        if (previous != this)
            for (int p = 0; p < 3; ++p)
                m_effectNodes[p].swap(previous->m_effectNodes[p]);
        return;
    }
    bool changed = false;
    for (int p = 0; p < 3; ++p) {
        const std::vector<const LayerEffect*> effects = effectsOf(now, p);
        // Without a previous node the comparison runs against this node's own list, so a first
        // build without effects leaves `changed` false.
        EffectNodeList& old = previous ? previous->m_effectNodes[p] : m_effectNodes[p];
        if (previous && before) {
            const std::vector<const LayerEffect*> earlier = effectsOf(before, p);
            bool hiddenOnly = false;
            if (earlier.size() == effects.size() && sameEffectList(effects, earlier, hiddenOnly)) {
                if (previous != this)
                    m_effectNodes[p].swap(old);
                changed = changed || hiddenOnly;
                continue;
            }
        }
        EffectNodeList fresh;
        for (const LayerEffect* e : effects) {
            SmartPtr<cEffectNodeSG> node(new cEffectNodeSG);
            node->type = e->EffectType();
            node->hidden = !e->IsVisible();
            node->changesSourceAlpha = p == 1 && e->IsChangedSourceAlpha();
            const auto match = std::find_if(
                old.begin(), old.end(), [&](const SmartPtr<cEffectNodeSG>& o) { return o->type == node->type; });
            if (match != old.end()) {
                node->SwapWithOld(**match);
                // A kept effect at another position changes the drawing order. With old [A, B] and
                // new [B], B is found at 1 while `fresh` still has 0 entries.
                changed = changed || size_t(match - old.begin()) != fresh.size();
            } else {
                node->cache = PyramidPP(format, size, profile, SmallestTopSize);
                changed = true;
            }
            fresh.push_back(node);
        }
        // Catches an effect removed from the end: old [A, B] and new [A] pair A at position 0, so
        // only the counts, 1 and 2, differ.
        changed = changed || fresh.size() != old.size();
        m_effectNodes[p].swap(fresh);
    }
    if (changed)
        m_fullRender |= format.channels();
}

// Binds the nodes to the layer's current effects, taking the first effect of a node's type. The
// result tells whether any node changed between shown and hidden.
bool cBaseNodeSG::SyncEffectNodes(const Layer& layer)
{
    bool toggled = false;
    for (const EffectNodeList& list : m_effectNodes) {
        for (const auto& node : list) {
            const LayerEffect* effect = nullptr;
            for (const auto& e : layer.Effects())
                if (e && e->EffectType() == node->type) {
                    effect = e.get();
                    break;
                }
            // An effect that the layer no longer has counts as hidden, so its node lets go of the
            // effect and combiner and ApplyEffects passes over it.
            const bool hidden = !effect || !effect->IsVisible();
            if (hidden != node->hidden) {
                node->hidden = hidden;
                toggled = true;
            }
            if (hidden) {
                node->cache.ClearDirty();
                node->effect = shared_ptr<LayerEffect>();
                node->combiner = shared_ptr<LayerCombiner>();
            } else {
                node->effect = shared_ptr<LayerEffect>(const_cast<LayerEffect*>(effect));
                node->combiner = effect->Combiner();
            }
        }
    }
    return toggled;
}

// Grows `bounds` by the area that the shown effects must read to draw `rect` at this level. A
// hidden node, or one with nothing dirty at this level, leaves `bounds` as it came.
void cBaseNodeSG::ExpandEffectSourceBounds(int level, const RectT<int>& rect, RectT<int>& bounds)
{
    if (!m_visible || m_effectsOff || m_cache.isEmpty() || m_cache.level(level).dirty().isEmpty())
        return;
    RectT<int> united = bounds;
    // Each level halves the size, so level 3 gives 1/8 = 0.125.
    const float scale = level == 0 ? 1.0f : 1.0f / float(1 << level);
    for (const EffectNodeList& list : m_effectNodes)
        for (const auto& node : list)
            if (!node->hidden && node->effect)
                if (const RectT<int> need = node->effect->ExpandSourceBounds(rect, scale); !need.isEmpty())
                    united = united.isEmpty() ? need : (united | need);
    if (!united.isEmpty())
        united &= m_cache.level(level).rect();
    // The margin is the grown box minus the caller's, so it has to be taken before `bounds` is
    // overwritten. Growing x 0..100 to 0..110 leaves the strip 100..110.
    tRegion<int> extra(united);
    extra.Exclude(bounds);
    m_effectExtra = extra;
    bounds = united;
}

// What is taken out of `d` here is not cleared from the dirty marks by the callers, so the margin
// stays dirty and is rendered again once it is itself requested.
void cBaseNodeSG::ExcludeEffectExtra(ChannelsDirty& d) const
{
    for (const RectT<int>& r : m_effectExtra)
        d.Exclude(d.channelSet(), r);
}

// Draws the effects of the given priorities in order: priority 1 into the node's own cache, the
// others straight onto the target. False means cancelled. The raster node calls it for 0 to 1
// before it blends its cache and for 2 afterwards.
bool cBaseNodeSG::ApplyEffects(int fromPriority, int toPriority, PyramidLevelPP& target, const ChannelsDirty& dirty,
    RectT<int>& changed, const CancelWord& cancel, RenderBuffers& buffers)
{
    if (m_effectsOff || toPriority < fromPriority || m_cache.isEmpty())
        return !cancel.load();
    const int l = target.levelIndex();
    PyramidLevelPP& own = m_cache.level(l);
    // When a shown effect alters the source alpha, the first effects read their coverage from
    // Extra, which holds the alpha from before the effects. A run that starts at priority 2 reads
    // the altered Alpha.
    const bool fromExtra = fromPriority < 2 && ShownSourceAlphaEffect() && own.plane().hasChannel(ChExtra);
    const DataChannel* coverage = own.plane().channelReadOnly(fromExtra ? ChExtra : ChAlpha);
    const float scale = l == 0 ? 1.0f : 1.0f / float(1 << l);
    for (int p = fromPriority; p <= toPriority && !cancel.load(); ++p) {
        if (m_effectNodes[p].empty() || !coverage)
            continue;
        // Priority 1 is blended into the cache itself, so it may only touch parts that were just
        // re-rendered; a second pass over valid parts would blend the effect twice. The node's
        // dirty marks must therefore still be set when this runs.
        const ChannelsDirty d = p == 1 ? own.dirty() : dirty;
        tRegion<int> total = d.TotalDirty();
        ChannelSet channels = d.channelSet();
        if (p == 1) {
            total.ClipTo(dirty.TotalDirty());
            channels.removeChannel(ChAlpha);
        }
        PixelPlane& destination = p == 1 ? own.plane() : target.plane();
        for (const auto& node : m_effectNodes[p]) {
            if (node->hidden || !node->effect || node->cache.isEmpty())
                continue;
            if (cancel.load())
                return false;
            PyramidLevelPP& level = node->cache.level(l);
            // Only the invalid part of the effect is recomputed, but the blend below covers
            // `total`, so an effect whose cache is still valid is drawn as well.
            ChannelsDirty e = level.dirty();
            if (!e.isEmpty())
                e.ClipTo(dirty);
            node->effect->Apply(e, *coverage, scale, level.plane(), changed, cancel, buffers);
            // From here on the following effects see the alpha that this effect has produced, no
            // longer the one in Extra.
            if (node->changesSourceAlpha)
                coverage = own.plane().channelReadOnly(ChAlpha);
            // Leaving before the marks are cleared keeps the effect's area dirty, so a cancelled
            // run is repeated.
            if (cancel.load())
                return false;
            ExcludeEffectExtra(e);
            level.dirty().Exclude(e);
            const DataChannel* effectAlpha = level.plane().channelReadOnly(ChAlpha);
            if (node->combiner && effectAlpha && !total.isEmpty() && !channels.isEmpty())
                node->combiner->Apply(
                    destination, total, level.plane(), PointT<int>(0, 0), channels, *effectAlpha, false);
        }
    }
    return !cancel.load();
}

} // namespace Nuvra::Document::Detail
