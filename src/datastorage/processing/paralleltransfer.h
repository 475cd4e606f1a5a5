#pragma once

#include "base/geometry.h"

#include <span>

namespace Nuvra::DataStorage {

class DataChannel;

// getData() and setData() of one large rectangle of several channels, each channel with a buffer
// of its own laid out alike (rowBytes), on up to `threads` threads (parallelFor's budget for
// threads <= 0). The work is cut into bands of whole tile rows of one channel, one band to a call,
// so that no tile is read or written by two threads and every byte lands where the serial calls
// put it. All channels' bands share one parallel call: a call per channel leaves most of the team
// idle at each end and puts every thread on the same channel's lock. For a filter's source area,
// many tiles wide and high, which one thread copied while the rest of the team waited.
void getDataParallel(std::span<const DataChannel* const> channels, const RectT<int>& rect,
    std::span<void* const> buffers, unsigned int rowBytes, int threads);
void setDataParallel(std::span<DataChannel* const> channels, const RectT<int>& rect,
    std::span<const void* const> buffers, unsigned int rowBytes, int threads);

} // namespace Nuvra::DataStorage
