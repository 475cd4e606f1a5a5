#pragma once

#include "document/scriptable.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Nuvra::Document {

// The document's holder of a Scriptable: one counted reference, read-only access, and
// ExclusiveData() before a write, which gives this holder a private Clone() of a shared object.
//
// Only the GUI thread writes document objects, so reading the count without a lock is enough: an
// object that a worker still reads has a count above 1 (the worker holds its own reference) and
// is cloned, never written.
class BaseScriptablePtr
{
public:
    BaseScriptablePtr() noexcept = default;
    explicit BaseScriptablePtr(Scriptable* p) noexcept
        : m_p(p)
    {
        if (m_p)
            m_p->addRef();
    }
    BaseScriptablePtr(const BaseScriptablePtr& o) noexcept
        : BaseScriptablePtr(o.m_p)
    {
    }
    BaseScriptablePtr(BaseScriptablePtr&& o) noexcept
        : m_p(std::exchange(o.m_p, nullptr))
    {
    }
    ~BaseScriptablePtr()
    {
        if (m_p)
            m_p->ReleaseRef();
    }
    BaseScriptablePtr& operator=(BaseScriptablePtr o) noexcept
    {
        swap(o);
        return *this;
    }

    // The object for writing: a shared one is first replaced by its clone. A clone that throws
    // leaves the holder as it was, still on the shared object.
    Scriptable* ExclusiveData();

    const Scriptable* get() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    void reset() noexcept { BaseScriptablePtr().swap(*this); }
    void swap(BaseScriptablePtr& o) noexcept { std::swap(m_p, o.m_p); }

    friend bool operator==(const BaseScriptablePtr& a, const BaseScriptablePtr& b) noexcept { return a.m_p == b.m_p; }
    friend bool operator==(const BaseScriptablePtr& a, std::nullptr_t) noexcept { return a.m_p == nullptr; }

protected:
    Scriptable* m_p = nullptr;
};

// The typed holder: the same single pointer and counting, read through const T*. T may be an
// incomplete type where the holder is only declared.
template <class T> class shared_ptr : public BaseScriptablePtr
{
public:
    shared_ptr() noexcept = default;
    shared_ptr(std::nullptr_t) noexcept { }
    explicit shared_ptr(T* p) noexcept
        : BaseScriptablePtr(p)
    {
    }
    // A holder of a derived class converts to a holder of its base.
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) shared_ptr(const shared_ptr<U>& o)
    noexcept
        : BaseScriptablePtr(o)
    {
    }
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) shared_ptr(shared_ptr<U>&& o)
    noexcept
        : BaseScriptablePtr(std::move(o))
    {
    }

    const T* get() const noexcept { return static_cast<const T*>(m_p); }
    const T* operator->() const noexcept { return get(); }
    const T& operator*() const noexcept { return *get(); }

    T* ExclusiveData() { return static_cast<T*>(BaseScriptablePtr::ExclusiveData()); }

    void swap(shared_ptr& o) noexcept { BaseScriptablePtr::swap(o); }

    // The process-wide empty holder that lookups return by reference when they find nothing.
    // Made on first use, destroyed at exit; callers test the holder, never its address.
    static const shared_ptr& Empty()
    {
        static const shared_ptr empty;
        return empty;
    }
};

} // namespace Nuvra::Document
