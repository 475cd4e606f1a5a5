#pragma once

// Rows of a plane collected and written one band of tiles at a time. A reader that hands the
// plane single rows makes every tile of the row open, take one row and close again, and a tile
// is checked for one repeated value each time it closes: for rows arriving bottom-up that check
// walks the whole still-empty tile per row. Writing a band of TileSide rows closes each tile once.
//
// Rows come in sequence, top-down or bottom-up; a row outside the current band writes the band
// first, and what is written of a band is the rows from the first to the last asked for. `flush`
// must be called after the last row (the destructor does not write: it may run while an error
// unwinds).

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/pixelplane.h"

#include <vector>

namespace Nuvra::Document::FileFormat {

class RowBandWriter
{
public:
    // rowBytes: bytes of one row in format, at least the plane's width of pixels.
    RowBandWriter(DataStorage::PixelPlane& plane, const DataStorage::PixelFormat& format, unsigned rowBytes);

    // The buffer for plane row y (0 <= y < height), to be filled with rowBytes bytes.
    unsigned char* row(int y);
    void flush();

private:
    DataStorage::PixelPlane& m_plane;
    DataStorage::PixelFormat m_format;
    unsigned m_rowBytes;
    std::vector<unsigned char> m_band;
    int m_bandTop = -1; // first row of the current band, -1 before the first row
    int m_first = 0, m_last = -1; // rows asked for in the current band
};

} // namespace Nuvra::Document::FileFormat
