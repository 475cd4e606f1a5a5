/*
 * Lays dock items out one after another along a line, keeps pinned ones at its ends and scrolls
 * the rest when they do not fit. setupGeom gathers limits and preferred lengths into cached
 * records and totals, which the size queries and setGeometry share until invalidate marks them
 * stale. setGeometry then hands out the length, places items, splitters and scroll bar, and
 * applies the scroll offset. Splitter drags, scrolling and scroll requests change shared state and
 * invalidate, so that the next pass places everything again. While a pass runs, m_inLayoutPass
 * makes invalidate do nothing.
 */
#include "gui/docking/linedocklayout.h"

#include "gui/base/stylelink.h"
#include "gui/docking/dockpanelgroup.h"
#include "gui/docking/floatingdock.h"
#include "gui/toolpalette/toolpalette.h"

#include <QtWidgets/QStyle>

#include <algorithm>

namespace Nuvra::GUI {

namespace {
// A splitter drag starts to count from this distance.
constexpr int DragThreshold = 4;

QSize capped(const QSize& s)
{
    return QSize(qMin(s.width(), DockSizeLimit), qMin(s.height(), DockSizeLimit));
}

// Null for a null widget and for one with a different layout, so callers test the result.
DockPanelGroupLayout* groupLayout(QWidget* widget)
{
    return widget ? qobject_cast<DockPanelGroupLayout*>(widget->layout()) : nullptr;
}
} // namespace

LineDockLayoutItem::LineDockLayoutItem(QWidget* widget)
    : QWidgetItem(widget)
    , m_guard(widget)
{
}

// A widget of another kind asks for the size it has now, so a length set by a splitter drag
// carries over into the next setupGeom.
QSize LineDockLayoutItem::sizeHint() const
{
    QWidget* w = widget();
    if (qobject_cast<DockPanelGroup*>(w) || qobject_cast<ToolPalette*>(w))
        return QWidgetItem::sizeHint();
    return w->size();
}

LineDockScrollBar::LineDockScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

void LineDockScrollBar::showEvent(QShowEvent* event)
{
    QScrollBar::showEvent(event);
    emit showing();
}

LineDockLayout::LineDockLayout(fDockArea area, QWidget* parent)
    : QLayout(parent)
    , m_area(area)
    , m_scrollBar(nullptr)
{
    // Made once every member is set: a new child of the line invalidates this layout.
    m_scrollBar = new LineDockScrollBar(dockOrientation(area), parent);
    setContentsMargins(0, 0, 0, 0);
    setSpacing(parent->style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, parent));
    m_scrollBar->hide();
    m_scrollBar->setSingleStep(20);
    StyleLink::setNuvraShape(m_scrollBar, "ScrollMidi");
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &LineDockLayout::onValueChanged);
    connect(m_scrollBar, &LineDockScrollBar::showing, this, &LineDockLayout::onShowScrollBar);
    // Queued, so that the scroll is worked out from the event loop and not in the middle of the
    // insertion that asks for it.
    connect(this, &LineDockLayout::scrollToWidget, this, &LineDockLayout::onScrollToWidget, Qt::QueuedConnection);
}

LineDockLayout::~LineDockLayout()
{
    // Deletes the items still in the list. One handed out by takeAt belongs to its caller.
    qDeleteAll(m_items);
}

bool LineDockLayout::isFloating() const
{
    return qobject_cast<FloatingDock*>(parentWidget()) != nullptr;
}

void LineDockLayout::invalidate()
{
    // Moving children or the scroll bar during a pass can lead back here. Going on would clear the
    // splitters that the pass is just collecting.
    if (m_inLayoutPass)
        return;
    m_geom.clear();
    m_splitters.clear();
    m_dirty = true;
    QLayout::invalidate();
}

void LineDockLayout::addItem(QLayoutItem* item)
{
    if (!item)
        return;
    if (auto* lineItem = dynamic_cast<LineDockLayoutItem*>(item)) {
        insertItem(-1, lineItem, true);
        return;
    }
    // A foreign item brings its widget in as a line item of its own.
    QWidget* widget = item->widget();
    // The layout owns an item passed to it, so the foreign wrapper goes. Its widget outlives it
    // and was read beforehand.
    delete item;
    if (widget)
        insertItem(-1, new LineDockLayoutItem(widget), true);
}

int LineDockLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* LineDockLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* LineDockLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // The item leaves the list before its widget loses its parent. Qt reports the lost child to
    // the layout, which would otherwise find the item again, take it out and delete it a second
    // time.
    LineDockLayoutItem* item = m_items.takeAt(index);
    // A widget being destroyed is only forgotten: it is no longer a widget to reparent.
    if (QWidget* widget = item->liveWidget()) {
        if (auto* group = qobject_cast<DockPanelGroup*>(widget)) {
            // The group may live on in another line, where its tab changes must not scroll this
            // one.
            disconnect(group, &DockPanelGroup::currentChanged, this, &LineDockLayout::onChildGroupTabChanged);
            disconnect(group, &DockPanelGroup::scrollGroup, this, &LineDockLayout::onScrollGroup);
        }
        widget->setParent(nullptr);
    }
    invalidate();
    return item;
}

void LineDockLayout::connectGroup(QWidget* widget)
{
    if (auto* group = qobject_cast<DockPanelGroup*>(widget)) {
        // Queued, so the slots run once the group has finished its change; sender() still gives
        // the group there. Such a call may arrive after the group has left the line, which
        // onScrollToWidget checks for.
        connect(group, &DockPanelGroup::currentChanged, this, &LineDockLayout::onChildGroupTabChanged,
            Qt::QueuedConnection);
        connect(group, &DockPanelGroup::scrollGroup, this, &LineDockLayout::onScrollGroup, Qt::QueuedConnection);
    }
}

void LineDockLayout::placeIn(int index, LineDockLayoutItem* item, QWidget* widget, bool show)
{
    if (auto* dock = qobject_cast<BaseDock*>(widget))
        dock->setAlloweedArea(m_area);
    connectGroup(widget);
    addChildWidget(widget);
    // An index of -1 or past the end appends. LineDock::addItem counts on this when it moves
    // several items behind the last one.
    if (index < 0 || index > m_items.size())
        index = int(m_items.size());
    // In the list before it shows: showing may lay the line out, and a line without items hides.
    m_items.insert(index, item);
    invalidate();
    if (show)
        widget->setVisible(true);
}

void LineDockLayout::insertWidget(int index, QWidget* widget, bool show, bool scrollTo)
{
    if (!widget)
        return;
    // The last palette or panel group inserted decides the type; other widgets leave it as it is.
    // The type later decides whether the side options limit the thickness.
    if (qobject_cast<ToolPalette*>(widget))
        m_dockType = DockTypeToolPalettes;
    else if (qobject_cast<DockPanelGroup*>(widget))
        m_dockType = DockTypePanelGroups;
    placeIn(index, new LineDockLayoutItem(widget), widget, show);
    if (scrollTo)
        emit scrollToWidget(widget);
}

// The path from addItem: it takes a ready item and leaves m_dockType unchanged.
void LineDockLayout::insertItem(int index, LineDockLayoutItem* item, bool show)
{
    if (!item)
        return;
    placeIn(index, item, item->widget(), show);
}

// Intersects the areas of the items that are not hidden. A panel allowed left and right beside one
// allowed left and top leaves left; a line without such items allows DockAll.
fDockArea LineDockLayout::allowedAreas() const
{
    fDockArea areas = DockAll;
    for (const LineDockLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        if (const auto* group = qobject_cast<const DockPanelGroup*>(item->widget())) {
            for (const DockPanel* panel : group->panels())
                areas &= panel->allowedAreas();
        } else if (const auto* palette = qobject_cast<const ToolPalette*>(item->widget())) {
            areas &= palette->allowedAreas();
        }
    }
    return areas;
}

// Besides answering, this stores the splitter it hits in activeSplitter, the index of the item
// before it. During a drag it says yes without a test, so the active splitter stays the same when
// the cursor runs ahead of it.
bool LineDockLayout::inSplitter(const QPoint& globalPos)
{
    if (splitterDrag)
        return true;
    const QPoint p = parentWidget()->mapFromGlobal(globalPos);
    // The cast drops the fraction. A scale of 1.5 widens the grab area by 1 pixel on both sides
    // along the line, so a splitter of 4 pixels can be grabbed over 6.
    const int s = static_cast<int>(StyleLink::styleScale());
    for (auto it = m_splitters.cbegin(); it != m_splitters.cend(); ++it) {
        const QRect r = vertical() ? it->rect.adjusted(0, -s, 0, s) : it->rect.adjusted(-s, 0, s, 0);
        if (r.contains(p)) {
            activeSplitter = it.key();
            return true;
        }
    }
    return false;
}

bool LineDockLayout::onMouseMove(const QPoint& globalPos)
{
    if (!splitterDrag || globalPos == lastMousePos)
        return false;
    const int d = along(globalPos) - along(lastMousePos);
    // lastMousePos stays put until a step is applied, so small moves add up: two of 2 pixels reach
    // the threshold together.
    if (qAbs(d) < DragThreshold)
        return false;
    LineDockLayoutItem* item = m_items.value(activeSplitter, nullptr);
    if (!item || item->isEmpty())
        return false;
    const QRect current = item->geometry();
    const int wanted = along(current.size()) + d;
    // With a length of 100, a minimum of 60 and a move of -50, wanted is 50 and length 60. The cut
    // of -10 then moves the cursor 10 pixels forward again.
    const int length = qMin(qMax(wanted, along(item->minimumSize())), along(item->maximumSize()));
    QPoint corrected = globalPos;
    if (length != wanted) {
        // Back onto the splitter, which the limit stopped.
        const int cut = wanted - length;
        corrected -= vertical() ? QPoint(0, cut) : QPoint(cut, 0);
        Docking::placeCursor(corrected);
    }
    if (length == along(current.size()))
        return false;
    if (DockPanelGroupLayout* group = groupLayout(item->widget()))
        group->resizeFlags |= vertical() ? 2 : 1;
    QRect next = current;
    if (vertical())
        next.setHeight(length);
    else
        next.setWidth(length);
    item->setGeometry(next);
    // The corrected point, not the raw one, or the next step would count the cut-off distance
    // again.
    lastMousePos = corrected;
    invalidate();
    return true;
}

bool LineDockLayout::onHoverEnter(const QPoint& globalPos)
{
    // True just when the resize cursor is newly set. hoverCursor remembers that it is, so it is
    // set once and taken back when the pointer leaves the splitter or, in LineDock, the line.
    if (hoverCursor) {
        if (!inSplitter(globalPos)) {
            parentWidget()->unsetCursor();
            hoverCursor = false;
        }
        return false;
    }
    if (!inSplitter(globalPos))
        return false;
    hoverCursor = true;
    parentWidget()->setCursor(vertical() ? Qt::SplitVCursor : Qt::SplitHCursor);
    return true;
}

bool LineDockLayout::onHoverMove(const QPoint& globalPos)
{
    // The pointer may enter the line away from a splitter and reach one later, so a move needs the
    // same test.
    return onHoverEnter(globalPos);
}

void LineDockLayout::setupGeom()
{
    if (!m_dirty)
        return;
    QList<LineDockLayoutItem*> present;
    for (LineDockLayoutItem* item : m_items)
        if (!item->isEmpty())
            present.append(item);
    // A line with nothing to show hides itself. It stays dirty with no records, so the next query
    // tries again and setGeometry returns early.
    if (present.isEmpty()) {
        parentWidget()->setVisible(false);
        return;
    }
    const int k = parentWidget()->style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, parentWidget());
    const Qt::Orientation lineOrientation = orientation();
    std::vector<LayoutStruct> records;
    qint64 maxSum = 0;
    qint64 minSum = 0;
    qint64 prefSum = 0;
    for (LineDockLayoutItem* item : present) {
        // A widget whose own layout waits for its turn (a palette just turned) reports stale limits.
        if (QLayout* own = item->widget()->layout())
            own->activate();
        LayoutStruct r;
        r.maximum = item->maximumSize();
        r.minimum = item->minimumSize();
        r.hint = item->sizeHint();
        // The place in m_items, hidden items included, because activeSplitter and the keys of
        // m_splitters count the same way.
        r.index = int(m_items.indexOf(item));
        // Capped at each step, since a few items with huge maximums would otherwise add up far
        // beyond the limit.
        maxSum = qMin<qint64>(maxSum + along(r.maximum), DockSizeLimit);
        minSum += along(r.minimum);
        prefSum += along(r.hint);
        if (item->expandingDirections() & lineOrientation) {
            r.canGrow = along(r.hint) < along(r.maximum);
            r.canShrink = along(r.minimum) < along(r.hint);
        }
        QWidget* widget = item->widget();
        if (qobject_cast<ToolPalette*>(widget))
            r.pinned = true;
        else if (auto* group = qobject_cast<DockPanelGroup*>(widget))
            r.pinned = group->hasPinnedVisiblePanel();
        records.push_back(r);
    }
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        // An item that can still grow gets at least the splitter's width behind it. Two items of
        // 100 and 150 with a gap of 4 prefer 254; nothing is added after the last one.
        const int gap = along(records[i].hint) < along(records[i].maximum) ? qMax(spacing(), k) : spacing();
        minSum += gap;
        maxSum = qMin<qint64>(maxSum + gap, DockSizeLimit);
        prefSum += gap;
    }
    // Only one record shares out length: the last that may in a vertical line, the very last in a
    // horizontal one.
    if (vertical()) {
        int keep = -1;
        for (int i = int(records.size()) - 1; i >= 0 && keep < 0; --i)
            if (records[i].canGrow || records[i].canShrink)
                keep = i;
        for (int i = 0; i < int(records.size()); ++i)
            if (i != keep)
                records[i].canGrow = records[i].canShrink = false;
    } else {
        // The last record keeps its own flags. If it can neither grow nor shrink, no item of a
        // horizontal line takes up a change.
        for (size_t i = 0; i + 1 < records.size(); ++i)
            records[i].canGrow = records[i].canShrink = false;
    }
    if (auto* floating = qobject_cast<FloatingDock*>(parentWidget())) {
        // The first item changes when items are inserted, taken out or hidden, so the filter is
        // removed from the present ones before the current first gets it.
        for (LineDockLayoutItem* item : present)
            item->widget()->removeEventFilter(floating);
        present.first()->widget()->installEventFilter(floating);
    }
    // Only the leading and trailing runs stay pinned.
    int first = -1;
    int last = -1;
    for (int i = 0; i < int(records.size()); ++i) {
        if (!records[i].pinned) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // With pinned, free, pinned, free, pinned, first is 1 and last is 3, and the pinned one in the
    // middle scrolls with its neighbours. If every record is pinned, first stays -1 and all keep
    // their flag.
    for (int i = first; first >= 0 && i <= last; ++i)
        records[i].pinned = false;
    m_geom = records;

    int acrossMin = 0;
    int acrossMax = 0;
    int acrossHint = 0;
    for (const LayoutStruct& r : m_geom) {
        acrossMin = qMax(acrossMin, across(r.minimum));
        acrossMax = qMax(acrossMax, across(r.maximum));
        acrossHint = qMax(acrossHint, across(r.hint));
    }
    acrossMax = qMax(acrossMax, acrossMin);
    // Without a user resize a line of several items keeps its thickness.
    const int acrossPref = (present.size() == 1 || userResize != 0) ? acrossHint : across(m_preferred);
    // Totals go back to int after capping. The maximum is raised to the minimum first, so the
    // preferred size has a valid range to be fitted into.
    m_minimum = capped(make(int(qMin<qint64>(minSum, DockSizeLimit)), acrossMin));
    m_maximum = capped(make(int(maxSum), acrossMax)).expandedTo(m_minimum);
    m_preferred = capped(make(int(qMin<qint64>(prefSum, DockSizeLimit)), acrossPref))
                      .expandedTo(m_minimum)
                      .boundedTo(m_maximum);
    m_dirty = false;
}

int LineDockLayout::scrollBarAcross() const
{
    // isHidden, not isVisible: a bar that is switched on in a line not yet on screen already
    // counts.
    if (m_scrollBar->isHidden() || m_dockType == DockTypeToolPalettes)
        return 0;
    return across(m_scrollBar->sizeHint());
}

// Zero in the side options means no limit, and the maximum has the last word. A preferred
// thickness of 200 with a minimum of 190 and a bar of 17 gives 207; a side maximum of 180 brings
// it to 180.
QSize LineDockLayout::sizeHint() const
{
    const_cast<LineDockLayout*>(this)->setupGeom();
    int a = qMax(across(m_preferred), across(m_minimum) + scrollBarAcross());
    if (m_dockType == DockTypePanelGroups) {
        if (const int m = m_sideOptions.minimum())
            a = qMax(a, m);
        if (const int M = m_sideOptions.maximum())
            a = qMin(a, M);
    }
    return make(along(m_preferred), a);
}

QSize LineDockLayout::minimumSize() const
{
    const_cast<LineDockLayout*>(this)->setupGeom();
    int a = across(m_minimum) + scrollBarAcross();
    if (m_dockType == DockTypePanelGroups) {
        // The side's minimum replaces the one from the items, bar included, and does not just
        // raise it.
        if (const int m = m_sideOptions.minimum())
            a = m;
    }
    return make(along(m_minimum), a);
}

QSize LineDockLayout::maximumSize() const
{
    const_cast<LineDockLayout*>(this)->setupGeom();
    int a = qMin(qMax(across(m_maximum), across(m_minimum) + scrollBarAcross()), DockSizeLimit);
    if (m_dockType == DockTypePanelGroups) {
        if (const int M = m_sideOptions.maximum())
            a = M;
    }
    return make(along(m_maximum), a);
}

void LineDockLayout::setGeometry(const QRect& r)
{
    const QRect old = geometry();
    if (!m_dirty && r == old)
        return;
    bool widthChanged = false;
    bool heightChanged = false;
    // QLayout::invalidate resets the stored rectangle. After a changed item nothing counts as
    // resized here, so an excess scrolls; squeezing items is left to a real change of the line's
    // size.
    if (m_scrollBar->isHidden() && old.isValid()) {
        widthChanged = r.width() != old.width();
        heightChanged = r.height() != old.height();
    }
    setupGeom();
    // A copy, so the lengths handed out below do not overwrite the cached hints.
    std::vector<LayoutStruct> records = m_geom;
    // Must return before m_inLayoutPass is set, or invalidate would stay blocked.
    if (records.empty())
        return;
    m_inLayoutPass = true;
    QLayout::setGeometry(r);
    const bool floating = isFloating();
    const bool isVertical = vertical();

    // The user drags a floating window's border: the items next to that border take the change.
    if (!splitterDrag && (userResize & 2)) {
        // Made 30 taller at its end, the window offers 30 to the last item. If that one can take
        // 20, the remaining 10 go to the item before it.
        int d = r.height() - m_preferred.height();
        auto adjust = [&](LayoutStruct& rec) {
            const int old = along(rec.hint);
            const int next = qMax(qMin(old + d, along(rec.maximum)), along(rec.minimum));
            d -= next - old;
            rec.hint = make(next, across(rec.hint));
        };
        if (resizeFromStart) {
            for (auto it = records.begin(); it != records.end() && d != 0; ++it)
                adjust(*it);
        } else {
            for (auto it = records.rbegin(); it != records.rend() && d != 0; ++it)
                adjust(*it);
        }
        // Done by hand because invalidate is blocked during the pass. The cached hints no longer
        // match the lengths given out here.
        m_geom.clear();
        m_splitters.clear();
        m_dirty = true;
    }

    const int sp = spacing();
    const int g = qMax(parentWidget()->style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, parentWidget()), sp);
    // False for an item whose minimum equals its maximum: it is followed by a plain gap without a
    // splitter.
    auto resizable
        = [&](const LayoutStruct& rec, int len) { return len < along(rec.maximum) || len > along(rec.minimum); };
    qint64 needed = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        needed += along(records[i].hint);
        if (i + 1 < records.size())
            needed += resizable(records[i], along(records[i].hint)) ? g : sp;
    }
    // Above zero for missing length, below zero for spare length: a need of 500 in a line of 400
    // gives 100.
    int overflow = int(needed - along(r.size()));

    int n = 0;
    int t = 0;
    // A floating line hands out nothing here; its window is asked to follow the contents at the
    // end of the pass.
    if (!floating) {
        // Items up to the dragged splitter keep the length the drag gave them, so the change falls
        // to those behind it.
        if (splitterDrag)
            for (LayoutStruct& rec : records)
                if (rec.index <= activeSplitter)
                    rec.canGrow = rec.canShrink = false;
        const int slack = isVertical ? 2 : 0;
        int room = 0;
        if (overflow < 0) {
            for (const LayoutStruct& rec : records)
                if (rec.canGrow) {
                    ++n;
                    room += along(rec.maximum) - along(rec.hint) - slack;
                }
            t = qMin(room, -overflow);
        } else if (overflow > 0 && (isVertical ? heightChanged : widthChanged)) {
            for (const LayoutStruct& rec : records)
                if (rec.canShrink) {
                    ++n;
                    room += along(rec.minimum) - along(rec.hint) - slack;
                }
            t = qMax(room, -overflow);
        }
    }
    // What handing out t cannot settle. An overflow of 100 with a room of -40 shrinks by 40 and
    // leaves 60 to scroll.
    m_overflow = overflow + t;

    // Lengths, and which items stay pinned at the two ends.
    const int barLength = along(m_scrollBar->sizeHint());
    int c = 0;
    int a = 0;
    int b = 0;
    bool leading = true;
    bool overfull = false;
    int u = m_scrollOffset;
    for (size_t i = 0; i < records.size(); ++i) {
        LayoutStruct& rec = records[i];
        LineDockLayoutItem* item = m_items[rec.index];
        if (item->scrollTo) {
            item->scrollTo = false;
            // c is the length of the scrolling items so far, so this offset brings the item to the
            // start of the scrolling region.
            u = -c;
        }
        int len = along(rec.hint);
        if (n != 0 && (rec.canGrow || rec.canShrink)) {
            // setupGeom leaves at most one flexible record, so n is 0 or 1 here and that record
            // gets the whole of t, within its limits.
            const int e = qMax(qMin(along(rec.maximum) - len, t / n), along(rec.minimum) - len);
            len += e;
            rec.hint = make(len, across(rec.hint));
            t -= e;
            --n;
        }
        int span = len;
        if (i + 1 < records.size())
            span += resizable(rec, len) ? g : sp;
        if (rec.pinned) {
            if (overfull) {
                rec.pinned = false;
                c += span;
            } else if (leading) {
                a += span;
            } else {
                b += span;
            }
        } else {
            // Pinned items may not crowd out the scrolling part. In a line of 300 with 200 pinned
            // in front, a first scrolling span of 150 does not fit, so later pinned items lose
            // their place at the end and scroll too.
            if (a + b + qMax(barLength, span) > along(r.size()))
                overfull = true;
            c += span;
            leading = false;
        }
    }

    bool needBar = false;
    if (!floating && m_overflow > 0) {
        // Offsets are zero or negative. One of -80 with an overflow of 60 becomes -60, so no empty
        // space opens behind the last item.
        m_scrollOffset = qMax(u, -m_overflow);
        needBar = true;
    }
    const bool showBar = m_sideOptions.SBAllwaysVisible() ? (!floating && c > 0) : needBar;

    const QRect C = contentsRect();
    // Pulls the region's end in by the trailing pinned length and by spare space, so those items
    // follow the scrolling ones directly. With 100 pinned and 50 spare, R is -150.
    const int R = b == 0 ? 0 : qMin(m_overflow, 0) - b;
    QRect region;
    if (isVertical)
        region = QRect(QPoint(C.left(), C.top() + a), QPoint(C.right(), C.bottom() + R - 1));
    else
        region = QRect(QPoint(C.left() + a, C.top()), QPoint(C.right() + R, C.bottom()));
    const bool leftLine = m_area == DockLeft;
    const bool bottomLine = m_area == DockBottom;
    if (showBar) {
        // The bar spans the scrolling region alone, not the pinned ends, and its thickness comes
        // off that region. It stands left in a left line, right in other vertical ones, below in a
        // bottom line and above in other horizontal ones.
        QRect bar(QPoint(0, 0), m_scrollBar->sizeHint());
        if (isVertical) {
            bar.setHeight(region.height());
            bar.moveTop(region.top());
            if (leftLine) {
                bar.moveLeft(region.left() - 1);
                region.setLeft(bar.right() + 1);
            } else {
                bar.moveRight(region.right() + 1);
                region.setRight(bar.left() - 1);
            }
            region.setBottom(region.bottom() - 1);
        } else {
            bar.setWidth(region.width());
            bar.moveLeft(region.left());
            if (bottomLine) {
                bar.moveBottom(region.bottom() + 1);
                region.setBottom(bar.top() - 1);
            } else {
                bar.moveTop(region.top());
                region.setTop(bar.bottom());
                region.setRight(region.right() - 1);
            }
        }
        m_scrollBar->setPageStep(along(region.size()));
        m_scrollBar->setGeometry(bar);
        // The range comes before the value, which the bar clamps to it. Signals from these calls
        // reach onValueChanged, whose invalidate has no effect during the pass.
        m_scrollBar->setRange(0, m_overflow);
        m_scrollBar->setValue(-m_scrollOffset);
    }
    m_scrollBar->setVisible(showBar);

    // Placement along the line.
    const int shift = leftLine ? -1 : 0;
    const int pinnedFrom = (isVertical ? C.left() : C.top()) + shift;
    const int pinnedTo = (isVertical ? C.right() : C.bottom()) + shift;
    const int scrollFrom = (isVertical ? region.left() : region.top()) + shift;
    const int scrollTo = (isVertical ? region.right() : region.bottom()) + shift;
    auto rectAlong = [&](int start, int length, int from, int to) {
        return isVertical ? QRect(QPoint(from, start), QPoint(to, start + length - 1))
                          : QRect(QPoint(start, from), QPoint(start + length - 1, to));
    };
    int pinnedPos = isVertical ? C.top() : C.left();
    // A negative offset starts the items before the region; the masks below cut off what sticks
    // out.
    int scrollPos = (isVertical ? region.top() : region.left()) + (needBar ? m_scrollOffset : 0);
    const int regionEnd = isVertical ? region.bottom() : region.right();
    bool afterScrolling = false;
    std::vector<QRect> rects(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const LayoutStruct& rec = records[i];
        const int len = along(rec.hint);
        int& pos = rec.pinned ? pinnedPos : scrollPos;
        if (rec.pinned && afterScrolling) {
            // The first pinned item after the scrolling ones jumps behind the region. pos refers
            // to pinnedPos, so the jump already counts for this item.
            pinnedPos = regionEnd + 1;
            afterScrolling = false;
        }
        if (!rec.pinned)
            afterScrolling = true;
        const int from = rec.pinned ? pinnedFrom : scrollFrom;
        const int to = rec.pinned ? pinnedTo : scrollTo;
        rects[i] = rectAlong(pos, len, from, to);
        pos += len;
        if (resizable(rec, len)) {
            QRect splitter = rectAlong(pos, g, from, to);
            // Cut to the region, so a splitter that has scrolled out of view cannot be grabbed.
            if (!rec.pinned)
                splitter &= region;
            if (rec.pinned || !splitter.isEmpty())
                m_splitters[rec.index] = Splitter { splitter };
            pos += g;
        } else {
            pos += sp;
        }
    }

    int F = userResize;
    if (splitterDrag)
        F |= isVertical ? 2 : 1;
    for (size_t i = 0; i < records.size(); ++i) {
        const LayoutStruct& rec = records[i];
        LineDockLayoutItem* item = m_items[rec.index];
        QWidget* widget = item->widget();
        DockPanelGroupLayout* group = groupLayout(widget);
        if (group)
            group->resizeFlags |= (rec.index == activeSplitter ? F : userResize) | 4;
        QRect rect = rects[i];
        if (rec.pinned) {
            widget->clearMask();
            widget->raise();
        } else {
            const QRect inside = (rect & region).translated(-rect.topLeft());
            // Shows just the part inside the region. An item that starts 30 before it is masked
            // from 30 on. One wholly outside gets a pixel beyond its corner, because Qt takes an
            // empty mask for no mask and would show all of it.
            widget->setMask(inside.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(inside));
            widget->lower();
        }
        if (showBar && isVertical)
            rect.setRight(rect.right() + 1);
        item->setGeometry(rect);
        if (group)
            group->resizeFlags = 0;
    }

    userResize = 0;
    // The window follows the contents, except when the user is dragging its border, as it would
    // then work against the cursor. m_inLayoutPass is still set, so an invalidate from a directly
    // connected slot does nothing.
    if (floating && (F == 0 || splitterDrag) && C.isValid() && C.height() != m_preferred.height())
        emit FloatingDockAdjustSize();
    m_inLayoutPass = false;
}

void LineDockLayout::onValueChanged(int value)
{
    m_scrollOffset = -value;
    invalidate();
}

void LineDockLayout::onShowScrollBar()
{
    // A visible bar adds to the thickness through scrollBarAcross. This has an effect when the bar
    // appears together with its line, not when a running pass shows it.
    invalidate();
}

void LineDockLayout::onChildGroupTabChanged(int)
{
    if (auto* widget = qobject_cast<QWidget*>(sender()))
        onScrollToWidget(widget);
}

void LineDockLayout::onScrollToWidget(const QWidget* widget)
{
    QWidget* line = parentWidget();
    if (!widget || !line->isAncestorOf(widget))
        return;
    const int v = m_scrollBar->value();
    const int p = m_scrollBar->pageStep();
    // Distance from the start of the bar, which is also the start of the scrolling region.
    const int o = along(widget->mapTo(line, QPoint(0, 0))) - along(m_scrollBar->pos());
    const int e = along(widget->size());
    if (o >= 0 && v + o + e <= v + p)
        return;
    // Too long for a page, so its start is shown.
    if (e > p) {
        m_scrollBar->setValue(v + o);
        return;
    }
    if (o < 0)
        m_scrollBar->setValue(v + o);
    if (v + o + e > v + p)
        m_scrollBar->setValue(v + o + e - p);
}

void LineDockLayout::onScrollGroup()
{
    auto* group = qobject_cast<DockPanelGroup*>(sender());
    if (!m_scrollBar->isVisible() || !group)
        return;
    for (LineDockLayoutItem* item : m_items) {
        if (!item->isEmpty() && item->widget() == group) {
            // Just a mark, which the next pass turns into an offset. Unlike onScrollToWidget, this
            // brings the group to the start of the region even if it is already in view, as far as
            // the overflow allows.
            item->scrollTo = true;
            break;
        }
    }
    invalidate();
}

} // namespace Nuvra::GUI
