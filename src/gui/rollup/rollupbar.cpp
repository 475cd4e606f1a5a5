/*
 * Moves one contents widget between two hosts: the bar's own layout while expanded, and a popup
 * window while the collapsed bar is hovered. setExpanded() is where the state changes, whether a
 * click, the owner or setEnableRollup() asks for it, and it updates contents, buttons, icons and
 * background together. Hovering works through two single-shot timers: entering the bar starts the
 * show timer, and leaving both bar and popup starts the hide timer. The popup's own enter and
 * leave events arrive through eventFilter(), because it is a separate window.
 */
#include "gui/rollup/rollupbar.h"

#include "gui/base/stylelink.h"

#include <QtGui/QCursor>
#include <QtGui/QEnterEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QToolButton>

namespace Nuvra::GUI {

namespace {
int g_skipEnter = 0; // GUI thread only

// An expanded bar names its own side, towards which it would collapse; a collapsed one names the
// opposite side, towards which it would open.
QString iconSuffix(Qt::ToolBarArea side, bool expanded)
{
    switch (side) {
    case Qt::LeftToolBarArea:
        return expanded ? QStringLiteral("left") : QStringLiteral("right");
    case Qt::RightToolBarArea:
        return expanded ? QStringLiteral("right") : QStringLiteral("left");
    case Qt::TopToolBarArea:
        return expanded ? QStringLiteral("top") : QStringLiteral("bottom");
    case Qt::BottomToolBarArea:
        return expanded ? QStringLiteral("bottom") : QStringLiteral("top");
    default:
        return QString();
    }
}

void setWindowBrush(QWidget* widget, const QBrush& brush)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, brush);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
} // namespace

int RollupBar::skipEnterCount()
{
    return g_skipEnter;
}

// The popup container is a child of the bar although it is a window, so the bar owns it and its
// layout.
RollupBar::RollupBar(QWidget* parent, Qt::ToolBarArea side, QWidget* contents)
    : QWidget(parent)
    , m_container(new QWidget(this, Qt::Popup | Qt::FramelessWindowHint))
    , m_containerLayout(new QBoxLayout(QBoxLayout::LeftToRight, m_container))
    , m_button(new QToolButton(this))
    , m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    m_button->setObjectName(QStringLiteral("rollupBtn"));
    // The button holds no state of its own; m_expanded alone decides what it shows.
    m_button->setCheckable(false);
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_button->setIconSize(QSize(ButtonIconSide, ButtonIconSide));
    StyleLink::setNuvraShape(m_button, "None");
    connect(m_button, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    m_expandedBrush = m_button->palette().brush(QPalette::Window);
    m_collapsedBrush = m_expandedBrush;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Ties the bar's minimum and maximum size to its layout, so hiding the contents shrinks the
    // bar to its button.
    m_layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_layout->addWidget(m_button);
    StyleLink::setIgnoreScaling(this, true, false);
    m_containerLayout->setContentsMargins(0, 0, 0, 0);
    m_containerLayout->setSpacing(0);
    m_container->installEventFilter(this);
    if (side != Qt::NoToolBarArea)
        setArea(side);
    setContentsWidget(contents);
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(ShowDelayMs);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(HideDelayMs);
    connect(&m_showTimer, &QTimer::timeout, this, &RollupBar::showPopup);
    connect(&m_hideTimer, &QTimer::timeout, this, &RollupBar::hidePopup);
}

// The container is a child and is deleted by the base class only after the bar's own members are
// gone, so timers, outer buttons and the event filter are cut off here first.
RollupBar::~RollupBar()
{
    m_showTimer.stop();
    m_hideTimer.stop();
    m_showTimer.disconnect();
    m_hideTimer.disconnect();
    for (QToolButton* button : { m_first.data(), m_second.data() })
        if (button)
            disconnect(button, nullptr, this, nullptr);
    m_container->removeEventFilter(this);
}

// The layout direction keeps the toggle button at the outer edge with the contents inward of it.
// The bar stretches along its side and is fixed across it.
void RollupBar::setArea(Qt::ToolBarArea side)
{
    if (side == m_side)
        return;
    m_side = side;
    QBoxLayout::Direction direction = QBoxLayout::TopToBottom;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    switch (side) {
    case Qt::LeftToolBarArea:
        direction = QBoxLayout::LeftToRight;
        policy = QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        break;
    case Qt::RightToolBarArea:
        direction = QBoxLayout::RightToLeft;
        policy = QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        break;
    case Qt::BottomToolBarArea:
        direction = QBoxLayout::BottomToTop;
        break;
    default:
        break;
    }
    m_layout->setDirection(direction);
    setSizePolicy(policy);
    m_button->setSizePolicy(policy);
    rebuildIcons();
}

// Takes ownership of the new widget and schedules the old one for deletion. Passing the present
// widget changes nothing; passing null leaves the bar empty.
void RollupBar::setContentsWidget(QWidget* contents)
{
    if (contents == m_contents)
        return;
    if (m_contents) {
        if (m_expanded)
            m_contents->hide();
        // The old contents may sit in either layout, depending on whether the popup has shown
        // them, so both are asked to let go.
        m_layout->removeWidget(m_contents);
        m_containerLayout->removeWidget(m_contents);
        m_contents->deleteLater();
    }
    m_contents = contents;
    if (!contents)
        return;
    contents->setParent(this);
    m_layout->addWidget(contents);
    contents->setVisible(m_expanded);
}

// Needs contents to be set. Changing the parent hides a widget in Qt, so the callers call show()
// afterwards.
void RollupBar::moveContentsTo(QWidget* host, QBoxLayout* layout)
{
    if (m_contents->parentWidget() == host)
        return;
    (host == this ? m_containerLayout : m_layout)->removeWidget(m_contents);
    m_contents->setParent(host);
    layout->addWidget(m_contents);
}

QIcon RollupBar::stateIcon(bool expanded) const
{
    return StyleLink::iconByPrefix(QStringLiteral("png/expand_to_") + iconSuffix(m_side, expanded));
}

void RollupBar::rebuildIcons()
{
    m_button->setIcon(stateIcon(m_expanded));
    if (!m_outerControls)
        return;
    // A single outer button follows the current state like the bar's own button. With two, each
    // keeps a fixed icon because only the one that fits the state is shown.
    if (m_first == m_second) {
        if (m_first)
            m_first->setIcon(m_button->icon());
    } else {
        if (m_first)
            m_first->setIcon(stateIcon(true));
        if (m_second)
            m_second->setIcon(stateIcon(false));
    }
}

void RollupBar::applyBackground()
{
    setWindowBrush(m_button, m_expanded ? m_expandedBrush : m_collapsedBrush);
}

void RollupBar::setBackgroundBrushes(const QBrush& expanded, const QBrush& collapsed)
{
    m_expandedBrush = expanded;
    m_collapsedBrush = collapsed;
    applyBackground();
}

// Runs through even when the state is unchanged, and emits expandChanged in that case too. Without
// contents only the state, icons and background change.
void RollupBar::setExpanded(bool expanded)
{
    const bool separateOuter = m_outerControls && m_first != m_second;
    if (m_contents) {
        if (expanded) {
            moveContentsTo(this, m_layout);
            // With outer controls the bar's own button is needed only while collapsed, as the
            // strip that the pointer can rest on.
            if (m_rollingEnabled && m_outerControls) {
                m_button->hide();
                if (separateOuter) {
                    m_first->show();
                    m_second->hide();
                }
            }
            m_contents->show();
        } else {
            m_contents->hide();
            if (m_rollingEnabled && m_outerControls) {
                m_button->show();
                if (separateOuter) {
                    m_first->hide();
                    m_second->show();
                }
            }
            // Set to 1 rather than counted up, so several collapses in a row still swallow a
            // single enter event.
            if (!m_outerControls)
                g_skipEnter = 1;
        }
        // Done after the contents have moved back into the bar, so on expanding only an empty
        // popup closes.
        if (m_container->isVisible())
            m_container->hide();
    }
    m_expanded = expanded;
    rebuildIcons();
    applyBackground();
    emit expandChanged(expanded);
}

void RollupBar::my_rollupBtn_clicked()
{
    setExpanded(!m_expanded);
}

void RollupBar::setEnableRollup(bool enable)
{
    m_rollingEnabled = enable;
    if (!m_outerControls) {
        m_button->setVisible(enable);
    } else if (m_first == m_second) {
        m_button->setVisible(enable && !m_expanded);
        if (m_first)
            m_first->setVisible(enable);
    } else {
        m_button->setVisible(enable && !m_expanded);
        if (m_first)
            m_first->setVisible(enable && m_expanded);
        if (m_second)
            m_second->setVisible(enable && !m_expanded);
    }
    // m_rollingEnabled is already false here, so setExpanded() leaves the buttons as they were
    // just set.
    if (!enable && !m_expanded)
        setExpanded(true);
}

// Stores a lone button in both pointers, which is how the other methods recognise the one-button
// case. Two null arguments turn outer control off.
void RollupBar::setOuterControl(QToolButton* first, QToolButton* second)
{
    // Without this, passing the same button again would connect it twice, and one click would
    // toggle the bar there and back.
    for (QToolButton* button : { m_first.data(), m_second.data() })
        if (button)
            disconnect(button, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    m_first = first ? first : second;
    m_second = second ? second : first;
    m_outerControls = first || second;
    if (!m_first)
        return;
    connect(m_first, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    StyleLink::setNuvraShape(m_first, "None");
    if (m_first == m_second) {
        m_first->setIcon(m_button->icon());
        return;
    }
    connect(m_second, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    StyleLink::setNuvraShape(m_second, "None");
    m_first->setIcon(stateIcon(true));
    m_second->setIcon(stateIcon(false));
}

// Does nothing while expanded, already showing or without contents, so a late timer or a direct
// call is harmless.
void RollupBar::showPopup()
{
    if (m_expanded || m_container->isVisible() || !m_contents)
        return;
    moveContentsTo(m_container, m_containerLayout);
    // Must come before the size hint is read, since a layout leaves hidden widgets out of its
    // hint.
    m_contents->show();
    StyleLink::forceUpdateWidget(m_container);
    const QSize hint = m_container->sizeHint();
    const int w = width();
    const int h = height();
    QSize size(hint.width(), hint.height());
    QPoint corner(0, 0);
    switch (m_side) {
    case Qt::LeftToolBarArea:
        size = QSize(hint.width(), h);
        // With outer controls the popup lies over the bar, otherwise beside it. For a right-hand
        // bar 20 pixels wide and a hint of 200, x is -180 or -200 relative to the bar.
        corner = m_outerControls ? QPoint(0, 0) : QPoint(w, 0);
        break;
    case Qt::RightToolBarArea:
        size = QSize(hint.width(), h);
        corner = m_outerControls ? QPoint(w - hint.width(), 0) : QPoint(-hint.width(), 0);
        break;
    case Qt::TopToolBarArea:
        size = QSize(w, hint.height());
        corner = m_outerControls ? QPoint(0, 0) : QPoint(0, h);
        break;
    case Qt::BottomToolBarArea:
        size = QSize(w, hint.height());
        corner = m_outerControls ? QPoint(0, h - hint.height()) : QPoint(0, -hint.height());
        break;
    default:
        break;
    }
    m_container->setFixedSize(size);
    // A popup is placed in screen coordinates, so the corner inside the bar has to be converted.
    m_container->move(mapToGlobal(corner));
    m_container->show();
}

// The contents stay in the container, ready for the next popup; expanding the bar brings them
// back.
void RollupBar::hidePopup()
{
    m_container->hide();
}

void RollupBar::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_expanded)
        return;
    // Coming back to the bar before the hide delay ends keeps the popup open.
    m_hideTimer.stop();
    if (m_container->isVisible() || !isActiveWindow())
        return;
    // Reached only when the popup would otherwise be scheduled, so enter events of an inactive
    // window do not use up the skip.
    if (g_skipEnter > 0) {
        --g_skipEnter;
        return;
    }
    m_showTimer.start();
}

bool RollupBar::pointerLeftBarAndPopup() const
{
    // While a menu or drop-down list opened from the contents is the active popup, the pointer
    // counts as not having left.
    if (!m_container->isVisible() || QApplication::activePopupWidget() != m_container)
        return false;
    // Asks for the real cursor position, because leaving the bar may simply mean entering the
    // popup, and the other way round.
    const QPoint cursor = QCursor::pos();
    return !rect().contains(mapFromGlobal(cursor)) && !m_container->rect().contains(m_container->mapFromGlobal(cursor));
}

void RollupBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_expanded)
        return;
    // A pointer that only crosses the bar leaves before the show delay ends and opens nothing.
    m_showTimer.stop();
    if (pointerLeftBarAndPopup())
        m_hideTimer.start();
}

bool RollupBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_container)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        m_hideTimer.stop();
        break;
    case QEvent::Leave:
        if (pointerLeftBarAndPopup())
            m_hideTimer.start();
        break;
    case QEvent::ContextMenu:
    case QEvent::StatusTip:
        // Qt stops passing these events upwards at a window, and the popup is one, so they are
        // handed to the bar's parent by hand.
        if (QWidget* owner = parentWidget()) {
            event->setAccepted(false);
            QCoreApplication::sendEvent(owner, event);
        }
        break;
    default:
        break;
    }
    // The container still gets the event itself; the filter only listens.
    return false;
}

} // namespace Nuvra::GUI
