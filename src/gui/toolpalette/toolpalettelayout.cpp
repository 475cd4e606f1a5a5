/*
 * Places the palette's items one after another in a single line and caches their sizes.
 * updateGeomArray gathers the sizes of the non-empty items and the totals whenever m_dirty is set;
 * the size queries and setGeometry all start from that cache. Whatever changes an item, the
 * orientation or the movable flag must therefore call invalidate. The layout also watches for the
 * tear-off: a press on the handle stores the start point, and a move far enough from it calls the
 * palette's detach.
 */
#include "gui/toolpalette/toolpalettelayout.h"

#include "gui/docking/docking.h"
#include "gui/toolpalette/styleoptiontoolpalette.h"
#include "gui/toolpalette/toolpalette.h"
#include "gui/toolpalette/toolpaletteitem.h"

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidgetAction>

namespace Nuvra::GUI {

namespace {
constexpr int Unbounded = QWIDGETSIZE_MAX;

// Length along the line and across it.
int along(const QSize& size, Qt::Orientation o)
{
    return o == Qt::Horizontal ? size.width() : size.height();
}
int across(const QSize& size, Qt::Orientation o)
{
    return o == Qt::Horizontal ? size.height() : size.width();
}
// The inverse of along and across: make(100, 20, Qt::Vertical) is QSize(20, 100), from which they
// read 100 and 20 again.
QSize make(int alongLength, int acrossLength, Qt::Orientation o)
{
    return o == Qt::Horizontal ? QSize(alongLength, acrossLength) : QSize(acrossLength, alongLength);
}
} // namespace

ToolPaletteLayout::ToolPaletteLayout(ToolPalette* palette)
    : QLayout(palette)
{
    const int side = palette->style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, palette);
    iconSize = QSize(side, side);
    setContentsMargins(0, 0, 0, 0);
    // Makes the palette widget's own minimum and maximum size follow those computed here.
    setSizeConstraint(QLayout::SetMinAndMaxSize);
    setSpacing(Spacing);
}

ToolPaletteLayout::~ToolPaletteLayout()
{
    // QLayout leaves the deletion of items to the subclass that stores them.
    while (!m_items.isEmpty())
        delete m_items.takeFirst();
}

ToolPalette* ToolPaletteLayout::palette() const
{
    return static_cast<ToolPalette*>(parentWidget());
}

void ToolPaletteLayout::insertAction(int index, QAction* action)
{
    if (!action)
        return;
    ToolPalette* owner = palette();
    QLayoutItem* item;
    // Tested first, so a widget action shows its widget even if it is marked as a separator.
    if (qobject_cast<QWidgetAction*>(action))
        item = new ToolPaletteWidgetItem(owner, action);
    else if (action->isSeparator())
        item = new ToolPaletteSeparatorItem(owner, action);
    else
        item = new ToolPaletteButtonItem(owner, action);
    // As unsigned, -1 becomes a huge number and is appended like any index past the end; an index
    // equal to the size inserts at the end too.
    if (unsigned(index) > unsigned(m_items.size()))
        m_items.append(item);
    else
        m_items.insert(index, item);
}

void ToolPaletteLayout::invalidate()
{
    // Qt also calls this when a child widget reports a changed size hint, so the cache is renewed
    // in that case as well.
    m_dirty = true;
    QLayout::invalidate();
}

// QLayout requires this function, but items enter through insertAction, since each is built from
// an action.
void ToolPaletteLayout::addItem(QLayoutItem*) { }

Qt::Orientations ToolPaletteLayout::expandingDirections() const
{
    return Qt::Orientations(orientation);
}

int ToolPaletteLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* ToolPaletteLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

int ToolPaletteLayout::indexOf(const QWidget* widget) const
{
    return QLayout::indexOf(widget);
}

// The item passes to the caller, who has to delete it, while its widget is given up here. A button
// or separator is hidden at once because its deletion waits for the event loop.
QLayoutItem* ToolPaletteLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    auto* paletteItem = dynamic_cast<ToolPaletteItem*>(item);
    auto* widgetAction = paletteItem ? qobject_cast<QWidgetAction*>(paletteItem->action()) : nullptr;
    if (widgetAction) {
        widgetAction->releaseWidget(item->widget());
    } else if (QWidget* widget = item->widget()) {
        widget->hide();
        widget->deleteLater();
    }
    invalidate();
    return item;
}

// Zero means there is no handle; the callers then leave out the spacing after it as well.
int ToolPaletteLayout::handleExtent() const
{
    if (!movable || !Docking::isGlobalMovable() || !parentWidget())
        return 0;
    return parentWidget()->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, parentWidget());
}

QRect ToolPaletteLayout::handleRect() const
{
    ToolPalette* owner = palette();
    StyleOptionToolPalette option;
    owner->initStyleOption(&option);
    QRect rect = owner->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, owner);
    if (rect.isValid())
        return rect;
    // A style that does not place the handle of a palette: the strip at the start of the line.
    const int f = owner->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, owner);
    const int e = owner->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, owner);
    // The corners are inclusive, hence the - 1. With a frame of 2, an extent of 10 and a height of
    // 30 the strip runs from (2, 2) to (11, 27), which is 10 wide and 26 high.
    if (orientation == Qt::Horizontal)
        return QRect(QPoint(f, f), QPoint(f + e - 1, owner->height() - 1 - f));
    return QRect(QPoint(f, f), QPoint(owner->width() - 1 - f, f + e - 1));
}

void ToolPaletteLayout::updateGeomArray() const
{
    if (!m_dirty)
        return;
    const Qt::Orientation o = orientation;
    int left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    const int handle = handleExtent();
    if (handle) {
        if (o == Qt::Horizontal)
            left += handle + spacing();
        else
            top += handle + spacing();
    }
    const int marginsAlong = o == Qt::Horizontal ? left + right : top + bottom;
    const int marginsAcross = o == Qt::Horizontal ? top + bottom : left + right;
    m_geometry.clear();
    int minimumSum = 0;
    int hintSum = 0;
    int minimumAcross = 0;
    int hintAcross = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const QLayoutItem* item = m_items.at(i);
        if (item->isEmpty())
            continue;
        LayoutStruct entry { item->sizeHint(), item->maximumSize(), item->minimumSize(), false };
        // An item counts as expanding only if its sizes leave it room along the line, either below
        // or above its hint.
        entry.expanding = (item->expandingDirections() & o)
            && (along(entry.minimumSize, o) < along(entry.sizeHint, o)
                || along(entry.sizeHint, o) < along(entry.maximumSize, o));
        m_geometry.push_back(entry);
        // The last item is followed by no gap: three visible buttons of 24 with a spacing of 2 add
        // up to 26 + 26 + 24 = 76.
        const int gap = i == m_items.size() - 1 ? 0 : spacing();
        minimumSum += along(entry.minimumSize, o) + gap;
        hintSum += along(entry.sizeHint, o) + gap;
        minimumAcross = qMax(minimumAcross, across(entry.minimumSize, o));
        hintAcross = qMax(hintAcross, across(entry.sizeHint, o));
    }
    const int minAcross = marginsAcross + minimumAcross;
    m_minimum = make(marginsAlong + minimumSum, minAcross, o);
    // The length is unlimited, but across the line the maximum equals the minimum, so the
    // thickness is fixed and the hint below is cut to it.
    m_maximum = make(Unbounded, qMax(marginsAcross, minAcross), o);
    const QSize hint = make(marginsAlong + hintSum, marginsAcross + hintAcross, o);
    m_hint = hint.expandedTo(m_minimum).boundedTo(m_maximum);
    m_dirty = false;
}

QSize ToolPaletteLayout::minimumSize() const
{
    updateGeomArray();
    return m_minimum;
}

QSize ToolPaletteLayout::maximumSize() const
{
    updateGeomArray();
    return m_maximum;
}

QSize ToolPaletteLayout::sizeHint() const
{
    updateGeomArray();
    return m_hint;
}

void ToolPaletteLayout::setGeometry(const QRect& rect)
{
    // The same rectangle still needs a new pass when the cache is out of date, for example after
    // an action was added.
    if (!m_dirty && rect == geometry())
        return;
    // Stores the rectangle from which contentsRect is computed below, so it has to come first.
    QLayout::setGeometry(rect);
    updateGeomArray();
    const Qt::Orientation o = orientation;
    const QRect c = contentsRect();
    const int lengthAlong = o == Qt::Horizontal ? c.width() : c.height();
    const int lengthAcross = o == Qt::Horizontal ? c.height() : c.width();
    // Only spare length is shared out; in a rectangle shorter than the hint the items keep their
    // hinted length and run past the end.
    int extra = qMax(0, lengthAlong - along(m_hint, o));
    int expanding = 0;
    if (extra > 0)
        for (const LayoutStruct& entry : m_geometry)
            expanding += entry.expanding ? 1 : 0;
    int position = o == Qt::Horizontal ? c.left() : c.top();
    if (const int handle = handleExtent())
        position += handle + spacing();
    const int startAcross = o == Qt::Horizontal ? c.top() : c.left();
    std::vector<QRect> rects;
    rects.reserve(m_geometry.size());
    for (const LayoutStruct& entry : m_geometry) {
        int main = along(entry.sizeHint, o);
        int cross = across(entry.sizeHint, o);
        if (cross < 0)
            cross = lengthAcross;
        if (extra > 0 && entry.expanding && expanding > 0) {
            // Dividing by the number of expanding items still to come uses up the rounding
            // remainder: 10 spare pixels for three items are given as 3, 3 and 4. What an item
            // cannot take because of its maximum stays in extra for the later ones.
            int add = qMin(extra / expanding, along(entry.maximumSize, o) - main);
            add = qMax(add, along(entry.minimumSize, o) - main);
            extra -= add;
            --expanding;
            main += add;
        }
        // Centres an item across the line: 24 in a thickness of 30 starts 3 in. A thicker one
        // starts at the edge.
        const int offset = lengthAcross - cross > 0 ? (lengthAcross - cross) / 2 : 0;
        rects.push_back(o == Qt::Horizontal ? QRect(position, startAcross + offset, main, cross)
                                            : QRect(startAcross + offset, position, cross, main));
        position += main + spacing();
    }
    // Showing and hiding send events, so both wait until the walk over m_items is done and the
    // widgets are in place.
    QList<QWidget*> toShow;
    QList<QWidget*> toHide;
    size_t k = 0;
    for (QLayoutItem* item : m_items) {
        QWidget* widget = item->widget();
        if (!item->isEmpty()) {
            // k counts the non-empty items in the same order as m_geometry; the check covers an
            // item that became non-empty after the sizes were gathered.
            if (k < rects.size())
                item->setGeometry(rects[k]);
            ++k;
            if (widget && widget->isHidden())
                toShow.append(widget);
        } else if (widget && !widget->isHidden()) {
            toHide.append(widget);
        }
    }
    for (QWidget* widget : toShow)
        widget->show();
    for (QWidget* widget : toHide)
        widget->hide();
}

bool ToolPaletteLayout::onMousePress(QMouseEvent* event)
{
    if (!movable || !Docking::isGlobalMovable() || event->button() != Qt::LeftButton)
        return false;
    if (!handleRect().contains(event->position().toPoint()))
        return false;
    // Kept in global coordinates, which detach needs for placing the floating dock.
    m_dragStart = event->globalPosition().toPoint();
    return true;
}

bool ToolPaletteLayout::onMouseMove(QMouseEvent* event)
{
    if (!m_dragStart || !(event->buttons() & Qt::LeftButton))
        return false;
    const QPoint global = event->globalPosition().toPoint();
    // The horizontal and vertical distances are added, so a move by (3, 4) counts as 7; a sum
    // equal to the limit does not yet tear off.
    if ((global - *m_dragStart).manhattanLength() <= TearOffDistance)
        return false;
    // Copied and cleared before detach, so a further mouse move cannot start a second detach from
    // the same press.
    const QPoint start = *m_dragStart;
    m_dragStart.reset();
    palette()->detach(global, start);
    return true;
}

} // namespace Nuvra::GUI
