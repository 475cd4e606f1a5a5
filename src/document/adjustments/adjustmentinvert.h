#pragma once

#include "document/adjustments/adjustment.h"

namespace Nuvra::Document {

// Replaces every value of the adjusted channels by its complement in the channel type's range,
// in the document's own colour space. No parameters, no panel.
class Adjustment_Invert : public Adjustment
{
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Invert")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Invert")

public:
    Adjustment_Invert() = default;
    Adjustment_Invert(const Adjustment_Invert& other) = default;

    Adjustment_Invert* Clone() const override { return new Adjustment_Invert(*this); }
    void SetDefaultParams() override { }
    eLayerAdjustmentType AdjustmentType() const override { return eAdjustInvert; }
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, int level, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
};

} // namespace Nuvra::Document
