#include "filedialogs/mountwatcher.h"

#include <QtCore/QDir>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QStorageInfo>

#include <unistd.h>

#include <pwd.h>

namespace Nuvra::Document::FileFormat {

namespace {

QString userName()
{
    if (const passwd* entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QStringList candidateFolders()
{
    const QString user = userName();
    QStringList folders { QStringLiteral("/media"), QStringLiteral("/mnt") };
    if (!user.isEmpty()) {
        folders << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
    }
    return folders;
}

bool isUserMount(const QString& root, const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (root.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

QStringList mountFolders()
{
    QStringList folders;
    for (const QString& folder : candidateFolders()) {
        if (QFileInfo(folder).isDir())
            folders << folder;
    }
    return folders;
}

bool IsVolumePlace(const QUrl& url)
{
    const QString path = QDir::cleanPath(url.toLocalFile());
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 && candidateFolders().contains(path.left(slash));
}

QStringList mountedVolumePaths()
{
    const QStringList folders = candidateFolders();
    QStringList paths;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && isUserMount(volume.rootPath(), folders))
            paths << volume.rootPath();
    }
    std::sort(paths.begin(), paths.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return paths;
}

QList<QUrl> mountedVolumeUrls()
{
    QList<QUrl> urls;
    for (const QString& path : mountedVolumePaths())
        urls << QUrl::fromLocalFile(path);
    return urls;
}

MountWatcher::MountWatcher(QObject* parent)
    : MountWatcher(mountFolders(), &mountedVolumePaths, parent)
{
}

MountWatcher::MountWatcher(const QStringList& folders, VolumeSource volumes, QObject* parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_volumes(std::move(volumes))
    , m_known(m_volumes())
{
    if (!folders.isEmpty())
        m_watcher->addPaths(folders);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &MountWatcher::OnFolderChanged);
}

MountWatcher::~MountWatcher() = default;

void MountWatcher::notifyMounted(const QString& path)
{
    emit volumeMounted(path);
}

void MountWatcher::OnFolderChanged()
{
    const QStringList now = m_volumes();
    bool lost = false;
    for (const QString& path : m_known)
        lost = lost || !now.contains(path);
    const QStringList before = m_known;
    m_known = now;
    for (const QString& path : now) {
        if (!before.contains(path))
            notifyMounted(path);
    }
    if (lost)
        emit volumeUnmounted();
}

} // namespace Nuvra::Document::FileFormat
