#include "gui/docking/docking.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace Nuvra::GUI {

namespace {
bool g_globalMovable = true;
QPointer<QWidget>& grabber()
{
    static QPointer<QWidget> widget;
    return widget;
}
} // namespace

bool Docking::isGlobalMovable()
{
    return g_globalMovable;
}

void Docking::setGlobalMovable(bool movable)
{
    g_globalMovable = movable;
}

void SetMouseGrabberWidget(QWidget* widget)
{
    grabber() = widget;
}

QWidget* MouseGrabberWidget()
{
    return grabber();
}

} // namespace Nuvra::GUI
