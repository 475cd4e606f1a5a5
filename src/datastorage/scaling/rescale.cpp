/*
 * Resizes the channels of one plane into another by one of three means: cubic interpolation,
 * averaging of whole boxes, or area-weighted summing. rescaleBicubic is the entry that chooses
 * among them from the size ratio, and for mixed ratios it chains the summing and the cubic pass
 * through an intermediate plane. Channels holding a single value are filled up front and leave the
 * work set, so the sampling loops see just the rest. The cubic pass spreads strips of rows over
 * threads, while the other two walk destination tiles in the calling thread. Cancelling stops the
 * work early and leaves the destination partly written, so a caller has to ask its progress object
 * whether the result is complete.
 */
#include "datastorage/scaling/rescale.h"

#include "datastorage/processing/workerteam.h"
#include "datastorage/scaling/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <immintrin.h>
#include <limits>
#include <type_traits>
#include <vector>

namespace Nuvra::DataStorage {

namespace {

// A null progress means the caller wants neither reporting nor cancelling, so it counts as not
// cancelled.
bool isCanceled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

// Float results: unrounded, limited to 0..1 on request. Integer results: rounded half away
// from zero and clamped; the clamp comes first so no out-of-range float is ever converted.
template <class T> T storeValue(float v, bool limit01)
{
    if constexpr (std::is_integral_v<T>) {
        (void)limit01;
        // Exact for the 8-bit and 16-bit types instantiated below (255 and 65535), so the
        // comparison with v has no rounding of its own.
        constexpr float hi = float(std::numeric_limits<T>::max());
        if (!(v > 0.0f)) // negative or NaN
            return T(0);
        if (v >= hi)
            return std::numeric_limits<T>::max();
        // Here v lies strictly between 0 and hi, so adding a half and truncating rounds to
        // nearest: 2.5 gives 3, and 254.9 gives 255 without passing the maximum.
        return T(v + 0.5f);
    } else {
        if (!limit01)
            return v;
        if (std::isnan(v))
            return 0.0f;
        // m is twice the positive part of v, and the next line takes the smaller of m and 2 and
        // halves it, which limits without branches. For v = 1.5, m = 3 and (3 + 2 - 1) / 4 = 1;
        // for v = -1, m = 0 and the result is 0.
        const float m = std::fabs(v) + v;
        return (m + 2.0f - std::fabs(m - 2.0f)) * 0.25f;
    }
}

// Takes the channels that hold one value everywhere out of the work set, filling the
// destination channel of the same code with that value.
template <class SrcPlane, class DstPlane> ChannelSet settleUniform(const SrcPlane& src, DstPlane& dst)
{
    ChannelSet work = src.channelSet(FilterAll);
    ChannelSet uniform;
    for (Channel ch : work) {
        // Raw bytes of one element, whatever its numeric type; isMonotone fills them and fillRect
        // takes them back, so both channels must share that type.
        unsigned char value[8] = {};
        if (src.channelReadOnly(ch)->isMonotone(value)) {
            DataChannel* out = dst.channelWriteOnly(ch);
            out->fillRect(out->rect(), value);
            uniform.addChannel(ch);
        }
    }
    // Subtracted after the loop because the loop is iterating over work itself.
    work -= uniform;
    return work;
}

// Column (row) records of the plane bicubic: the position is formed as product first, then
// the quotient, which keeps exact positions exact for integer ratios.
std::vector<ns_Bicubic::RescaleWeights> planeWeights(int dstSize, int srcSize)
{
    std::vector<ns_Bicubic::RescaleWeights> out(static_cast<std::size_t>(dstSize));
    for (int i = 0; i < dstSize; ++i) {
        // Maps the centre of output i to source coordinates. Going from 2 samples to 4, i = 1
        // gives 1.5 * 2 / 4 - 0.5 = 0.25, while i = 0 gives -0.25 and is pulled up to 0. The far
        // end is not limited here; its taps run past the source and are clamped when sampled.
        float p = ((float(i) + 0.5f) * float(srcSize)) / float(dstSize) - 0.5f;
        if (p < 0.0f)
            p = 0.0f;
        // p is not negative at this point, so truncation is a floor and t stays in 0..1.
        const int n = int(p);
        const float t = p - float(n);
        const float u0 = t + 1.0f;
        const float u2 = 1.0f - t;
        const float u3 = 2.0f - t;
        ns_Bicubic::RescaleWeights& r = out[std::size_t(i)];
        // Cubic convolution with parameter -0.75: the outer taps use the branch for distances 1 to
        // 2, the inner taps the one for 0 to 1. At t = 0 the weights are 0, 1, 0, 0, so an exact
        // hit returns the sample itself; at t = 0.5 they are -0.09375, 0.59375, 0.59375, -0.09375,
        // which sum to 1.
        r.w[0] = ((u0 - 5.0f) * (-0.75f) * u0 - 6.0f) * u0 + 3.0f;
        r.w[1] = (1.25f * t + 0.75f - 3.0f) * t * t + 1.0f;
        r.w[2] = (1.25f * u2 + 0.75f - 3.0f) * u2 * u2 + 1.0f;
        r.w[3] = ((u3 - 5.0f) * (-0.75f) * u3 - 6.0f) * u3 + 3.0f;
        r.n = n;
        // Taps n - 1 to n + 2 must lie in 0..srcSize - 1. With 8 source samples, n = 1 to 5 is
        // interior; sources shorter than 4 have no interior position at all.
        r.edge = n < 1 || n >= srcSize - 2;
    }
    return out;
}

// The column records as arrays for the vector code, and the span of columns whose four taps all
// lie inside the source (the edge columns form a prefix and a suffix).
struct ColumnTaps
{
    std::vector<std::int32_t> first; // n - 1
    std::vector<float> w[4];
    int begin = 0;
    int end = 0;
};

// Turns the records into one array per weight so that eight neighbouring columns load with one
// instruction. Since n does not decrease with x, the first run without edge records is the whole
// interior; if every column is an edge, begin and end both equal the column count and the vector
// code does nothing.
ColumnTaps columnTaps(const std::vector<ns_Bicubic::RescaleWeights>& wx)
{
    ColumnTaps taps;
    const int n = int(wx.size());
    taps.first.resize(wx.size());
    for (std::vector<float>& w : taps.w)
        w.resize(wx.size());
    for (int x = 0; x < n; ++x) {
        // This is -1 for columns with n = 0. Those are edge columns outside [begin, end), so the
        // value is not used as an offset by the vector code.
        taps.first[std::size_t(x)] = wx[std::size_t(x)].n - 1;
        for (int c = 0; c < 4; ++c)
            taps.w[c][std::size_t(x)] = wx[std::size_t(x)].w[c];
    }
    while (taps.begin < n && wx[std::size_t(taps.begin)].edge)
        ++taps.begin;
    taps.end = taps.begin;
    while (taps.end < n && !wx[std::size_t(taps.end)].edge)
        ++taps.end;
    return taps;
}

// Eight 8-bit results at a time over columns [x, end) of one row whose four source rows start at
// `rows`: per lane the same products and sums in the same order as one sample at a time, and
// the same rounding and clamping. Returns the first column left undone.
__attribute__((target("avx2"))) int bicubicEightsU8(const unsigned char* rows, std::size_t pitch,
    const ColumnTaps& taps, const float* wy, int x, int end, unsigned char* out)
{
    // Serves twice: as the mask that isolates one byte per lane, and as the value 255 that
    // saturated lanes receive.
    const __m256i low = _mm256_set1_epi32(0xFF);
    // Needs eight whole columns, so up to seven interior columns remain for the caller to finish
    // one by one.
    for (; x + 8 <= end; x += 8) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.first.data() + x));
        __m256 wc[4];
        for (int c = 0; c < 4; ++c)
            wc[c] = _mm256_loadu_ps(taps.w[c].data() + x);
        __m256 acc = _mm256_setzero_ps();
        for (int k = 0; k < 4; ++k) {
            // The four taps of each lane are four neighbouring bytes: one 32-bit gather.
            const __m256i four
                = _mm256_i32gather_epi32(reinterpret_cast<const int*>(rows + std::size_t(k) * pitch), first, 1);
            const __m256 wk = _mm256_set1_ps(wy[k]);
            for (int c = 0; c < 4; ++c) {
                // The leftmost tap sits in the lowest byte of the gathered word, so shifting by 8
                // * c selects tap c.
                const __m256 v = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(four, 8 * c), low));
                // Multiply and add stay separate steps. A fused version would round once instead
                // of twice and could give bytes that differ from those of the scalar columns
                // beside them.
                acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_mul_ps(v, wc[c]), wk));
            }
        }
        __m256i r = _mm256_cvttps_epi32(_mm256_add_ps(acc, _mm256_set1_ps(0.5f)));
        // The limits are tested on acc, before the half was added, just as storeValue does. Lanes
        // at 255 or more take 255, and the next step zeroes lanes that are not above 0, NaN
        // included.
        r = _mm256_blendv_epi8(r, low, _mm256_castps_si256(_mm256_cmp_ps(acc, _mm256_set1_ps(255.0f), _CMP_GE_OQ)));
        r = _mm256_and_si256(r, _mm256_castps_si256(_mm256_cmp_ps(acc, _mm256_setzero_ps(), _CMP_GT_OQ)));
        // Packing the two 128-bit halves explicitly keeps the lanes in column order; the 256-bit
        // pack works within each half and would interleave them.
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
    }
    return x;
}

// Separable-weight bicubic of every channel in work from src to dst, in strips of 64 rows (one
// tile row of the destination), the strips shared by several threads: each strip reads its own
// band of source rows and writes its own tiles, with the same arithmetic on any thread.
// Returns false when cancelled.
template <class T, class SrcPlane, class DstPlane>
bool bicubicPass(const SrcPlane& src, DstPlane& dst, const ChannelSet& work, ProgressData* progress, bool limit01,
    double shareBefore)
{
    const int sw = src.width();
    const int sh = src.height();
    const int dw = dst.width();
    const int dh = dst.height();
    if (progress) {
        progress->setShare(1.0 - shareBefore);
        // One unit for each destination row of each channel, matching the addDone call at the end
        // of every finished row.
        progress->setEstimate(work.count() * dh);
    }
    const std::vector<ns_Bicubic::RescaleWeights> wx = planeWeights(dw, sw);
    const std::vector<ns_Bicubic::RescaleWeights> wy = planeWeights(dh, sh);
    // The vector function is compiled for AVX2 whatever the rest of the build targets, so it may
    // be entered only after this check of the running processor.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const bool eights = std::is_same_v<T, unsigned char> && avx2;
    const ColumnTaps taps = eights ? columnTaps(wx) : ColumnTaps();

    // Enough source rows for any strip: the positions of its 64 rows span less than 64 * sh / dh,
    // and the extra 5 cover the four taps and the rounding. For 100 rows enlarged to 200 this is
    // 37; the strip at row 64 has n from 31 to 63 and so reads rows 30 to 65, which is 36.
    const long long bandRows = (64LL * sh) / dh + 5;
    const std::size_t sPitch = std::size_t(sw);
    // The plane's channel objects are un-shared here, once, before the strips write their tiles.
    std::vector<const DataChannel*> ins;
    std::vector<DataChannel*> outs;
    // ins and outs are filled in the same order, so one index finds both the source and the
    // destination of a channel.
    for (Channel ch : work) {
        ins.push_back(src.channelReadOnly(ch));
        outs.push_back(dst.channelWriteOnly(RectT<int>(0, 0, dw, dh), ch));
    }
    // Rounded up, so 130 rows make three strips, the last with 2 rows.
    const int strips = (dh + 63) / 64;

    const auto strip
        = [&](const DataChannel* in, DataChannel* result, int y0, std::vector<T>& band, std::vector<T>& rows) {
              const int y1 = std::min(y0 + 64, dh);
              // This is -1 when the strip's first n is 0. Band row 0 then stands for a row that
              // does not exist and is left unloaded, which is why the load starts at r0 - g.
              const long long g = (long long)wy[std::size_t(y0)].n - 1;
              // Source rows g .. g + bandRows - 1 that exist; band row 0 is source row g.
              const long long r0 = std::max(0LL, g);
              const long long r1 = std::min<long long>(sh, g + bandRows);
              if (r1 > r0)
                  getData(*in, RectT<int>(0, int(r0), sw, int(r1)), band.data() + std::size_t(r0 - g) * sPitch,
                      unsigned(sPitch * sizeof(T)));
              for (int y = y0; y < y1; ++y) {
                  const ns_Bicubic::RescaleWeights& ry = wy[std::size_t(y)];
                  T* out = rows.data() + std::size_t(y - y0) * std::size_t(dw);
                  const long long top = (long long)ry.n - 1;
                  // All four rows are real and loaded, so the taps can be reached by stepping a
                  // pointer with no clamping.
                  const bool rowsIn = !ry.edge && top >= r0 && top + 3 < r1;
                  const auto sample = [&](int x) {
                      const ns_Bicubic::RescaleWeights& rx = wx[std::size_t(x)];
                      float acc = 0.0f;
                      if (rowsIn && !rx.edge) {
                          const T* p = band.data() + std::size_t(top - g) * sPitch + std::size_t(rx.n - 1);
                          for (int k = 0; k < 4; ++k, p += sPitch)
                              for (int c = 0; c < 4; ++c)
                                  acc += float(p[c]) * rx.w[c] * ry.w[k];
                      } else {
                          for (int k = 0; k < 4; ++k) {
                              // Border samples repeat; the band bounds rows too, should a rounded
                              // position ever reach past the rows it holds.
                              long long r = std::clamp<long long>(top + k, 0, sh - 1);
                              r = std::clamp<long long>(r, r0, r1 - 1);
                              const T* row = band.data() + std::size_t(r - g) * sPitch;
                              for (int c = 0; c < 4; ++c) {
                                  const long long col = std::clamp<long long>((long long)rx.n - 1 + c, 0, sw - 1);
                                  acc += float(row[col]) * rx.w[c] * ry.w[k];
                              }
                          }
                      }
                      return storeValue<T>(acc, limit01);
                  };
                  int x = 0;
                  if constexpr (std::is_same_v<T, unsigned char>) {
                      // The vector code clamps neither rows nor columns, hence the condition on
                      // rowsIn here and the scalar prefix up to taps.begin. It returns the next
                      // column to do, and the scalar loop below finishes the remainder and the
                      // right edge.
                      if (eights && rowsIn) {
                          for (; x < taps.begin; ++x)
                              out[x] = sample(x);
                          x = bicubicEightsU8(
                              band.data() + std::size_t(top - g) * sPitch, sPitch, taps, ry.w, x, taps.end, out);
                      }
                  }
                  for (; x < dw; ++x)
                      out[x] = sample(x);
                  if (progress) {
                      // Returning here skips setData, so a cancelled strip leaves its destination
                      // rows untouched. These progress calls run on the worker threads.
                      if (progress->isCanceled())
                          return;
                      progress->addDone();
                  }
              }
              const RectT<int> rect(0, y0, dw, y1);
              setData(*result, rect, rows.data(), unsigned(std::size_t(dw) * sizeof(T)));
          };

    // Several strips to a chunk, so that each thread's band and row memory serve more than one.
    constexpr int StripsPerChunk = 2;
    // Work items number the strips of all channels in one sequence: with 3 strips per channel,
    // item 7 is channel index 2, strip 1, starting at row 64. A band may still hold rows of an
    // earlier strip, but sampling is confined to r0..r1 - 1, which were just loaded.
    parallelRows(int(ins.size()) * strips, StripsPerChunk, 0, [&](int first, int end) {
        std::vector<T> band(std::size_t(bandRows) * sPitch, T(0));
        std::vector<T> rows(std::size_t(dw) * 64u, T(0));
        for (int i = first; i < end && !isCanceled(progress); ++i)
            strip(ins[std::size_t(i / strips)], outs[std::size_t(i / strips)], (i % strips) * 64, band, rows);
    });
    return !isCanceled(progress);
}

} // namespace

// Averages each fx by fy block of source samples into one destination element, a destination tile
// at a time. It returns nothing, so after a cancel, which leaves the later tiles unwritten, the
// caller must check progress itself.
template <class T> void reduceBoxed(const DataChannel* src, DataChannel* dst, int fx, int fy, ProgressData* progress)
{
    ProgressDataIsolation isolation(progress);
    fx = std::max(1, fx);
    fy = std::max(1, fy);
    const int tilesX = std::max(1, dst->tilesAcross());
    const int tilesY = std::max(1, dst->tilesDown());
    if (progress)
        progress->setEstimate(tilesX * tilesY);
    const long long sw = src->width();
    const long long sh = src->height();
    const std::size_t pitch = std::size_t(TileSide) * std::size_t(fx);
    // Holds the source area of one full destination tile. It is reused without clearing, so the
    // limits taken from bx1 and by1 below are what keep the previous tile's samples out of the
    // sums at the right and bottom borders.
    std::vector<T> block(pitch * std::size_t(TileSide) * std::size_t(fy), T(0));
    using Sum = std::conditional_t<std::is_integral_v<T>, std::uint64_t, float>;

    DataChannel::TileReadWrite writer(dst, -1, DataChannel::TileReadWrite::QuickProbe);
    for (int ty = 0; ty < dst->tilesDown(); ++ty) {
        for (int tx = 0; tx < dst->tilesAcross(); ++tx) {
            const long long bx = (long long)fx * tx * TileSide;
            const long long by = (long long)fy * ty * TileSide;
            const long long bx1 = std::min(bx + (long long)TileSide * fx, sw);
            const long long by1 = std::min(by + (long long)TileSide * fy, sh);
            writer.switchTo(ty * dst->tilesAcross() + tx);
            if (bx < bx1 && by < by1 && writer.hasTile()) {
                getData(
                    *src, RectT<int>(int(bx), int(by), int(bx1), int(by1)), block.data(), unsigned(pitch * sizeof(T)));
                T* out = static_cast<T*>(writer.data());
                const int xn = std::min(TileSide, dst->width() - tx * TileSide);
                const int yn = std::min(TileSide, dst->height() - ty * TileSide);
                for (int y = 0; y < yn; ++y) {
                    const long long r0 = (long long)y * fy;
                    const long long r1 = std::min<long long>(r0 + fy, by1 - by);
                    for (int x = 0; x < xn; ++x) {
                        const long long c0 = (long long)x * fx;
                        const long long c1 = std::min<long long>(c0 + fx, bx1 - bx);
                        // A cell lying wholly beyond the source keeps its old value; this also
                        // guarantees that count is not zero.
                        if (r0 >= r1 || c0 >= c1)
                            continue;
                        Sum sum = 0;
                        for (long long r = r0; r < r1; ++r) {
                            const T* p = block.data() + std::size_t(r) * pitch;
                            for (long long c = c0; c < c1; ++c)
                                sum += p[c];
                        }
                        // Counts the samples really present, so a cut-off border cell is still a
                        // true mean: with width 5 and fx = 2 the third column averages one sample
                        // per row, not two.
                        const std::uint64_t count = std::uint64_t((r1 - r0) * (c1 - c0));
                        if constexpr (std::is_integral_v<T>)
                            out[y * TileSide + x] = T((sum + count / 2) / count);
                        else
                            out[y * TileSide + x] = sum / float(count);
                    }
                }
            }
            if (progress) {
                if (progress->isCanceled())
                    return;
                progress->addDone();
            }
        }
    }
}

// Shrinks by area: each source sample is spread over the at most 2 x 2 destination pixels its
// footprint touches, and the totals are then scaled to a mean. Two targets per axis suffice only
// while the destination is no larger than the source in that axis, which holds for both calls from
// rescaleBicubic.
template <class T, class SrcPlane, class DstPlane>
void rescaleSumming(const SrcPlane& src, DstPlane& dst, ProgressData* progress, bool limit01)
{
    ProgressDataIsolation isolation(progress);
    // Settles uniform channels even when rescaleBicubic has already done so, since it passes whole
    // planes rather than its work set.
    const ChannelSet work = settleUniform(src, dst);
    if (work.isEmpty())
        return;
    const int sw = src.width();
    const int sh = src.height();
    const int dw = dst.width();
    const int dh = dst.height();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;

    const float a = float(dw) / float(sw);
    const float c = float(dh) / float(sh);
    std::vector<int> ix(static_cast<std::size_t>(sw)), iy(static_cast<std::size_t>(sh));
    std::vector<float> fx(static_cast<std::size_t>(sw)), fy(static_cast<std::size_t>(sh));
    for (int i = 0; i < sw; ++i) {
        // Source column i covers p to p + a in destination pixels; fx is the fraction of it that
        // falls in pixel int(p), and the rest goes to the next pixel. From 3 columns to 2, a is
        // 2/3 and the fractions are 1, 0.5 and 1, so the middle sample is split evenly.
        const float p = float(i) * a;
        ix[std::size_t(i)] = int(p);
        fx[std::size_t(i)] = std::min(1.0f, (float(ix[std::size_t(i)] + 1) - p) / a);
    }
    for (int j = 0; j < sh; ++j) {
        const float p = float(j) * c;
        iy[std::size_t(j)] = int(p);
        fy[std::size_t(j)] = std::min(1.0f, (float(iy[std::size_t(j)] + 1) - p) / c);
    }
    // The weights reaching a destination pixel add up to about 1 / (a * c), so this factor turns
    // the sum into a mean. In the 3 to 2 case pixel 0 collects 1.5 samples, and 1.5 * 2/3 = 1.
    const float scale = a * c;

    const int tilesX = dst.tilesAcross();
    const int tilesY = dst.tilesDown();
    if (progress)
        progress->setEstimate(tilesX * tilesY * work.count());

    std::vector<float> acc(static_cast<std::size_t>(TileElements));
    for (Channel ch : work) {
        const DataChannel* in = src.channelReadOnly(ch);
        DataChannel* outCh = dst.channelReadWrite(ch);
        DataChannel::TileReadOnly reader(in, -1);
        DataChannel::TileReadWrite writer(outCh, -1, DataChannel::TileReadWrite::QuickProbe);
        for (int ty = 0; ty < tilesY; ++ty) {
            for (int tx = 0; tx < tilesX; ++tx) {
                const int x0 = tx * TileSide;
                const int y0 = ty * TileSide;
                const int x1 = std::min(x0 + TileSide, dw);
                const int y1 = std::min(y0 + TileSide, dh);
                std::fill(acc.begin(), acc.end(), 0.0f);
                // The source window of this tile, widened by one sample on each side for
                // footprints that straddle its border. Such samples are read again for the
                // neighbouring tile, and each tile keeps just its own part. From 300 to 200
                // columns, destination columns 64 to 127 read source columns 95 to 192.
                const long long sx0 = std::max(0LL, (long long)sw * x0 / dw - 1);
                const long long sy0 = std::max(0LL, (long long)sh * y0 / dh - 1);
                const long long sx1 = std::min<long long>(sw, ((long long)sw * x1 + dw - 1) / dw + 1);
                const long long sy1 = std::min<long long>(sh, ((long long)sh * y1 + dh - 1) / dh + 1);
                // Drops contributions outside the tile, including those to column dw or row dh,
                // which do not exist.
                auto add = [&](int X, int Y, float v) {
                    if (X >= x0 && X < x1 && Y >= y0 && Y < y1)
                        acc[std::size_t((Y - y0) * TileSide + (X - x0))] += v;
                };
                for (long long sty = sy0 / TileSide; sty <= (sy1 - 1) / TileSide; ++sty) {
                    for (long long stx = sx0 / TileSide; stx <= (sx1 - 1) / TileSide; ++stx) {
                        reader.switchTo(int(sty * in->tilesAcross() + stx));
                        // An absent source tile adds nothing, so its area counts as zero in the
                        // result.
                        if (!reader.hasTile())
                            continue;
                        const T* data = static_cast<const T*>(reader.data());
                        const long long jb = std::max(sy0, sty * TileSide);
                        const long long je = std::min(sy1, sty * TileSide + TileSide);
                        const long long ib = std::max(sx0, stx * TileSide);
                        const long long ie = std::min(sx1, stx * TileSide + TileSide);
                        // Columns whose two targets both lie in this destination tile: no checks.
                        long long ia = ib;
                        while (ia < ie && ix[std::size_t(ia)] < x0)
                            ++ia;
                        long long ie2 = ia;
                        while (ie2 < ie && ix[std::size_t(ie2)] + 1 < x1)
                            ++ie2;
                        const long long rowLeft = stx * TileSide;
                        for (long long j = jb; j < je; ++j) {
                            const T* row = data + (j - sty * TileSide) * TileSide;
                            const int Y = iy[std::size_t(j)];
                            const float wy = fy[std::size_t(j)];
                            auto checked = [&](long long i) {
                                const float v = float(row[i - rowLeft]);
                                const int X = ix[std::size_t(i)];
                                const float wx = fx[std::size_t(i)];
                                // The four shares add up to v, so a sample's whole value is handed
                                // out. The unchecked loop below must keep the same products in the
                                // same order to give equal results on both routes.
                                add(X, Y, v * wx * wy);
                                add(X + 1, Y, (1.0f - wx) * v * wy);
                                add(X, Y + 1, v * wx * (1.0f - wy));
                                add(X + 1, Y + 1, (1.0f - wx) * v * (1.0f - wy));
                            };
                            // Both target rows lie in this tile, so only columns near its left and
                            // right borders still need the checked route.
                            if (Y >= y0 && Y + 1 < y1) {
                                float* a0 = acc.data() + std::size_t(Y - y0) * TileSide;
                                float* a1 = a0 + TileSide;
                                for (long long i = ib; i < ia; ++i)
                                    checked(i);
                                for (long long i = ia; i < ie2; ++i) {
                                    const float v = float(row[i - rowLeft]);
                                    const std::size_t X = std::size_t(ix[std::size_t(i)] - x0);
                                    const float wx = fx[std::size_t(i)];
                                    a0[X] += v * wx * wy;
                                    a0[X + 1] += (1.0f - wx) * v * wy;
                                    a1[X] += v * wx * (1.0f - wy);
                                    a1[X + 1] += (1.0f - wx) * v * (1.0f - wy);
                                }
                                for (long long i = ie2; i < ie; ++i)
                                    checked(i);
                            } else {
                                for (long long i = ib; i < ie; ++i)
                                    checked(i);
                            }
                        }
                    }
                }
                writer.switchTo(ty * outCh->tilesAcross() + tx);
                if (writer.hasTile()) {
                    T* out = static_cast<T*>(writer.data());
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x) {
                            const std::size_t k = std::size_t((y - y0) * TileSide + (x - x0));
                            // Converted once from the finished float total, so integer types are
                            // rounded a single time per pixel.
                            out[k] = storeValue<T>(acc[k] * scale, limit01);
                        }
                }
                if (progress) {
                    progress->addDone();
                    if (progress->isCanceled())
                        return;
                }
            }
        }
    }
}

// Chooses the method by size ratio. Below 2:1 in both axes, enlarging included, it interpolates
// directly; exact integer reductions use box means; other reductions use summing; a reduction in
// one axis with enlargement in the other takes two passes.
template <class T, class SrcPlane, class DstPlane>
void rescaleBicubic(const SrcPlane* src, DstPlane* dst, ProgressData* progress, bool limit01)
{
    ProgressDataIsolation isolation(progress);
    const int sw = src->width();
    const int sh = src->height();
    const int dw = dst->width();
    const int dh = dst->height();
    // Nothing to sample from or to: the path choice below divides by the destination size.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    const ChannelSet work = settleUniform(*src, *dst);
    if (work.isEmpty())
        return;

    // Whole-number reduction factors, held at 1 for an axis that grows.
    const int fx = std::max(1, sw / dw);
    const int fy = std::max(1, sh / dh);
    if (fx == 1 && fy == 1) {
        bicubicPass<T>(*src, *dst, work, progress, limit01, 0.0);
        return;
    }
    const int w2 = int((sw + (long long)fx - 1) / fx);
    const int h2 = int((sh + (long long)fy - 1) / fy);
    // Equal only when both sizes divide exactly: 1000 to 250 gives factor 4 and w2 = 250, while
    // 1001 to 250 also gives 4 but w2 = 251 and goes on to the summing path.
    if (w2 == dw && h2 == dh) {
        for (Channel ch : work) {
            // reduceBoxed sets a fresh estimate for each channel, so each one is given an equal
            // part of the progress.
            ProgressData::setShare(progress, 1.0 / work.count());
            reduceBoxed<T>(src->channelReadOnly(ch), dst->channelReadWrite(ch), fx, fy, progress);
            if (isCanceled(progress))
                return;
        }
        return;
    }
    if (dw <= sw && dh <= sh) {
        rescaleSumming<T>(*src, *dst, progress, limit01);
        return;
    }
    // What remains shrinks at least 2:1 in one axis and grows in the other. For 1000 x 100 to 200
    // x 300 the intermediate plane is 200 x 100; summing gets a quarter of the progress and the
    // cubic pass the other three quarters.
    const double s = (dw < sw / 2 || dh < sh / 2) ? 0.25 : 0.0;
    SrcPlane reduced(*src);
    reduced.resize(SizeT<int>(w2, h2), false);
    ProgressData::setShare(progress, s);
    rescaleSumming<T>(*src, reduced, progress, limit01);
    // reduced may be incomplete after a cancel, so it must not be fed to the cubic pass.
    if (isCanceled(progress))
        return;
    bicubicPass<T>(reduced, *dst, work, progress, limit01, s);
}

// The template bodies live in this source file, so other files can link only to the combinations
// listed here; a new element or plane type needs its own lines.
template void rescaleBicubic<unsigned char>(const PixelPlane*, PixelPlane*, ProgressData*, bool);
template void rescaleBicubic<unsigned short>(const PixelPlane*, PixelPlane*, ProgressData*, bool);
template void rescaleBicubic<float>(const PixelPlane*, PixelPlane*, ProgressData*, bool);
template void rescaleSumming<unsigned char>(const PixelPlane&, PixelPlane&, ProgressData*, bool);
template void rescaleSumming<unsigned short>(const PixelPlane&, PixelPlane&, ProgressData*, bool);
template void rescaleSumming<float>(const PixelPlane&, PixelPlane&, ProgressData*, bool);
template void reduceBoxed<unsigned char>(const DataChannel*, DataChannel*, int, int, ProgressData*);
template void reduceBoxed<unsigned short>(const DataChannel*, DataChannel*, int, int, ProgressData*);
template void reduceBoxed<float>(const DataChannel*, DataChannel*, int, int, ProgressData*);

} // namespace Nuvra::DataStorage
