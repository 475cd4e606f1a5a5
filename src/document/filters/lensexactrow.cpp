#include "document/filters/lensexactrow.h"

#include "document/filters/lensblurintthread.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <climits>
#include <cstddef>

namespace Nuvra::Document::Filters {

using DataStorage::RectT;

namespace {

static_assert(std::int64_t(ExactU8MaxElements) * 255 <= (std::int64_t(1) << 24), "sums must stay exact floats");
static_assert(ExactU8RowsPerChunk * 255 <= 32767, "a chunk's differences must fit 16 bits");

// The kernel rows a row y takes, limited to the source area.
struct TakenRows
{
    int first;
    int last;
};

TakenRows takenRows(const SourceArea<unsigned char>& src, const KernelSpans& k, int y) noexcept
{
    return { std::max(y - k.half, src.rect.top), std::min(y + k.half, src.rect.bottom - 1) };
}

// The window's state at one pixel: the exact sum and how many samples it holds.
struct ExactWindow
{
    std::int32_t sum = 0;
    int count = 0;
};

ExactWindow sumAt(const SourceArea<unsigned char>& src, const KernelSpans& k, TakenRows rows, int x, int y) noexcept
{
    const RectT<int>& a = src.rect;
    ExactWindow w;
    for (int row = rows.first; row <= rows.last; ++row) {
        const std::size_t j = std::size_t(k.half + row - y);
        if (k.last[j] == SpanEmptyEnd)
            continue;
        const int c0 = std::max(x + k.first[j], a.left);
        const int c1 = std::min(x + k.last[j], a.right - 1);
        const unsigned char* p = src.row(row);
        std::int32_t s = 0;
        for (int c = c0; c <= c1; ++c)
            s += p[c];
        w.sum += s;
        w.count += std::max(0, c1 - c0 + 1);
    }
    return w;
}

// How many kernel rows have their offset o with lo <= x + o <= hi, from the rows' cumulative
// counts: cumulative[i] = rows whose offset is below i - k.half - 1.
int rowsInside(const std::int32_t* cumulative, int h, int lo, int hi, int x) noexcept
{
    const auto below = [&](int o) { return cumulative[std::clamp(o + h + 1, 0, 2 * h + 2)]; };
    return below(hi - x + 1) - below(lo - x);
}

// d[i] += the entering minus the leaving samples of four kernel rows. Cloned for wider vectors,
// where the processor has them.
__attribute__((target_clones("avx2", "default"))) void addDifferences4(std::int16_t* __restrict d,
    const unsigned char* __restrict e0, const unsigned char* __restrict l0, const unsigned char* __restrict e1,
    const unsigned char* __restrict l1, const unsigned char* __restrict e2, const unsigned char* __restrict l2,
    const unsigned char* __restrict e3, const unsigned char* __restrict l3, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        d[i] = std::int16_t(d[i] + (e0[i] - l0[i]) + (e1[i] - l1[i]) + (e2[i] - l2[i]) + (e3[i] - l3[i]));
}

__attribute__((target_clones("avx2", "default"))) void addDifferences1(
    std::int16_t* __restrict d, const unsigned char* __restrict e, const unsigned char* __restrict l, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        d[i] = std::int16_t(d[i] + (e[i] - l[i]));
}

// Widens a chunk's differences and clears them for the next chunk.
__attribute__((target_clones("avx2", "default"))) void widen(
    std::int32_t* __restrict d32, std::int16_t* __restrict d16, int n) noexcept
{
    for (int i = 0; i < n; ++i) {
        d32[i] += d16[i];
        d16[i] = 0;
    }
}

// d32[i] = the sum at xa + i minus the sum at xa + i - 1, from rows padded with zeros.
void rowDifferences(const SourceArea<unsigned char>& src, const KernelSpans& k, TakenRows rows, int y, int xa,
    int n, ExactRowScratch& s) noexcept
{
    std::int16_t* d16 = s.diff16.data();
    std::int32_t* d32 = s.diff32.data();
    std::fill_n(d16, n, std::int16_t(0));
    std::fill_n(d32, n, 0);
    const unsigned char* enter[4];
    const unsigned char* leave[4];
    int pending = 0; // rows gathered for addDifferences4
    int inChunk = 0; // rows added to d16 since it was widened
    for (int row = rows.first; row <= rows.last; ++row) {
        const std::size_t j = std::size_t(k.half + row - y);
        if (k.last[j] == SpanEmptyEnd)
            continue;
        const unsigned char* p = src.row(row) + xa;
        enter[pending] = p + k.last[j];
        leave[pending] = p + k.first[j] - 1;
        if (++pending < 4)
            continue;
        addDifferences4(d16, enter[0], leave[0], enter[1], leave[1], enter[2], leave[2], enter[3], leave[3], n);
        pending = 0;
        inChunk += 4;
        if (inChunk + 4 > ExactU8RowsPerChunk) {
            widen(d32, d16, n);
            inChunk = 0;
        }
    }
    for (int i = 0; i < pending; ++i)
        addDifferences1(d16, enter[i], leave[i], n);
    widen(d32, d16, n);
}

} // namespace

void ExactRowScratch::resize(int width, int maxHalf)
{
    diff16.resize(std::size_t(std::max(0, width)));
    diff32.resize(diff16.size());
    enterBelow.resize(std::size_t(2 * std::max(0, maxHalf) + 3));
    leaveBelow.resize(enterBelow.size());
}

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

void exactMeanRowU8(const SourceArea<unsigned char>& src, const KernelSpans& k, int y, int x0, int x1,
    unsigned char* out, ExactRowScratch& scratch)
{
    if (x1 <= x0)
        return;
    const int h = k.half;
    if (src.pad <= h || scratch.diff32.size() < std::size_t(x1 - x0) || scratch.enterBelow.size() < std::size_t(2 * h + 3))
        qFatal("Lens blur: exact row without room: pad %d, half side %d, width %d", src.pad, h, x1 - x0);
    const TakenRows rows = takenRows(src, k, y);

    // Cumulative counts of the entering and leaving offsets of the rows taken: how many samples
    // enter and leave inside the area at a slide, and the columns where no test is needed.
    std::int32_t* enterBelow = scratch.enterBelow.data();
    std::int32_t* leaveBelow = scratch.leaveBelow.data();
    std::fill_n(enterBelow, 2 * h + 3, 0);
    std::fill_n(leaveBelow, 2 * h + 3, 0);
    int reachLeft = 0;
    int reachRight = 0;
    for (int row = rows.first; row <= rows.last; ++row) {
        const std::size_t j = std::size_t(h + row - y);
        if (k.last[j] == SpanEmptyEnd)
            continue;
        ++enterBelow[k.last[j] + h + 2];
        ++leaveBelow[k.first[j] - 1 + h + 2];
        reachLeft = std::min(reachLeft, k.first[j] - 1);
        reachRight = std::max(reachRight, k.last[j]);
    }
    for (int i = 1; i < 2 * h + 3; ++i) {
        enterBelow[i] += enterBelow[i - 1];
        leaveBelow[i] += leaveBelow[i - 1];
    }
    const RectT<int>& a = src.rect;
    const auto countStep = [&](int x) {
        return rowsInside(enterBelow, h, a.left, a.right - 1, x) - rowsInside(leaveBelow, h, a.left, a.right - 1, x);
    };
    // Pixels xa .. xb - 1 slide with every column inside the area: the count stays.
    const int xa = std::clamp(a.left - reachLeft, x0 + 1, x1);
    const int xb = std::clamp(a.right - reachRight, xa, x1);

    // Outside the area the rows hold zeros, so the differences need no test.
    if (x1 - x0 > 1)
        rowDifferences(src, k, rows, y, x0 + 1, x1 - x0 - 1, scratch);
    const std::int32_t* d = scratch.diff32.data();

    // The mean is taken as the float window takes it: exact sum over exact count, then truncated.
    ExactWindow w = sumAt(src, k, rows, x0, y);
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
