#pragma once

// Attaches the pen data of tablet events to the mouse events Qt synthesises from them: the last
// tablet move, press and release are recorded, and a mouse event of the same kind that follows
// within a short time takes (consumes) the matching record.

#include "dataview/tabletinfo.h"

#include <QtCore/Qt>

class QMouseEvent;
class QTabletEvent;

namespace Nuvra::DataView {

class Tablet2MouseCache
{
public:
    // A mouse event this much later than its tablet event still belongs to it (ms).
    static constexpr unsigned long MatchWindow = 150;
    // A double click this much later than the consumed press takes the press's pen data (ms).
    static constexpr unsigned long DoubleClickWindow = 60;

    enum eEntry { EntryMove = 0, EntryPress = 1, EntryRelease = 2 };
    enum eState { StateEmpty = 0, StateRecorded = 1, StateConsumed = 2 };

    struct Entry
    {
        unsigned long time = 0;
        int state = StateEmpty;
        TabletInfo pen;
    };

    // Records a tablet event (move, press or release).
    void Record(const QTabletEvent* event, unsigned long time);
    // The pen data of a mouse event, or null.
    const TabletInfo* Find(const QMouseEvent* event, unsigned long time);
    const Entry& At(int index) const { return m_entries[index]; }

private:
    Entry m_entries[3];
    int m_penButtons = 0;
};

// Milliseconds of the system clock; 0 when it cannot be read.
unsigned long InputTimeStamp();

} // namespace Nuvra::DataView
