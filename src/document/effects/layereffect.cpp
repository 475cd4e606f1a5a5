/*
 * Supplies an effect's neutral defaults, which report no change, draw nothing and have no
 * combiner, plus the parts the kinds share: copying and comparing the combiner record, a
 * process-wide table of panel makers indexed by effect kind, and the rounding of scaled distances.
 */
#include "document/effects/layereffect.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::Document {

LayerEffect::CombinerParams::CombinerParams()
    : combiner(new LayerCombiner)
{
}

// A source without a combiner gives the copy a new default one instead of null.
LayerEffect::CombinerParams::CombinerParams(const CombinerParams& other)
    : combiner(other.combiner ? other.combiner->Clone() : new LayerCombiner)
{
}

LayerEffect::CombinerParams& LayerEffect::CombinerParams::operator=(const CombinerParams& other)
{
    if (this != &other)
        combiner = shared_ptr<LayerCombiner>(other.combiner ? other.combiner->Clone() : new LayerCombiner);
    return *this;
}

bool LayerEffect::CombinerParams::IsEqualCombiner(const CombinerParams& other) const
{
    // Two missing combiners are equal and a single missing one is a difference; only two present
    // ones are compared by their parameters.
    if (!combiner || !other.combiner)
        return !combiner && !other.combiner;
    return combiner->IsEqualParameters(other.combiner.get());
}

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

// Visibility isn't compared, and even null passes here; overrides such as Satin's reject null or
// another kind through qobject_cast.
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

shared_ptr<LayerCombiner>& LayerEffect::rwCombiner()
{
    qFatal("LayerEffect::rwCombiner: an effect without parameters has no combiner");
}

void LayerEffect::RescaleParameters(float) { }

namespace {
constexpr int KindCount = 10;
LayerEffect::PanelFactory panelFactories[KindCount] = {};
} // namespace

// The cast can't check its input, so context must really point to a DataPointers.
QWidget* LayerEffect::MakePropertyUI(const void* context) const
{
    const int type = EffectType();
    if (!context || type < 0 || type >= KindCount || !panelFactories[type])
        return nullptr;
    return panelFactories[type](*this, *static_cast<const DataPointers*>(context));
}

void LayerEffect::SetPanelFactory(int effectType, PanelFactory factory)
{
    if (effectType < 0 || effectType >= KindCount)
        qFatal("LayerEffect::SetPanelFactory: no effect kind %d", effectType);
    panelFactories[effectType] = factory;
}

int LayerEffect::RescaleDistance(int value, float factor, int low, int high)
{
    // Clamping happens on the double, because converting an out-of-range value to int is
    // undefined. The negated test also sends NaN to low. A value of 10 at factor 0.25 gives 2.5
    // and rounds to 3.
    const double scaled = std::round(double(value) * double(factor));
    if (!(scaled >= double(low)))
        return low;
    return scaled > double(high) ? high : int(scaled);
}

} // namespace Nuvra::Document
