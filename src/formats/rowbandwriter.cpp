/*
 * Collects plane rows in one band buffer and writes them as a single rectangle when a row of
 * another band is asked for or flush is called. A pointer from row() is good only until the band
 * changes, as the same memory then serves the next one.
 */
#include "formats/rowbandwriter.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tiledescriptor.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;

RowBandWriter::RowBandWriter(PixelPlane& plane, const PixelFormat& format, unsigned rowBytes)
    : m_plane(plane)
    , m_format(format)
    , m_rowBytes(rowBytes)
    , m_band(std::size_t(rowBytes) * std::size_t(std::min(TileSide, std::max(plane.height(), 1))))
{
}

unsigned char* RowBandWriter::row(int y)
{
    // If TileSide were 64, row 130 would give top 128 and so row 2 of the buffer.
    const int top = y - y % TileSide;
    if (top != m_bandTop) {
        flush();
        m_bandTop = top;
        m_first = y;
        m_last = y;
    } else {
        m_first = std::min(m_first, y);
        m_last = std::max(m_last, y);
    }
    return m_band.data() + std::size_t(y - top) * m_rowBytes;
}

// Writes the rows asked for since the last flush, as one rectangle.
void RowBandWriter::flush()
{
    if (m_bandTop < 0 || m_last < m_first)
        return;
    const RectT<int> rect(0, m_first, m_plane.width(), m_last + 1);
    setData(m_plane, rect, m_band.data() + std::size_t(m_first - m_bandTop) * m_rowBytes, m_rowBytes, m_format);
    // Empties the range, so a second flush with no row in between writes nothing.
    m_last = m_first - 1;
}

} // namespace Nuvra::Document::FileFormat
