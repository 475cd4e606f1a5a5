#pragma once

#include "base/geometry.h"
#include "base/region.h"
#include "base/sharedptr.h"
#include "base/smartptr.h"
#include "base/types.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/pyramid/pyramidlevel.h"
#include "datastorage/tiles/datachannel.h"

#include "cmm/profile/cprofile.h"

#include <QObject>

#include <cstdint>
#include <mutex>
#include <vector>

namespace Nuvra::DataStorage {

class PixelPlane;

// Number of levels of a pyramid of this size: halving until one 64 x 64 tile covers the larger
// side; 0 for an empty size.
int CalcPyramidLevels(const SizeT<int>& size);

// The change number that follows `current`: one more, skipping 0 (after -1 comes 1), wrapping
// from the largest int to the smallest without overflow.
constexpr int nextChangeNumber(int current) noexcept
{
    const int next = static_cast<int>(static_cast<unsigned int>(current) + 1u);
    return next == 0 ? 1 : next;
}
// Advances the process-wide change counter in one indivisible step and returns the new number.
int takeChangeNumber();

// Multi-resolution image: level 0 full size, each further level half the one before, down to one
// tile. The base level holds the data; the others are computed where they are read. Every change
// is announced with one of four signals carrying a process-wide change number.
//
// Thread use: one writer at a time; any number of readers (channelReadOnly on levels) may run at
// the same time as each other. The validation state of all levels and the changed region are
// guarded by stateMutex(); the level spin locks guard the channel slots and are always taken
// after the state mutex, never before it.
class DataPyramid : public QObject
{
    Q_OBJECT

public:
    using ProfilePtr = SmartPtr<CMM::cProfile>;
    using PalettePtr = SharedPtr<DataPalette>;

    DataPyramid();
    // Level 0 shares the plane's channels (colour, alpha, mask, selection, extra).
    explicit DataPyramid(const PixelPlane& plane);
    // Level 0 shares the level's channels after validating them over the whole level.
    explicit DataPyramid(const PyramidLevel& level);
    // One channel under the code; level 0 holds a copy of the channel object (tiles shared).
    DataPyramid(const DataChannel& channel, Channel code);
    // Indexed 8-bit pyramid; filtering flags 0.
    DataPyramid(const PalettePtr& palette, const SizeT<int>& size, const ProfilePtr& profile);
    // One Alpha channel of the type.
    DataPyramid(ChannelType type, const SizeT<int>& size);
    DataPyramid(const ChannelSet& channels, ChannelType type, const SizeT<int>& size, const ProfilePtr& profile);
    DataPyramid(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile);
    DataPyramid(const DataPyramid& other);
    ~DataPyramid() override;

    void swap(DataPyramid& other);
    DataPyramid& operator=(const DataPyramid& other);
    DataPyramid& operator=(const PyramidLevel& level);
    DataPyramid& operator=(const PixelPlane& plane);

    // Take the channels of an image of the same layout into the base level and invalidate the
    // region (base-level coordinates); then announce.
    DataPyramid& FastUpdate(const DataPyramid& source, const tRegion<int>& region);
    DataPyramid& FastUpdate(const PyramidLevel& source, const tRegion<int>& region);
    DataPyramid& FastUpdate(const PixelPlane& source, const tRegion<int>& region);
    DataPyramid& FastUpdate(Channel code, const DataChannel& channel, const tRegion<int>& region);

    // Moves the authoritative data to another level (computing it first when asked). No signal.
    void SetBaseLevel(int level, bool computeFirst);
    // Emits Updated when the changed region is not empty, then clears it.
    void NotifyChanges();
    // New zero contents of the same kind at another size (no change at the same size).
    void resize(const SizeT<int>& size, bool keep);
    void setProfile(const ProfilePtr& profile);

    // The base level's channel over its whole area.
    const DataChannel* channelReadOnly(Channel code) const;
    DataChannel* channelReadWrite(Channel code);

    // Level for a zoom factor; the factor becomes the residual scale within that level.
    int GetLevelForScale(double& scale) const;
    // Coarsest level whose larger side is at least `size`; 0 when none.
    int GetLevelForSize(int size) const;

    // Levels and fields.
    int levelCount() const noexcept { return int(m_levels.size()); }
    const std::vector<PyramidLevel>& levels() const noexcept { return m_levels; }
    PyramidLevel& level(int index) { return m_levels[size_t(index)]; }
    const PyramidLevel& level(int index) const { return m_levels[size_t(index)]; }
    int baseLevel() const noexcept { return m_baseLevel; }
    // Size of level 0 (empty without levels).
    SizeT<int> size() const noexcept { return m_levels.empty() ? SizeT<int>() : m_levels.front().size(); }
    const PalettePtr& palette() const noexcept { return m_palette; }
    const ProfilePtr& profile() const noexcept { return m_profile; }
    int filteringFlags() const noexcept { return m_filteringFlags; }
    void setFilteringFlags(int flags) noexcept { m_filteringFlags = flags; }

    // The area (level-0 pixels) changed since the last notification; readable while Updated and
    // Recreated are delivered.
    tRegion<int> changedRegion() const;
    // Guards every level's validity words and pending region, and the changed region. Recursive:
    // validation of one level validates its neighbours under the same guard.
    std::recursive_mutex& stateMutex() const noexcept { return m_stateMutex; }
    // Invalidations of any level so far; read under stateMutex(). Work done from a snapshot of
    // the levels is taken over only while it is unchanged.
    std::uint64_t invalidations() const noexcept { return m_invalidations; }

Q_SIGNALS:
    void Recreated(int changeNumber);
    void Updated(int changeNumber);
    void PaletteChanged(int changeNumber);
    void ProfileChanged(int changeNumber);

private:
    friend class PyramidLevel;

    void Init(SizeT<int> size, const PixelFormat& format, const PalettePtr& palette, const ProfilePtr& profile,
        bool fillsLevel0);
    void resetOwners() noexcept;
    // Shared tail of the three FastUpdate forms that take a level-like source.
    template <class Source>
    DataPyramid& fastUpdateFrom(const Source& source, const PyramidLevel* sourceLevel, const tRegion<int>& region);
    void announce(const ProfilePtr& profile, const PalettePtr& palette);
    // Compatible assignment from a level (or a plane when `plane` is set) with base level `w`.
    template <class Source>
    void assignCompatible(const Source& source, const PyramidLevel* sourceLevel, int w, const ProfilePtr& profile,
        int filteringFlags, bool compareTiles);
    // Brings the validity words in line with a new base level: the new base has none, every
    // other level one zero word per tile and its whole area pending.
    void rebaseLocked(int newBase);
    void setChangedAndEmit(void (DataPyramid::*signal)(int), int number);

    tRegion<int> m_changed;
    int m_baseLevel = 0;
    std::vector<PyramidLevel> m_levels;
    PalettePtr m_palette;
    ProfilePtr m_profile;
    int m_filteringFlags = 1;
    std::uint64_t m_invalidations = 0;
    mutable std::recursive_mutex m_stateMutex;
};

} // namespace Nuvra::DataStorage
