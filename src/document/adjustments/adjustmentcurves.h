#pragma once

#include "document/adjustments/adjustment.h"
#include "document/adjustments/curvestables.h"

namespace Nuvra::Document {

// Maps every colour channel that has an entry through its own tone curve and then the composite
// curve (key 0). Channels without an entry are left alone; the empty map changes nothing.
class Adjustment_Curves : public Adjustment
{
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Curves")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Curves")

public:
    // The tables of one curve map, kept between renders in the caller's buffers under "Curves".
    struct sPrecalcParams : public RefCounted<MultiThreadedLocks>
    {
        DataStorage::CurvesTableMap luts;
        // The element type the tables were built for: a plane of another type rebuilds them.
        DataStorage::ChannelType type = 0;
    };

    Adjustment_Curves() = default;
    Adjustment_Curves(const Adjustment_Curves& other);

    Adjustment_Curves* Clone() const override { return new Adjustment_Curves(*this); }
    bool CompatibleColorSpace(DataStorage::ColorSpace space) const override;
    void SetDefaultParams() override { params.clear(); }
    eLayerAdjustmentType AdjustmentType() const override { return eAdjustCurves; }
    bool IsEqualParameters(const Adjustment* other) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, int level, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    DataStorage::CurvesParamMap params;

private:
    template <class T>
    void Evaluate(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const;
};

} // namespace Nuvra::Document
