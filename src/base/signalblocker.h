#pragma once

#include "base/refcounted.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <initializer_list>

namespace Nuvra {

// Blocks the signals of the given objects for the guard's lifetime. Only objects that were
// not blocked already are touched, so nested guards and pre-blocked objects keep their state;
// objects destroyed meanwhile are skipped on the way out.
class SignalBlocker : public NotCopyable
{
public:
    explicit SignalBlocker(QObject* object);
    SignalBlocker(const std::initializer_list<QObject*>& objects);
    ~SignalBlocker();

private:
    void block(QObject* object);

    QList<QPointer<QObject>> m_blocked;
};

} // namespace Nuvra
