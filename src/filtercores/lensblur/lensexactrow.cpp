#include "filtercores/lensblur/lensexactrow.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <cstddef>

namespace Nuvra::Document::Filters {

using DataStorage::RectT;

namespace {

static_assert(std::int64_t(ExactU8MaxElements) * 255 <= (std::int64_t(1) << 24), "sums must stay exact floats");
static_assert(ExactU8RowsPerChunk * 255 <= 32767, "a chunk's differences must fit 16 bits");

std::size_t roundUp(int n)
{
    return std::size_t((std::max(0, n) + ExactU8Lanes - 1) / ExactU8Lanes * ExactU8Lanes);
}

// The difference pass's loops, written once and compiled for two instruction sets.
#define NUVRA_EXACT_ROW_LOOPS(attr, suffix)                                                                            \
    /* d[i] += the entering minus the leaving samples of four kernel rows. */                                          \
    attr void addDifferences4##suffix(std::int16_t* __restrict d, const unsigned char* __restrict e0,                  \
        const unsigned char* __restrict l0, const unsigned char* __restrict e1, const unsigned char* __restrict l1,    \
        const unsigned char* __restrict e2, const unsigned char* __restrict l2, const unsigned char* __restrict e3,    \
        const unsigned char* __restrict l3, int n) noexcept                                                            \
    {                                                                                                                  \
        for (int i = 0; i < n; ++i)                                                                                    \
            d[i] = std::int16_t(d[i] + (e0[i] - l0[i]) + (e1[i] - l1[i]) + (e2[i] - l2[i]) + (e3[i] - l3[i]));         \
    }                                                                                                                  \
    attr void addDifferences1##suffix(std::int16_t* __restrict d, const unsigned char* __restrict e,                   \
        const unsigned char* __restrict l, int n) noexcept                                                             \
    {                                                                                                                  \
        for (int i = 0; i < n; ++i)                                                                                    \
            d[i] = std::int16_t(d[i] + (e[i] - l[i]));                                                                 \
    }                                                                                                                  \
    /* Widens a chunk's differences and clears them for the next chunk. */                                             \
    attr void widen##suffix(std::int32_t* __restrict d32, std::int16_t* __restrict d16, int n) noexcept                \
    {                                                                                                                  \
        for (int i = 0; i < n; ++i) {                                                                                  \
            d32[i] += d16[i];                                                                                          \
            d16[i] = 0;                                                                                                \
        }                                                                                                              \
    }

NUVRA_EXACT_ROW_LOOPS(, Plain)

// Where the processor has wider vectors, a second build of the loops uses them. The choice is made
// at the first call, not by the loader: a loader-time resolver runs before a sanitizer's runtime
// is ready.
struct DifferenceLoops
{
    decltype(&addDifferences4Plain) add4;
    decltype(&addDifferences1Plain) add1;
    decltype(&widenPlain) widen;
};

#if defined(__x86_64__) || defined(__i386__)
NUVRA_EXACT_ROW_LOOPS(__attribute__((target("avx2"))), Avx2)

const DifferenceLoops& loops()
{
    static const DifferenceLoops chosen = __builtin_cpu_supports("avx2")
        ? DifferenceLoops { addDifferences4Avx2, addDifferences1Avx2, widenAvx2 }
        : DifferenceLoops { addDifferences4Plain, addDifferences1Plain, widenPlain };
    return chosen;
}
#else
const DifferenceLoops& loops()
{
    static const DifferenceLoops chosen { addDifferences4Plain, addDifferences1Plain, widenPlain };
    return chosen;
}
#endif

#undef NUVRA_EXACT_ROW_LOOPS

// How many kernel rows have their offset o with lo <= x + o <= hi, from cumulative counts:
// below[i] = rows whose offset is less than i - h - 1.
int rowsInside(const std::int32_t* below, int h, int lo, int hi, int x) noexcept
{
    const auto less = [&](int o) { return below[std::clamp(o + h + 1, 0, 2 * h + 2)]; };
    return less(hi - x + 1) - less(lo - x);
}

} // namespace

std::int64_t spanElements(const KernelSpans& k) noexcept
{
    std::int64_t n = 0;
    for (std::size_t j = 0; j < k.last.size(); ++j)
        if (k.last[j] != SpanEmptyEnd)
            n += k.last[j] - k.first[j] + 1;
    return n;
}

bool exactU8Kernel(const KernelSpans& k) noexcept
{
    return spanElements(k) <= ExactU8MaxElements;
}

void ExactMeanRows::resize(int tileWidth, int areaHeight, int maxHalf)
{
    m_maxHalf = std::max(0, maxHalf);
    m_areaHeight = std::max(0, areaHeight);
    m_prefix.resize(std::size_t(m_areaHeight) * std::size_t(2 * m_maxHalf + 2));
    m_diff16.resize(roundUp(tileWidth));
    m_diff32.resize(m_diff16.size());
    m_enterBelow.resize(std::size_t(2 * m_maxHalf + 3));
    m_leaveBelow.resize(m_enterBelow.size());
}

void ExactMeanRows::prepare(const SourceArea<unsigned char>& src, const KernelSpans& k, int x0)
{
    const int h = k.half;
    if (h > m_maxHalf || src.pad < exactU8Pad(h) || src.rect.height() > m_areaHeight)
        qFatal("Lens blur: exact rows without room: half side %d, pad %d, %d rows", h, src.pad, src.rect.height());
    m_src = src;
    m_kernel = &k;
    m_x0 = x0;
    // prefix[i] of a row: its samples in columns x0 - h .. x0 - h + i - 1.
    const std::size_t width = std::size_t(2 * h + 2);
    for (int y = src.rect.top; y < src.rect.bottom; ++y) {
        std::int32_t* prefix = m_prefix.data() + std::size_t(y - src.rect.top) * width;
        const unsigned char* p = src.row(y) + (x0 - h);
        std::int32_t s = 0;
        prefix[0] = 0;
        for (std::size_t i = 1; i < width; ++i) {
            s += p[i - 1];
            prefix[i] = s;
        }
    }
}

ExactMeanRows::Taken ExactMeanRows::taken(int y) const noexcept
{
    return { std::max(y - m_kernel->half, m_src.rect.top), std::min(y + m_kernel->half, m_src.rect.bottom - 1) };
}

// The sum at (x0, y) from the rows' prefix sums; the count from the runs clipped to the area.
ExactMeanRows::Window ExactMeanRows::start(Taken rows, int y) const noexcept
{
    const KernelSpans& k = *m_kernel;
    const RectT<int>& a = m_src.rect;
    const std::size_t width = std::size_t(2 * k.half + 2);
    Window w { 0, 0 };
    for (int row = rows.first; row <= rows.last; ++row) {
        const std::size_t j = std::size_t(k.half + row - y);
        if (k.last[j] == SpanEmptyEnd)
            continue;
        const std::int32_t* prefix = m_prefix.data() + std::size_t(row - a.top) * width;
        w.sum += prefix[k.last[j] + k.half + 1] - prefix[k.first[j] + k.half];
        w.count += std::max(0, std::min(m_x0 + k.last[j], a.right - 1) - std::max(m_x0 + k.first[j], a.left) + 1);
    }
    return w;
}

// diff32[i] = the sum at x0 + 1 + i minus the sum at x0 + i, for n pixels rounded up to whole
// lanes; the zeros beside the area stand for the columns outside it.
void ExactMeanRows::differences(Taken rows, int y, int n) noexcept
{
    const KernelSpans& k = *m_kernel;
    n = int(roundUp(n));
    std::int16_t* d16 = m_diff16.data();
    std::int32_t* d32 = m_diff32.data();
    std::fill_n(d16, n, std::int16_t(0));
    std::fill_n(d32, n, 0);
    const DifferenceLoops& f = loops();
    const unsigned char* enter[4];
    const unsigned char* leave[4];
    int pending = 0; // rows gathered for add4
    int inChunk = 0; // rows added to d16 since it was widened
    for (int row = rows.first; row <= rows.last; ++row) {
        const std::size_t j = std::size_t(k.half + row - y);
        if (k.last[j] == SpanEmptyEnd)
            continue;
        const unsigned char* p = m_src.row(row) + m_x0 + 1;
        enter[pending] = p + k.last[j];
        leave[pending] = p + k.first[j] - 1;
        if (++pending < 4)
            continue;
        f.add4(d16, enter[0], leave[0], enter[1], leave[1], enter[2], leave[2], enter[3], leave[3], n);
        pending = 0;
        inChunk += 4;
        if (inChunk + 4 > ExactU8RowsPerChunk) {
            f.widen(d32, d16, n);
            inChunk = 0;
        }
    }
    for (int i = 0; i < pending; ++i)
        f.add1(d16, enter[i], leave[i], n);
    f.widen(d32, d16, n);
}

// Cumulative counts of the entering and leaving offsets of the rows taken.
void ExactMeanRows::countOffsets(Taken rows, int y) noexcept
{
    const KernelSpans& k = *m_kernel;
    const int h = k.half;
    std::int32_t* enter = m_enterBelow.data();
    std::int32_t* leave = m_leaveBelow.data();
    std::fill_n(enter, 2 * h + 3, 0);
    std::fill_n(leave, 2 * h + 3, 0);
    for (int row = rows.first; row <= rows.last; ++row) {
        const std::size_t j = std::size_t(h + row - y);
        if (k.last[j] == SpanEmptyEnd)
            continue;
        ++enter[k.last[j] + h + 2];
        ++leave[k.first[j] - 1 + h + 2];
    }
    for (int i = 1; i < 2 * h + 3; ++i) {
        enter[i] += enter[i - 1];
        leave[i] += leave[i - 1];
    }
}

// How the count changes from x - 1 to x: samples entering inside the area minus those leaving.
int ExactMeanRows::countStep(int x) const noexcept
{
    const int h = m_kernel->half;
    const RectT<int>& a = m_src.rect;
    return rowsInside(m_enterBelow.data(), h, a.left, a.right - 1, x)
        - rowsInside(m_leaveBelow.data(), h, a.left, a.right - 1, x);
}

void ExactMeanRows::row(int y, int x1, unsigned char* out)
{
    const int x0 = m_x0;
    if (!m_kernel || x1 - x0 > int(m_diff32.size()))
        qFatal("Lens blur: exact row of %d pixels not prepared or beyond the tile width", x1 - x0);
    if (x1 <= x0)
        return;
    const KernelSpans& k = *m_kernel;
    const Taken rows = taken(y);
    int reachLeft = 0;
    int reachRight = 0;
    for (int row = rows.first; row <= rows.last; ++row) {
        const std::size_t j = std::size_t(k.half + row - y);
        if (k.last[j] != SpanEmptyEnd) {
            reachLeft = std::min(reachLeft, k.first[j] - 1);
            reachRight = std::max(reachRight, k.last[j]);
        }
    }
    // Pixels xa .. xb - 1 slide with every column inside the area: the count stays.
    const RectT<int>& a = m_src.rect;
    const int xa = std::clamp(a.left - reachLeft, x0 + 1, x1);
    const int xb = std::clamp(a.right - reachRight, xa, x1);
    if (xa > x0 + 1 || xb < x1)
        countOffsets(rows, y);
    if (x1 - x0 > 1)
        differences(rows, y, x1 - x0 - 1);
    const std::int32_t* d = m_diff32.data();

    // The mean is taken as the float window takes it: exact sum over exact count, then truncated.
    Window w = start(rows, y);
    out[0] = lensSample<unsigned char>(float(w.sum) / float(w.count));
    for (int x = x0 + 1; x < xa; ++x) {
        w.sum += d[x - x0 - 1];
        w.count += countStep(x);
        out[x - x0] = lensSample<unsigned char>(float(w.sum) / float(w.count));
    }
    const float count = float(w.count);
    for (int x = xa; x < xb; ++x) {
        w.sum += d[x - x0 - 1];
        out[x - x0] = lensSample<unsigned char>(float(w.sum) / count);
    }
    for (int x = xb; x < x1; ++x) {
        w.sum += d[x - x0 - 1];
        w.count += countStep(x);
        out[x - x0] = lensSample<unsigned char>(float(w.sum) / float(w.count));
    }
}

} // namespace Nuvra::Document::Filters
