/*
 * Resamples one tiled channel into another of the same numeric type. The four scaleData
 * specialisations check their arguments and then follow one of two paths. The 2:1 reductions walk
 * the source tiles and gather pairs of columns and rows into a quarter of a destination tile.
 * Nearest and bicubic share a walk over the destination tiles, which maps each piece back to the
 * source and hands it to the method's own sampling code. Both paths fill from uniform source areas
 * without visiting single samples. Unclipped rectangles define the geometry, while clipped ones
 * limit what is read and written, so clipping does not shift the picture.
 */
#include "datastorage/scaling/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Nuvra::DataStorage {

namespace {

using Reader = DataChannel::TileReadOnly;
using Writer = DataChannel::TileReadWrite;

int tileIndex(const DataChannel* ch, int tx, int ty)
{
    return ty * ch->tilesAcross() + tx;
}

// The square may reach past the channel's right or bottom border, so callers intersect it with the
// area they work on.
RectT<int> tileSquare(int tx, int ty)
{
    return { tx * TileSide, ty * TileSide, tx * TileSide + TileSide, ty * TileSide + TileSide };
}

// ---- 2:1 reductions -----------------------------------------------------------------------

// Integer part of a value, truncated toward zero, reduced to its low 32 bits. Exact for every
// finite double; NaN and infinities count as 0 instead of being undefined conversions.
template <class T> std::uint32_t low32(T v)
{
    if constexpr (std::is_integral_v<T>) {
        return std::uint32_t(v);
    } else {
        const double d = double(v);
        if (!std::isfinite(d))
            return 0;
        // fmod is exact and keeps the sign, so negative values are moved up by 2^32 to match the
        // wrap of an integer cast: -1.5 truncates to -1 and becomes 4294967295.
        double m = std::fmod(std::trunc(d), 4294967296.0);
        if (m < 0)
            m += 4294967296.0;
        return std::uint32_t(m);
    }
}

template <class T> struct MeanOp
{
    // Integers are summed in 32 bits, where four 16-bit values and the rounding term fit easily.
    // For 10, 11, 11, 11 the result is 45 >> 2 = 11, where truncation would give 10.
    static T block(T a, T b, T c, T d)
    {
        if constexpr (std::is_integral_v<T>)
            // Rounded to nearest: a truncating mean would darken every coarser level a little more.
            return T((std::uint32_t(a) + b + c + d + 2) >> 2);
        else
            return T((a + b + c + d) * T(0.25));
    }
    // Used at odd borders where only two samples exist. Halves round up for integers: 10 and 11
    // give 22 >> 1 = 11.
    static T pair(T a, T b)
    {
        if constexpr (std::is_integral_v<T>)
            return T((std::uint32_t(a) + b + 1) >> 1);
        else
            return T((a + b) * T(0.5));
    }
};

// Keeps one of the existing samples instead of blending them, so the result contains no value that
// the source lacks.
template <class T> struct SampleOp
{
    static T block(T tl, T tr, T bl, T br)
    {
        if constexpr (std::is_integral_v<T>) {
            (void)tl, (void)bl, (void)br;
            return tr;
        } else {
            // Bits 16 and 17 of the combined integer parts choose the sample. Non-negative values
            // below 65536 have both bits clear, so the constant makes k = 1 and the top right
            // sample is taken, as for integers. With 65536 at the top left and zeros elsewhere,
            // the bits cancel to k = 0 and the top left is taken.
            const std::uint32_t k = ((low32(tl) ^ low32(tr) ^ low32(bl) ^ low32(br) ^ 65536u) >> 16) & 3u;
            const T s[4] = { tl, tr, bl, br };
            return s[k];
        }
    }
    static T pair(T first, T second)
    {
        if constexpr (std::is_integral_v<T>) {
            (void)first;
            return second;
        } else {
            // The same idea with one bit: two small non-negative values give k = 1 and the second
            // sample, while 65536 and 0 give k = 0 and the first.
            const std::uint32_t k = (~(low32(first) ^ low32(second)) >> 16) & 1u;
            return k ? second : first;
        }
    }
};

#if defined(__x86_64__) || defined(__i386__)
// The processor is asked at run time, once, and the answer is kept. The SSSE3 functions are
// compiled for that instruction set whatever the rest of the build uses, so they must be called
// only when this returns true.
bool ssse3Means()
{
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

// Rounded means of eight 2 x 2 blocks, as MeanOp: the pair sums of each row are taken as 16-bit
// lanes, so nothing saturates.
__attribute__((target("ssse3"))) inline __m128i meanSixteenSsse3(const std::uint8_t* a, const std::uint8_t* b)
{
    const __m128i ones = _mm_set1_epi8(1);
    // The operand order matters: maddubs reads its first argument as unsigned and its second as
    // signed bytes. Swapped, samples above 127 would count as negative. The largest lane is 4 x
    // 255 + 2 = 1022, which shifts down to 255.
    const __m128i top = _mm_maddubs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)), ones);
    const __m128i bottom = _mm_maddubs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), ones);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(top, bottom), _mm_set1_epi16(2)), 2);
}

// The block means of two byte rows, sixteen a step. Returns how many were written; the rest is
// left to the caller.
__attribute__((target("ssse3"))) int meanBlocksSsse3(
    std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int count)
{
    int n = 0;
    // Sixteen results use 32 bytes of each source row, and the bound keeps both the loads and the
    // store inside count. For a count of 40 the loop writes 32 and leaves 8.
    for (; n + 16 <= count; n += 16) {
        const __m128i low = meanSixteenSsse3(a + 2 * n, b + 2 * n);
        const __m128i high = meanSixteenSsse3(a + 2 * n + 16, b + 2 * n + 16);
        // The means are at most 255, so the saturating pack changes none of them, and passing low
        // first keeps the output in column order.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_packus_epi16(low, high));
    }
    return n;
}
#endif

// Full 2 x 2 blocks of rows a and b into out[0, count): source column 2i and 2i + 1 for each i.
template <class T, class Op> void reduceBlocks(T* out, const T* a, const T* b, int count)
{
    int done = 0;
#if defined(__x86_64__) || defined(__i386__)
    // Only the 8-bit mean has a vector form. The scalar loop then starts where that one stopped,
    // or at 0 for other types and processors, and gives the same rounding.
    if constexpr (std::is_same_v<T, std::uint8_t> && std::is_same_v<Op, MeanOp<std::uint8_t>>)
        if (ssse3Means())
            done = meanBlocksSsse3(out, a, b, count);
#endif
    for (int k = done; k < count; ++k)
        out[k] = Op::block(a[2 * k], a[2 * k + 1], b[2 * k], b[2 * k + 1]);
}

// One source tile's piece P (source coordinates) into the open destination tile. Each
// destination element (dx, dy) gathers the source columns {2dx, 2dx + 1} and rows
// {2dy, 2dy + 1} that lie inside P: a full block, a pair, or a single sample.
template <class T, class Op> void reducePiece(const T* s, T* d, const RectT<int>& P, int sOx, int sOy, int dOx, int dOy)
{
    auto at = [&](int x, int y) { return s[(x - sOx) + TileSide * (y - sOy)]; };
    // Columns 3 to 7 (left 3, right 8) give dx0 = 1, dx1 = 4, fx0 = 2 and fx1 = 4: destination 1
    // has only source column 3, while 2 and 3 have both columns. With right 7, fx1 drops to 3 and
    // destination 3 has only column 6.
    const int dx0 = P.left / 2;
    const int dx1 = (P.right + 1) / 2;
    const int dy0 = P.top / 2;
    const int dy1 = (P.bottom + 1) / 2;
    const int fx0 = (P.left + 1) / 2; // first destination column with both source columns
    const int fx1 = P.right / 2; // end of those columns
    for (int dy = dy0; dy < dy1; ++dy) {
        // At most two source rows feed a destination row; at an odd top or bottom edge of P only
        // one remains.
        const int r0 = std::max(2 * dy, P.top);
        const int r1 = std::min(2 * dy + 2, P.bottom);
        T* out = d + TileSide * (dy - dOy);
        // Handles one element with whatever samples P offers, so a border value is made only from
        // samples that exist and nothing is read outside the tile.
        auto general = [&](int dx) {
            const int c0 = std::max(2 * dx, P.left);
            const int c1 = std::min(2 * dx + 2, P.right);
            const bool twoCols = c1 - c0 == 2;
            const bool twoRows = r1 - r0 == 2;
            if (twoCols && twoRows)
                out[dx - dOx] = Op::block(at(c0, r0), at(c0 + 1, r0), at(c0, r0 + 1), at(c0 + 1, r0 + 1));
            else if (twoRows)
                out[dx - dOx] = Op::pair(at(c0, r0), at(c0, r0 + 1));
            else if (twoCols)
                out[dx - dOx] = Op::pair(at(c0, r0), at(c0 + 1, r0));
            else
                out[dx - dOx] = at(c0, r0);
        };
        // With both rows present, only the outer columns can be incomplete. The middle part then
        // needs no tests per element and goes to reduceBlocks in one call.
        if (r1 - r0 == 2) {
            for (int dx = dx0; dx < fx0; ++dx)
                general(dx);
            const T* a = s + TileSide * (r0 - sOy);
            if (fx1 > fx0)
                reduceBlocks<T, Op>(out + (fx0 - dOx), a + (2 * fx0 - sOx), a + (2 * fx0 - sOx) + TileSide, fx1 - fx0);
            for (int dx = std::max(fx1, fx0); dx < dx1; ++dx)
                general(dx);
        } else {
            for (int dx = dx0; dx < dx1; ++dx)
                general(dx);
        }
    }
}

template <class T, class Op> void reduce(DataChannel* dst, const DataChannel* src, const RectT<int>& sR)
{
    // Samples outside the source are not data: clip, so a border element is made from the
    // samples that exist. Destination elements outside the destination are not written.
    RectT<int> area = sR & src->rect();
    // Destination element i takes source columns 2i and 2i + 1, so a destination of width 2 uses
    // columns 0 to 3 even when the source has 5. Doubling in 64 bits avoids overflow for very wide
    // channels.
    area &= RectT<int>(0, 0, int(std::min<long long>(2LL * dst->width(), src->width())),
        int(std::min<long long>(2LL * dst->height(), src->height())));
    if (area.isEmpty())
        return;
    Writer writer(dst, -1, Writer::QuickProbe);
    Reader reader(src, -1);
    for (int ty = area.top / TileSide; ty <= (area.bottom - 1) / TileSide; ++ty) {
        for (int tx = area.left / TileSide; tx <= (area.right - 1) / TileSide; ++tx) {
            // With an even TileSide, a 2 x 2 block does not straddle two source tiles. The pieces
            // can therefore be reduced one by one, without two of them contributing to the same
            // destination element.
            const RectT<int> P = tileSquare(tx, ty) & area;
            if (P.isEmpty())
                continue;
            // Four source tiles, two across and two down, share one destination tile, hence the
            // halved tile coordinates here and in the origins below.
            writer.switchTo(tileIndex(dst, tx / 2, ty / 2));
            if (!writer.hasTile())
                continue;
            T* d = static_cast<T*>(writer.data());
            const int dOx = (tx / 2) * TileSide;
            const int dOy = (ty / 2) * TileSide;
            const int sIndex = tileIndex(src, tx, ty);
            // Equal samples reduce to their own value under both operations, so the tile's share
            // of the destination is filled at once. The range is the one reducePiece would cover,
            // including half-covered border elements.
            if (src->isTileMonotone(sIndex)) {
                T v;
                src->getTileMonotoneValue(sIndex, &v);
                for (int y = P.top / 2; y < (P.bottom + 1) / 2; ++y)
                    std::fill_n(d + TileSide * (y - dOy) + (P.left / 2 - dOx), (P.right + 1) / 2 - P.left / 2, v);
                continue;
            }
            reader.switchTo(sIndex);
            // A source tile without data leaves its part of the destination unchanged.
            if (!reader.hasTile())
                continue;
            reducePiece<T, Op>(static_cast<const T*>(reader.data()), d, P, tx * TileSide, ty * TileSide, dOx, dOy);
        }
    }
}

// Checks the arguments for both reductions before anything is written, then picks the instance for
// the element type. False means the request cannot be carried out; rectangles that miss the
// channels are accepted and simply write nothing.
template <template <class> class Op>
bool reduceDispatch(DataChannel* dst, const DataChannel* src, const RectT<int>& dR, const RectT<int>& sR)
{
    if (!dst || !src || !isNumericType(src->channelType()) || dst->channelType() != src->channelType())
        return false;
    // Integer division truncates toward zero, so -1 / 2 would be 0 and the pairing of columns
    // would break for negative coordinates.
    if (sR.left < 0 || sR.top < 0)
        return false;
    // The destination must be exactly the source halved, with the right and bottom rounded up:
    // columns 3 to 8 require 1 to 4. The 64-bit sum keeps the rounding from overflowing.
    if (dR.left != sR.left / 2 || dR.top != sR.top / 2 || dR.right != int((sR.right + 1LL) / 2)
        || dR.bottom != int((sR.bottom + 1LL) / 2))
        return false;
    switch (src->channelType()) {
    case TypeU8:
        reduce<std::uint8_t, Op<std::uint8_t>>(dst, src, sR);
        break;
    case TypeU16:
        reduce<std::uint16_t, Op<std::uint16_t>>(dst, src, sR);
        break;
    case TypeFloat:
        reduce<float, Op<float>>(dst, src, sR);
        break;
    default:
        reduce<double, Op<double>>(dst, src, sR);
        break;
    }
    return true;
}

// ---- shared walk of methods 2 and 4 -------------------------------------------------------

struct Mapping
{
    RectT<int> dR, sR; // unclipped: they define the mapping
    RectT<int> cd, cs; // clipped to the channels
    // Sizes of the unclipped rectangles, held in 64 bits because they are multiplied with
    // coordinates in mapPiece and centreSample.
    long long dW, dH, sW, sH;
};

// False means there is nothing to draw, which callers treat as success. After true, all four sizes
// are at least 1, so later divisions by them are valid, and both clipped rectangles are non-empty.
bool makeMapping(Mapping& m, const DataChannel* dst, const DataChannel* src, const RectT<int>& dR, const RectT<int>& sR)
{
    if (dR.isEmpty() || sR.isEmpty())
        return false;
    m.dR = dR;
    m.sR = sR;
    m.cd = dR & dst->rect();
    m.cs = sR & src->rect();
    if (m.cd.isEmpty() || m.cs.isEmpty())
        return false;
    m.dW = (long long)dR.right - dR.left;
    m.dH = (long long)dR.bottom - dR.top;
    m.sW = (long long)sR.right - sR.left;
    m.sH = (long long)sR.bottom - sR.top;
    return true;
}

// The source rectangle that a destination piece samples from (exact integer bounds).
RectT<long long> mapPiece(const Mapping& m, const RectT<int>& P)
{
    // The near edges round down and the far edges round up, so each source sample that P touches
    // is included. With 2 source columns over 3 destination columns, the piece 1 to 2 maps to 2 /
    // 3 = 0 and (4 + 2) / 3 = 2. P lies inside dR, so the numerators are not negative and the
    // division really rounds down.
    const long long l = ((long long)P.left - m.dR.left) * m.sW / m.dW + m.sR.left;
    const long long t = ((long long)P.top - m.dR.top) * m.sH / m.dH + m.sR.top;
    const long long r = (((long long)P.right - m.dR.left) * m.sW + m.dW - 1) / m.dW + m.sR.left;
    const long long b = (((long long)P.bottom - m.dR.top) * m.sH + m.dH - 1) / m.dH + m.sR.top;
    return { l, t, r, b };
}

// Intersects in 64 bits first, since mapped bounds may exceed the int range; the narrowing
// afterwards is exact because the result lies within an int rectangle.
RectT<int> clipTo(const RectT<long long>& r, const RectT<int>& to)
{
    const RectT<long long> c = r & RectT<long long>(to.left, to.top, to.right, to.bottom);
    if (c.isEmpty())
        return {};
    return { int(c.left), int(c.top), int(c.right), int(c.bottom) };
}

// Walks the destination tiles of the clipped dR. A piece whose mapped source area is uniform
// is filled with that value; any other piece goes to work(P, tile index, mapped rect).
template <class Work>
void walkPieces(DataChannel* dst, const DataChannel* src, const Mapping& m, Writer& writer, Work&& work)
{
    // Holds one element of the widest type handled here, an 8-byte double.
    unsigned char value[8];
    const RectT<int> srcExtent = src->rect();
    for (int ty = m.cd.top / TileSide; ty <= (m.cd.bottom - 1) / TileSide; ++ty) {
        for (int tx = m.cd.left / TileSide; tx <= (m.cd.right - 1) / TileSide; ++tx) {
            const RectT<int> square = tileSquare(tx, ty);
            const RectT<int> P = square & m.cd;
            if (P.isEmpty())
                continue;
            const RectT<long long> mapped = mapPiece(m, P);
            const RectT<int> mappedIn = clipTo(mapped, srcExtent);
            if (mappedIn.isEmpty())
                continue;
            const int index = tileIndex(dst, tx, ty);
            // A piece that maps partly outside the source must not be filled as a whole, because
            // the samplers leave elements without a source sample untouched.
            const bool inside = mapped.left >= 0 && mapped.top >= 0 && mapped.right <= srcExtent.right
                && mapped.bottom <= srcExtent.bottom;
            if (inside && src->isMonotone(mappedIn, value)) {
                // The writer may still hold a tile from an earlier piece, so it is closed before
                // the channel's own fill functions change tiles.
                writer.done();
                // A piece that covers all of the tile that belongs to the channel replaces the
                // tile in one step; a partial one must keep the elements around it.
                if (P == (square & dst->rect()))
                    dst->tileFill(index, value);
                else
                    dst->fillRect(P, value);
                continue;
            }
            work(P, index, mapped);
        }
    }
}

// ---- method 2: nearest --------------------------------------------------------------------

// Source sample under the centre of destination element i: the sample containing position
// (i + 0.5) x s / d, in exact integers. A float product misplaces exact ties for ratios that
// float cannot hold (2 -> 3 would sample column 0 or 1 by luck).
long long centreSample(long long i, long long s, long long d)
{
    // Doubling both sides turns the half into an integer. For 2 to 3 the indices are 2 / 6 = 0, 6
    // / 6 = 1 and 10 / 6 = 1; for 4 to 2 they are 4 / 4 = 1 and 12 / 4 = 3. The index i must not
    // be negative, as the division would then round the wrong way.
    return ((2 * i + 1) * s) / (2 * d);
}

template <int ES> void copyElement(unsigned char* d, const unsigned char* s)
{
    std::memcpy(d, s, ES);
}

template <int ES> void nearest(DataChannel* dst, const DataChannel* src, const Mapping& m)
{
    Writer writer(dst, -1, Writer::FullCheck);
    Reader reader(src, -1);
    std::vector<long long> sxs;
    walkPieces(dst, src, m, writer, [&](const RectT<int>& P, int index, const RectT<long long>&) {
        writer.switchTo(index);
        if (!writer.hasTile())
            return;
        auto* d = static_cast<unsigned char*>(writer.data());
        const int ox = (index % dst->tilesAcross()) * TileSide;
        const int oy = (index / dst->tilesAcross()) * TileSide;
        sxs.resize(std::size_t(P.width()));
        // Computed once per piece and reused for each of its rows. The offset counts from the
        // unclipped dR, so neighbouring pieces continue the same sampling pattern.
        for (int x = P.left; x < P.right; ++x)
            sxs[std::size_t(x - P.left)] = m.sR.left + centreSample((long long)x - m.dR.left, m.sW, m.dW);
        const long long first = sxs.front();
        const long long last = sxs.back();
        // The columns do not decrease, so testing the first and last is enough to know that all of
        // them are inside the clipped source and in one tile.
        const bool oneTile = first >= m.cs.left && last < m.cs.right && first / TileSide == last / TileSide;
        for (int y = P.top; y < P.bottom; ++y) {
            const long long sy = m.sR.top + centreSample((long long)y - m.dR.top, m.sH, m.dH);
            // Rows whose sample falls outside the clipped source keep their old contents.
            if (sy < m.cs.top || sy >= m.cs.bottom)
                continue;
            const int sty = int(sy / TileSide);
            const int rowOff = int(sy - sty * TileSide) * TileSide;
            unsigned char* out = d + std::size_t(ES) * std::size_t((y - oy) * TileSide + (P.left - ox));
            // The short path: one tile switch serves the row, and no element needs a range test.
            if (oneTile) {
                const int stx = int(first / TileSide);
                reader.switchTo(tileIndex(src, stx, sty));
                if (!reader.hasTile())
                    continue;
                const auto* in = static_cast<const unsigned char*>(reader.data()) + std::size_t(ES) * rowOff;
                const long long base = (long long)stx * TileSide;
                for (std::size_t i = 0; i < sxs.size(); ++i)
                    copyElement<ES>(out + ES * i, in + ES * (sxs[i] - base));
                continue;
            }
            for (std::size_t i = 0; i < sxs.size(); ++i) {
                const long long sx = sxs[i];
                // On this path single columns may fall outside the clipped source, and the tile
                // can change from one element to the next, so both are checked each time.
                if (sx < m.cs.left || sx >= m.cs.right)
                    continue;
                const int stx = int(sx / TileSide);
                reader.switchTo(tileIndex(src, stx, sty));
                if (!reader.hasTile())
                    continue;
                const auto* in = static_cast<const unsigned char*>(reader.data());
                copyElement<ES>(
                    out + ES * i, in + std::size_t(ES) * std::size_t(rowOff + (sx - (long long)stx * TileSide)));
            }
        }
    });
}

// ---- method 4: bicubic --------------------------------------------------------------------

template <class T> T storeBicubic(float acc)
{
    if constexpr (std::is_integral_v<T>) {
        constexpr float hi = float(std::numeric_limits<T>::max());
        // The outer weights of the cubic are negative, so sums near sharp edges can pass either
        // end of the range. They are limited before the conversion, which would be undefined for
        // them. Adding 0.5 rounds the rest: 99.6 gives 100.
        if (!(acc > 0.0f)) // negative or NaN
            return T(0);
        if (acc >= hi)
            return std::numeric_limits<T>::max();
        return T(acc + 0.5f);
    } else {
        // A plain limit: the branch-free form ((g + 2) - |g - 2|) / 4 drops the low bits of
        // values below 1, so data resampled at its own size would not come back unchanged.
        if (!(acc > 0.0f)) // negative or NaN
            return T(0);
        // Floating-point channels are limited to 0..1, so larger values do not survive this method
        // even at an unchanged size.
        return T(std::min(acc, 1.0f));
    }
}

// Double samples are weighted and added in double precision, but the running sum is narrowed to
// float after each tap; other types are computed in float throughout.
template <class T> float tapProduct(float acc, T sample, float wx, float wy)
{
    if constexpr (std::is_same_v<T, double>)
        return float(double(acc) + (sample * double(wx)) * double(wy));
    else
        return acc + (float(sample) * wx) * wy;
}

template <class T> void bicubic(DataChannel* dst, const DataChannel* src, const Mapping& m)
{
    // The weights cover the full unclipped sizes and are looked up by the distance from dR's
    // origin. Clipping thus changes which entries are used but not their values.
    const std::vector<ns_Bicubic::RescaleWeights> wxs = ns_Bicubic::buildWeights(int(m.dW), int(m.sW));
    const std::vector<ns_Bicubic::RescaleWeights> wys = ns_Bicubic::buildWeights(int(m.dH), int(m.sH));
    const int srcW = src->width();
    const int srcH = src->height();
    Writer writer(dst, -1, Writer::QuickProbe);
    std::vector<T> window;
    walkPieces(dst, src, m, writer, [&](const RectT<int>& P, int index, const RectT<long long>& mapped) {
        // The four taps run from n - 1 to n + 2, and n itself can lie one sample before the mapped
        // piece, so two extra samples are needed on each side. For 4 to 8, destination 4 maps to
        // source 2, but its position is 1.75 and its first tap is sample 0.
        const RectT<int> win = clipTo(mapped.adjusted(-2, -2, 2, 2), src->rect());
        if (win.isEmpty())
            return;
        const int ww = win.width();
        window.assign(std::size_t(ww) * std::size_t(win.height()), T(0));
        // Copies the needed samples into one block with rows ww elements apart, so the taps can
        // cross tile borders without switching tiles.
        getData(*src, win, window.data(), unsigned(std::size_t(ww) * sizeof(T)));
        writer.switchTo(index);
        if (!writer.hasTile())
            return;
        T* d = static_cast<T*>(writer.data());
        const int ox = (index % dst->tilesAcross()) * TileSide;
        const int oy = (index / dst->tilesAcross()) * TileSide;
        for (int y = P.top; y < P.bottom; ++y) {
            const ns_Bicubic::RescaleWeights& ry = wys[std::size_t((long long)y - m.dR.top)];
            const long long sy = (long long)m.sR.top + ry.n;
            // Only the base sample decides whether an element is written; its taps may reach
            // outside the clipped rectangle.
            if (sy < m.cs.top || sy >= m.cs.bottom)
                continue;
            T* out = d + (y - oy) * TileSide;
            const bool rowsIn = sy - 1 >= win.top && sy + 2 < win.bottom;
            for (int x = P.left; x < P.right; ++x) {
                const ns_Bicubic::RescaleWeights& rx = wxs[std::size_t((long long)x - m.dR.left)];
                const long long sx = (long long)m.sR.left + rx.n;
                if (sx < m.cs.left || sx >= m.cs.right)
                    continue;
                float acc = 0.0f;
                // The plain loop is used only when all sixteen taps are real samples inside the
                // window. The window test is needed besides the edge flags, because those refer to
                // the size of sR and not to the channel.
                if (!rx.edge && !ry.edge && rowsIn && sx - 1 >= win.left && sx + 2 < win.right) {
                    const T* p = window.data() + std::size_t(sy - 1 - win.top) * std::size_t(ww)
                        + std::size_t(sx - 1 - win.left);
                    // Both branches add the taps in the same order, row by row, since the rounding
                    // of a float sum depends on it.
                    for (int j = 0; j < 4; ++j, p += ww)
                        for (int i = 0; i < 4; ++i)
                            acc = tapProduct(acc, p[i], rx.w[i], ry.w[j]);
                } else {
                    // Border taps repeat the outermost samples; the window bounds them as well
                    // when a caller's source rectangle reaches past the channel.
                    for (int j = 0; j < 4; ++j) {
                        long long r = std::clamp<long long>(sy - 1 + j, 0, srcH - 1);
                        r = std::clamp<long long>(r, win.top, win.bottom - 1);
                        const T* row = window.data() + std::size_t(r - win.top) * std::size_t(ww);
                        for (int i = 0; i < 4; ++i) {
                            long long c = std::clamp<long long>(sx - 1 + i, 0, srcW - 1);
                            c = std::clamp<long long>(c, win.left, win.right - 1);
                            acc = tapProduct(acc, row[c - win.left], rx.w[i], ry.w[j]);
                        }
                    }
                }
                out[x - ox] = storeBicubic<T>(acc);
            }
        }
    });
}

// Samples are taken over without type conversion, so both channels must exist and share one
// numeric type.
bool checkAny(const DataChannel* dst, const DataChannel* src)
{
    return dst && src && isNumericType(src->channelType()) && dst->channelType() == src->channelType();
}

} // namespace

namespace ns_Bicubic {

// Gives each destination index its base sample n, four tap weights and a flag for taps that leave
// the source. A size of zero or less gives an empty list.
std::vector<RescaleWeights> buildWeights(int dstSize, int srcSize)
{
    std::vector<RescaleWeights> out(std::size_t(std::max(0, dstSize)));
    if (dstSize <= 0)
        return out;
    const float ratio = float(srcSize) / float(dstSize);
    for (int i = 0; i < dstSize; ++i) {
        // Position of the destination centre measured between source centres. For 4 to 8, index 3
        // gives 3.5 x 0.5 - 0.5 = 1.25, so n = 1 and t = 0.25. Positions before the first centre,
        // as at index 0, are moved onto it.
        float f = (float(i) + 0.5f) * ratio - 0.5f;
        if (f < 0.0f)
            f = 0.0f;
        const int n = int(f);
        const float t = f - float(n);
        const float u0 = 1.0f + t;
        const float u3 = 2.0f - t;
        const float u2 = 1.0f - t;
        RescaleWeights& r = out[std::size_t(i)];
        // Cubic weights for taps at distances 1 + t, t, 1 - t and 2 - t. For t = 0.25 they are
        // about -0.105, 0.879, 0.262 and -0.035, which add up to 1 and so preserve flat areas. For
        // t = 0 they are 0, 1, 0, 0, so an unchanged size returns the samples themselves.
        r.w[0] = ((u0 - 5.0f) * (-0.75f) * u0 - 6.0f) * u0 + 3.0f;
        r.w[1] = ((1.25f * t + 0.75f) - 3.0f) * t * t + 1.0f;
        r.w[2] = ((1.25f * u2 + 0.75f) - 3.0f) * u2 * u2 + 1.0f;
        r.w[3] = ((u3 - 5.0f) * (-0.75f) * u3 - 6.0f) * u3 + 3.0f;
        r.n = n;
        // Set when tap n - 1 or n + 2 would fall outside: with 4 source samples only n = 1, whose
        // taps are 0 to 3, is free of it.
        r.edge = n >= srcSize - 2 || n < 1;
    }
    return out;
}

} // namespace ns_Bicubic

template <>
bool scaleData<ScaleMean2x2>(DataChannel* dst, const DataChannel* src, const RectT<int>& dR, const RectT<int>& sR)
{
    return reduceDispatch<MeanOp>(dst, src, dR, sR);
}

template <>
bool scaleData<ScaleSample2x2>(DataChannel* dst, const DataChannel* src, const RectT<int>& dR, const RectT<int>& sR)
{
    return reduceDispatch<SampleOp>(dst, src, dR, sR);
}

template <>
bool scaleData<ScaleNearest>(DataChannel* dst, const DataChannel* src, const RectT<int>& dR, const RectT<int>& sR)
{
    if (!checkAny(dst, src))
        return false;
    Mapping m;
    if (!makeMapping(m, dst, src, dR, sR))
        return true;
    // Nearest only moves bytes, so the element size selects the instance and the type does not
    // matter beyond the check above.
    switch (src->elementSize()) {
    case 1:
        nearest<1>(dst, src, m);
        break;
    case 2:
        nearest<2>(dst, src, m);
        break;
    case 4:
        nearest<4>(dst, src, m);
        break;
    default:
        nearest<8>(dst, src, m);
        break;
    }
    return true;
}

template <>
bool scaleData<ScaleBicubic>(DataChannel* dst, const DataChannel* src, const RectT<int>& dR, const RectT<int>& sR)
{
    if (!checkAny(dst, src))
        return false;
    Mapping m;
    if (!makeMapping(m, dst, src, dR, sR))
        return true;
    // Here the samples are weighted and rounded, so the choice follows the type; elements of equal
    // size may still need different arithmetic.
    switch (src->channelType()) {
    case TypeU8:
        bicubic<std::uint8_t>(dst, src, m);
        break;
    case TypeU16:
        bicubic<std::uint16_t>(dst, src, m);
        break;
    case TypeFloat:
        bicubic<float>(dst, src, m);
        break;
    default:
        bicubic<double>(dst, src, m);
        break;
    }
    return true;
}

} // namespace Nuvra::DataStorage
