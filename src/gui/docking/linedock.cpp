#include "gui/docking/linedock.h"

#include <QtWidgets/QBoxLayout>

namespace Nuvra::GUI {

LineDock::LineDock(QWidget* parent, fDockArea areas, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_areas(areas)
    , m_layout(new QBoxLayout(orientation() == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

Qt::Orientation LineDock::orientation() const
{
    const bool horizontalOnly = m_areas && !(m_areas & (DockLeft | DockRight));
    return horizontalOnly ? Qt::Horizontal : Qt::Vertical;
}

void LineDock::addWidget(QWidget* widget)
{
    if (!widget)
        return;
    const bool hidden = widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden();
    m_layout->addWidget(widget);
    widget->setVisible(!hidden);
}

void LineDock::removeWidget(QWidget* widget)
{
    m_layout->removeWidget(widget);
    if (m_layout->count() == 0)
        lineEmptied();
}

int LineDock::count() const
{
    return m_layout->count();
}

} // namespace Nuvra::GUI
