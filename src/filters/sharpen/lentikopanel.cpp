// The sharpening filter's option panel, its settings and its presets (GUI thread only).

#include "filters/sharpen/lentiko.h"

#include "base/settings.h"
#include "dataview/imagewindow.h"
#include "gui/base/stylelink.h"
#include "gui/dialogs/warningdlg.h"
#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include "ui_lentiko.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace Nuvra::Document::Filters {

namespace {

// The second rule undoes the bold for the widgets inside a group box, which would otherwise take
// it over from the box; the title alone stays bold.
constexpr const char* PanelStyleSheet = "QGroupBox { font-weight: bold; }QGroupBox * { font-weight: normal; }";
constexpr int RunIconSide = 24;
// The style's shape name for a button drawn without a frame of its own.
constexpr const char* ShapeNone = "None";

// Settings of the filter, inside the group the caller opened.
constexpr const char* OptionGroup = "Option";
constexpr const char* PreviewSizeKey = "PreviewSize";
// This key and those after it are written straight into the caller's group; PreviewSize alone goes
// into the "Option" subgroup.
constexpr const char* RadiusKey = "Radius";
constexpr const char* SigmaBlurKey = "SigmaBlur";
constexpr const char* DetFineKey = "DetFine";
constexpr const char* DetCoarseKey = "DetCoarse";
constexpr const char* DeNoiseKey = "DeNoise";

// Preset settings, in the group "Presets" below the one open on the application's store.
constexpr const char* PresetsGroup = "Presets";
// The count n says how many numbered keys follow. They run from 1 to n, so with n = 2 the keys are
// UserNewPreset1 and UserNewPreset2.
constexpr const char* UserCountKey = "UserNewPresetCount";
constexpr const char* UserPresetKey = "UserNewPreset%1";
// An index into the whole list (built-in presets, separator, user presets), or -1 when no preset
// is selected.
constexpr const char* CurrentPresetKey = "UserNewCurrentPreset";
constexpr const char* LastBuiltInKey = "UserNewLastdefPreset";
constexpr const char* ChangedPresetKey = "UserNewChangedPreset";
// The values shown in the panel when saving, with the name typed for them. They are kept apart
// from the stored presets so that an unsaved edit can be shown again.
constexpr const char* ScreenPresetKey = "UserNewScreenPreset";

QString key(const char* text)
{
    return QLatin1String(text);
}

// The application's store, when there is an application and this is its thread.
ISettings* applicationStore()
{
    // savePresets and loadPresets take null as nothing to do, so the preset list in memory then
    // stays as it is.
    if (!QCoreApplication::instance() || !Platform::IsApplicationThread())
        return nullptr;
    return &Platform::ApplicationSettings::store();
}

// Writes a value into a widget without the widget reporting it.
template <class Widget, class Fn> void quietly(Widget* widget, Fn write)
{
    // blockSignals returns the earlier state. Putting that back, instead of plain false, keeps a
    // widget silent if it was already blocked before the call.
    const bool blocked = widget->blockSignals(true);
    write(widget);
    widget->blockSignals(blocked);
}

// The switch resizes the box to its own hint; its layout gives it the panel's width again.
void setComboEditable(NuvraComboBox* combo, bool editable)
{
    // A combo box has a line edit only while it is editable, so code that reads or sets the typed
    // name checks lineEdit() for null.
    combo->setEditable(editable);
    combo->updateGeometry();
}

// One row of the built-in table. Noise reduction has no column because BuiltInPresets turns it on
// for all rows.
struct BuiltIn
{
    const char* name;
    int radius, sigma, detFine, detCoarse;
};

// The position of a row is stored in the settings as the current and the last built-in preset, so
// reordering or inserting rows changes what saved numbers refer to. A row fewer than the array
// size would leave an entry with a null name, which makeComboPresets would show as a separator.
constexpr BuiltIn BuiltIns[Lentiko::BuiltInPresetCount] = {
    { "NUVRA Default", 5, 1, 20, 20 },
    { "NUVRA Natural", 10, 6, 20, 50 },
    { "NUVRA Sharpen", 4, 2, 42, 39 },
    { "NUVRA Dramatic", 8, 10, 50, 50 },
    { "NUVRA In Focus", 4, 2, 19, 42 },
    { "NUVRA Strong", 6, 6, 27, 45 },
};

} // namespace

// ---- the panel --------------------------------------------------------------------------------

QWidget* Lentiko::MakePropertyUI() const
{
    // The panel is built on the first call; while m_propertyPanel is set, later calls return the
    // same widget and connect nothing twice.
    if (m_propertyPanel)
        return m_propertyPanel;
    // The method is const, but the connections below need a non-const receiver.
    auto* self = const_cast<Lentiko*>(this);
    auto* panel = new QWidget(nullptr);
    // Both m_propertyPanel and m_form must be set before FilterParamsToUi is called further down,
    // since it returns without doing anything if either is missing.
    self->m_propertyPanel = panel;
    m_form = std::make_unique<Ui_Lentiko>();
    m_form->setupUi(panel);
    panel->setStyleSheet(QLatin1String(PanelStyleSheet));

    m_form->zundRadius->setRange(LentikoRadiusMin, LentikoRadiusMax, 0, 0);
    m_form->zundSigma->setRange(LentikoSigmaMin, LentikoSigmaMax, 0, 0);
    m_form->zundDetFine->setRange(LentikoDetailMin, LentikoDetailMax, 0, 0);
    m_form->zundDetCoarse->setRange(LentikoDetailMin, LentikoDetailMax, 0, 0);
    m_form->mixDarken->setRange(LentikoMixMin, LentikoMixMax, 0, 0);
    m_form->mixLighten->setRange(LentikoMixMin, LentikoMixMax, 0, 0);
    FilterParamsToUi(m_currentOptions);

    const auto changed = QOverload<int>::of(&NuvraParam::valueChanged);
    // Connected after the ranges and first values are in place, so that setting up the controls
    // does not reach OnFilterValueChanged as if the user had edited something.
    for (NuvraParam* param : { m_form->zundRadius, m_form->zundSigma, m_form->zundDetFine, m_form->zundDetCoarse,
             m_form->mixDarken, m_form->mixLighten })
        connect(param, changed, self, QOverload<>::of(&Lentiko::OnFilterValueChanged));
    // clicked is emitted for the user's action and not for setChecked, so filling the panel from
    // code does not count as an edit.
    connect(m_form->zundDenoise, &QCheckBox::clicked, self, QOverload<>::of(&Lentiko::OnFilterValueChanged));
    m_form->zundAlg->show();
    m_form->grpBlending->hide();

    m_form->previewSize->setRange(PreviewSizeMin, PreviewSizeMax, 0, 0);
    m_form->previewSize->setSteps(PreviewSizeStep);
    quietly(m_form->previewSize, [this](NuvraParam* p) { p->setIntValue(m_previewSize); });
    connect(m_form->previewSize, changed, self, &Lentiko::OnOptionValueChanged);

    m_form->btnRun->setCheckable(false);
    m_form->btnRun->setIconSize(QSize(RunIconSide, RunIconSide));
    GUI::StyleLink::setStyleIcon(m_form->btnRun, "tools/run", ShapeNone);
    m_form->widgetInnerCtrl->setVisible(m_modeControl == OwnControls);
    m_form->widgetInnerCtrl->setEnabled(m_modeControl == OwnControls);
    ConnectInnerControls(m_modeControl == OwnControls);

    QComboBox* combo = m_form->comboPresets;
    // Enter in the editable box must not add a row: rows and m_presets share their indexes, and
    // new entries are added to both in my_savePreset_clicked.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setDuplicatesEnabled(true);
    setComboEditable(m_form->comboPresets, false);
    connect(combo, QOverload<int>::of(&QComboBox::activated), self, &Lentiko::my_comboPresets_changed);
    connect(m_form->savePreset, &QPushButton::clicked, self, &Lentiko::my_savePreset_clicked);
    connect(m_form->deletePreset, &QPushButton::clicked, self, &Lentiko::my_deletePreset_clicked);
    connect(m_form->resetParam, &QPushButton::clicked, self, &Lentiko::my_resetParam_clicked);
    // Without a settings store nothing filled the list: the built-in presets are still offered.
    if (m_presets.isEmpty()) {
        // The same layout as loadPresets builds: built-in presets, then one entry with an empty
        // name as the separator, then user presets. With 6 built-ins, the separator is index 6 and
        // the first user preset is 7.
        m_presets = BuiltInPresets();
        m_builtInCount = int(m_presets.size());
        m_presets.append(BasePreset(QString(), PresetType));
    }
    // Filling the box can change its current row, so the wanted index is set afterwards.
    makeComboPresets();

    // The separator stands for no preset; an index from the settings may name it.
    if (m_currentPreset >= m_presets.size() || (m_currentPreset == m_builtInCount && m_builtInCount > 0))
        m_currentPreset = 0;
    // With no preset selected there is no stored entry to take values from, so the panel is filled
    // from m_screenPreset.
    if (m_currentPreset < 0)
        m_presetChanged = true;
    combo->setCurrentIndex(std::max(m_currentPreset, -1));
    if (m_presetChanged) {
        // The order matters: my_optionValueChanged makes the box editable and may put a newly made
        // name into it, and the saved name then replaces that one.
        FilterParamsToUi(m_screenPreset);
        my_optionValueChanged();
        if (QLineEdit* edit = combo->lineEdit())
            edit->setText(m_screenPreset.name);
    } else {
        // This form sets the state and the values but requests no preview, unlike
        // my_comboPresets_changed.
        comboPresetsChanged(m_currentPreset);
    }
    return panel;
}

// Without a panel the target is left untouched. With one, it is first reset to defaults, so fields
// that are not read here do not keep their former values.
void Lentiko::FilterParamsFromUi(s_lentikoOpt& options) const
{
    if (!m_propertyPanel || !m_form)
        return;
    options = s_lentikoOpt();
    options.alg.Radius = m_form->zundRadius->intValue();
    options.alg.SigmaBlur = m_form->zundSigma->intValue();
    options.alg.DetFine = m_form->zundDetFine->intValue();
    options.alg.DetCoarse = m_form->zundDetCoarse->intValue();
    options.alg.DeNoise = m_form->zundDenoise->isChecked();
}

void Lentiko::FilterParamsFromUi(BasePreset& preset) const
{
    // This check is needed although the other overload has its own: without it, a missing panel
    // would write the defaults in the local options over the preset's values.
    if (!m_propertyPanel || !m_form)
        return;
    s_lentikoOpt options;
    FilterParamsFromUi(options);
    preset.set(KeyRadius, options.alg.Radius);
    preset.set(KeySigmaBlur, options.alg.SigmaBlur);
    preset.set(KeyDetFine, options.alg.DetFine);
    preset.set(KeyDetCoarse, options.alg.DetCoarse);
    preset.set(KeyDeNoise, options.alg.DeNoise);
}

// Writes the controls with their signals blocked, so showing stored values is not taken for an
// edit and does not mark the preset as changed.
void Lentiko::FilterParamsToUi(const s_lentikoOpt& options) const
{
    if (!m_propertyPanel || !m_form)
        return;
    quietly(m_form->zundRadius, [&](NuvraParam* p) { p->setIntValue(options.alg.Radius); });
    quietly(m_form->zundSigma, [&](NuvraParam* p) { p->setIntValue(options.alg.SigmaBlur); });
    quietly(m_form->zundDetFine, [&](NuvraParam* p) { p->setIntValue(options.alg.DetFine); });
    quietly(m_form->zundDetCoarse, [&](NuvraParam* p) { p->setIntValue(options.alg.DetCoarse); });
    quietly(m_form->zundDenoise, [&](QCheckBox* box) { box->setChecked(options.alg.DeNoise); });
}

void Lentiko::FilterParamsToUi(const BasePreset& preset) const
{
    if (!m_propertyPanel || !m_form)
        return;
    // m_currentOptions is updated along with the controls, so the filter's options and the panel
    // agree after a preset is chosen. Without a panel neither changes.
    FilterParamsFromPreset(preset, m_currentOptions);
    FilterParamsToUi(m_currentOptions);
}

void Lentiko::FilterParamsFromPreset(const BasePreset& preset, s_lentikoOpt& options)
{
    lentikoOptionsFromPreset(preset, options);
}

QList<BasePreset> Lentiko::BuiltInPresets()
{
    QList<BasePreset> presets;
    for (const BuiltIn& b : BuiltIns) {
        BasePreset preset(QLatin1String(b.name), PresetType);
        preset.set(KeyRadius, b.radius);
        preset.set(KeySigmaBlur, b.sigma);
        preset.set(KeyDetFine, b.detFine);
        preset.set(KeyDetCoarse, b.detCoarse);
        // Stored as the int 1, as the presets always were.
        preset.set(KeyDeNoise, 1);
        presets.append(preset);
    }
    return presets;
}

// ---- the preset block -------------------------------------------------------------------------

void Lentiko::makeComboPresets() const
{
    // Rebuilds the box row for row from m_presets. The separator takes up a row too, which is what
    // lets a combo index be used directly as an index into m_presets.
    if (!m_form)
        return;
    QComboBox* combo = m_form->comboPresets;
    combo->setCurrentIndex(-1);
    combo->clear();
    for (int i = 0; i < m_presets.size(); ++i) {
        if (m_presets.at(i).name.isEmpty())
            combo->insertSeparator(i);
        else
            combo->addItem(QIcon(), m_presets.at(i).name);
    }
}

// The state of the block while the panel shows a stored preset unmodified: the name cannot be
// edited and there is nothing to save or reset. my_optionValueChanged sets the opposite state.
void Lentiko::SetSavedPresetState(int index) const
{
    setComboEditable(m_form->comboPresets, false);
    m_form->savePreset->setEnabled(false);
    m_form->deletePreset->setEnabled(index >= m_builtInCount);
    m_form->resetParam->setEnabled(false);
}

// Makes the preset at index the current one without touching the box's selection or the preview.
// It also clears m_presetChanged, and an index outside the list leaves the controls as they are.
void Lentiko::comboPresetsChanged(int index) const
{
    if (!m_form)
        return;
    SetSavedPresetState(index);
    m_currentPreset = index;
    m_presetChanged = false;
    if (index >= 0 && index < m_presets.size())
        FilterParamsToUi(m_presets.at(index));
}

// The full path for choosing a preset. Reset and delete call it directly, because setCurrentIndex
// from code does not emit activated.
void Lentiko::my_comboPresets_changed(int index)
{
    if (index < 0 || index >= m_presets.size())
        return;
    if (m_form && m_form->comboPresets->currentIndex() != index)
        m_form->comboPresets->setCurrentIndex(index);
    comboPresetsChanged(index);
    // The values have changed, so an earlier full result and its saved state no longer count.
    m_fullResult = false;
    m_saved = false;
    if (DataView::ImageWindow* window = ImageWindow()) {
        window->SetMouseAutoSwitchTabs(false);
        // In tabbed mode switchToPreview takes the place of OnViewAreaChanged; the early return
        // keeps both from running.
        if (window->SplitMode() == DataView::SplitModeTabbed) {
            switchToPreview();
            return;
        }
    }
    OnViewAreaChanged();
}

// Moves the block from "stored preset" to "edited values". An edited built-in preset loses its
// selection, while an edited user preset stays selected so that it can be overwritten under its
// name.
void Lentiko::my_optionValueChanged() const
{
    m_presetChanged = true;
    if (!m_form)
        return;
    NuvraComboBox* combo = m_form->comboPresets;
    const int i = combo->currentIndex();
    const bool fromBuiltIn = i >= 0 && i < m_builtInCount;
    if (fromBuiltIn) {
        // Remembered for my_resetParam_clicked, which has no selected row to go back to
        // afterwards. Editing row 2 gives m_lastBuiltInPreset = 2 and m_currentPreset = -1.
        m_lastBuiltInPreset = i;
        m_currentPreset = -1;
        combo->setCurrentIndex(-1);
    }
    // Already in the edited state: returning here keeps the name the user may have typed while
    // further values are changed.
    if (combo->isEditable())
        return;
    m_form->savePreset->setEnabled(true);
    m_form->deletePreset->setEnabled(false);
    m_form->resetParam->setEnabled(true);
    setComboEditable(combo, true);
    // The line edit exists only since the switch above. i still holds the row from before the
    // selection was cleared, so the new name is derived from the preset that was edited.
    if (fromBuiltIn && combo->lineEdit() && i < m_presets.size())
        combo->lineEdit()->setText(BasePreset::makeNewName(m_presets, m_presets.at(i).name));
}

bool Lentiko::AskYesNo(const QString& text, const QString& title) const
{
    return WarningDlg::MsgBox(m_propertyPanel, text, title) == QDialogButtonBox::Yes;
}

void Lentiko::my_savePreset_clicked()
{
    if (!m_form)
        return;
    NuvraComboBox* combo = m_form->comboPresets;
    if (!combo->isEditable() || !combo->lineEdit() || combo->lineEdit()->text().isEmpty())
        return;
    // The text form has no escapes: a name holding its separators would not read back.
    QString name = combo->lineEdit()->text();

    // Finds the target row. The selected row wins if its name is unchanged, so among user presets
    // of the same name the selected one is meant; otherwise the first entry with the typed name is
    // used. If none matches, b equals the list size, which means "append".
    int b = combo->currentIndex();
    if (b < 0 || b >= m_presets.size() || m_presets.at(b).name != name) {
        b = int(m_presets.size());
        for (int i = 0; i < m_presets.size(); ++i) {
            if (m_presets.at(i).name == name) {
                b = i;
                break;
            }
        }
    }
    if (b < m_builtInCount) {
        // A built-in preset is never overwritten: the values go into a new preset.
        name = BasePreset::makeNewName(m_presets, name);
        // With 6 built-ins and one user preset the list has 8 entries: typing the name of built-in
        // 1 changes b from 1 to 8, and the values are appended under a new name without a
        // question.
        b = int(m_presets.size());
    } else if (b < m_presets.size()) {
        if (!AskYesNo(tr("Overwrite this preset?"), tr("Warning"))) {
            // After a refusal the edit stays open with the whole name selected, ready for another
            // one to be typed.
            combo->lineEdit()->selectAll();
            combo->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (b >= m_presets.size()) {
        // The list and the box must grow together, or their indexes would no longer match.
        m_presets.append(BasePreset(name, PresetType));
        combo->addItem(name);
        b = int(m_presets.size()) - 1;
    }
    FilterParamsFromUi(m_presets[b]);
    m_currentPreset = b;
    m_presetChanged = false;
    // The values on screen are already those of this preset, so the new selection is made without
    // signals.
    if (combo->currentIndex() != b)
        quietly(combo, [b](NuvraComboBox* c) { c->setCurrentIndex(b); });
    SetSavedPresetState(b);
}

void Lentiko::my_deletePreset_clicked()
{
    if (!m_form)
        return;
    NuvraComboBox* combo = m_form->comboPresets;
    const int i = combo->currentIndex();
    // Built-in presets, the separator and no selection cannot be deleted.
    if (i <= m_builtInCount || i >= m_presets.size())
        return;
    if (!AskYesNo(tr("Delete this preset?"), tr("Warning")))
        return;
    // Removed from both at the same index, which keeps the rows after it aligned. The box may then
    // choose another current row, so the index is read again.
    m_presets.removeAt(i);
    combo->removeItem(i);
    int j = combo->currentIndex();
    if (j < 0) {
        m_form->savePreset->setEnabled(true);
        m_form->deletePreset->setEnabled(false);
        m_form->resetParam->setEnabled(true);
        setComboEditable(combo, true);
    } else {
        // The separator cannot stand as a selection. With 6 built-ins, deleting the only user
        // preset at row 7 can leave row 6 current, and the last built-in, row 5, is taken instead.
        if (j == m_builtInCount) {
            j = m_builtInCount - 1;
            combo->setCurrentIndex(j);
        }
        my_comboPresets_changed(j);
    }
    m_currentPreset = j;
    m_presetChanged = false;
}

void Lentiko::my_resetParam_clicked()
{
    if (!m_form)
        return;
    int i = m_form->comboPresets->currentIndex();
    // No row is selected after a built-in preset has been edited, so the one it started from is
    // selected again. An edited user preset still has its row and is reloaded from the list.
    if (i < 0) {
        i = m_lastBuiltInPreset;
        m_form->comboPresets->setCurrentIndex(i);
    }
    my_comboPresets_changed(i);
}

// ---- settings ---------------------------------------------------------------------------------

void Lentiko::SaveParameters(ISettings& settings, bool) const
{
    settings.beginGroup(key(OptionGroup));
    settings.setValue(key(PreviewSizeKey), m_previewSize);
    settings.endGroup();
    // With a panel, its controls are the source of the values; without one, the options last
    // restored or set are written back.
    if (m_propertyPanel)
        FilterParamsFromUi(m_currentOptions);
    settings.setValue(key(RadiusKey), m_currentOptions.alg.Radius);
    settings.setValue(key(SigmaBlurKey), m_currentOptions.alg.SigmaBlur);
    settings.setValue(key(DetFineKey), m_currentOptions.alg.DetFine);
    settings.setValue(key(DetCoarseKey), m_currentOptions.alg.DetCoarse);
    settings.setValue(key(DeNoiseKey), m_currentOptions.alg.DeNoise);
    savePresets();
}

void Lentiko::RestoreParameters(ISettings& settings, bool)
{
    settings.beginGroup(key(OptionGroup));
    // Settings files can be edited or damaged: what is read keeps to the panel's ranges.
    m_previewSize
        = std::clamp(settings.value(key(PreviewSizeKey), m_previewSize).toInt(), PreviewSizeMin, PreviewSizeMax);
    settings.endGroup();
    // A missing key falls back to the filter's default, not to the value in use before. The
    // preview size above differs: it keeps its present value.
    const s_lentikoOpt defaults;
    s_lentikoOpt options;
    options.alg.Radius = settings.value(key(RadiusKey), defaults.alg.Radius).toInt();
    options.alg.SigmaBlur = settings.value(key(SigmaBlurKey), defaults.alg.SigmaBlur).toInt();
    options.alg.DetFine = settings.value(key(DetFineKey), defaults.alg.DetFine).toInt();
    options.alg.DetCoarse = settings.value(key(DetCoarseKey), defaults.alg.DetCoarse).toInt();
    options.alg.DeNoise = settings.value(key(DeNoiseKey), defaults.alg.DeNoise).toBool();
    // Limited before they reach either m_currentOptions or the controls.
    m_currentOptions = lentikoClampedToPanel(options);
    FilterParamsToUi(m_currentOptions);
    loadPresets();
}

void Lentiko::savePresets() const
{
    ISettings* store = applicationStore();
    if (!store)
        return;
    store->beginGroup(key(PresetsGroup));
    store->remove(QString());
    // Built-ins and the separator are not stored. With 9 entries and 6 built-ins, n is 2; with an
    // empty list the subtraction gives -1, which is raised to 0.
    const int n = std::max(int(m_presets.size()) - m_builtInCount - 1, 0);
    store->setValue(key(UserCountKey), n);
    for (int i = 1; i <= n; ++i) {
        QString text;
        // i starts at 1, which steps over the separator: with 6 built-ins, UserNewPreset1 is entry
        // 7.
        m_presets.at(m_builtInCount + i).saveTo(text);
        store->setValue(key(UserPresetKey).arg(i), text);
    }
    store->setValue(key(CurrentPresetKey), m_currentPreset);
    store->setValue(key(LastBuiltInKey), m_lastBuiltInPreset);
    store->setValue(key(ChangedPresetKey), m_presetChanged);
    // Without a panel this changes nothing, so the screen preset read at loading is written back
    // as it was.
    FilterParamsFromUi(m_screenPreset);
    if (m_form && m_form->comboPresets->isEditable() && m_form->comboPresets->lineEdit()) {
        // The typed name belongs to values not yet saved as a preset. An empty one leaves the
        // earlier name in place.
        const QString typed = m_form->comboPresets->lineEdit()->text();
        if (!typed.isEmpty())
            m_screenPreset.name = typed;
    }
    QString screen;
    m_screenPreset.saveTo(screen);
    store->setValue(key(ScreenPresetKey), screen);
    store->endGroup();
}

void Lentiko::loadPresets()
{
    ISettings* store = applicationStore();
    if (!store)
        return;
    store->beginGroup(key(PresetsGroup));
    // The list is rebuilt from the table, so built-in presets always come from the program and not
    // from the store.
    m_presets = BuiltInPresets();
    m_builtInCount = int(m_presets.size());
    m_presets.append(BasePreset(QString(), PresetType));

    // The stored count is limited before the loop, so a damaged number can neither be negative nor
    // make the loop run beyond MaxUserPresets.
    const int n = std::clamp(store->value(key(UserCountKey), 0).toInt(), 0, MaxUserPresets);
    for (int i = 1; i <= n; ++i) {
        BasePreset preset(PresetType);
        // A text that is no preset ends the user presets; those before it are kept.
        if (!preset.loadFrom(store->value(key(UserPresetKey).arg(i)).toString()))
            break;
        m_presets.append(preset);
    }
    m_currentPreset = store->value(key(CurrentPresetKey), 0).toInt();
    // Only the lower end is limited here. An index past the end, possible when the loop above
    // stopped early, is set to 0 in MakePropertyUI.
    m_currentPreset = std::max(m_currentPreset, -1);
    // Reset uses this number directly as a row, so it must name a built-in preset.
    m_lastBuiltInPreset = std::clamp(store->value(key(LastBuiltInKey), 0).toInt(), 0, m_builtInCount - 1);
    m_presetChanged = store->value(key(ChangedPresetKey), false).toBool();
    // Read into a local preset first, so a text that cannot be read leaves m_screenPreset as it
    // was.
    BasePreset screen(PresetType);
    if (screen.loadFrom(store->value(key(ScreenPresetKey), QString()).toString()))
        m_screenPreset = screen;
    store->endGroup();
}

} // namespace Nuvra::Document::Filters
