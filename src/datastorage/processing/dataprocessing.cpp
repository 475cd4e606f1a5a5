/*
 * Checks operand types, fills the part of the result region that was not covered, estimates the
 * work for progress reports, and starts runDriver for one to three arguments. The helpers keep no
 * state of their own.
 */
#include "datastorage/processing/tiledriver.h"

// The driver's shared pieces and its one- to three-argument forms; the four- and five-argument
// forms are in dataprocessing_wide.cpp, so that the instances compile side by side.

namespace Nuvra::DataStorage {

namespace DriverDetail {

void checkType(const BaseDataProcessing& op, unsigned index, const DataChannel* channel)
{
    // Index 0 is the result. Process gets untyped pointers, so a mismatch would misread the
    // elements; qFatal ends the program instead.
    const int expected = op.ArgumentType(index);
    if (channel->channelType() != expected)
        qFatal("Different type of argument%d ( DataChannel: %d, Function: %d )\n", int(index), channel->channelType(),
            expected);
}

void fillUncovered(DataProcessingResult& result, const tRegion<int>& covered)
{
    if (!result.fillOutside)
        return;
    DataChannel* const target = result.channel;
    unsigned char value[8] = {};
    if (target->channelType() == TypeU8)
        value[0] = result.fillValue;
    else if (!convertMemory(value, &result.fillValue, target->channelType(), TypeU8, 1))
        return;
    // Works on a copy, so result.region stays intact: with x from 0 to 100 requested and 0 to 64
    // covered, 64 to 100 is filled.
    tRegion<int> rest = result.region;
    for (const auto& r : covered)
        rest.Exclude(r);
    for (const auto& r : rest)
        target->fillRect(r, value);
}

void setEstimate(BaseProgressData* progress, const tRegion<int>& region)
{
    if (!progress)
        return;
    long long visits = 0;
    // Counts the tiles each rectangle touches: x from 60 to 130 gives 3 - 0 = 3 columns. A tile
    // touched by two rectangles counts twice, and the cast makes the product 64-bit.
    for (const auto& r : region)
        visits += (long long)(ceilDiv64(r.right) - floorDiv64(r.left)) * (ceilDiv64(r.bottom) - floorDiv64(r.top));
    progress->setEstimate(int(std::min<long long>(visits, INT_MAX)));
}

} // namespace DriverDetail

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    BaseProgressData* progress)
{
    DriverDetail::runDriver<1>(op, result, { &a1 }, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, BaseProgressData* progress)
{
    DriverDetail::runDriver<2>(op, result, { &a1, &a2 }, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, const DataProcessingArgument& a3, BaseProgressData* progress)
{
    DriverDetail::runDriver<3>(op, result, { &a1, &a2, &a3 }, progress);
}

} // namespace Nuvra::DataStorage
