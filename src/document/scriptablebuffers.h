#pragma once

#include "base/refcounted.h"
#include "base/smartptr.h"
#include "datastorage/plane/pixelplane.h"
#include "document/scriptable.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <new>

namespace Nuvra::Document {

// A byte buffer of a scratch store: malloc'd memory that only grows, freed with the buffer.
struct Scriptable::sBuffer : public RefCounted<MultiThreadedLocks>, private NotCopyable
{
    std::uint64_t size = 0;
    void* data = nullptr;

    sBuffer() = default;
    ~sBuffer() override;

    // Grows the memory to at least `bytes` (contents kept, never shrunk). A failed growth keeps
    // the old memory and throws std::bad_alloc.
    void* reserve(std::uint64_t bytes);
};

// Scratch planes and byte buffers of one render or transform step, found by name. The owner (a
// render node) hands it by reference to layer transforms, effects and adjustments; it belongs to
// one thread at a time and is never copied with document objects. What a buffer holds is whatever
// its last user left, so a user clears or overwrites what it reads.
template <> class Scriptable::tBufferMgr<DataStorage::PixelPlane>
{
public:
    using PixelPlane = DataStorage::PixelPlane;

    // The plane named `name` for this element type (each type has its own plane), made when
    // missing. With `exact` its size becomes `size`; otherwise it only grows to cover `size`.
    // Missing channels of `channels` are added with `type`. The manager keeps ownership.
    PixelPlane* Get(const QString& name, DataStorage::ChannelType type, const Nuvra::Detail::SizeT<int>& size,
        const DataStorage::ChannelSet& channels, bool exact);

    // At least `count` elements of T under `name` (shared by every T), grown when smaller.
    template <class T> T* Get(const QString& name, std::size_t count)
    {
        if (count > std::numeric_limits<std::uint64_t>::max() / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(bytes(name, std::uint64_t(count) * sizeof(T)));
    }

    // A shared reference to the record of class T named `name`, default-made on first use. Each
    // name belongs to one record class; another class for a name is a caller's mistake.
    template <class T> SmartPtr<T> Get(const QString& name)
    {
        SmartPtr<RefCounted<MultiThreadedLocks>>& slot = m_objects[name];
        if (!slot) {
            T* made = new T;
            slot = made;
            return SmartPtr<T>(made);
        }
        T* kept = dynamic_cast<T*>(slot.get());
        if (!kept)
            qFatal("tBufferMgr::Get: record %s is of another class", qPrintable(name));
        return SmartPtr<T>(kept);
    }

    // Exchanges the whole contents in constant time.
    void Swap(tBufferMgr& other) noexcept
    {
        m_planes.swap(other.m_planes);
        m_buffers.swap(other.m_buffers);
        m_objects.swap(other.m_objects);
    }

private:
    void* bytes(const QString& name, std::uint64_t size);

    std::map<tBufferEntry<PixelPlane>, SmartPtr<PixelPlane>> m_planes;
    std::map<tBufferEntry<sBuffer>, SmartPtr<sBuffer>> m_buffers;
    std::map<QString, SmartPtr<RefCounted<MultiThreadedLocks>>> m_objects;
};

} // namespace Nuvra::Document
