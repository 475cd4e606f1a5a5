#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "filtercores/sharpen/boxmean.h"

#include <QtCore/QMutex>

#include <cstddef>
#include <memory>

namespace Nuvra::Document::Filters {

// Steps of one guided filter: 4 for the guide, 7 for each of the three channels.
inline constexpr int GuidedFilterSteps = 25;

// Edge-preserving guided filter of a three-channel interleaved float picture (3 floats a pixel)
// steered by a one-channel guide, all packed at `size`. 25 cancellable steps: with a progress
// record and no mutex it opens its own sub-range with that estimate; with a mutex it is one tile
// of a larger call and reports each step while holding the mutex. A cancelled call returns at
// once with the output partly written. Input and output must not overlap.
void GuidedFilter(const DataStorage::SizeT<int>& size, const float* input, const float* guide, int radius,
    float* output, DataStorage::ProgressData* progress, float eps, QMutex* progressMutex);

// Work memory that a thread reuses from one call to the next, so that tile after tile does not
// map and fault in fresh pages. Block contents are undefined when handed out.
class LentikoScratch
{
public:
    static constexpr int Blocks = 24;
    float* block(int k, size_t count);

private:
    std::unique_ptr<float[]> m_blocks[Blocks];
    size_t m_sizes[Blocks] = {};
};

// GuidedFilter with its work memory in the scratch memory: the guide's mean and variance as whole
// planes in blocks 4 and 6, the rest as rows of box-mean streams from block 7 (each channel's chain
// of means runs through rows that stay in the cache). With `threads` above 1 the guide's two means
// and then the three channels run side by side on up to that many threads (at most 3), each
// channel after the first in a block of its own: each plane gets the operations of the one-thread
// call in the same order, so the output is the same.
void GuidedFilterWith(const DataStorage::SizeT<int>& size, const float* input, const float* guide, int radius,
    float* output, DataStorage::ProgressData* progress, float eps, QMutex* progressMutex, LentikoScratch& scratch,
    int threads = 1);

// One progress step of a computation that may run as a tile of a larger one: the unit is added
// under the tile mutex when there is one. Answers whether the record asks to cancel.
class LentikoProgressStep
{
public:
    LentikoProgressStep(DataStorage::ProgressData* progress, QMutex* mutex) noexcept
        : m_progress(progress)
        , m_mutex(mutex)
    {
    }
    void unit() const;
    bool canceled() const noexcept { return m_progress && m_progress->isCanceled(); }
    // The step's own sub-range exists only when the call is not a tile of a larger one.
    bool ownsRange() const noexcept { return m_progress && !m_mutex; }

private:
    DataStorage::ProgressData* m_progress;
    QMutex* m_mutex;
};

} // namespace Nuvra::Document::Filters
