#include "platform/settingsstore.h"

#include "platform/regularfile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include <sys/stat.h>

namespace Nuvra::Platform {

namespace {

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

// What a settings file at path is when it is there and no regular file; empty for a regular file
// or none. A link is looked through, as the store's open would.
const char* notARegularSettingsFile(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return nullptr;
    const FileRefusal::Kind kind = KindOfMode(info.st_mode);
    return kind == FileRefusal::None ? nullptr : kindName(kind);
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

// The folder of a stand-in store, owned by the store.
class SessionFolder : public QObject
{
public:
    QTemporaryDir dir;
};

// The settings of the INI file at path, as far as they can be read, into values (over what is
// there); false when it is no INI file.
bool readIni(const QString& path, QMap<QString, QVariant>& values)
{
    const QSettings in(path, QSettings::IniFormat);
    // Listing every key parses every section: only then has each format error been found.
    for (const QString& key : in.allKeys())
        values.insert(key, in.value(key));
    return in.status() != QSettings::FormatError;
}

// A private folder for the session's copy of the settings: the user's runtime folder is private to
// the user and goes with the session.
std::unique_ptr<QTemporaryDir> makeSessionFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) {
        auto folder = std::make_unique<QTemporaryDir>(runtime + QLatin1String("/settings-XXXXXX"));
        if (folder->isValid())
            return folder;
    }
    return std::make_unique<QTemporaryDir>();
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

std::unique_ptr<QSettings> OpenUserSettings(const QString& organisation, const QString& application)
{
    for (const QString& file : SettingsFiles(organisation, application)) {
        const char* kind = notARegularSettingsFile(file);
        if (!kind)
            continue;
        {
            static std::mutex lock;
            static QSet<QString> said;
            const std::lock_guard<std::mutex> guard(lock);
            if (!said.contains(file)) {
                said.insert(file);
                qCritical("The settings file %s is %s and is not opened: its settings keep their defaults, and "
                          "changes to them are not kept",
                    qUtf8Printable(file), kind);
            }
        }
        // The stand-in's folder goes with it, after its last write.
        auto* folder = new SessionFolder;
        auto store
            = std::make_unique<QSettings>(folder->dir.filePath(QStringLiteral("session.conf")), QSettings::IniFormat);
        folder->setParent(store.get());
        return store;
    }
    return std::make_unique<QSettings>(QSettings::UserScope, organisation, application);
}

bool ApplicationSettingsFilesAreRegular()
{
    const QStringList files = ApplicationSettingsFiles();
    return std::none_of(
        files.begin(), files.end(), [](const QString& file) { return notARegularSettingsFile(file) != nullptr; });
}

SettingsStore* SettingsStore::open(QObject* parent)
{
    const QStringList files = ApplicationSettingsFiles();
    auto session = makeSessionFolder();
    QMap<QString, QVariant> values;
    QString target = files.value(0);
    // The least specific file first: each later one's settings take the place of the same keys.
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        QFile file;
        FileRefusal refusal;
        if (!OpenRegularFile(file, files[i], &refusal)) {
            if (!refusal.isNotRegular())
                continue; // none there, or unreadable: it holds nothing, as for Qt's stores
            if (i > 0) {
                qCritical(
                    "The settings file %s is %s and is not read", qUtf8Printable(files[i]), kindName(refusal.kind));
                continue;
            }
            qCritical("The settings file %s is %s and is not opened: the program starts with the default settings, "
                      "and changes to them are not kept",
                qUtf8Printable(files[i]), kindName(refusal.kind));
            values.clear();
            target.clear();
            break;
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError || bytes.isEmpty())
            continue;
        // Qt reads INI text from files only.
        QTemporaryFile copy;
        if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
            qCritical("The settings file %s is not read: no copy of it can be made", qUtf8Printable(files[i]));
        else
            readIni(copy.fileName(), values);
    }
    auto* store = new SettingsStore(std::move(session), target, parent);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store->setValue(it.key(), *it);
    store->start();
    return store;
}

SettingsStore::SettingsStore(std::unique_ptr<QTemporaryDir> session, const QString& target, QObject* parent)
    : QSettings(session->filePath(QStringLiteral("session.conf")), QSettings::IniFormat, parent)
    , m_session(std::move(session))
    , m_target(target)
{
}

void SettingsStore::start()
{
    m_handedOver = ownValues();
    m_look.setInterval(LookIntervalMs);
    QObject::connect(&m_look, &QTimer::timeout, this, [this] { noticeChanges(); });
    m_writer = std::thread([this] { writeLoop(); });
}

SettingsStore::~SettingsStore()
{
    m_look.stop();
    waitForWrites();
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_writer.join();
    // Qt's store writes its copy once more when it goes, after the private folder has gone, which
    // its write would make again: it writes here, emptied first, so that the write costs nothing.
    clear();
    if (m_session->isValid())
        sync();
}

bool SettingsStore::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        // Qt's request to write the whole file here and now.
        noticeChanges();
        m_look.start();
        return true;
    }
    return QSettings::event(event);
}

void SettingsStore::waitForWrites()
{
    noticeChanges();
    std::unique_lock lock(m_lock);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_writing; });
}

// The keys of the store's own file, with the changes not yet written (no system-wide values).
QMap<QString, QVariant> SettingsStore::ownValues()
{
    const bool fallbacks = fallbacksEnabled();
    setFallbacksEnabled(false);
    QMap<QString, QVariant> values;
    for (const QString& key : allKeys())
        values.insert(key, value(key));
    setFallbacksEnabled(fallbacks);
    return values;
}

void SettingsStore::noticeChanges()
{
    // A group left open across the event loop would make the keys relative: look next time.
    if (!group().isEmpty())
        return;
    const QMap<QString, QVariant> now = ownValues();
    Changes changes;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto before = m_handedOver.constFind(it.key());
        if (before == m_handedOver.cend() || !sameValue(*before, *it))
            changes.set.insert(it.key(), *it);
    }
    for (auto it = m_handedOver.cbegin(); it != m_handedOver.cend(); ++it)
        if (!now.contains(it.key()))
            changes.removed << it.key();
    if (changes.set.isEmpty() && changes.removed.isEmpty())
        return;
    m_handedOver = now;
    if (m_target.isEmpty())
        return; // a stand-in's changes are not kept
    changes.path = m_target;
    {
        const std::lock_guard lock(m_lock);
        m_queue.push_back(std::move(changes));
    }
    m_wake.notify_one();
}

void SettingsStore::writeLoop()
{
    for (;;) {
        Changes changes;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            // Everything queued goes into one write, the later change of a key winning.
            changes = std::move(m_queue.front());
            m_queue.pop_front();
            for (; !m_queue.empty(); m_queue.pop_front()) {
                const Changes& later = m_queue.front();
                for (const QString& key : later.removed) {
                    changes.set.remove(key);
                    changes.removed << key;
                }
                for (auto it = later.set.cbegin(); it != later.set.cend(); ++it) {
                    changes.removed.removeAll(it.key());
                    changes.set.insert(it.key(), *it);
                }
            }
            m_writing = true;
        }
        write(changes);
        {
            const std::lock_guard lock(m_lock);
            m_writing = false;
        }
        m_idle.notify_all();
    }
}

// Under the lock file of Qt's stores: the file as it is now, with the changes applied, through a
// copy in the same folder that replaces it at once. On any failure the file stays as it was.
void SettingsStore::write(const Changes& changes)
{
    const QFileInfo info(changes.path);
    // Each cause is said once until a write succeeds again: the writer runs every second.
    const auto tell = [&](const QString& text) {
        if (m_told.contains(text))
            return;
        m_told.insert(text);
        qCritical("%s", qUtf8Printable(text));
    };
    const auto fail = [&](const char* what) {
        tell(QStringLiteral("The settings file %1 was not written: %2").arg(changes.path, QString::fromLatin1(what)));
    };
    if (!QDir().mkpath(info.absolutePath()))
        return fail("its folder cannot be made");
    QLockFile lock(changes.path + QLatin1String(".lock"));
    if (!lock.lock())
        return fail("its lock file cannot be taken");
    // A pipe or a link put in the file's place meanwhile is neither waited for, nor followed, nor
    // replaced.
    QFile current;
    FileRefusal refusal;
    const bool exists = OpenRegularFile(current, changes.path, &refusal, FileLinks::Refuse);
    if (!exists && refusal.kind == FileRefusal::OpenFailed && refusal.error == ELOOP)
        return fail("it is a link, which is not followed; it is left as it was");
    if (!exists && refusal.isNotRegular())
        return fail("it is no regular file; it is left as it was");
    if (!exists && !(refusal.kind == FileRefusal::OpenFailed && refusal.error == ENOENT))
        return fail("it cannot be read");
    QTemporaryFile copy(info.absoluteFilePath() + QLatin1String(".XXXXXX"));
    if (!copy.open())
        return fail("no temporary file can be made beside it");
    if (exists) {
        const QByteArray bytes = current.readAll();
        if (current.error() != QFileDevice::NoError)
            return fail("it cannot be read");
        if (copy.write(bytes) != bytes.size() || !copy.flush())
            return fail("its copy cannot be written");
    }
    copy.close();
    // A file that is no INI file makes the status of every store on it a format error, which would
    // hide a failed write: its settings are read apart and written into an empty copy.
    QMap<QString, QVariant> readable;
    const bool noIni = exists && !readIni(copy.fileName(), readable);
    if (!noIni)
        readable.clear();
    if (noIni && !QFile::resize(copy.fileName(), 0))
        return fail("its copy cannot be written");
    {
        QSettings out(copy.fileName(), QSettings::IniFormat);
        for (auto it = readable.cbegin(); it != readable.cend(); ++it)
            out.setValue(it.key(), *it);
        for (const QString& key : changes.removed)
            out.remove(key);
        for (auto it = changes.set.cbegin(); it != changes.set.cend(); ++it)
            out.setValue(it.key(), *it);
        out.sync();
        if (out.status() != QSettings::NoError)
            return fail("its copy cannot be written");
    }
    if (noIni)
        tell(QStringLiteral("The settings file %1 is no INI file: it is written anew with the settings that could be "
                            "read from it")
                 .arg(changes.path));
    // The mode of the file that was read, not of whatever stands at its name now.
    struct stat mode
    {
    };
    if (exists && ::fstat(current.handle(), &mode) == 0)
        ::chmod(QFile::encodeName(copy.fileName()).constData(), mode.st_mode & 07777);
    if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(changes.path).constData()) != 0)
        return fail("its copy cannot replace it");
    m_told.clear();
}

} // namespace Nuvra::Platform
