/*
 * Applies an operation to a rectangle of a channel, tile by tile, with the tile rows shared out
 * over pool threads. process sets the estimate and passes the rectangle to forBands, which cuts it
 * at tile-row borders and hands each band to processBand. There each tile's part inside the band
 * goes to the operation in one call. Bands share the two channels and the progress object, while
 * tile accessors and the copy buffer belong to one band. TileProgressRange brackets such a walk
 * with the opening and closing of its progress range.
 */
#include "formats/raw/rawbands.h"

#include "base/progressdata.h"
#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tiledescriptor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Nuvra::Document::FileFormat::RawBands {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::RectT;

namespace {

// One band of process(): each tile opened once. A tile the band overwrites whole is a fresh tile
// without a copy of the old one; in place, its argument is copied out first, since a tile shared
// with another plane would otherwise be copied under the channel's lock.
void processBand(const BaseDataProcessing& op, DataChannel* result, const DataChannel* source, const RectT<int>& band,
    ProgressData* progress)
{
    const bool inPlace = result == source;
    const size_t resultSize = size_t(result->elementSize());
    const size_t sourceSize = size_t(source->elementSize());
    // Allocated in 64-bit words so that the copied elements are suitably aligned; the extra word
    // covers the remainder of the division. Separate channels need no copy, so the buffer stays
    // empty.
    std::vector<std::uint64_t> copied(inPlace ? size_t(TileElements) * sourceSize / 8 + 1 : 0);
    DataChannel::TileReadOnly in(source, -1);
    DataChannel::TileReadWrite out(result, -1, DataChannel::TileReadWrite::QuickProbe);
    // The rectangle's bottom and right are exclusive, hence the minus one: a band that ends
    // exactly on a tile border must not open the tile beyond it.
    for (int ty = band.top / TileSide; ty <= (band.bottom - 1) / TileSide; ++ty) {
        for (int tx = band.left / TileSide; tx <= (band.right - 1) / TileSide; ++tx) {
            const RectT<int> square(tx * TileSide, ty * TileSide, tx * TileSide + TileSide, ty * TileSide + TileSide);
            const RectT<int> part = square & band;
            const int index = ty * result->tilesAcross() + tx;
            const bool whole = part == square;
            const void* a = nullptr;
            // A tile partly covered in place is left out here, because its old contents are kept
            // and can be read through the writable tile below.
            if (!inPlace || whole) {
                in.switchTo(ty * source->tilesAcross() + tx);
                a = in.data();
                if (inPlace && a) {
                    std::memcpy(copied.data(), a, size_t(TileElements) * sourceSize);
                    a = copied.data();
                    // Moves the reader off the tile before the same tile is opened for writing;
                    // from here on the copy is the argument.
                    in.switchTo(-1);
                }
            }
            out.switchTo(index, whole ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile);
            // Source and result are then the same memory, so the operation must cope with reading
            // an element from the place it writes.
            if (!a && inPlace && !whole)
                a = out.data();
            if (out.hasTile() && a) {
                // Counted in elements, since the two channels may have different element sizes. A
                // part that starts 3 rows down and 5 columns in has offset 3 * TileSide + 5.
                const size_t offset = size_t((part.top - square.top) * TileSide + (part.left - square.left));
                // Rows that span the tile's full width lie end to end, so they are passed as one
                // long row; narrower parts keep their width and height.
                const Nuvra::Detail::SizeT<int> size = part.width() == TileSide
                    ? Nuvra::Detail::SizeT<int>(TileSide * part.height(), 1)
                    : Nuvra::Detail::SizeT<int>(part.width(), part.height());
                op.Process(static_cast<unsigned char*>(out.data()) + offset * resultSize,
                    static_cast<const unsigned char*>(a) + offset * sourceSize, size, index);
            }
            out.done();
            if (progress) {
                progress->addDone();
                // Checked after the tile is closed and counted, so a cancel leaves no tile half
                // processed.
                if (progress->isCanceled())
                    return;
            }
        }
    }
}

} // namespace

void forBands(const RectT<int>& rect, const std::function<void(const RectT<int>&)>& fn, int threads)
{
    if (rect.isEmpty())
        return;
    // The row numbers given to the callback count from this tile row. If the rectangle starts in
    // tile row 3, the range 2 to 4 covers tile rows 5 and 6.
    const int firstRow = rect.top / TileSide;
    const int rows = (rect.bottom - 1) / TileSide - firstRow + 1;
    const int workers = std::min(std::max(threads, 1), DataStorage::resolveThreads(0));
    DataStorage::parallelRows(rows, BandTileRows, workers, [&](int first, int end) {
        // Clipping matters for the first and last bands, whose tile rows may reach outside the
        // rectangle.
        const int top = std::max(rect.top, (firstRow + first) * TileSide);
        const int bottom = std::min(rect.bottom, (firstRow + end) * TileSide);
        fn(RectT<int>(rect.left, top, rect.right, bottom));
    });
}

void process(const BaseDataProcessing& op, DataChannel* result, const DataChannel* source, const RectT<int>& rect,
    ProgressData* progress)
{
    if (progress) {
        if (progress->isCanceled())
            return;
        // Set once before the bands start, because they all count their tiles towards the same
        // total.
        progress->setEstimate(ProgressIsolation::tileCount(rect));
    }
    forBands(rect, [&](const RectT<int>& band) {
        // Bands that begin after a cancel do nothing, so the walk ends without waiting for the
        // remaining tiles.
        if (!(progress && progress->isCanceled()))
            processBand(op, result, source, band, progress);
    });
}

TileProgressRange::TileProgressRange(ProgressData* progress, const RectT<int>& rect)
    : m_progress(progress)
{
    ProgressIsolation::progressInit(m_progress, rect);
}

TileProgressRange::~TileProgressRange()
{
    ProgressIsolation::progressDone(m_progress);
}

} // namespace Nuvra::Document::FileFormat::RawBands
