/*
 * Gives a writer its own clone when the object is shared, and the object itself otherwise.
 */
#include "document/scriptableptr.h"

namespace Nuvra::Document {

Scriptable* BaseScriptablePtr::ExclusiveData()
{
    if (m_p && m_p->refCount() > 1) {
        Scriptable* clone = m_p->Clone();
        clone->addRef();
        std::exchange(m_p, clone)->ReleaseRef();
    }
    return m_p;
}

} // namespace Nuvra::Document
