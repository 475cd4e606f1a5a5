/*
 * Shows a list of places and announces the chosen one through goToUrl. Navigation hangs on the
 * selection model's currentChanged signal, so code that alters the selection without meaning to
 * navigate must disconnect it first. init() has to run before the other methods that use the
 * places model. Entries whose URL has an empty path can't be removed.
 */
#include "filedialogs/filesidebar.h"

#include "filedialogs/fileurlmodel.h"
#include "filedialogs/nuvrafilesystemmodel.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

FileSideBar::FileSideBar(QWidget* parent)
    : QListView(parent)
{
}

void FileSideBar::init(NuvraFileSystemModel* model, const QList<QUrl>& places)
{
    setIconSize(QSize(PlaceIconSide, PlaceIconSide));
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideMiddle);
    placesModel = new FileUrlModel(this);
    placesModel->showDisplayPaths = false;
    placesModel->setFileSystemModel(model);
    setModel(placesModel);
    // Must follow setModel(), which installs the selection model being connected to. From here on
    // a change of the current row runs clicked(), including one caused by setCurrentIndex() below.
    connectCurrent(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &FileSideBar::showContextMenu);
    placesModel->setUrls(places);
    setCurrentIndex(placesModel->index(0, 0));
}

void FileSideBar::connectCurrent(bool on)
{
    if (on)
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FileSideBar::clicked);
    else
        disconnect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FileSideBar::clicked);
}

void FileSideBar::clicked(const QModelIndex& index)
{
    const QUrl url = placesModel->index(index.row(), 0).data(FileUrlModel::PlaceUrlRole).toUrl();
    emit goToUrl(url);
    // Selecting also resets the current index, so choosing the same place again is a change and
    // navigates again.
    selectUrl(url);
}

void FileSideBar::selectUrl(const QUrl& url)
{
    // clear() also drops the current index; while connected, that would call clicked() with an
    // invalid index and announce an empty URL.
    connectCurrent(false);
    selectionModel()->clear();
    for (int i = 0; i < placesModel->rowCount(); ++i) {
        const QModelIndex at = placesModel->index(i, 0);
        if (at.data(FileUrlModel::PlaceUrlRole).toUrl() == url) {
            selectionModel()->select(at, QItemSelectionModel::Select);
            break;
        }
    }
    // If no place matched, nothing stays selected; of duplicates, only the first is.
    connectCurrent(true);
}

void FileSideBar::showContextMenu(const QPoint& position)
{
    const QModelIndex at = indexAt(position);
    if (!at.isValid())
        return;
    QMenu menu(this);
    QAction* remove = menu.addAction(QCoreApplication::translate("FileFormat", "Remove"));
    remove->setEnabled(!at.data(FileUrlModel::PlaceUrlRole).toUrl().path().isEmpty());
    connect(remove, &QAction::triggered, this, &FileSideBar::removeEntry);
    menu.exec(viewport()->mapToGlobal(position));
}

void FileSideBar::removeEntry()
{
    // Persistent indexes follow their rows as others go: with rows 2 and 4 selected, removing 2
    // turns 4 into 3.
    QList<QPersistentModelIndex> selected;
    for (const QModelIndex& at : selectionModel()->selectedIndexes())
        selected << at;
    for (const QPersistentModelIndex& at : selected) {
        // Checked again here because the Delete key doesn't pass through the menu's disabled
        // action.
        if (at.isValid() && !at.data(FileUrlModel::PlaceUrlRole).toUrl().path().isEmpty())
            placesModel->removeRow(at.row());
    }
}

bool FileSideBar::event(QEvent* e)
{
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        removeEntry();
        return true;
    }
    return QListView::event(e);
}

void FileSideBar::focusInEvent(QFocusEvent* event)
{
    // The item view's own handling would make a place current, and so navigate.
    QAbstractScrollArea::focusInEvent(event);
    // The item view's handler, skipped above, would have requested this repaint.
    viewport()->update();
}

void FileSideBar::dragEnterEvent(QDragEnterEvent* event)
{
    if (placesModel && placesModel->canDrop(event))
        QListView::dragEnterEvent(event);
}

QSize FileSideBar::sizeHint() const
{
    if (!model())
        return QAbstractScrollArea::sizeHint();
    // Wide enough for every place's name with its frame, up to a limit: a longer name is shortened
    // in the middle and its whole path stays in the tool tip.
    QSize hint = QListView::sizeHintForIndex(model()->index(0, 0));
    int widest = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        widest = std::max(widest, QListView::sizeHintForIndex(model()->index(row, 0)).width());
    // Leaves room for the scroll bar, so that it doesn't cover the names when it appears.
    const int frame = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int limit = iconSize().width() + fontMetrics().averageCharWidth() * MaxNameCharacters;
    // With a limit of 220 and a frame of 20, a widest row of 300 gives 240, and one of 100 gives
    // 120.
    hint.setWidth(std::min(widest, limit) + frame);
    return hint;
}

} // namespace Nuvra::Document::FileFormat
