/*
 * Declares the shadow drawn beneath a layer as a thin kind of ShadowEffect: the record adds a
 * spread to the shared shadow parameters, and the base class reads the shared part through
 * shadow().
 */
#pragma once

#include "document/effects/shadowbase.h"

namespace Nuvra::Document {

// The layer's shadow below it: its alpha moved away from the light, blurred, spread, in one colour.
class DropShadow : public ShadowEffect
{
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Drop Shadow")

public:
    struct EffectParams : ShadowParams
    {
        int spread = 0; // percent hardening of the soft edge

        // A new field must be compared here too, as IsEqualParameters relies on this operator to
        // notice a change.
        bool operator==(const EffectParams& o) const { return IsEqualShadow(o) && spread == o.spread; }
    };

    DropShadow* Clone() const override { return new DropShadow(*this); }
    ePriority Priority() const override { return BelowLayer; }
    int EffectType() const override { return 2; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void EvalLayerDirty(const Nuvra::Detail::RectT<int>& bounds, const DataStorage::ChannelSet& channels,
        DataStorage::ChannelsDirty& inOut) const override;
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& coverage, float scale,
        DataStorage::PixelPlane& result, Nuvra::Detail::RectT<int>& changed, const std::atomic<unsigned>& cancel,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    const EffectParams& Params() const noexcept { return m_params; }
    EffectParams& rwParams() noexcept { return m_params; }

protected:
    // Returns a reference into m_params, not a copy, so the base class sees edits made through
    // rwParams() at once.
    const ShadowParams& shadow() const override { return m_params; }

private:
    EffectParams m_params;
};

} // namespace Nuvra::Document
