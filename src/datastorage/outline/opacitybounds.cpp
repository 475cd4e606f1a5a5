/*
 * Finds the smallest rectangle around the elements of a tiled channel that differ from a
 * background value. opacityBounds clips the request to the channel, picks the element type and
 * uses zero as background; tOpacityBounds takes the background from its caller and runs one
 * BoundsScan. The passes of a scan share one tile reader and one box that only ever grows. The top
 * and bottom passes fix the rows first, because the side passes read no rows outside them.
 */
#include "datastorage/outline/opacitybounds.h"

#include <algorithm>
#include <cstring>

namespace Nuvra::DataStorage {

namespace {

// Measures the box of the counted elements from the outside inwards, so that as few elements
// as possible are read: top and bottom from the outer tile rows, left and right only between
// them and only outside the box found so far. Uniform tiles are judged by their one value.
template <class T> class BoundsScan
{
public:
    // The box starts inverted, with its left edge at the right of the rectangle and its top at the
    // bottom, so that the first counted element sets all the edges it touches through plain min
    // and max.
    BoundsScan(const DataChannel& channel, const RectT<int>& rect, T background)
        : m_rect(rect)
        , m_background(background)
        , m_across(channel.tilesAcross())
        , m_reader(&channel, -1)
        , x0(rect.right)
        , y0(rect.bottom)
        , x1(rect.left)
        , y1(rect.top)
    {
    }

    RectT<int> run()
    {
        topPass();
        // One counted element is enough to make x0 < x1, so this holds only when nothing counted.
        // The result is then the inverted starting box, not four zeros, and the passes below,
        // which need a valid y0, are skipped.
        if (x0 >= x1)
            return { x0, y0, x1, y1 };
        // The top pass found an element in the tile row of y0, and this pass searches up to that
        // row, so it is certain to set y1 above y0. The side passes depend on that when they
        // compute y1 - 1.
        bottomPass();
        if (x0 > m_rect.left)
            leftPass();
        if (x1 < m_rect.right)
            rightPass();
        return { x0, y0, x1, y1 };
    }

private:
    // Unequal is also true for unordered operands: a NaN counts, -0 against 0 does not.
    bool counts(T v) const { return v != m_background; }

    // Division truncates towards zero, so this is the right tile only for coordinates that are not
    // negative.
    static int tileOf(int c) { return c / TileSide; }

    // Opens tile (tr, tc); true with its value when it is uniform.
    bool open(int tr, int tc, T& value)
    {
        m_reader.switchTo(tr * m_across + tc);
        // row() and the column lookups subtract this origin, so it has to change together with the
        // reader's tile.
        m_originX = tc * TileSide;
        m_originY = tr * TileSide;
        if (m_reader.tile()->monotoneState() != TileNotMonotone) {
            m_reader.getMonotoneValue(&value);
            return true;
        }
        return false;
    }

    // Refers to the tile opened last, and is used only after open() returned false. The pointer is
    // to the tile's own first column, so callers index it with x - m_originX.
    const T* row(int y) const { return static_cast<const T*>(m_reader.data()) + std::size_t(y - m_originY) * TileSide; }

    // Widens x0 and x1 by the counted elements of row y over [from, to); true when any counted.
    bool spanRow(int y, int from, int to)
    {
        const T* p = row(y);
        int first = from;
        while (first < to && !counts(p[first - m_originX]))
            ++first;
        if (first == to)
            return false;
        // Searching back from the end leaves the elements between first and last unread. The last
        // column is inclusive and x1 exclusive: over [10, 20) with counted elements at 12 and 17,
        // x0 becomes at most 12 and x1 at least 18.
        int last = to - 1;
        while (last > first && !counts(p[last - m_originX]))
            --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        return true;
    }

    bool spansWidth() const { return x0 <= m_rect.left && x1 >= m_rect.right; }

    void topPass()
    {
        const int tcFirst = tileOf(m_rect.left);
        const int tcLast = tileOf(m_rect.right - 1);
        // Ends the search only after a whole tile row. The tiles further right in that row may
        // still hold a higher element or widen the box.
        bool any = false;
        for (int tr = tileOf(m_rect.top); tr <= tileOf(m_rect.bottom - 1) && !any; ++tr) {
            const int ty0 = std::max(tr * TileSide, m_rect.top);
            const int ty1 = std::min(tr * TileSide + TileSide, m_rect.bottom);
            for (int tc = tcFirst; tc <= tcLast; ++tc) {
                if (any && y0 == m_rect.top && spansWidth())
                    break; // the box cannot grow further
                const int tx0 = std::max(tc * TileSide, m_rect.left);
                const int tx1 = std::min(tc * TileSide + TileSide, m_rect.right);
                T value;
                if (open(tr, tc, value)) {
                    if (counts(value)) {
                        x0 = std::min(x0, tx0);
                        x1 = std::max(x1, tx1);
                        y0 = std::min(y0, ty0);
                        any = true;
                    }
                    continue;
                }
                for (int y = ty0; y < ty1; ++y) {
                    if (any && y0 == m_rect.top && spansWidth())
                        break;
                    if (spanRow(y, tx0, tx1)) {
                        // Tiles are read side by side, so a later tile can start higher: if the
                        // first one gives y0 = 30 and the next has a counted element in row 12, y0
                        // must drop to 12.
                        y0 = std::min(y0, y);
                        any = true;
                    }
                }
            }
        }
    }

    void bottomPass()
    {
        const int tcFirst = tileOf(m_rect.left);
        const int tcLast = tileOf(m_rect.right - 1);
        bool any = false;
        // Rows above y0 were read by the top pass and hold nothing.
        for (int tr = tileOf(m_rect.bottom - 1); tr >= tileOf(y0) && !any; --tr) {
            // In the tile row that contains y0, the rows above it are left out.
            const int ty0 = std::max(tr * TileSide, y0);
            const int ty1 = std::min(tr * TileSide + TileSide, m_rect.bottom);
            for (int tc = tcFirst; tc <= tcLast; ++tc) {
                if (any && y1 == m_rect.bottom && spansWidth())
                    break;
                const int tx0 = std::max(tc * TileSide, m_rect.left);
                const int tx1 = std::min(tc * TileSide + TileSide, m_rect.right);
                T value;
                if (open(tr, tc, value)) {
                    if (counts(value)) {
                        x0 = std::min(x0, tx0);
                        x1 = std::max(x1, tx1);
                        y1 = std::max(y1, ty1);
                        any = true;
                    }
                    continue;
                }
                // Runs upwards but does not stop at the first hit, since the rows above can still
                // widen x0 and x1.
                for (int y = ty1 - 1; y >= ty0; --y) {
                    if (any && y1 == m_rect.bottom && spansWidth())
                        break;
                    if (spanRow(y, tx0, tx1)) {
                        y1 = std::max(y1, y + 1);
                        any = true;
                    }
                }
            }
        }
    }

    void leftPass()
    {
        for (int tr = tileOf(y0); tr <= tileOf(y1 - 1); ++tr) {
            const int ty0 = std::max(tr * TileSide, y0);
            const int ty1 = std::min(tr * TileSide + TileSide, y1);
            // Columns from x0 on are already inside the box, so only tiles up to column limit - 1
            // matter. The search goes from the left, and the first tile with a hit ends it for
            // this tile row, as tiles further right cannot lower x0 any more.
            const int limit = x0;
            bool lowered = false;
            for (int tc = tileOf(m_rect.left); tc <= tileOf(limit - 1) && !lowered; ++tc) {
                const int tx0 = std::max(tc * TileSide, m_rect.left);
                T value;
                if (open(tr, tc, value)) {
                    if (counts(value) && tx0 < x0) {
                        x0 = tx0;
                        lowered = true;
                    }
                    continue;
                }
                for (int y = ty0; y < ty1 && x0 > tx0; ++y) {
                    const T* p = row(y);
                    // The end shrinks with each hit: once a row has lowered x0 to 12, the next
                    // rows are read only up to column 11.
                    const int end = std::min(tc * TileSide + TileSide, x0);
                    for (int x = tx0; x < end; ++x) {
                        if (counts(p[x - m_originX])) {
                            x0 = x;
                            lowered = true;
                            break;
                        }
                    }
                }
            }
            if (x0 == m_rect.left)
                return;
        }
    }

    void rightPass()
    {
        for (int tr = tileOf(y0); tr <= tileOf(y1 - 1); ++tr) {
            const int ty0 = std::max(tr * TileSide, y0);
            const int ty1 = std::min(tr * TileSide + TileSide, y1);
            const int limit = x1;
            bool raised = false;
            // x1 is exclusive, so column limit is the first one outside the box and its tile is
            // the last to be searched; the left pass uses limit - 1 for the same purpose. limit is
            // a valid column because the pass runs only while x1 < m_rect.right.
            for (int tc = tileOf(m_rect.right - 1); tc >= tileOf(limit) && !raised; --tc) {
                const int tx1 = std::min(tc * TileSide + TileSide, m_rect.right);
                T value;
                if (open(tr, tc, value)) {
                    if (counts(value) && tx1 > x1) {
                        x1 = tx1;
                        raised = true;
                    }
                    continue;
                }
                for (int y = ty0; y < ty1 && x1 < tx1; ++y) {
                    const T* p = row(y);
                    const int end = std::max(tc * TileSide, x1);
                    for (int x = tx1 - 1; x >= end; --x) {
                        if (counts(p[x - m_originX])) {
                            x1 = x + 1;
                            raised = true;
                            break;
                        }
                    }
                }
            }
            if (x1 == m_rect.right)
                return;
        }
    }

    const RectT<int> m_rect;
    const T m_background;
    const int m_across;
    DataChannel::TileReadOnly m_reader;
    int m_originX = 0;
    int m_originY = 0;
    int x0;
    int y0;
    int x1;
    int y1;
};

} // namespace

// Does no clipping: rect must be non-empty and lie inside the channel, and T must match its
// element type. background points to one value of type T, copied bytewise so that it needs no
// alignment; null stands for zero.
template <class T> RectT<int> tOpacityBounds(const DataChannel& channel, const RectT<int>& rect, const void* background)
{
    T bg {};
    if (background)
        std::memcpy(&bg, background, sizeof(T));
    return BoundsScan<T>(channel, rect, bg).run();
}

template RectT<int> tOpacityBounds<unsigned char>(const DataChannel&, const RectT<int>&, const void*);
template RectT<int> tOpacityBounds<unsigned short>(const DataChannel&, const RectT<int>&, const void*);
template RectT<int> tOpacityBounds<float>(const DataChannel&, const RectT<int>&, const void*);
template RectT<int> tOpacityBounds<double>(const DataChannel&, const RectT<int>&, const void*);

RectT<int> opacityBounds(const DataChannel& channel, const RectT<int>& rect)
{
    RectT<int> r = rect;
    if (!r.isEmpty()) {
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, channel.width());
        r.bottom = std::min(r.bottom, channel.height());
    }
    // Also catches a rectangle that clipping has emptied: columns 120..150 in a channel 100 wide
    // become 120..100.
    if (r.isEmpty())
        return { 0, 0, 0, 0 };
    switch (channel.channelType()) {
    case TypeU8:
        return tOpacityBounds<unsigned char>(channel, r, nullptr);
    case TypeU16:
        return tOpacityBounds<unsigned short>(channel, r, nullptr);
    case TypeFloat:
        return tOpacityBounds<float>(channel, r, nullptr);
    case TypeDouble:
        return tOpacityBounds<double>(channel, r, nullptr);
    default:
        // Other element types are not scanned and give the same result as an empty rectangle.
        return { 0, 0, 0, 0 };
    }
}

} // namespace Nuvra::DataStorage
