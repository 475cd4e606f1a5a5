/*
 * Finds a tile by dividing its index by ChunkTiles for the chunk and taking the remainder for the
 * slot, while the chunk's reference count decides whether a write can go in place or needs a
 * private copy first.
 */
#include "datastorage/tiles/tiletable.h"

#include <utility>

namespace Nuvra::DataStorage {

void TileTable::assign(std::size_t count, const TilePtr& value)
{
    std::vector<ChunkPtr> chunks;
    if (count > 0) {
        ChunkPtr chunk(new Chunk);
        for (TilePtr& slot : chunk->tiles)
            slot = value;
        // Rounds up: 65 tiles give (65 + 63) / 64 = 2 chunks, the second only partly used.
        chunks.assign((count + ChunkTiles - 1) / ChunkTiles, chunk);
    }
    // Swapped in last, so an allocation that throws above leaves the table as it was.
    m_chunks.swap(chunks);
    m_size = count;
}

void TileTable::swap(TileTable& other) noexcept
{
    m_chunks.swap(other.m_chunks);
    std::swap(m_size, other.m_size);
}

TilePtr& TileTable::writable(std::size_t index)
{
    ChunkPtr& chunk = m_chunks[index / ChunkTiles];
    if (chunk->refCount() > 1) {
        ChunkPtr own(new Chunk);
        for (std::size_t i = 0; i < ChunkTiles; ++i)
            own->tiles[i] = chunk->tiles[i];
        chunk = std::move(own);
    }
    return chunk->tiles[index % ChunkTiles];
}

TilePtr* TileTable::ifUnshared(std::size_t index) noexcept
{
    Chunk* chunk = m_chunks[index / ChunkTiles].get();
    return chunk->refCount() == 1 ? &chunk->tiles[index % ChunkTiles] : nullptr;
}

bool TileTable::chunkShared(std::size_t index) const noexcept
{
    return m_chunks[index / ChunkTiles]->refCount() > 1;
}

bool TileTable::sharesChunkWith(const TileTable& other, std::size_t index) const noexcept
{
    const std::size_t c = index / ChunkTiles;
    return c < m_chunks.size() && c < other.m_chunks.size() && m_chunks[c].get() == other.m_chunks[c].get();
}

} // namespace Nuvra::DataStorage
