/*
 * Pairs pen data with the mouse events that follow tablet events. Record overwrites one of three
 * slots, chosen by the kind of event; Find takes the slot of the same kind, marks it consumed and
 * returns a pointer into the cache, so what it points to changes with the next Record of that
 * kind. Both must be given times from the same millisecond clock.
 */
#include "dataview/tablet2mousecache.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QTabletEvent>

#include <sys/time.h>

namespace Nuvra::DataView {

unsigned long InputTimeStamp()
{
    timeval now {};
    if (gettimeofday(&now, nullptr) != 0)
        return 0;
    return static_cast<unsigned long>(now.tv_sec) * 1000UL + static_cast<unsigned long>(now.tv_usec) / 1000UL;
}

void Tablet2MouseCache::Record(const QTabletEvent* event, unsigned long time)
{
    int index = EntryMove;
    if (event->type() == QEvent::TabletPress)
        index = EntryPress;
    else if (event->type() == QEvent::TabletRelease)
        index = EntryRelease;
    Entry& entry = m_entries[index];
    entry.time = time;
    entry.state = StateRecorded;
    entry.pen.z = static_cast<std::int32_t>(event->z());
    entry.pen.pressure = static_cast<float>(event->pressure());
    entry.pen.tangentialPressure = static_cast<float>(event->tangentialPressure());
    entry.pen.xTilt = static_cast<std::int32_t>(event->xTilt());
    entry.pen.yTilt = static_cast<std::int32_t>(event->yTilt());
    entry.pen.rotation = static_cast<float>(event->rotation());
    const QPointingDevice* device = event->pointingDevice();
    entry.pen.device = device ? static_cast<std::int32_t>(device->type()) : 0;
    entry.pen.pointerType = device ? static_cast<std::int32_t>(device->pointerType()) : 0;
}

const TabletInfo* Tablet2MouseCache::Find(const QMouseEvent* event, unsigned long time)
{
    const Entry& press = m_entries[EntryPress];
    // Reads the press slot without changing it: a consumed press recorded at 1000 serves a double
    // click at 1059 but not at 1060.
    if (event->type() == QEvent::MouseButtonDblClick)
        return press.state == StateConsumed && time < press.time + DoubleClickWindow ? &press.pen : nullptr;

    int index = EntryMove;
    if (event->type() == QEvent::MouseButtonPress)
        index = EntryPress;
    else if (event->type() == QEvent::MouseButtonRelease)
        index = EntryRelease;
    Entry& entry = m_entries[index];
    // A record serves one mouse event only; a second move finds nothing until the next Record.
    if (entry.state == StateRecorded && time < entry.time + MatchWindow) {
        entry.state = StateConsumed;
        if (index == EntryRelease)
            m_penButtons &= ~int(event->button());
        else if (index == EntryPress)
            m_penButtons = int(event->buttons());
        return &entry.pen;
    }
    // A release without a fresh record still gets pen data if its button was held at the matched
    // press. The later of move and press is used, the move on equal times.
    if (index == EntryRelease && (m_penButtons & int(event->button()))) {
        m_penButtons &= ~int(event->button());
        const Entry& move = m_entries[EntryMove];
        return move.time < press.time ? &press.pen : &move.pen;
    }
    return nullptr;
}

} // namespace Nuvra::DataView
