// The histogram of one channel under an optional mask, tile by tile; a uniform tile is counted
// by its area without reading its elements.

#include "datastorage/histogram/histogrambins.h"
#include "datastorage/histogram/histogramdata.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Nuvra::DataStorage {

namespace {

using Count = HistogramData::Count;
using namespace HistogramBins;

// Elements of the tile's part (w x h from its first element) that the open mask tile admits.
template <class U> Count admitted(const U* mask, int w, int h)
{
    Count n = 0;
    // Rows lie TileSide elements apart even where the channel's edge cuts the part to a smaller w.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n += admits(mask[y * TileSide + x]) ? 1 : 0;
    return n;
}

// T is the element type of the data and U that of the mask. Counts are added to what bins already
// holds, so the caller clears them first; bins must have binCount<T>() entries.
template <class T, class U>
void SimpleProcessingT(Count* bins, const DataChannel& data, const DataChannel* mask, ProgressData* progress)
{
    // Neighbouring elements mostly share a bin: four sets of bins, taken in turn, keep one
    // increment from waiting on the last; they are summed at the end.
    constexpr int n = binCount<T>();
    // Only three extra sets are needed, as the caller's bins serve as the first. For 8-bit data
    // that is 768 counters, with the sets starting at 0, 256 and 512.
    std::vector<Count> lanes(size_t(3 * n), 0);
    Count* const sets[4] = { bins, lanes.data(), lanes.data() + n, lanes.data() + 2 * n };
    DataChannel::TileReadOnly maskTile;
    DataChannel::TileReadOnly dataTile;
    dataTile.setChannel(&data);
    forEachTile(data, progress, [&](int c, int r, int w, int h) {
        const MaskCover cover = maskCover<U>(mask, c, r, maskTile);
        if (cover == MaskCover::None)
            return;
        // From here on a null m means that every pixel of the tile counts.
        const U* m = cover == MaskCover::Each ? static_cast<const U*>(maskTile.data()) : nullptr;
        const int index = r * data.tilesAcross() + c;
        // A uniform 10 x 20 part adds 200 to one bin at once. With an open mask tile the admitted
        // elements still have to be counted one by one.
        if (data.isTileMonotone(index)) {
            T value {};
            data.getTileMonotoneValue(index, &value);
            const int bin = binOf(value);
            if (bin >= 0)
                bins[bin] += m ? admitted(m, w, h) : Count(w) * Count(h);
            return;
        }
        dataTile.switchTo(index);
        const T* d = static_cast<const T*>(dataTile.data());
        if (!d)
            return;
        for (int y = 0; y < h; ++y) {
            const T* row = d + y * TileSide;
            const U* mrow = m ? m + y * TileSide : nullptr;
            if constexpr (std::is_integral_v<T>) {
                // Integer values always have a bin, so without a mask the loop needs no test per
                // pixel. For w = 10 it takes pixels 0 to 7 in fours, and the loop after it adds 8
                // and 9 to the first set.
                if (!mrow) {
                    int x = 0;
                    for (; x + 4 <= w; x += 4) {
                        ++sets[0][binOf(row[x])];
                        ++sets[1][binOf(row[x + 1])];
                        ++sets[2][binOf(row[x + 2])];
                        ++sets[3][binOf(row[x + 3])];
                    }
                    for (; x < w; ++x)
                        ++sets[0][binOf(row[x])];
                    continue;
                }
            }
            for (int x = 0; x < w; ++x) {
                if (mrow && !admits(mrow[x]))
                    continue;
                const int bin = binOf(row[x]);
                // A NaN has bin -1, which would index before the array.
                if constexpr (std::is_floating_point_v<T>)
                    if (bin < 0)
                        continue;
                ++sets[x & 3][bin];
            }
        }
    });
    // This runs after a cancelled walk too, leaving partial counts in bins; ValidateT then keeps
    // the data dirty, so they are counted afresh.
    for (int k = 1; k < 4; ++k)
        for (int i = 0; i < n; ++i)
            bins[i] += sets[k][i];
}

template <class T>
void forChannelMask(Count* bins, const DataChannel& data, const DataChannel* mask, ProgressData* progress)
{
    // Without a mask no mask element is read, so one choice of U serves for all.
    if (!mask) {
        SimpleProcessingT<T, std::uint8_t>(bins, data, nullptr, progress);
        return;
    }
    switch (mask->channelType()) {
    case TypeU8:
        SimpleProcessingT<T, std::uint8_t>(bins, data, mask, progress);
        break;
    case TypeU16:
        SimpleProcessingT<T, std::uint16_t>(bins, data, mask, progress);
        break;
    case TypeFloat:
        SimpleProcessingT<T, float>(bins, data, mask, progress);
        break;
    case TypeDouble:
        SimpleProcessingT<T, double>(bins, data, mask, progress);
        break;
    default:
        break;
    }
}

} // namespace

void HistogramData::SimpleProcessing(
    int channel, const DataChannel& data, const DataChannel* mask, ProgressData* progress)
{
    Statistic* stat = writable(channel);
    if (!stat)
        return;
    // Asking for the writable bins also marks the cached figures as stale, so MaxShow and Total
    // are worked out again after the count.
    std::vector<Count>& bins = stat->writableBins();
    const size_t needed = data.channelType() == TypeU8 ? 256 : 2048;
    // The kernel does not check its bin index: 16-bit and float data reach bin 2047, so a vector
    // of 256 would be overrun. Equal sizes make the tile positions of mask and data correspond.
    if (bins.size() != needed || (mask && mask->size() != data.size()))
        return;
    switch (data.channelType()) {
    case TypeU8:
        forChannelMask<std::uint8_t>(bins.data(), data, mask, progress);
        break;
    case TypeU16:
        forChannelMask<std::uint16_t>(bins.data(), data, mask, progress);
        break;
    case TypeFloat:
        forChannelMask<float>(bins.data(), data, mask, progress);
        break;
    case TypeDouble:
        forChannelMask<double>(bins.data(), data, mask, progress);
        break;
    default:
        break;
    }
}

} // namespace Nuvra::DataStorage
