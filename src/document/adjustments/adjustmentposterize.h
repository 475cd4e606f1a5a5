#pragma once

#include "document/adjustments/adjustment.h"

namespace Nuvra::Document {

// Rounds every colour channel to multiples of a step, then cleans the edges between the flat
// areas with passes that give a pixel the value two opposite neighbours share. Works on RGB.
class Adjustment_Posterize : public Adjustment
{
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Posterize")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Posterize")

public:
    static constexpr int DefaultStep = 32;
    static constexpr int DefaultPasses = 2;

    Adjustment_Posterize() = default;
    Adjustment_Posterize(const Adjustment_Posterize& other);

    Adjustment_Posterize* Clone() const override { return new Adjustment_Posterize(*this); }
    void SetDefaultParams() override
    {
        step = DefaultStep;
        passes = DefaultPasses;
    }
    eLayerAdjustmentType AdjustmentType() const override { return eAdjustPosterize; }
    bool IsEqualParameters(const Adjustment* other) const override;
    // Asks for sRGB RGB with the channel type unchanged.
    bool MakeOriginDataFormat(
        DataStorage::ChannelSet& channels, DataStorage::ChannelType& type, ProfilePtr& profile) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, int level, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    // Distance between the output levels in 8-bit units, 1 to 255.
    int step = DefaultStep;
    // Clean-up passes, 0 to 8.
    int passes = DefaultPasses;
};

} // namespace Nuvra::Document
