#pragma once

// The store of every settings file of the program: the application's own, the maker-wide one and
// the services' stores. Each is a QSettings whose values live in memory only; the files themselves
// are read once, when the store is made, and written only by the store's checked writer.
//
// Qt's store opens whatever stands at a file's name whenever it reads or writes (a named pipe
// holds that open for ever), writes through a link to the link's target, waits without end for its
// lock file and writes its whole file on the thread that owns it. So no Qt store is ever made on a
// settings file here. The files are read through an open that takes regular files only and parsed
// in memory by Qt's own INI reader (initext.h), the application's file over the maker's and the
// system's, so they read exactly as before. What was read goes into the store as what it read, not
// as changes, so Qt's store keeps the changes made since apart; the owning thread takes them
// over once after each turn of its event loop that changed any (Qt asks the store to write then),
// at a cost of what changed, and hands them to a worker thread (serialworker.h). The worker
// applies them to the file as it is on the disk then, under the lock file of Qt's stores (waited
// for a bounded time, lockfile.h), so that what another program changed meanwhile in other keys
// is kept, and renames a synced copy over the file. The writer keeps the file's text and the
// table of its lines from its last read or write (the table made on its thread after the start)
// and reads the file again only when its node, size or time changed; a write replaces the lines
// of the keys that changed and keeps every other byte, values the program does not read among
// them, so it costs what changed. A write that would make the file larger than the store reads
// is refused and said, the file left as it was. An idle store costs nothing, whatever the size of
// its file.
//
// A settings file that is a link when the store is made is the user's arrangement: the file it
// leads to is read and written (resolved once, then). A link or any other node that takes the
// place of the file, or a link that leads elsewhere, while the program runs is neither followed
// nor waited for: the writer leaves it as it was and says so once. A file the store could not read
// (no regular file, unreadable, far larger than any settings file the program writes) is never
// written: the store starts with the defaults, keeps its changes for the session only, and says so
// once in the log and once to the user (takeNotices). A file that is no INI file is read as far as
// it goes, said once, and written anew with what could be read.

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "platform/inidocument.h"
#include "platform/serialworker.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <sys/stat.h>

QT_BEGIN_NAMESPACE
class QConfFile;
QT_END_NAMESPACE

namespace Nuvra::Platform {

// The files that a store of organisation and application (empty: the organisation's own store)
// reads in user scope, as Qt names them: its own file first, then the ones it falls back on.
QStringList SettingsFiles(const QString& organisation, const QString& application);
// The same for the application's organisation and name.
QStringList ApplicationSettingsFiles();
// The settings of files as a store on them reads them (each through the checked open, the first
// over the later ones), for readers off the owning thread. Any thread.
QMap<QString, QVariant> ReadSettingsFiles(const QStringList& files);

class SettingsStore : public QSettings
{
public:
    // The store named by the application's organisation and name, in user scope.
    static SettingsStore* open(QObject* parent = nullptr);
    // The store of organisation and application (empty: the organisation's own) in user scope.
    static SettingsStore* open(const QString& organisation, const QString& application, QObject* parent);
    // Hands over the last changes and waits for the writer (bounded by its lock's wait).
    ~SettingsStore() override;

    // Hands over the changes not yet noticed and waits until the writer has put everything in the
    // file. Owning thread only.
    void waitForWrites();
    enum class Outcome {
        Written, // every change is in the file
        LockHeld, // another process held the lock file for the whole wait: the changes are kept
        Failed, // a write failed otherwise (the log says why): its changes are not kept
    };
    // Hands over the changes not yet noticed and has the writer put everything in the file,
    // waiting up to lockWaitMs (from now) for a lock file another process holds. `done` runs on
    // the owning thread with the outcome, never once the store has gone; the owning thread does
    // not wait. Owning thread only.
    void writeAllThen(int lockWaitMs, std::function<void(Outcome)> done);
    // The file the store's changes are written to (a link's target when the file was a link at
    // the start); empty for a store whose changes are not kept.
    QString filePath() const { return m_target; }

    // What the user is to be told about the settings files that could not be read, each file once
    // per process, and not yet taken. Any thread.
    static QStringList takeNotices();

    // Far more than any settings file the program writes; a larger one is not read.
    static constexpr qint64 MaxFileBytes = qint64(16) << 20;
    // How long a write waits for a lock file that another process holds.
    static constexpr int LockWaitMs = 3000;

protected:
    bool event(QEvent* event) override;

private:
    struct Changes
    {
        QMap<QString, QVariant> set;
        QSet<QString> removed;
        bool isEmpty() const { return set.isEmpty() && removed.isEmpty(); }
        // Adds later changes, which win.
        void merge(Changes later);
    };

    SettingsStore(const QString& path, const QString& target, QObject* parent);
    static SettingsStore* openFiles(const QStringList& files, QObject* parent);

    // The file's text as the writer last read or wrote it, with its table of lines, and what the
    // file was then; the writer's own. A file that changed since is read again.
    struct Known
    {
        bool valid = false;
        bool ini = true; // the text is INI text
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        IniDocument document;
        bool sameFile(const struct stat& info) const;
        void take(const struct stat& info);
    };

    // Qt's keys of the store (its one file's); owning thread.
    QConfFile& ownKeys() const;
    // Takes what was read as the store's values, none of them a change.
    void adoptRead(QMap<QString, QVariant> values);
    void noticeChanges();
    void writePending(int lockWaitMs = LockWaitMs);
    bool write(const Changes& changes, int lockWaitMs);
    // The text the changes make of the file open in current (its status info): the file's lines
    // with the lines of the changed keys replaced; empty with what failed set.
    void tell(const QString& text);
    void tellUnwritten(const QStringList& keys);
    bool edited(QFile& current, const struct stat& info, const Changes& changes, QByteArray& text, QString& failed);

    QString m_path; // the store's own file, as named
    QString m_target; // where its changes go: m_path, or the link's target at the start

    std::mutex m_lock;
    Changes m_pending; // under m_lock: noticed, not yet written
    bool m_posted = false; // under m_lock: a write of m_pending is queued
    QSet<QString> m_told; // the writer's own: what it said, each said once until a write succeeds
    bool m_lastFailed = false; // the writer's own: the last write failed and dropped its changes
    Known m_known; // the writer's own
    std::optional<IniDocument::Edit> m_edit; // the writer's own: the edit of the write under way
    // Last, so that its final write runs before the rest of the store goes.
    SerialWorker m_worker;
};

// The store of organisation and application (empty: the organisation's own) in user scope: made
// on first use as a child of the application object and kept until it goes, so that each file is
// read once and only the store's writer writes it. Fatal without an application object or on
// another thread.
SettingsStore& UserSettings(const QString& organisation, const QString& application = QString());

} // namespace Nuvra::Platform
