#include "platform/settingsstore.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QTemporaryFile>

#include <cstdio>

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

} // namespace

SettingsStore::SettingsStore(QObject* parent)
    : QSettings(parent)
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
    changes.path = fileName();
    m_handedOver = now;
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
    const auto fail = [&](const char* what) {
        qCritical("The settings file %s was not written: %s", qUtf8Printable(changes.path), what);
    };
    if (!QDir().mkpath(info.absolutePath()))
        return fail("its folder cannot be made");
    QLockFile lock(changes.path + QLatin1String(".lock"));
    if (!lock.lock())
        return fail("its lock file cannot be taken");
    QTemporaryFile copy(info.absoluteFilePath() + QLatin1String(".XXXXXX"));
    if (!copy.open())
        return fail("no temporary file can be made beside it");
    QFile current(changes.path);
    const bool exists = current.exists();
    if (exists) {
        if (!current.open(QIODevice::ReadOnly))
            return fail("it cannot be read");
        const QByteArray bytes = current.readAll();
        if (current.error() != QFileDevice::NoError || copy.write(bytes) != bytes.size() || !copy.flush())
            return fail("its copy cannot be written");
    }
    copy.close();
    {
        QSettings out(copy.fileName(), QSettings::IniFormat);
        for (const QString& key : changes.removed)
            out.remove(key);
        for (auto it = changes.set.cbegin(); it != changes.set.cend(); ++it)
            out.setValue(it.key(), *it);
        out.sync();
        if (out.status() != QSettings::NoError)
            return fail("its copy cannot be written");
    }
    if (exists)
        QFile::setPermissions(copy.fileName(), QFile::permissions(changes.path));
    if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(changes.path).constData()) != 0)
        return fail("its copy cannot replace it");
}

} // namespace Nuvra::Platform
