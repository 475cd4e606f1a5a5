#include "datastorage/processing/paralleltransfer.h"

#include "datastorage/processing/workerteam.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tiledescriptor.h"

#include <algorithm>
#include <cstddef>

namespace Nuvra::DataStorage {

namespace {

// move(k, band, offset) for each band of whole tile rows of rect, within the largest channel, for
// each channel k; offset is the band's first byte in a buffer laid out for rect. getData() and
// setData() leave what lies outside a smaller channel as the serial call leaves it.
template <class Channel, class Move>
void inBands(std::span<Channel* const> channels, const RectT<int>& rect, unsigned int rowBytes, int threads, Move move)
{
    RectT<int> bounds;
    for (Channel* channel : channels)
        bounds = bounds | channel->rect();
    const RectT<int> r = rect & bounds;
    if (r.isEmpty())
        return;
    const int firstRow = r.top / TileSide;
    const int rows = (r.bottom - 1) / TileSide - firstRow + 1;
    const int count = int(channels.size());
    parallelRows(rows * count, 1, threads, [&](int first, int end) {
        for (int item = first; item < end; ++item) {
            const int k = item % count, row = firstRow + item / count;
            const RectT<int> band(
                r.left, std::max(r.top, row * TileSide), r.right, std::min(r.bottom, (row + 1) * TileSide));
            const std::size_t element = std::size_t(channels[std::size_t(k)]->elementSize());
            move(k, band,
                std::size_t(static_cast<long long>(band.top) - rect.top) * rowBytes
                    + std::size_t(static_cast<long long>(band.left) - rect.left) * element);
        }
    });
}

} // namespace

void getDataParallel(std::span<const DataChannel* const> channels, const RectT<int>& rect,
    std::span<void* const> buffers, unsigned int rowBytes, int threads)
{
    inBands(channels.first(std::min(channels.size(), buffers.size())), rect, rowBytes, threads,
        [&](int k, const RectT<int>& band, std::size_t offset) {
            getData(*channels[std::size_t(k)], band, static_cast<unsigned char*>(buffers[std::size_t(k)]) + offset,
                rowBytes);
        });
}

void setDataParallel(std::span<DataChannel* const> channels, const RectT<int>& rect,
    std::span<const void* const> buffers, unsigned int rowBytes, int threads)
{
    inBands(channels.first(std::min(channels.size(), buffers.size())), rect, rowBytes, threads,
        [&](int k, const RectT<int>& band, std::size_t offset) {
            setData(*channels[std::size_t(k)], band,
                static_cast<const unsigned char*>(buffers[std::size_t(k)]) + offset, rowBytes);
        });
}

} // namespace Nuvra::DataStorage
