#pragma once

#include "document/adjustments/adjustment.h"
#include "document/adjustments/levelstables.h"

namespace Nuvra::Document {

// Remaps every colour channel through a levels curve of its own, followed by the composite curve
// (key 0), which acts only on channels that have an entry. An empty map changes nothing.
class Adjustment_Levels : public Adjustment
{
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Levels")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Levels")

public:
    Adjustment_Levels() = default;
    Adjustment_Levels(const Adjustment_Levels& other);

    Adjustment_Levels* Clone() const override { return new Adjustment_Levels(*this); }
    bool CompatibleColorSpace(DataStorage::ColorSpace space) const override;
    void SetDefaultParams() override { params.clear(); }
    eLayerAdjustmentType AdjustmentType() const override { return eAdjustLevels; }
    bool IsEqualParameters(const Adjustment* other) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, int level, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    DataStorage::LevelsParamMap params;

    // The tables of the last render, kept in the render node's scratch buffers under "Levels":
    // rebuilt when the parameters, the element type or the inversion changed.
    struct sPrecalcParams : public RefCounted<MultiThreadedLocks>
    {
        DataStorage::LevelsTableMap tables;
        DataStorage::ChannelType type = 0;
        bool inverted = false;
    };
    // Whether the cached tables were built from these parameters.
    static bool IsCurrent(const DataStorage::LevelsTableMap& tables, const DataStorage::LevelsParamMap& params);

private:
    template <class T>
    void Evaluate(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const;
};

} // namespace Nuvra::Document
