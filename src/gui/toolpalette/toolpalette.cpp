/*
 * Turns a list of actions into a row or column of widgets by keeping two lists in step: the
 * widget's own actions and the layout's items. Adding goes to both lists directly, while a removal
 * reaches the layout through actionEvent. Orientation, movability and icon size are stored in the
 * layout, and a change to them has to be followed by invalidate, or the layout goes on using its
 * cached sizes. Mouse presses and moves are passed to the layout, which recognizes a drag on the
 * handle and calls back into detach to move the palette into a floating dock.
 */
#include "gui/toolpalette/toolpalette.h"

#include "gui/docking/floatingdock.h"
#include "gui/docking/nuvramainwindow.h"
#include "gui/toolpalette/styleoptiontoolpalette.h"
#include "gui/toolpalette/toolpaletteitem.h"
#include "gui/toolpalette/toolpalettelayout.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtGui/QAction>
#include <QtGui/QActionEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

namespace Nuvra::GUI {

ToolPalette::ToolPalette(const char* identifier, QWidget* parent)
    : QWidget(parent)
    , m_identifier(identifier)
    , m_visibilityAction(new QAction(this))
    , m_layout(nullptr)
{
    m_visibilityAction->setCheckable(true);
    m_visibilityAction->setChecked(true);
    // setChecked does not emit triggered, so setVisible can update the action without being called
    // back by it.
    connect(m_visibilityAction, &QAction::triggered, this, &ToolPalette::setVisible);
    m_layout = new ToolPaletteLayout(this);
    const int frame = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
    setContentsMargins(frame, frame, frame, frame);
}

Qt::Orientation ToolPalette::orientation() const
{
    return m_layout->orientation;
}

bool ToolPalette::isMovable() const
{
    return m_layout->movable;
}

QSize ToolPalette::iconSize() const
{
    return m_layout->iconSize;
}

// QWidget::addAction first removes an action the widget already has; that sends ActionRemoved,
// which deletes the old item, so a repeated action ends up once, at the end. The ActionAdded event
// is ignored by actionEvent, hence the explicit insertion into the layout.
void ToolPalette::addAction(QAction* action)
{
    QWidget::addAction(action);
    m_layout->insertAction(-1, action);
    m_layout->invalidate();
}

void ToolPalette::insertAction(int index, QAction* action)
{
    // itemAt gives null for an index outside the list, so both the widget's list and the layout
    // then append.
    auto* item = dynamic_cast<ToolPaletteItem*>(m_layout->itemAt(index));
    if (item && item->action())
        QWidget::insertAction(item->action(), action);
    else
        QWidget::addAction(action);
    m_layout->insertAction(index, action);
    m_layout->invalidate();
}

QWidget* ToolPalette::widgetForAction(QAction* action) const
{
    for (int i = 0; i < m_layout->count(); ++i) {
        auto* item = dynamic_cast<ToolPaletteItem*>(m_layout->itemAt(i));
        if (item && item->action() == action)
            return item->widget();
    }
    return nullptr;
}

void ToolPalette::setMovable(bool movable)
{
    if (movable == m_layout->movable)
        return;
    // The handle takes room at the start of the line, so the cached sizes depend on this flag.
    m_layout->movable = movable;
    m_layout->invalidate();
    emit movableChanged(movable);
}

void ToolPalette::setIconSize(const QSize& size)
{
    if (size.width() < 0 || size.height() < 0 || size == m_layout->iconSize)
        return;
    m_layout->iconSize = size;
    // The buttons take the new size while the signal is emitted; invalidating afterwards makes the
    // layout collect their new hints.
    emit iconSizeChanged(size);
    m_layout->invalidate();
}

void ToolPalette::setToolButtonStyle(Qt::ToolButtonStyle style)
{
    if (style == m_toolButtonStyle)
        return;
    m_toolButtonStyle = style;
    setMinimumSize(0, 0);
    emit toolButtonStyleChanged(style);
}

void ToolPalette::setVisible(bool visible)
{
    m_visibilityAction->setChecked(visible);
    QWidget::setVisible(visible);
}

void ToolPalette::saveState(ISettings& settings)
{
    settings.beginWriteArray("ToolPalette");
    settings.setValue("IdString", QString::fromLatin1(m_identifier));
    // The action's check mark is saved rather than isVisible(), which is also false while a parent
    // is hidden.
    settings.setValue("Visible", m_visibilityAction->isChecked());
    settings.endArray();
}

void ToolPalette::initStyleOption(StyleOptionToolPalette* option) const
{
    if (!option)
        return;
    option->initFrom(this);
    if (orientation() == Qt::Horizontal)
        option->state |= QStyle::State_Horizontal;
    option->movable = m_layout->movable && Docking::isGlobalMovable();
    option->spacing = m_layout->spacing();
    option->area = 0;
    // The window is looked for exactly two levels up, as the parent of the dock line; anywhere
    // else area stays 0.
    if (QWidget* line = parentWidget())
        if (auto* window = qobject_cast<NuvraMainWindow*>(line->parentWidget()))
            window->getStyleOptionInfo(option, this);
    option->floating = qobject_cast<FloatingDock*>(parentWidget()) != nullptr;
}

void ToolPalette::detach(const QPoint& globalPos, const QPoint& dragStart)
{
    auto* dock = qobject_cast<LineDock*>(parentWidget());
    if (!dock)
        return;
    // Where the palette's corner would be had it followed the mouse from dragStart to globalPos.
    const QPoint topLeft = dock->mapToGlobal(pos()) + (globalPos - dragStart);
    QRect r(topLeft, size());
    // For a 100x20 palette at (100, 50) and the cursor at (110, 55), bottom() is 69, so left is
    // 110 + 55 - 69 = 96 and top is 100 + 55 - 110 = 45. The 20x100 result still lies under the
    // cursor, which stays 10 pixels from the palette's start.
    if (orientation() == Qt::Horizontal) {
        // A quarter turn about the cursor, matching the vertical line of the floating dock.
        const int left = globalPos.x() + globalPos.y() - r.bottom();
        const int top = r.left() + globalPos.y() - globalPos.x();
        r = QRect(left, top, r.height(), r.width());
    }
    const int frame = style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, this);
    r.adjust(-frame, -frame, frame, frame);
    QWidget* owner = dock->parentWidget();
    dock->removeWidget(this);
    auto* floating = new FloatingDock(owner);
    floating->addWidget(this);
    SetMouseGrabberWidget(floating);
    floating->setDragging(true, globalPos);
    floating->setWindowOpacity(DragOpacity);
    floating->setGeometry(r);
    floating->raise();
    floating->show();
}

bool ToolPalette::event(QEvent* event)
{
    switch (event->type()) {
    // The palette takes over the orientation of the dock line it is put into; under another kind
    // of parent it keeps the one it had. The layout is updated before the signal, so receivers
    // that ask for orientation() get the new value.
    case QEvent::ParentChange:
        if (auto* dock = qobject_cast<LineDock*>(parentWidget())) {
            const Qt::Orientation orientation = dock->orientation();
            if (orientation != m_layout->orientation) {
                m_layout->orientation = orientation;
                m_layout->invalidate();
                emit orientationChanged(orientation);
            }
        }
        break;
    case QEvent::ShowToParent:
        // Showing one palette also brings back a parent that was hidden.
        if (QWidget* parent = parentWidget())
            parent->setVisible(true);
        break;
    case QEvent::HideToParent:
        updateGeometry();
        break;
    case QEvent::StyleChange: {
        const int frame = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
        // setContentsMargins does nothing when the margins stay the same, so a resize event with
        // equal old and new sizes is sent to reach the layout instead.
        if (contentsMargins() == QMargins(frame, frame, frame, frame)) {
            QResizeEvent resize(size(), size());
            QCoreApplication::sendEvent(this, &resize);
        } else {
            setContentsMargins(frame, frame, frame, frame);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void ToolPalette::mousePressEvent(QMouseEvent* event)
{
    // A press the layout refuses is marked ignored, and Qt then offers it to the parent widget.
    event->setAccepted(m_layout->onMousePress(event));
}

void ToolPalette::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(m_layout->onMouseMove(event));
}

void ToolPalette::paintEvent(QPaintEvent*)
{
    StyleOptionToolPalette option;
    initStyleOption(&option);
    if (!option.movable)
        return;
    const QRect handle = m_layout->handleRect();
    if (!handle.isValid())
        return;
    QPainter painter(this);
    // initStyleOption filled in the rectangle of the whole palette; the style must get that of the
    // handle alone.
    option.rect = handle;
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
}

void ToolPalette::actionEvent(QActionEvent* event)
{
    switch (event->type()) {
    case QEvent::ActionRemoved:
        for (int i = 0; i < m_layout->count(); ++i) {
            auto* item = dynamic_cast<ToolPaletteItem*>(m_layout->itemAt(i));
            if (item && item->action() == event->action()) {
                // takeAt gives up the item's widget and hands over the item, which is deleted
                // here.
                delete m_layout->takeAt(i);
                break;
            }
        }
        break;
    case QEvent::ActionChanged:
        // The change may be one of visibility, which decides whether an item takes any place.
        m_layout->invalidate();
        break;
    default:
        break;
    }
}

} // namespace Nuvra::GUI
