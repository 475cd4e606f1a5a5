#include "filtercores/sharpen/guidedfilter.h"

#include "filtercores/sharpen/boxmean.h"

#include "datastorage/processing/workerteam.h"

#include <QtCore/QMutexLocker>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace Nuvra::Document::Filters {

using namespace Nuvra::DataStorage;

void LentikoProgressStep::unit() const
{
    if (!m_progress)
        return;
    if (m_mutex) {
        QMutexLocker lock(m_mutex);
        m_progress->addDone();
    } else {
        m_progress->addDone();
    }
}

float* LentikoScratch::block(int k, size_t count)
{
    if (m_sizes[k] < count) {
        m_blocks[k].reset();
        m_blocks[k].reset(new float[count]);
        m_sizes[k] = count;
    }
    return m_blocks[k].get();
}

void GuidedFilter(const SizeT<int>& size, const float* input, const float* guide, int radius, float* output,
    ProgressData* progress, float eps, QMutex* progressMutex)
{
    LentikoScratch scratch;
    GuidedFilterWith(size, input, guide, radius, output, progress, eps, progressMutex, scratch);
}

namespace {

// Blocks of the scratch memory: the guide's mean and variance as whole planes, the stream of the
// guide's square, and the streams of the three channels (all three go side by side on one thread).
constexpr int MeanIBlock = 4;
constexpr int VarIBlock = 6;
constexpr int SquaresBlock = 7;
constexpr int ChannelBlock = 8;

// Steps of the guide's square and of one channel.
constexpr int SquareSteps = 2;
constexpr int ChannelSteps = 7;

// Reports the units of `steps` that are due once `rowsDone` of `rows` rows are done; false once
// cancelled.
class RowSteps
{
public:
    RowSteps(int steps, int rows, const std::function<bool()>& done)
        : m_steps(steps)
        , m_rows(rows)
        , m_done(done)
    {
    }
    bool reach(int rowsDone)
    {
        const int due = int((long long)m_steps * rowsDone / m_rows);
        for (; m_reported < due; ++m_reported)
            if (!m_done())
                return false;
        return true;
    }

private:
    int m_steps;
    int m_rows;
    const std::function<bool()>& m_done;
    int m_reported = 0;
};

// A channel's two streams (its samples with their product with the guide, then the coefficients a
// and b) and the mean rows each hands on.
size_t channelFloats(int radius, int w, int h)
{
    return 2 * BoxStream::floatsFor(2, radius, w, h) + 4 * BoxRowGroup * size_t(w);
}

// The mean of the guide's square into `varI`, then, when `meanI` is given, the variance with `eps`
// row by row (else the caller does it once the mean is there); 2 steps, false once cancelled.
bool guideSquare(int w, int h, int radius, const float* guide, const float* meanI, float* varI, float eps,
    float* memory, const std::function<bool()>& done)
{
    BoxStream stream(1, radius, w, h, memory);
    const BoxStream::MakeRow square = [guide, w](int y, float* const* into) {
        const float* g = guide + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            into[0][x] = g[x] * g[x];
    };
    RowSteps steps(SquareSteps, h, done);
    for (int y0 = 0; y0 < h; y0 += BoxRowGroup) {
        const int n = std::min(BoxRowGroup, h - y0);
        float* rows[BoxRowGroup];
        for (int q = 0; q < n; ++q)
            rows[q] = varI + size_t(y0 + q) * size_t(w);
        stream.next(n, square, rows);
        if (meanI)
            for (int q = 0; q < n; ++q) {
                const float* m = meanI + size_t(y0 + q) * size_t(w);
                for (int x = 0; x < w; ++x)
                    rows[q][x] = std::max(rows[q][x] - m[x] * m[x], 0.0f) + eps;
            }
        if (!steps.reach(y0 + n))
            return false;
    }
    return true;
}

// One channel of the filter, a group of output rows at a time. The means of the channel and of
// its product with the guide give a and b row by row, whose means give the output rows: no plane
// of the chain is stored whole.
class ChannelChain
{
public:
    ChannelChain(int c, int w, int h, int radius, const float* input, const float* guide, const float* meanI,
        const float* varI, float* memory, float* output)
        : m_c(size_t(c))
        , m_width(size_t(w))
        , m_height(h)
        , m_input(input)
        , m_guide(guide)
        , m_meanI(meanI)
        , m_varI(varI)
        , m_output(output)
        , m_first(2, radius, w, h, memory)
        , m_second(2, radius, w, h, memory + BoxStream::floatsFor(2, radius, w, h))
    {
        float* const rows = memory + 2 * BoxStream::floatsFor(2, radius, w, h);
        for (int k = 0; k < 2 * BoxRowGroup; ++k) {
            m_firstOut[k] = rows + size_t(k) * m_width;
            m_secondOut[k] = rows + size_t(2 * BoxRowGroup + k) * m_width;
        }
    }
    ChannelChain(const ChannelChain&) = delete;
    ChannelChain& operator=(const ChannelChain&) = delete;

    // Writes the channel's next group of output rows and answers the rows done.
    int advance()
    {
        const int y0 = m_second.nextRow();
        const int n = std::min(BoxRowGroup, m_height - y0);
        m_second.next(n, m_coefficients, m_secondOut);
        for (int q = 0; q < n; ++q) {
            const float* meanA = m_secondOut[q];
            const float* meanB = m_secondOut[BoxRowGroup + q];
            const float* g = m_guide + size_t(y0 + q) * m_width;
            float* out = m_output + size_t(y0 + q) * m_width * 3 + m_c;
            for (size_t x = 0; x < m_width; ++x) {
                const float v = meanA[x] * g[x] + meanB[x];
                out[3 * x] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
            }
        }
        return y0 + n;
    }

private:
    void sample(int y, float* const* into) const
    {
        const float* in = m_input + size_t(y) * m_width * 3 + m_c;
        const float* g = m_guide + size_t(y) * m_width;
        for (size_t x = 0; x < m_width; ++x) {
            const float p = in[3 * x];
            into[0][x] = p;
            into[1][x] = p * g[x];
        }
    }

    // Rows come in order; the first stream's last group holds them.
    void coefficients(int y, float* const* into)
    {
        if (y >= m_base + m_count) {
            m_base += m_count;
            m_count = std::min(BoxRowGroup, m_height - m_base);
            m_first.next(m_count, m_sample, m_firstOut);
        }
        const float* meanP = m_firstOut[y - m_base];
        const float* corrIp = m_firstOut[BoxRowGroup + y - m_base];
        const float* mI = m_meanI + size_t(y) * m_width;
        const float* vI = m_varI + size_t(y) * m_width;
        for (size_t x = 0; x < m_width; ++x) {
            const float a = (corrIp[x] - mI[x] * meanP[x]) / vI[x];
            into[0][x] = a;
            into[1][x] = meanP[x] - a * mI[x];
        }
    }

    size_t m_c;
    size_t m_width;
    int m_height;
    const float* m_input;
    const float* m_guide;
    const float* m_meanI;
    const float* m_varI;
    float* m_output;
    BoxStream m_first;
    BoxStream m_second;
    float* m_firstOut[2 * BoxRowGroup];
    float* m_secondOut[2 * BoxRowGroup];
    int m_base = 0;
    int m_count = 0;
    const BoxStream::MakeRow m_sample = [this](int y, float* const* into) { sample(y, into); };
    const BoxStream::MakeRow m_coefficients = [this](int y, float* const* into) { coefficients(y, into); };
};

// Channels first to first + count - 1 of the filter, 7 steps each; false once cancelled. Several
// channels go down the rows side by side, so that each input and output row is still in the cache
// when the next channel reads or writes it.
bool filterChannels(int first, int count, int w, int h, int radius, const float* input, const float* guide,
    const float* meanI, const float* varI, float* const* memory, float* output, const std::function<bool()>& done)
{
    std::optional<ChannelChain> chains[3];
    for (int k = 0; k < count; ++k)
        chains[k].emplace(first + k, w, h, radius, input, guide, meanI, varI, memory[k], output);
    RowSteps steps(ChannelSteps * count, h, done);
    for (int rows = 0; rows < h;) {
        for (int k = 0; k < count; ++k)
            rows = chains[k]->advance();
        if (!steps.reach(rows))
            return false;
    }
    return true;
}

} // namespace

void GuidedFilterWith(const SizeT<int>& size, const float* input, const float* guide, int radius, float* output,
    ProgressData* progress, float eps, QMutex* progressMutex, LentikoScratch& scratch, int threads)
{
    const LentikoProgressStep step(progress, progressMutex);
    std::optional<ProgressDataIsolation> isolation;
    if (step.ownsRange()) {
        isolation.emplace(progress);
        progress->setEstimate(GuidedFilterSteps);
    }
    if (size.width <= 0 || size.height <= 0)
        return;
    const int w = size.width, h = size.height;
    const size_t n = size_t(w) * size_t(h);
    const int workers = std::clamp(threads, 1, 3);
    // Every element of the memory is written before it is read. All is taken here, so that the
    // workers allocate nothing.
    float* const meanI = scratch.block(MeanIBlock, n);
    float* const varI = scratch.block(VarIBlock, n);
    float* const squares = scratch.block(SquaresBlock, BoxStream::floatsFor(1, radius, w, h));
    float* channelMemory[3];
    for (int c = 0; c < 3; ++c)
        channelMemory[c] = scratch.block(ChannelBlock + c, channelFloats(radius, w, h));
    // Each step ends with the cancel test and one unit.
    const std::function<bool()> done = [&step]() {
        if (step.canceled())
            return false;
        step.unit();
        return true;
    };

    // The guide's mean, and its variance from the mean of its square: independent passes. On one
    // thread the mean is there first, and the variance is finished row by row.
    auto guidePass = [&](int part, bool finish) {
        if (part == 0) {
            BoxMean(radius, w, h, guide, meanI);
            return done();
        }
        return guideSquare(w, h, radius, guide, finish ? meanI : nullptr, varI, eps, squares, done);
    };
    if (workers > 1) {
        parallelRows(2, 1, 2, [&](int first, int) { guidePass(first, false); });
        if (step.canceled())
            return;
        for (size_t i = 0; i < n; ++i)
            varI[i] = std::max(varI[i] - meanI[i] * meanI[i], 0.0f) + eps;
    } else if (!guidePass(0, false) || !guidePass(1, true)) {
        return;
    }
    if (!done())
        return;
    // The channels do the same operations in the same order whichever thread runs them.
    if (workers > 1) {
        parallelFor(3, 1, workers, [&](int worker, int first, int) {
            filterChannels(first, 1, w, h, radius, input, guide, meanI, varI, channelMemory + worker, output, done);
        });
        return;
    }
    filterChannels(0, 3, w, h, radius, input, guide, meanI, varI, channelMemory, output, done);
}

} // namespace Nuvra::Document::Filters
