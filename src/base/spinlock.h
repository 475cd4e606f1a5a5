#pragma once

#include <atomic>

// sched_yield: <thread> would cost every file that takes a lock its compile time.
#include <sched.h>

#if defined(__x86_64__) || defined(__i386__)
// _mm_pause only: the whole intrinsics header would cost every file that takes a lock half a
// second of compile time.
#include <emmintrin.h>
#endif

namespace Nuvra {

// Busy-wait lock for the few steps that read or swap tile and channel slots.
// Taken by compare-and-swap 0 -> 1, released 1 -> 0. A waiter that has spun for longer than the
// holder's few steps take gives its processor away between looks: with more threads than
// processors (every core's worth of threads on a share of the cores), the holder may be the one
// waiting for a processor.
class SpinLock
{
public:
    // Pauses before a waiter starts to yield: far longer than any hold but a descheduled holder's.
    static constexpr int SpinsBeforeYield = 64;

    void lock() const noexcept
    {
        int expected = 0;
        int spins = 0;
        while (!m_state.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
            expected = 0;
            do {
                if (spins < SpinsBeforeYield) {
                    ++spins;
                    pause();
                } else {
                    sched_yield();
                }
            } while (m_state.load(std::memory_order_relaxed) != 0);
        }
    }
    bool try_lock() const noexcept
    {
        int expected = 0;
        return m_state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void unlock() const noexcept { m_state.store(0, std::memory_order_release); }

private:
    static void pause() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }
    mutable std::atomic<int> m_state { 0 };
};

// Takes two spin locks, always in address order so that two threads locking the same pair
// from opposite sides cannot wait for each other; both are released on destruction.
class SpinLockPair
{
public:
    SpinLockPair(const SpinLock& a, const SpinLock& b) noexcept
        : m_first(&a < &b ? a : b)
        , m_second(&a == &b ? nullptr : (&a < &b ? &b : &a))
    {
        m_first.lock();
        if (m_second)
            m_second->lock();
    }
    ~SpinLockPair()
    {
        if (m_second)
            m_second->unlock();
        m_first.unlock();
    }
    SpinLockPair(const SpinLockPair&) = delete;
    SpinLockPair& operator=(const SpinLockPair&) = delete;

private:
    const SpinLock& m_first;
    const SpinLock* m_second;
};

} // namespace Nuvra
