#pragma once

// The store of every settings file of the program: the application's own, the maker-wide one and
// the services' stores. A store of our own, no QSettings: it keeps the values of its files in
// memory and the keys its callers changed since it last handed changes over, and answers Qt's
// calls on settings (values, groups, arrays, listings) as Qt's store answers them on the same file.
//
// Qt's store opens whatever stands at a file's name whenever it reads or writes (a named pipe
// holds that open for ever), writes through a link to the link's target, waits without end for its
// lock file and writes its whole file on the thread that owns it. So no Qt store is ever made on a
// settings file here. The files are read once, when the store is made, through an open that takes
// regular files only, and parsed in memory (initext.h), the application's file over the maker's
// and the system's. After each turn of its event loop that changed any key, the owning thread hands
// the changed keys over to a worker thread (serialworker.h). The worker applies them to the file
// as it is on the disk then, under the lock file of Qt's stores (lockfile.h), so that what another
// program changed meanwhile in other keys is kept, and renames a synced copy over the file. It
// keeps the file's text and table of lines (inidocument.h) from its last read or write, and reads
// the file again only when its node, size or times changed: an idle store costs nothing, a write
// what changed. A write that would make the file larger than the store reads is refused and said.
//
// A settings file that is a link when the store is made is the user's arrangement: the file it
// leads to is read and written (resolved once, then). A link or any other node that takes the
// place of the file, or a link that leads elsewhere, while the program runs is neither followed
// nor waited for: the writer leaves it as it was and says so once. A file the store could not read
// (no regular file, unreadable, far larger than any settings file the program writes) is never
// written: the store starts with the defaults, keeps its changes for the session only, and says so
// once in the log and once to the user (takeNotices). A file that is no INI file is read as far as
// it goes, said once, and written anew with what could be read.

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "base/settings.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace Nuvra::Platform {

// The files that a store of organisation and application (empty: the organisation's own store)
// reads in user scope, as Qt names them: its own file first, then the ones it falls back on.
QStringList SettingsFiles(const QString& organisation, const QString& application);
// The application object's organisation as Qt's stores name it ("Unknown Organization" for none).
QString ApplicationOrganisation();
// The same files for the application's organisation and name.
QStringList ApplicationSettingsFiles();
// The settings of files as a store on them reads them (each through the checked open, the first
// over the later ones), for readers off the owning thread. Any thread.
QMap<QString, QVariant> ReadSettingsFiles(const QStringList& files);

class SettingsStore : public QObject, public ISettings
{
    Q_OBJECT

public:
    // The store named by the application's organisation and name, in user scope.
    static SettingsStore* open(QObject* parent = nullptr) { return openFiles(ApplicationSettingsFiles(), parent); }
    // The store of organisation and application (empty: the organisation's own) in user scope.
    static SettingsStore* open(const QString& organisation, const QString& application, QObject* parent)
    {
        return openFiles(SettingsFiles(organisation, application), parent);
    }
    // Hands over the last changes and waits for the writer, bounded: a writer that a file system
    // holds longer (a hung network or FUSE mount) is left to end with the process, and said.
    ~SettingsStore() override;

    // Qt's calls on settings, as Qt's store answers them. Owning thread only.
    void clear() override;
    // Hands the changes made so far over to the writer.
    void sync() override { noticeChanges(); }
    // An access error once a write failed (until one succeeds) or when the file was not read; a
    // format error when the file read was no INI text.
    QSettings::Status status() const override;
    void beginGroup(const QString& prefix) const override;
    void endGroup() const override;
    QString group() const override { return m_groupPrefix.left(m_groupPrefix.size() - 1); }
    int beginReadArray(const QString& prefix) const override;
    void beginWriteArray(const QString& prefix, int size = -1) override;
    void endArray() const override;
    void setArrayIndex(int index) const override;
    QStringList allKeys() const override { return children(AllKeys); }
    QStringList childKeys() const override { return children(ChildKeys); }
    QStringList childGroups() const override { return children(ChildGroups); }
    // Whether the changes are kept in a file.
    bool isWritable() const override { return !m_target.isEmpty(); }
    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override { return m_values.contains(fullKey(key)); }

    // Hands over the changes not yet noticed and waits until the writer has put everything in the
    // file. Owning thread only.
    void waitForWrites();
    enum class Outcome {
        Written, // every change is in the file
        LockHeld, // another process held the lock file for the whole wait: the changes are kept
        Failed, // a write failed otherwise (the log says why): its changes are not kept
        Stalled, // the file system did not answer within the wait and the time after it
    };
    // Hands over the changes not yet noticed and has the writer put everything in the file,
    // waiting up to lockWaitMs (from now) for a lock file another process holds. `done` runs on
    // the owning thread with the outcome, never once the store has gone, at the latest
    // StallGraceMs after the wait; the owning thread does not wait. Owning thread only.
    void writeAllThen(int lockWaitMs, std::function<void(Outcome)> done);
    // What held the lock file at the last outcome LockHeld ("a lock file left behind", or the
    // process and host named in it), for the words to the user; owning thread.
    QString lockHolder() const { return m_lockHolder; }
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
    // How long past its wait a write may take before the file system counts as stalled.
    static constexpr int StallGraceMs = 5000;

protected:
    bool event(QEvent* event) override;

private:
    // The writer's side: the changes handed over, the file as the writer knows it, its thread.
    struct Writer;

    // A group or an array begun, as Qt keeps them: its name, and for an array its index (from 1;
    // 0 before the first) and the size it reaches when it was begun without one (-1: given).
    struct Level
    {
        QString name;
        int index = -1; // -1: a group
        int sizeGuess = -1;
        QString prefix() const { return index > 0 ? name + QLatin1Char('/') + QString::number(index) : name; }
    };

    explicit SettingsStore(QObject* parent);
    static SettingsStore* openFiles(const QStringList& files, QObject* parent);

    void beginLevel(Level level) const;
    // The key with the groups and arrays begun before it, as Qt makes it.
    QString fullKey(const QString& key) const;
    enum { AllKeys, ChildKeys, ChildGroups };
    QStringList children(int spec) const;
    // Marks a key changed since the last hand-over, with the value it had then.
    void touch(const QString& key);
    void requestNotice();
    void noticeChanges();
    // With the changes a held lock kept back.
    void handOverAll();
    // Runs the callbacks of writeAllThen whose writes ended, in order.
    Q_INVOKABLE void deliverOutcomes();
    void stallAfterWait(quint64 call);

    // The owning thread's: the values, the groups and arrays begun, the changed keys (each with
    // the value it had at the last hand-over; none: it had none), whether a hand-over is queued.
    QMap<QString, QVariant> m_values;
    mutable QList<Level> m_levels;
    mutable QString m_groupPrefix;
    QMap<QString, std::optional<QVariant>> m_touched;
    bool m_noticeQueued = false;
    bool m_readAsIni = true;
    QString m_target; // where the changes go: the file, or the link's target at the start
    // writeAllThen's callbacks by call, in order, and the calls given up as stalled.
    std::deque<std::pair<quint64, std::function<void(Outcome)>>> m_waiting;
    quint64 m_calls = 0;
    bool m_stalled = false;
    QString m_lockHolder;
    std::unique_ptr<Writer> m_writer;
};

// The store of organisation and application (empty: the organisation's own) in user scope: made
// on first use as a child of the application object and kept until it goes, so that each file is
// read once and only the store's writer writes it. Fatal without an application object or on
// another thread.
SettingsStore& UserSettings(const QString& organisation, const QString& application = QString());

} // namespace Nuvra::Platform
