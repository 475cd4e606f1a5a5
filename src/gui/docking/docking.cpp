/*
 * Keeps the docking state shared by the process, namely the movable switch and the widget that
 * took the mouse, and answers scale and platform questions.
 */
#include "gui/docking/docking.h"

#include "gui/base/stylelink.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>

namespace Nuvra::GUI {

namespace {
bool g_globalMovable = true;
QPointer<QWidget>& grabber()
{
    // QPointer turns null when the widget is destroyed, so no stale pointer is returned.
    static QPointer<QWidget> widget;
    return widget;
}
} // namespace

int DockSideOptions::minimum() const
{
    // A limit of 25 at scale 1.5 gives 37.
    return static_cast<int>(m_data->minimum * StyleLink::styleScale());
}

int DockSideOptions::maximum() const
{
    return static_cast<int>(m_data->maximum * StyleLink::styleScale());
}

bool Docking::isGlobalMovable()
{
    return g_globalMovable;
}

void Docking::setGlobalMovable(bool movable)
{
    g_globalMovable = movable;
}

bool Docking::programMovesWindows()
{
    // The prefix also matches variants such as "wayland-egl".
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void Docking::placeCursor(const QPoint& globalPos)
{
    if (programMovesWindows())
        QCursor::setPos(globalPos);
}

void SetMouseGrabberWidget(QWidget* widget)
{
    if (grabber() != widget)
        grabber() = widget;
}

QWidget* MouseGrabberWidget()
{
    return grabber();
}

} // namespace Nuvra::GUI
