// The changes the file dialogs' model makes to the file system: renaming a row, new folders,
// removal of empty folders, deletion of files and folder trees, and the drag data of rows.

#include "filedialogs/nuvrafilesystemmodel.h"

#include "platform/filenames.h"
#include "platform/foldernames.h"

#include <QtCore/QDirIterator>
#include <QtCore/QMimeData>
#include <QtCore/QStandardPaths>
#include <QtCore/QStorageInfo>
#include <QtCore/QUrl>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace Nuvra::Document::FileFormat {

bool NuvraFileSystemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != NameColumn
        || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // A name that did not survive decoding would rename another file, or none.
    if (Platform::HoldsUncarriedBytes(filePath(index)))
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
    if (Platform::HoldsUncarriedBytes(filePath(index)))
        return false;
    return QDir().rmdir(filePath(index));
}

namespace {

// Removes the entry at the path's bytes and, for a folder that is no link, everything below it
// first. The walk goes by the names' own bytes, so an entry whose name is not valid UTF-8 is
// removed as itself and never mistaken for another.
bool removeTree(const QByteArray& path, QStringList* failures)
{
    struct stat entry
    {
    };
    bool all = true;
    if (::lstat(path.constData(), &entry) == 0 && S_ISDIR(entry.st_mode)) {
        std::vector<QByteArray> names;
        Platform::ListFolderNames(path, names);
        for (const QByteArray& name : names)
            all = removeTree(path + '/' + name, failures) && all;
        if (::rmdir(path.constData()) == 0)
            return all;
    } else if (::unlink(path.constData()) == 0) {
        return true;
    }
    if (failures)
        failures->append(Platform::ShownFileName(Platform::DecodeFileName(path)));
    return false;
}

} // namespace

QString UncarriedNameShown(const QString& name)
{
    return Platform::ShownFileName(name) + QLatin1Char(' ')
        + qt_translate("NuvraFileSystemModel", "(name not valid UTF-8)");
}

QString UncarriedNameRefusal(const QString& path)
{
    return qt_translate("NuvraFileSystemModel",
        "The name of '%1' is not valid UTF-8, so it could stand for another file: it cannot be opened, renamed, "
        "moved or deleted here.")
        .arg(Platform::ShownFileName(QFileInfo(path).fileName()));
}

bool RemoveFileTree(const QString& path, QStringList* failures)
{
    return removeTree(Platform::EncodeFileName(path), failures);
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
    if (Platform::HoldsUncarriedBytes(path))
        return false;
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
    if (Platform::HoldsUncarriedBytes(path)) {
        if (failures)
            failures->append(Platform::ShownFileName(path));
        return false;
    }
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
        if (at.column() == NameColumn && !Platform::HoldsUncarriedBytes(filePath(at)))
            urls << QUrl::fromLocalFile(filePath(at));
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

} // namespace Nuvra::Document::FileFormat
