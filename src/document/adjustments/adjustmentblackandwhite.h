#pragma once

#include "document/adjustments/adjustment.h"

#include <array>

namespace Nuvra::Document {

// Turns R, G, B into grey weighted by each pixel's hue (six weights, interpolated between the
// hues), optionally tinted; works on sRGB RGB in the document's channel type.
class Adjustment_BlackAndWhite : public Adjustment
{
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Black && White")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/BlackAndWhite")

public:
    enum Weight { Red = 0, Green, Blue, Cyan, Magenta, Yellow, WeightCount };

    struct sParams
    {
        std::array<float, WeightCount> weights { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
        float tintHue = 0; // a fraction of the hue circle, 0 red
        float tintSaturation = 0; // a tint is applied above 1e-6
        float coloration = 0; // kept for the document; nothing reads it
        bool operator==(const sParams& other) const noexcept = default;
    };

    Adjustment_BlackAndWhite() = default;
    Adjustment_BlackAndWhite(const Adjustment_BlackAndWhite& other);

    Adjustment_BlackAndWhite* Clone() const override { return new Adjustment_BlackAndWhite(*this); }
    void SetDefaultParams() override { params = sParams(); }
    eLayerAdjustmentType AdjustmentType() const override { return eAdjustBlackAndWhite; }
    bool IsEqualParameters(const Adjustment* other) const override;
    // Asks for sRGB RGB with the channel type unchanged.
    bool MakeOriginDataFormat(
        DataStorage::ChannelSet& channels, DataStorage::ChannelType& type, ProfilePtr& profile) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, int level, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    sParams params;

private:
    template <class T>
    void Evaluate(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, DataStorage::BaseProgressData* progress) const;
};

} // namespace Nuvra::Document
