/*
 * Paints round pen dabs and thick segments into m_Work, a working copy of the stroke map, and
 * passes the changes on to the map in batches. Each pen gives paintRect a coarse test for tile
 * parts and an exact test for pixels; paintRect writes the code and returns the box of what
 * changed. addDirty collects these boxes until guiNotify flushes them. The notifications set the
 * order: a stroke's beginning renews the copy, each painted batch is flushed, and the end flushes
 * the rest, forgets the stroke's parameters and commits if anything changed.
 */
#include "filtercores/strokes/parvexpeneffect.h"

#include "base/types.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "filtercores/strokes/datautils.h"

#include <QtCore/QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Nuvra {

using DataStorage::DataChannel;
using DataStorage::PointT;
using DataStorage::RectT;
using DataStorage::TileSide;

namespace {

using Point = PointT<double>;

// Nearest integer, halves away from zero.
double nearest(double v)
{
    return std::round(v);
}

// The pen size as an integer.
int penDiameter(float radius)
{
    // Radius 2.3 gives 4.6 and so size 5, which snapCentre treats as odd.
    return int(nearest(2.0 * double(radius)));
}

// A pen position's centre: a pixel for odd pen sizes, a pixel corner for even ones.
Point snapCentre(const Point& p, int diameter)
{
    // Pixels are tested at whole coordinates. For (10.7, 4.2) an odd pen is centred on pixel (10,
    // 4), an even one at (10.5, 3.5), midway between pixels.
    if (diameter % 2 != 0)
        return { std::floor(p.x), std::floor(p.y) };
    return { nearest(p.x) - 0.5, nearest(p.y) - 0.5 };
}

double squaredDistance(double x, double y, const Point& c)
{
    const double dx = x - c.x;
    const double dy = y - c.y;
    return dx * dx + dy * dy;
}

// Squared distance of (x, y) to the segment a-b.
double segmentDistance(double x, double y, const Point& a, const Point& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    if ((x - a.x) * dx + (y - a.y) * dy < 0.0)
        return squaredDistance(x, y, a);
    if ((b.x - x) * dx + (b.y - y) * dy < 0.0)
        return squaredDistance(x, y, b);
    const double cross = (x - a.x) * dy - dx * (y - a.y);
    return cross * cross / (dx * dx + dy * dy);
}

// The four corners of a tile part (right and bottom one past its last pixel).
struct Corners
{
    Point c[4];
    explicit Corners(const RectT<int>& part)
        : c { { double(part.left), double(part.top) }, { double(part.right), double(part.top) },
            { double(part.left), double(part.bottom) }, { double(part.right), double(part.bottom) } }
    {
    }
};

// Whether a disc about `centre` whose squared radius is R, with all four corners of the part
// outside it, can still reach into the part across one of its edges.
bool discReachesAcrossEdge(const RectT<int>& part, const Point& centre, double squaredRadius)
{
    const long long ix = static_cast<long long>(std::trunc(centre.x));
    const long long iy = static_cast<long long>(std::trunc(centre.y));
    const long long dx0 = part.left - ix;
    const long long dx1 = part.right - ix;
    const long long dy0 = part.top - iy;
    const long long dy1 = part.bottom - iy;
    // Some slack, as the centre was cut to whole numbers. For a part from 64 to 128 on both axes
    // and squared radius 25, the limit is 26: a centre at (96, 60) is 4 above the top edge, and 16
    // passes; at (96, 50) it is 14 above, and 196 fails.
    const double limit = std::floor(squaredRadius) + 1.0;
    const bool acrossX = (dx0 < 0) != (dx1 < 0);
    const bool acrossY = (dy0 < 0) != (dy1 < 0);
    if (!acrossX && !acrossY)
        return false;
    const bool rowInside = part.left <= ix && ix < part.right;
    const bool columnInside = part.top <= iy && iy < part.bottom;
    if (!rowInside && !columnInside)
        return false;
    if ((dx0 > 0 && dx1 > 0) || (dx0 <= 0 && dx1 <= 0)) {
        if (double(std::min(dx0 * dx0, dx1 * dx1)) > limit)
            return false;
    }
    if ((dy0 > 0 && dy1 > 0) || (dy0 <= 0 && dy1 <= 0)) {
        if (double(std::min(dy0 * dy0, dy1 * dy1)) > limit)
            return false;
    }
    return true;
}

// The searched span of one axis: floor(lo - (r + 1)) to floor(hi + (r + 1)), both included,
// in single precision as the pens have always computed it.
void searchedSpan(double lo, double hi, float radius, long long& first, long long& last)
{
    // The extra pixel makes room for snapCentre, which can move a centre by up to one pixel per
    // axis. A centre at 100 with radius 5 searches 94 to 106.
    first = static_cast<long long>(std::floor(float(lo) - (radius + 1.0f)));
    last = static_cast<long long>(std::floor(float(hi) + (radius + 1.0f)));
}

// Takes bounds that include their last pixel and returns a rectangle that excludes it, hence the +
// 1. Bounds -3 to 5 become 0 to 6. Entirely outside the picture, the result is empty and paintRect
// does nothing.
RectT<int> clippedRect(long long left, long long top, long long right, long long bottom, const DataChannel& work)
{
    const long long l = std::max<long long>(left, 0);
    const long long t = std::max<long long>(top, 0);
    const long long r = std::min<long long>(right + 1, work.width());
    const long long b = std::min<long long>(bottom + 1, work.height());
    if (l >= r || t >= b)
        return {};
    return RectT<int>(int(l), int(t), int(r), int(b));
}

// FillTileOrPaint is a permission, not an order: a tile that isn't uniform is still painted pixel
// by pixel.
enum PartAction : int { SkipPart = 0, PaintPixels = 1, FillTileOrPaint = 2 };

// Walks the tile parts of `rect`: `classify(part)` says whether to skip a part, paint it pixel
// by pixel, or fill it whole when its tile is uniform; `covers(i, j)` decides single pixels.
// Answers the bounding box of what changed.
template <class Classify, class Covers>
RectT<int> paintRect(
    DataChannel& work, const RectT<int>& rect, std::uint8_t code, int protectedCode, Classify classify, Covers covers)
{
    RectT<int> dirty;
    if (rect.isEmpty())
        return dirty;
    const int across = work.tilesAcross();
    // Pixels that already have the code count as kept, so repainting them reports no change. A
    // protectedCode of -1 matches no 8-bit value.
    auto keeps = [&](std::uint8_t v) { return v == code || int(v) == protectedCode; };
    // The last pixel decides the last tile: a bottom of 128 gives 127 / 64 = 1, so row 2 isn't
    // touched.
    for (int ty = rect.top / TileSide; ty <= (rect.bottom - 1) / TileSide; ++ty) {
        for (int tx = rect.left / TileSide; tx <= (rect.right - 1) / TileSide; ++tx) {
            const RectT<int> tile(tx * TileSide, ty * TileSide, tx * TileSide + TileSide, ty * TileSide + TileSide);
            const RectT<int> part = tile & rect;
            const int action = classify(part);
            if (action == SkipPart)
                continue;
            const int index = ty * across + tx;
            if (work.isTileMonotone(index)) {
                std::uint8_t value = 0;
                work.getTileMonotoneValue(index, &value);
                if (keeps(value))
                    continue;
                if (action == FillTileOrPaint) {
                    // The whole tile is filled though only the part was classified. That holds
                    // because the searched span reaches beyond the pen's rim: a part well inside
                    // the pen can be cut short only by the picture's edge.
                    work.tileFill(index, &code);
                    dirty |= part;
                    continue;
                }
            }
            bool changes = false;
            {
                // A read-only look comes first, so a tile where nothing would change is never
                // opened for writing and stays shared with the map. The block closes the reader
                // before the writer opens.
                const DataChannel::TileReadOnly reader(&work, index);
                const auto* data = static_cast<const std::uint8_t*>(reader.data());
                for (int j = part.top; j < part.bottom && !changes; ++j) {
                    // Shifted by tile.left so that picture columns index the row directly: with
                    // tile.left at 64, column 70 is the tile's column 6.
                    const std::uint8_t* row = data + (j - tile.top) * TileSide - tile.left;
                    for (int i = part.left; i < part.right; ++i) {
                        if (!keeps(row[i]) && covers(i, j)) {
                            changes = true;
                            break;
                        }
                    }
                }
            }
            if (!changes)
                continue;
            DataChannel::TileReadWrite writer(&work, index, DataChannel::TileReadWrite::QuickProbe);
            auto* data = static_cast<std::uint8_t*>(writer.data());
            for (int j = part.top; j < part.bottom; ++j) {
                std::uint8_t* row = data + (j - tile.top) * TileSide - tile.left;
                for (int i = part.left; i < part.right; ++i) {
                    if (!keeps(row[i]) && covers(i, j)) {
                        row[i] = code;
                        dirty |= RectT<int>(i, j, i + 1, j + 1);
                    }
                }
            }
        }
    }
    return dirty;
}

} // namespace

int ParvexPenEffect::sParams::protectedCode() const
{
    // A pen's own colour is never the protected one: a red pen with both flags set gets CodeBlue.
    if (code != DataUtils::CodeRed && redProtect)
        return DataUtils::CodeRed;
    if (code != DataUtils::CodeBlue && blueProtect)
        return DataUtils::CodeBlue;
    return -1;
}

ParvexPenEffect::ParvexPenEffect(DataUtils& utils)
    : m_Work(DataStorage::SizeT<int>(), DataStorage::TypeU8)
    , m_Utils(utils)
{
}

ParvexPenEffect::~ParvexPenEffect() = default;

bool ParvexPenEffect::paramsOf(int stroke, sParams& out)
{
    // The parameters are copied out under the lock, so painting runs without it and isn't
    // disturbed when guiNotify erases the entry.
    QMutexLocker lock(&m_ParamsLock);
    const auto it = m_Params.find(stroke);
    if (it == m_Params.end())
        return false;
    out = it->second;
    return true;
}

bool ParvexPenEffect::DrawOne(const NodeInfo& event, DataStorage::ProgressData*)
{
    sParams params;
    if (!paramsOf(event.stroke, params))
        return false;
    return penCircle({ event.x, event.y }, params);
}

bool ParvexPenEffect::DrawPair(const NodeInfo& previous, const NodeInfo& event, DataStorage::ProgressData*)
{
    sParams params;
    // The segment is drawn with the parameters of the stroke that the earlier node belongs to.
    if (!paramsOf(previous.stroke, params))
        return false;
    return penStroke({ previous.x, previous.y }, { event.x, event.y }, params);
}

bool ParvexPenEffect::DrawApply(const NodeInfo&, DataStorage::ProgressData*)
{
    // Nothing is left to do here, since the painted areas reach the map through flushPending.
    return true;
}

void ParvexPenEffect::addDirty(const RectT<int>& dirty)
{
    // Rounds outwards to whole tiles: with 64-pixel tiles, 70 to 130 becomes 64 to 192, then is
    // cut to the picture.
    RectT<int> aligned(dirty.left / TileSide * TileSide, dirty.top / TileSide * TileSide,
        (dirty.right + TileSide - 1) / TileSide * TileSide, (dirty.bottom + TileSide - 1) / TileSide * TileSide);
    aligned &= m_Work.rect();
    if (aligned.isEmpty())
        return;
    // m_Pending lasts until the next flush, m_Touched for the whole stroke, where it decides
    // whether a state is committed.
    m_Pending.Include(aligned);
    m_Touched.Include(aligned);
}

bool ParvexPenEffect::penCircle(const PointT<double>& centre, const sParams& params)
{
    const float r = params.radius;
    // Written as a negation so that a NaN radius is refused as well.
    if (!(r > 0.0f) || m_Work.width() <= 0)
        return false;
    const double r2 = double(r) * double(r);
    const double inner = double(r) - 1.0;
    const double inner2 = inner * inner;
    const Point snapped = snapCentre(centre, penDiameter(r));
    long long left, right, top, bottom;
    searchedSpan(centre.x, centre.x, r, left, right);
    searchedSpan(centre.y, centre.y, r, top, bottom);
    const RectT<int> rect = clippedRect(left, top, right, bottom, m_Work);
    const bool wide = r > TileFillRadius;

    auto classify = [&](const RectT<int>& part) {
        const Corners corners(part);
        int within = 0;
        int withinInner = 0;
        for (const Point& c : corners.c) {
            const double d = squaredDistance(c.x, c.y, centre);
            within += d <= r2 ? 1 : 0;
            withinInner += d <= inner2 ? 1 : 0;
        }
        // No corner inside doesn't prove a miss, because a small disc can lie within the part or
        // poke through one edge.
        if (within == 0 && !discReachesAcrossEdge(part, centre, r2))
            return int(SkipPart);
        // A disc is convex, so four corners inside it mean that the whole part is inside. Using a
        // radius one pixel smaller keeps parts near the rim on the pixel test.
        return wide && withinInner == 4 ? int(FillTileOrPaint) : int(PaintPixels);
    };
    // The rim counts as covered. Radius 2.5 on centre (10, 10) has the limit 6.25: pixel (12, 11)
    // at 5 is painted, (12, 12) at 8 is not, and the dab is 5 pixels wide.
    auto covers = [&](int i, int j) { return squaredDistance(i, j, snapped) <= r2; };
    const RectT<int> dirty
        = paintRect(m_Work, rect, std::uint8_t(params.code), params.protectedCode(), classify, covers);
    if (dirty.isEmpty())
        return false;
    addDirty(dirty);
    return true;
}

int ParvexPenEffect::strokeCover(
    const RectT<int>& part, const PointT<double>& a, const PointT<double>& b, double squaredRadius)
{
    const Corners corners(part);
    int within = 0;
    for (const Point& c : corners.c)
        within += segmentDistance(c.x, c.y, a, b) <= squaredRadius ? 1 : 0;
    // The area within a fixed distance of a segment is convex, so its four corners settle the
    // whole part.
    if (within == 4)
        return Inside;
    if (within > 0)
        return Partly;
    int positive = 0;
    int negative = 0;
    for (const Point& c : corners.c) {
        // The sign tells on which side of the line through a and b the corner lies; zero counts
        // for both sides. Corners on both sides mean that the line crosses the part, perhaps
        // beyond the segment's ends, which is cautiously reported as Partly.
        const double cross = (c.x - a.x) * (c.y - b.y) - (c.y - a.y) * (c.x - b.x);
        positive += cross >= 0.0 ? 1 : 0;
        negative += cross <= 0.0 ? 1 : 0;
    }
    if (positive != 4 && negative != 4)
        return Partly;
    if (discReachesAcrossEdge(part, a, squaredRadius) || discReachesAcrossEdge(part, b, squaredRadius))
        return Partly;
    return Outside;
}

bool ParvexPenEffect::penStroke(const PointT<double>& from, const PointT<double>& to, const sParams& params)
{
    // A stroke without length is not drawn here; single dabs come from DrawOne.
    if (from.x == to.x && from.y == to.y)
        return false;
    const float r = params.radius;
    if (!(r > 0.0f) || m_Work.width() <= 0)
        return false;
    const int diameter = penDiameter(r);
    long long left, right, top, bottom;
    searchedSpan(std::min(from.x, to.x), std::max(from.x, to.x), r, left, right);
    searchedSpan(std::min(from.y, to.y), std::max(from.y, to.y), r, top, bottom);
    const long long w = right - left + 1;
    const long long h = bottom - top + 1;
    // Long slanted strokes cover little of their bounding box, so they are halved to search less.
    // With size 20, a 1000 x 1000 box gives 980 * 980 = 960400, over half of its area, and is
    // split if it also exceeds SplitArea. A level 1000 x 23 box gives 980 * 3 = 2940 against 11500
    // and stays whole.
    if (w * h > SplitArea && (w - diameter) * (h - diameter) > (w * h) / 2) {
        const Point middle { (from.x + to.x) / 2.0, (from.y + to.y) / 2.0 };
        // Both calls run before the results are combined; written inside the || the second half
        // would be skipped whenever the first had painted. Both halves snap the shared middle to
        // the same point, so they join.
        const bool first = penStroke(from, middle, params);
        const bool second = penStroke(middle, to, params);
        return first || second;
    }
    const Point a = snapCentre(from, diameter);
    const Point b = snapCentre(to, diameter);
    // Different ends can snap to one pen position, and segmentDistance can't take a segment of
    // zero length.
    if (a.x == b.x && a.y == b.y)
        return false;
    const double r2 = double(r) * double(r);
    const double inner = double(r) - 1.0;
    const bool wide = r > TileFillRadius;
    const RectT<int> rect = clippedRect(left, top, right, bottom, m_Work);

    auto classify = [&](const RectT<int>& part) {
        if (strokeCover(part, from, to, r2) == Outside)
            return int(SkipPart);
        return wide && strokeCover(part, from, to, inner * inner) == Inside ? int(FillTileOrPaint) : int(PaintPixels);
    };
    auto covers = [&](int i, int j) { return segmentDistance(i, j, a, b) <= r2; };
    const RectT<int> dirty
        = paintRect(m_Work, rect, std::uint8_t(params.code), params.protectedCode(), classify, covers);
    if (dirty.isEmpty())
        return false;
    addDirty(dirty);
    return true;
}

void ParvexPenEffect::flushPending()
{
    if (m_Pending.isEmpty())
        return;
    // If the map has no levels or its size is no longer that of m_Work, nothing is copied, but the
    // pending area is still cleared.
    if (m_Utils.m_Strokes.levelCount() > 0 && m_Utils.m_Strokes.size() == m_Work.size()) {
        DataStorage::copy(m_Utils.m_Strokes, m_Work, DataStorage::ChIndexed, m_Pending, PointT<int>());
        m_Utils.m_Strokes.NotifyChanges();
    }
    m_Pending.clear();
}

void ParvexPenEffect::guiNotify(int code, const void* event)
{
    const auto* node = static_cast<const NodeInfo*>(event);
    switch (code) {
    case ToolProcess::NotifyStrokeBegins: {
        const DataStorage::SizeT<int> size = m_Utils.m_Strokes.size();
        // Without levels there is nothing to copy, and the stroke starts on a new channel of the
        // map's size.
        const DataChannel* map
            = m_Utils.m_Strokes.levelCount() > 0 ? m_Utils.m_Strokes.channelReadOnly(DataStorage::ChIndexed) : nullptr;
        // A copy shares the map's tiles; painting un-shares only the tiles it writes.
        m_Work = map ? *map : DataChannel(size, DataStorage::TypeU8);
        m_Pending.clear();
        m_Touched.clear();
        break;
    }
    case ToolProcess::NotifyBatchPainted:
        flushPending();
        break;
    case ToolProcess::NotifyStrokeEnds:
        // The flush comes before commitState, so the last painted pixels are in the map when the
        // state is committed.
        flushPending();
        // The event may be null, in which case no parameters are erased. The lock ends with this
        // block and isn't held during commitState.
        if (node) {
            QMutexLocker lock(&m_ParamsLock);
            m_Params.erase(node->stroke);
        }
        // A stroke that changed no pixel commits no state.
        if (!m_Touched.isEmpty()) {
            m_Touched.clear();
            m_Utils.commitState();
        }
        break;
    default:
        break;
    }
}

} // namespace Nuvra
