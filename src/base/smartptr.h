/*
 * Keeps an object alive through the count stored inside it: each non-null holder owns one
 * reference, taken on construction and given back on destruction. Assignments and reset build a
 * temporary and swap with it, so the destructor does the releasing.
 */
#pragma once

#include <cstddef>
#include <utility>

namespace Nuvra {

// Intrusive pointer: T provides addRef() and release() (RefCounted does; so does TileDescriptor).
template <class T> class SmartPtr
{
public:
    SmartPtr() noexcept = default;
    SmartPtr(std::nullptr_t) noexcept { }
    // Adds a reference even for a raw pointer: a new RefCounted object goes from 0 to 1.
    SmartPtr(T* p) noexcept
        : m_p(p)
    {
        if (m_p)
            m_p->addRef();
    }
    SmartPtr(const SmartPtr& o) noexcept
        : SmartPtr(o.m_p)
    {
    }
    // The reference changes hands, so the count stays put and the source becomes null.
    SmartPtr(SmartPtr&& o) noexcept
        : m_p(std::exchange(o.m_p, nullptr))
    {
    }
    template <class U>
    SmartPtr(const SmartPtr<U>& o) noexcept
        : SmartPtr(o.get())
    {
    }
    ~SmartPtr()
    {
        if (m_p)
            m_p->release();
    }

    SmartPtr& operator=(const SmartPtr& o) noexcept
    {
        // The new reference is taken before the old one is dropped, so self-assignment goes 1, 2,
        // 1 and never reaches 0.
        SmartPtr(o).swap(*this);
        return *this;
    }
    SmartPtr& operator=(SmartPtr&& o) noexcept
    {
        SmartPtr(std::move(o)).swap(*this);
        return *this;
    }
    SmartPtr& operator=(T* p) noexcept
    {
        SmartPtr(p).swap(*this);
        return *this;
    }

    void reset() noexcept { SmartPtr().swap(*this); }
    void swap(SmartPtr& o) noexcept { std::swap(m_p, o.m_p); }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    bool isNull() const noexcept { return m_p == nullptr; }

    friend bool operator==(const SmartPtr& a, const SmartPtr& b) noexcept { return a.m_p == b.m_p; }
    friend bool operator==(const SmartPtr& a, std::nullptr_t) noexcept { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};

} // namespace Nuvra
