/*
 * Keeps a list of presets and a combo box in step, row for index, and moves the pair between a
 * selected and a modified state. Init takes the owner's operations, loads the list from the
 * settings store and restores the last state. Choices in the box, parameter changes, Save, Delete
 * and Reset then act on the current row, and Down writes the state back and lets the owner's
 * operations go. The separator sits at index defaultPresetsCount, which is how the methods tell
 * built-in presets below it from user presets above it.
 */
#include "filters/presets/presetsui.h"

#include "gui/dialogs/warningdlg.h"
#include "platform/applicationsettings.h"
#include "ui_presetsui.h"

#include <QtCore/QSettings>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace Nuvra {

namespace {

const QString UserPresetCountKey = QStringLiteral("UserPresetCount");
// The number filled in counts from 1: with 3 built-in presets the separator has index 3, and the
// preset at index 4 is stored as UserPreset1.
const QString UserPresetKey = QStringLiteral("UserPreset%1");
const QString UserCurrentPresetKey = QStringLiteral("UserCurrentPreset");
const QString UserLastdefPresetKey = QStringLiteral("UserLastdefPreset");
const QString UserChangedPresetKey = QStringLiteral("UserChangedPreset");
const QString UserScreenPresetKey = QStringLiteral("UserScreenPreset");

constexpr int MaxVisibleRows = 50;

// Opens the owner's group and its "Presets" subgroup for the lifetime of the object.
class PresetsGroupScope
{
public:
    PresetsGroupScope(ISettings& store, const QString& group)
        : m_store(store)
    {
        m_store.beginGroup(group);
        m_store.beginGroup(QString::fromLatin1(PresetsUI::PresetsGroup));
    }
    // The owner's operations run while both groups are open, so one that uses the same store has
    // to close what it opens.
    ~PresetsGroupScope()
    {
        m_store.endGroup();
        m_store.endGroup();
    }

private:
    ISettings& m_store;
};

} // namespace

PresetsUI::PresetsUI(QWidget* parent)
    : QWidget(parent)
    , m_form(std::make_unique<Ui_PresetsUIClass>())
{
    m_form->setupUi(this);
    m_form->presetBlock->setStyleSheet(
        QStringLiteral("QGroupBox { font-weight: bold; }QGroupBox * { font-weight: normal; }"));
    NuvraComboBox* combo = m_form->comboPresets;
    combo->setMaxVisibleItems(MaxVisibleRows);
    combo->setIconSize(QSize(0, 0));
    // Return in the line edit must not add a row by itself: a row without a preset behind it would
    // shift row against index.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setDuplicatesEnabled(true);
    combo->setEditable(false);
    // activated is sent for a choice by the user, not for setCurrentIndex, so the methods below
    // can move the row without applying a preset.
    connect(combo, &QComboBox::activated, this, &PresetsUI::my_comboPresets_changed);
    connect(m_form->savePreset, &QPushButton::clicked, this, &PresetsUI::my_savePreset_clicked);
    connect(m_form->deletePreset, &QPushButton::clicked, this, &PresetsUI::my_deletePreset_clicked);
    connect(m_form->resetParam, &QPushButton::clicked, this, &PresetsUI::my_resetParam_clicked);
}

PresetsUI::~PresetsUI() = default;

ISettings& PresetsUI::settings() const
{
    return m_settings ? *m_settings : Platform::ApplicationSettings::store();
}

int PresetsUI::ask(const char* text) const
{
    const QString question = tr(text);
    const QString title = tr("Warning");
    return m_question ? m_question(question, title) : WarningDlg::MsgBox(nullptr, question, title);
}

void PresetsUI::setButtons(bool editable, bool deleteOn)
{
    m_form->comboPresets->setEditable(editable);
    m_form->savePreset->setEnabled(editable);
    m_form->deletePreset->setEnabled(deleteOn);
    m_form->resetParam->setEnabled(editable);
}

void PresetsUI::Init(const QString& group, FillDefaults fill, PresetOperation store, PresetOperation apply)
{
    groupName = group;
    m_fillDefaults = std::move(fill);
    m_storeToPreset = std::move(store);
    m_applyPreset = std::move(apply);
    loadPresets();
    makeComboPresets();

    // The separator is no preset: a stored index naming it counts as out of the list.
    if (currentPreset >= presets.size() || currentPreset == defaultPresetsCount)
        currentPreset = 0;
    else if (currentPreset < 0)
        changed = true;
    m_form->comboPresets->setCurrentIndex(currentPreset);
    if (!changed) {
        my_comboPresets_changed(currentPreset);
        return;
    }
    if (m_applyPreset)
        m_applyPreset(-1);
    // Puts the block in the modified state even if applying reported no change. It may offer a
    // name of its own, so the stored name is written after it.
    my_optionValueChanged();
    if (QLineEdit* edit = m_form->comboPresets->lineEdit())
        edit->setText(screenPreset.name);
}

void PresetsUI::Down()
{
    // Saving needs both the group name and the store operation, so it goes before they are
    // cleared; an empty group name turns later loads and saves into no-ops.
    savePresets();
    groupName.clear();
    m_fillDefaults = nullptr;
    m_storeToPreset = nullptr;
    m_applyPreset = nullptr;
}

void PresetsUI::Retranslate()
{
    m_form->retranslateUi(this);
}

void PresetsUI::readUserPresets(ISettings& store)
{
    // A count beyond the keys present would only read missing entries.
    const int count = std::min(store.value(UserPresetCountKey, 0).toInt(), int(store.childKeys().size()));
    // If entry 2 of 3 is unreadable, entry 3 moves up one index and the next save writes it as
    // UserPreset2.
    for (int i = 1; i <= count; ++i) {
        BasePreset preset(0);
        // An unreadable or nameless entry is skipped, so the presets after it survive the next
        // save; a nameless one would pass for the separator.
        if (preset.loadFrom(store.value(UserPresetKey.arg(i)).toString()) && !preset.name.isEmpty())
            presets.append(preset);
        else
            qCritical("Preset %d of '%s' is unreadable and was skipped", i, qPrintable(groupName));
    }
}

void PresetsUI::loadPresets()
{
    if (groupName.isEmpty())
        return;
    ISettings& store = settings();
    PresetsGroupScope scope(store, groupName);
    presets.clear();
    if (m_fillDefaults)
        m_fillDefaults();
    defaultPresetsCount = int(presets.size());
    presets.append(BasePreset(QString(), 0));
    readUserPresets(store);

    currentPreset = store.value(UserCurrentPresetKey, 0).toInt();
    // The inner max keeps the upper bound from falling below 0 when there are no built-in presets,
    // since std::clamp needs ordered bounds.
    lastDefaultPreset
        = std::clamp(store.value(UserLastdefPresetKey, 0).toInt(), 0, std::max(0, defaultPresetsCount - 1));
    changed = store.value(UserChangedPresetKey, false).toBool();
    BasePreset screen(0);
    if (screen.loadFrom(store.value(UserScreenPresetKey).toString()))
        screenPreset = screen;
}

void PresetsUI::savePresets()
{
    if (groupName.isEmpty())
        return;
    ISettings& store = settings();
    PresetsGroupScope scope(store, groupName);
    store.remove(QString());
    store.setValue(UserPresetCountKey, userPresetCount());
    QString text;
    for (qsizetype i = defaultPresetsCount + 1; i < presets.size(); ++i) {
        presets[i].saveTo(text);
        store.setValue(UserPresetKey.arg(i - defaultPresetsCount), text);
    }
    store.setValue(UserCurrentPresetKey, currentPreset);
    store.setValue(UserLastdefPresetKey, lastDefaultPreset);
    store.setValue(UserChangedPresetKey, changed);

    if (m_storeToPreset)
        m_storeToPreset(-1);
    const QLineEdit* edit = m_form->comboPresets->isEditable() ? m_form->comboPresets->lineEdit() : nullptr;
    if (edit && !edit->text().isEmpty())
        screenPreset.name = edit->text();
    screenPreset.saveTo(text);
    store.setValue(UserScreenPresetKey, text);
}

void PresetsUI::makeComboPresets()
{
    NuvraComboBox* combo = m_form->comboPresets;
    combo->setCurrentIndex(-1);
    combo->clear();
    for (const BasePreset& preset : presets) {
        if (preset.name.isEmpty())
            combo->insertSeparator(combo->count());
        else
            combo->addItem(preset.name);
    }
}

void PresetsUI::my_comboPresets_changed(int index)
{
    if (index < 0 || index >= presets.size() || index == defaultPresetsCount)
        return;
    NuvraComboBox* combo = m_form->comboPresets;
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
    setButtons(false, index >= defaultPresetsCount);
    currentPreset = index;
    changed = false;
    // The selected state is complete before the owner applies the preset. The operation must not
    // report the values it sets as a change, or my_optionValueChanged would lead back to the
    // modified state.
    if (m_applyPreset)
        m_applyPreset(index);
}

void PresetsUI::my_optionValueChanged()
{
    changed = true;
    NuvraComboBox* combo = m_form->comboPresets;
    const int row = combo->currentIndex();
    const bool fromBuiltIn = row >= 0 && row < defaultPresetsCount;
    // A changed built-in preset loses its row, since it cannot be overwritten, and is remembered
    // for Reset. A changed user preset keeps its row, so Save offers to overwrite it.
    if (fromBuiltIn) {
        lastDefaultPreset = row;
        currentPreset = -1;
        combo->setCurrentIndex(-1);
    }
    // Already modified: later changes must not replace the name the user is typing.
    if (combo->isEditable())
        return;
    setButtons(true, false);
    if (fromBuiltIn)
        combo->lineEdit()->setText(BasePreset::makeNewName(presets, presets[row].name));
}

void PresetsUI::my_savePreset_clicked()
{
    NuvraComboBox* combo = m_form->comboPresets;
    if (!combo->isEditable())
        return;
    QString name = combo->lineEdit()->text();
    if (name.isEmpty())
        return;
    // The current row is tried first because user presets may share a name; a search from the top
    // would then pick the earlier one.
    const int row = combo->currentIndex();
    int target = -1;
    if (row >= 0 && row < presets.size() && presets[row].name == name)
        target = row;
    else
        for (int i = 0; i < presets.size() && target < 0; ++i)
            if (presets[i].name == name)
                target = i;

    // A built-in preset is not overwritten: its name is made new and the parameters go into a
    // fresh user preset.
    if (target >= 0 && target < defaultPresetsCount) {
        name = BasePreset::makeNewName(presets, name);
        target = -1;
    } else if (target > defaultPresetsCount) {
        if (ask("Overwrite this preset?") != QDialogButtonBox::Yes) {
            combo->lineEdit()->selectAll();
            combo->setFocus();
            return;
        }
    }
    if (target < 0) {
        presets.append(BasePreset(name, 0));
        combo->addItem(name);
        target = int(presets.size()) - 1;
    }
    if (m_storeToPreset)
        m_storeToPreset(target);
    currentPreset = target;
    changed = false;
    combo->setCurrentIndex(target);
    setButtons(false, target >= defaultPresetsCount);
    savePresets();
}

void PresetsUI::my_deletePreset_clicked()
{
    NuvraComboBox* combo = m_form->comboPresets;
    const int row = combo->currentIndex();
    if (row <= defaultPresetsCount || row >= presets.size())
        return;
    // Closing the question without an answer keeps the preset, as No does.
    if (ask("Delete this preset?") != QDialogButtonBox::Yes)
        return;
    presets.removeAt(row);
    combo->removeItem(row);
    // With 3 built-in presets and one user preset, row 4 goes, 4 rows remain and row 3 is the
    // separator, so row 2 is selected. Without built-in presets this ends at -1.
    int selected = row < combo->count() ? row : combo->count() - 1;
    if (selected == defaultPresetsCount)
        --selected;
    if (selected < 0) {
        combo->setCurrentIndex(-1);
        setButtons(true, false);
    } else {
        my_comboPresets_changed(selected);
    }
    currentPreset = selected;
    changed = false;
}

void PresetsUI::my_resetParam_clicked()
{
    NuvraComboBox* combo = m_form->comboPresets;
    // No row is left after a change to a built-in preset, so Reset returns to the remembered one;
    // a changed user preset still has its row and is applied again.
    if (combo->currentIndex() < 0)
        combo->setCurrentIndex(lastDefaultPreset);
    my_comboPresets_changed(combo->currentIndex());
}

} // namespace Nuvra
