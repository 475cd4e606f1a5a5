/*
 * Hands out raw byte buffers from one pool, created on first use, and takes them back by address.
 * LockTmpBuffer goes over the slots twice, first for a buffer to reuse and then for a slot to
 * allocate in, and falls back to a list of one-off buffers. UnlockTmpBuffer searches in the same
 * order, keeping a slot's buffer for the next request but freeing a one-off.
 */
#include "gpu/growheap.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <memory>
#include <vector>

namespace Nuvra::GPU {

namespace {

struct sSlot
{
    std::uint64_t capacity = 0;
    std::unique_ptr<unsigned char[]> buffer;
    bool locked = false;
};

struct cGrowHeap
{
    sSlot entries[GrowHeapSlots];
    std::vector<std::unique_ptr<unsigned char[]>> temporaries;
};

cGrowHeap& heap()
{
    static cGrowHeap instance;
    return instance;
}

} // namespace

unsigned char* LockTmpBuffer(std::size_t bytes)
{
    cGrowHeap& h = heap();
    for (sSlot& s : h.entries) {
        if (!s.locked && s.buffer && s.capacity >= bytes) {
            s.locked = true;
            return s.buffer.get();
        }
    }
    // An empty slot wins over replacing a smaller buffer: with 100 bytes free in slot 0 and slot 1
    // empty, a request for 200 fills slot 1 and leaves slot 0 alone.
    sSlot* chosen = nullptr;
    for (sSlot& s : h.entries) {
        if (s.locked)
            continue;
        if (!s.buffer) {
            chosen = &s;
            break;
        }
        if (!chosen || s.capacity < chosen->capacity)
            chosen = &s;
    }
    if (!chosen) {
        // Four nested uploads never happen in the views; a fifth buffer is still better than ending
        // the process with the user's work.
        qCritical("Heap is full\n");
        h.temporaries.push_back(std::make_unique<unsigned char[]>(std::max<std::size_t>(bytes, 1)));
        return h.temporaries.back().get();
    }
    if (chosen->buffer) {
        // Buffers with data stay in the lowest entries: move this one to the first empty slot.
        auto empty = std::find_if(std::begin(h.entries), std::end(h.entries), [](const sSlot& s) { return !s.buffer; });
        if (empty != std::end(h.entries)) {
            std::swap(*empty, *chosen);
        } else {
            // The old block is freed before the new one is allocated, so the two are not held at
            // once.
            chosen->buffer.reset();
            chosen->capacity = 0;
        }
    }
    // At least one byte is allocated, so a request for 0 also gets an address that UnlockTmpBuffer
    // can find.
    chosen->buffer = std::make_unique<unsigned char[]>(std::max<std::size_t>(bytes, 1));
    chosen->capacity = bytes;
    chosen->locked = true;
    return chosen->buffer.get();
}

void UnlockTmpBuffer(unsigned char* buffer)
{
    cGrowHeap& h = heap();
    for (sSlot& s : h.entries) {
        // The first test keeps a null pointer from matching an empty slot; null ends in the fatal
        // branch below.
        if (s.buffer && s.buffer.get() == buffer) {
            s.locked = false;
            return;
        }
    }
    auto it = std::find_if(h.temporaries.begin(), h.temporaries.end(),
        [buffer](const std::unique_ptr<unsigned char[]>& p) { return p.get() == buffer; });
    if (it == h.temporaries.end())
        qFatal("Invalid heap pointer\n");
    h.temporaries.erase(it);
}

std::uint64_t GrowHeapCapacity(int slot)
{
    return slot >= 0 && slot < GrowHeapSlots ? heap().entries[slot].capacity : 0;
}

bool GrowHeapLocked(int slot)
{
    return slot >= 0 && slot < GrowHeapSlots && heap().entries[slot].locked;
}

int GrowHeapTemporaryCount()
{
    return int(heap().temporaries.size());
}

} // namespace Nuvra::GPU
