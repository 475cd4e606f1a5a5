#pragma once

// What the stores of named adjustment presets share: the user's file, read once and moved aside
// when it cannot be parsed, written whole with every failure reported, and the process-wide store
// that the open panels hold.

#include "base/settings.h"
#include "base/smartptr.h"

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

// More named presets than a user makes by far; a damaged size entry makes the reader walk no
// further.
inline constexpr int MaxPresetsRead = 10000;

// Reads the array "presets" of the group into the map: an item without a name, or whose preset
// keeps nothing (Preset::Empty), is dropped, and of two items of one name the first stays.
template <class Preset, class Map>
void ReadPresets(
    const ISettings& settings, const QString& group, const char* kind, const QString& fileName, Map& presets)
{
    settings.beginGroup(group);
    int n = settings.beginReadArray(QStringLiteral("presets"));
    if (n > MaxPresetsRead) {
        qWarning("The %s presets file \"%s\" claims %d presets; the first %d are read", kind, qUtf8Printable(fileName),
            n, MaxPresetsRead);
        n = MaxPresetsRead;
    }
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        const QString name = settings.value(QStringLiteral("Name"), QString()).toString();
        if (name.isEmpty())
            continue;
        SmartPtr<Preset> preset(new Preset);
        preset->Load(settings);
        if (!preset->Empty())
            presets.emplace(name, preset);
    }
    settings.endArray();
    settings.endGroup();
}

// Replaces the group with the array "presets" of the map, in name order; a preset that holds
// nothing leaves its item empty.
template <class Map> void WritePresets(ISettings& settings, const QString& group, const Map& presets)
{
    settings.beginGroup(group);
    settings.remove(QString());
    if (!presets.empty()) {
        settings.beginWriteArray(QStringLiteral("presets"), int(presets.size()));
        int i = 0;
        for (const auto& [name, preset] : presets) {
            settings.setArrayIndex(i++);
            if (!preset->Empty()) {
                settings.setValue(QStringLiteral("Name"), name);
                preset->Save(settings);
            }
        }
        settings.endArray();
    }
    settings.endGroup();
}

// "Default" for empty values, the first preset (in name order) whose values are equal, or
// "Custom".
template <class Map, class Values, class Equal>
QString MatchingPresetName(const Map& presets, const Values& values, Equal equal)
{
    if (values.empty())
        return QStringLiteral("Default");
    for (const auto& [name, preset] : presets)
        if (!preset->Empty() && equal(*preset, values))
            return name;
    return QStringLiteral("Custom");
}

// Stores or removes a preset under the store's mutex and tells the receivers after the mutex is
// released, so that a receiver may change the store.
template <class Store, class Preset> void AddPreset(Store& store, const QString& name, SmartPtr<Preset>& preset)
{
    {
        QMutexLocker lock(&Store::Mutex());
        store.presets[name] = preset;
        store.modified = true;
    }
    emit store.changed(name, 0);
}
template <class Store> void RemovePreset(Store& store, const QString& name)
{
    {
        QMutexLocker lock(&Store::Mutex());
        if (!store.presets.erase(name))
            return;
        store.modified = true;
    }
    emit store.changed(name, 1);
}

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
