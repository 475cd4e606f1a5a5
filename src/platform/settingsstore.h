#pragma once

// A QSettings store whose changes reach its file on a thread of its own, and only through that
// thread's checked write.
//
// Qt's store writes its whole file one event-loop turn after a change, on the thread that owns it,
// through a lock file and a temporary file that it flushes to the disk (two fdatasync calls): on a
// busy disk that holds the window for most of a second, in the middle of a load or a save. It also
// opens whatever stands at the file's name when it writes (a named pipe holds that open for ever)
// and writes through a link to the link's target. So Qt's store here works on a copy of the
// settings in a private folder of the session: the files themselves are read once, at the start,
// through an open that takes regular files only, and the copy holds their settings (the
// application's own file over the organisation's and the system's). The owning thread only notices
// the changes and copies the values that changed; the writer thread applies them to a copy of the
// file, under the lock file that Qt's stores take, and renames the copy over the file, so that what
// another program changed meanwhile in other keys is kept. QSettings::sync() and the store's end
// write nothing but the session's copy; another QSettings on the same file sees a change once the
// writer has written it, so readers on the owning thread read the store itself.
//
// Reads and writes of the store stay on its thread and see every change at once, as with Qt's
// store. Qt asks for a write once only until the store writes itself, so after the first change the
// store looks for changes every second. When it is destroyed it hands over the last changes and
// waits for the writer.
//
// Only regular files are opened: a named pipe in a settings file's place would hold the start for
// ever in its open. When the store's own file is no regular file, the store starts with the
// defaults and keeps its changes for the session only; a file it falls back on that is no regular
// file is not read. Either is said once. A file that is no INI file is read as far as it goes, said
// once, and written anew with what could be read. The writer follows no link and waits on no pipe
// that takes the file's place while the program runs: it leaves such a node as it was and says so
// once. fileName() names the session's copy, filePath() the file.

#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QVariant>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Nuvra::Platform {

// The files that a store of organisation and application (empty: the organisation's own store)
// reads in user scope, as Qt names them: its own file first, then the ones it falls back on.
QStringList SettingsFiles(const QString& organisation, const QString& application);
// The same for the application's organisation and name.
QStringList ApplicationSettingsFiles();
// A store of organisation and application in user scope. When a file it would read is no regular
// file, a store of this session's own stands in for it (defaults, changes not kept), and that is
// said once a file: opening a named pipe would wait for ever.
std::unique_ptr<QSettings> OpenUserSettings(const QString& organisation, const QString& application = QString());
// Whether each of those files is a regular file or missing, so that a store made on them reads
// without waiting (a named pipe would hold the open for ever).
bool ApplicationSettingsFilesAreRegular();

class SettingsStore : public QSettings
{
public:
    // The store named by the application's organisation and name, in user scope, or the store
    // that stands in for it when one of its files is no regular file.
    static SettingsStore* open(QObject* parent = nullptr);
    ~SettingsStore() override;

    // Hands over the changes not yet noticed and waits until the writer has put everything in the
    // file. Owning thread only.
    void waitForWrites();
    // The file the store's changes are written to; empty for a store whose changes are not kept.
    QString filePath() const { return m_target; }

    static constexpr int LookIntervalMs = 1000;

protected:
    bool event(QEvent* event) override;

private:
    struct Changes
    {
        QString path;
        QMap<QString, QVariant> set;
        QStringList removed;
    };

    // A store on the session's copy in `session`, whose changes go to `target` (none when empty).
    SettingsStore(std::unique_ptr<QTemporaryDir> session, const QString& target, QObject* parent);
    void start();

    QMap<QString, QVariant> ownValues();
    void noticeChanges();
    void writeLoop();
    void write(const Changes& changes);

    // The private folder of the session's copy.
    std::unique_ptr<QTemporaryDir> m_session;
    QString m_target;
    QTimer m_look;
    QMap<QString, QVariant> m_handedOver; // the file's keys as the writer will leave them

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Changes> m_queue; // under m_lock
    bool m_writing = false; // under m_lock
    bool m_stop = false; // under m_lock
    QSet<QString> m_told; // the writer's own: what it said, each said once
    std::thread m_writer;
};

} // namespace Nuvra::Platform
