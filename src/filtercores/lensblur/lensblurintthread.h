#pragma once

// The lens blur's worker for hard kernels (0/1 masks whose rows each hold one run of set
// elements). The mean under such a kernel is kept as a running sum that slides along a row: one
// step removes the sample left of each kernel row's run and adds the one at its right end, so a
// pixel costs the kernel's height, not its area. A pixel between two levels of the radius ladder
// is blended from the means of the two kernels that enclose its radius, each in its own window.
//
// Near the source area's border only the samples inside it are averaged (no edge repetition).
// Running sums are single precision whatever the sample type; 8-bit and 16-bit means truncate
// toward zero, float means are clamped to [0, 1]. 8-bit rows at full weight whose sums are exact
// floats go through ExactMeanRows instead, which gives the same bits with integer sums.

#include "datastorage/math/matrixdynamic.h"
#include "filtercores/framework/filterthreadmanager.h"
#include "filtercores/lensblur/lensblurjobs.h"
#include "filtercores/lensblur/lensexactrow.h"
#include "filtercores/lensblur/lenshardspans.h"

#include <vector>

namespace Nuvra::Document::Filters {

// Rows computed together where the whole tile takes the full radius.
inline constexpr int FusedRows = 4;

// The running mean under one kernel at one pixel of a row.
class slidingWindow
{
public:
    float sum = 0.0f; // samples under the kernel at the window's pixel
    int count = 0; // how many
    int half = -1; // half side of the kernel held; -1 for none
    std::vector<int> spanStart; // per kernel row: first set offset - 1 (the column that leaves)
    std::vector<int> spanEnd; // per kernel row: last set offset (the column that enters)
    // Extreme columns a slide touches, relative to the pixel: the slide needs no border tests
    // when both lie inside the source area.
    int reachLeft = 0;
    int reachRight = 0;

    // Room for every kernel of half side up to h.
    void SetSize(int h);
    void invalidate() noexcept { half = -1; }
    // Takes another window's whole state (sum, count, half, spans); never allocates after SetSize.
    void takeState(const slidingWindow& o);
};

// Kernel half side: rows / 2 for an odd count, rows / 2 - 1 (not below 0) for an even one.
int kernelHalf(int rows) noexcept;

template <class T> class LensBlurIntThread : public FilterWorkingThread
{
public:
    LensBlurIntThread() = default;
    ~LensBlurIntThread() override = default;

    bool InitWorker(void* shared) override;
    void ProcessTile() override;

private:
    // One channel's samples over the source area, with m_pad zeros on either side of each row.
    SourceArea<T> loadSource(const DataStorage::RectT<int>& src, DataStorage::Channel ch);
    // Asks the helper for the weights of tile rows up to (not including) row `end`, once per tile.
    void computeWeights(int end);
    // One tile row of one channel, from the weights of the row.
    void processRow(const SourceArea<T>& src, int y, slidingWindow& a, slidingWindow& b);
    // True when rows y .. y + FusedRows - 1 all take the full radius and their kernels lie
    // inside the source area vertically, so that processRowsFused may compute them.
    bool fusable(const SourceArea<T>& src, int y) const;
    // FusedRows rows under the full kernel at once: their running sums are independent, so the
    // interleaved slides keep the processor busy; each row's operations and results stay as in
    // processRow.
    void processRowsFused(const SourceArea<T>& src, int y, slidingWindow* windows);
    // True when every pixel of tile row y takes the full radius.
    bool fullWeightRow(int y) const;
    // Computes row y, or rows y .. y + FusedRows - 1 where they may go together; answers how many.
    int processRows(const SourceArea<T>& src, int y, slidingWindow* windows);

    const sHardBlurJob* m_job = nullptr;
    std::vector<T> m_source;
    std::vector<T> m_result;
    std::vector<float> m_weights;
    std::vector<KernelSpans> m_spans; // per level of the job
    int m_weightsEnd = 0; // tile rows before this have their weights
    // 8-bit rows at full weight go through m_exactRows when the last level's sums are exact.
    bool m_exactFullRows = false;
    bool m_exactPrepared = false; // m_exactRows holds the current channel's row prefixes
    int m_pad = 0; // zeros on either side of each source row
    ExactMeanRows m_exactRows;
};

// The mean under a kernel centred at (x, y), in window w (rebuilt or slid).
template <class T>
void LensBlurProcessPixel(slidingWindow& w, const SourceArea<T>& src, const MatrixDynamic<unsigned char>& kernel, int h,
    int x, int y, T& result);
// The blend t x mean B + (1 - t) x mean A of the two windows' means.
template <class T>
void LensBlurProcessPixel(slidingWindow& a, slidingWindow& b, const SourceArea<T>& src,
    const MatrixDynamic<unsigned char>& kernelA, const MatrixDynamic<unsigned char>& kernelB, int x, int y, float t,
    T& result);

// The row runs of a kernel.
KernelSpans kernelSpans(const MatrixDynamic<unsigned char>& kernel);

extern template class LensBlurIntThread<float>;
extern template class LensBlurIntThread<unsigned short>;
extern template class LensBlurIntThread<unsigned char>;

} // namespace Nuvra::Document::Filters
