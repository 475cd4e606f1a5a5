#pragma once

#include "document/adjustments/adjustment.h"

#include <array>

namespace Nuvra::Document {

// Shifts the hue, scales the saturation and shifts the intensity of every pixel (the Master entry)
// or of six feathered hue ranges, on float R, G, B in sRGB through a table of 1025 hue steps.
class Adjustment_HueSaturation : public Adjustment
{
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Hue/Saturation")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/HueSaturation")

public:
    enum Range { Master = 0, Reds, Yellows, Greens, Cyans, Blues, Magentas, RangeCount };

    struct sRange
    {
        float hue = 0; // radians
        float saturation = 0;
        float lightness = 0;
        // Feather start, full-effect start, full-effect end, feather end, in radians on the scale
        // where red lies at -pi and pi and cyan at 0.
        float positions[4] = {};
    };

    struct sParams
    {
        sParams();
        // Every one of the 49 floats within 1e-6.
        bool operator==(const sParams& other) const noexcept;

        std::array<sRange, RangeCount> ranges;
    };

    static constexpr int TableSteps = 1024;

    struct sDelta
    {
        float hue = 0;
        float saturation = 0;
        float lightness = 0;
    };

    // The deltas of hue step j (hue j * 2 pi / 1024) for the parameters they were built from; kept
    // between renders in the caller's buffers under "HueSaturation".
    struct sPrecalcParams : public RefCounted<MultiThreadedLocks>
    {
        sParams params;
        std::array<sDelta, TableSteps + 1> table {};
    };

    Adjustment_HueSaturation() = default;
    Adjustment_HueSaturation(const Adjustment_HueSaturation& other);

    Adjustment_HueSaturation* Clone() const override { return new Adjustment_HueSaturation(*this); }
    void SetDefaultParams() override { params = sParams(); }
    eLayerAdjustmentType AdjustmentType() const override { return eAdjustHueSaturation; }
    bool IsEqualParameters(const Adjustment* other) const override;
    // Asks for float sRGB RGB.
    bool MakeOriginDataFormat(
        DataStorage::ChannelSet& channels, DataStorage::ChannelType& type, ProfilePtr& profile) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, int level, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    sParams params;
};

// Rebuilds the table from the record's parameters.
void Create(Adjustment_HueSaturation::sPrecalcParams& pre);

// Hue (radians, 0 to 2 pi), saturation and intensity (0 to 1) of a float R, G, B.
void RGB2HSL(float r, float g, float b, float& h, float& s, float& i) noexcept;

// The table step a hue reads: 0 to 1024; NaN reads step 0, hues beyond the ends the nearest end.
int HueTableIndex(float hue) noexcept;

// One pixel adjusted by the table: R, G, B in place.
void HueSaturationProcessing(
    float& r, float& g, float& b, const Adjustment_HueSaturation::sPrecalcParams& pre) noexcept;

} // namespace Nuvra::Document
