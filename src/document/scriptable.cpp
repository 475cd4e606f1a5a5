#include "document/scriptable.h"

namespace Nuvra::Document {

Scriptable::Scriptable() = default;

Scriptable::Scriptable(const Scriptable& other)
    : QObject()
    , RefCounted<MultiThreadedLocks>()
{
    setObjectName(other.objectName());
}

Scriptable::~Scriptable() = default;

QWidget* Scriptable::MakePropertyUI(const void* /*context*/) const
{
    return nullptr;
}

} // namespace Nuvra::Document
