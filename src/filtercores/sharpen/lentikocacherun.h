#pragma once

// The sharpened and mixed result of a rectangle through the sharpening cache (s_lentikoCache):
// the cells under the rectangle whose detail options differ from the job's are sharpened again,
// in the pieces in which the core sharpens the whole image, side by side; then the rectangle's
// changed cells (or, after a change of the mix alone, the whole rectangle) are mixed from the
// cache into the result plane. A cell counts as current only once it is sharpened and mixed, so a
// run cancelled in between computes it again. Runs on the filter's job thread.

#include "base/geometry.h"
#include "base/progressdata.h"
#include "base/region.h"
#include "datastorage/plane/pixelplane.h"
#include "filtercores/sharpen/lentikocache.h"
#include "filtercores/sharpen/lentikooptions.h"

#include <QtCore/QMutex>

#include <functional>
#include <vector>

namespace Nuvra::Document::Filters {

// What the last run did, for the benchmark and the tests of the cache.
struct LentikoRunStats
{
    int sharpenedCells = 0;
    int sharpenedRects = 0;
    long long mixedArea = 0;
};

class LentikoCacheRun
{
public:
    // Share of a sharpened rectangle's progress that the sharpening takes; the mixing the rest.
    static constexpr double SharpenShare = 0.9;

    // One piece's sharpening into the cache plane (several side by side, reporting under the
    // mutex); false when cancelled.
    using PieceSharpening
        = std::function<bool(const DataStorage::RectT<int>& piece, const DataStorage::PixelPlane& source,
            const s_lentikoOpt::algOption& options, DataStorage::ProgressData* progress, QMutex* progressMutex)>;

    // The cache, the result plane and the record of what that plane holds are the caller's and
    // change in the run; `job` holds the options of the job.
    LentikoCacheRun(
        s_lentikoCache& cache, DataStorage::PixelPlane& result, s_lentikoOpt& resultOptions, const s_lentikoOpt& job);

    // The run over `rect` of `source` (the cache follows the source's size and channels); pieces
    // are sharpened by `sharpen`, or by sharpenPiece() when it is empty. False when cancelled.
    bool run(const DataStorage::RectT<int>& rect, const DataStorage::PixelPlane& source,
        DataStorage::ProgressData* progress, const PieceSharpening& sharpen = {});
    // The rectangle of the last run, clipped to its source.
    const DataStorage::RectT<int>& rect() const noexcept { return m_rect; }
    const LentikoRunStats& stats() const noexcept { return m_stats; }

    // The plain sharpening of one piece into the cache plane, through the piece's kept layers
    // when it holds a slot.
    static bool sharpenPiece(s_lentikoCache& cache, const DataStorage::RectT<int>& piece,
        const DataStorage::PixelPlane& source, const s_lentikoOpt::algOption& options,
        DataStorage::ProgressData* progress, QMutex* progressMutex);
    // The pieces of the image that the core sharpens independently in a whole-image run.
    static std::vector<DataStorage::RectT<int>> sharpeningUnits(const DataStorage::RectT<int>& image);

private:
    bool sharpenStaleCells(const DataStorage::tRegion<int>& stale, const DataStorage::tRegion<int>& alsoMix,
        const DataStorage::PixelPlane& source, DataStorage::ProgressData* progress);
    bool sharpenUnits(const std::vector<DataStorage::RectT<int>>& units, const DataStorage::PixelPlane& source,
        DataStorage::ProgressData* progress);
    bool mixRegion(const DataStorage::tRegion<int>& region, const DataStorage::PixelPlane& source,
        DataStorage::ProgressData* progress);

    s_lentikoCache& m_cache;
    DataStorage::PixelPlane& m_result;
    s_lentikoOpt& m_resultOptions;
    const s_lentikoOpt m_job;
    PieceSharpening m_sharpen;
    DataStorage::RectT<int> m_rect;
    LentikoRunStats m_stats;
};

} // namespace Nuvra::Document::Filters
