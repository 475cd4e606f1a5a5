/*
 * Delays a spin box's report while a mouse press on it lasts. The press sets a held flag and
 * starts a timer, the release just clears the flag, and the next tick reports the value. With the
 * flag clear, onValueChanged reports directly.
 */
#include "gui/params/truespinbox.h"

#include <QtCore/QTimerEvent>

namespace Nuvra::GUI {

namespace {
// The shared press/release/timer logic of both spin boxes.
template <class Box> void pressed(Box& box, int& timerId, bool& held)
{
    held = true;
    // A timer left from the last press would run on with its id lost.
    if (timerId)
        box.killTimer(timerId);
    timerId = box.startTimer(RepeatCheckMs);
}

// True when the release is to be reported now.
template <class Box> bool timerFired(Box& box, int& timerId, bool held)
{
    box.killTimer(timerId);
    timerId = 0;
    // Pressed at 0 ms and released at 400, the box is checked at 300, found still held, and
    // reports at 600.
    if (held) {
        timerId = box.startTimer(RepeatCheckMs);
        return false;
    }
    return true;
}
} // namespace

TrueSpinBox::TrueSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    connect(this, &QSpinBox::valueChanged, this, &TrueSpinBox::onValueChanged);
}

void TrueSpinBox::mousePressEvent(QMouseEvent* event)
{
    // Must run before the base class, which steps the value during the press; the flag then keeps
    // onValueChanged silent.
    pressed(*this, m_timerId, m_mouseHeld);
    QAbstractSpinBox::mousePressEvent(event);
}

void TrueSpinBox::mouseReleaseEvent(QMouseEvent* event)
{
    m_mouseHeld = false;
    QAbstractSpinBox::mouseReleaseEvent(event);
}

void TrueSpinBox::timerEvent(QTimerEvent* event)
{
    // The base class runs timers of its own for held arrows, so the id is compared and the event
    // passed on.
    if (m_timerId && event->timerId() == m_timerId && timerFired(*this, m_timerId, m_mouseHeld))
        emit ButtonReleased(value());
    QAbstractSpinBox::timerEvent(event);
}

void TrueSpinBox::onValueChanged(int value)
{
    if (!m_mouseHeld)
        emit ButtonReleased(value);
}

TrueSpinBoxDbl::TrueSpinBoxDbl(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    connect(this, &QDoubleSpinBox::valueChanged, this, &TrueSpinBoxDbl::onValueChanged);
}

void TrueSpinBoxDbl::mousePressEvent(QMouseEvent* event)
{
    pressed(*this, m_timerId, m_mouseHeld);
    QAbstractSpinBox::mousePressEvent(event);
}

void TrueSpinBoxDbl::mouseReleaseEvent(QMouseEvent* event)
{
    m_mouseHeld = false;
    QAbstractSpinBox::mouseReleaseEvent(event);
}

void TrueSpinBoxDbl::timerEvent(QTimerEvent* event)
{
    if (m_timerId && event->timerId() == m_timerId && timerFired(*this, m_timerId, m_mouseHeld))
        emit ButtonReleased(value());
    QAbstractSpinBox::timerEvent(event);
}

void TrueSpinBoxDbl::onValueChanged(double value)
{
    if (!m_mouseHeld)
        emit ButtonReleased(value);
}

} // namespace Nuvra::GUI
