#pragma once

#include "base/refcounted.h"
#include "base/smartptr.h"
#include "datastorage/tiles/tiledescriptor.h"

#include <cstddef>
#include <vector>

namespace Nuvra::DataStorage {

// The tile slots of one channel, held in chunks that copies of the table share copy-on-write.
//
// Copying a channel (every undo step, every private copy of a layer) then costs a pointer per
// chunk instead of a pointer per tile, and the first write into a copy un-shares one chunk, not
// the whole table: a one-tile change of a 24-megapixel channel keeps about half a kilobyte of
// table beside its tile, instead of 47 KiB.
//
// A chunk held by more than one table is never changed: every write goes through writable(),
// which gives the table its own chunk first. Because a shared chunk holds each tile once, a
// tile's reference count no longer says how many channels see it; writable() makes it true
// again for the written chunk, so the channel's "copy the tile when shared" test stays sound.
//
// Not synchronised: the owning channel's lock guards the table, as it guarded the slots before.
class TileTable
{
public:
    // Tiles per chunk: 64 slots are 512 bytes, small beside one 4 KiB tile of a U8 channel.
    static constexpr std::size_t ChunkTiles = 64;

    TileTable() = default;

    std::size_t size() const noexcept { return m_size; }

    // Every slot holds value; all chunks start as one shared chunk.
    void assign(std::size_t count, const TilePtr& value);
    void swap(TileTable& other) noexcept;

    // The slot at index, read only; index must be below size().
    const TilePtr& operator[](std::size_t index) const noexcept
    {
        return m_chunks[index / ChunkTiles]->tiles[index % ChunkTiles];
    }

    // The slot at index for writing: its chunk becomes this table's own first.
    TilePtr& writable(std::size_t index);

    // The slot at index when its chunk is this table's alone, else null. Lets readers swap a
    // uniform tile for its cached twin without touching the tables that share the chunk.
    TilePtr* ifUnshared(std::size_t index) noexcept;

    // True when another table holds the chunk of index too. Read without the other tables' locks:
    // a table that lets go of the chunk meanwhile leaves it shared by fewer, never changed.
    bool chunkShared(std::size_t index) const noexcept;
    // True when the chunk holding index is the same object in both tables: all its slots agree.
    bool sharesChunkWith(const TileTable& other, std::size_t index) const noexcept;

private:
    struct Chunk : RefCounted<MultiThreadedLocks>
    {
        TilePtr tiles[ChunkTiles];
    };
    using ChunkPtr = SmartPtr<Chunk>;

    std::vector<ChunkPtr> m_chunks;
    std::size_t m_size = 0;
};

} // namespace Nuvra::DataStorage
