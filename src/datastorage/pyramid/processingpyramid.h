#pragma once

#include "base/geometry.h"
#include "base/region.h"
#include "base/smartptr.h"
#include "base/types.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/channelsdirty.h"

#include "cmm/profile/cprofile.h"

#include <vector>

// Processing pyramids: level 0 full size, each further level half the one before, each level a
// plane with a record of what is out of date. No locks: a processing pyramid belongs to one owner
// (a render node, a filter) and is used on that owner's thread.
//
//  - PyramidPP: the user computes every level itself at the level's own resolution; invalidation
//    marks the changed area, scaled, in every level.
//  - PyramidScaledPP: the user fills level 0 only; coarser levels are reduced 2:1 from the next
//    finer level when they are validated.

namespace Nuvra::DataStorage {

namespace ProcessingPyramid {

using ProfilePtr = SmartPtr<CMM::cProfile>;

// Number of levels for an image size and a smallest top size (64 or less: down to one tile).
// An empty size gives 1. `levelSize` receives the size of level 0 (64 x 64 for an empty size).
int levelCount(const SizeT<int>& size, int smallestTopSize, SizeT<int>* levelSize = nullptr);
// Size of the level below: half rounded up, at least 1.
SizeT<int> halfSize(const SizeT<int>& size);
// A rectangle of level-0 pixels (non-negative coordinates) on level i, grown outwards.
RectT<int> scaleToLevel(const RectT<int>& rect, int level);
// The rectangle snapped outwards to the 64 grid and clipped to `extent`.
RectT<int> snapToTiles(const RectT<int>& rect, const RectT<int>& extent);
// The level for a zoom factor among `levels`; the factor becomes the residual scale of that level.
int levelForScale(double& scale, int levels);

// The levels of a processing pyramid and what both kinds do alike with them: building fresh
// levels, copying (the copy's levels name the copy as their owner), swapping and emptying.
// Instantiated for PyramidLevelPP and PyramidLevelScaledPP only; never used on its own.
template <class Level> class LevelStack
{
public:
    // No levels; smallest top size -1.
    LevelStack() = default;
    LevelStack(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile, int smallestTopSize);
    LevelStack(const ChannelSet& channels, ChannelType type, const SizeT<int>& size, const ProfilePtr& profile,
        int smallestTopSize);
    LevelStack(const LevelStack& other);
    LevelStack& operator=(const LevelStack& other);

    // Every level a new plane of the format, dirty everywhere.
    void Init(const SizeT<int>& size, const PixelFormat& format, const ProfilePtr& profile, int smallestTopSize);
    // Destroys every level; the smallest top size stays.
    void SetEmpty();
    void swap(LevelStack& other) noexcept;

    int GetLevelForScale(double& scale) const;

    int smallestTopSize() const noexcept { return m_smallestTop; }
    int levelCount() const noexcept { return int(m_levels.size()); }
    bool isEmpty() const noexcept { return m_levels.empty(); }
    Level& level(int index) { return m_levels[size_t(index)]; }
    const Level& level(int index) const { return m_levels[size_t(index)]; }
    const std::vector<Level>& levels() const noexcept { return m_levels; }

protected:
    // Only the pyramid classes are destroyed: the levels take their stack for one of them.
    ~LevelStack() = default;

    void resetOwners() noexcept;

    int m_smallestTop = -1;
    std::vector<Level> m_levels;
};

} // namespace ProcessingPyramid

class PyramidPP;
class PyramidScaledPP;

class PyramidLevelPP
{
public:
    using ProfilePtr = ProcessingPyramid::ProfilePtr;

    // Grid slots, one per dirty region.
    enum GridSlot { GridAlpha = 0, GridMask, GridSelection, GridExtra, GridColor, GridCount };

    PyramidLevelPP() = default;

    // A new plane of the format, size and profile, dirty everywhere for its colour, Alpha, Mask,
    // Selection and Extra channels; every grid 64.
    void Init(ProcessingPyramid::LevelStack<PyramidLevelPP>* owner, int index, const SizeT<int>& size,
        const PixelFormat& format, const ProfilePtr& profile);
    // Coarsens a region of 100 or more rectangles to twice its grid; relaxes the grid of a short
    // one step back towards 64.
    void PackDirty();

    PyramidPP* owner() const noexcept;
    int levelIndex() const noexcept { return m_index; }
    PixelPlane& plane() noexcept { return m_plane; }
    const PixelPlane& plane() const noexcept { return m_plane; }
    ChannelsDirty& dirty() noexcept { return m_dirty; }
    const ChannelsDirty& dirty() const noexcept { return m_dirty; }
    SizeT<int> size() const noexcept { return m_plane.size(); }
    RectT<int> rect() const noexcept { return m_plane.rect(); }
    int gridSize(GridSlot slot) const noexcept { return m_grid[slot]; }
    // The grid slot of a channel's region; GridCount for channels without a region.
    static GridSlot gridSlot(Channel channel) noexcept;

private:
    friend class PyramidPP;
    friend class ProcessingPyramid::LevelStack<PyramidLevelPP>;

    void resetGrids() noexcept;
    void setWholeDirty(const ChannelSet& channels);

    ProcessingPyramid::LevelStack<PyramidLevelPP>* m_owner = nullptr;
    int m_index = 0;
    PixelPlane m_plane;
    ChannelsDirty m_dirty;
    int m_grid[GridCount] = { 64, 64, 64, 64, 64 };
};

class PyramidPP : public ProcessingPyramid::LevelStack<PyramidLevelPP>
{
public:
    using ProfilePtr = ProcessingPyramid::ProfilePtr;

    using LevelStack::LevelStack;
    PyramidPP() = default;
    // Level 0 shares the plane's channels.
    PyramidPP(const PixelPlane& plane, int smallestTopSize);

    using LevelStack::Init;
    void Init(const PixelPlane& plane, int smallestTopSize);

    // Sets every level's profile and makes every level dirty everywhere again.
    void setProfile(const ProfilePtr& profile);

    // Every level dirty everywhere for the set (the records' sets become it).
    void InvalidateData(const ChannelSet& channels);
    // Level-0 areas, snapped to the 64 grid and clipped to level 0, then scaled into every level.
    void InvalidateData(const RectT<int>& rect, const ChannelSet& channels);
    void InvalidateData(const tRegion<int>& region, const ChannelSet& channels);
    void InvalidateData(const ChannelsDirty& dirty);

    // Empties every level's record; the grids stay.
    void ClearDirty();
    // Adds the channel to every level lacking it (dirty over the whole level); drops it from every
    // level holding it (its group's record cleared).
    void addChannel(Channel channel, int type);
    void dropChannel(Channel channel);
};

class PyramidLevelScaledPP
{
public:
    using ProfilePtr = ProcessingPyramid::ProfilePtr;

    PyramidLevelScaledPP() = default;

    // A new plane of the format, size and profile, dirty everywhere.
    void Init(ProcessingPyramid::LevelStack<PyramidLevelScaledPP>* owner, int index, const SizeT<int>& size,
        const PixelFormat& format, const ProfilePtr& profile);

    // Derives the requested area of this level from the finer levels where it is dirty, and
    // returns the plane. With `exclude` the area leaves the channel's dirty region afterwards.
    // Colour channels share one region, so the set forms exclude it only after the last colour
    // channel of the set has been derived.
    const PixelPlane& ValidateData(const RectT<int>& rect, Channel channel, bool exclude) const;
    const PixelPlane& ValidateData(const tRegion<int>& region, Channel channel, bool exclude) const;
    const PixelPlane& ValidateData(const RectT<int>& rect, const ChannelSet& channels) const;
    const PixelPlane& ValidateData(const tRegion<int>& region, const ChannelSet& channels) const;
    const PixelPlane& ValidateData(const ChannelsDirty& dirty) const;

    PyramidScaledPP* owner() const noexcept;
    int levelIndex() const noexcept { return m_index; }
    // Level 0 is the user's to fill; the coarser planes are written by ValidateData.
    PixelPlane& plane() noexcept { return m_plane; }
    const PixelPlane& plane() const noexcept { return m_plane; }
    ChannelsDirty& dirty() noexcept { return m_dirty; }
    const ChannelsDirty& dirty() const noexcept { return m_dirty; }
    SizeT<int> size() const noexcept { return m_plane.size(); }
    RectT<int> rect() const noexcept { return m_plane.rect(); }

private:
    friend class PyramidScaledPP;
    friend class ProcessingPyramid::LevelStack<PyramidLevelScaledPP>;

    // Derives the tiles under rect (already known to be dirty) from the level below.
    void deriveTiles(const RectT<int>& rect, Channel channel, bool exclude) const;
    const PyramidLevelScaledPP* finerLevel() const noexcept;

    ProcessingPyramid::LevelStack<PyramidLevelScaledPP>* m_owner = nullptr;
    int m_index = 0;
    // Validation of a const level computes into its plane and shrinks its record.
    mutable PixelPlane m_plane;
    mutable ChannelsDirty m_dirty;
};

class PyramidScaledPP : public ProcessingPyramid::LevelStack<PyramidLevelScaledPP>
{
public:
    using ProfilePtr = ProcessingPyramid::ProfilePtr;

    // Every level, level 0 included, starts dirty everywhere.
    using LevelStack::LevelStack;

    // Sets the profile of every level's plane; the records stay.
    void setProfile(const ProfilePtr& profile);

    // `filled`: level 0 has just been (or is about to be) filled over the area by the caller, so
    // level 0's record is emptied and only the coarser levels are marked.
    void InvalidateData(const ChannelSet& channels, bool filled);
    void InvalidateData(const tRegion<int>& region, const ChannelSet& channels, bool filled);
    void InvalidateData(const ChannelsDirty& dirty, bool filled);
};

inline PyramidPP* PyramidLevelPP::owner() const noexcept
{
    return static_cast<PyramidPP*>(m_owner);
}

inline PyramidScaledPP* PyramidLevelScaledPP::owner() const noexcept
{
    return static_cast<PyramidScaledPP*>(m_owner);
}

inline void swap(PyramidPP& a, PyramidPP& b) noexcept
{
    a.swap(b);
}

inline void swap(PyramidScaledPP& a, PyramidScaledPP& b) noexcept
{
    a.swap(b);
}

} // namespace Nuvra::DataStorage
