#pragma once

// The sensor readers' 16-bit RGB rows on their way into the plane, gathered a tile row at a time
// and written into the colour channels on threads of their own (one per channel, when the pool's
// budget is more than one thread; else on the reader's thread) while the reader decodes the rows
// that follow.
//
// Written one by one, every row opened, converted into and re-examined each of the tiles it
// crosses: a tile was opened once per row, 64 times in all, and the reading of a sensor (a step on
// one thread) spent more time on that, and on faulting in the fresh tiles' memory, than on
// decoding. A band holds the rows of one tile row; each colour channel takes it in one pass, each
// tile opened once and, where the band covers it, written whole.
//
// What reaches the plane is what row-by-row writes would have left there: each row given is
// written as given, rows never given are not written, and a row given twice keeps its last
// contents. Each channel takes the bands in the order they were left, so a later band wins over an
// earlier one. The writers hold the colour channels themselves, not the plane: while rows are held
// or written the reader must not touch the plane, and flush() returns when every row given is in
// it. A failed write (no memory for a tile) stops the writing; the next band handed over or the
// flush rethrows it. An exception of the reader itself (a damaged file) leaves the writes that are
// under way to end before the band goes; the channels they write stay alive until then.

#include "datastorage/tiles/tiledescriptor.h"
#include "formats/rgbstruct.h"

#include <cstdint>
#include <memory>

namespace Nuvra::DataStorage {
class PixelPlane;
}

namespace Nuvra::Document::FileFormat {

class RawRowBand
{
public:
    using Pixel = RGBstruct<unsigned short>;
    // Rows of one band: a tile row of the plane, whose rows the presence mask has a bit for each.
    static constexpr int Rows = DataStorage::TileSide;
    static_assert(Rows <= 64, "one bit of the presence mask per row");
    // Band buffers: one being filled while the others wait for the writers or are written; past
    // that the reader waits for the writers.
    static constexpr int Buffers = 3;

    RawRowBand();
    ~RawRowBand();
    RawRowBand(const RawRowBand&) = delete;
    RawRowBand& operator=(const RawRowBand&) = delete;

    // Rows of `plane` (its red, green and blue channels 16-bit) come next, `width` pixels each.
    // Rows still held for earlier contents of the plane object are dropped.
    void begin(DataStorage::PixelPlane& plane, std::uint32_t width);
    // The buffer of plane row y (width pixels), to be filled in whole by the caller before the next
    // call; held rows of another band are handed to the writers first.
    Pixel* row(std::uint32_t y);
    // Writes every row given so far and returns when they are in the plane.
    void flush();

private:
    struct Shared;
    std::unique_ptr<Shared> m_shared;
};

} // namespace Nuvra::Document::FileFormat
