#pragma once

#include <atomic>

namespace Nuvra {

// Base of classes that must not be copied.
class NotCopyable
{
protected:
    NotCopyable() = default;
    ~NotCopyable() = default;

public:
    NotCopyable(const NotCopyable&) = delete;
    NotCopyable& operator=(const NotCopyable&) = delete;
};

// Lock policy for objects shared between threads: the count is atomic.
struct MultiThreadedLocks
{
    using counter_t = std::atomic<int>;
    static int increment(counter_t& c) noexcept { return c.fetch_add(1, std::memory_order_relaxed) + 1; }
    static int decrement(counter_t& c) noexcept { return c.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    static int load(const counter_t& c) noexcept { return c.load(std::memory_order_acquire); }
};

// Lock policy for objects confined to one thread.
struct SingleThreadedLocks
{
    using counter_t = int;
    static int increment(counter_t& c) noexcept { return ++c; }
    static int decrement(counter_t& c) noexcept { return --c; }
    static int load(const counter_t& c) noexcept { return c; }
};

// Intrusively reference-counted base; the last release deletes the object.
template <class LockPolicy = MultiThreadedLocks> class RefCounted
{
public:
    RefCounted() noexcept
        : m_refCount(0)
    {
    }
    // A copy is a new object: it starts unreferenced.
    RefCounted(const RefCounted&) noexcept
        : m_refCount(0)
    {
    }
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }
    virtual ~RefCounted() = default;

    void addRef() const noexcept { LockPolicy::increment(m_refCount); }
    void release() const noexcept
    {
        if (LockPolicy::decrement(m_refCount) == 0)
            delete this;
    }
    int refCount() const noexcept { return LockPolicy::load(m_refCount); }

private:
    mutable typename LockPolicy::counter_t m_refCount;
};

} // namespace Nuvra
