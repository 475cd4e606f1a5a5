#include "platform/settingsstore.h"

#include "platform/applicationthread.h"
#include "platform/initext.h"
#include "platform/lockfile.h"
#include "platform/regularfile.h"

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
#include <QtCore/private/qsettings_p.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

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

// The keys of a Qt store on one file: what it read (here: what the store was given and has handed
// over since), and what was set and removed after that. Qt keeps them apart until it writes the
// file; this store's file is never one Qt can write, so the two maps that follow the read hold
// exactly the changes not yet handed over. Qt gives no public word of them, and a look at the
// whole store for each change costs seconds on a large file; the member is reached through an
// explicit instantiation, which the language lets name a private member.
using OwnKeysMember = QList<QConfFile*> QConfFileSettingsPrivate::*;
struct OwnKeysTag
{
    friend OwnKeysMember ownKeysMember(OwnKeysTag);
};
template <OwnKeysMember Member> struct OwnKeysReach
{
    friend OwnKeysMember ownKeysMember(OwnKeysTag) { return Member; }
};
template struct OwnKeysReach<&QConfFileSettingsPrivate::confFiles>;

// The one file of the Qt store whose private part is data. The cast's dynamic type is not checked:
// Qt does not export the type information of its private classes.
__attribute__((no_sanitize("vptr"))) QConfFile& storeFile(QObjectData* data)
{
    auto* keeper = static_cast<QConfFileSettingsPrivate*>(data);
    const QList<QConfFile*>& files = keeper->*ownKeysMember(OwnKeysTag {});
    Q_ASSERT(files.size() == 1);
    return *files.front();
}

// Qt reads a file whose changes it has none of again at each sync, and forgets what it read
// before; a file with changes that it cannot write it leaves as it is. The store's own file always
// has one change, the removal of a key that no store can hold (keys never start with a slash), so
// that what the store was given stays.
const QString KeptKey = QStringLiteral("/kept");

void keepRead(QConfFile& keys)
{
    keys.removedKeys.insert(QSettingsKey(KeptKey, Qt::CaseSensitive), QVariant());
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

// A name for the memory that holds a store's values: no resource has it, and its folder cannot
// be made, so Qt's store neither reads nor writes anything there.
QString memoryName()
{
    static std::atomic<quint64> stores { 0 };
    return QStringLiteral(":/nuvra-settings-memory/%1.conf").arg(stores.fetch_add(1));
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
    struct stat info
    {
    };
};

// The regular file at path when it holds at most the store's limit, with what the file is.
bool readSettingsFile(const QString& path, QByteArray& bytes, FileRefusal& refusal, struct stat* info)
{
    if (!info)
        return ReadRegularFile(path, SettingsStore::MaxFileBytes, bytes, &refusal);
    QFile file;
    if (!OpenRegularFile(file, path, &refusal))
        return false;
    const QString tooLarge = QStringLiteral("The file is larger than %1 bytes.").arg(SettingsStore::MaxFileBytes);
    if (::fstat(file.handle(), info) != 0) {
        refusal = { FileRefusal::ReadFailed, errno, qt_error_string(errno) };
        return false;
    }
    if (file.size() > SettingsStore::MaxFileBytes) {
        refusal = { FileRefusal::TooLarge, 0, tooLarge };
        return false;
    }
    QByteArray data = file.read(SettingsStore::MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        refusal = { FileRefusal::ReadFailed, 0, file.errorString() };
        return false;
    }
    if (data.size() > SettingsStore::MaxFileBytes) {
        refusal = { FileRefusal::TooLarge, 0, tooLarge };
        return false;
    }
    // What was read is what the file holds now only if it did not change while it was read.
    struct stat after
    {
    };
    if (::fstat(file.handle(), &after) != 0 || after.st_size != info->st_size
        || after.st_mtim.tv_nsec != info->st_mtim.tv_nsec || after.st_mtim.tv_sec != info->st_mtim.tv_sec)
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
    if (::fstat(copy.handle(), &written) != 0)
        written.st_ino = 0; // known to no later write: it reads the file again
    if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return QStringLiteral("its copy cannot replace it");
    copy.setAutoRemove(false);
    return QString();
}

} // namespace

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

QStringList ApplicationSettingsFiles()
{
    QString organisation = QCoreApplication::organizationName();
    if (organisation.isEmpty())
        organisation = QStringLiteral("Unknown Organization");
    return SettingsFiles(organisation, QCoreApplication::applicationName());
}

QMap<QString, QVariant> ReadSettingsFiles(const QStringList& files)
{
    QMap<QString, QVariant> values;
    if (!files.isEmpty())
        readFiles(files, resolveLinks(files[0]), values, false);
    return values;
}

void SettingsStore::Changes::merge(Changes later)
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

SettingsStore* SettingsStore::open(QObject* parent)
{
    return openFiles(ApplicationSettingsFiles(), parent);
}

SettingsStore* SettingsStore::open(const QString& organisation, const QString& application, QObject* parent)
{
    return openFiles(SettingsFiles(organisation, application), parent);
}

SettingsStore* SettingsStore::openFiles(const QStringList& files, QObject* parent)
{
    const QString path = files.value(0);
    // A link there now is the user's arrangement: the file it leads to is the store's.
    const QString target = resolveLinks(path);
    QMap<QString, QVariant> values;
    auto own = std::make_shared<OwnFile>();
    const bool readable = readFiles(files, target, values, true, own.get());
    auto* store = new SettingsStore(path, readable ? target : QString(), parent);
    // Text that is no INI text is written anew at the first write: no table of it is kept.
    if (readable && own->read && own->ini && own->info.st_ino != 0) {
        // The table of its lines is made on the writer's thread while the program goes on.
        store->m_worker.post([store, own] {
            store->m_known.document = IniDocument(std::move(own->bytes));
            store->m_known.take(own->info);
        });
    }
    store->adoptRead(std::move(values));
    return store;
}

SettingsStore::SettingsStore(const QString& path, const QString& target, QObject* parent)
    : QSettings(memoryName(), QSettings::IniFormat, parent)
    , m_path(path)
    , m_target(target)
{
}

QConfFile& SettingsStore::ownKeys() const
{
    return storeFile(d_ptr.data());
}

void SettingsStore::adoptRead(QMap<QString, QVariant> values)
{
    // What was read is no change: it goes in beside Qt's changes, not among them. The keys come in
    // order, so each goes in at the end; each is let go as it moves, so that the two maps are
    // never whole at once.
    QConfFile& keys = ownKeys();
    const QMutexLocker locker(&keys.mutex);
    ParsedSettingsMap& known = keys.originalKeys;
    known.clear();
    keepRead(keys);
    while (!values.isEmpty()) {
        const auto first = values.begin();
        known.insert(known.cend(), QSettingsKey(first.key(), Qt::CaseSensitive), first.value());
        values.erase(first);
    }
}

SettingsStore::~SettingsStore()
{
    waitForWrites();
}

QStringList SettingsStore::takeNotices()
{
    Said& board = said();
    const std::lock_guard guard(board.lock);
    return std::exchange(board.notices, QStringList());
}

bool SettingsStore::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        // Qt's request to write the file, once after the changes of a turn of the event loop. Its
        // own write finds nowhere to go; it only readies the next request.
        noticeChanges();
    }
    return QSettings::event(event);
}

void SettingsStore::waitForWrites()
{
    // Qt's request to write, still waiting, readies the next one once it is delivered.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    noticeChanges();
    {
        // Changes a held lock kept back get one more try.
        const std::lock_guard guard(m_lock);
        if (!m_pending.isEmpty() && !m_posted) {
            m_posted = true;
            m_worker.post([this] { writePending(); });
        }
    }
    m_worker.waitForIdle();
}

void SettingsStore::writeAllThen(int lockWaitMs, std::function<void(Outcome)> done)
{
    // The changes noticed now go with this write, under its wait, not with one of the common wait.
    bool claimed = false;
    {
        const std::lock_guard guard(m_lock);
        claimed = !m_posted;
        m_posted = true;
    }
    noticeChanges();
    // The wait counts from now: a write that runs or is queued already takes from it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs);
    m_worker.post([this, claimed, deadline, done = std::move(done)]() mutable {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        bool pending = false;
        {
            const std::lock_guard guard(m_lock);
            pending = !m_pending.isEmpty();
            if (!pending && claimed)
                m_posted = false;
        }
        if (pending)
            writePending(int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        Outcome outcome = m_lastFailed ? Outcome::Failed : Outcome::Written;
        {
            const std::lock_guard guard(m_lock);
            if (!m_pending.isEmpty())
                outcome = Outcome::LockHeld;
        }
        // Dropped with the store when it goes first: its end waits for this task.
        QMetaObject::invokeMethod(
            this, [done = std::move(done), outcome] { done(outcome); }, Qt::QueuedConnection);
    });
}

void SettingsStore::noticeChanges()
{
    // The changes Qt keeps apart are taken over into what the store was given, so that each is
    // handed over once; a value set to what it was is no change.
    Changes changes;
    {
        QConfFile& keys = ownKeys();
        const QMutexLocker locker(&keys.mutex);
        if (keys.addedKeys.isEmpty() && keys.removedKeys.size() == 1 && keys.removedKeys.firstKey() == KeptKey)
            return;
        ParsedSettingsMap& known = keys.originalKeys;
        for (auto it = keys.removedKeys.cbegin(); it != keys.removedKeys.cend(); ++it) {
            if (it.key() != KeptKey && known.remove(it.key()) > 0)
                changes.removed.insert(it.key());
        }
        for (auto it = keys.addedKeys.cbegin(); it != keys.addedKeys.cend(); ++it) {
            const auto there = known.find(it.key());
            if (there == known.end())
                known.insert(it.key(), *it);
            else if (sameValue(*there, *it))
                continue;
            else
                *there = *it;
            changes.set.insert(it.key(), *it);
        }
        keys.removedKeys.clear();
        keys.addedKeys.clear();
        keepRead(keys);
    }
    if (changes.isEmpty())
        return;
    if (m_target.isEmpty())
        return; // a file that was not read is not written
    const std::lock_guard guard(m_lock);
    m_pending.merge(std::move(changes));
    if (!m_posted) {
        m_posted = true;
        m_worker.post([this] { writePending(); });
    }
}

void SettingsStore::writePending(int lockWaitMs)
{
    Changes changes;
    {
        const std::lock_guard guard(m_lock);
        changes = std::exchange(m_pending, Changes());
        m_posted = false;
    }
    if (write(changes, lockWaitMs))
        return;
    // Kept for the next write, under what was noticed meanwhile.
    const std::lock_guard guard(m_lock);
    changes.merge(std::exchange(m_pending, Changes()));
    m_pending = std::move(changes);
}

// Under the lock file of Qt's stores: the file as it is now, with the changes applied, through a
// synced copy beside it that replaces it at once. On any failure the file stays as it was. False
// when the changes are worth another try (the lock was held).
bool SettingsStore::write(const Changes& changes, int lockWaitMs)
{
    const auto fail = [&](const QString& what) {
        m_lastFailed = true;
        tell(QStringLiteral("The settings file %1 was not written: %2").arg(m_path, what));
        return true;
    };
    // A link put in the file's place meanwhile, or one that leads elsewhere now, is not followed.
    if (resolveLinks(m_path) != m_target) {
        if (QFileInfo(m_path).isSymLink())
            return fail(QStringLiteral("it is a link, which is not followed; it is left as it was"));
        return fail(QStringLiteral("it is no longer the link it was at the start; it is left as it was"));
    }
    if (!QDir().mkpath(QFileInfo(m_target).absolutePath()))
        return fail(QStringLiteral("its folder cannot be made"));
    LockFile lock(m_target + QLatin1String(".lock"));
    switch (lock.take(lockWaitMs)) {
    case LockFile::Taken:
        break;
    case LockFile::NotRegular:
        return fail(QStringLiteral("its lock file %1.lock is no regular file; it is left as it was").arg(m_target));
    case LockFile::Held:
        fail(QStringLiteral("its lock file %1.lock is held by another program").arg(m_target));
        return false;
    case LockFile::Failed:
        return fail(QStringLiteral("its lock file cannot be taken (%1)").arg(lock.errorText()));
    }
    // A pipe or a link put at the target meanwhile is neither waited for, nor followed, nor
    // replaced.
    QFile current;
    FileRefusal refusal;
    const bool exists = OpenRegularFile(current, m_target, &refusal, FileLinks::Refuse);
    if (!exists && refusal.kind == FileRefusal::OpenFailed && refusal.error == ELOOP)
        return fail(QStringLiteral("it is a link, which is not followed; it is left as it was"));
    if (!exists && refusal.isNotRegular())
        return fail(QStringLiteral("it is no regular file; it is left as it was"));
    if (!exists && !isMissing(refusal))
        return fail(QStringLiteral("it cannot be read"));
    mode_t mode = 0644;
    struct stat info
    {
    };
    if (exists) {
        if (::fstat(current.handle(), &info) != 0)
            return fail(QStringLiteral("it cannot be read"));
        // The mode of the file that was read, not of whatever stands at its name now.
        mode = info.st_mode;
    } else {
        m_known = Known();
    }
    QByteArray text;
    QString failed;
    if (!edited(current, info, changes, text, failed))
        return fail(failed);
    if (text.size() > MaxFileBytes) {
        m_edit.reset();
        return fail(QStringLiteral("the changes would make it larger than %1 MB, more than the program reads; it is "
                                   "left as it was, and the changes are kept for this session only")
                        .arg(MaxFileBytes / BytesPerMegabyte));
    }
    struct stat written
    {
    };
    if (const QString why = replaceFile(m_target, text, mode, written); !why.isEmpty()) {
        m_edit.reset();
        return fail(why);
    }
    if (m_edit) {
        m_known.document.adopt(std::move(*m_edit));
        m_edit.reset();
    } else {
        m_known.document = IniDocument(text);
        m_known.ini = true;
    }
    m_known.take(written);
    m_told.clear();
    m_lastFailed = false;
    return true;
}

void SettingsStore::tell(const QString& text)
{
    // Each cause is said once until a write succeeds again.
    if (m_told.contains(text))
        return;
    m_told.insert(text);
    qCritical("%s", qUtf8Printable(text));
}

void SettingsStore::tellUnwritten(const QStringList& keys)
{
    if (!keys.isEmpty())
        tell(QStringLiteral("The settings %1 hold values of a kind the settings file %2 does not hold: they are "
                            "kept for this session only")
                 .arg(keys.join(QLatin1String(", ")), m_path));
}

bool SettingsStore::Known::sameFile(const struct stat& info) const
{
    return valid && info.st_ino != 0 && info.st_dev == device && info.st_ino == inode && info.st_size == size
        && qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec == modifiedNs;
}

void SettingsStore::Known::take(const struct stat& info)
{
    valid = info.st_ino != 0;
    device = info.st_dev;
    inode = info.st_ino;
    size = info.st_size;
    modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

bool SettingsStore::edited(
    QFile& current, const struct stat& info, const Changes& changes, QByteArray& text, QString& failed)
{
    m_edit.reset();
    if (current.isOpen() && !m_known.sameFile(info)) {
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
        m_known.ini = ReadIniText(bytes, values);
        if (!m_known.ini) {
            // Text that is no INI text holds lines no reader keeps: written anew with what it holds.
            m_known.valid = false;
            for (const QString& key : changes.removed)
                values.remove(key);
            for (auto it = changes.set.cbegin(); it != changes.set.cend(); ++it)
                values.insert(it.key(), *it);
            QStringList unwritten;
            text = WriteIniText(values, &unwritten);
            tellUnwritten(unwritten);
            tell(QStringLiteral("The settings file %1 is no INI file: it is written anew with the settings that could "
                                "be read from it")
                     .arg(m_path));
            return true;
        }
        m_known.document = IniDocument(std::move(bytes));
        m_known.take(info);
    }
    QStringList unwritten;
    m_edit = m_known.document.edit(IniDocument::Changes { changes.set, changes.removed }, &unwritten);
    tellUnwritten(unwritten);
    text = m_edit->text();
    return true;
}

SettingsStore& UserSettings(const QString& organisation, const QString& application)
{
    RequireApplicationThread("A settings store");
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        qFatal("A settings store needs the application object");
    // By the store's own file: tests point the user folder elsewhere between stores.
    static QHash<QString, QPointer<SettingsStore>> stores;
    const QString file = SettingsFiles(organisation, application).value(0);
    QPointer<SettingsStore>& store = stores[file];
    if (!store)
        store = SettingsStore::open(organisation, application, app);
    return *store;
}

} // namespace Nuvra::Platform
