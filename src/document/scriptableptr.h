#pragma once

#include "document/scriptable.h"

#include <cstddef>
#include <utility>

namespace Nuvra::Document {

// The document's holder of a Scriptable: one counted reference, read-only access, and
// ExclusiveData() before a write, which gives this holder a private Clone() of a shared object.
// Only the GUI thread writes document objects, so a count read without a lock is enough: an
// object that a worker still reads has a count above 1 and is cloned, never written.
template <class T> class shared_ptr
{
public:
    shared_ptr() noexcept = default;
    shared_ptr(std::nullptr_t) noexcept { }
    explicit shared_ptr(T* p) noexcept
        : m_p(p)
    {
        if (m_p)
            m_p->addRef();
    }
    shared_ptr(const shared_ptr& o) noexcept
        : shared_ptr(o.m_p)
    {
    }
    shared_ptr(shared_ptr&& o) noexcept
        : m_p(std::exchange(o.m_p, nullptr))
    {
    }
    ~shared_ptr()
    {
        if (m_p)
            m_p->release();
    }
    shared_ptr& operator=(shared_ptr o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }

    const T* get() const noexcept { return m_p; }
    const T* operator->() const noexcept { return m_p; }
    const T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    // The object for writing: a shared one is first replaced by its clone. A clone that throws
    // leaves the holder as it was.
    T* ExclusiveData()
    {
        if (m_p && m_p->refCount() > 1)
            *this = shared_ptr(static_cast<T*>(m_p->Clone()));
        return m_p;
    }

    void reset() noexcept { shared_ptr().swap(*this); }
    void swap(shared_ptr& o) noexcept { std::swap(m_p, o.m_p); }

private:
    T* m_p = nullptr;
};

} // namespace Nuvra::Document
