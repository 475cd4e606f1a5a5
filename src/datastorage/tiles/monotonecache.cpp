#include "datastorage/tiles/monotonecache.h"

#include "datastorage/tiles/fillsample.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace Nuvra::DataStorage {

namespace {

const unsigned char zeroElement[256] = {};

// Never destroyed: tiles may still be released and created by static destructors that run
// after the cache itself has gone. A standard mutex, so that ThreadSanitizer sees the ordering.
std::recursive_mutex& cacheMutex()
{
    static std::recursive_mutex* const mutex = new std::recursive_mutex;
    return *mutex;
}

using CacheLock = std::lock_guard<std::recursive_mutex>;

std::atomic<cMonotoneCache*> g_instance { nullptr };
std::atomic<bool> g_destroyed { false };

void destroyInstance()
{
    CacheLock locker(cacheMutex());
    g_destroyed.store(true, std::memory_order_release);
    delete g_instance.exchange(nullptr, std::memory_order_acq_rel);
}

// The one instance, made on first use; null once it has been destroyed at exit.
cMonotoneCache* instance()
{
    if (g_destroyed.load(std::memory_order_acquire))
        return nullptr;
    cMonotoneCache* current = g_instance.load(std::memory_order_acquire);
    if (current)
        return current;
    auto* fresh = new cMonotoneCache;
    if (g_instance.compare_exchange_strong(current, fresh, std::memory_order_acq_rel)) {
        std::atexit(destroyInstance);
        return fresh;
    }
    delete fresh; // another thread won the race
    return current;
}

// The values whose shared tiles are pinned (TileDescriptor::pin): those that fill the slots of new
// and blank channels and the alpha of opaque pictures, zero bytes and all bits set. So at most two
// tiles an element size live on to the end.
bool pinsValue(int elementSize, const unsigned char* value) noexcept
{
    if (value[0] != 0 && value[0] != 0xff)
        return false;
    for (int i = 1; i < elementSize; ++i)
        if (value[i] != value[0])
            return false;
    return true;
}

// The pinned tiles stay reachable after the cache has gone at exit: they are kept, not leaked.
std::vector<TileDescriptor*>& pinnedTiles()
{
    static auto* const tiles = new std::vector<TileDescriptor*>;
    return *tiles;
}

// A new uniform tile, pinned before anyone else can reach it; under the cache's lock.
TilePtr makePinned(int elementSize, const unsigned char* value)
{
    TilePtr tile = cMonotoneCache::makeUniform(elementSize, value);
    pinnedTiles().push_back(tile.get());
    tile->pin();
    return tile;
}

} // namespace

std::uint32_t cMonotoneCache::key(int elementSize, const void* value) noexcept
{
    const auto* v = static_cast<const unsigned char*>(value ? value : zeroElement);
    const std::uint32_t s = std::uint32_t(elementSize);
    switch (elementSize) {
    case 1:
        return std::uint32_t(v[0]) * 256u + 1u;
    case 2: {
        std::uint16_t x;
        std::memcpy(&x, v, 2);
        return std::uint32_t(x) * 256u + 2u;
    }
    case 4: {
        std::uint32_t x;
        std::memcpy(&x, v, 4);
        return x * 256u + 4u; // the top byte is lost; entries are compared on the full value
    }
    default: {
        std::uint32_t x = 0;
        const int n = elementSize < 4 ? elementSize : 4;
        for (int i = 0; i < n; ++i)
            x |= std::uint32_t(v[i]) << (8 * i);
        return x * 256u + s;
    }
    }
}

bool cMonotoneCache::Find(TilePtr& tile, unsigned int& key, int elementSize, const void* value) const
{
    if (!value)
        value = zeroElement;
    key = cMonotoneCache::key(elementSize, value);
    auto it = m_map.lower_bound(key);
    if (it == m_map.end() || it->first != key)
        return false;
    const TilePtr* match = nullptr;
    if (elementSize == 1 || elementSize == 2) {
        match = &it->second.tile;
    } else {
        unsigned char cached[256];
        for (; it != m_map.end() && it->first == key; ++it) {
            if (it->second.elementSize != elementSize)
                continue;
            it->second.tile->getMonotoneValue(cached);
            if (std::memcmp(cached, value, std::size_t(elementSize)) == 0) {
                match = &it->second.tile;
                break;
            }
        }
    }
    if (!match)
        return false;
    tile = *match;
    return true;
}

TilePtr cMonotoneCache::makeUniform(int elementSize, const void* value)
{
    TilePtr tile(new TileDescriptor(elementSize));
    tile->lock(TileLockWrite);
    fillBySample(tile->data(), value ? value : zeroElement, elementSize, TileElements);
    tile->setMonotone(true);
    tile->unlock(TileLockWrite);
    return tile;
}

void cMonotoneCache::getMonotone(TilePtr& tile, int elementSize, const void* value)
{
    unsigned int k = 0;
    if (Find(tile, k, elementSize, value))
        return;
    const auto* bytes = static_cast<const unsigned char*>(value ? value : zeroElement);
    tile = pinsValue(elementSize, bytes) ? makePinned(elementSize, bytes) : makeUniform(elementSize, value);
    m_map.emplace(k, CacheElement { elementSize, tile });
}

void cMonotoneCache::trim()
{
    for (auto it = m_map.begin(); it != m_map.end();) {
        if (it->second.tile->refCount() == 1)
            it = m_map.erase(it);
        else
            ++it;
    }
}

void cMonotoneCache::cacheMonotone(TilePtr& tile, int elementSize)
{
    // Only a settled uniform tile of the right size may become the shared instance of a value.
    if (!tile || tile->state() != TileMonotoneYes || tile->elementSize() != elementSize)
        return;
    unsigned char value[256];
    tile->getMonotoneValue(value);
    unsigned int k = 0;
    if (Find(tile, k, elementSize, value))
        return;
    if (size() >= TrimThreshold)
        trim();
    // The value's shared instance is pinned: the caller's tile, which others may hold, is not.
    if (pinsValue(elementSize, value))
        tile = makePinned(elementSize, value);
    m_map.emplace(k, CacheElement { elementSize, tile });
}

void MonotoneCache::getMonotone(TilePtr& tile, int elementSize, const void* value)
{
    CacheLock locker(cacheMutex());
    if (cMonotoneCache* cache = instance())
        cache->getMonotone(tile, elementSize, value);
    else
        tile = cMonotoneCache::makeUniform(elementSize, value); // after exit: uncached but correct
}

void MonotoneCache::cacheMonotone(TilePtr& tile, int elementSize)
{
    CacheLock locker(cacheMutex());
    if (cMonotoneCache* cache = instance())
        cache->cacheMonotone(tile, elementSize);
}

int MonotoneCache::size()
{
    CacheLock locker(cacheMutex());
    const cMonotoneCache* cache = instance();
    return cache ? cache->size() : 0;
}

} // namespace Nuvra::DataStorage
