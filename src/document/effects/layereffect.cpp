#include "document/effects/layereffect.h"

namespace Nuvra::Document {

LayerEffect::LayerEffect() = default;

LayerEffect::LayerEffect(const LayerEffect& other)
    : Scriptable(other)
    , m_visible(other.m_visible)
{
}

LayerEffect::~LayerEffect() = default;

int LayerEffect::EffectType() const
{
    return 0;
}

bool LayerEffect::IsEqualParameters(const LayerEffect*) const
{
    return true;
}

bool LayerEffect::IsChangedSourceAlpha() const
{
    return false;
}

void LayerEffect::EvalLayerDirty(
    const Nuvra::Detail::RectT<int>&, const DataStorage::ChannelSet&, DataStorage::ChannelsDirty&) const
{
}

Nuvra::Detail::RectT<int> LayerEffect::ExpandSourceBounds(const Nuvra::Detail::RectT<int>& rect, float) const
{
    return rect;
}

void LayerEffect::Apply(const DataStorage::ChannelsDirty&, const DataStorage::DataChannel&, float,
    DataStorage::PixelPlane&, Nuvra::Detail::RectT<int>&, const std::atomic<unsigned>&,
    tBufferMgr<DataStorage::PixelPlane>&) const
{
}

shared_ptr<LayerCombiner> LayerEffect::Combiner() const
{
    return {};
}

} // namespace Nuvra::Document
