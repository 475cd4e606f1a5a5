/*
 * Holds the state shared by the layer kinds and the defaults that they override. Writes that
 * affect the opaque box of the raster or mask also mark the matching cached bounds dirty, and the
 * next read recomputes them. The state word carries both user-visible bits and those cache bits,
 * so it is read and written under the cache lock.
 */
#include "document/layers/layer.h"

#include "document/layers/layervisitor.h"

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

Layer::Layer() = default;

Layer::Layer(const Layer& other)
    : Scriptable(other)
    , m_id(other.m_id)
    , m_name(other.m_name)
    , m_locks(other.m_locks)
    , m_offset(other.m_offset)
    , m_maskOffset(other.m_maskOffset)
    , m_mask(other.m_mask)
    , m_combiner(other.m_combiner)
    , m_blendChannels(other.m_blendChannels)
    , m_combinerFilter(other.m_combinerFilter)
    , m_effects(other.m_effects)
{
    // The source may be shared and its caches filled by another thread meanwhile.
    std::lock_guard lock(other.m_cacheLock);
    // These members are assigned here rather than in the initialiser list because they must be
    // read while the source's lock is held. The lock itself is not copied; the new layer has its
    // own.
    m_state = other.m_state;
    m_opacityBounds = other.m_opacityBounds;
    m_maskOpacityBounds = other.m_maskOpacityBounds;
    m_thumbnails = other.m_thumbnails;
    m_maskThumbnails = other.m_maskThumbnails;
}

Layer::~Layer() = default;

const shared_ptr<Layer>& Layer::EmptyLayer()
{
    return shared_ptr<Layer>::Empty();
}

shared_ptr<Layer>& Layer::EmptyLayerSlot()
{
    // One slot per thread, so two threads with failed lookups do not write to the same pointer. A
    // second failed lookup on the same thread hands out this same slot again.
    static thread_local shared_ptr<Layer> slot;
    slot.reset();
    return slot;
}

bool Layer::IsVisible() const
{
    return (State() & eLayerVisible) && !m_blendChannels.isEmpty();
}

LayerState Layer::State() const
{
    std::lock_guard lock(m_cacheLock);
    return LayerState::fromInt(m_state);
}

void Layer::SetStateBits(unsigned set, unsigned clear) const
{
    std::lock_guard lock(m_cacheLock);
    // Clearing comes first, so a bit named in both arguments ends up set.
    m_state = (m_state & ~clear) | set;
}

void Layer::SetState(LayerState state)
{
    std::lock_guard lock(m_cacheLock);
    m_state = state.toInt();
}

void Layer::SetOffset(const PointT<int>& offset)
{
    m_offset = offset;
    SetDirtyOpacityBounds();
}

void Layer::SetMaskOffset(const PointT<int>& offset)
{
    m_maskOffset = offset;
    SetDirtyMaskOpacityBounds();
}

void Layer::SetMask(const MaskHolder& mask)
{
    SetDirtyMaskOpacityBounds();
    m_mask = mask;
    // Dropping a mask without area lets other code test the pointer alone to learn whether there
    // is a mask.
    if (m_mask && m_mask->size().isEmpty())
        m_mask.reset();
}

Layer::MaskHolder& Layer::rwMask()
{
    // The mark is set before the caller writes. Bounds read between this call and the write would
    // be cached as clean, so take the slot anew for each write.
    SetDirtyMaskOpacityBounds();
    return m_mask;
}

int Layer::AddEffect(const shared_ptr<LayerEffect>& effect, int index)
{
    // With three effects, index 1 inserts before the second one, while -1, 3 or 9 appends and
    // returns 3.
    if (index < 0 || index >= int(m_effects.size())) {
        m_effects.push_back(effect);
        return int(m_effects.size()) - 1;
    }
    m_effects.insert(m_effects.begin() + index, effect);
    return index;
}

unsigned Layer::EffectsCount(LayerEffect::ePriority priority) const
{
    if (priority == LayerEffect::AllPriorities)
        return unsigned(m_effects.size());
    unsigned n = 0;
    // Null entries are left out here, although the AllPriorities count above includes them.
    for (const shared_ptr<LayerEffect>& effect : m_effects)
        n += effect && effect->Priority() == priority;
    return n;
}

void Layer::SetCombiner(const shared_ptr<LayerCombiner>& combiner)
{
    m_combiner = combiner;
}

void Layer::SetBlendChannels(const ChannelSet& channels)
{
    m_blendChannels = channels;
}

void Layer::SetCombinerFilter(const LayerCombinerFilterHolder& filter)
{
    m_combinerFilter = filter;
}

const PixelPlane& Layer::RasterPlane() const
{
    static const PixelPlane empty;
    return empty;
}

void Layer::ApplyMask() { }

const shared_ptr<Layer>& Layer::GetChild(unsigned /*id*/) const
{
    return EmptyLayer();
}

shared_ptr<Layer>& Layer::rwGetChild(unsigned /*id*/)
{
    return EmptyLayerSlot();
}

void Layer::Accept(LayerVisitor* visitor) const
{
    visitor->VisitLayer(this);
}

} // namespace Nuvra::Document
