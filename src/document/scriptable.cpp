#include "document/scriptable.h"

namespace Nuvra::Document {

Scriptable::Scriptable() = default;

Scriptable::Scriptable(const Scriptable& other)
    : QObject(other.parent())
    , RefCounted<MultiThreadedLocks>()
{
    setObjectName(other.objectName());
}

Scriptable::~Scriptable() = default;

// The compiler guesses that the RefCounted base (16 bytes into the object) could be the whole
// object and warns about deleting it there; the destructor is virtual, so the guess never runs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
void Scriptable::ReleaseRef() const noexcept
{
    release();
}
#pragma GCC diagnostic pop

QWidget* Scriptable::MakePropertyUI(const void* /*context*/) const
{
    return nullptr;
}

} // namespace Nuvra::Document
