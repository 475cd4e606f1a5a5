#pragma once

#include "document/effects/shadowbase.h"

namespace Nuvra::Document {

// A shadow inside the layer's edges: the uncovered area moved toward the light, blurred and
// choked, drawn on the layer.
class InnerShadow : public ShadowEffect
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
    void EvalLayerDirty(const Nuvra::Detail::RectT<int>& bounds, const DataStorage::ChannelSet& channels,
        DataStorage::ChannelsDirty& inOut) const override;
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& coverage, float scale,
        DataStorage::PixelPlane& result, Nuvra::Detail::RectT<int>& changed, const std::atomic<unsigned>& cancel,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    const EffectParams& Params() const noexcept { return m_params; }
    EffectParams& rwParams() noexcept { return m_params; }

protected:
    const ShadowParams& shadow() const override { return m_params; }

private:
    EffectParams m_params;
};

} // namespace Nuvra::Document
