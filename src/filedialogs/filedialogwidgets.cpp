/*
 * Configures the dialog's standard controls and routes their keys, paint requests and size hints.
 * In each init the host is stored for later calls; the look-in box also builds its own row model
 * on the host's file system model, so its init must come before setHistory, fillPopupRows or
 * showPopup. That box holds one row while closed and is refilled from the model's root path and
 * the stored history when it opens. The list and details views share a way of working out their
 * preferred height.
 */
#include "filedialogs/filedialogwidgets.h"

#include "filedialogs/filedialoghost.h"
#include "filedialogs/fileurlmodel.h"
#include "filedialogs/nuvrafilesystemmodel.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStylePainter>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

// Without a model, or with an empty one, the hint is zero or negative and the minimum applies: 30
// * 10 = 300 pixels. A row hint of 24 gives 720.
int rowHeightHint(int hint)
{
    return FileDialogListView::HintRows * std::max(FileDialogListView::MinimumRowHeight, hint);
}

} // namespace

// ---- look-in box --------------------------------------------------------------------------

FileDialogComboBox::FileDialogComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

// The host is used at once and must not be null. The places model is a child of the box and is
// deleted with it.
void FileDialogComboBox::init(FileDialogHost* host)
{
    dialog = host;
    placesModel = new FileUrlModel(this);
    placesModel->showDisplayPaths = true;
    placesModel->setFileSystemModel(host->fileSystemModel());
    setModel(placesModel);
}

void FileDialogComboBox::setHistory(const QStringList& paths)
{
    historyPaths = paths;
    NuvraFileSystemModel* model = dialog->fileSystemModel();
    const QUrl url
        = QUrl::fromLocalFile(model->index(model->rootPath()).data(NuvraFileSystemModel::FilePathRole).toString());
    // A root path without a valid index yields an empty path and so an invalid URL; the box is
    // then left without rows.
    placesModel->setUrls(url.isValid() ? QList<QUrl> { url } : QList<QUrl>());
}

// Rebuilds all rows from scratch. For the folder /data/photos the chain begins with that folder,
// goes on with /data and further parents until the model has none, and ends with the top of the
// file system.
void FileDialogComboBox::fillPopupRows()
{
    NuvraFileSystemModel* model = dialog->fileSystemModel();
    placesModel->setUrls({});
    QList<QUrl> chain;
    for (QModelIndex at = model->index(model->rootPath()); at.isValid(); at = at.parent()) {
        const QUrl url = QUrl::fromLocalFile(at.data(NuvraFileSystemModel::FilePathRole).toString());
        if (url.isValid())
            chain << url;
    }
    chain << TopOfFileSystemUrl();
    placesModel->addUrls(chain, 0, true);

    QList<QUrl> recent;
    for (const QString& path : std::as_const(historyPaths)) {
        const QUrl url = QUrl::fromLocalFile(path);
        // Prepending turns the oldest-first history into newest-first. A repeated path is skipped
        // and keeps the place of its first occurrence: a, b, a, c becomes c, b, a.
        if (!recent.contains(url))
            recent.prepend(url);
    }
    if (!recent.isEmpty()) {
        auto* heading = new QStandardItem(QStringLiteral("Recent Places"));
        // Disabled, so that the heading cannot be chosen as a folder.
        heading->setFlags(heading->flags() & ~Qt::ItemIsEnabled);
        placesModel->appendRow(heading);
        placesModel->addUrls(recent, -1, false);
    }
    // Clearing the model lost the current row, so the first one is made current again.
    setCurrentIndex(0);
}

void FileDialogComboBox::showPopup()
{
    // Must precede the base call, which sizes and opens the list from the rows present at that
    // moment.
    fillPopupRows();
    QComboBox::showPopup();
}

// The text is shortened in the style option alone; the model keeps the full path.
void FileDialogComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // A long path keeps its beginning and its end.
    option.currentText
        = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, field.width() - option.iconSize.width() - 4);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// ---- views --------------------------------------------------------------------------------

FileDialogListView::FileDialogListView(QWidget* parent)
    : QListView(parent)
{
}

void FileDialogListView::init(FileDialogHost* host)
{
    dialog = host;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Entries flow into further columns when the height is used up, and Adjust repeats that flow
    // whenever the view is resized.
    setWrapping(true);
    setResizeMode(QListView::Adjust);
}

QSize FileDialogListView::sizeHint() const
{
    const int rowHint = model() ? sizeHintForRow(0) : 0;
    return QSize(QAbstractScrollArea::sizeHint().width() * 2, rowHeightHint(rowHint));
}

void FileDialogListView::keyPressEvent(QKeyEvent* event)
{
    if (!dialog || !dialog->itemViewKeyboardEvent(event))
        QListView::keyPressEvent(event);
    event->accept();
}

FileDialogTreeView::FileDialogTreeView(QWidget* parent)
    : QTreeView(parent)
{
}

void FileDialogTreeView::init(FileDialogHost* host)
{
    dialog = host;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragDropMode(QAbstractItemView::DragOnly);
    setRootIsDecorated(false);
    // Together with the hidden root decoration this keeps the tree a flat table: activating a
    // folder does not unfold it in place.
    setItemsExpandable(false);
    setSortingEnabled(true);
    // With sorting enabled the header's indicator decides the order, so this makes column 0,
    // ascending, the starting order.
    header()->setSortIndicator(0, Qt::AscendingOrder);
    header()->setStretchLastSection(false);
    setTextElideMode(Qt::ElideMiddle);
    // The view then measures one row for all, which spares asking the delegate about each entry;
    // rows of differing height would be laid out wrongly.
    setUniformRowHeights(true);
}

QSize FileDialogTreeView::sizeHint() const
{
    const int rowHint = model() ? sizeHintForRow(0) : 0;
    return QSize(header()->sizeHint().width() * 4, rowHeightHint(rowHint));
}

void FileDialogTreeView::keyPressEvent(QKeyEvent* event)
{
    if (!dialog || !dialog->itemViewKeyboardEvent(event))
        QTreeView::keyPressEvent(event);
    event->accept();
}

// Drawing is const while the signal is not, hence the cast. A directly connected slot runs in the
// middle of painting and must not change the model's rows.
void FileDialogTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    emit const_cast<FileDialogTreeView*>(this)->SendIndex(index);
    QTreeView::drawRow(painter, option, index);
}

// ---- name field ---------------------------------------------------------------------------

FileDialogLineEdit::FileDialogLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void FileDialogLineEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The line edit ignores keys it does not use; accepting them afterwards stops them here.
    QLineEdit::keyPressEvent(event);
    // Escape travels on to the dialog, which rejects; Return reaches it through returnPressed.
    if (key != Qt::Key_Escape)
        event->accept();
}

} // namespace Nuvra::Document::FileFormat
