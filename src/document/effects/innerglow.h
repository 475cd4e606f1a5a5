#pragma once

#include "document/effects/glowbase.h"

namespace Nuvra::Document {

// A glow of one colour along the inside of the layer's edges: the uncovered area blurred in place
// and choked, drawn on the layer.
class InnerGlow : public GlowEffect
{
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Inner Glow")

public:
    struct EffectParams : GlowParams
    {
        int choke = 50; // percent hardening of the soft edge

        bool operator==(const EffectParams& o) const { return IsEqualGlow(o) && choke == o.choke; }
    };

    InnerGlow* Clone() const override { return new InnerGlow(*this); }
    ePriority Priority() const override { return OnLayer; }
    int EffectType() const override { return 6; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void EvalLayerDirty(const Nuvra::Detail::RectT<int>& bounds, const DataStorage::ChannelSet& channels,
        DataStorage::ChannelsDirty& inOut) const override;
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& coverage, float scale,
        DataStorage::PixelPlane& result, Nuvra::Detail::RectT<int>& changed, const std::atomic<unsigned>& cancel,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    const EffectParams& Params() const noexcept { return m_params; }
    EffectParams& rwParams() noexcept { return m_params; }

protected:
    const GlowParams& glow() const override { return m_params; }

private:
    EffectParams m_params;
};

} // namespace Nuvra::Document
