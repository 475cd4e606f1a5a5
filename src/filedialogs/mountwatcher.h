#pragma once

// The volumes a user mounts (removable drives, network shares under the desktop's mount
// folders) as places of the file dialogs, and the notices that one came or went.
//
// Linux has no mount notification for ordinary programs: the desktop's automounters create and
// remove a folder per volume under /media/<user>, /run/media/<user> or /mnt, so the watcher
// watches those folders and compares the user mounts before and after each change. The system's
// own mounts (the root, /boot, pseudo file systems) are never places.
//
// Listing the mounts asks each mounted file system about itself, and a network mount that does not
// answer holds the asker: the watcher lists them on a thread of its own and hands the list to the
// GUI thread, which never waits for it. A listing that hangs holds only its own thread.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>
#include <memory>

class QFileSystemWatcher;

namespace Nuvra::Document::FileFormat {

// The mount points of the user's volumes, by name ignoring case. May wait for a file system:
// never on the GUI thread.
QStringList mountedVolumePaths();
// The same as local-file URLs.
QList<QUrl> mountedVolumeUrls();
QList<QUrl> volumeUrlsOf(const QStringList& paths);
// The folders under which the desktop mounts the user's volumes, those that exist.
QStringList mountFolders();
// Whether the place is the mount point of a user's volume (a folder directly under one of the
// mount folders): such places are listed afresh at every start, never stored.
bool IsVolumePlace(const QUrl& url);

class MountWatcher : public QObject
{
    Q_OBJECT

public:
    using VolumeSource = std::function<QStringList()>;

    explicit MountWatcher(QObject* parent = nullptr);
    // Watches `folders` and asks `volumes` for the current mount points (tests); `volumes` runs
    // on a thread of its own.
    MountWatcher(const QStringList& folders, VolumeSource volumes, QObject* parent = nullptr);
    ~MountWatcher() override;

    void notifyMounted(const QString& path);
    // The mount points of the last listing; empty before the first one arrives.
    QStringList volumes() const { return m_known; }
    bool listed() const noexcept { return m_listed; }

signals:
    // The first listing, once it arrives.
    void volumesListed(const QStringList& paths);
    void volumeMounted(const QString& path);
    void volumeUnmounted();

private slots:
    void OnFolderChanged();

private:
    struct Link;
    void startListing();
    // GUI thread: takes the listings the threads left in the link.
    Q_INVOKABLE void takeListings();
    void takeListing(unsigned request, const QStringList& now);

    QFileSystemWatcher* m_watcher;
    VolumeSource m_volumes;
    QStringList m_known;
    bool m_listed = false;
    unsigned m_requests = 0;
    // Shared with the listing threads, which reach the watcher only through it.
    std::shared_ptr<Link> m_link;
};

} // namespace Nuvra::Document::FileFormat
