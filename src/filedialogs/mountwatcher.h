#pragma once

// The volumes a user mounts (removable drives, network shares under the desktop's mount
// folders) as places of the file dialogs, and the notices that one came or went.
//
// Linux has no mount notification for ordinary programs: the desktop's automounters create and
// remove a folder per volume under /media/<user>, /run/media/<user> or /mnt, so the watcher
// watches those folders and compares the user mounts before and after each change. The system's
// own mounts (the root, /boot, pseudo file systems) are never places.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>

class QFileSystemWatcher;

namespace Nuvra::Document::FileFormat {

// The mount points of the user's volumes, by name ignoring case.
QStringList mountedVolumePaths();
// The same as local-file URLs.
QList<QUrl> mountedVolumeUrls();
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
    // Watches `folders` and asks `volumes` for the current mount points (tests).
    MountWatcher(const QStringList& folders, VolumeSource volumes, QObject* parent = nullptr);
    ~MountWatcher() override;

    void notifyMounted(const QString& path);

signals:
    void volumeMounted(const QString& path);
    void volumeUnmounted();

private slots:
    void OnFolderChanged();

private:
    QFileSystemWatcher* m_watcher;
    VolumeSource m_volumes;
    QStringList m_known;
};

} // namespace Nuvra::Document::FileFormat
