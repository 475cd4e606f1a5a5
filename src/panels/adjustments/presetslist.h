#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QEvent;
class QLabel;
class QToolButton;
class QWidget;

namespace Nuvra::Document {

// The presets combo box of an adjustment panel and the action button beside it: "Default", the
// user's named presets of a shared store and "Custom"; the button deletes the chosen preset,
// starts naming the current values or cancels the naming. The panel keeps the values and the
// store; this keeps the list, the button's look and the naming in step with them.
class PresetsList : public QObject
{
    Q_OBJECT

public:
    // The button's meaning: nothing to do, delete the chosen preset, name the edited values, or
    // cancel the naming under way.
    enum Mode : int { NothingToSave = 0, PresetSelected = 1, UnsavedValues = 2, NamingPreset = 3 };
    // What choosing an entry asks of the panel.
    enum Choice : int { Keep = 0, ApplyDefault = 1, ApplyPreset = 2 };

    // What the list needs of the shared store, in name order.
    struct Store
    {
        std::function<std::vector<std::pair<QString, int>>()> names; // name, colour space
        std::function<int(const QString&)> colorSpace; // -1 when no preset has the name
        std::function<QString()> generateName;
        std::function<void(const QString&)> remove;
        std::function<bool()> save;
        std::function<QString()> lastError;
    };

    // The store's view for a presets store: its map of named presets with their colour spaces,
    // and its names, removal and writing.
    template <class PresetStore> static Store StoreOf(PresetStore* store)
    {
        Store s;
        s.names = [store] {
            std::vector<std::pair<QString, int>> out;
            for (const auto& [name, preset] : store->presets)
                out.emplace_back(name, preset->colorSpace);
            return out;
        };
        s.colorSpace = [store](const QString& name) {
            const auto it = store->presets.find(name);
            return it != store->presets.end() ? it->second->colorSpace : -1;
        };
        s.generateName = [store] { return store->GenPresetName(); };
        s.remove = [store](const QString& name) { store->Remove(name); };
        s.save = [store] { return store->Save(); };
        s.lastError = [store] { return store->LastError(); };
        return s;
    }

    // workingSpace: the incomplete colour space of the panel's colour channels; namingIcon: the
    // button's icon while a name is typed.
    PresetsList(QComboBox* combo, QToolButton* action, QLabel* error, QWidget* panel, Store store, int workingSpace,
        const char* namingIcon);

    Mode mode() const noexcept { return m_mode; }
    void Fill();
    // The texts of the two fixed entries in the current language.
    void Retranslate();
    int SelectByKey(const QString& key) const;
    QString KeyAt(int index) const;
    QString CurrentKey() const;
    void DetectMode();
    void SetMode(Mode mode, bool selectCustom);
    void SelectDefault();
    // The user chose entry index; ApplyPreset means the panel takes the preset of CurrentKey().
    Choice Activated(int index);
    void OnActionClicked();
    // The typed name when it may be stored; empty (with the reserved-name message shown where
    // that is the cause) otherwise, and the naming goes on.
    QString NameToStore() const;
    // Shows the stored preset of that name as chosen, before the store is told.
    void ShowStored(const QString& name, bool existed);
    // Runs a change of the store made by this list's panel, which follows it already.
    void Change(const std::function<void()>& change);
    // Writes the store; a failure is shown under the list.
    void SaveStore();
    void OnStoreChanged(const QString& name, int action);
signals:
    // Return in the name field.
    void NameEntered();

protected:
    // Escape or Control+period in the name field cancels the naming.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetVisibleItems();

    QComboBox* m_combo;
    QToolButton* m_action;
    QLabel* m_error;
    QWidget* m_panel;
    Store m_store;
    int m_space;
    const char* m_namingIcon;
    Mode m_mode = NothingToSave;
};

} // namespace Nuvra::Document
