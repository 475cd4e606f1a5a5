/*
 * Creates or requests the widget that shows an action and wraps it in a layout item. QWidgetItem
 * does not own its widget, so the destructors give it up in the way that suits its origin: a
 * button is deleted later, a widget action's widget is released to the action, and a separator is
 * deleted at once. Buttons and separators follow later changes of the palette through its signals,
 * while their first values are read from the palette during construction.
 */
#include "gui/toolpalette/toolpaletteitem.h"

#include "gui/base/stylelink.h"
#include "gui/toolpalette/toolpalette.h"
#include "gui/toolpalette/toolpalettebutton.h"
#include "gui/toolpalette/toolpalettelayout.h"

#include <QtGui/QAction>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidgetAction>

namespace Nuvra::GUI {

namespace {
constexpr int Unbounded = QWIDGETSIZE_MAX;

ToolPaletteButton* makeButton(ToolPalette* palette, QAction* action)
{
    auto* button = new ToolPaletteButton(palette);
    // The button's menu is its own business (the action's menu, placed by the palette).
    QObject::disconnect(button, SIGNAL(pressed()), nullptr, nullptr);
    // Has to come after the disconnect, which cuts all receivers of pressed and would remove this
    // connection too.
    QObject::connect(button, &QAbstractButton::pressed, button, &ToolPaletteButton::onButtonPressed);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(palette->iconSize());
    button->setToolButtonStyle(palette->toolButtonStyle());
    // The signals report later changes only, which is why the current values are copied first.
    QObject::connect(palette, &ToolPalette::iconSizeChanged, button, &QToolButton::setIconSize);
    QObject::connect(palette, &ToolPalette::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    // QToolButton::setDefaultAction is not virtual; called through this pointer type, the button's
    // own version runs and also connects the action's menu.
    button->setDefaultAction(action);
    StyleLink::setNuvraShape(button, "ToolType");
    QObject::connect(button, &QToolButton::triggered, palette, &ToolPalette::actionTriggered);
    return button;
}

// Gives null for an action that is no widget action or that supplies no widget; the item made from
// it then counts as empty.
QWidget* requestWidget(ToolPalette* palette, QAction* action)
{
    auto* widgetAction = qobject_cast<QWidgetAction*>(action);
    QWidget* widget = widgetAction ? widgetAction->requestWidget(palette) : nullptr;
    if (widget)
        widget->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    return widget;
}
} // namespace

ToolPaletteItem::ToolPaletteItem(QWidget* widget, QAction* action)
    : QWidgetItem(widget)
    , m_action(action)
{
}

// Unlike QWidgetItem, this does not ask whether the widget is hidden: the action's visibility
// decides, so the layout can find a still hidden widget and show it. The guarded pointer turns
// null when the action is deleted, which makes the item empty as well.
bool ToolPaletteItem::isEmpty() const
{
    return !m_action || !m_action->isVisible() || !widget();
}

ToolPaletteButtonItem::ToolPaletteButtonItem(ToolPalette* palette, QAction* action)
    : ToolPaletteItem(makeButton(palette, action), action)
{
}

ToolPaletteButtonItem::~ToolPaletteButtonItem()
{
    // Deferred, since the item may be removed while the button is still emitting a signal, for
    // example when a triggered action removes itself from the palette.
    if (QWidget* button = widget())
        button->deleteLater();
}

ToolPaletteWidgetItem::ToolPaletteWidgetItem(ToolPalette* palette, QAction* action)
    : ToolPaletteItem(requestWidget(palette, action), action)
{
}

ToolPaletteWidgetItem::~ToolPaletteWidgetItem()
{
    // The cast yields null once the action is gone, and there is then nobody to release the widget
    // to.
    auto* widgetAction = qobject_cast<QWidgetAction*>(action());
    if (widgetAction && widget())
        widgetAction->releaseWidget(widget());
}

ToolPaletteSeparator::ToolPaletteSeparator(Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent)
    , m_orientation(orientation)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setOrientation(orientation);
}

void ToolPaletteSeparator::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    setFrameStyle((orientation == Qt::Horizontal ? QFrame::VLine : QFrame::HLine) | QFrame::Sunken);
}

ToolPaletteSeparatorItem::ToolPaletteSeparatorItem(ToolPalette* palette, QAction* action)
    : ToolPaletteItem(new ToolPaletteSeparator(palette->orientation(), palette), action)
{
    // The cast holds because the constructor has just passed a ToolPaletteSeparator to the base
    // class.
    QObject::connect(palette, &ToolPalette::orientationChanged, static_cast<ToolPaletteSeparator*>(widget()),
        &ToolPaletteSeparator::setOrientation);
}

ToolPaletteSeparatorItem::~ToolPaletteSeparatorItem()
{
    delete widget();
}

int ToolPaletteSeparatorItem::extent() const
{
    return widget()->style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, widget());
}

bool ToolPaletteSeparatorItem::horizontal() const
{
    return static_cast<const ToolPaletteSeparator*>(widget())->orientation() == Qt::Horizontal;
}

// The -1 means no wish across the line; the layout replaces it with the full thickness. With an
// extent of 6 in a horizontal palette the hint is (6, -1) and the minimum (6, 0).
QSize ToolPaletteSeparatorItem::sizeHint() const
{
    return horizontal() ? QSize(extent(), -1) : QSize(-1, extent());
}

QSize ToolPaletteSeparatorItem::minimumSize() const
{
    return horizontal() ? QSize(extent(), 0) : QSize(0, extent());
}

QSize ToolPaletteSeparatorItem::maximumSize() const
{
    return horizontal() ? QSize(extent(), Unbounded) : QSize(Unbounded, extent());
}

// A separator grows across the line only, so it gets no share of spare length along it.
Qt::Orientations ToolPaletteSeparatorItem::expandingDirections() const
{
    return horizontal() ? Qt::Vertical : Qt::Horizontal;
}

} // namespace Nuvra::GUI
