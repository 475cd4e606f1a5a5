/*
 * Places dock lines around one central widget and tells a window which side holds a given palette.
 * m_sides keeps one list per side, and a line's index in its list is its depth from the window's
 * edge. A depth with no line is a null entry, so code that walks the lists tests for null. The
 * layout owns the items, while the widgets belong to their parent. Sizes are summed from the lines
 * and the centre, and setGeometry cuts each line's strip off the rectangle before the centre gets
 * what remains.
 */
#include "gui/docking/nuvramainwindow.h"

#include "gui/docking/linedock.h"
#include "gui/toolpalette/styleoptiontoolpalette.h"
#include "gui/toolpalette/toolpalette.h"

namespace Nuvra::GUI {

namespace {
// Entry s names the side of m_sides[s], so this order, the index choice in addLineDock and the s <
// 2 test in summed have to change together.
constexpr eDockArea SideAreas[4] = { DockLeft, DockRight, DockTop, DockBottom };
}

MainDockLayout::MainDockLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

MainDockLayout::~MainDockLayout()
{
    for (QLayoutItem* item : all())
        delete item;
}

// Gives a flat numbering with the empty depths left out. count, itemAt and takeAt all use it, so
// an index here is not a depth: left lines at depths 0 and 2 plus a centre get indexes 0, 1 and 2.
QList<QLayoutItem*> MainDockLayout::all() const
{
    QList<QLayoutItem*> items;
    for (const QList<QLayoutItem*>& list : m_sides)
        for (QLayoutItem* item : list)
            if (item)
                items.append(item);
    if (m_central)
        items.append(m_central);
    return items;
}

void MainDockLayout::addLineDock(eDockArea side, LineDock* line)
{
    const int index = side == DockLeft ? 0 : side == DockRight ? 1 : side == DockTop ? 2 : 3;
    addChildWidget(line);
    QList<QLayoutItem*>& list = m_sides[index];
    auto* item = new QWidgetItem(line);
    // A hole left by an earlier removal is filled first, and the other lines keep their depths: {
    // A, null, C } takes the new line at depth 1.
    const qsizetype free = list.indexOf(nullptr);
    if (free >= 0)
        list[free] = item;
    else
        list.append(item);
    invalidate();
}

void MainDockLayout::setCentralWidget(QWidget* widget)
{
    delete m_central;
    m_central = nullptr;
    if (widget) {
        addChildWidget(widget);
        m_central = new QWidgetItem(widget);
    }
    invalidate();
}

fDockArea MainDockLayout::widgetArea(const QWidget* widget) const
{
    if (!widget)
        return {};
    // Only lines are in the lists, so a widget that sits directly in a line is looked up through
    // its parent.
    const QWidget* wanted = qobject_cast<const LineDock*>(widget->parentWidget()) ? widget->parentWidget() : widget;
    for (int s = 0; s < 4; ++s)
        for (const QLayoutItem* item : m_sides[s])
            if (item && item->widget() == wanted)
                return SideAreas[s];
    return {};
}

void MainDockLayout::removeLineDock(LineDock* line)
{
    for (int s = 0; s < 4; ++s) {
        QList<QLayoutItem*>& list = m_sides[s];
        for (qsizetype depth = 0; depth < list.size(); ++depth) {
            if (!list[depth] || list[depth]->widget() != line)
                continue;
            delete list[depth];
            list[depth] = nullptr;
            // s ^ 1 swaps 0 with 1 and 2 with 3, which gives the facing side. While that side
            // still has a line at this depth, the null entry stays as a placeholder and no depth
            // shifts.
            const QList<QLayoutItem*>& opposite = m_sides[s ^ 1];
            if (depth < opposite.size() && opposite[depth])
                return;
            for (QList<QLayoutItem*>& each : m_sides) {
                if (depth < each.size()) {
                    delete each[depth];
                    each.removeAt(depth);
                }
            }
            invalidate();
            return;
        }
    }
}

void MainDockLayout::addItem(QLayoutItem* item)
{
    // Widgets come in through addLineDock and setCentralWidget; a stray item becomes the centre.
    if (!m_central)
        m_central = item;
    else
        delete item;
}

QLayoutItem* MainDockLayout::itemAt(int index) const
{
    return all().value(index, nullptr);
}

QLayoutItem* MainDockLayout::takeAt(int index)
{
    QLayoutItem* item = itemAt(index);
    if (!item)
        return nullptr;
    if (item == m_central) {
        m_central = nullptr;
    } else {
        // The entry is nulled and not removed, so deeper lines on that side keep their depth. The
        // item now belongs to the caller.
        for (QList<QLayoutItem*>& list : m_sides) {
            const qsizetype at = list.indexOf(item);
            if (at >= 0)
                list[at] = nullptr;
        }
    }
    invalidate();
    return item;
}

int MainDockLayout::count() const
{
    return int(all().size());
}

QSize MainDockLayout::summed(QSize (QLayoutItem::*size)() const) const
{
    // Side lines add their thickness to the centre's size.
    QSize total = m_central ? (m_central->*size)() : QSize(0, 0);
    for (int s = 0; s < 4; ++s)
        for (const QLayoutItem* item : m_sides[s])
            if (item && !item->isEmpty())
                total += s < 2 ? QSize((item->*size)().width(), 0) : QSize(0, (item->*size)().height());
    return total;
}

QSize MainDockLayout::sizeHint() const
{
    return summed(&QLayoutItem::sizeHint);
}

QSize MainDockLayout::minimumSize() const
{
    return summed(&QLayoutItem::minimumSize);
}

void MainDockLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Top and bottom lines span the width; left and right lines fill the height between them.
    QRect rest = rect;
    for (int s : { 2, 3 }) {
        for (QLayoutItem* item : m_sides[s]) {
            if (!item || item->isEmpty())
                continue;
            // A line gets no more than what is left, so in a small window the inner lines are
            // squeezed first.
            const int h = qMin(item->sizeHint().height(), rest.height());
            if (s == 2) {
                item->setGeometry(QRect(rest.left(), rest.top(), rest.width(), h));
                rest.setTop(rest.top() + h);
            } else {
                // QRect::bottom() is the last row inside the rectangle, hence the + 1. With rows 0
                // to 99 left and h = 20, the line gets rows 80 to 99 and the rest ends at row 79.
                item->setGeometry(QRect(rest.left(), rest.bottom() - h + 1, rest.width(), h));
                rest.setBottom(rest.bottom() - h);
            }
        }
    }
    for (int s : { 0, 1 }) {
        for (QLayoutItem* item : m_sides[s]) {
            if (!item || item->isEmpty())
                continue;
            const int w = qMin(item->sizeHint().width(), rest.width());
            if (s == 0) {
                item->setGeometry(QRect(rest.left(), rest.top(), w, rest.height()));
                rest.setLeft(rest.left() + w);
            } else {
                item->setGeometry(QRect(rest.right() - w + 1, rest.top(), w, rest.height()));
                rest.setRight(rest.right() - w);
            }
        }
    }
    if (m_central)
        m_central->setGeometry(rest);
}

// Constructing the layout with the window as its parent also installs it as the window's layout.
NuvraMainWindow::NuvraMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : BaseDock(parent, flags)
    , m_layout(new MainDockLayout(this))
{
}

void NuvraMainWindow::getStyleOptionInfo(StyleOptionToolPalette* option, const ToolPalette* palette) const
{
    if (option)
        option->area = int(m_layout->widgetArea(palette));
}

void NuvraMainWindow::addItem(QObject*, PDockOptions)
{
    // The window offers no zone of its own (its dock type is none), so nothing is ever dropped here.
}

} // namespace Nuvra::GUI
