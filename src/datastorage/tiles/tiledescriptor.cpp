/*
 * Implements the life cycle, locking and uniformity check of a tile. Holders and locks each take a
 * unit of the lifetime count, and whichever operation drops that count to zero deletes the tile,
 * so none may touch members afterwards. The uniform state starts as not monotone; once it is set
 * to undecided, a check scans the elements and records the outcome by compare-exchange, so a state
 * stored meanwhile by another thread is kept. The value of elements up to four bytes is published
 * beside the state and can be read without a lock.
 */
#include "datastorage/tiles/tiledescriptor.h"

#include "datastorage/tiles/tilepool.h"

#include <cstring>
#include <stdexcept>

namespace Nuvra::DataStorage {

namespace {

// Positive remainder: tile-local coordinate of a channel coordinate.
inline int tileLocal(int v) noexcept
{
    // C++ remainders take the sign of the dividend: -1 % 64 is -1, which becomes 63 here, while 64
    // gives 0.
    return ((v % TileSide) + TileSide) % TileSide;
}

} // namespace

TileDescriptor::TileDescriptor(int elementSize)
    : m_data(nullptr)
    , m_elementSize(0)
{
    // The size is kept in one unsigned char, hence 255. Throwing before the allocation leaves
    // nothing to free.
    if (elementSize < 1 || elementSize > 255)
        throw std::invalid_argument("TileDescriptor: element size out of range");
    m_data = static_cast<unsigned char*>(TilePool::allocate(std::size_t(elementSize) * TileElements));
    m_elementSize = static_cast<unsigned char>(elementSize);
}

TileDescriptor::~TileDescriptor()
{
    // The byte count selects the pool's size class, so it must equal the one passed to allocate.
    TilePool::release(m_data, std::size_t(m_elementSize) * TileElements);
}

void* TileDescriptor::operator new(std::size_t bytes)
{
    return TilePool::allocate(bytes);
}

void TileDescriptor::operator delete(void* descriptor, std::size_t bytes) noexcept
{
    TilePool::release(descriptor, bytes);
}

void TileDescriptor::retain() const noexcept
{
    m_lifetime.fetch_add(1, std::memory_order_relaxed);
}

void TileDescriptor::destroyIfUnused() const noexcept
{
    if (m_lifetime.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void TileDescriptor::addRef() const noexcept
{
    if (m_pinned)
        return;
    // Lifetime goes up first here and down last in release(), so it never falls below the holders
    // it covers.
    retain();
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

void TileDescriptor::release() const noexcept
{
    if (m_pinned)
        return;
    m_refCount.fetch_sub(1, std::memory_order_acq_rel);
    destroyIfUnused();
}

void TileDescriptor::lock(TileLock which) const noexcept
{
    if (m_pinned)
        return;
    retain();
    m_locks.fetch_add(which == TileLockWrite ? OneWriter : OneReader, std::memory_order_acq_rel);
}

void TileDescriptor::unlock(TileLock which) const noexcept
{
    if (m_pinned)
        return;
    m_locks.fetch_sub(which == TileLockWrite ? OneWriter : OneReader, std::memory_order_acq_rel);
    destroyIfUnused();
}

bool TileDescriptor::lockWriteUnlessRead() const noexcept
{
    if (m_pinned)
        return false;
    // Taken before the lock word changes; the failure path gives it back.
    retain();
    std::uint64_t locks = m_locks.load(std::memory_order_acquire);
    do {
        // A failed exchange reloads locks, so a reader that arrived meanwhile is noticed on the
        // next round.
        if (locks >> ReaderShift) {
            destroyIfUnused();
            return false;
        }
    } while (
        !m_locks.compare_exchange_weak(locks, locks + OneWriter, std::memory_order_acq_rel, std::memory_order_acquire));
    return true;
}

bool TileDescriptor::lastWriterBecomesReader() const noexcept
{
    std::uint64_t locks = m_locks.load(std::memory_order_acquire);
    bool last;
    do {
        // With one writer and no reader the word goes from 1 to 1 << 32 and the answer is true;
        // with two writers it goes from 2 to 1 and the answer is false.
        last = (locks & WriterMask) == OneWriter;
    } while (!m_locks.compare_exchange_weak(
        locks, locks - OneWriter + (last ? OneReader : 0), std::memory_order_acq_rel, std::memory_order_acquire));
    // The last writer's lifetime unit passes to its new read lock; other writers drop theirs.
    if (!last)
        destroyIfUnused();
    return last;
}

void TileDescriptor::storeUniformValue() const noexcept
{
    if (m_elementSize <= 4) {
        std::uint32_t v = 0;
        std::memcpy(&v, m_data, m_elementSize);
        m_uniformValue.store(v, std::memory_order_relaxed);
    }
}

void TileDescriptor::setMonotone(bool monotone) const noexcept
{
    // The value goes in before the release store, so a thread that acquires the uniform state also
    // sees the value.
    if (monotone)
        storeUniformValue();
    m_state.store(monotone ? TileMonotoneYes : TileNotMonotone, std::memory_order_release);
}

bool TileDescriptor::allElementsEqual() const noexcept
{
    const int es = m_elementSize;
    const unsigned char* d = m_data;
    if (es == 1 || es == 2 || es == 4) {
        // Compare a word at a time: the first element must repeat within its word first.
        std::uint32_t word;
        std::memcpy(&word, d, 4);
        unsigned char pattern[4];
        for (int i = 0; i < 4; i += es)
            std::memcpy(pattern + i, d, std::size_t(es));
        // With one-byte elements, 7 7 7 7 passes and 7 8 7 8 fails; with two-byte elements, 7 8 7
        // 8 passes.
        if (std::memcmp(pattern, &word, 4) != 0)
            return false;
        const int words = TileElements * es / 4;
        for (int i = 1; i < words; ++i) {
            std::uint32_t w;
            std::memcpy(&w, d + std::size_t(i) * 4, 4);
            if (w != word)
                return false;
        }
        return true;
    }
    for (int i = 1; i < TileElements; ++i)
        if (std::memcmp(d, d + std::size_t(i) * std::size_t(es), std::size_t(es)) != 0)
            return false;
    return true;
}

bool TileDescriptor::checkMonotone(int /*elementSize: the tile knows its own*/) const noexcept
{
    const int s = m_state.load(std::memory_order_acquire);
    if (s != TileUndecided)
        return s == TileMonotoneYes;
    // A negative result is not recorded, so the state stays undecided and a later call scans
    // again.
    if (!allElementsEqual())
        return false;
    storeUniformValue();
    int expected = TileUndecided;
    m_state.compare_exchange_strong(expected, TileMonotoneYes, std::memory_order_acq_rel);
    return true;
}

bool TileDescriptor::checkMonotone(int /*elementSize*/, const RectT<int>& rect) const noexcept
{
    if (m_state.load(std::memory_order_acquire) == TileMonotoneYes)
        return true;
    if (rect.isEmpty())
        return true;
    // The rectangle is in channel coordinates and is clipped to the tile holding its top left
    // corner: left -3 and right 5 give x0 = 61 and w = min(8, 3) = 3.
    const int es = m_elementSize;
    const int x0 = tileLocal(rect.left);
    const int y0 = tileLocal(rect.top);
    // Never read beyond the tile, whatever the caller passed.
    const int w = (int)std::min<long long>((long long)rect.right - rect.left, TileSide - x0);
    const int h = (int)std::min<long long>((long long)rect.bottom - rect.top, TileSide - y0);
    const unsigned char* first = m_data + std::size_t(y0 * TileSide + x0) * std::size_t(es);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = m_data + std::size_t((y0 + y) * TileSide + x0) * std::size_t(es);
        for (int x = 0; x < w; ++x)
            if (std::memcmp(first, row + std::size_t(x) * std::size_t(es), std::size_t(es)) != 0)
                return false;
    }
    return true;
}

void TileDescriptor::getMonotoneValue(void* out) const noexcept
{
    // For these sizes the result means something only after a uniform value has been stored.
    if (m_elementSize <= 4) {
        const std::uint32_t v = m_uniformValue.load(std::memory_order_relaxed);
        std::memcpy(out, &v, m_elementSize);
        return;
    }
    // Needs a holder or lock on the caller's side: on a tile without one, the unlock below would
    // destroy it.
    lock(TileLockRead);
    std::memcpy(out, m_data, m_elementSize);
    unlock(TileLockRead);
}

int TileDescriptor::monotoneState() const noexcept
{
    const int s = m_state.load(std::memory_order_acquire);
    if (s != TileUndecided)
        return s;
    lock(TileLockRead);
    // Read again, since another thread may have settled the state before the lock was taken.
    int result = m_state.load(std::memory_order_acquire);
    if (result == TileUndecided) {
        const bool uniform = allElementsEqual();
        if (uniform)
            storeUniformValue();
        int expected = TileUndecided;
        // Of several threads scanning at once, one wins the exchange and reports TileJustDecided;
        // the others return the stored state.
        if (m_state.compare_exchange_strong(
                expected, uniform ? TileMonotoneYes : TileNotMonotone, std::memory_order_acq_rel))
            result = uniform ? TileJustDecided : TileNotMonotone;
        else
            result = expected; // another thread settled it meanwhile
    }
    unlock(TileLockRead);
    return result;
}

} // namespace Nuvra::DataStorage
