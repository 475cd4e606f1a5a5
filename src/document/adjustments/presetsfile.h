#pragma once

// What the stores of named adjustment presets share: the user's file, read once and moved aside
// when it cannot be parsed, written whole with every failure reported, and the process-wide store
// that the open panels hold.

#include "datastorage/base/settings.h"
#include "datastorage/base/smartptr.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace Nuvra::Document {

// Where a presets file that could not be read is moved: NAME.bak, or NAME.bak.2 and on when that
// is taken.
QString PresetsAsideFileName(const QString& fileName);

// The file's settings ready for reading, or null: a missing file reads as empty settings, one
// that cannot be parsed is moved aside with one warning naming the kind ("Levels").
std::unique_ptr<ISettings> OpenPresetsFile(const QString& fileName, const char* kind);

// Writes the file from scratch with write(); false (reported with qCritical, the cause in error)
// when it was not written, in which case the old file stays as it was.
bool WritePresetsFile(
    const QString& fileName, const char* kind, const std::function<void(ISettings&)>& write, QString& error);

// "Custom<n>" that no entry of the map carries; counter counts on from the last name given.
template <class Map> QString FreePresetName(const Map& presets, int& counter)
{
    QString name;
    do
        name = QStringLiteral("Custom%1").arg(counter++);
    while (presets.count(name));
    return name;
}

// The process-wide store of a kind: made and loaded by the first Acquire, destroyed (and so
// saved) when Release drops the last reference beside its own.
template <class Store> class SharedPresets
{
public:
    static QMutex& Mutex()
    {
        static QMutex mutex;
        return mutex;
    }
    static SmartPtr<Store> Acquire()
    {
        QMutexLocker lock(&Mutex());
        SmartPtr<Store>& store = instance();
        if (!store) {
            SmartPtr<Store> made(new Store);
            made->Load();
            store = made;
        }
        return store;
    }
    static void Release(SmartPtr<Store>& reference)
    {
        reference = nullptr;
        SmartPtr<Store> last;
        {
            QMutexLocker lock(&Mutex());
            SmartPtr<Store>& store = instance();
            if (store && store->refCount() == 1)
                last = std::move(store);
        }
        // Destroyed (and saved) outside the lock.
        last = nullptr;
    }

private:
    static SmartPtr<Store>& instance()
    {
        static SmartPtr<Store> store;
        return store;
    }
};

} // namespace Nuvra::Document
