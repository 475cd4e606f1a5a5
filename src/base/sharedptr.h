#pragma once

#include "base/smartptr.h"

namespace Nuvra {

// Clone policy of SharedPtr: a shared value is copied with its copy constructor.
struct CloneViaCopyConstructor
{
    template <class T> static T* clone(const T& value) { return new T(value); }
};

// Copy-on-write holder of a reference-counted value: readers share it, a writer calls
// exclusiveData() first and gets its own copy when anyone else holds the value.
template <class T, class ClonePolicy = CloneViaCopyConstructor> class SharedPtr
{
public:
    SharedPtr() noexcept = default;
    SharedPtr(T* p) noexcept
        : m_p(p)
    {
    }
    SharedPtr(const SmartPtr<T>& p) noexcept
        : m_p(p)
    {
    }

    const T* data() const noexcept { return m_p.get(); }
    const T* operator->() const noexcept { return m_p.get(); }
    const T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return bool(m_p); }
    bool isNull() const noexcept { return m_p.isNull(); }

    T* exclusiveData()
    {
        if (m_p && m_p->refCount() > 1)
            m_p = SmartPtr<T>(ClonePolicy::clone(*m_p));
        return m_p.get();
    }

    void reset() noexcept { m_p.reset(); }
    void swap(SharedPtr& o) noexcept { m_p.swap(o.m_p); }
    const SmartPtr<T>& pointer() const noexcept { return m_p; }

    friend bool operator==(const SharedPtr& a, const SharedPtr& b) noexcept { return a.m_p == b.m_p; }

private:
    SmartPtr<T> m_p;
};

} // namespace Nuvra
