/*
 * Blocks signals on construction and, on destruction, unblocks just the objects it blocked itself.
 */
#include "base/signalblocker.h"

namespace Nuvra {

SignalBlocker::SignalBlocker(QObject* object)
{
    block(object);
}

SignalBlocker::SignalBlocker(const std::initializer_list<QObject*>& objects)
{
    for (QObject* object : objects)
        block(object);
}

SignalBlocker::~SignalBlocker()
{
    for (const QPointer<QObject>& object : m_blocked) {
        if (object)
            object->blockSignals(false);
    }
}

void SignalBlocker::block(QObject* object)
{
    // An object listed twice is recorded once, because the first pass already left it blocked.
    if (!object || object->signalsBlocked())
        return;
    m_blocked.append(object);
    object->blockSignals(true);
}

} // namespace Nuvra
