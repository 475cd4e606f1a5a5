#pragma once

#include "datastorage/base/refcounted.h"

#include <QtCore/QObject>

class QWidget;

namespace Nuvra::Document {

// Base of every document object: a QObject that several document versions, the undo history and
// worker threads share through an atomic reference count. A shared object is never written; a
// writer first replaces its reference by a Clone().
//
// The QObject parent plays no part in ownership: objects are made, and cloned, without one.
class Scriptable : public QObject, public RefCounted<MultiThreadedLocks>
{
    Q_OBJECT

public:
    Scriptable();
    // A new object (count 0, no parent) with the source's object name.
    Scriptable(const Scriptable& other);
    Scriptable& operator=(const Scriptable&) = delete;
    ~Scriptable() override;

    // A new object of the most derived class, made by its copy constructor, with count 0.
    virtual Scriptable* Clone() const = 0;
    // The object's property panel for an opaque caller context, owned by the caller; null when
    // the object has none.
    virtual QWidget* MakePropertyUI(const void* context) const;
};

} // namespace Nuvra::Document
