#pragma once

#include "base/refcounted.h"
#include "base/settings.h"
#include "base/smartptr.h"
#include "document/adjustments/levelstables.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <map>

namespace Nuvra::Document {

// The user's named Levels settings, shared by every open Levels panel: read from the user's file
// when the first panel takes the store. The panel that changes it writes it at once, so that a
// failed write reaches the user who made the change; the store writes unsaved changes again when
// the last panel lets it go.
// GUI thread only; the process-wide mutex serialises taking, releasing, Add and Remove.
class LevelsPresets : public QObject, public RefCounted<MultiThreadedLocks>
{
    Q_OBJECT

public:
    // Limits of the values read back; the panel writes gammas from 0.1 to 10.
    static constexpr float MinGamma = 0.1f;
    static constexpr float MaxGamma = 10.0f;

    class Preset : public RefCounted<MultiThreadedLocks>
    {
    public:
        int colorSpace = 0; // the ColorSpace of the document the preset was made for
        DataStorage::LevelsParamMap params; // identity records are not kept

        bool Empty() const noexcept { return params.empty(); }

        // Reads and writes one preset inside the current array item.
        void Load(const ISettings& settings);
        void Save(ISettings& settings) const;
    };
    using PresetMap = std::map<QString, SmartPtr<Preset>>;

    explicit LevelsPresets(const QString& fileName = DefaultFileName());
    // Writes the store when it holds unsaved changes.
    ~LevelsPresets() override;

    // "levels.presets" in the per-user application data folder.
    static QString DefaultFileName();
    // Where a presets file that could not be read is moved: NAME.bak, or NAME.bak.2 and on when
    // that is taken.
    static QString AsideFileName(const QString& fileName);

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
    QString FindPresetName(const DataStorage::LevelsParamMap& params) const;

    // Stores the preset under the name, replacing one of that name; emits changed(name, 0).
    void Add(const QString& name, SmartPtr<Preset>& preset);
    // Removes the preset of that name; emits changed(name, 1). Nothing when there is none.
    void Remove(const QString& name);

    // The process-wide store, made and loaded on first use; Release drops the caller's reference
    // and the process-wide one when only that is left, which destroys (and so saves) the store.
    static SmartPtr<LevelsPresets> Acquire();
    static void Release(SmartPtr<LevelsPresets>& reference);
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
