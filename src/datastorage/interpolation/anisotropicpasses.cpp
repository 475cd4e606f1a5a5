/*
 * Implements the tile passes of the pyramid: link weights, the three restrictions, clearing,
 * prolongation and smoothing. Passes on unknown pixels go through one walker, which skips tiles
 * that are known throughout; the restrictions go through another, which visits the centres of 3 x
 * 3 blocks. Both hand over pixels to a callback that reads neighbours through a block of nine
 * tiles and writes through a tile cursor. On a finer level, clearing has to precede prolongation,
 * and prolongation the smoothing, which reads the weights calculated earlier for the same marks.
 */
#include "datastorage/interpolation/anisotropicinterpolation.h"

#include "datastorage/processing/tilewalk.h"
#include "datastorage/tiles/channelcursors.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace Nuvra::DataStorage {

namespace {

// Has to be a power of two: the code wraps coordinates into a tile with & (Side - 1).
constexpr int Side = TileSide;
// Share of the mean squared difference that serves as the unit of contrast in the weights. A
// smaller value makes links across edges fall off faster.
constexpr float WeightScale = 0.6f;

// Neighbour offsets in the stored order NW, N, NE, W, E, SW, S, SE.
constexpr int Dx[8] = { -1, 0, 1, -1, 1, -1, 0, 1 };
// The index into Dx and Dy is also the index of the stored weight, so the weight pass and the
// smoother must keep the same order.
constexpr int Dy[8] = { -1, -1, -1, 0, 0, 1, 1, 1 };
// Order of the smoothing sum at a tile-part border pixel of a tile on an image edge.
constexpr int EdgeOrder[8] = { 1, 3, 4, 6, 0, 2, 5, 7 };

// A tile with its eight neighbour tiles, elements addressed by tile-local coordinates from
// -1 to 64. The centre may be a tile being written (in-place passes read their own writes).
template <class T> class TileBlock
{
public:
    explicit TileBlock(const DataChannel* channel)
        : m_channel(channel)
    {
    }
    // Must be called before at(), and again for each new tile. With centre given, the middle tile
    // is read through that pointer, so values written during the pass are seen at once.
    void open(const PointT<int>& tile, const void* centre = nullptr)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Row by row from the top left: 0 is the north-west tile, 4 the centre, 8 the
                // south-east one.
                const int k = (dy + 1) * 3 + dx + 1;
                if (k == 4 && centre) {
                    // The tile being written: reading it through a second lock would copy it.
                    m_tiles[4] = DataChannel::TileReadOnly();
                    m_data[4] = static_cast<const T*>(centre);
                    continue;
                }
                // A negative number means there is no such tile in the grid. Its entry holds no
                // tile, so callers check the picture's bounds before they ask at() for a
                // neighbour.
                const int index = tileNumberAt(m_channel, tile.x + dx, tile.y + dy);
                m_tiles[size_t(k)]
                    = index >= 0 ? DataChannel::TileReadOnly(m_channel, index) : DataChannel::TileReadOnly();
                m_data[size_t(k)] = static_cast<const T*>(m_tiles[size_t(k)].data());
            }
    }
    // Picks the tile by the sign and size of each coordinate, then wraps the coordinate into it.
    // For (-1, 10) that is tile 3, the western one, and element 10 * 64 + 63 = 703.
    const T& at(int x, int y) const
    {
        const int ox = x < 0 ? 0 : (x >= Side ? 2 : 1);
        const int oy = y < 0 ? 0 : (y >= Side ? 2 : 1);
        return m_data[size_t(oy * 3 + ox)][((y + Side) & (Side - 1)) * Side + ((x + Side) & (Side - 1))];
    }

private:
    const DataChannel* m_channel;
    // These holders keep the tiles behind the pointers of m_data, so both arrays are refilled
    // together in open().
    std::array<DataChannel::TileReadOnly, 9> m_tiles;
    std::array<const T*, 9> m_data {};
};

// What a tile of marks asks for: 0 skip (all known), 1 every pixel (none known), 2 test each.
int markCheck(const DataChannel* marks, const PointT<int>& tile)
{
    const int index = tileNumberAt(marks, tile.x, tile.y);
    // A tile stored as one single value answers for all its pixels without a look at them; any
    // other tile is tested pixel by pixel.
    if (index < 0 || !marks->isTileMonotone(index))
        return 2;
    std::uint8_t v = 0;
    marks->getTileMonotoneValue(index, &v);
    return v != 0 ? 0 : 1;
}

// Walks the unknown pixels of every tile of `channel`'s area: fn(tile, local x, local y, global x,
// global y) after prepare(tile) answered which pixels to handle.
template <class Prepare, class Fn>
void walkUnknown(const DataChannel* marks, ProgressData* progress, Prepare&& prepare, Fn&& fn)
{
    RODataChannelPositionHolder markCursor(marks);
    iterateByTiles<ProgressOnlyStep>(marks->rect(), progress, [&](const PointT<int>& tile, const RectT<int>& part) {
        const int check = markCheck(marks, tile);
        // Leaves before prepare, so the writing cursor of a pass is never moved to a tile in which
        // nothing is unknown.
        if (check == 0)
            return;
        prepare(tile);
        // Stays null when the whole tile is unknown, which lets every pixel through the test
        // below.
        const std::uint8_t* m = nullptr;
        if (check == 2) {
            markCursor.prepare(tile);
            m = markCursor.data_T<std::uint8_t>();
        }
        // The part is in picture coordinates and clipped to the picture, whereas tile elements are
        // addressed from the tile's own corner.
        const int x0 = tile.x * Side, y0 = tile.y * Side;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                const int lx = x - x0, ly = y - y0;
                if (m && m[ly * Side + lx] != 0)
                    continue;
                fn(part, lx, ly, x, y);
            }
    });
}

} // namespace

// Weights depend on contrast relative to the pixel's surroundings, not on absolute contrast. If
// four neighbours equal the centre and four differ by 10, the mean square is 50 and s is 30; the
// differing links get exp(-(100 / 30)^2), about 0.000015, and the equal ones 1, so after
// normalising each equal link has nearly 0.25. Weights of known pixels are not written, and the
// smoother does not read them.
void anisotropicCalcWeights(
    DataChannel* weights, const DataChannel* guide, const DataChannel* marks, ProgressData* progress)
{
    const int w = guide->width(), h = guide->height();
    TileBlock<std::uint8_t> g(guide);
    RWDataChannelPositionHolder out(weights);
    walkUnknown(
        marks, progress,
        [&](const PointT<int>& tile) {
            out.prepare(tile);
            g.open(tile);
        },
        [&](const RectT<int>&, int lx, int ly, int x, int y) {
            const int centre = g.at(lx, ly);
            float q[8];
            bool inside[8];
            float sum = 0.0f;
            int n = 0;
            for (int i = 0; i < 8; ++i) {
                // Tested in picture coordinates, since a neighbour outside the tile may still lie
                // inside the picture.
                inside[i] = x + Dx[i] >= 0 && x + Dx[i] < w && y + Dy[i] >= 0 && y + Dy[i] < h;
                q[i] = 0.0f;
                if (!inside[i])
                    continue;
                const int d = centre - int(g.at(lx + Dx[i], ly + Dy[i]));
                q[i] = float(d * d);
                sum += q[i];
                ++n;
            }
            // The mean runs over existing neighbours only, so pixels on the picture's border are
            // not biased towards low contrast.
            const float s = n == 8 ? sum * 0.125f * WeightScale : (n > 0 ? sum / float(n) * WeightScale : 0.0f);
            // In a flat area s is 0 and so is every q; any finite factor then gives equal weights,
            // and 1 avoids the division by zero.
            const float m = s <= 0.0f ? 1.0f : 1.0f / s;
            float e[8];
            float esum = 0.0f;
            for (int i = 0; i < 8; ++i) {
                const float t = q[i] * m;
                // The explicit 0 matters: an outside link has q = 0, which the exponential would
                // turn into the full weight 1. Among existing links the smallest q is at most the
                // mean, so its t is at most 1 / 0.6 and the sum cannot vanish.
                e[i] = inside[i] ? std::exp(-(t * t)) : 0.0f;
                esum += e[i];
            }
            // A pixel without neighbours (a one-pixel picture) keeps weights of 0.
            const float inv = esum > 0.0f ? 1.0f / esum : 0.0f;
            float* dst = out.data_T<float>() + size_t(ly * Side + lx) * 8;
            for (int i = 0; i < 8; ++i)
                dst[i] = e[i] * inv;
        });
}

namespace {

// The restrictions' walk: the pixels with odd column and odd row of every fine tile, each the
// centre of the 3 x 3 block of coarse pixel ((x - 1) / 2, (y - 1) / 2). A tile that holds
// such a pixel counts one progress unit.
template <class Fn> void walkCoarsening(const DataChannel* fine, ProgressData* progress, Fn&& fn)
{
    const RectT<int> all = fine->rect();
    const int tx1 = (all.right + Side - 1) / Side, ty1 = (all.bottom + Side - 1) / Side;
    for (int ty = 0; ty < ty1; ++ty)
        for (int tx = 0; tx < tx1; ++tx) {
            const RectT<int> part = RectT<int>(tx * Side, ty * Side, tx * Side + Side, ty * Side + Side) & all;
            // Tiles start at even positions, so | 1 gives the first odd column and row.
            const int firstX = part.left | 1, firstY = part.top | 1;
            // A last tile one pixel wide or high holds no block centre. At width 65 the second
            // tile has only column 64, which the block centred on column 63 already covers.
            if (firstX >= part.right || firstY >= part.bottom)
                continue;
            if (progress)
                progress->addDone();
            fn(PointT<int>(tx, ty), part, firstX, firstY);
            // Tested after the tile, so a tile once begun is finished.
            if (progress && progress->isCanceled())
                return;
        }
}

// The weights sum to 16. The outer column and row of a block are shared with the neighbouring
// blocks.
constexpr int BlockWeight[3][3] = { { 1, 2, 1 }, { 2, 4, 2 }, { 1, 2, 1 } };

// Weighted means over the block's pixels inside the fine level: of the known ones when there are
// any, else of all (the unknown ones).
template <class T, class Acc, class Out>
void restrictValues(DataChannel* coarse, const DataChannel* fineValues, const DataChannel* fineMarks,
    ProgressData* progress, Out&& finish)
{
    const int w = fineValues->width(), h = fineValues->height();
    TileBlock<T> v(fineValues);
    TileBlock<std::uint8_t> m(fineMarks);
    RWDataChannelPositionHolder out(coarse);
    walkCoarsening(fineValues, progress, [&](const PointT<int>& tile, const RectT<int>& part, int fx, int fy) {
        v.open(tile);
        m.open(tile);
        // Up to four fine tiles fill one coarse tile, a quarter each: fine tile 3 covers columns
        // 192 to 255, which become coarse columns 96 to 127, the right half of coarse tile 1.
        out.prepare(PointT<int>(tile.x / 2, tile.y / 2));
        T* dst = out.data_T<T>();
        for (int y = fy; y < part.bottom; y += 2)
            for (int x = fx; x < part.right; x += 2) {
                Acc s1 = 0, s0 = 0;
                unsigned c1 = 0, c0 = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Centres start at 1, so only the right and bottom sides can be crossed.
                        // That happens at even sizes: with width 4 the block around column 3 loses
                        // its last column, and its weights sum to 12 instead of 16.
                        if (x + dx >= w || y + dy >= h)
                            continue;
                        const int lx = x - tile.x * Side + dx, ly = y - tile.y * Side + dy;
                        const unsigned k = unsigned(BlockWeight[dy + 1][dx + 1]);
                        // Two separate sums, so that start values of unknown pixels do not dilute
                        // the known ones.
                        if (m.at(lx, ly) != 0) {
                            c1 += k;
                            s1 += Acc(k) * Acc(v.at(lx, ly));
                        } else {
                            c0 += k;
                            s0 += Acc(k) * Acc(v.at(lx, ly));
                        }
                    }
                const int X = (x - 1) / 2, Y = (y - 1) / 2;
                dst[(Y & (Side - 1)) * Side + (X & (Side - 1))] = finish(s1, c1, s0, c0);
            }
    });
}

} // namespace

// A coarse pixel is known as soon as one pixel of its block is, the same condition under which the
// value restriction averages known pixels only. Known areas therefore widen: a lone mark at fine
// (2, 2) lies in the blocks around (1, 1), (3, 1), (1, 3) and (3, 3) and marks four coarse pixels,
// whereas one at (1, 1) marks a single one.
void anisotropicMaskRestriction(DataChannel* coarseMarks, const DataChannel* fineMarks, ProgressData* progress)
{
    const int w = fineMarks->width(), h = fineMarks->height();
    TileBlock<std::uint8_t> m(fineMarks);
    RWDataChannelPositionHolder out(coarseMarks);
    walkCoarsening(fineMarks, progress, [&](const PointT<int>& tile, const RectT<int>& part, int fx, int fy) {
        m.open(tile);
        out.prepare(PointT<int>(tile.x / 2, tile.y / 2));
        std::uint8_t* dst = out.data_T<std::uint8_t>();
        for (int y = fy; y < part.bottom; y += 2)
            for (int x = fx; x < part.right; x += 2) {
                std::uint8_t any = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx < w && y + dy < h)
                            any |= m.at(x - tile.x * Side + dx, y - tile.y * Side + dy);
                const int X = (x - 1) / 2, Y = (y - 1) / 2;
                dst[(Y & (Side - 1)) * Side + (X & (Side - 1))] = any != 0 ? 1 : 0;
            }
    });
}

void anisotropicGuideRestriction(
    DataChannel* coarse, const DataChannel* fineGuide, const DataChannel* fineMarks, ProgressData* progress)
{
    // The largest sum is 16 * 255 = 4080, far within 32 bits. The division truncates: known pixels
    // of 10 with weight 4 and 13 with weight 2 give 66 / 6 = 11, and 67 / 6 would give 11 too.
    restrictValues<std::uint8_t, std::uint32_t>(
        coarse, fineGuide, fineMarks, progress, [](std::uint32_t s1, unsigned c1, std::uint32_t s0, unsigned c0) {
            return std::uint8_t(c1 > 0 ? s1 / c1 : (c0 > 0 ? s0 / c0 : 0));
        });
}

void anisotropicValuesRestriction(
    DataChannel* coarse, const DataChannel* fineValues, const DataChannel* fineMarks, ProgressData* progress)
{
    restrictValues<float, float>(
        coarse, fineValues, fineMarks, progress, [](float s1, unsigned c1, float s0, unsigned c0) {
            // With a known centre of 1 and one known corner of 0 the result is 4 / 5 = 0.8,
            // whatever the other seven hold.
            if (c1 > 0)
                return s1 / float(c1);
            if (c0 == 16)
                return s0 * 0.0625f;
            return c0 > 0 ? s0 / float(c0) : 0.0f;
        });
}

// One in-place pass: each unknown pixel is replaced by the weighted sum of its neighbours, and its
// own old value does not enter. Within a tile the row above and the pixel to the left already hold
// this pass's results, while the pixel to the right and the row below still hold the previous
// ones, so the visiting order affects the result.
void anisotropicSmooth(
    DataChannel* values, const DataChannel* marks, const DataChannel* weights, ProgressData* progress)
{
    const int w = values->width(), h = values->height();
    RWDataChannelPositionHolder out(values);
    TileBlock<float> v(values);
    RODataChannelPositionHolder wc(weights);
    const int tilesAcross = values->tilesAcross(), tilesDown = values->tilesDown();
    bool edgeTile = false;
    walkUnknown(
        marks, progress,
        [&](const PointT<int>& tile) {
            // The writing cursor first: the tile becomes the channel's own, and the block reads it.
            out.prepare(tile);
            v.open(tile, out.data());
            wc.prepare(tile);
            // Concerns the tile's place in the grid; together with partBorder it selects the order
            // of summation below.
            edgeTile = tile.x == 0 || tile.y == 0 || tile.x == tilesAcross - 1 || tile.y == tilesDown - 1;
        },
        [&](const RectT<int>& part, int lx, int ly, int x, int y) {
            const float* wt = wc.data_T<float>() + size_t(ly * Side + lx) * 8;
            const int px = x - part.left, py = y - part.top;
            // The part is clipped to the picture, so its last column or row may lie well inside
            // the tile. Neighbours of these pixels can be in another tile or outside the picture.
            const bool partBorder = px == 0 || py == 0 || x == part.right - 1 || y == part.bottom - 1;
            if (!partBorder) {
                // Inside the tile part all eight neighbours lie in this tile and in the picture.
                float* c = out.data_T<float>();
                const int p = ly * Side + lx;
                float s = 0.0f;
                for (int i = 0; i < 8; ++i)
                    s += wt[i] * c[p + Dy[i] * Side + Dx[i]];
                c[p] = s;
                return;
            }
            // Sums N, W, E and S before the diagonals. The terms are the same in either order;
            // only the float rounding can differ.
            const int* order = edgeTile && partBorder ? EdgeOrder : nullptr;
            float s = 0.0f;
            for (int k = 0; k < 8; ++k) {
                const int i = order ? order[k] : k;
                const int nx = x + Dx[i], ny = y + Dy[i];
                // Such links have weight 0 anyway; skipping them keeps at() from reaching for a
                // tile that does not exist.
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                s += wt[i] * v.at(lx + Dx[i], ly + Dy[i]);
            }
            out.data_T<float>()[ly * Side + lx] = s;
        });
}

// Known pixels keep their values, so the prolongation can add to the zeros left here without
// touching them.
void anisotropicClearUnmasked(DataChannel* values, const DataChannel* marks, ProgressData* progress)
{
    RWDataChannelPositionHolder out(values);
    walkUnknown(
        marks, progress, [&](const PointT<int>& tile) { out.prepare(tile); },
        [&](const RectT<int>&, int lx, int ly, int, int) { out.data_T<float>()[ly * Side + lx] = 0.0f; });
}

// Coarse pixel X sits on fine column 2X + 1. An odd fine column thus coincides with one coarse
// column and an even one lies midway between X - 1 and X, and rows work alike, so one, two or four
// coarse pixels are averaged. Fine (4, 3) takes the mean of coarse (1, 1) and (2, 1), centred on
// columns 3 and 5.
void anisotropicExpand(
    DataChannel* fineValues, const DataChannel* coarseValues, const DataChannel* fineMarks, ProgressData* progress)
{
    const int cw = coarseValues->width(), ch = coarseValues->height();
    RWDataChannelPositionHolder out(fineValues);
    TileBlock<float> c(coarseValues);
    PointT<int> origin; // coarse position of the coarse tile's first element
    walkUnknown(
        fineMarks, progress,
        [&](const PointT<int>& tile) {
            out.prepare(tile);
            c.open(PointT<int>(tile.x / 2, tile.y / 2));
            // Halves before multiplying: fine tile 3 reads from coarse tile 1, whose first column
            // is 64, not 96.
            origin = PointT<int>(tile.x / 2 * Side, tile.y / 2 * Side);
        },
        [&](const RectT<int>&, int lx, int ly, int x, int y) {
            const int X = x / 2, Y = y / 2;
            auto coarse = [&](int cx, int cy, float& sum, int& n) {
                // Drops the missing partners at the borders: X - 1 at column 0, and X at the last
                // column of an odd width, as with column 4 of 5, where the coarse level has only
                // columns 0 and 1.
                if (cx < 0 || cy < 0 || cx >= cw || cy >= ch)
                    return;
                // May give -1, as for fine column 128: X - 1 is 63 while the origin is 64, so the
                // value comes from the western tile of the block.
                sum += c.at(cx - origin.x, cy - origin.y);
                ++n;
            };
            float sum = 0.0f;
            int n = 0;
            const bool oddX = x & 1, oddY = y & 1;
            coarse(X, Y, sum, n);
            if (oddX && !oddY) {
                coarse(X, Y - 1, sum, n);
            } else if (!oddX && oddY) {
                coarse(X - 1, Y, sum, n);
            } else if (!oddX && !oddY) {
                coarse(X - 1, Y - 1, sum, n);
                coarse(X, Y - 1, sum, n);
                coarse(X - 1, Y, sum, n);
            }
            // Divides by the number of coarse pixels found, so borders are not darkened by the
            // dropped ones.
            float v = n == 4 ? sum * 0.25f : (n == 2 ? sum * 0.5f : (n > 0 ? sum / float(n) : 0.0f));
            float& dst = out.data_T<float>()[ly * Side + lx];
            // Adds instead of assigning, which gives the plain prolongation only because the
            // unknown pixels were cleared just before.
            dst = dst + v;
        });
}

} // namespace Nuvra::DataStorage
