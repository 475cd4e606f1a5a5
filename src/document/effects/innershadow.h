#pragma once

#include "document/effects/shadowbase.h"

namespace Nuvra::Document {

// A shadow inside the layer's edges: the uncovered area moved toward the light, blurred and
// choked, drawn on the layer.
class InnerShadow : public LayerEffect
{
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Inner Shadow")

public:
    struct EffectParams : ShadowParams
    {
        int choke = 0; // percent hardening of the soft edge

        bool operator==(const EffectParams& o) const { return IsEqualShadow(o) && choke == o.choke; }
    };

    InnerShadow* Clone() const override { return new InnerShadow(*this); }
    ePriority Priority() const override { return OnLayer; }
    int EffectType() const override { return 3; }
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

} // namespace Nuvra::Document
