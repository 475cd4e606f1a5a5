/*
 * Turns folder URLs into rows and refreshes those rows when the file model reports a change.
 * addUrls() filters the URLs, inserts a row for each one kept and records its folder in
 * `watchList`, as a persistent index paired with the path. setUrl() stores the URL through the
 * setData() override, which reads name and icon from the file model, and then adjusts both for
 * special cases. Later signals from the file model arrive at dataChanged() and layoutChanged(),
 * which pick paths out of `watchList` and let changed() refresh the matching rows.
 */
#include "filedialogs/fileurlmodel.h"

#include "filedialogs/nuvrafilesystemmodel.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QIcon>

namespace Nuvra::Document::FileFormat {

QUrl TopOfFileSystemUrl()
{
    return QUrl(QStringLiteral("file:"));
}

FileUrlModel::FileUrlModel(QObject* parent)
    : QStandardItemModel(parent)
{
}

void FileUrlModel::setFileSystemModel(NuvraFileSystemModel* model)
{
    if (model == fileModel)
        return;
    if (fileModel) {
        disconnect(fileModel, &QAbstractItemModel::dataChanged, this, &FileUrlModel::dataChanged);
        disconnect(fileModel, &QAbstractItemModel::layoutChanged, this, &FileUrlModel::layoutChanged);
        disconnect(fileModel, &QAbstractItemModel::rowsRemoved, this, &FileUrlModel::layoutChanged);
    }
    fileModel = model;
    if (fileModel) {
        // The member names here mean this class's own slots, which hide the inherited signals of
        // the same name.
        connect(fileModel, &QAbstractItemModel::dataChanged, this, &FileUrlModel::dataChanged);
        connect(fileModel, &QAbstractItemModel::layoutChanged, this, &FileUrlModel::layoutChanged);
        connect(fileModel, &QAbstractItemModel::rowsRemoved, this, &FileUrlModel::layoutChanged);
    }
    // clear() drops the columns as well, and index(row, 0) is invalid in a model without a column,
    // so one is put back.
    clear();
    insertColumns(0, 1);
}

void FileUrlModel::setUrls(const QList<QUrl>& urls)
{
    removeRows(0, rowCount());
    watchList.clear();
    addUrls(urls, 0, true);
}

void FileUrlModel::addUrls(const QList<QUrl>& urls, int row, bool move)
{
    if (row == -1)
        row = rowCount();
    row = qMin(row, rowCount());
    // Each URL goes in at the same `row` and pushes down those inserted before it, so walking
    // backwards yields the given order: for A, B at row 0, B goes in first and A lands above it.
    for (auto it = urls.crbegin(); it != urls.crend(); ++it) {
        const QUrl& url = *it;
        if (!url.isValid() || url.scheme() != QLatin1String("file"))
            continue;
        if (move) {
            for (int i = 0; i < rowCount(); ++i) {
                if (index(i, 0).data(PlaceUrlRole) == QVariant(url)) {
                    removeRow(i);
                    // Removing a row above the target shifts the target up. With X, Y, Z and X
                    // dropped at row 3, X leaves row 0, the target becomes 2 and the result is Y,
                    // Z, X.
                    if (i <= row)
                        --row;
                    break;
                }
            }
        }
        // Adding the place of row 0 again at row 0 takes `row` to -1 above.
        row = qMax(row, 0);
        const QString path = url.toLocalFile();
        const QModelIndex folderIndex = fileModel ? fileModel->index(path) : QModelIndex();
        // Without a file model nothing can be checked: the URL still gets a row, but setUrl() then
        // stores no name or icon.
        if (fileModel && !fileModel->isDir(folderIndex))
            continue;
        insertRows(row, 1);
        setUrl(index(row, 0), url, folderIndex);
        watchList.append({ QPersistentModelIndex(folderIndex), path });
    }
}

QList<QUrl> FileUrlModel::urls() const
{
    QList<QUrl> list;
    for (int i = 0; i < rowCount(); ++i)
        list << data(index(i, 0), PlaceUrlRole).toUrl();
    return list;
}

void FileUrlModel::setUrl(const QModelIndex& at, const QUrl& url, const QModelIndex& folderIndex)
{
    setData(at, url, PlaceUrlRole);
    const QString path = url.toLocalFile();
    if (!fileModel)
        return;
    QString name;
    QIcon icon;
    if (path.isEmpty() || path == QLatin1String("/") || !folderIndex.isValid()) {
        name = fileModel->data(QModelIndex(), Qt::DisplayRole).toString();
        icon = fileModel->data(QModelIndex(), Qt::DecorationRole).value<QIcon>();
        // A place that cannot be found (a folder removed since it was kept) keeps its own name:
        // the file system's top is another place.
        if (!folderIndex.isValid() && !path.isEmpty() && path != QLatin1String("/"))
            name = showDisplayPaths ? QDir::cleanPath(path) : QFileInfo(QDir::cleanPath(path)).fileName();
    } else {
        name = (showDisplayPaths ? folderIndex.data(NuvraFileSystemModel::DisplayPathRole) : folderIndex.data())
                   .toString();
        icon = folderIndex.data(Qt::DecorationRole).value<QIcon>();
        const QSize want(PlaceIconSide, PlaceIconSide);
        // An icon whose best image is 16 wide gets that image scaled to 32 as well. `icon` is a
        // copy, so the file model's own icon does not change.
        if (!icon.isNull() && icon.actualSize(want).width() < PlaceIconSide) {
            const QPixmap small = icon.pixmap(want);
            icon.addPixmap(small.scaledToWidth(PlaceIconSide, Qt::SmoothTransformation));
        }
    }
    if (at.data().toString() != name)
        setData(at, name);
    // QIcon has no equality operator, so cache keys are compared; an unchanged icon is not written
    // again.
    if (at.data(Qt::DecorationRole).value<QIcon>().cacheKey() != icon.cacheKey())
        setData(at, icon, Qt::DecorationRole);
}

bool FileUrlModel::setData(const QModelIndex& at, const QVariant& value, int role)
{
    // The value's type decides, not `role`: a QUrl is stored under PlaceUrlRole and refills the
    // row, and everything else takes the base path. That lets setUrl() write a plain name or icon
    // without starting a refill.
    if (value.typeId() != QMetaType::QUrl)
        return QStandardItemModel::setData(at, value, role);
    const QUrl url = value.toUrl();
    if (fileModel) {
        const QModelIndex folderIndex = fileModel->index(url.toLocalFile());
        if (showDisplayPaths) {
            QStandardItemModel::setData(at, folderIndex.data(NuvraFileSystemModel::DisplayPathRole).toString());
        } else {
            QStandardItemModel::setData(
                at, folderIndex.data(NuvraFileSystemModel::FilePathRole).toString(), Qt::ToolTipRole);
            QStandardItemModel::setData(at, folderIndex.data().toString());
        }
        QStandardItemModel::setData(at, folderIndex.data(Qt::DecorationRole), Qt::DecorationRole);
    }
    QStandardItemModel::setData(at, url, PlaceUrlRole);
    return true;
}

Qt::ItemFlags FileUrlModel::flags(const QModelIndex& at) const
{
    Qt::ItemFlags result = QStandardItemModel::flags(at);
    if (at.isValid()) {
        // With drops on items off, a drag lands between rows or in empty space, and dropMimeData()
        // needs only the row. The invalid index, which stands for that space, keeps the base
        // flags.
        result &= ~(Qt::ItemIsEditable | Qt::ItemIsDropEnabled);
        if (at.data(Qt::DecorationRole).isNull())
            result &= ~Qt::ItemIsEnabled;
    }
    return result;
}

QStringList FileUrlModel::mimeTypes() const
{
    return { QStringLiteral("text/uri-list") };
}

QMimeData* FileUrlModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> list;
    for (const QModelIndex& at : indexes) {
        if (at.column() == 0)
            list << at.data(PlaceUrlRole).toUrl();
    }
    auto* data = new QMimeData;
    data->setUrls(list);
    return data;
}

bool FileUrlModel::canDrop(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || !data->formats().contains(mimeTypes().constFirst()))
        return false;
    // One URL that is not a folder refuses the whole drag, while a list with no URLs passes. The
    // event is only read here; accepting it is left to the caller.
    for (const QUrl& url : data->urls()) {
        if (!fileModel || !fileModel->isDir(fileModel->index(url.toLocalFile())))
            return false;
    }
    return true;
}

bool FileUrlModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex&)
{
    if (!data->formats().contains(mimeTypes().constFirst()))
        return false;
    addUrls(data->urls(), row, true);
    return true;
}

void FileUrlModel::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const QModelIndex parent = topLeft.parent();
    for (const auto& [watched, path] : std::as_const(watchList)) {
        // A persistent index whose folder has left the file model reports row -1, which lies
        // outside a range of valid rows.
        if (watched.row() >= topLeft.row() && watched.row() <= bottomRight.row() && watched.column() >= topLeft.column()
            && watched.column() <= bottomRight.column() && watched.parent() == parent)
            changed(path);
    }
}

void FileUrlModel::layoutChanged()
{
    QStringList paths;
    for (const auto& entry : std::as_const(watchList))
        paths << entry.second;
    // The paths were copied out first because the list is rebuilt from them. One that is not found
    // stays listed with an invalid index, so a folder that comes back is picked up at a later
    // signal; until then this slot leaves its row as it was.
    watchList.clear();
    for (const QString& path : paths) {
        const QModelIndex folderIndex = fileModel->index(path);
        watchList.append({ QPersistentModelIndex(folderIndex), path });
        if (folderIndex.isValid())
            changed(path);
    }
}

void FileUrlModel::changed(const QString& path)
{
    for (int i = 0; i < rowCount(); ++i) {
        const QModelIndex at = index(i, 0);
        const QUrl url = at.data(PlaceUrlRole).toUrl();
        // Storing the same URL again is what refreshes the row, since setData() then rereads name
        // and icon. A watched path whose row has been removed matches nothing here.
        if (url.toLocalFile() == path)
            setData(at, url, PlaceUrlRole);
    }
}

} // namespace Nuvra::Document::FileFormat
