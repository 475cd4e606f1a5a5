#include "datastorage/outline/maskvectorizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Nuvra::DataStorage {

namespace {

constexpr std::size_t MaxBandRows = std::size_t(TileSide);

} // namespace

// ---- Make -------------------------------------------------------------------------------------

Vectorizer::Maker::Maker(
    const DataChannel& channel, const RectT<int>& clip, unsigned char threshold, std::vector<sSegment>& segments)
    : m_channel(channel)
    , m_clip(clip)
    , m_threshold(threshold)
    , m_segments(segments)
{
}

void Vectorizer::Make(
    const DataChannel& channel, const RectT<int>& rect, unsigned char threshold, std::vector<sSegment>& segments)
{
    RectT<int> clip = rect;
    if (!clip.isEmpty()) {
        clip.left = std::max(clip.left, 0);
        clip.top = std::max(clip.top, 0);
        clip.right = std::min(clip.right, channel.width());
        clip.bottom = std::min(clip.bottom, channel.height());
    }
    segments.clear();
    // Only bytes are compared against the threshold: other element types have no outline here.
    if (clip.isEmpty() || channel.channelType() != TypeU8)
        return;
    segments.reserve(1024);
    Maker maker(channel, clip, threshold, segments);
    maker.Do();
}

void Vectorizer::Maker::Do()
{
    // One extra element around the clip rectangle lets the outline end correctly at its edges;
    // what lies outside is clipped away when emitted.
    m_scan = RectT<int>(m_clip.left - 1, m_clip.top - 1, m_clip.right + 1, m_clip.bottom + 1)
        & RectT<int>(0, 0, m_channel.width(), m_channel.height());
    const int scanRight = m_scan.right;
    m_columns.assign(std::size_t(scanRight - m_scan.left) + 1, -1);

    const int width = m_scan.width();
    const std::size_t listCapacity = std::size_t(width > 8 ? width / 3 : 3);
    m_band.resize(MaxBandRows);
    for (auto& list : m_band)
        list.reserve(listCapacity);
    m_inside.assign(MaxBandRows, 0);
    m_outside = { 0, scanRight + 1 };
    m_before2 = m_outside;
    m_before1 = m_outside;

    // A band's last row waits for the next band's first row.
    bool pending = false;
    for (int tr = m_scan.top / TileSide; tr <= (m_scan.bottom - 1) / TileSide; ++tr) {
        const int bandTop = std::max(tr * TileSide, m_scan.top);
        const int bandBottom = std::min(tr * TileSide + TileSide, m_scan.bottom);
        const int rows = bandBottom - bandTop;
        buildBand(bandTop, bandBottom);
        if (pending)
            processRow(bandTop - 1, m_before2, m_before1, m_band[0]);
        for (int i = 0; i + 1 < rows; ++i)
            processRow(bandTop + i, i == 0 ? m_before1 : m_band[std::size_t(i - 1)], m_band[std::size_t(i)],
                m_band[std::size_t(i + 1)]);
        if (rows >= 2) {
            m_before2.swap(m_band[std::size_t(rows - 2)]);
            m_before1.swap(m_band[std::size_t(rows - 1)]);
        } else {
            m_before2.swap(m_before1);
            m_before1.swap(m_band[0]);
        }
        pending = true;
    }
    processRow(m_scan.bottom - 1, m_before2, m_before1, m_outside);
}

// Transition lists of rows [bandTop, bandBottom): 0, then every column at which the inside state
// flips (starting outside at the scan's left edge), the right edge S closing an inside run, S + 1.
void Vectorizer::Maker::buildBand(int bandTop, int bandBottom)
{
    const int rows = bandBottom - bandTop;
    for (int i = 0; i < rows; ++i) {
        m_band[std::size_t(i)].clear();
        m_band[std::size_t(i)].push_back(0);
        m_inside[std::size_t(i)] = 0;
    }
    const int tr = bandTop / TileSide;
    const int tileTop = tr * TileSide;
    DataChannel::TileReadOnly reader(&m_channel, -1);
    for (int tc = m_scan.left / TileSide; tc <= (m_scan.right - 1) / TileSide; ++tc) {
        const int tileLeft = tc * TileSide;
        const int tx0 = std::max(tileLeft, m_scan.left);
        const int tx1 = std::min(tileLeft + TileSide, m_scan.right);
        reader.switchTo(tr * m_channel.tilesAcross() + tc);
        if (!reader.hasTile())
            continue;
        if (reader.tile()->monotoneState() != TileNotMonotone) {
            unsigned char value = 0;
            reader.getMonotoneValue(&value);
            const unsigned char in = value > m_threshold ? 1 : 0;
            for (int i = 0; i < rows; ++i) {
                if (m_inside[std::size_t(i)] != in) {
                    m_band[std::size_t(i)].push_back(tx0);
                    m_inside[std::size_t(i)] = in;
                }
            }
            continue;
        }
        const auto* data = static_cast<const unsigned char*>(reader.data());
        for (int i = 0; i < rows; ++i) {
            const unsigned char* p = data + std::size_t(bandTop + i - tileTop) * TileSide;
            std::vector<int>& list = m_band[std::size_t(i)];
            unsigned char state = m_inside[std::size_t(i)];
            for (int x = tx0; x < tx1; ++x) {
                const unsigned char in = p[x - tileLeft] > m_threshold ? 1 : 0;
                if (in != state) {
                    list.push_back(x);
                    state = in;
                }
            }
            m_inside[std::size_t(i)] = state;
        }
    }
    for (int i = 0; i < rows; ++i) {
        std::vector<int>& list = m_band[std::size_t(i)];
        if (m_inside[std::size_t(i)])
            list.push_back(m_scan.right);
        m_inside[std::size_t(i)] = 0;
        list.push_back(m_scan.right + 1);
    }
}

void Vectorizer::Maker::processRow(
    int y, const std::vector<int>& above, const std::vector<int>& row, const std::vector<int>& below)
{
    // Inside runs are the pairs (row[k], row[k + 1]) for odd k before the closing S + 1.
    for (std::size_t k = 1; k + 2 < row.size(); k += 2) {
        MakeHorizontalSegs(row[k], row[k + 1], y, above, true);
        MakeHorizontalSegs(row[k], row[k + 1], y + 1, below, false);
    }
}

void Vectorizer::Maker::MakeHorizontalSegs(int x0, int x1, int y, const std::vector<int>& neighbour, bool top)
{
    // Outside runs are the pairs (neighbour[2i], neighbour[2i + 1]); start at the first that
    // ends after x0.
    const auto pos = std::size_t(std::upper_bound(neighbour.begin(), neighbour.end(), x0) - neighbour.begin());
    for (std::size_t i = pos / 2; 2 * i + 1 < neighbour.size(); ++i) {
        const int o = neighbour[2 * i];
        const int r = neighbour[2 * i + 1];
        if (o >= x1)
            break;
        const int xs = std::max(x0, o);
        const int xe = std::min(x1, r);
        if (xs >= xe)
            continue;
        corner(xs, y, top ? 1u : 0u);
        corner(xe, y, top ? 0u : 1u);
        emitSegment(xs, y, xe, y, top ? 2u : 3u);
    }
}

// Corners on one column pair up from top to bottom: the first opens a vertical edge, the next
// closes it.
void Vectorizer::Maker::corner(int x, int y, std::uint32_t side)
{
    int& entry = m_columns[std::size_t(x - m_scan.left)];
    if (entry < 0) {
        entry = y;
        return;
    }
    emitSegment(x, entry, x, y, side + (entry == y ? 2u : 0u));
    entry = -1;
}

void Vectorizer::Maker::emitSegment(int x0, int y0, int x1, int y1, std::uint32_t side)
{
    // The clip rectangle's edges belong to it; a segment cut down to a point is dropped.
    if (x0 < m_clip.left) {
        x0 = m_clip.left;
        if (!(m_clip.left < x1))
            return;
    }
    if (y0 < m_clip.top) {
        y0 = m_clip.top;
        if (!(m_clip.top < y1))
            return;
    }
    if (x1 > m_clip.right) {
        x1 = m_clip.right;
        if (!(x0 < m_clip.right))
            return;
    }
    if (y1 > m_clip.bottom) {
        y1 = m_clip.bottom;
        if (!(y0 < m_clip.bottom))
            return;
    }
    m_segments.push_back({ x0, y0, x1, y1, side });
}

// ---- PolylineSegments -------------------------------------------------------------------------

int Vectorizer::PolylineSegments(std::vector<sSegment>& segments, std::vector<sPolyPoint>& points)
{
    points.clear();
    const std::size_t n = segments.size();
    if (n == 0)
        return 0;
    points.reserve(std::max<std::size_t>(3, n / 2));
    for (auto& s : segments)
        s.side &= ~TakenMark;

    // Both ends of every segment, sorted by point; at one point in segment order.
    std::vector<sPolyPoint> index;
    index.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const sSegment& s = segments[i];
        index.push_back({ s.x0, s.y0, std::uint32_t(i) });
        index.push_back({ s.x1, s.y1, std::uint32_t(i) });
    }
    const fnPolyPointLess less;
    std::sort(index.begin(), index.end(), less);

    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (segments[i].side & TakenMark)
            continue;
        segments[i].side |= TakenMark;
        const std::size_t header = points.size();
        points.push_back({ HeaderMarker, HeaderMarker, HeaderFlag });
        ++count;

        const sSegment& first = segments[i];
        std::uint32_t side = first.side & ~TakenMark;
        points.push_back({ first.x0, first.y0, side });
        int cx = first.x1;
        int cy = first.y1;
        for (;;) {
            auto it = std::lower_bound(index.begin(), index.end(), sPolyPoint { cx, cy, 0 }, less);
            const sSegment* next = nullptr;
            for (; it != index.end() && it->x == cx && it->y == cy; ++it) {
                sSegment& s = segments[it->flags];
                if (!(s.side & TakenMark)) {
                    s.side |= TakenMark;
                    next = &s;
                    break;
                }
            }
            if (!next)
                break;
            side = next->side & ~TakenMark;
            points.push_back({ cx, cy, side });
            if (next->x0 == cx && next->y0 == cy) {
                cx = next->x1;
                cy = next->y1;
            } else {
                cx = next->x0;
                cy = next->y0;
            }
        }
        points.push_back({ cx, cy, side });

        // Move right-hand and lower boundaries one element inwards, so that the points run
        // through the outermost inside elements rather than along their borders.
        for (std::size_t k = header + 1; k + 1 < points.size(); ++k) {
            const std::uint32_t f = points[k].flags;
            if (!(f & 1u))
                continue;
            if (!(f & 2u)) {
                --points[k].x;
                --points[k + 1].x;
            } else {
                --points[k].y;
                --points[k + 1].y;
            }
        }
        points[header].y = std::int32_t(points.size());
    }
    return count;
}

// ---- Simplify ---------------------------------------------------------------------------------

namespace {

// Appends the kept points of positions [a, b) of in; b is the end point of the range.
void reduce(std::vector<Vectorizer::sPolyPoint>& out, const std::vector<Vectorizer::sPolyPoint>& in, std::size_t a,
    std::size_t b)
{
    while (b - a >= 2) {
        const auto& p = in[a];
        const auto& q = in[b];
        // Wide arithmetic: products of large coordinates do not fit 32 bits.
        const std::int64_t dx = std::int64_t(q.x) - p.x;
        const std::int64_t dy = std::int64_t(q.y) - p.y;
        bool done = true;
        if (dx == 0 && dy == 0) {
            for (std::size_t k = a + 1; k < b && done; ++k) {
                const std::int64_t ox = std::int64_t(in[k].x) - p.x;
                const std::int64_t oy = std::int64_t(in[k].y) - p.y;
                done = ox * ox + oy * oy <= 1;
            }
        } else {
            const auto d = std::int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
            for (std::size_t k = a + 1; k < b && done; ++k) {
                const std::int64_t cross = (std::int64_t(p.y) - in[k].y) * dx - (std::int64_t(p.x) - in[k].x) * dy;
                done = std::llabs(cross) <= d;
            }
        }
        if (done)
            break;
        const std::size_t m = (a + b) / 2;
        reduce(out, in, a, m);
        a = m;
    }
    out.push_back(in[a]);
}

} // namespace

int Vectorizer::Simplify(std::vector<sPolyPoint>& out, const std::vector<sPolyPoint>& in, int count)
{
    const std::size_t size = in.size();
    // A header link must lead forwards and stay within the list; following a broken one would
    // loop or read past the end.
    auto nextHeader = [&](std::size_t h) -> std::size_t {
        const std::int32_t link = in[h].y;
        if (link <= std::int32_t(std::min<std::size_t>(h, 0x7fffffff)) || std::size_t(link) > size)
            return size;
        return std::size_t(link);
    };
    if (count <= 0) {
        count = 0;
        for (std::size_t h = 0; h < size; h = nextHeader(h))
            ++count;
    }
    out.reserve(out.size() + size * 2 / 3);
    std::size_t h = 0;
    for (int c = 0; c < count && h < size; ++c) {
        const std::size_t next = nextHeader(h);
        // One point (or none) has nothing to draw.
        if (next - h <= 2) {
            h = next;
            continue;
        }
        const std::size_t header = out.size();
        out.push_back({ HeaderMarker, HeaderMarker, HeaderFlag });
        reduce(out, in, h + 1, next - 1);
        out.push_back(in[next - 1]);
        out[header].y = std::int32_t(out.size());
        h = next;
    }
    return count;
}

} // namespace Nuvra::DataStorage
