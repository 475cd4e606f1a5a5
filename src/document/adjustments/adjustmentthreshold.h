#pragma once

#include "document/adjustments/adjustment.h"

namespace Nuvra::Document {

// Turns the pixels below into black and white: RGB by luminance, Lab by L (A and B go to the
// neutral middle), other colour spaces channel by channel. A value equal to the level is black.
class Adjustment_Threshold : public Adjustment
{
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Threshold")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Threshold")

public:
    static constexpr int DefaultThreshold = 50;

    Adjustment_Threshold() = default;
    Adjustment_Threshold(const Adjustment_Threshold& other);

    Adjustment_Threshold* Clone() const override { return new Adjustment_Threshold(*this); }
    void SetDefaultParams() override { threshold = DefaultThreshold; }
    eLayerAdjustmentType AdjustmentType() const override { return eAdjustThreshold; }
    bool IsEqualParameters(const Adjustment* other) const override;
    // CMYK is judged in sRGB; a lone non-colour channel is handed over without a profile.
    bool MakeOriginDataFormat(
        DataStorage::ChannelSet& channels, DataStorage::ChannelType& type, ProfilePtr& profile) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, int level, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    // Percent of the channel range, 0 to 100.
    int threshold = DefaultThreshold;
};

} // namespace Nuvra::Document
