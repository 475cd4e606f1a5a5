// The changes the file dialogs' model makes to the file system: renaming a row, new folders,
// removal of empty folders, deletion of files and folder trees, and the drag data of rows.

#include "filedialogs/nuvrafilesystemmodel.h"

#include <QtCore/QDirIterator>
#include <QtCore/QMimeData>
#include <QtCore/QStandardPaths>
#include <QtCore/QStorageInfo>
#include <QtCore/QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace Nuvra::Document::FileFormat {

bool NuvraFileSystemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != NameColumn
        || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString newName = value.toString();
    const QString oldName = index.data(Qt::DisplayRole).toString();
    if (newName == oldName)
        return true;
    const QString folderPath = filePath(index.parent());
    if (newName.isEmpty() || newName.contains(QDir::separator()))
        return false;
    if (!QDir(folderPath).rename(oldName, newName))
        return false;

    NuvraFileSystemNode* item = nodeOf(index);
    if (!item->parent || !item->parent->IsDir())
        return true;
    auto* folder = static_cast<NuvraFolderNode*>(item->parent);
    const int position = folder->VisibleLocation(item->FileName());
    // When the tree lags behind the disk the next listing puts it right.
    if (position < 0 || !folder->RenameChildNode(oldName, newName))
        return true;
    folder->visibleChildren.removeAt(position);
    // The renamed row's own folder, which need not be the shown one.
    item->info = m_gatherer.getInfo(QFileInfo(QDir(folderPath), newName));
    item->isVisible = true;
    folder->visibleChildren.insert(position, newName);
    scheduleSort(false);
    emit fileRenamed(folderPath, oldName, newName);
    return true;
}

QModelIndex NuvraFileSystemModel::mkdir(const QModelIndex& parent, const QString& name)
{
    if (!parent.isValid())
        return {};
    const QDir dir(filePath(parent));
    if (!dir.mkdir(name))
        return {};
    NuvraFileSystemNode* folder = nodeOf(parent);
    if (!folder->IsDir())
        return {};
    auto* folderNode = static_cast<NuvraFolderNode*>(folder);
    addNode(folderNode, QFileInfo(dir, name));
    addVisibleFiles(folderNode, { name });
    return indexOf(folderNode->Child(name).get());
}

bool NuvraFileSystemModel::rmdir(const QModelIndex& index)
{
    return QDir().rmdir(filePath(index));
}

bool RemoveFileTree(const QString& path, QStringList* failures)
{
    const QFileInfo start(path);
    QStringList collected;
    if (start.isDir() && !start.isSymLink()) {
        // Without FollowSymlinks the walk never enters a linked folder; the link itself is
        // collected as an entry and unlinked below.
        QDirIterator it(
            path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            collected.prepend(it.next());
    }
    collected.append(path);

    bool all = true;
    for (const QString& entry : collected) {
        const QFileInfo info(entry);
        const bool removed = info.isDir() && !info.isSymLink() ? QDir().rmdir(entry) : QFile::remove(entry);
        if (!removed) {
            all = false;
            if (failures)
                failures->append(entry);
        }
    }
    return all;
}

bool TrashTakes(const QString& path)
{
    const QFileInfo info(path);
    struct stat entry;
    if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &entry) != 0)
        return false;
    // The trash folders QFile::moveToTrash tries, in its order: the entry's own volume's (unless
    // that is the home's), then the home trash.
    QStringList candidates;
    const QStorageInfo volume(info.absolutePath());
    if (volume != QStorageInfo(QDir::home())) {
        const QString top = volume.rootPath() + QLatin1Char('/');
        const QString uid = QString::number(::getuid());
        struct stat shared;
        if (::lstat(QFile::encodeName(top + QStringLiteral(".Trash")).constData(), &shared) == 0
            && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX))
            candidates << top + QStringLiteral(".Trash/") + uid;
        candidates << top + QStringLiteral(".Trash-") + uid;
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        candidates << data + QStringLiteral("/Trash");
    for (const QString& candidate : std::as_const(candidates)) {
        // The trash folder, or the nearest folder above it where it would be made.
        const QString folder = QDir::cleanPath(candidate);
        QString at = folder;
        while (!QFileInfo::exists(at) && at != QDir::rootPath())
            at = QFileInfo(at).absolutePath();
        struct stat trash;
        const QByteArray name = QFile::encodeName(at);
        if (::stat(name.constData(), &trash) != 0 || !S_ISDIR(trash.st_mode)
            || (at != folder && ::access(name.constData(), W_OK | X_OK) != 0))
            continue;
        // The entry is renamed into the first trash that can be had: that works within a device only.
        return trash.st_dev == entry.st_dev;
    }
    return false;
}

bool NuvraFileSystemModel::moveToTrash(const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    const QString path = filePath(index);
    // Where no trash folder can be made, the toolkit's move puts the entry into "files" under the
    // process's working folder instead of failing.
    if (!TrashTakes(path))
        return false;
    m_gatherer.removePath(path);
    return QFile::moveToTrash(path);
}

bool NuvraFileSystemModel::remove(const QModelIndex& index, QStringList* failures)
{
    if (!index.isValid())
        return false;
    const QString path = filePath(index);
    m_gatherer.removePath(path);
    return RemoveFileTree(path, failures);
}

QStringList NuvraFileSystemModel::mimeTypes() const
{
    return { QStringLiteral("text/uri-list") };
}

QMimeData* NuvraFileSystemModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex& at : indexes) {
        if (at.column() == NameColumn)
            urls << QUrl::fromLocalFile(filePath(at));
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

} // namespace Nuvra::Document::FileFormat
