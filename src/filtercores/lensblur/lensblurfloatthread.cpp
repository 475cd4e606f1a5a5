/*
 * Computes the soft-kernel blur of one tile at a time. InitWorker checks the shared job and sizes
 * the buffers; ProcessTile then maps each pixel to a radius and level once and goes through the
 * channels. For each channel the result buffer is first filled with the full-radius correlation,
 * then directPass and levelPass overwrite the pixels of smaller radius. That order is binding,
 * because levelPass also reads the full-radius values still in the buffer. The target is written
 * last, so a stop request leaves the current channel of the tile untouched.
 */
#include "filtercores/lensblur/lensblurfloatthread.h"

#include "datastorage/tiles/datachannel.h"
#include "filtercores/lensblur/markupvalhelper.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <limits>
#include <new>
#include <type_traits>

namespace Nuvra::Document::Filters {

using DataStorage::DataChannel;
using DataStorage::RectT;
using DataStorage::SizeT;

namespace {

// One progress unit per this many rows of a tile and channel.
constexpr int ProgressRows = 32;

// ProcessTile compares these codes with the channel's type. Any other T falls into the last
// branch, so a new sample type needs a branch of its own.
template <class T> constexpr int typeCode()
{
    if constexpr (std::is_same_v<T, float>)
        return -3;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return -2;
    else
        return -1;
}

// Negative sides count as 0, and the product is formed in size_t, where 50000 by 50000 does not
// overflow as it would in int.
size_t areaOf(const SizeT<int>& s)
{
    return size_t(std::max(0, s.width)) * size_t(std::max(0, s.height));
}

// Float limited to 0..1; integers truncated toward zero and limited to the range. NaN gives 0.
template <class T> T toSample(float v)
{
    if constexpr (std::is_same_v<T, float>) {
        // A comparison with NaN is false, so NaN takes the 0 branch.
        return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
    } else {
        constexpr float top = float(std::numeric_limits<T>::max());
        if (!(v > 0.0f))
            return 0;
        // The upper limit is tested before the cast, since converting a float outside the
        // integer's range is undefined. For 8 bits, 254.9 gives 254 and 255.3 gives 255.
        return v >= top ? std::numeric_limits<T>::max() : T(v);
    }
}

} // namespace

// The first loop writes every element of out, which clears what the previous pixel left there; the
// second adds the smaller kernel on top. The weights t and 1 - t keep the sum at 1 if both kernels
// sum to 1. The smaller kernel must not exceed the larger in either direction.
template <class T>
void LensBlurFloatThread<T>::InterpolateKernel(
    MatrixDynamic<float>& out, const MatrixDynamic<float>& smaller, const MatrixDynamic<float>& larger, float t)
{
    const int rows = larger.rows(), cols = larger.columns();
    const float* l = larger.data();
    float* o = out.data();
    for (size_t i = 0; i < size_t(rows) * size_t(cols); ++i)
        o[i] = t * l[i];
    // Offset that puts the two centres on each other: sides 7 and 5 give 3 - 2 = 1.
    const int dr = rows / 2 - smaller.rows() / 2, dc = cols / 2 - smaller.columns() / 2;
    const float u = 1.0f - t;
    for (int r = 0; r < smaller.rows(); ++r)
        for (int c = 0; c < smaller.columns(); ++c)
            out(r + dr, c + dc) += u * smaller(r, c);
}

// Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
// Called when InitWorker runs out of memory halfway.
template <class T> void LensBlurFloatThread<T>::release()
{
    Buffer<T>().swap(m_local.srcBuf);
    Buffer<T>().swap(m_local.dstBuf);
    Buffer<T>().swap(m_local.levelBufA);
    Buffer<T>().swap(m_local.levelBufB);
    Buffer<float>().swap(m_local.radiusMap);
    Buffer<std::int8_t>().swap(m_local.levelMap);
    std::vector<MatrixDynamic<float>>().swap(m_local.mixKernels);
    m_local.fftData.Destroy();
}

template <class T> bool LensBlurFloatThread<T>::InitWorker(void* shared)
{
    // Only the pointer is kept, so the job must outlive the worker.
    m_job = static_cast<const sSoftBlurJob*>(shared);
    const sSoftBlurJob& job = *m_job;
    // The passes index the level tables without further checks and rely on these bounds: at least
    // two levels, and a first FFT level between 1 and the last.
    if (!job.markup || job.levelCount < 2 || job.levelCount > int(job.levelKernels.size())
        || job.levelCount > int(job.levelRadius.size()) || job.firstFftLevel < 1 || job.firstFftLevel >= job.levelCount)
        qFatal("Lens blur: inconsistent soft-kernel job");
    try {
        const size_t tileElements = areaOf(job.tileSize);
        m_local.srcBuf.resize(areaOf(job.extSize));
        m_local.dstBuf.resize(tileElements);
        m_local.levelBufA.resize(tileElements);
        m_local.levelBufB.resize(tileElements);
        m_local.radiusMap.resize(tileElements);
        m_local.levelMap.resize(tileElements);
        // Radii from LensInterpolatedRadiusLimit up take their kernel as it is: their scratch
        // would be megabytes never written.
        m_local.mixKernels.resize(job.radiusKernels.size());
        // The limit itself is included: a radius just under 50 has n = 49 and mixes into slot 50.
        for (size_t i = 0; i < job.radiusKernels.size() && i <= size_t(LensInterpolatedRadiusLimit); ++i)
            m_local.mixKernels[i].Resize(job.radiusKernels[i].size());
        m_local.fftData.Create(job.extSize, job.levelKernels[size_t(job.levelCount - 1)].size());
        // Lets the transforms see the worker's stop flag, so they can break off early; callers
        // therefore check for a stop before using a result.
        m_local.fftData.stop = &stop;
    } catch (const std::bad_alloc&) {
        // Running out of memory is answered with false instead of an exception leaving the worker,
        // and what was already allocated is freed.
        release();
        return false;
    }
    return true;
}

// Level l means a radius above levelRadius[l] and at most levelRadius[l + 1]. With radii 0, 1, 2,
// 5, a radius of 3 gets level 2, and so does exactly 5. A radius of 0 or less gets -1.
template <class T> void LensBlurFloatThread<T>::buildMaps(const RectT<int>& t, int& minLevel, int& maxLevel)
{
    const sSoftBlurJob& job = *m_job;
    const float maxRadius = float(job.maxRadius);
    const float* levelRadius = job.levelRadius.data();
    // Starting with the lowest above the highest marks a tile without any reduced radius;
    // ProcessTile then skips the level pass.
    minLevel = job.levelCount;
    maxLevel = 0;
    size_t i = 0;
    for (int y = t.top; y < t.bottom; ++y)
        for (int x = t.left; x < t.right; ++x, ++i) {
            const float w = job.markup->WeightAt(x, y);
            float radius = maxRadius;
            std::int8_t level = std::int8_t(LensFullBlurLevel);
            if (w < 1.0f) { // a weight that is not a number keeps the full blur
                radius = w * maxRadius;
                int l = 0;
                while (l < job.levelCount && !(radius <= levelRadius[l]))
                    ++l;
                level = std::int8_t(l - 1);
                minLevel = std::min(minLevel, int(level));
                maxLevel = std::max(maxLevel, int(level));
            }
            m_local.radiusMap[i] = radius;
            m_local.levelMap[i] = level;
        }
}

// Correlates the channel last given to Get_FFT_of_Matrix, so that call has to come first for each
// channel. A kernel is recognised by its address, which works because the job's kernels stay in
// place. The transform size is compared as well, since a spectrum fits only the size it was made
// for.
template <class T>
void LensBlurFloatThread<T>::fftCorrelate(
    const MatrixDynamic<float>& kernel, T* out, const RectT<int>& t, const RectT<int>& ext)
{
    fftChacheData& fft = m_local.fftData;
    if (m_spectrumKernel != &kernel || m_spectrumWidth != fft.fftWidth || m_spectrumHeight != fft.fftHeight) {
        // Forgotten before the new spectrum is begun, so that a stop in between cannot leave a
        // partial one marked as usable.
        m_spectrumKernel = nullptr;
        Get_FFT_of_Kernel(kernel, fft);
        if (stopRequested())
            return; // the spectrum may be half made
        m_spectrumKernel = &kernel;
        m_spectrumWidth = fft.fftWidth;
        m_spectrumHeight = fft.fftHeight;
    }
    Convolution_via_FFT(out, t, ext, fft);
}

// Expects a radius above 0 and no larger than the first FFT level's, for which the kernels exist.
// Radius 3.25 gives n = 3 and t = 0.25: a quarter of kernel 4 plus three quarters of kernel 3. The
// mix lands in slot n + 1, which has the larger kernel's size.
template <class T> T LensBlurFloatThread<T>::directPixel(int x, int y, float r, const RectT<int>& ext)
{
    const sSoftBlurJob& job = *m_job;
    const int n = int(r);
    const MatrixDynamic<float>* kernel = &job.radiusKernels[size_t(n)];
    // From the limit on the fraction is dropped: 52.7 uses the kernel of radius 52.
    if (n < LensInterpolatedRadiusLimit) {
        const float t = std::clamp(r - float(n), 0.0f, 1.0f);
        MatrixDynamic<float>& mix = m_local.mixKernels[size_t(n + 1)];
        InterpolateKernel(mix, job.radiusKernels[size_t(n)], job.radiusKernels[size_t(n + 1)], t);
        kernel = &mix;
    }
    const int h = kernel->rows() / 2;
    const int side = 2 * h + 1;
    const float* k = kernel->data();
    const T* src = m_local.srcBuf.data();
    const int extWidth = ext.width();
    float sum = 0.0f;
    // True when the whole kernel lies inside the extended rectangle, so the inner loop needs no
    // clamping. Right and bottom are exclusive, hence the strict comparison: with h = 4 and a
    // right edge of 100, x = 95 is the last that passes.
    if (x - ext.left >= h && y - ext.top >= h && ext.right - x > h && ext.bottom - y > h) {
        for (int dy = -h; dy <= h; ++dy) {
            const T* row = src + size_t(y + dy - ext.top) * size_t(extWidth) + size_t(x - h - ext.left);
            const float* kr = k + size_t(dy + h) * size_t(side);
            for (int dx = 0; dx < side; ++dx)
                sum += kr[dx] * float(row[dx]);
        }
    } else {
        for (int dy = -h; dy <= h; ++dy) {
            // Rows and columns beyond the rectangle repeat its nearest edge sample, so the weights
            // still sum to 1 there.
            const int sy = std::clamp(y + dy, ext.top, ext.bottom - 1) - ext.top;
            const T* row = src + size_t(sy) * size_t(extWidth);
            const float* kr = k + size_t(dy + h) * size_t(side);
            for (int dx = -h; dx <= h; ++dx)
                sum += kr[dx + h] * float(row[std::clamp(x + dx, ext.left, ext.right - 1) - ext.left]);
        }
    }
    return toSample<T>(sum);
}

// Walks the pixels in the same row order as buildMaps, so a single index i serves both maps and
// the result.
template <class T> bool LensBlurFloatThread<T>::directPass(const RectT<int>& t, const RectT<int>& ext)
{
    const sSoftBlurJob& job = *m_job;
    const float maxRadius = float(job.maxRadius);
    const T* src = m_local.srcBuf.data();
    size_t i = 0;
    for (int y = t.top; y < t.bottom; ++y) {
        for (int x = t.left; x < t.right; ++x, ++i) {
            const float r = m_local.radiusMap[i];
            // Without a radius there is nothing to average, and the source sample is taken exactly
            // as it is.
            if (r <= 0.0f)
                m_local.dstBuf[i] = src[size_t(y - ext.top) * size_t(ext.width()) + size_t(x - ext.left)];
            else if (r < maxRadius && m_local.levelMap[i] < job.firstFftLevel)
                m_local.dstBuf[i] = directPixel(x, y, r, ext);
        }
        // Counts at the first row of each block, so a tile of 64 rows reports twice per channel.
        if ((y - t.top) % ProgressRows == 0 && progress)
            progress->addDone();
        if (stopRequested())
            return false;
    }
    return true;
}

template <class T>
void LensBlurFloatThread<T>::levelPass(const RectT<int>& t, const RectT<int>& ext, int minLevel, int maxLevel)
{
    const sSoftBlurJob& job = *m_job;
    const int last = job.levelCount - 1;
    // FFT levels below the lowest one present are skipped, and the loop ends after the highest.
    // With first FFT level 5, last level 8 and pixels at levels 6 and 7, j runs over 6 and 7.
    const int start = std::max(job.firstFftLevel, minLevel);
    const int top = std::min(last, maxLevel + 1);
    const float* levelRadius = job.levelRadius.data();
    const size_t count = areaOf(t.size());
    T* cur = m_local.levelBufA.data();
    fftCorrelate(job.levelKernels[size_t(start)], cur, t, ext);
    for (int j = start; j < top; ++j) {
        if (stopRequested())
            return;
        // For the last level no correlation is needed: dstBuf still holds the full-radius one at
        // these pixels, as each pixel has a single level and is overwritten once. Each element is
        // read before it is replaced.
        T* next = m_local.dstBuf.data();
        if (j + 1 != last) {
            // The two buffers take turns, so the upper level of one step serves as the lower level
            // of the next and each level is correlated once.
            next = cur == m_local.levelBufA.data() ? m_local.levelBufB.data() : m_local.levelBufA.data();
            fftCorrelate(job.levelKernels[size_t(j + 1)], next, t, ext);
        }
        // Equal consecutive radii never get here: the level search stops at the first of them.
        const float span = levelRadius[j + 1] - levelRadius[j];
        for (size_t i = 0; i < count; ++i) {
            if (m_local.levelMap[i] != j)
                continue;
            // Radius 12 between levels 10 and 15 gives f = 0.4, so 0.4 of the larger blur and 0.6
            // of the smaller.
            const float f = std::clamp((m_local.radiusMap[i] - levelRadius[j]) / span, 0.0f, 1.0f);
            m_local.dstBuf[i] = toSample<T>(f * float(next[i]) + (1.0f - f) * float(cur[i]));
        }
        cur = next;
    }
}

template <class T> void LensBlurFloatThread<T>::ProcessTile()
{
    const sSoftBlurJob& job = *m_job;
    const RectT<int> t = tile;
    if (t.isEmpty())
        return;
    const RectT<int> bounds(job.source->size());
    const int m = job.margin;
    // Cut off at the source's border, so edge tiles may have less than the full margin on some
    // sides.
    const RectT<int> ext = RectT<int>(t.left - m, t.top - m, t.right + m, t.bottom + m) & bounds;
    if (!bounds.contains(t) || !RectT<int>(job.target->size()).contains(t) || areaOf(t.size()) > m_local.dstBuf.size()
        || areaOf(ext.size()) > m_local.srcBuf.size())
        qFatal("Lens blur: tile (%d, %d, %d, %d) outside the plane or the job's tile size", t.left, t.top, t.right,
            t.bottom);
    // Every channel is checked before the first one is written, so a mismatch cannot leave the
    // tile partly done.
    for (DataStorage::Channel ch : job.channels) {
        const DataChannel* in = job.source->channelReadOnly(ch);
        if (!in || in->channelType() != typeCode<T>() || job.target->channelType(ch) != typeCode<T>())
            qFatal("Lens blur: channel %d missing or not of the worker's type", int(ch));
    }

    // The radius depends on position only, so one pair of maps serves all channels.
    int minLevel = 0, maxLevel = 0;
    buildMaps(t, minLevel, maxLevel);
    // With a single FFT level every reduced radius lies below it and belongs to directPass, so
    // there is nothing to blend.
    const bool levels = minLevel <= maxLevel && job.firstFftLevel + 1 < job.levelCount;
    for (DataStorage::Channel ch : job.channels) {
        getData(*job.source->channelReadOnly(ext, ch), ext, m_local.srcBuf.data(), unsigned(ext.width()) * sizeof(T));
        Get_FFT_of_Matrix(m_local.srcBuf.data(), ext, m_local.fftData);
        // Checked between the transforms too, so that a cancel does not wait for a whole tile.
        if (stopRequested())
            return;
        // Fills the whole tile, including pixels that the next passes replace.
        fftCorrelate(job.levelKernels[size_t(job.levelCount - 1)], m_local.dstBuf.data(), t, ext);
        if (stopRequested() || !directPass(t, ext))
            return;
        if (levels) {
            levelPass(t, ext, minLevel, maxLevel);
            if (stopRequested())
                return;
        }
        setData(*job.target->channelWriteOnly(t, ch), t, m_local.dstBuf.data(), unsigned(t.width()) * sizeof(T));
    }
}

// These must match the extern declarations in the header and the types that runTyped selects; the
// member definitions are visible only here.
template class LensBlurFloatThread<float>;
template class LensBlurFloatThread<unsigned short>;
template class LensBlurFloatThread<unsigned char>;

} // namespace Nuvra::Document::Filters
