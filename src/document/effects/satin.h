#pragma once

#include "datastorage/color/colorexchange.h"
#include "document/effects/layereffect.h"

#include <limits>
#include <type_traits>

namespace Nuvra::Document {

// A sheen of one colour on the layer: two copies of its alpha moved in opposite directions and
// blurred; where they disagree the difference shows (or, inverted, where they agree). It works in
// the layer's own element type.
class Satin : public LayerEffect
{
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Satin")

public:
    struct EffectParams : CombinerParams
    {
        DataStorage::ColorExchange color; // only its colour components are used
        int distance = 10; // 0..300 level-0 pixels
        int angle = 45; // degrees, counter-clockwise with y up
        int size = 10; // blur reach, 0..300 level-0 pixels
        bool invert = false;

        bool operator==(const EffectParams& o) const;
        void Rescale(float factor);
        Nuvra::Detail::PointT<int> Offset() const;
    };

    Satin* Clone() const override { return new Satin(*this); }
    ePriority Priority() const override { return OnLayer; }
    int EffectType() const override { return 4; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void RescaleParameters(float factor) override { m_params.Rescale(factor); }
    void EvalLayerDirty(const Nuvra::Detail::RectT<int>& bounds, const DataStorage::ChannelSet& channels,
        DataStorage::ChannelsDirty& inOut) const override;
    Nuvra::Detail::RectT<int> ExpandSourceBounds(const Nuvra::Detail::RectT<int>& rect, float scale) const override;
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& coverage, float scale,
        DataStorage::PixelPlane& result, Nuvra::Detail::RectT<int>& changed, const std::atomic<unsigned>& cancel,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    shared_ptr<LayerCombiner> Combiner() const override { return m_params.combiner; }
    shared_ptr<LayerCombiner>& rwCombiner() override { return m_params.combiner; }

    const EffectParams& Params() const noexcept { return m_params; }
    EffectParams& rwParams() noexcept { return m_params; }

private:
    EffectParams m_params;
};

// The element map of the sheen: the difference of the two blurred copies, or its complement.
template <class T> struct Satin_PP
{
    bool invert = false;

    static constexpr T Full = std::is_same_v<T, float> ? T(1) : std::numeric_limits<T>::max();

    T operator()(T a, T b) const
    {
        const T d = a > b ? T(a - b) : T(b - a);
        return invert ? d : T(Full - d);
    }
};

} // namespace Nuvra::Document
