#include "datastorage/blur/boxpassengine.h"

#include "datastorage/blur/boxpassrows.h"

#include <algorithm>

namespace Nuvra::DataStorage::ns_cltBlur {

using namespace BoxRows;

namespace {

// Rows of one pass's ring: row y in slot y mod depth.
struct RingRows
{
    const float* base;
    int depth;
    const float* operator()(int y) const noexcept { return base + size_t(y % depth) * 64; }
};

// Slots of a ring: the 2r + 2 rows a reader's next row needs, four more for the last pass's four
// rows at once, and two to spare.
int ringSlots(const TB_AlgData& alg)
{
    return 2 * alg.radius + 8;
}

} // namespace

size_t TB_BandRingFloats(const TB_AlgData& alg)
{
    const int passes = std::max(1, alg.passes);
    return size_t(passes - 1) * size_t(ringSlots(alg)) * 64 + size_t(passes) * 64;
}

#if defined(__SSE__) || defined(__x86_64__)

namespace {

// How far ahead the first pass asks for the input rows it will read. A band read where it lies has
// its rows a plane's width apart, which the processor does not fetch ahead by itself; each row
// missed then stalls the pass's chain of running sums.
constexpr int PrefetchRows = 16;

void prefetchRow(const float* row, int columns)
{
    for (int j = 0; j < columns; j += 16)
        _mm_prefetch(reinterpret_cast<const char*>(row + j), _MM_HINT_T0);
}

} // namespace

__attribute__((target("avx"))) bool TB_ProcessBand_AVX(const float* input, int inStride, float* output, int outStride,
    const TB_AlgData& alg, int height, int width, int tileRows, float* ring, ProgressData* progress)
{
    const int n = alg.passes, r = alg.radius, h = height, last = n - 1;
    if (n < 1 || n > MaxBandPasses)
        return false;
    if (h <= 0)
        return true;
    const int groups = (width + 3) / 4 * 4, depth = ringSlots(alg);
    const size_t ringFloats = size_t(depth) * 64;
    float* accumulators = ring + size_t(n - 1) * ringFloats;
    // Rows of each pass computed so far; a pass reads the ring of the one before, the first the input.
    int produced[MaxBandPasses] = {};
    int reported = 0;
    const Strided in { input, size_t(inStride) };
    auto ringOf = [&](int p) { return ring + size_t(p) * ringFloats; };
    auto available = [&](int p) { return p == 0 ? h : produced[p - 1]; };
    auto start = [&](int p) {
        if (p == 0)
            TB_StartAccumulator(input, accumulators, alg, 0, h, groups, inStride);
        else
            TB_StartAccumulator(ringOf(p - 1), accumulators + size_t(p) * 64, alg, 0, h, groups, 64);
    };
    while (produced[last] < h) {
        for (int p = 0; p < last; ++p) {
            // A row goes into the slot of the row `depth` before it, which the next pass must be done with.
            const int writable = depth + std::max(0, produced[p + 1] - r - 1);
            for (int j = produced[p]; j < h && j < writable && available(p) > std::min(h - 1, j + r);
                 j = ++produced[p]) {
                if (j == 0)
                    start(p);
                float* out = ringOf(p) + size_t(j % depth) * 64;
                float* accumulator = accumulators + size_t(p) * 64;
                if (p == 0) {
                    prefetchRow(in(clampRow(j + r + PrefetchRows, h)), groups);
                    passRowWide(RowTaps(in, j, r, h), accumulator, out, groups, alg);
                } else
                    passRowWide(RowTaps(RingRows { ringOf(p - 1), depth }, j, r, h), accumulator, out, groups, alg);
            }
        }
        for (int i = produced[last]; i < h && available(last) > std::min(h - 1, i + 3 + r); i = produced[last] += 4) {
            if (i == 0)
                start(last);
            float* accumulator = accumulators + size_t(last) * 64;
            if (last == 0) {
                const RowTaps t[4] = { RowTaps(in, i, r, h), RowTaps(in, i + 1, r, h), RowTaps(in, i + 2, r, h),
                    RowTaps(in, i + 3, r, h) };
                passFourRowsTransposedWide(t, accumulator, output + i, size_t(outStride), groups, alg);
            } else {
                const RingRows rows { ringOf(last - 1), depth };
                const RowTaps t[4] = { RowTaps(rows, i, r, h), RowTaps(rows, i + 1, r, h), RowTaps(rows, i + 2, r, h),
                    RowTaps(rows, i + 3, r, h) };
                passFourRowsTransposedWide(t, accumulator, output + i, size_t(outStride), groups, alg);
            }
            // A tile row counts once the last pass has all of its rows, one step for each pass.
            const int done = std::min(h, i + 4);
            for (; reported < tileRows && done >= std::min(h, (reported + 1) * 64); ++reported) {
                if (!progress)
                    continue;
                if (progress->isCanceled())
                    return false;
                for (int p = 0; p < n; ++p)
                    progress->addDone();
            }
        }
    }
    return true;
}

#else

bool TB_ProcessBand_AVX(const float*, int, float*, int, const TB_AlgData&, int, int, int, float*, ProgressData*)
{
    return false;
}

#endif

} // namespace Nuvra::DataStorage::ns_cltBlur
