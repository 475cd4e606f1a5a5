#pragma once

// Reduction of coarser pyramid levels on several threads. A level is reduced from the finer one
// in bands of one tile row, each band by a pyramid of its own over a snapshot of the finer level
// (so the bands share no lock), and the tiles are then taken over by the pyramid. The pixels are
// those the pyramid's own reads compute; only the work is spread.

#include "datastorage/base/region.h"
#include "datastorage/plane/channelset.h"

#include <atomic>

namespace Nuvra::DataStorage {

class DataPyramid;

// Reduces the level (coarser than the base) over the region of its own pixels from the finer
// level, whose tiles there must be valid to be taken over. Nothing is taken over when the pyramid
// was invalidated while the bands ran. False when the cancel word was seen set.
bool reduceLevelInBands(const DataPyramid& pyramid, int level, const tRegion<int>& region, const ChannelSet& channels,
    const std::atomic<unsigned>* cancel = nullptr);

// Makes the levels between the base and `level` valid over what the region of level `level`
// derives from, reducing only tiles not yet valid. What a concurrent change leaves invalid is
// computed by the next read, as before.
void validateInBands(const DataPyramid& pyramid, int level, const tRegion<int>& region, const ChannelSet& channels);

} // namespace Nuvra::DataStorage
