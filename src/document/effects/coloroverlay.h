#pragma once

#include "datastorage/color/colorexchange.h"
#include "document/effects/layereffect.h"

namespace Nuvra::Document {

// The layer painted in one colour: the plane holds the colour, the layer's own coverage decides
// where it shows when the combiner blends it onto the layer.
class ColorOverlay : public LayerEffect
{
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Color Overlay")

public:
    struct EffectParams : CombinerParams
    {
        DataStorage::ColorExchange color; // alpha included

        EffectParams();
        bool operator==(const EffectParams& o) const;
    };

    ColorOverlay* Clone() const override { return new ColorOverlay(*this); }
    ePriority Priority() const override { return OnLayer; }
    int EffectType() const override { return 1; }
    bool IsEqualParameters(const LayerEffect* other) const override;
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

} // namespace Nuvra::Document
