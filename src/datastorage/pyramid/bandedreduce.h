#pragma once

// Reduction of coarser pyramid levels on several threads. A level is reduced from the finer one
// in bands of one tile row, each band by a pyramid of its own over a snapshot of the finer level
// (so the bands share no lock), and the tiles are then taken over by the pyramid. The pixels are
// those the pyramid's own reads compute; only the work is spread.

#include "base/region.h"
#include "datastorage/plane/channelset.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Nuvra::DataStorage {

class DataPyramid;

// Reduces the level (coarser than the base) over the region of its own pixels from the finer
// level. A tile is taken over only where the finer tiles under it were valid, and not being
// computed by another thread, when the snapshot was taken; nothing is when the pyramid was
// invalidated while the bands ran. False when the cancel word was seen set.
bool reduceLevelInBands(const DataPyramid& pyramid, int level, const tRegion<int>& region, const ChannelSet& channels,
    const std::atomic<unsigned>* cancel = nullptr);

// Makes the levels between the base and `level` valid over what the region of level `level`
// derives from, reducing only tiles not yet valid. What a concurrent change leaves invalid is
// computed by the next read, as before.
void validateInBands(const DataPyramid& pyramid, int level, const tRegion<int>& region, const ChannelSet& channels);

// The levels up to one level reduced over a region on a thread of their own, from a snapshot of
// the finest level the region needs that is valid there, so that the thread that owns the pyramid
// (the window's) never waits for them. The owner takes the tiles over once the work has ended;
// a change of the pyramid since the snapshot leaves them to the next request. The pixels are
// those the pyramid's own reads compute.
class BackgroundReduction
{
public:
    // Snapshot here, the work on a worker thread. Null when fewer than minTiles tiles of the
    // levels need computing over the region (in the level's pixels).
    static std::shared_ptr<BackgroundReduction> start(const DataPyramid& pyramid, int level, const tRegion<int>& region,
        const ChannelSet& channels, long long minTiles);

    BackgroundReduction(const BackgroundReduction&) = delete;
    BackgroundReduction& operator=(const BackgroundReduction&) = delete;
    ~BackgroundReduction();

    int level() const noexcept { return m_level; }
    // The tiles of the level being reduced, in its pixels.
    const tRegion<int>& region() const noexcept { return m_region; }
    const DataPyramid* pyramid() const noexcept { return m_pyramid; }
    bool finished() const noexcept { return m_finished.load(); }
    // Calls f once the work has ended (on the worker's thread, or here when it has ended already);
    // a later call with the same owner replaces the earlier one.
    void whenFinished(const void* owner, std::function<void()> f);
    void cancel() noexcept { m_cancel.store(1); }
    // Tests: while held, a reduction waits before its work, so that what waits for it can be seen
    // however fast the machine reduces.
    static void holdForTesting(bool hold);
    // Owner's thread, once finished: the reduced tiles taken over into the pyramid the snapshot
    // came from; false when it changed since (nothing taken over) or the work was cancelled.
    bool adopt(const DataPyramid& pyramid);

private:
    struct Work;
    BackgroundReduction() = default;
    void run();
    void finish();

    const DataPyramid* m_pyramid = nullptr;
    int m_level = 0;
    int m_from = 0; // the level of the snapshot
    tRegion<int> m_region;
    std::uint64_t m_invalidations = 0;
    std::unique_ptr<Work> m_work;
    std::atomic<unsigned> m_cancel { 0 };
    std::atomic<bool> m_finished { false };
    std::mutex m_listenersLock;
    std::vector<std::pair<const void*, std::function<void()>>> m_listeners;
};

} // namespace Nuvra::DataStorage
