/*
 * Blurs tiles of a plane with a radius that varies from pixel to pixel, averaging the samples
 * under hard kernels by running sums. InitWorker checks the job and sizes the buffers; it must
 * have succeeded before ProcessTile, which copies one channel at a time into m_source, fills
 * m_weights, computes rows into m_result and writes the channel out when it is complete. For each
 * step down the tile, processRows chooses between exact integer sums, four rows together, or pixel
 * by pixel with two windows. A slidingWindow carries its state from one pixel to the next, so code
 * that skips a pixel has to invalidate it.
 */
#include "filtercores/lensblur/lensblurintthread.h"

#include "datastorage/tiles/datachannel.h"
#include "filtercores/lensblur/bokehkernel.h"
#include "filtercores/lensblur/markupvalhelper.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

namespace Nuvra::Document::Filters {

using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::RectT;

namespace {

// Progress is reported once per this many rows of a tile.
constexpr int ProgressRows = 32;

// Types other than float and unsigned short map to the 8-bit code, so a further sample type needs
// its own branch. ProcessTile compares this code with the planes' channel types before samples are
// handled as T.
template <class T> constexpr ChannelType typeCode()
{
    if constexpr (std::is_same_v<T, float>)
        return DataStorage::TypeFloat;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return DataStorage::TypeU16;
    else
        return DataStorage::TypeU8;
}

// Row runs read from the precomputed table.
struct TableSpans
{
    // Referenced, not copied: building one per pixel is cheap, but the table must stay in place
    // while it is in use.
    const KernelSpans& s;
    int half() const noexcept { return s.half; }
    void row(int j, int& first, int& last) const noexcept
    {
        first = s.first[std::size_t(j)];
        last = s.last[std::size_t(j)];
    }
};

// Row runs found by scanning the kernel row.
struct MatrixSpans
{
    const MatrixDynamic<unsigned char>& k;
    int h;
    int half() const noexcept { return h; }
    void row(int j, int& first, int& last) const noexcept
    {
        // A row without set elements leaves the loop with these values. Callers recognise it by
        // last == SpanEmptyEnd alone.
        first = SpanEmptyStart + 1;
        last = SpanEmptyEnd;
        const unsigned char* e = k.data() + std::size_t(j) * std::size_t(k.columns());
        for (int d = -h; d <= h; ++d)
            if (e[d + h]) {
                // The first set element fixes first and each later one moves last: the row 0 1 1 1
                // 0 with h = 2 gives -1 and 1. Elements between the two count as set, so a row
                // with a gap would be averaged as if filled.
                if (last == SpanEmptyEnd)
                    first = d;
                last = d;
            }
    }
};

// Sums the kernel's samples at (x, y) afresh: rows and columns outside the area are skipped.
template <class T, class Spans> void rebuild(slidingWindow& w, const Spans& k, const SourceArea<T>& src, int x, int y)
{
    const int h = k.half();
    const RectT<int>& a = src.rect;
    const int r0 = std::max(y - h, a.top);
    const int r1 = std::min(y + h, a.bottom - 1);
    float sum = 0.0f;
    int count = 0;
    int reachLeft = INT_MAX;
    int reachRight = INT_MIN;
    for (int row = r0; row <= r1; ++row) {
        // Maps an area row to its kernel row: with h = 2 and y = 10, row 8 is j = 0 and row 12 is
        // j = 4. Kernel rows cut off by the area's top or bottom keep old span entries; slide
        // takes the same rows for the same y and so does not read them.
        const int j = h + row - y;
        int first;
        int last;
        k.row(j, first, last);
        if (last == SpanEmptyEnd) {
            w.spanStart[std::size_t(j)] = SpanEmptyStart;
            w.spanEnd[std::size_t(j)] = SpanEmptyEnd;
            continue;
        }
        // Offsets are stored relative to the pixel being entered. A run of -1 .. 1 covers columns
        // 8 .. 10 at x = 9; stepping to x = 10 removes column 10 - 2 = 8 and adds column 10 + 1 =
        // 11.
        w.spanStart[std::size_t(j)] = first - 1;
        w.spanEnd[std::size_t(j)] = last;
        reachLeft = std::min(reachLeft, first - 1);
        reachRight = std::max(reachRight, last);
        const int c0 = std::max(x + first, a.left);
        const int c1 = std::min(x + last, a.right - 1);
        const T* p = src.row(row);
        for (int c = c0; c <= c1; ++c)
            sum += float(p[c]);
        // A run wholly outside the area must not lower the count: with a.left = 0, x = 0 and a run
        // of -3 .. -2, c0 is 0 and c1 is -2, and the formula would give -1.
        if (c1 >= c0)
            count += c1 - c0 + 1;
    }
    w.sum = sum;
    w.count = count;
    w.half = h;
    // If no row taken is set, the extremes still hold INT_MAX and INT_MIN, which could overflow
    // when slide adds x to them.
    w.reachLeft = reachLeft == INT_MAX ? 0 : reachLeft;
    w.reachRight = reachRight == INT_MIN ? 0 : reachRight;
}

// Moves the window from (x - 1, y) to (x, y).
template <class T> void slide(slidingWindow& w, const SourceArea<T>& src, int x, int y)
{
    // The window must stand at (x - 1, y) over the same area. A change of row needs a rebuild,
    // because the span entries and the rows taken were fixed for this y.
    const int h = w.half;
    const RectT<int>& a = src.rect;
    const int r0 = std::max(y - h, a.top);
    const int r1 = std::min(y + h, a.bottom - 1);
    const int* start = w.spanStart.data();
    const int* end = w.spanEnd.data();
    float sum = w.sum;
    const T* p = src.row(r0);
    const std::ptrdiff_t stride = src.stride;
    // With reaches of -4 and 3 and area columns 0 .. 99, pixels 4 .. 96 take this branch.
    if (x + w.reachLeft >= a.left && x + w.reachRight < a.right) {
        // Every column leaving and entering lies inside: the count stays.
        for (int row = r0; row <= r1; ++row, p += stride) {
            const int j = h + row - y;
            if (end[j] == SpanEmptyEnd)
                continue;
            sum -= float(p[x + start[j]]);
            sum += float(p[x + end[j]]);
        }
        w.sum = sum;
        return;
    }
    int count = w.count;
    for (int row = r0; row <= r1; ++row, p += stride) {
        const int j = h + row - y;
        if (end[j] == SpanEmptyEnd)
            continue;
        const int leaving = x + start[j];
        // The two ends are tested separately, since near a side one can lie outside while the
        // other is inside. At x = 1 with offsets -3 and 2 and a.left = 0, column -2 is skipped,
        // column 3 enters and the count grows by one.
        if (leaving >= a.left && leaving < a.right) {
            sum -= float(p[leaving]);
            --count;
        }
        const int entering = x + end[j];
        if (entering >= a.left && entering < a.right) {
            sum += float(p[entering]);
            ++count;
        }
    }
    w.sum = sum;
    w.count = count;
}

template <class T, class Spans> float mean(slidingWindow& w, const Spans& k, const SourceArea<T>& src, int x, int y)
{
    // The half side is the only key that tells which kernel a window holds, so a different kernel
    // of the same half side needs an invalidate first. The division relies on the kernel's centre
    // being set and the pixel lying in the area, which keeps the count at 1 or more.
    if (w.half != k.half())
        rebuild(w, k, src, x, y);
    else
        slide(w, src, x, y);
    return w.sum / float(w.count);
}

// Keeps the running sums of the kernel the two pixels share when the level pair moves by one.
void handOver(slidingWindow& a, slidingWindow& b, int hA, int hB)
{
    // With half sides 3, 4, 5, moving from the pair (3, 4) to (4, 5) lets a take b's sums, and
    // only b is rebuilt. Moving back, b takes a's sums and a is rebuilt.
    if (a.half != hA && b.half == hA)
        a.takeState(b);
    if (b.half != hB && a.half == hB)
        b.takeState(a);
}

template <class T, class Spans>
T blend(slidingWindow& a, slidingWindow& b, const Spans& ka, const Spans& kb, const SourceArea<T>& src, int x, int y,
    float t)
{
    // Has to come before the means: here a valid window still stands at x - 1, and mean then moves
    // each one to x exactly once.
    handOver(a, b, ka.half(), kb.half());
    // Each mean becomes a sample before the blend, which shows in integer types: 8-bit means of
    // 10.9 and 21.9 at t = 0.5 become 10 and 21, then 15.5, stored as 15. Blending the raw means
    // would give 16.
    const T meanA = lensSample<T>(mean(a, ka, src, x, y));
    const T meanB = lensSample<T>(mean(b, kb, src, x, y));
    return lensSample<T>(t * float(meanB) + (1.0f - t) * float(meanA));
}

// A kernel the windows can hold: odd square side, centre set, half side within the windows' size.
bool validKernel(const MatrixDynamic<unsigned char>& k, int maxHalf)
{
    const int h = kernelHalf(k.rows());
    // The side tests come first, so that the centre element is read only from an odd square
    // matrix.
    return k.rows() % 2 == 1 && k.columns() == k.rows() && h <= maxHalf && k(h, h) != 0;
}

void checkJob(const sHardBlurJob* job)
{
    if (!job || !job->markup || !job->source || !job->target)
        qFatal("Lens blur: hard job without helper or planes");
    const int lastLevel = job->lastLevel;
    // At least one level above level 0 is required, because processRow reads entries l and l + 1
    // for every partial weight.
    if (lastLevel < 1 || lastLevel > LensHardMaxLastLevel || job->maxRadius < 1 || job->maxRadius > BokehMaxHalfSide
        || int(job->levelKernels.size()) != lastLevel + 1 || int(job->levelRadius.size()) != lastLevel + 1)
        qFatal("Lens blur: hard job with inconsistent levels");
    for (const MatrixDynamic<unsigned char>& k : job->levelKernels)
        if (!validKernel(k, job->maxRadius))
            qFatal("Lens blur: hard kernel of side %d for radius %d", k.rows(), job->maxRadius);
}

std::size_t area(const DataStorage::SizeT<int>& s)
{
    // Negative sides count as 0, and the factors are widened before multiplying, so the product is
    // not formed in int.
    return std::size_t(std::max(0, s.width)) * std::size_t(std::max(0, s.height));
}

} // namespace

int kernelHalf(int rows) noexcept
{
    // Sides 5, 4 and 2 give 2, 1 and 0. For side 4 the offsets -1 .. 1 use the first three rows
    // and columns.
    return rows % 2 == 1 ? rows / 2 : std::max(0, rows / 2 - 1);
}

void slidingWindow::SetSize(int h)
{
    // Leaves half as it is; in a new window that is -1, so the first mean rebuilds.
    spanStart.resize(std::size_t(2 * std::max(0, h) + 1));
    spanEnd.resize(spanStart.size());
}

void slidingWindow::takeState(const slidingWindow& o)
{
    sum = o.sum;
    count = o.count;
    half = o.half;
    reachLeft = o.reachLeft;
    reachRight = o.reachRight;
    // Copies all of o's entries, so this window must have been sized for at least the same half
    // side.
    std::copy(o.spanStart.begin(), o.spanStart.end(), spanStart.begin());
    std::copy(o.spanEnd.begin(), o.spanEnd.end(), spanEnd.begin());
}

KernelSpans kernelSpans(const MatrixDynamic<unsigned char>& kernel)
{
    KernelSpans s;
    s.half = kernelHalf(kernel.rows());
    const MatrixSpans scan { kernel, s.half };
    s.first.resize(std::size_t(2 * s.half + 1));
    s.last.resize(s.first.size());
    for (int j = 0; j <= 2 * s.half; ++j)
        scan.row(j, s.first[std::size_t(j)], s.last[std::size_t(j)]);
    return s;
}

template <class T>
void LensBlurProcessPixel(slidingWindow& w, const SourceArea<T>& src, const MatrixDynamic<unsigned char>& kernel, int h,
    int x, int y, T& result)
{
    // To slide, the caller goes along a row one pixel at a time with the same window; after a jump
    // or a new row it must invalidate the window. The window must also have room for h.
    result = lensSample<T>(mean(w, MatrixSpans { kernel, h }, src, x, y));
}

template <class T>
void LensBlurProcessPixel(slidingWindow& a, slidingWindow& b, const SourceArea<T>& src,
    const MatrixDynamic<unsigned char>& kernelA, const MatrixDynamic<unsigned char>& kernelB, int x, int y, float t,
    T& result)
{
    result = blend(a, b, MatrixSpans { kernelA, kernelHalf(kernelA.rows()) },
        MatrixSpans { kernelB, kernelHalf(kernelB.rows()) }, src, x, y, t);
}

template <class T> bool LensBlurIntThread<T>::InitWorker(void* shared)
{
    m_job = static_cast<const sHardBlurJob*>(shared);
    checkJob(m_job);
    try {
        // Decided before the buffers are sized, because m_pad widens every source row. Only the
        // last level matters here, since the exact path serves full-weight rows alone.
        m_exactFullRows = std::is_same_v<T, unsigned char> && exactU8Kernel(kernelSpans(m_job->levelKernels.back()));
        // The exact rows read past the area's sides into zeros instead of testing every column.
        m_pad = m_exactFullRows ? exactU8Pad(m_job->maxRadius) : 0;
        m_source.resize(std::size_t(std::max(0, m_job->extSize.height))
            * std::size_t(std::max(0, m_job->extSize.width) + 2 * m_pad));
        m_result.resize(area(m_job->tileSize));
        m_weights.resize(area(m_job->tileSize));
        m_spans.clear();
        for (const MatrixDynamic<unsigned char>& k : m_job->levelKernels)
            m_spans.push_back(kernelSpans(k));
        if (m_exactFullRows)
            m_exactRows.resize(m_job->tileSize.width, m_job->extSize.height, m_job->maxRadius);
    } catch (const std::bad_alloc&) {
        // Swapping with an empty vector gives the memory back, which clear would not do.
        std::vector<T>().swap(m_source);
        std::vector<T>().swap(m_result);
        std::vector<float>().swap(m_weights);
        std::vector<KernelSpans>().swap(m_spans);
        m_exactRows = ExactMeanRows();
        m_exactFullRows = false;
        m_pad = 0;
        return false;
    }
    return true;
}

template <class T> void LensBlurIntThread<T>::computeWeights(int end)
{
    const RectT<int> t = tile;
    // For tile rows 100 .. 109, the call at y = 100 fills rows 100 .. 103; if one row was
    // computed, the next call adds only row 104. The end is clipped to row 110, and for later
    // channels the loop finds nothing to do.
    end = std::min(end, t.bottom);
    for (int y = std::max(m_weightsEnd, t.top); y < end; ++y) {
        float* weights = m_weights.data() + std::size_t(y - t.top) * std::size_t(t.width());
        m_job->markup->WeightsOfRow(y, t.left, t.right, weights);
    }
    m_weightsEnd = std::max(m_weightsEnd, end);
}

template <class T>
void LensBlurIntThread<T>::processRow(const SourceArea<T>& src, int y, slidingWindow& a, slidingWindow& b)
{
    const sHardBlurJob& job = *m_job;
    const RectT<int> t = tile;
    const int lastLevel = job.lastLevel;
    const float maxRadius = float(job.maxRadius);
    const float* radius = job.levelRadius.data();
    const std::size_t offset = std::size_t(y - t.top) * std::size_t(t.width());
    const float* weights = m_weights.data() + offset;
    T* result = m_result.data() + offset;
    const T* sourceRow = src.row(y);
    const TableSpans full { m_spans[std::size_t(lastLevel)] };
    // Both windows start each row empty. From here on a window that is valid stands at x - 1:
    // every branch below either moves a window to x or invalidates it.
    a.invalidate();
    b.invalidate();
    for (int x = t.left; x < t.right; ++x) {
        const int i = x - t.left;
        const float w = weights[i];
        if (!(w > 0.0f)) { // NaN too: the pixel stays sharp
            a.invalidate();
            b.invalidate();
            result[i] = sourceRow[x];
        } else if (w >= 1.0f) {
            // Only b moves in this branch. Left valid, a would later be slid one step from a pixel
            // further back and give a wrong sum.
            a.invalidate();
            result[i] = lensSample<T>(mean(b, full, src, x, y));
        } else {
            const float r = maxRadius * w;
            // With maxRadius 40, lastLevel 20 and w = 0.33, r is 13.2 and l is 6; the radii 12 and
            // 14 then give f = 0.6. The clamp keeps l + 1 a valid index.
            const int l = std::clamp(int(float(lastLevel) * w), 0, lastLevel - 1);
            float f = (r - radius[l]) / (radius[l + 1] - radius[l]);
            // Holds f in 0 .. 1 against rounding, as l and r are computed separately; a NaN fails
            // the comparison and becomes 0.
            f = f > 0.0f ? std::min(f, 1.0f) : 0.0f;
            result[i] = blend(
                a, b, TableSpans { m_spans[std::size_t(l)] }, TableSpans { m_spans[std::size_t(l + 1)] }, src, x, y, f);
        }
    }
}

template <class T> bool LensBlurIntThread<T>::fullWeightRow(int y) const
{
    const RectT<int> t = tile;
    const float* weights = m_weights.data() + std::size_t(y - t.top) * std::size_t(t.width());
    // The negated test also turns down a NaN weight, which processRow would leave sharp.
    for (int i = 0; i < t.width(); ++i)
        if (!(weights[i] >= 1.0f))
            return false;
    return true;
}

template <class T> int LensBlurIntThread<T>::processRows(const SourceArea<T>& src, int y, slidingWindow* windows)
{
    if constexpr (std::is_same_v<T, unsigned char>) {
        // The exact path is tried first and takes one row at a time, also near the area's top and
        // bottom. The constexpr test is needed because m_exactRows accepts only 8-bit samples.
        if (m_exactFullRows && fullWeightRow(y)) {
            const RectT<int> t = tile;
            if (!m_exactPrepared) {
                // Done at the channel's first full-weight row, so a channel without one skips the
                // cost. m_exactRows keeps a pointer to this m_spans entry, which must therefore
                // stay in place while rows are computed.
                m_exactRows.prepare(src, m_spans[std::size_t(m_job->lastLevel)], t.left);
                m_exactPrepared = true;
            }
            m_exactRows.row(y, t.right, m_result.data() + std::size_t(y - t.top) * std::size_t(t.width()));
            return 1;
        }
    }
    if (fusable(src, y)) {
        processRowsFused(src, y, windows);
        return FusedRows;
    }
    processRow(src, y, windows[0], windows[1]);
    return 1;
}

template <class T> bool LensBlurIntThread<T>::fusable(const SourceArea<T>& src, int y) const
{
    const RectT<int> t = tile;
    const int h = m_spans[std::size_t(m_job->lastLevel)].half;
    // With h = 10, area rows 0 .. 99 and room in the tile, y may run from 10 to 86: the last row,
    // 89, reaches down to 99. The first test also keeps the weight loop below within the tile's
    // rows.
    if (y + FusedRows > t.bottom || y - h < src.rect.top || y + FusedRows - 1 + h >= src.rect.bottom)
        return false;
    const float* weights = m_weights.data() + std::size_t(y - t.top) * std::size_t(t.width());
    const std::size_t n = std::size_t(FusedRows) * std::size_t(t.width());
    for (std::size_t i = 0; i < n; ++i)
        if (!(weights[i] >= 1.0f))
            return false;
    return true;
}

template <class T> void LensBlurIntThread<T>::processRowsFused(const SourceArea<T>& src, int y, slidingWindow* windows)
{
    static_assert(FusedRows == 4, "the interleaved slide below is written for four rows");
    const RectT<int> t = tile;
    const RectT<int>& a = src.rect;
    const TableSpans full { m_spans[std::size_t(m_job->lastLevel)] };
    const int h = full.half();
    T* result[FusedRows];
    for (int r = 0; r < FusedRows; ++r) {
        result[r] = m_result.data() + std::size_t(y + r - t.top) * std::size_t(t.width());
        // Rebuilding at the tile's left column replaces whatever the windows held, so no
        // invalidate is needed beforehand.
        rebuild(windows[r], full, src, t.left, y + r);
        result[r][0] = lensSample<T>(windows[r].sum / float(windows[r].count));
    }
    // Every row of every window is taken (vertically inside), so all four hold the same spans.
    const int* start = windows[0].spanStart.data();
    const int* end = windows[0].spanEnd.data();
    const int reachLeft = windows[0].reachLeft;
    const int reachRight = windows[0].reachRight;
    const std::ptrdiff_t stride = src.stride;
    for (int x = t.left + 1; x < t.right; ++x) {
        if (x + reachLeft >= a.left && x + reachRight < a.right) {
            float s0 = windows[0].sum;
            float s1 = windows[1].sum;
            float s2 = windows[2].sum;
            float s3 = windows[3].sum;
            // Starts at window 0's top kernel row; window r reads the same kernel row r strides
            // lower. With h = 2 and y = 10, j = 0 takes rows 8, 9, 10 and 11 for the four windows.
            const T* p = src.row(y - h);
            for (int j = 0; j <= 2 * h; ++j, p += stride) {
                if (end[j] == SpanEmptyEnd)
                    continue;
                const T* l = p + x + start[j];
                const T* e = p + x + end[j];
                // Subtracting before adding, row by row from the top, matches slide. Float
                // addition depends on order, so another order could change the low bits of a sum.
                s0 -= float(l[0]);
                s0 += float(e[0]);
                s1 -= float(l[stride]);
                s1 += float(e[stride]);
                s2 -= float(l[2 * stride]);
                s2 += float(e[2 * stride]);
                s3 -= float(l[3 * stride]);
                s3 += float(e[3 * stride]);
            }
            // Stored back at every pixel, so the next one may go through slide and the results
            // below read current sums. The counts do not change on this path.
            windows[0].sum = s0;
            windows[1].sum = s1;
            windows[2].sum = s2;
            windows[3].sum = s3;
        } else {
            for (int r = 0; r < FusedRows; ++r)
                slide(windows[r], src, x, y + r);
        }
        for (int r = 0; r < FusedRows; ++r)
            result[r][x - t.left] = lensSample<T>(windows[r].sum / float(windows[r].count));
    }
}

template <class T> SourceArea<T> LensBlurIntThread<T>::loadSource(const RectT<int>& src, DataStorage::Channel ch)
{
    // The stride follows the clipped width: 100 columns with a pad of 8 give 116, and the second
    // row's samples begin at index 124.
    const std::ptrdiff_t stride = std::ptrdiff_t(src.width()) + 2 * m_pad;
    T* origin = m_source.data() + m_pad;
    getData(*m_job->source->channelReadOnly(src, ch), src, origin, unsigned(stride) * sizeof(T));
    if (m_pad > 0)
        for (int r = 0; r < src.height(); ++r) {
            T* row = origin + r * stride;
            // Written on each load, because m_source is reused and the pads move when the width
            // changes. ExactMeanRows adds these zeros into its sums for columns outside the area.
            std::fill(row - m_pad, row, T(0));
            std::fill(row + src.width(), row + src.width() + m_pad, T(0));
        }
    return SourceArea<T> { origin, src, stride, m_pad };
}

template <class T> void LensBlurIntThread<T>::ProcessTile()
{
    const sHardBlurJob& job = *m_job;
    const RectT<int> t = tile;
    if (t.isEmpty())
        return;
    const RectT<int> bounds(job.source->size());
    const int reach = job.maxRadius;
    const RectT<int> src = t.adjusted(-reach, -reach, reach, reach) & bounds;
    const std::ptrdiff_t stride = std::ptrdiff_t(src.width()) + 2 * m_pad;
    // The buffers were sized in InitWorker for the job's largest tile; a bigger tile would write
    // past their ends.
    if (!bounds.contains(t) || !RectT<int>(job.target->size()).contains(t) || area(t.size()) > m_result.size()
        || std::size_t(stride) * std::size_t(src.height()) > m_source.size())
        qFatal("Lens blur: tile (%d, %d, %d, %d) outside the plane or the job's tile size", t.left, t.top, t.right,
            t.bottom);
    for (DataStorage::Channel ch : job.channels) {
        const DataChannel* in = job.source->channelReadOnly(src, ch);
        if (!in || in->channelType() != typeCode<T>() || !job.target->hasChannel(ch)
            || job.target->channelType(ch) != typeCode<T>())
            qFatal("Lens blur: channel %d missing or not of the worker's type", int(ch));
    }

    slidingWindow windows[FusedRows];
    for (slidingWindow& w : windows)
        w.SetSize(job.maxRadius);
    // Drops the previous tile's mark, so the first channel computes this tile's weights afresh.
    m_weightsEnd = t.top;
    for (DataStorage::Channel ch : job.channels) {
        const SourceArea<T> samples = loadSource(src, ch);
        // The prefix sums belong to one channel's samples and cannot serve the next.
        m_exactPrepared = false;
        for (int y = t.top; y < t.bottom;) {
            // The first channel asks the helper; the others reuse its weights.
            computeWeights(y + FusedRows);
            const int rows = processRows(samples, y, windows);
            // Tests each finished row, since a group of four can step over a reporting row: a
            // group at tile rows 30 .. 33 contains row 32.
            for (int r = y; r < y + rows; ++r)
                if ((r - t.top) % ProgressRows == 0 && progress)
                    progress->addDone();
            y += rows;
            // Stopping here leaves the current channel of the target unwritten, while channels
            // finished earlier have already been stored.
            if (stopRequested())
                return;
        }
        setData(*job.target->channelWriteOnly(t, ch), t, m_result.data(), unsigned(t.width()) * sizeof(T));
    }
}

// The member definitions are visible only in this source, so these instantiations supply what the
// header declares extern. A new sample type needs a line in both places.
template class LensBlurIntThread<float>;
template class LensBlurIntThread<unsigned short>;
template class LensBlurIntThread<unsigned char>;

// Instantiates both LensBlurProcessPixel overloads for one sample type, so that callers elsewhere
// can link to them.
#define NUVRA_LENS_PIXEL(T)                                                                                            \
    template void LensBlurProcessPixel<T>(                                                                             \
        slidingWindow&, const SourceArea<T>&, const MatrixDynamic<unsigned char>&, int, int, int, T&);                 \
    template void LensBlurProcessPixel<T>(slidingWindow&, slidingWindow&, const SourceArea<T>&,                        \
        const MatrixDynamic<unsigned char>&, const MatrixDynamic<unsigned char>&, int, int, float, T&);
NUVRA_LENS_PIXEL(float)
NUVRA_LENS_PIXEL(unsigned short)
NUVRA_LENS_PIXEL(unsigned char)
#undef NUVRA_LENS_PIXEL

} // namespace Nuvra::Document::Filters
