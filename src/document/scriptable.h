#pragma once

#include "base/refcounted.h"

#include <QtCore/QObject>
#include <QtCore/QString>

class QWidget;

namespace Nuvra::Document {

// Base of every document object: a QObject that several document versions, the undo history and
// worker threads share through an atomic reference count. A shared object is never written; a
// writer first replaces its reference by a Clone() (see BaseScriptablePtr::ExclusiveData).
//
// Clones are shallow: a derived class's copy constructor shares its children, planes and channels
// with the source, so a new version costs one object per level on the path to what changed.
// The QObject parent plays no part in ownership: objects are made without one, and a copy takes
// the source's (null) parent.
class Scriptable : public QObject, public RefCounted<MultiThreadedLocks>
{
    Q_OBJECT

public:
    // Scratch planes and byte buffers of render and transform steps (scriptablebuffers.h).
    template <class Plane> class tBufferMgr;
    template <class Value> struct tBufferEntry;
    struct sBuffer;

    Scriptable();
    // A new object with count 0, the source's parent and a copy of its object name.
    Scriptable(const Scriptable& other);
    Scriptable& operator=(const Scriptable&) = delete;
    ~Scriptable() override;

    // A new object of the most derived class, made by its copy constructor, with count 0.
    virtual Scriptable* Clone() const = 0;
    // The object's property panel for an opaque caller context, owned by the caller; null when
    // the object has none.
    virtual QWidget* MakePropertyUI(const void* context) const;

    // Drops one reference; the last one deletes the object through its virtual destructor.
    // Out of line, so that holders do not inline the release (see scriptable.cpp).
    void ReleaseRef() const noexcept;
};

// The key of a tBufferMgr entry; the value type keeps plane keys and buffer keys apart.
template <class Value> struct Scriptable::tBufferEntry
{
    QString name;

    friend bool operator<(const tBufferEntry& a, const tBufferEntry& b) { return a.name < b.name; }
};

} // namespace Nuvra::Document
