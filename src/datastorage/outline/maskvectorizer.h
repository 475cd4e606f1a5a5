#pragma once

#include "base/geometry.h"
#include "datastorage/tiles/datachannel.h"

#include <cstdint>
#include <vector>

namespace Nuvra::DataStorage {

// Outlines of a mask: the boundary between the elements above a threshold and all others,
// as axis-parallel segments on the element grid, joined into polylines and thinned for display.
// Coordinates are element boundaries: element (x, y) covers x..x+1 and y..y+1, y grows downward.
class Vectorizer
{
public:
    // Bit 30 of sSegment::side: the segment is taken by PolylineSegments.
    static constexpr std::uint32_t TakenMark = 0x40000000u;
    // sPolyPoint::flags of a polyline header, and its x.
    static constexpr std::uint32_t HeaderFlag = 0x80000000u;
    static constexpr std::int32_t HeaderMarker = -777;

    // side: 0 vertical, inside on the right; 1 vertical, inside on the left;
    //       2 horizontal, inside below; 3 horizontal, inside above.
    struct sSegment
    {
        std::int32_t x0;
        std::int32_t y0;
        std::int32_t x1; // x0 <= x1
        std::int32_t y1; // y0 <= y1
        std::uint32_t side;
    };

    // A polyline list: for each polyline a header {HeaderMarker, position of the next header,
    // HeaderFlag} followed by its points; a point's flags are the side of the segment leaving it.
    struct sPolyPoint
    {
        std::int32_t x;
        std::int32_t y;
        std::uint32_t flags;
    };

    // Orders by y, then x, then flags (unsigned).
    struct fnPolyPointLess
    {
        bool operator()(const sPolyPoint& a, const sPolyPoint& b) const noexcept
        {
            if (a.y != b.y)
                return a.y < b.y;
            if (a.x != b.x)
                return a.x < b.x;
            return a.flags < b.flags;
        }
    };

    class Maker;

    // Replaces segments by the outline of the elements of an unsigned 8-bit channel that are
    // greater than threshold, as far as it lies within rect (clipped to the channel).
    static void Make(
        const DataChannel& channel, const RectT<int>& rect, unsigned char threshold, std::vector<sSegment>& segments);

    // Replaces points by polylines joining all segments; returns their number. Sets the taken
    // marks in segments (cleared again on entry).
    static int PolylineSegments(std::vector<sSegment>& segments, std::vector<sPolyPoint>& points);

    // Appends to out a reduced copy of the count polylines of in (count <= 0: counted here);
    // one-point polylines are dropped. Returns count.
    static int Simplify(std::vector<sPolyPoint>& out, const std::vector<sPolyPoint>& in, int count);
};

// Working state of one Make call.
class Vectorizer::Maker
{
public:
    Maker(const DataChannel& channel, const RectT<int>& clip, unsigned char threshold, std::vector<sSegment>& segments);

    // Scans the channel band by band and emits the segments.
    void Do();

    // One inside run [x0, x1) of a row against the outside runs of the neighbouring row's
    // transition list; y is the boundary's height (the row's upper edge when top, else lower).
    void MakeHorizontalSegs(int x0, int x1, int y, const std::vector<int>& neighbour, bool top);

private:
    void buildBand(int bandTop, int bandBottom);
    void processRow(int y, const std::vector<int>& above, const std::vector<int>& row, const std::vector<int>& below);
    void corner(int x, int y, std::uint32_t side);
    void emitSegment(int x0, int y0, int x1, int y1, std::uint32_t side);

    const DataChannel& m_channel;
    const RectT<int> m_clip;
    const unsigned char m_threshold;
    std::vector<sSegment>& m_segments;
    RectT<int> m_scan;
    // Transition lists of the current band's rows, and of the two rows before it.
    std::vector<std::vector<int>> m_band;
    std::vector<unsigned char> m_inside;
    std::vector<int> m_before2;
    std::vector<int> m_before1;
    std::vector<int> m_outside; // a row outside everywhere
    // Per column boundary of the scan: y at which an open vertical edge began, or -1.
    std::vector<int> m_columns;
};

} // namespace Nuvra::DataStorage
