#include "filedialogs/mountwatcher.h"

#include <QtCore/QDir>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QMetaObject>
#include <QtCore/QStorageInfo>

#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#include <pwd.h>

namespace Nuvra::Document::FileFormat {

namespace {

// Called on the watcher's thread and on the GUI thread: getpwuid's shared record would race.
QString userName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd record {};
    passwd* entry = nullptr;
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &entry) == 0 && entry)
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

QList<QUrl> volumeUrlsOf(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

QList<QUrl> mountedVolumeUrls()
{
    return volumeUrlsOf(mountedVolumePaths());
}

// The watcher as the listing threads see it: null once the watcher is gone.
struct MountWatcher::Link
{
    std::mutex lock;
    MountWatcher* watcher = nullptr;
    // Listings not yet taken, with their requests. They pass under the lock, not inside the posted
    // call, so that the lock orders the hand-over for the thread sanitizer too.
    std::vector<std::pair<unsigned, QStringList>> listings;
};

MountWatcher::MountWatcher(QObject* parent)
    : MountWatcher(mountFolders(), &mountedVolumePaths, parent)
{
}

MountWatcher::MountWatcher(const QStringList& folders, VolumeSource volumes, QObject* parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_volumes(std::move(volumes))
    , m_link(std::make_shared<Link>())
{
    m_link->watcher = this;
    if (!folders.isEmpty())
        m_watcher->addPaths(folders);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &MountWatcher::OnFolderChanged);
    startListing();
}

MountWatcher::~MountWatcher()
{
    const std::lock_guard lock(m_link->lock);
    m_link->watcher = nullptr;
}

void MountWatcher::startListing()
{
    const unsigned request = ++m_requests;
    // Detached: a listing held by a file system that does not answer must not hold the program's
    // end either.
    std::thread([link = m_link, source = m_volumes, request] {
        QStringList now = source();
        const std::lock_guard lock(link->lock);
        if (MountWatcher* watcher = link->watcher) {
            link->listings.emplace_back(request, std::move(now));
            QMetaObject::invokeMethod(watcher, "takeListings", Qt::QueuedConnection);
        }
    }).detach();
}

void MountWatcher::takeListings()
{
    std::vector<std::pair<unsigned, QStringList>> listings;
    {
        const std::lock_guard lock(m_link->lock);
        listings.swap(m_link->listings);
    }
    for (const auto& [request, now] : listings)
        takeListing(request, now);
}

void MountWatcher::notifyMounted(const QString& path)
{
    emit volumeMounted(path);
}

void MountWatcher::OnFolderChanged()
{
    startListing();
}

void MountWatcher::takeListing(unsigned request, const QStringList& now)
{
    // A listing that an earlier change started and that came late says nothing new.
    if (request != m_requests)
        return;
    if (!m_listed) {
        m_listed = true;
        m_known = now;
        emit volumesListed(now);
        return;
    }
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
