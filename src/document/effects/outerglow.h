/*
 * Defines a glow that takes the common glow record and adds its own hardening percentage. The base
 * reaches the record through glow() for rescaling and for the combiner, while callers edit it
 * through rwParams().
 */
#pragma once

#include "document/effects/glowbase.h"

namespace Nuvra::Document {

// A glow of one colour around the layer, below it: its alpha blurred and spread, not moved.
class OuterGlow : public GlowEffect
{
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Outer Glow")

public:
    struct EffectParams : GlowParams
    {
        int spread = 50; // percent hardening of the soft edge

        // IsEqualGlow sees just the common part, so spread has to be compared here.
        bool operator==(const EffectParams& o) const { return IsEqualGlow(o) && spread == o.spread; }
    };

    // The copied record clones its combiner, so editing the clone's blend leaves this effect
    // alone.
    OuterGlow* Clone() const override { return new OuterGlow(*this); }
    ePriority Priority() const override { return BelowLayer; }
    int EffectType() const override { return 5; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void EvalLayerDirty(const Nuvra::Detail::RectT<int>& bounds, const DataStorage::ChannelSet& channels,
        DataStorage::ChannelsDirty& inOut) const override;
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& coverage, float scale,
        DataStorage::PixelPlane& result, Nuvra::Detail::RectT<int>& changed, const std::atomic<unsigned>& cancel,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    const EffectParams& Params() const noexcept { return m_params; }
    EffectParams& rwParams() noexcept { return m_params; }

protected:
    // The base casts the constness off this reference to write, so it must name the member itself,
    // not a temporary.
    const GlowParams& glow() const override { return m_params; }

private:
    EffectParams m_params;
};

} // namespace Nuvra::Document
