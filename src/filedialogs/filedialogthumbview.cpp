/*
 * Lays out the rows under the view's root index as a wrapped grid and paints them, finding cells
 * by arithmetic instead of storing positions. Two sizes drive it all: m_cellSize, set from the
 * thumbnail size, and m_layoutSize, which updateGeometries derives from the viewport, the row
 * count and the scroll bar. Painting, hit tests and selection turn viewport points into content
 * coordinates by adding the scroll offsets, then ask intersectingSet which rows lie there. The
 * geometry must therefore be updated after a change of cell size or viewport before rows and
 * positions agree again. Keys go to the host dialog first.
 */
#include "filedialogs/filedialogthumbview.h"

#include "filedialogs/filedialoghost.h"
#include "filedialogs/headerwidget.h"
#include "filedialogs/nuvrafilesystemmodel.h"
#include "style/stylemanager.h"

#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::FileFormat {

FileDialogThumbView::FileDialogThumbView(QWidget* parent)
    : QAbstractItemView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The name band grows with the interface scale and is cut to whole pixels: a 96 pixel thumbnail
// gives 96 + 20 = 116 at scale 1 and 96 + 25 = 121 at scale 1.25.
int FileDialogThumbView::cellSide(int thumbnailSize) const
{
    return thumbnailSize + int(std::trunc(Style::StyleManager::StyleScale() * TextBand));
}

// The host may be null or have no header; the view then keeps the initial thumbnail size until
// SetThumbnailSize is called from elsewhere.
void FileDialogThumbView::init(FileDialogHost* host)
{
    dialog = host;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragDropMode(QAbstractItemView::DragOnly);
    setIconSize(QSize(InitialThumbnailSize, InitialThumbnailSize));
    m_cellSize = QSize(cellSide(InitialThumbnailSize), cellSide(InitialThumbnailSize));
    if (dialog && dialog->header())
        connect(dialog->header(), &HeaderWidget::valueChanged, this, &FileDialogThumbView::SetThumbnailSize);
    verticalScrollBar()->adjustSize();
}

void FileDialogThumbView::SetThumbnailSize(int size)
{
    // A changed icon size makes the base class schedule a new layout. That layout runs later,
    // through updateGeometries, and so already sees the cell size set on the next line.
    setIconSize(QSize(size, size));
    m_cellSize = QSize(cellSide(size), cellSide(size));
}

// Computes the wrapped layout and the scroll range. With 116 pixel cells, 500 pixels of width and
// 10 entries there are 4 columns and (10 + 3) / 4 = 3 lines, 348 pixels high; in a view 300 pixels
// high the scroll range is 0 to 48.
void FileDialogThumbView::updateGeometries()
{
    if (!model())
        return;
    const int viewHeight = viewport()->height();
    const int scrollBarWidth = verticalScrollBar()->width();
    // A visible scroll bar has already been taken off the viewport width, so it is added back: the
    // first attempt measures the layout as if there were no bar.
    int available = viewport()->width() + (verticalScrollBar()->isVisible() ? scrollBarWidth : 0);
    const int count = model()->rowCount(rootIndex());
    int height = 0;
    if (count > 0 && m_cellSize.width() > 0) {
        const auto layoutHeight = [&](int width) {
            // At least one column, even when the view is narrower than a cell; this also keeps the
            // division on the next line from dividing by zero.
            const int columns = std::max(1, width / m_cellSize.width());
            return (count + columns - 1) / columns * m_cellSize.height();
        };
        height = layoutHeight(available);
        // The lines do not fit, so a scroll bar is needed. Its width may cost a column, hence the
        // second computation of the height.
        if (height > viewHeight) {
            available -= scrollBarWidth;
            height = layoutHeight(available);
        }
    }
    m_layoutSize = QSize(available, height);
    if (count > 0 && !rect().isEmpty()) {
        verticalScrollBar()->setSingleStep(ScrollStep);
        verticalScrollBar()->setPageStep(viewHeight);
        verticalScrollBar()->setRange(0, std::max(0, height - viewHeight));
    } else {
        verticalScrollBar()->setRange(0, 0);
    }
    QAbstractItemView::updateGeometries();
}

int FileDialogThumbView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QRect FileDialogThumbView::rectForIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || m_cellSize.width() <= 0)
        return {};
    const int columns = std::max(1, m_layoutSize.width() / m_cellSize.width());
    const int row = index.row();
    return QRect(QPoint((row % columns) * m_cellSize.width(), (row / columns) * m_cellSize.height()), m_cellSize);
}

QRect FileDialogThumbView::visualRect(const QModelIndex& index) const
{
    const QRect cell = rectForIndex(index);
    if (cell.isNull())
        return cell;
    return cell.translated(-horizontalOffset(), -verticalOffset());
}

QModelIndexList FileDialogThumbView::intersectingSet(const QRect& area) const
{
    QModelIndexList found;
    if (!model() || !area.isValid() || m_cellSize.width() <= 0 || m_cellSize.height() <= 0)
        return found;
    // Only the cells under the area are looked up: a row's index costs a name lookup in the model,
    // and a folder may hold thousands.
    const QModelIndex parent = rootIndex();
    const int count = model()->rowCount(parent);
    const int columns = std::max(1, m_layoutSize.width() / m_cellSize.width());
    const int firstColumn = std::max(0, area.left()) / m_cellSize.width();
    const int lastColumn = std::min(columns - 1, area.right() / m_cellSize.width());
    const int firstLine = std::max(0, area.top()) / m_cellSize.height();
    if (area.right() < 0 || area.bottom() < 0 || firstColumn > lastColumn)
        return found;
    for (int line = firstLine; line <= area.bottom() / m_cellSize.height(); ++line) {
        // Computed in 64 bits because a tall area can reach lines far beyond the last row, where
        // the product could overflow an int.
        const qint64 lineStart = qint64(line) * columns;
        // Once the first wanted column of a line is past the last row, all later lines are too.
        if (lineStart + firstColumn >= count)
            break;
        for (int column = firstColumn; column <= lastColumn && lineStart + column < count; ++column)
            found << model()->index(int(lineStart + column), 0, parent);
    }
    return found;
}

// The area is a single pixel and cells do not overlap, so at most one index is found; a point
// beyond the last entry or column gives an invalid index.
QModelIndex FileDialogThumbView::lastAt(const QPoint& contentPoint) const
{
    const QModelIndexList found = intersectingSet(QRect(contentPoint, QSize(1, 1)));
    return found.isEmpty() ? QModelIndex() : found.last();
}

QModelIndex FileDialogThumbView::indexAt(const QPoint& point) const
{
    const QModelIndex at = lastAt(point + QPoint(horizontalOffset(), verticalOffset()));
    if (at.isValid() && visualRect(at).contains(point))
        return at;
    return {};
}

// Tells whether a click or the end of a range may rest on this index; disabled entries are
// refused.
bool FileDialogThumbView::usable(const QModelIndex& index) const
{
    return index.isValid() && (model()->flags(index) & Qt::ItemIsEnabled);
}

void FileDialogThumbView::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect().translated(horizontalOffset(), verticalOffset());
    const QModelIndexList visible = intersectingSet(area);
    QStringList paths;
    // Walked backwards, so the last visible row comes first in the list. The signal goes out
    // before the painter is opened.
    for (auto it = visible.crbegin(); it != visible.crend(); ++it)
        paths << QDir::fromNativeSeparators(it->data(NuvraFileSystemModel::FilePathRole).toString());
    emit SendFileList(paths);

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    const bool focusMark = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    // The state shared by all cells. Each cell starts again from it, so that the selected or focus
    // flag of one does not carry over to the next.
    const QStyle::State base = option.state;
    QPainter painter(viewport());
    for (const QModelIndex& at : visible) {
        option.rect = visualRect(at);
        option.state = base;
        // An entry the name filter rejects is listed greyed, as the list and details views show it.
        const bool enabled = (base & QStyle::State_Enabled) && (model()->flags(at) & Qt::ItemIsEnabled);
        if (!enabled)
            option.state &= ~QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(enabled ? QPalette::Active : QPalette::Disabled);
        if (selectionModel() && selectionModel()->isSelected(at))
            option.state |= QStyle::State_Selected;
        if (focusMark && at == current)
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(at)->paint(&painter, option, at);
    }
}

// The base class fills the option first, since it would otherwise overwrite the values set here.
void FileDialogThumbView::initViewItemOption(QStyleOptionViewItem* option) const
{
    QAbstractItemView::initViewItemOption(option);
    option->displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
    option->decorationPosition = QStyleOptionViewItem::Top;
    option->showDecorationSelected = false;
    option->decorationSize = iconSize();
}

// Joins runs of consecutive rows into ranges, so that the selection stays small: rows 1, 2, 3, 5,
// 6, 7 become the ranges 1 to 3 and 5 to 7.
QItemSelection FileDialogThumbView::selection(const QRect& area) const
{
    QItemSelection result;
    QModelIndex first;
    QModelIndex last;
    for (const QModelIndex& at : intersectingSet(area)) {
        if (first.isValid() && at.row() == first.row() - 1) {
            first = at;
        } else if (last.isValid() && at.row() == last.row() + 1) {
            last = at;
        } else {
            if (first.isValid())
                result.append(QItemSelectionRange(first, last));
            first = last = at;
        }
    }
    if (first.isValid())
        result.append(QItemSelectionRange(first, last));
    return result;
}

// Selects in reading order between two corners, not the rectangle they span. With 4 columns,
// corners on rows 1 and 10 give rows 1 to 3 from the first line, 4 to 7 from the middle and 8 to
// 10 from the last. If either corner misses an enabled entry, the result is empty.
QItemSelection FileDialogThumbView::rangeSelection(const QRect& rect) const
{
    const QModelIndex tl = lastAt(rect.topLeft());
    const QModelIndex br = lastAt(rect.bottomRight());
    if (!usable(tl) || !usable(br))
        return {};
    QRect top = rectForIndex(tl);
    QRect bottom = rectForIndex(br);
    // The rectangle runs from an anchor to the pointer and need not be normalised, so its first
    // corner can lie on the lower line.
    if (bottom.center().y() < top.center().y())
        std::swap(top, bottom);
    const bool rightToLeft = isRightToLeft();
    // Both ends are on one line: the cell on one side is stretched until it touches the other,
    // which covers the cells between them.
    if (top.top() == bottom.top()) {
        if (top.left() > bottom.right()) {
            if (rightToLeft)
                bottom.setLeft(top.right());
            else
                bottom.setRight(top.left());
        } else {
            if (rightToLeft)
                top.setLeft(bottom.right());
            else
                top.setRight(bottom.left());
        }
    } else if (rightToLeft) {
        top.setLeft(0);
        bottom.setRight(m_layoutSize.width());
    } else {
        top.setRight(m_layoutSize.width());
        bottom.setLeft(0);
    }
    QItemSelection result = selection(top);
    // For adjacent lines the middle rectangle gets no height, is therefore invalid and adds no
    // rows.
    if (top.bottom() < bottom.top()) {
        QRect middle;
        middle.setTop(
            m_cellSize.isValid() && !m_cellSize.isNull() ? top.top() + m_cellSize.height() : top.bottom() + 1);
        middle.setLeft(std::min(top.left(), bottom.left()));
        middle.setBottom(bottom.top() - 1);
        middle.setRight(std::max(top.right(), bottom.right()));
        result.merge(selection(middle), QItemSelectionModel::Select);
    }
    // Merged, not appended, because the stretched rectangles can cover the same cell twice.
    result.merge(selection(bottom), QItemSelectionModel::Select);
    return result;
}

// The rectangle is in viewport coordinates. A single pixel means one entry, a rubber band takes
// the cells it touches, and other rectangles select a range in reading order.
void FileDialogThumbView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect extent(0, 0, std::max(contentsRect().width(), viewport()->width()),
        std::max(contentsRect().height(), viewport()->height()));
    // Returning here leaves the present selection as it is, whatever the command.
    if (!rect.intersects(extent))
        return;
    const QRect content = rect.translated(horizontalOffset(), verticalOffset());
    QItemSelection chosen;
    if (rect.width() == 1 && rect.height() == 1) {
        const QModelIndex at = lastAt(content.topLeft());
        if (usable(at))
            chosen.select(at, at);
    } else if (state() == QAbstractItemView::DragSelectingState) {
        chosen = selection(content);
    } else {
        chosen = rangeSelection(content);
    }
    // Also called with an empty selection, so that a clearing command on empty space deselects.
    selectionModel()->select(chosen, command);
}

QRegion FileDialogThumbView::visualRegionForSelection(const QItemSelection& chosen) const
{
    QRegion region;
    const QRect visible = viewport()->rect();
    for (const QItemSelectionRange& range : chosen) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QRect cell = visualRect(model()->index(row, 0, rootIndex()));
            if (cell.intersects(visible))
                region += cell;
        }
    }
    return region;
}

// The icon of the last index stands for the whole drag. An empty list, or an entry without an
// icon, gives a null pixmap.
QPixmap FileDialogThumbView::renderToPixmap(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return {};
    const QIcon icon = indexes.last().data(Qt::DecorationRole).value<QIcon>();
    return icon.pixmap(m_cellSize, QIcon::Normal, QIcon::Off);
}

void FileDialogThumbView::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList indexes = selectedIndexes();
    // Goes backwards so that a removal does not shift the positions still to be checked.
    for (qsizetype i = indexes.size() - 1; i >= 0; --i) {
        if (!(model()->flags(indexes.at(i)) & Qt::ItemIsDragEnabled))
            indexes.removeAt(i);
    }
    if (indexes.isEmpty())
        return;
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return;
    const QPixmap image = renderToPixmap(indexes);
    auto* drag = new QDrag(this);
    drag->setPixmap(image);
    // The drag object takes ownership of the data here.
    drag->setMimeData(data);
    drag->setHotSpot(image.rect().center());
    // Copy is proposed when the source offers it; otherwise no preference is given. The outcome of
    // exec is not used, so no rows are removed after a move.
    const Qt::DropAction proposed
        = (supportedActions & Qt::CopyAction) && dragDropMode() != QAbstractItemView::InternalMove ? Qt::CopyAction
                                                                                                   : Qt::IgnoreAction;
    drag->exec(supportedActions, proposed);
}

void FileDialogThumbView::keyPressEvent(QKeyEvent* event)
{
    if (!dialog || !dialog->itemViewKeyboardEvent(event))
        QAbstractItemView::keyPressEvent(event);
    // Comes last because the base class ignores keys it has no use for, and an ignored event would
    // go on to the parent widget.
    event->accept();
}

} // namespace Nuvra::Document::FileFormat
