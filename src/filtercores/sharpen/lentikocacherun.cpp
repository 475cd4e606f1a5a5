#include "filtercores/sharpen/lentikocacherun.h"

#include "datastorage/processing/workerteam.h"
#include "filtercores/sharpen/lentikocore.h"
#include "filtercores/sharpen/lentikomixing.h"

#include <atomic>

namespace Nuvra::Document::Filters {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::RectT;
using DataStorage::tRegion;

namespace {

long long cacheRunArea(const RectT<int>& r)
{
    return r.isEmpty() ? 0 : (long long)(r.width()) * (long long)(r.height());
}

bool cacheRunCanceled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

// Runs items 0 to count - 1 in any order on as many threads as the global pool's budget allows
// (the caller's among them), waiting for all. An item that answers false or a cancel skips the
// items not yet started; an exception (out of memory) is rethrown here.
bool runSideBySide(size_t count, const ProgressData* progress, const std::function<bool(size_t)>& item)
{
    std::atomic<bool> failed { false };
    DataStorage::parallelRows(int(count), 1, 0, [&](int first, int) {
        if (failed.load() || cacheRunCanceled(progress))
            return;
        if (!item(size_t(first)))
            failed = true;
    });
    return !failed.load() && !cacheRunCanceled(progress);
}

} // namespace

LentikoCacheRun::LentikoCacheRun(
    s_lentikoCache& cache, PixelPlane& result, s_lentikoOpt& resultOptions, const s_lentikoOpt& job)
    : m_cache(cache)
    , m_result(result)
    , m_resultOptions(resultOptions)
    , m_job(job)
{
}

bool LentikoCacheRun::run(
    const RectT<int>& rectIn, const PixelPlane& source, ProgressData* progress, const PieceSharpening& sharpen)
{
    m_stats = LentikoRunStats();
    m_sharpen = sharpen;
    DataStorage::ProgressDataIsolation isolation(progress);
    m_rect = rectIn & RectT<int>(source.size());
    const RectT<int>& rect = m_rect;

    const DataStorage::PixelFormat format = source.pixelFormat(DataStorage::FilterAll);
    if (m_cache.plane.size() != source.size() || !(m_cache.plane.pixelFormat(DataStorage::FilterAll) == format)) {
        m_cache.plane = PixelPlane(format, source.size(), source.profile());
        m_cache.clearCellOptions();
        m_resultOptions.alg = lentikoNoOptions().alg;
    }

    tRegion<int> stale;
    const RectT<int> range = m_cache.getGrid(rect);
    for (int r = range.top; r < range.bottom; ++r)
        for (int c = range.left; c < range.right; ++c)
            if (lentikoAlgDiffers(m_cache.options[m_cache.index(c, r)].alg, m_job.alg))
                stale.Include(m_cache.cells[m_cache.index(c, r)]);
    const bool mixChanged = lentikoMixDiffers(m_resultOptions.mix, m_job.mix);

    if (stale.isEmpty() && mixChanged) {
        ProgressData::setShare(progress, 1.0);
        if (!mixRegion(tRegion<int>(rect), source, progress))
            return false;
        m_resultOptions.mix = m_job.mix;
    } else if (!stale.isEmpty()) {
        // A changed mix (the stroke mixing marks one) applies to the current cells of the job
        // too: they are mixed again from the cache rather than keeping what the plane holds.
        if (!sharpenStaleCells(stale, mixChanged ? tRegion<int>(rect) : tRegion<int>(), source, progress))
            return false;
        m_resultOptions = m_job;
    }
    return true;
}

std::vector<RectT<int>> LentikoCacheRun::sharpeningUnits(const RectT<int>& image)
{
    // Sharpening the cache in the core's pieces makes any mix of partial runs equal, bit for bit,
    // to one run over the whole image: a piece's pixels depend on the piece's bounds near its
    // edges.
    std::vector<RectT<int>> units;
    if (image.isEmpty())
        return units;
    if ((long long)image.width() * image.height() < LentikoTiledArea) {
        units.push_back(image);
        return units;
    }
    for (const ZundCalcItem& item : lentikoTiles(image))
        units.push_back(item.rect);
    return units;
}

bool LentikoCacheRun::sharpenStaleCells(
    const tRegion<int>& stale, const tRegion<int>& alsoMix, const PixelPlane& source, ProgressData* progress)
{
    std::vector<RectT<int>> units;
    tRegion<int> covered;
    for (const RectT<int>& unit : sharpeningUnits(RectT<int>(source.size()))) {
        if (stale.intersects(unit)) {
            units.push_back(unit);
            covered.Include(unit);
        }
    }
    // Every cell that the pieces touch and that holds other options is marked empty before its
    // pixels change: a run that ends early leaves no cell claiming pixels it no longer holds.
    std::vector<size_t> fresh;
    tRegion<int> mix = alsoMix;
    for (size_t i = 0; i < m_cache.cells.size(); ++i) {
        const RectT<int>& cell = m_cache.cells[i];
        if (cell.isEmpty() || !covered.intersects(cell) || !lentikoAlgDiffers(m_cache.options[i].alg, m_job.alg))
            continue;
        m_cache.options[i] = lentikoNoOptions();
        if ((covered & cell).area() == cell.width() * cell.height()) {
            fresh.push_back(i);
            mix.Include(cell);
        }
    }

    ProgressData::setShare(progress, SharpenShare);
    if (!sharpenUnits(units, source, progress) || cacheRunCanceled(progress))
        return false;
    ProgressData::setShare(progress, 1.0 - SharpenShare);
    if (!mixRegion(mix, source, progress))
        return false;
    // Current only now that the cells are sharpened and mixed: a run cancelled between the two
    // computes them again.
    for (size_t i : fresh)
        m_cache.options[i].alg = m_job.alg;
    m_stats.sharpenedCells = int(fresh.size());
    m_stats.sharpenedRects = int(units.size());
    return true;
}

bool LentikoCacheRun::sharpenUnits(
    const std::vector<RectT<int>>& units, const PixelPlane& source, ProgressData* progress)
{
    // The pieces run side by side as the core runs its tiles, each on one thread.
    const s_lentikoOpt::algOption& options = m_job.alg;
    QMutex progressMutex;
    if (progress)
        progress->setEstimate(int(units.size()) * (options.DeNoise ? LentikoTileUnitsDenoise : LentikoTileUnits));
    m_cache.assignLayers(units);
    QMutex* mutex = progress ? &progressMutex : nullptr;
    return runSideBySide(units.size(), progress, [&](size_t i) {
        if (m_sharpen)
            return m_sharpen(units[i], source, options, progress, mutex);
        return sharpenPiece(m_cache, units[i], source, options, progress, mutex);
    });
}

bool LentikoCacheRun::sharpenPiece(s_lentikoCache& cache, const RectT<int>& piece, const PixelPlane& source,
    const s_lentikoOpt::algOption& options, ProgressData* progress, QMutex* progressMutex)
{
    if (LentikoLayers* layers = cache.layersOf(piece))
        return LentikoImageKeeping(piece, source, options, cache.plane, progress, progressMutex, *layers);
    return LentikoImage(piece, source, options, cache.plane, progress, progressMutex);
}

bool LentikoCacheRun::mixRegion(const tRegion<int>& region, const PixelPlane& source, ProgressData* progress)
{
    std::vector<RectT<int>> rects;
    for (const RectT<int>& q : region) {
        rects.push_back(q);
        m_stats.mixedArea += cacheRunArea(q);
    }
    return LentikoMixingInBands(rects, source, m_job.mix, m_cache.plane, m_result, progress);
}

} // namespace Nuvra::Document::Filters
