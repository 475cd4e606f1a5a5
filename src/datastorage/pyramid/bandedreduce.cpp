#include "datastorage/pyramid/bandedreduce.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/pyramid/datapyramid.h"
#include "platform/tsanannotate.h"

#include <QtCore/QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace Nuvra::DataStorage {

namespace {

constexpr int Tile = PyramidLevel::TileSide;

// The tiles of the region (clipped to the level) that are not valid for every channel; a tile
// another thread is still computing counts as not valid, as its slot holds the earlier pixels.
tRegion<int> invalidTiles(const PyramidLevel& level, const tRegion<int>& region, const ChannelSet& channels)
{
    std::uint32_t bits = 0;
    for (Channel c : channels)
        if (c > 0 && c < PyramidLevel::SlotCount && level.hasChannel(c))
            bits |= 1u << c;
    tRegion<int> stale;
    const RectT<int> bounds = region.BoundsBox() & level.rect();
    if (bounds.isEmpty() || bits == 0)
        return stale;
    const int across = level.tilesAcross();
    for (int row = bounds.top / Tile; row * Tile < bounds.bottom; ++row) {
        int runStart = -1;
        const int last = (bounds.right - 1) / Tile;
        for (int column = bounds.left / Tile; column <= last + 1; ++column) {
            bool wanted = false;
            if (column <= last) {
                const RectT<int> tile
                    = RectT<int>(column * Tile, row * Tile, (column + 1) * Tile, (row + 1) * Tile) & level.rect();
                wanted = region.intersects(tile) && (level.settledValidity(row * across + column) & bits) != bits;
            }
            if (wanted && runStart < 0)
                runStart = column;
            if (!wanted && runStart >= 0) {
                stale.Include(RectT<int>(runStart * Tile, row * Tile, column * Tile, (row + 1) * Tile) & level.rect());
                runStart = -1;
            }
        }
    }
    return stale;
}

// The tiles of each level from the base up to `level` still to compute for the region of level
// `level`: each level's those its stale tiles above derive from.
std::vector<tRegion<int>> staleLevels(
    const DataPyramid& pyramid, int level, const tRegion<int>& region, const ChannelSet& channels)
{
    std::vector<tRegion<int>> stale(size_t(level + 1));
    stale[size_t(level)] = invalidTiles(pyramid.level(level), region, channels);
    for (int k = level - 1; k > pyramid.baseLevel(); --k) {
        tRegion<int> below;
        for (const RectT<int>& r : stale[size_t(k + 1)])
            below.Include(RectT<int>(2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom) & pyramid.level(k).rect());
        stale[size_t(k)] = invalidTiles(pyramid.level(k), below, channels);
    }
    return stale;
}

long long tileCount(const tRegion<int>& region)
{
    long long n = 0;
    for (const RectT<int>& r : region)
        n += (long long)((r.width() + Tile - 1) / Tile) * ((r.height() + Tile - 1) / Tile);
    return n;
}

// Runs the reductions one or two at a time; each spreads its bands over the cores itself. Waits
// for the running ones when the process ends.
QThreadPool& reductionPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(2);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

std::mutex g_holdLock;
std::condition_variable g_holdChanged;
bool g_held = false;

} // namespace

bool reduceLevelInBands(const DataPyramid& pyramid, int k, const tRegion<int>& region, const ChannelSet& channels,
    const std::atomic<unsigned>* cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load() != 0; };
    if (k <= pyramid.baseLevel() || k >= pyramid.levelCount() || region.isEmpty())
        return !cancelled();
    const PyramidLevel& target = pyramid.level(k);
    std::vector<std::pair<Channel, SmartPtr<DataChannel>>> finer;
    std::uint64_t invalidations;
    SettledTiles settled;
    {
        std::lock_guard<std::recursive_mutex> state(pyramid.stateMutex());
        invalidations = pyramid.invalidations();
        // Before the channels: a tile that settles between the two is left out rather than taken
        // with the pixels it had before.
        settled = pyramid.level(k - 1).settledTiles();
        for (Channel c : channels)
            if (SmartPtr<DataChannel> channel = pyramid.level(k - 1).sharedChannel(c))
                finer.emplace_back(c, std::move(channel));
    }
    // The bands reduce as the pyramid's own reads do: by picking for a palette or without
    // filtering, by averaging otherwise.
    const int flags = pyramid.palette() ? 0 : pyramid.filteringFlags();
    const RectT<int> bounds = region.BoundsBox() & target.rect();
    if (bounds.isEmpty() || finer.empty())
        return !cancelled();
    const int first = bounds.top / Tile;
    const int bands = (bounds.bottom + Tile - 1) / Tile - first;
    const auto band
        = [&](int b) { return RectT<int>(bounds.left, (first + b) * Tile, bounds.right, (first + b + 1) * Tile); };
    // Channel objects of each band's own over the same tiles, made here: one object's lock would
    // be taken by every band for every tile it reads, and a copy settles every tile under it.
    std::vector<PixelPlane> planes(static_cast<size_t>(bands));
    for (PixelPlane& own : planes) {
        own.setPalette(pyramid.palette());
        for (const auto& [c, channel] : finer)
            own.addChannel(c, *channel);
    }
    std::vector<DataPyramid> parts(static_cast<size_t>(bands));
    parallelRows(bands, 1, 0, [&](int begin, int end) {
        for (int b = begin; b < end && !cancelled(); ++b) {
            DataPyramid part(planes[size_t(b)]);
            part.setFilteringFlags(flags);
            const PyramidLevel& reduced = part.level(1);
            for (const RectT<int>& r : region) {
                const RectT<int> piece = r & band(b) & reduced.rect();
                if (!piece.isEmpty())
                    for (Channel c : channels)
                        reduced.ValidateData(piece, c);
            }
            parts[size_t(b)].swap(part);
        }
    });
    if (cancelled())
        return false;
    std::lock_guard<std::recursive_mutex> state(pyramid.stateMutex());
    // A change since the snapshot may have reached tiles the bands read: their tiles are left to
    // the next read.
    if (pyramid.invalidations() != invalidations)
        return true;
    // Validation is a read of the pyramid: its computed tiles are a cache.
    PyramidLevel& into = const_cast<PyramidLevel&>(target);
    for (int b = 0; b < bands; ++b)
        if (parts[size_t(b)].levelCount() > 1)
            for (Channel c : channels)
                into.AdoptValidTiles(parts[size_t(b)].level(1), band(b), c, &settled);
    return true;
}

void validateInBands(const DataPyramid& pyramid, int level, const tRegion<int>& region, const ChannelSet& channels)
{
    const int base = pyramid.baseLevel();
    if (level <= base || level >= pyramid.levelCount() || region.isEmpty())
        return;
    const std::vector<tRegion<int>> stale = staleLevels(pyramid, level, region, channels);
    for (int k = base + 1; k <= level; ++k)
        reduceLevelInBands(pyramid, k, stale[size_t(k)], channels);
}

struct BackgroundReduction::Work
{
    std::vector<std::pair<Channel, SmartPtr<DataChannel>>> snapshot;
    SettledTiles settled; // of the snapshot's level
    DataPyramid::PalettePtr palette;
    int flags = 0;
    int firstRow = 0; // the level's tile row of the first band
    std::vector<PixelPlane> planes;
    std::vector<DataPyramid> parts;
    bool done = false;

    // Band b in the pixels of the level `up` levels below the reduced one.
    RectT<int> band(int b, int up) const
    {
        return RectT<int>(
            0, (firstRow + b) * Tile << up, std::numeric_limits<int>::max() / 2, (firstRow + b + 1) * Tile << up);
    }
};

BackgroundReduction::~BackgroundReduction() = default;

std::shared_ptr<BackgroundReduction> BackgroundReduction::start(
    const DataPyramid& pyramid, int level, const tRegion<int>& region, const ChannelSet& channels, long long minTiles)
{
    const int base = pyramid.baseLevel();
    if (level <= base || level >= pyramid.levelCount() || region.isEmpty())
        return nullptr;
    std::lock_guard<std::recursive_mutex> state(pyramid.stateMutex());
    const std::vector<tRegion<int>> stale = staleLevels(pyramid, level, region, channels);
    if (stale[size_t(level)].isEmpty())
        return nullptr;
    // The snapshot is the highest level below that is valid wherever the levels above read it.
    int from = level - 1;
    long long tiles = tileCount(stale[size_t(level)]);
    for (; from > base && !stale[size_t(from)].isEmpty(); --from)
        tiles += tileCount(stale[size_t(from)]);
    if (tiles < minTiles)
        return nullptr;
    std::shared_ptr<BackgroundReduction> job(new BackgroundReduction);
    job->m_pyramid = &pyramid;
    job->m_level = level;
    job->m_from = from;
    job->m_region = stale[size_t(level)];
    job->m_invalidations = pyramid.invalidations();
    job->m_work = std::make_unique<Work>();
    Work& w = *job->m_work;
    // Before the channels, as for the bands.
    w.settled = pyramid.level(from).settledTiles();
    for (Channel c : channels)
        if (SmartPtr<DataChannel> channel = pyramid.level(from).sharedChannel(c)) {
            // An object of the job's own: the pyramid's may be written while the job reads.
            SmartPtr<DataChannel> own(new DataChannel(*channel));
            w.snapshot.emplace_back(c, std::move(own));
        }
    if (w.snapshot.empty())
        return nullptr;
    w.palette = pyramid.palette();
    // As the pyramid's own reads: by picking for a palette or without filtering, by averaging
    // otherwise.
    w.flags = pyramid.palette() ? 0 : pyramid.filteringFlags();
    const RectT<int> bounds = job->m_region.BoundsBox();
    w.firstRow = bounds.top / Tile;
    const int bands = (bounds.bottom + Tile - 1) / Tile - w.firstRow;
    w.planes.resize(size_t(bands));
    w.parts.resize(size_t(bands));
    // The pool hands the task over through its own lock, which the thread sanitizer does not see:
    // the release and acquire on the pool stand for it. The task is made before the release, so
    // that the pool thread's reading and deleting it is ordered too; the acquire reads no capture.
    QRunnable* const task = QRunnable::create([job] {
        NUVRA_TSAN_ACQUIRE(&reductionPool());
        job->run();
    });
    NUVRA_TSAN_RELEASE(&reductionPool());
    reductionPool().start(task);
    return job;
}

void BackgroundReduction::holdForTesting(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(g_holdLock);
        g_held = hold;
    }
    g_holdChanged.notify_all();
}

void BackgroundReduction::run()
{
    {
        std::unique_lock<std::mutex> lock(g_holdLock);
        g_holdChanged.wait(lock, [] { return !g_held; });
    }
    Work& w = *m_work;
    const int up = m_level - m_from;
    try {
        // Channel objects of each band's own, so that the bands share no lock.
        for (PixelPlane& own : w.planes) {
            own.setPalette(w.palette);
            for (const auto& [c, channel] : w.snapshot)
                own.addChannel(c, *channel);
        }
        parallelRows(int(w.planes.size()), 1, 0, [&](int begin, int end) {
            for (int b = begin; b < end && m_cancel.load() == 0; ++b) {
                DataPyramid part(w.planes[size_t(b)]);
                part.setFilteringFlags(w.flags);
                if (up < part.levelCount()) {
                    const PyramidLevel& reduced = part.level(up);
                    for (const RectT<int>& r : m_region) {
                        const RectT<int> piece = r & w.band(b, 0) & reduced.rect();
                        if (!piece.isEmpty())
                            for (const auto& entry : w.snapshot)
                                reduced.ValidateData(piece, entry.first);
                    }
                }
                w.parts[size_t(b)].swap(part);
            }
        });
        w.done = m_cancel.load() == 0;
    } catch (const std::exception&) {
        // Out of memory: the reads compute the tiles when they come.
        w.done = false;
    }
    finish();
}

void BackgroundReduction::finish()
{
    std::vector<std::pair<const void*, std::function<void()>>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_listenersLock);
        m_finished.store(true);
        listeners.swap(m_listeners);
    }
    for (const auto& entry : listeners)
        entry.second();
}

void BackgroundReduction::whenFinished(const void* owner, std::function<void()> f)
{
    {
        std::lock_guard<std::mutex> lock(m_listenersLock);
        if (!m_finished.load()) {
            for (auto& entry : m_listeners)
                if (entry.first == owner) {
                    entry.second = std::move(f);
                    return;
                }
            m_listeners.emplace_back(owner, std::move(f));
            return;
        }
    }
    f();
}

bool BackgroundReduction::adopt(const DataPyramid& pyramid)
{
    if (!m_finished.load() || !m_work || !m_work->done || m_cancel.load() != 0 || &pyramid != m_pyramid)
        return false;
    const Work& w = *m_work;
    const int up = m_level - m_from;
    bool taken = false;
    {
        std::lock_guard<std::recursive_mutex> state(pyramid.stateMutex());
        if (pyramid.invalidations() == m_invalidations && m_level < pyramid.levelCount()) {
            // Finer levels first: a tile is taken only over valid finer ones. Validation is a read
            // of the pyramid: its computed tiles are a cache.
            for (int j = 1; j <= up; ++j) {
                PyramidLevel& into = const_cast<PyramidLevel&>(pyramid.level(m_from + j));
                for (size_t b = 0; b < w.parts.size(); ++b)
                    if (j < w.parts[b].levelCount())
                        for (const auto& entry : w.snapshot)
                            into.AdoptValidTiles(w.parts[b].level(j), w.band(int(b), up - j), entry.first, &w.settled);
            }
            taken = true;
        }
    }
    m_work.reset();
    return taken;
}

} // namespace Nuvra::DataStorage
