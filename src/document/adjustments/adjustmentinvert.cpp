/*
 * Inverts the chosen channels by handing each one's dirty region to a ready-made inversion
 * operator for the destination's element type. It works in place or between two planes, and goes
 * on to no further channel once canceled.
 */
#include "document/adjustments/adjustmentinvert.h"

#include "datastorage/processing/processinginvert.h"
#include "document/adjustments/adjustmentsupport.h"

namespace Nuvra::Document {

using namespace DataStorage;

void Adjustment_Invert::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
    int /*level*/, BaseProgressData* progress, tBufferMgr<PixelPlane>& /*buffers*/) const
{
    const ChannelSet channels = AdjustmentSupport::workedChannels(dirty.channelSet());
    AdjustmentSupport::Steps steps(progress, channels.count());
    const int type = destination.commonType();
    // Keeps GetDataProcessing_invert from being asked for an element type outside these three.
    if (type != TypeU8 && type != TypeU16 && type != TypeFloat)
        return;
    const ProcessingPtr invert = GetDataProcessing_invert(type, type);
    const bool inPlace = &source == &destination;
    for (Channel c : channels) {
        if (!destination.hasChannel(c) || (!inPlace && !source.hasChannel(c)))
            continue;
        steps.next();
        DataProcessingResult result { destination.channelReadWrite(c), dirty[c], false, 0 };
        // In place, the argument is the very channel being written, so no second plane is needed.
        const DataChannel* argument = inPlace ? result.channel : source.channelReadOnly(c);
        DataProcessing(*invert, result, DataProcessingArgument { argument, PointT<int>(0, 0) }, steps.record());
        if (steps.canceled())
            return;
    }
}

} // namespace Nuvra::Document
