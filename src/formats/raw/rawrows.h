#pragma once

// Shared pieces of the raw steps: the cancel check after a tile-driven step, and the row buffers
// through which the demosaics stream a plane as 32-bit float records with border columns.

#include "base/geometry.h"
#include "datastorage/plane/pixelplane.h"
#include "formats/rgbstruct.h"

#include <vector>

namespace Nuvra::DataStorage {
class ProgressData;
class PixelFormat;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document::FileFormat::RawRows {

using RGBf = RGBstruct<float>;

// The tile driver stops quietly on a cancel; the raw steps turn that into a failed load.
void throwIfCanceled(const DataStorage::ProgressData* progress);

// The end of a step that built its result aside: with ReleaseSource the old plane's tiles go
// back to the system now. The tile pool would keep them for a second, long enough for the next
// step's planes to come on top of them, and its blocks of one size never serve another.
void releaseSource(DataStorage::PixelPlane& old, int use);
// The same for one source channel whose result is made.
void releaseChannel(DataStorage::PixelPlane& source, DataStorage::Channel code, int use);

// The float red, green, blue format of the demosaics' rows.
const DataStorage::PixelFormat& rgbFormat();

// Channel of the record by index 0 red, 1 green, 2 blue (any larger index counts as blue).
inline float& channel(RGBf& p, unsigned c) noexcept
{
    return c == 0 ? p.red : (c == 1 ? p.green : p.blue);
}
inline float channel(const RGBf& p, unsigned c) noexcept
{
    return c == 0 ? p.red : (c == 1 ? p.green : p.blue);
}

// A row of `width` records with `border` extra records on each side; at(x) for x in
// -border .. width + border - 1. Reads and writes of the plane clip to it, so rows below the last
// leave the buffer as it was.
template <class T> class BorderRow
{
public:
    BorderRow() = default;
    BorderRow(int width, int border)
        : m_data(size_t(width) + 2 * size_t(border))
        , m_border(border)
    {
    }
    T& at(int x) noexcept { return m_data[size_t(x + m_border)]; }
    const T& at(int x) const noexcept { return m_data[size_t(x + m_border)]; }
    T* image() noexcept { return m_data.data() + m_border; }
    const T* image() const noexcept { return m_data.data() + m_border; }
    void clear() { std::fill(m_data.begin(), m_data.end(), T()); }

private:
    std::vector<T> m_data;
    int m_border = 0;
};

// Row y of the plane's red, green and blue into the row's image columns.
void readRow(const DataStorage::PixelPlane& plane, int y, BorderRow<RGBf>& row);
void writeRow(DataStorage::PixelPlane& plane, int y, const BorderRow<RGBf>& row);

// A column index in 0..w-1 for a border column: the nearest column `period` steps inward, stepping
// again while still outside (a plane narrower than the period takes its nearest column).
inline int inwardColumn(int c, int w, int period) noexcept
{
    while (c < 0)
        c += period;
    while (c >= w)
        c -= period;
    return c < 0 ? 0 : (c >= w ? w - 1 : c);
}

// A ring of rows addressed by absolute row number; rotating costs nothing.
template <class Row> class RowRing
{
public:
    RowRing(int count, const Row& prototype)
        : m_rows(size_t(count), prototype)
    {
    }
    Row& operator[](int row) noexcept
    {
        const int n = int(m_rows.size());
        return m_rows[size_t(((row % n) + n) % n)];
    }

private:
    std::vector<Row> m_rows;
};

} // namespace Nuvra::Document::FileFormat::RawRows
