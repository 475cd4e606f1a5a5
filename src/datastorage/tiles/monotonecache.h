#pragma once

#include "datastorage/tiles/tiledescriptor.h"

#include <cstdint>
#include <map>

namespace Nuvra::DataStorage {

// The uniform-tile cache itself, without locking; MonotoneCache is the locked, process-wide
// access point to its one instance.
class cMonotoneCache
{
public:
    struct CacheElement
    {
        int elementSize;
        TilePtr tile;
    };

    // Entries are trimmed on a cacheMonotone miss once the cache holds this many.
    static constexpr int TrimThreshold = 101;

    // Key of a value: low byte the element size, above it the value's first bytes
    // (sizes 1 and 2 give unique keys; other sizes are compared on the value too).
    static std::uint32_t key(int elementSize, const void* value) noexcept;

    bool Find(TilePtr& tile, unsigned int& key, int elementSize, const void* value) const;
    void getMonotone(TilePtr& tile, int elementSize, const void* value);
    void cacheMonotone(TilePtr& tile, int elementSize);
    int size() const noexcept { return int(m_map.size()); }

    // A new tile of that element size filled with the value (zero bytes when null), state 1.
    static TilePtr makeUniform(int elementSize, const void* value);

private:
    void trim();

    std::multimap<std::uint32_t, CacheElement> m_map;
};

} // namespace Nuvra::DataStorage
