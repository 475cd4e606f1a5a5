#pragma once

#include "document/adjustments/adjustment.h"

namespace Nuvra::Document {

// One linear mapping of every colour channel: contrast scales the distance from the middle of
// the range, brightness scales the result. Works on RGB; a Lab plane has only L adjusted, a CMYK
// plane is mapped through the complement.
class Adjustment_BrightnessContrast : public Adjustment
{
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Brigtness/Contrast")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/BrightnessContrast")

public:
    Adjustment_BrightnessContrast() = default;
    Adjustment_BrightnessContrast(const Adjustment_BrightnessContrast& other);

    Adjustment_BrightnessContrast* Clone() const override { return new Adjustment_BrightnessContrast(*this); }
    void SetDefaultParams() override
    {
        brightness = 0.0;
        contrast = 0.0;
    }
    eLayerAdjustmentType AdjustmentType() const override { return eAdjustBrightnessContrast; }
    bool IsEqualParameters(const Adjustment* other) const override;
    // Asks for sRGB RGB with the channel type unchanged.
    bool MakeOriginDataFormat(
        DataStorage::ChannelSet& channels, DataStorage::ChannelType& type, ProfilePtr& profile) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, int level, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    // Gain and offset of the kernel in the channel's units for the middle m and maximum M.
    void Coefficients(float middle, float maximum, bool cmyk, float& gain, float& offset) const;

    // -200 to 200 each.
    double brightness = 0.0;
    double contrast = 0.0;
};

} // namespace Nuvra::Document
