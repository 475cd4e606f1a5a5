#pragma once

// The preset block of an effect mode: a combo box of presets over Save, Delete and Reset. It owns
// the mode's preset list (the built-in presets, one nameless separator, the user presets), keeps
// the user presets, the selection state and the unsaved screen parameters in the settings store,
// and tracks whether the parameters on screen still match the selected preset. It knows nothing
// of the mode's parameters: the owner hands it three operations in Init.
//
// Two states: Selected (the combo box shows currentPreset, not editable; Save and Reset off,
// Delete on for a user preset) and Modified (editable, offering a name; Save and Reset on,
// Delete off). Selecting, saving and resetting lead to Selected, a parameter change to Modified.
//
// Stored texts are untrusted: an unreadable user preset is skipped and the ones after it still
// load (so the next save keeps them), the stored count is bounded by the keys present, and stored
// indices are brought back into the list. GUI thread only.

#include "base/settings.h"
#include "filtercores/presets/basepreset.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class Ui_PresetsUIClass;

namespace Nuvra {

class PresetsUI : public QWidget
{
    Q_OBJECT

public:
    // The owner's operations: append the built-in presets to `presets`; store the current
    // parameters into the preset at an index (-1: screenPreset); apply the preset at an index
    // (-1: screenPreset) to the parameters, their controls and the preview.
    using FillDefaults = std::function<void()>;
    using PresetOperation = std::function<void(int)>;
    // The Yes/No question: returns QDialogButtonBox::Yes for Yes.
    using Question = std::function<int(const QString& text, const QString& title)>;

    static constexpr const char* PresetsGroup = "Presets";

    explicit PresetsUI(QWidget* parent = nullptr);
    ~PresetsUI() override;

    void Init(const QString& group, FillDefaults fill, PresetOperation store, PresetOperation apply);
    void Down();
    void Retranslate();

    void loadPresets();
    void savePresets();
    void makeComboPresets();
    void my_optionValueChanged();

    // The settings store the panel reads and writes; the application's store unless set.
    void setSettings(ISettings* settings) { m_settings = settings; }
    // Replaces the question asked before overwriting or deleting a preset.
    void setQuestion(Question question) { m_question = std::move(question); }

    Ui_PresetsUIClass& form() const { return *m_form; }
    int userPresetCount() const { return int(presets.size()) - defaultPresetsCount - 1; }

    QString groupName;
    int defaultPresetsCount = 0;
    QList<BasePreset> presets;
    int currentPreset = 0;
    int lastDefaultPreset = 0;
    bool changed = false;
    BasePreset screenPreset { 0 };

public Q_SLOTS:
    void my_comboPresets_changed(int index);

private Q_SLOTS:
    void my_savePreset_clicked();
    void my_deletePreset_clicked();
    void my_resetParam_clicked();

private:
    ISettings& settings() const;
    int ask(const char* text) const;
    void setButtons(bool editable, bool deleteOn);
    void readUserPresets(ISettings& store);
    void clampStoredIndices();

    std::unique_ptr<Ui_PresetsUIClass> m_form;
    FillDefaults m_fillDefaults;
    PresetOperation m_storeToPreset;
    PresetOperation m_applyPreset;
    ISettings* m_settings = nullptr;
    Question m_question;
};

} // namespace Nuvra
