#pragma once

#include "cmm/profile/cprofile.h"
#include "datastorage/base/progressdata.h"
#include "datastorage/base/smartptr.h"
#include "datastorage/base/types.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/channelsdirty.h"
#include "document/scriptable.h"

namespace Nuvra::Document {

// Base of the adjustments that adjustment layers hold; the kinds come with the adjustments.
// The renderer runs an adjustment on the composite below its layer, level by level.
class Adjustment : public Scriptable
{
    Q_OBJECT

public:
    using ProfilePtr = SmartPtr<CMM::cProfile>;

    Adjustment();
    Adjustment(const Adjustment& other);
    ~Adjustment() override;

    // Whether the adjustment works on documents of that colour space.
    virtual bool CompatibleColorSpace(DataStorage::ColorSpace space) const = 0;
    // Resets the parameters to the adjustment's defaults.
    virtual void SetDefaultParams() = 0;
    // Lets the adjustment ask for the data format it runs on instead of the given one; true when
    // it changed something. The base changes nothing.
    virtual bool MakeOriginDataFormat(
        DataStorage::ChannelSet& channels, DataStorage::ChannelType& type, ProfilePtr& profile) const;
    // Adjusts the dirty regions of the source into the destination (the renderer passes one plane
    // twice) at that pyramid level; progress may be null.
    virtual void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
        const DataStorage::ChannelsDirty& dirty, int level, DataStorage::BaseProgressData* progress,
        tBufferMgr<DataStorage::PixelPlane>& buffers) const = 0;
    // Whether the parameters equal another adjustment's; the base says yes.
    virtual bool IsEqualParameters(const Adjustment* other) const;
};

} // namespace Nuvra::Document
