#pragma once

#include "base/progressdata.h"
#include "base/smartptr.h"
#include "base/types.h"
#include "cmm/profile/cprofile.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/channelsdirty.h"
#include "document/scriptable.h"

class QWidget;

namespace Nuvra::Document {

class AdjustLayer;

// The kind codes of the adjustments; code 4 has a name but no class.
enum eLayerAdjustmentType : int {
    eAdjustLevels = 0,
    eAdjustCurves = 1,
    eAdjustBrightnessContrast = 2,
    eAdjustHueSaturation = 3,
    eAdjustColorBalance = 4,
    eAdjustInvert = 5,
    eAdjustThreshold = 6,
    eAdjustPosterize = 7,
    eAdjustBlackAndWhite = 8,
};

// Base of the adjustments that adjustment layers hold.
// The renderer runs an adjustment on the composite below its layer, level by level.
class Adjustment : public Scriptable
{
    Q_OBJECT

public:
    using ProfilePtr = SmartPtr<CMM::cProfile>;
    // Makes the property panel of one kind for a layer; installed by the panels library, so the
    // model holds no widget code.
    using PropertyUIFactory = QWidget* (*)(const AdjustLayer* layer);

    Adjustment();
    Adjustment(const Adjustment& other);
    ~Adjustment() override;

    // The panel of this kind for the AdjustLayer `layer`, unstarted and without parent; null for
    // a kind without a panel, without a layer, or before the panels library installed its makers.
    QWidget* MakePropertyUI(const void* layer) const override;
    // Whether the parameters still apply to documents of that colour space; the base says yes.
    virtual bool CompatibleColorSpace(DataStorage::ColorSpace space) const;
    // Resets the parameters to the adjustment's defaults.
    virtual void SetDefaultParams() = 0;
    virtual eLayerAdjustmentType AdjustmentType() const = 0;
    // Whether the parameters equal another adjustment's of the same kind; the base says yes.
    virtual bool IsEqualParameters(const Adjustment* other) const;
    // Lets the adjustment ask for the data format it runs on instead of the given one; true when
    // a change of any channel must recompute every colour channel. The base changes nothing.
    virtual bool MakeOriginDataFormat(
        DataStorage::ChannelSet& channels, DataStorage::ChannelType& type, ProfilePtr& profile) const;
    // Adjusts the dirty regions of the source into the destination (the renderer passes one plane
    // twice) at that pyramid level; progress may be null.
    virtual void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, int level, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const = 0;

    // The English name of a kind code, "" outside the table.
    static const char* KindName(int type) noexcept;
    static void SetPropertyUIFactory(eLayerAdjustmentType type, PropertyUIFactory factory) noexcept;
};

} // namespace Nuvra::Document
