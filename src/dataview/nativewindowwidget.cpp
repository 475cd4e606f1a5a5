/*
 * Hosts one borrowed widget at a time inside a native window that starts hidden. setStuff releases
 * the previous guest through dropStuff, remembers the new one's parent and adopts it; the move,
 * resize and show events then stretch it over the whole area. Both pointers are QPointers, so
 * either widget may be destroyed elsewhere first.
 */
#include "dataview/nativewindowwidget.h"

#include <QtCore/QCoreApplication>

namespace Nuvra::DataView {

NativeWindowWidget::NativeWindowWidget(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(MinimumWidth, MinimumHeight);
    // Qt would give every sibling, and the ancestors, a native window as well.
    const bool siblings = QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
    // Must precede WA_NativeWindow, which acts on it when the native window is made.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, siblings);
    hide();
}

NativeWindowWidget::~NativeWindowWidget()
{
    // Runs before the QWidget destructor, which would delete the guest as a child.
    dropStuff();
}

void NativeWindowWidget::setStuff(QWidget* widget)
{
    if (widget == m_hosted)
        return;
    dropStuff();
    if (!widget)
        return;
    m_hosted = widget;
    m_formerParent = widget->parentWidget();
    // Read before setParent, which hides the widget.
    const bool wasHidden = widget->isHidden();
    widget->setParent(this);
    if (!wasHidden)
        widget->show();
    resize(widget->size());
}

void NativeWindowWidget::dropStuff()
{
    if (m_hosted) {
        const bool wasHidden = m_hosted->isHidden();
        // Back to the parent it had, or to none; the panel is never deleted here.
        m_hosted->setParent(m_formerParent.data());
        // Without a parent the panel would appear as a separate window, so it stays hidden.
        if (!wasHidden && m_formerParent)
            m_hosted->show();
    }
    m_hosted = nullptr;
    m_formerParent = nullptr;
}

void NativeWindowWidget::fixup_geometry()
{
    if (m_hosted)
        m_hosted->setGeometry(0, 0, width(), height());
}

void NativeWindowWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    fixup_geometry();
}

void NativeWindowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fixup_geometry();
}

void NativeWindowWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    raise();
    fixup_geometry();
}

void NativeWindowWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

} // namespace Nuvra::DataView
