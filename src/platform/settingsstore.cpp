#include "platform/settingsstore.h"

#include "platform/applicationthread.h"
#include "platform/inidocument.h"
#include "platform/initext.h"
#include "platform/lockfile.h"
#include "platform/openfolder.h"
#include "platform/regularfile.h"
#include "platform/serialworker.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryFile>
#include <QtCore/QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace Nuvra::Platform {

namespace {

// Links followed from a settings file's name before it counts as a loop, as the system counts.
constexpr int MaxLinkSteps = 40;
constexpr qint64 BytesPerMegabyte = qint64(1) << 20;

// Values of types without an equality of their own compare by their stored form.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (a == b)
        return true;
    if (!a.metaType().hasRegisteredDataStreamOperators())
        return false;
    QByteArray first, second;
    QDataStream one(&first, QIODevice::WriteOnly);
    QDataStream other(&second, QIODevice::WriteOnly);
    one << a;
    other << b;
    return first == second;
}

// What a node that is no regular file is called ("a named pipe").
const char* kindName(FileRefusal::Kind kind)
{
    switch (kind) {
    case FileRefusal::Folder:
        return "a folder";
    case FileRefusal::Pipe:
        return "a named pipe";
    case FileRefusal::Socket:
        return "a socket";
    case FileRefusal::Device:
        return "a device";
    default:
        return "no regular file";
    }
}

// The folders of Qt's user and system stores, as a store of a name that has no files names them.
QString storeFolder(QSettings::Scope scope)
{
    const QString probe
        = QStringLiteral("nuvra-settings-probe-%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
    const QSettings none(QSettings::defaultFormat(), scope, probe, probe);
    const QString file = none.fileName();
    const QString tail = probe + QLatin1Char('/') + probe + QLatin1String(".conf");
    if (!file.endsWith(tail))
        return QString();
    return file.left(file.size() - tail.size());
}

// The name that path leads to through the links at its last part (path itself when it is no link,
// or none is there); empty for a loop of links.
QString resolveLinks(const QString& path)
{
    QString name = path;
    for (int step = 0; step < MaxLinkSteps; ++step) {
        const QFileInfo info(name);
        if (!info.isSymLink())
            return name;
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            return QString();
        name = QDir::cleanPath(next);
    }
    return QString();
}

// Each settings file and cause is said once a process: the log's line and the user's notice.
struct Said
{
    std::mutex lock;
    QSet<QString> lines;
    QSet<QString> noticed; // files
    QStringList notices; // not yet taken
};

Said& said()
{
    static Said board;
    return board;
}

void sayOnce(const QString& line)
{
    Said& board = said();
    {
        const std::lock_guard guard(board.lock);
        if (board.lines.contains(line))
            return;
        board.lines.insert(line);
    }
    qCritical("%s", qUtf8Printable(line));
}

void noticeOnce(const QString& file, const QString& text)
{
    Said& board = said();
    const std::lock_guard guard(board.lock);
    if (board.noticed.contains(file))
        return;
    board.noticed.insert(file);
    board.notices << text;
}

// Says why the store's own file at path is not read; its store starts with the defaults and
// keeps its changes for the session only.
void sayOwnFileNotRead(const QString& path, const FileRefusal& refusal)
{
    const QString consequence = QStringLiteral("the program starts with the default settings, and changes to them "
                                               "are not kept");
    QString line;
    QString notice;
    if (refusal.isNotRegular()) {
        line = QStringLiteral("The settings file %1 is %2 and is not opened: %3")
                   .arg(path, QLatin1String(kindName(refusal.kind)), consequence);
        notice = QCoreApplication::translate("SettingsStore",
            "The settings file %1 is no regular file and was not read. The program runs with the default settings "
            "and leaves the file as it is; changes made now are not kept.")
                     .arg(path);
    } else if (refusal.kind == FileRefusal::TooLarge) {
        const qint64 megabytes = SettingsStore::MaxFileBytes / BytesPerMegabyte;
        line = QStringLiteral("The settings file %1 is larger than %2 MB, far larger than any settings file the "
                              "program writes, and is not read: %3")
                   .arg(path)
                   .arg(megabytes)
                   .arg(consequence);
        notice = QCoreApplication::translate("SettingsStore",
            "The settings file %1 is larger than %2 MB, far larger than any the program writes, and was not read. "
            "The program runs with the default settings and leaves the file as it is; changes made now are not "
            "kept.")
                     .arg(path)
                     .arg(megabytes);
    } else {
        line = QStringLiteral("The settings file %1 cannot be read (%2) and is not read: %3")
                   .arg(path, refusal.text, consequence);
        notice = QCoreApplication::translate("SettingsStore",
            "The settings file %1 could not be read (%2). The program runs with the default settings and leaves the "
            "file as it is; changes made now are not kept.")
                     .arg(path, refusal.text);
    }
    sayOnce(line);
    noticeOnce(path, notice);
}

// Says why a file that the store falls back on is not read; the store goes on without it. An
// unreadable one holds nothing, as for Qt's stores.
void sayFallbackNotRead(const QString& path, const FileRefusal& refusal)
{
    if (refusal.isNotRegular())
        sayOnce(QStringLiteral("The settings file %1 is %2 and is not read")
                    .arg(path, QLatin1String(kindName(refusal.kind))));
    else if (refusal.kind == FileRefusal::TooLarge)
        sayOnce(QStringLiteral("The settings file %1 is larger than %2 MB and is not read")
                    .arg(path)
                    .arg(SettingsStore::MaxFileBytes / BytesPerMegabyte));
}

// Says that a setting's typed data declares more than the file holds: it is left out of what the
// program sees, and its line stays in the file unless the program sets the key.
void sayUnfitValue(const QString& path, const QString& key)
{
    sayOnce(QStringLiteral("The setting %1 in the settings file %2 holds typed data that does not fit in its bytes "
                           "and is not read; the file keeps it as it stands")
                .arg(key, path));
}

qint64 nanoseconds(const struct timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

bool isMissing(const FileRefusal& refusal)
{
    return refusal.kind == FileRefusal::OpenFailed && refusal.error == ENOENT;
}

// The store's own file as it was read: its text and what the file was.
struct OwnFile
{
    bool read = false;
    bool ini = true;
    QByteArray bytes;
    struct stat info = {};
};

// The regular file at path when it holds at most the store's limit, with what the file is.
bool readSettingsFile(const QString& path, QByteArray& bytes, FileRefusal& refusal, struct stat* info)
{
    if (!info)
        return ReadRegularFile(path, SettingsStore::MaxFileBytes, bytes, &refusal);
    QFile file;
    if (!OpenRegularFile(file, path, &refusal))
        return false;
    if (OpenFolder::DescribeDescriptor(file.handle(), info) != 0) {
        refusal = { FileRefusal::ReadFailed, errno, qt_error_string(errno) };
        return false;
    }
    // A file known to be too large is not read.
    const bool tooLarge = file.size() > SettingsStore::MaxFileBytes;
    QByteArray data = tooLarge ? QByteArray() : file.read(SettingsStore::MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        refusal = { FileRefusal::ReadFailed, 0, file.errorString() };
        return false;
    }
    if (tooLarge || data.size() > SettingsStore::MaxFileBytes) {
        refusal = { FileRefusal::TooLarge, 0,
            QStringLiteral("The file is larger than %1 bytes.").arg(SettingsStore::MaxFileBytes) };
        return false;
    }
    // What was read is what the file holds now only if it did not change while it was read.
    struct stat after = {};
    if (OpenFolder::DescribeDescriptor(file.handle(), &after) != 0 || after.st_size != info->st_size
        || nanoseconds(after.st_mtim) != nanoseconds(info->st_mtim)
        || nanoseconds(after.st_ctim) != nanoseconds(info->st_ctim))
        info->st_ino = 0; // known to no write: the writer reads it again
    bytes = std::move(data);
    refusal = FileRefusal {};
    return true;
}

// The settings of files, the first over the later ones. The first file is read at `own` (its
// name, or the file its link leads to), and its text and what it was go into ownFile when given;
// false when it is there and cannot be read, which `told` says when set.
bool readFiles(const QStringList& files, const QString& own, QMap<QString, QVariant>& values, bool told,
    OwnFile* ownFile = nullptr)
{
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        QByteArray bytes;
        FileRefusal refusal;
        if (i == 0 && own.isEmpty()) {
            refusal = { FileRefusal::OpenFailed, ELOOP, QStringLiteral("a loop of links") };
        } else if (readSettingsFile(
                       i == 0 ? own : files[i], bytes, refusal, i == 0 && ownFile ? &ownFile->info : nullptr)) {
            // A file that is no INI file is read as far as it goes; the writer says so.
            QStringList refused;
            const bool ini = ReadIniText(bytes, values, &refused);
            if (i == 0 && ownFile) {
                ownFile->read = true;
                ownFile->ini = ini;
                ownFile->bytes = std::move(bytes);
            }
            if (told)
                for (const QString& key : refused)
                    sayUnfitValue(i == 0 ? own : files[i], key);
            continue;
        }
        if (isMissing(refusal))
            continue;
        if (i > 0) {
            if (told)
                sayFallbackNotRead(files[i], refusal);
            continue;
        }
        if (told)
            sayOwnFileNotRead(files[0], refusal);
        values.clear();
        return false;
    }
    return true;
}

// Writes bytes into a new file beside target, synced, and renames it over target with the mode
// given; empty on success, else what failed.
QString replaceFile(const QString& target, const QByteArray& bytes, mode_t mode, struct stat& written)
{
    QTemporaryFile copy(target + QLatin1String(".XXXXXX"));
    if (!copy.open())
        return QStringLiteral("no temporary file can be made beside it");
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = copy.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return QStringLiteral("its copy cannot be written (%1)").arg(copy.errorString());
        done += written;
    }
    if (!copy.flush())
        return QStringLiteral("its copy cannot be written (%1)").arg(copy.errorString());
    // A copy renamed before it reached the disk can leave an empty file after a crash. A file
    // system that cannot sync counts as synced.
    if (::fdatasync(copy.handle()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return QStringLiteral("its copy cannot be written (%1)").arg(qt_error_string(errno));
    ::fchmod(copy.handle(), mode & 07777);
    if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return QStringLiteral("its copy cannot replace it");
    copy.setAutoRemove(false);
    // After the rename, which sets the change time. The descriptor is Qt's, made where the thread
    // sanitizer does not see it: looked at as the folders' are.
    if (OpenFolder::DescribeDescriptor(copy.handle(), &written) != 0)
        written.st_ino = 0; // known to no later write: it reads the file again
    return QString();
}

} // namespace

struct SettingsStore::Writer
{
    struct Changes
    {
        QMap<QString, QVariant> set;
        QSet<QString> removed;
        bool isEmpty() const { return set.isEmpty() && removed.isEmpty(); }
        // Adds later changes, which win.
        void merge(Changes later);
    };
    // The file's text as the writer last read or wrote it, with its table of lines, and what the
    // file was then. A file that changed since is read again.
    struct Known
    {
        bool valid = false;
        bool ini = true; // the text is INI text
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0; // no program can put the change time back
        IniDocument document;
        bool sameFile(const struct stat& info) const;
        void take(const struct stat& info);
    };
    struct Delivered
    {
        quint64 call;
        Outcome outcome;
        QString holder;
    };

    Writer(QString path, QString target)
        : path(std::move(path))
        , target(std::move(target))
    {
    }

    // Under lock: has the pending changes written unless a write of them is queued.
    void queueWrite();
    // False when the lock was held: the changes are kept for the next write.
    bool writePending(int lockWaitMs = LockWaitMs);
    // Under the lock file of Qt's stores: the file as it is now, with the changes applied, through
    // a synced copy beside it that replaces it at once. On any failure the file stays as it was.
    // False when the changes are worth another try (the lock was held).
    bool write(const Changes& changes, int lockWaitMs);
    // The text the changes make of the file open in current (its status info): the file's lines
    // with the lines of the changed keys replaced; false with what failed set.
    bool edited(QFile& current, const struct stat& info, const Changes& changes, QByteArray& text, QString& failed);
    void tell(const QString& text);
    void tellUnwritten(const QStringList& keys);

    const QString path; // the store's own file, as named
    const QString target; // where its changes go: path, or the link's target at the start
    std::mutex lock;
    SettingsStore* owner = nullptr; // under lock: none once the store has gone
    Changes pending; // under lock: noticed, not yet written
    bool posted = false; // under lock: a write of pending is queued
    std::deque<Delivered> outcomes; // under lock: of writeAllThen's writes, not yet delivered
    std::atomic<bool> failing { false }; // the last write failed
    // The writer's own: what it said, each said once until a write succeeds; whether the last
    // write failed and dropped its changes; what held the lock at the last try; the file as it
    // knows it; the edit of the write under way.
    QSet<QString> told;
    bool lastFailed = false;
    QString holder;
    Known known;
    std::optional<IniDocument::Edit> edit;
    // Last, so that its final tasks run before the rest goes.
    SerialWorker worker;
};

QStringList SettingsFiles(const QString& organisation, const QString& application)
{
    QStringList files;
    for (const QSettings::Scope scope : { QSettings::UserScope, QSettings::SystemScope }) {
        const QString folder = storeFolder(scope);
        if (folder.isEmpty())
            continue;
        if (!application.isEmpty())
            files << folder + organisation + QLatin1Char('/') + application + QLatin1String(".conf");
        files << folder + organisation + QLatin1String(".conf");
    }
    return files;
}

QString ApplicationOrganisation()
{
    const QString organisation = QCoreApplication::organizationName();
    return organisation.isEmpty() ? QStringLiteral("Unknown Organization") : organisation;
}

QStringList ApplicationSettingsFiles()
{
    return SettingsFiles(ApplicationOrganisation(), QCoreApplication::applicationName());
}

QMap<QString, QVariant> ReadSettingsFiles(const QStringList& files)
{
    QMap<QString, QVariant> values;
    if (!files.isEmpty())
        readFiles(files, resolveLinks(files[0]), values, false);
    return values;
}

void SettingsStore::Writer::Changes::merge(Changes later)
{
    for (const QString& key : later.removed) {
        set.remove(key);
        removed.insert(key);
    }
    for (auto it = later.set.cbegin(); it != later.set.cend(); ++it) {
        removed.remove(it.key());
        set.insert(it.key(), *it);
    }
}

SettingsStore* SettingsStore::openFiles(const QStringList& files, QObject* parent)
{
    const QString path = files.value(0);
    // A link there now is the user's arrangement: the file it leads to is the store's.
    const QString target = resolveLinks(path);
    auto own = std::make_shared<OwnFile>();
    auto* store = new SettingsStore(parent);
    const bool readable = readFiles(files, target, store->m_values, true, own.get());
    if (readable)
        store->m_target = target;
    store->m_readAsIni = !own->read || own->ini;
    store->m_writer = std::make_unique<Writer>(path, store->m_target);
    store->m_writer->owner = store;
    // Text that is no INI text is written anew at the first write: no table of it is kept.
    if (readable && own->read && own->ini && own->info.st_ino != 0) {
        // The table of its lines is made on the writer's thread while the program goes on.
        Writer* writer = store->m_writer.get();
        writer->worker.post([writer, own] {
            writer->known.document = IniDocument(std::move(own->bytes));
            writer->known.take(own->info);
        });
    }
    return store;
}

SettingsStore::SettingsStore(QObject* parent)
    : QObject(parent)
{
}

SettingsStore::~SettingsStore()
{
    handOverAll();
    // After a write given up as stalled the file system is known not to answer.
    if (m_writer->worker.waitForIdle(m_stalled ? 0 : LockWaitMs + StallGraceMs))
        return;
    {
        const std::lock_guard guard(m_writer->lock);
        m_writer->owner = nullptr;
    }
    qCritical("The settings file %s was not written: its file system does not answer; the write is left to "
              "end with the program",
        qUtf8Printable(m_writer->path));
    // Kept where the leak check sees it, never destroyed: its thread may never come back.
    static auto* const heldByTheFileSystem = new std::vector<std::unique_ptr<Writer>>;
    static std::mutex heldLock;
    const std::lock_guard guard(heldLock);
    heldByTheFileSystem->push_back(std::move(m_writer));
}

QStringList SettingsStore::takeNotices()
{
    Said& board = said();
    const std::lock_guard guard(board.lock);
    return std::exchange(board.notices, QStringList());
}

bool SettingsStore::event(QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest)
        return QObject::event(event);
    // Posted at the first change after a hand-over: the changes of a turn of the loop go together.
    m_noticeQueued = false;
    noticeChanges();
    return true;
}

void SettingsStore::requestNotice()
{
    if (m_noticeQueued || !QCoreApplication::instance())
        return;
    m_noticeQueued = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
}

void SettingsStore::handOverAll()
{
    noticeChanges();
    // Changes a held lock kept back get one more try.
    const std::lock_guard guard(m_writer->lock);
    if (!m_writer->pending.isEmpty())
        m_writer->queueWrite();
}

void SettingsStore::waitForWrites()
{
    handOverAll();
    m_writer->worker.waitForIdle();
}

void SettingsStore::writeAllThen(int lockWaitMs, std::function<void(Outcome)> done)
{
    Writer* writer = m_writer.get();
    // The changes noticed now go with this write, under its wait, not with one of the common wait.
    bool claimed = false;
    {
        const std::lock_guard guard(writer->lock);
        claimed = !writer->posted;
        writer->posted = true;
    }
    noticeChanges();
    const quint64 call = ++m_calls;
    m_waiting.emplace_back(call, std::move(done));
    QTimer::singleShot(lockWaitMs + StallGraceMs, this, [this, call] { stallAfterWait(call); });
    // The wait counts from now: a write that runs or is queued already takes from it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs);
    writer->worker.post([writer, claimed, deadline, call] {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        bool pending = false;
        {
            const std::lock_guard guard(writer->lock);
            pending = !writer->pending.isEmpty();
            if (!pending && claimed)
                writer->posted = false;
        }
        // By this write's own end: changes noticed while it ran are no part of it.
        const bool kept
            = pending && !writer->writePending(int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        const Outcome outcome = kept ? Outcome::LockHeld : writer->lastFailed ? Outcome::Failed : Outcome::Written;
        const std::lock_guard guard(writer->lock);
        writer->outcomes.push_back({ call, outcome, writer->holder });
        // By name: the call is made and read inside Qt, and the outcome passes under the writer's
        // lock, an order the thread sanitizer sees. Dropped with the store when it goes first.
        if (writer->owner)
            QMetaObject::invokeMethod(writer->owner, "deliverOutcomes", Qt::QueuedConnection);
    });
}

void SettingsStore::deliverOutcomes()
{
    std::deque<Writer::Delivered> outcomes;
    {
        const std::lock_guard guard(m_writer->lock);
        outcomes.swap(m_writer->outcomes);
    }
    for (const Writer::Delivered& delivered : outcomes) {
        m_stalled = false; // the file system answered
        const auto waiting = std::find_if(
            m_waiting.begin(), m_waiting.end(), [&](const auto& entry) { return entry.first == delivered.call; });
        if (waiting == m_waiting.end())
            continue; // given up as stalled before
        std::function<void(Outcome)> done = std::move(waiting->second);
        m_waiting.erase(waiting);
        m_lockHolder = delivered.holder;
        done(delivered.outcome);
    }
}

void SettingsStore::stallAfterWait(quint64 call)
{
    const auto waiting
        = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const auto& entry) { return entry.first == call; });
    if (waiting == m_waiting.end())
        return;
    std::function<void(Outcome)> done = std::move(waiting->second);
    m_waiting.erase(waiting);
    m_stalled = true;
    done(Outcome::Stalled);
}

void SettingsStore::touch(const QString& key)
{
    if (m_touched.find(key) == m_touched.end()) {
        const auto there = m_values.constFind(key);
        m_touched.insert(key, there == m_values.cend() ? std::nullopt : std::optional<QVariant>(*there));
    }
    requestNotice();
}

void SettingsStore::noticeChanges()
{
    // Each key changed since the last hand-over once, as it stands against what it was then: a
    // value set back to what it was is no change.
    Writer::Changes changes;
    for (auto it = m_touched.cbegin(); it != m_touched.cend(); ++it) {
        const auto now = m_values.constFind(it.key());
        if (now == m_values.cend()) {
            if (it->has_value())
                changes.removed.insert(it.key());
        } else if (!it->has_value() || !sameValue(**it, *now)) {
            changes.set.insert(it.key(), *now);
        }
    }
    m_touched.clear();
    if (changes.isEmpty() || m_target.isEmpty())
        return; // a file that was not read is not written
    const std::lock_guard guard(m_writer->lock);
    m_writer->pending.merge(std::move(changes));
    m_writer->queueWrite();
}

void SettingsStore::beginLevel(Level level) const
{
    if (!level.name.isEmpty())
        m_groupPrefix += level.name + QLatin1Char('/');
    m_levels.push_back(std::move(level));
}

void SettingsStore::beginGroup(const QString& prefix) const
{
    beginLevel(Level { NormalSettingsKey(prefix) });
}

void SettingsStore::endGroup() const
{
    if (m_levels.isEmpty()) {
        qWarning("SettingsStore::endGroup: No matching beginGroup()");
        return;
    }
    const Level level = m_levels.takeLast();
    if (const qsizetype length = level.prefix().size(); length > 0)
        m_groupPrefix.chop(length + 1);
    if (level.index >= 0)
        qWarning("SettingsStore::endGroup: Expected endArray() instead");
}

int SettingsStore::beginReadArray(const QString& prefix) const
{
    beginLevel(Level { NormalSettingsKey(prefix), 0 });
    return value(QStringLiteral("size")).toInt();
}

void SettingsStore::beginWriteArray(const QString& prefix, int size)
{
    beginLevel(Level { NormalSettingsKey(prefix), 0, size < 0 ? 0 : -1 });
    if (size < 0)
        remove(QStringLiteral("size"));
    else
        setValue(QStringLiteral("size"), size);
}

void SettingsStore::endArray() const
{
    if (m_levels.isEmpty()) {
        qWarning("SettingsStore::endArray: No matching beginArray()");
        return;
    }
    const Level level = m_levels.takeLast();
    if (const qsizetype length = level.prefix().size(); length > 0)
        m_groupPrefix.chop(length + 1);
    // The navigation is const to readers (ISettings); an array written sets its size.
    if (level.sizeGuess != -1)
        const_cast<SettingsStore*>(this)->setValue(level.name + QLatin1String("/size"), level.sizeGuess);
    if (level.index < 0)
        qWarning("SettingsStore::endArray: Expected endGroup() instead");
}

void SettingsStore::setArrayIndex(int index) const
{
    if (m_levels.isEmpty() || m_levels.last().index < 0) {
        qWarning("SettingsStore::setArrayIndex: Missing beginArray()");
        return;
    }
    Level& top = m_levels.last();
    const qsizetype length = top.prefix().size();
    top.index = std::max(index, 0) + 1;
    if (top.sizeGuess != -1 && top.index > top.sizeGuess)
        top.sizeGuess = top.index;
    m_groupPrefix.replace(m_groupPrefix.size() - length - 1, length, top.prefix());
}

QString SettingsStore::fullKey(const QString& key) const
{
    return m_groupPrefix + NormalSettingsKey(key);
}

QVariant SettingsStore::value(const QString& key, const QVariant& defaultValue) const
{
    if (key.isEmpty()) {
        qWarning("SettingsStore::value: Empty key passed");
        return QVariant();
    }
    return m_values.value(fullKey(key), defaultValue);
}

void SettingsStore::setValue(const QString& key, const QVariant& value)
{
    if (key.isEmpty()) {
        qWarning("SettingsStore::setValue: Empty key passed");
        return;
    }
    const QString full = fullKey(key);
    touch(full);
    m_values.insert(full, value);
}

void SettingsStore::remove(const QString& key)
{
    // An empty key is the current group.
    QString name = NormalSettingsKey(key);
    name = name.isEmpty() ? group() : m_groupPrefix + name;
    if (name.isEmpty()) {
        clear();
        return;
    }
    const QString below = name + QLatin1Char('/');
    for (auto it = m_values.lowerBound(below); it != m_values.end() && it.key().startsWith(below);) {
        touch(it.key());
        it = m_values.erase(it);
    }
    if (m_values.contains(name)) {
        touch(name);
        m_values.remove(name);
    }
}

void SettingsStore::clear()
{
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        touch(it.key());
    m_values.clear();
}

QSettings::Status SettingsStore::status() const
{
    if (m_target.isEmpty() || m_writer->failing.load())
        return QSettings::AccessError;
    return m_readAsIni ? QSettings::NoError : QSettings::FormatError;
}

// Qt's listing: what lies below the current group, each name once, in order.
QStringList SettingsStore::children(int spec) const
{
    QStringList found;
    for (auto it = m_values.lowerBound(m_groupPrefix); it != m_values.cend() && it.key().startsWith(m_groupPrefix);
         ++it) {
        const QStringView below = QStringView(it.key()).sliced(m_groupPrefix.size());
        const qsizetype slash = below.indexOf(QLatin1Char('/'));
        if (spec == AllKeys || (spec == ChildKeys && slash < 0))
            found << below.toString();
        else if (spec == ChildGroups && slash >= 0)
            found << below.first(slash).toString();
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void SettingsStore::Writer::queueWrite()
{
    if (posted)
        return;
    posted = true;
    worker.post([this] { writePending(); });
}

bool SettingsStore::Writer::writePending(int lockWaitMs)
{
    Changes changes;
    {
        const std::lock_guard guard(lock);
        changes = std::exchange(pending, Changes());
        posted = false;
    }
    if (write(changes, lockWaitMs))
        return true;
    // Kept for the next write, under what was noticed meanwhile.
    const std::lock_guard guard(lock);
    changes.merge(std::exchange(pending, Changes()));
    pending = std::move(changes);
    return false;
}

bool SettingsStore::Writer::write(const Changes& changes, int lockWaitMs)
{
    const auto fail = [&](const QString& what) {
        edit.reset();
        lastFailed = true;
        failing = true;
        tell(QStringLiteral("The settings file %1 was not written: %2").arg(path, what));
        return true;
    };
    // A link put in the file's place meanwhile, or one that leads elsewhere now, is not followed.
    if (resolveLinks(path) != target) {
        if (QFileInfo(path).isSymLink())
            return fail(QStringLiteral("it is a link, which is not followed; it is left as it was"));
        return fail(QStringLiteral("it is no longer the link it was at the start; it is left as it was"));
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return fail(QStringLiteral("its folder cannot be made"));
    LockFile lockFile(target + QLatin1String(".lock"));
    switch (lockFile.take(lockWaitMs)) {
    case LockFile::Taken:
        break;
    case LockFile::NotRegular:
        return fail(QStringLiteral("its lock file %1.lock is no regular file; it is left as it was").arg(target));
    case LockFile::Held:
        holder = lockFile.holder();
        fail(QStringLiteral("its lock file %1.lock is held by %2").arg(target, holder));
        return false;
    case LockFile::Failed:
        return fail(QStringLiteral("its lock file cannot be taken (%1)").arg(lockFile.errorText()));
    }
    // A pipe or a link put at the target meanwhile is neither waited for, nor followed, nor
    // replaced.
    QFile current;
    FileRefusal refusal;
    const bool exists = OpenRegularFile(current, target, &refusal, FileLinks::Refuse);
    if (!exists && refusal.kind == FileRefusal::OpenFailed && refusal.error == ELOOP)
        return fail(QStringLiteral("it is a link, which is not followed; it is left as it was"));
    if (!exists && refusal.isNotRegular())
        return fail(QStringLiteral("it is no regular file; it is left as it was"));
    if (!exists && !isMissing(refusal))
        return fail(QStringLiteral("it cannot be read"));
    mode_t mode = 0644;
    struct stat info = {};
    if (exists) {
        if (OpenFolder::DescribeDescriptor(current.handle(), &info) != 0)
            return fail(QStringLiteral("it cannot be read"));
        // The mode of the file that was read, not of whatever stands at its name now.
        mode = info.st_mode;
    } else {
        known = Known();
    }
    QByteArray text;
    QString failed;
    if (!edited(current, info, changes, text, failed))
        return fail(failed);
    if (text.size() > MaxFileBytes)
        return fail(QStringLiteral("the changes would make it larger than %1 MB, more than the program reads; it is "
                                   "left as it was, and the changes are kept for this session only")
                        .arg(MaxFileBytes / BytesPerMegabyte));
    struct stat written = {};
    if (const QString why = replaceFile(target, text, mode, written); !why.isEmpty())
        return fail(why);
    if (edit) {
        known.document.adopt(std::move(*edit));
        edit.reset();
    } else {
        known.document = IniDocument(text);
        known.ini = true;
    }
    known.take(written);
    told.clear();
    lastFailed = false;
    failing = false;
    return true;
}

void SettingsStore::Writer::tell(const QString& text)
{
    // Each cause is said once until a write succeeds again.
    if (told.contains(text))
        return;
    told.insert(text);
    qCritical("%s", qUtf8Printable(text));
}

void SettingsStore::Writer::tellUnwritten(const QStringList& keys)
{
    if (!keys.isEmpty())
        tell(QStringLiteral("The settings %1 hold values of a kind the settings file %2 does not hold: they are "
                            "kept for this session only")
                 .arg(keys.join(QLatin1String(", ")), path));
}

bool SettingsStore::Writer::Known::sameFile(const struct stat& info) const
{
    return valid && info.st_ino != 0 && info.st_dev == device && info.st_ino == inode && info.st_size == size
        && nanoseconds(info.st_mtim) == modifiedNs && nanoseconds(info.st_ctim) == changedNs;
}

void SettingsStore::Writer::Known::take(const struct stat& info)
{
    valid = info.st_ino != 0;
    device = info.st_dev;
    inode = info.st_ino;
    size = info.st_size;
    modifiedNs = nanoseconds(info.st_mtim);
    changedNs = nanoseconds(info.st_ctim);
}

bool SettingsStore::Writer::edited(
    QFile& current, const struct stat& info, const Changes& changes, QByteArray& text, QString& failed)
{
    edit.reset();
    if (!current.isOpen()) {
        // A file made anew is written as Qt's store writes one.
        QStringList unwritten;
        text = WriteIniText(changes.set, &unwritten);
        tellUnwritten(unwritten);
        return true;
    }
    if (!known.sameFile(info)) {
        // Changed since the writer last read or wrote it (or never read): read again.
        if (current.size() > MaxFileBytes) {
            failed = QStringLiteral("it has grown larger than %1 MB; it is left as it was")
                         .arg(MaxFileBytes / BytesPerMegabyte);
            return false;
        }
        QByteArray bytes = current.read(MaxFileBytes + 1);
        if (current.error() != QFileDevice::NoError || bytes.size() > MaxFileBytes) {
            failed = QStringLiteral("it cannot be read");
            return false;
        }
        QMap<QString, QVariant> values;
        known.ini = ReadIniText(bytes, values);
        if (!known.ini) {
            // Text that is no INI text holds lines no reader keeps: written anew with what it holds.
            known.valid = false;
            for (const QString& key : changes.removed)
                values.remove(key);
            values.insert(changes.set);
            QStringList unwritten;
            text = WriteIniText(values, &unwritten);
            tellUnwritten(unwritten);
            tell(QStringLiteral("The settings file %1 is no INI file: it is written anew with the settings that could "
                                "be read from it")
                     .arg(path));
            return true;
        }
        known.document = IniDocument(std::move(bytes));
        known.take(info);
    }
    QStringList unwritten;
    edit = known.document.edit(IniDocument::Changes { changes.set, changes.removed }, &unwritten);
    tellUnwritten(unwritten);
    text = edit->text();
    return true;
}

SettingsStore& UserSettings(const QString& organisation, const QString& application)
{
    RequireApplicationThread("A settings store");
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        qFatal("A settings store needs the application object");
    // By the names, looked up at each use of the application's store: a store deleted, or gone
    // with its application object (tests make several in turn), is made anew at the next use.
    static QHash<std::pair<QString, QString>, QPointer<SettingsStore>> stores;
    QPointer<SettingsStore>& store = stores[{ organisation, application }];
    if (!store)
        store = SettingsStore::open(organisation, application, app);
    return *store;
}

} // namespace Nuvra::Platform
