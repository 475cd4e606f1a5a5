#pragma once

#include "base/refcounted.h"
#include "base/settings.h"
#include "base/smartptr.h"
#include "document/adjustments/curvestables.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <map>

namespace Nuvra::Document {

// The user's named Curves settings, shared by every open Curves panel: read from the user's file
// when the first panel takes the store. The panel that changes it writes it at once, so that a
// failed write reaches the user who made the change; the store writes unsaved changes again when
// the last panel lets it go.
// GUI thread only; the process-wide mutex serialises taking, releasing, Add and Remove.
class CurvesPresets : public QObject, public RefCounted<MultiThreadedLocks>
{
    Q_OBJECT

public:
    // Limits of the curve arrays read back: far more than an editor column count, and a bound on
    // what a damaged size entry makes the reader walk.
    static constexpr int MaxPoints = 1024;
    static constexpr int MaxValues = 65536;

    class Preset : public RefCounted<MultiThreadedLocks>
    {
    public:
        int colorSpace = 0; // the ColorSpace of the document the preset was made for
        DataStorage::CurvesParamMap curves; // key 0 the composite; identity curves are not kept

        bool Empty() const noexcept { return curves.empty(); }

        // Reads and writes one preset inside the current array item.
        void Load(const ISettings& settings);
        void Save(ISettings& settings) const;
    };
    using PresetMap = std::map<QString, SmartPtr<Preset>>;

    explicit CurvesPresets(const QString& fileName = DefaultFileName());
    // Writes the store when it holds unsaved changes.
    ~CurvesPresets() override;

    // "curves.presets" in the per-user application data folder.
    static QString DefaultFileName();

    // Reads the file into the empty store. A file that cannot be parsed is moved aside (one
    // warning) and the store starts empty; a missing file is an empty store.
    void Load();
    // Writes the store; false (reported with qCritical, the cause in LastError()) when the file
    // was not written, in which case the store stays modified.
    bool Save();
    QString LastError() const { return m_lastError; }
    QString FileName() const { return m_fileName; }

    // "Custom<n>" that no preset carries; n counts on from the last name given.
    QString GenPresetName();
    // "Default" for an empty map, the first preset (in name order) with an equal map, or "Custom".
    QString FindPresetName(const DataStorage::CurvesParamMap& curves) const;

    // Stores the preset under the name, replacing one of that name; emits changed(name, 0).
    void Add(const QString& name, SmartPtr<Preset>& preset);
    // Removes the preset of that name; emits changed(name, 1). Nothing when there is none.
    void Remove(const QString& name);

    // The process-wide store, made and loaded on first use; Release drops the caller's reference
    // and the process-wide one when only that is left, which destroys (and so saves) the store.
    static SmartPtr<CurvesPresets> Acquire();
    static void Release(SmartPtr<CurvesPresets>& reference);
    static QMutex& Mutex();

    PresetMap presets;
    bool modified = false;
    int nameCounter = 1;

signals:
    // action 0: added or replaced, 1: removed. Emitted with the mutex released, so a receiver
    // may change the store.
    void changed(QString name, int action);

private:
    const QString m_fileName;
    QString m_lastError;
};

} // namespace Nuvra::Document
