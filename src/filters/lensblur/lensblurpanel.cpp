// The lens blur's panel: the form, the transfer of the parameters into its controls, the preset
// combo box with Save, Delete and Reset, and the kernel picker.

#include "filtercores/lensblur/bokehkernel.h"
#include "filters/lensblur/kernelpreview.h"
#include "filters/lensblur/lensblur.h"
#include "gui/dialogs/warningdlg.h"
#include "style/widgetutilities.h"
#include "ui_lensblur.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>

#include <cmath>

namespace Nuvra::Document::Filters {

namespace {

const char* const GroupBoxStyle = "QGroupBox { font-weight: bold; }QGroupBox * { font-weight: normal; }";
// The picker: its shapes (circle, then 3 to 11 corners), grid and placement.
constexpr int PickerShapes = 10;
// Ten shapes in five columns make two rows. With 71-pixel pictures, spacing 2 and margin 3 the
// picker is 369 by 150 pixels.
constexpr int PickerColumns = 5;
constexpr int PickerPreviewSide = 71;
constexpr int PickerMargin = 3;
constexpr int PickerSpacing = 2;
// Equal to the margin, so that the first picture lines up with the left edge of the shape button.
constexpr int PickerLeftShift = 3;
constexpr int PickerGap = 5;
// The pictures' nominal radius; a creamy kernel is drawn smaller, since GetKernel enlarges it.
constexpr float PictureRadius = 96.0f;
constexpr float TwoPi = 6.2831855f;

// Looks texts up in the context "LensBlur". The class's own tr() would use its full name with
// namespaces as the context and so search elsewhere.
QString lensText(const char* text)
{
    return QCoreApplication::translate("LensBlur", text);
}

} // namespace

QWidget* LensBlur::MakePropertyUI() const
{
    return const_cast<LensBlur*>(this)->BuildPanel();
}

QWidget* LensBlur::BuildPanel()
{
    // The panel is built on the first request, and later requests get the same widget.
    if (m_propertyPanel)
        return m_propertyPanel;
    auto* panel = new QWidget;
    // The panel pointer and m_ui must both be set before the helpers below run: RetranslatePanel,
    // ParamsToUI and KernelPreviewReset return without doing anything while either is null.
    m_propertyPanel = panel;
    m_ui = std::make_unique<Ui::LensBlur>();
    m_ui->setupUi(panel);
    RetranslatePanel();
    for (QWidget* box : { static_cast<QWidget*>(m_ui->presetBlock), static_cast<QWidget*>(m_ui->groupBoxBokeh),
             static_cast<QWidget*>(m_ui->groupBoxPreview) })
        box->setStyleSheet(QString::fromLatin1(GroupBoxStyle));
    m_ui->vRadius->setRange(LensRadiusMin, LensRadiusMax);
    m_ui->vCreamy->setRange(LensCreamyMin, LensCreamyMax);
    m_ui->vCurvature->setRange(LensCurvatureMin, LensCurvatureMax);
    m_ui->vAngle->setRange(LensAngleMin, LensAngleMax);
    m_ui->btnGroupPreview->setId(m_ui->radioFullCalc, FullSizePreviewId);
    m_ui->btnGroupPreview->setId(m_ui->radioFastPreview, FastPreviewId);
    m_ui->kernelPreviewWidget->selected = true;
    m_ui->kernelPreviewWidget->framed = true;
    m_ui->buttonBox->setVisible(m_dialogButtons);
    // Pressing Enter in the editable combo box must not add a row by itself, since rows and
    // m_presets share their indexes.
    m_ui->comboPresets->setInsertPolicy(QComboBox::NoInsert);
    m_ui->comboPresets->setDuplicatesEnabled(true);
    Style::setEditable(m_ui->comboPresets, false, true);
    ConnectPanel();
    makeComboPresets();
    SelectPresetAfterBuild();
    ParamsToUI();
    return panel;
}

// The combo box is connected through activated and the preview buttons through idClicked. Qt emits
// both for user actions only, so setCurrentIndex and setChecked calls in this file do not come
// back as user choices.
void LensBlur::ConnectPanel()
{
    connect(m_ui->btnGroupPreview, &QButtonGroup::idClicked, this, &LensBlur::OnPreviewClicked);
    connect(m_ui->vRadius, &GUI::Param::finalizedValue, this, &LensBlur::OnRadiusChanged);
    connect(m_ui->vCreamy, &GUI::Param::finalizedValue, this, &LensBlur::OnCreamyChanged);
    connect(m_ui->vCurvature, &GUI::Param::finalizedValue, this, &LensBlur::OnCurvatureChanged);
    connect(m_ui->vAngle, &GUI::Param::finalizedValue, this, &LensBlur::OnAngleChanged);
    connect(m_ui->kernelPreviewWidget, &KernelPreview::clicked, this, &LensBlur::OnKernelClicked);
    if (m_dialogButtons) {
        connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &LensBlur::CalcResultAndExit);
        connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &LensBlur::OnExitCanceled);
    }
    connect(m_ui->comboPresets, &QComboBox::activated, this, &LensBlur::my_comboPresets_changed);
    connect(m_ui->savePreset, &QPushButton::clicked, this, &LensBlur::my_savePreset_clicked);
    connect(m_ui->deletePreset, &QPushButton::clicked, this, &LensBlur::my_deletePreset_clicked);
    connect(m_ui->resetParam, &QPushButton::clicked, this, &LensBlur::my_resetParam_clicked);
}

void LensBlur::SelectPresetAfterBuild()
{
    QComboBox* combo = m_ui->comboPresets;
    if (m_currentPreset >= int(m_presets.size()))
        m_currentPreset = 0;
    if (m_currentPreset < 0) {
        // Rebuilds the edited state after a restart: the last built-in preset is selected first so
        // that my_optionValueChanged finds it, clears the selection again and proposes a name
        // derived from it.
        if (m_lastBuiltIn >= 0 && m_lastBuiltIn < int(m_presets.size()))
            combo->setCurrentIndex(m_lastBuiltIn);
        my_optionValueChanged();
        return;
    }
    combo->setCurrentIndex(m_currentPreset);
    // A selected preset: nothing to save or reset, and only a user preset can be deleted.
    m_ui->savePreset->setEnabled(false);
    m_ui->deletePreset->setEnabled(m_currentPreset > m_builtInCount);
    m_ui->resetParam->setEnabled(false);
}

// Copies m_uiParams into the controls and may be called before the panel exists. Curvature and
// angle apply to polygons only, so both controls are disabled for a circle.
void LensBlur::ParamsToUI() const
{
    if (!m_propertyPanel || !m_ui)
        return;
    m_ui->vRadius->setValue(m_uiParams.Radius);
    m_ui->vCreamy->setValue(m_uiParams.Creamy);
    m_ui->vCurvature->setValue(m_uiParams.Curvature);
    m_ui->vAngle->setValue(m_uiParams.Angle);
    const bool polygon = (m_uiParams.Flags & LensFlagPolygon) != 0;
    m_ui->vCurvature->setEnabled(polygon);
    m_ui->vAngle->setEnabled(polygon);
    const int id = hasFlag(Reduction) ? FastPreviewId : FullSizePreviewId;
    if (QAbstractButton* button = m_ui->btnGroupPreview->button(id))
        button->setChecked(true);
    KernelPreviewReset();
}

void LensBlur::Retranslate()
{
    SimpleFilter::Retranslate();
    RetranslatePanel();
}

void LensBlur::RetranslatePanel()
{
    if (!m_propertyPanel || !m_ui)
        return;
    m_ui->retranslateUi(m_propertyPanel);
    // The parameter controls take their labels from code: they have no label property.
    m_ui->vRadius->setText(lensText("Radius"));
    m_ui->vCreamy->setText(lensText("Creamy"));
    m_ui->vCurvature->setText(lensText("Blade Curvature"));
    m_ui->vAngle->setText(lensText("Angle"));
}

void LensBlur::OnRadiusChanged(int radius)
{
    if (radius == m_uiParams.Radius)
        return;
    m_uiParams.Radius = std::clamp(radius, LensRadiusMin, LensRadiusMax);
    // Shows the clamped radius when the call did not come from the control. m_uiParams is set
    // first, so if setting the control calls this slot again with the same value, the comparison
    // at the top ends it.
    if (m_propertyPanel && m_ui)
        m_ui->vRadius->setValue(m_uiParams.Radius);
    OnParamsChanged();
}

void LensBlur::OnPreviewClicked(int id)
{
    // Any id other than the full-size one counts as the fast preview.
    const bool reduced = id != FullSizePreviewId;
    if (reduced == hasFlag(Reduction))
        return;
    if (m_propertyPanel && m_ui) {
        // Needed for calls made from code, such as OnConnectImageWindow, where no button was
        // clicked.
        if (QAbstractButton* button = m_ui->btnGroupPreview->button(id))
            button->setChecked(true);
    }
    SetReduction(reduced);
}

// ---- presets ----------------------------------------------------------------------------------

void LensBlur::makeComboPresets() const
{
    if (!m_ui)
        return;
    QComboBox* combo = m_ui->comboPresets;
    combo->clear();
    for (int i = 0; i < int(m_presets.size()); ++i) {
        // The separator takes a row of its own, which keeps combo index i equal to list index i.
        // The handlers below use one for the other without conversion, so an entry must be added
        // to or removed from both together.
        if (m_presets[i].name.isEmpty())
            combo->insertSeparator(i);
        else
            combo->addItem(m_presets[i].name);
    }
}

void LensBlur::my_comboPresets_changed(int index)
{
    if (index < 0 || index >= int(m_presets.size()))
        return;
    // Reset and Delete call this from code too, so the combo box may still have to follow the
    // index.
    if (m_ui && m_ui->comboPresets->currentIndex() != index)
        m_ui->comboPresets->setCurrentIndex(index);
    comboPresetsChanged(index);
    DefferedUpdate();
    KernelPreviewReset();
}

// Makes a preset current, ends the edited state and loads its options into the parameters and the
// controls. The index must be valid for m_presets; my_comboPresets_changed checks it before
// calling.
void LensBlur::comboPresetsChanged(int index)
{
    if (m_ui) {
        Style::setEditable(m_ui->comboPresets, false, true);
        m_ui->savePreset->setEnabled(false);
        m_ui->deletePreset->setEnabled(index >= m_builtInCount);
        m_ui->resetParam->setEnabled(false);
    }
    m_currentPreset = index;
    FilterParamsFromPreset(m_presets[index]);
    ParamsToUI();
}

// Puts the preset controls into the edited state. Leaving a built-in preset clears the selection,
// remembers the preset for Reset and proposes a new name. A user preset stays selected under its
// own name, so that Save offers to overwrite it.
void LensBlur::my_optionValueChanged()
{
    if (!m_ui)
        return;
    QComboBox* combo = m_ui->comboPresets;
    // Read before the selection is cleared below, because the original index is still needed for
    // the proposed name.
    const int i = combo->currentIndex();
    const bool leftBuiltIn = i >= 0 && i < m_builtInCount;
    if (leftBuiltIn) {
        m_lastBuiltIn = i;
        m_currentPreset = -1;
        combo->setCurrentIndex(-1);
    }
    // An editable combo box marks the edited state. Returning here on later changes keeps a name
    // that the user has already typed.
    if (combo->isEditable())
        return;
    m_ui->savePreset->setEnabled(true);
    m_ui->deletePreset->setEnabled(false);
    m_ui->resetParam->setEnabled(true);
    Style::setEditable(combo, true, true);
    if (leftBuiltIn)
        combo->setEditText(BasePreset::makeNewName(m_presets, m_presets[i].name));
    else if (i >= 0)
        combo->setEditText(m_presets[i].name);
}

// Writes the current parameters into an existing entry, keeps its name and makes it the selected,
// unedited preset. The combo box must already have a row for the index.
void LensBlur::StoreIntoPreset(int index)
{
    FilterParamsToPreset(m_presets[index]);
    m_currentPreset = index;
    QComboBox* combo = m_ui->comboPresets;
    {
        // Switching the edit mode and the row would otherwise let the combo box emit signals while
        // the preset state is only half updated.
        const QSignalBlocker blocker(combo);
        Style::setEditable(combo, false, true);
        combo->setCurrentIndex(index);
    }
    m_ui->savePreset->setEnabled(false);
    m_ui->deletePreset->setEnabled(index >= m_builtInCount);
    m_ui->resetParam->setEnabled(false);
}

void LensBlur::my_savePreset_clicked()
{
    if (!m_ui || !m_ui->comboPresets->isEditable())
        return;
    QComboBox* combo = m_ui->comboPresets;
    QString name = combo->currentText();
    if (name.isEmpty())
        return;
    const auto askOverwrite = [&](int index) {
        const int answer
            = ::WarningDlg::MsgBox(m_propertyPanel, lensText("Overwrite this preset?"), lensText("Warning"));
        if (answer == QDialogButtonBox::Yes) {
            StoreIntoPreset(index);
        } else if (QLineEdit* edit = combo->lineEdit()) {
            // After a refusal the edited state remains and the name is selected, ready to be typed
            // over.
            edit->selectAll();
            combo->setFocus();
        }
    };
    // An unchanged name of the selected preset is settled first; any other name is searched for in
    // the whole list.
    const int current = combo->currentIndex();
    if (current >= 0 && current < int(m_presets.size()) && name == m_presets[current].name) {
        askOverwrite(current);
        return;
    }
    int found = -1;
    for (int i = 0; i < int(m_presets.size()); ++i) {
        if (m_presets[i].name == name) {
            found = i;
            break;
        }
    }
    // User presets begin after the separator: with 1 built-in preset the separator is entry 1 and
    // the first user preset is entry 2.
    if (found >= m_builtInCount + 1) {
        askOverwrite(found);
        return;
    }
    // A built-in name (or the separator's) is never overwritten.
    if (found >= 0)
        name += QStringLiteral(" (new)");
    // The list entry and its combo row must both exist before StoreIntoPreset, which fills the one
    // and selects the other by the same index.
    m_presets.append(BasePreset(name, 0));
    combo->addItem(name);
    StoreIntoPreset(int(m_presets.size()) - 1);
}

void LensBlur::my_deletePreset_clicked()
{
    if (!m_ui)
        return;
    QComboBox* combo = m_ui->comboPresets;
    const int index = combo->currentIndex();
    // Refuses the built-in presets, the separator and an empty selection (-1); only user presets
    // can be removed.
    if (index < m_builtInCount + 1 || index >= int(m_presets.size()))
        return;
    if (::WarningDlg::MsgBox(m_propertyPanel, lensText("Delete this preset?"), lensText("Warning"))
        != QDialogButtonBox::Yes)
        return;
    // Both lose the same row before the combo box's new current index is read, so that index fits
    // the shortened list.
    m_presets.removeAt(index);
    combo->removeItem(index);
    // With no row left selected, the parameters stay as they are and the controls go to the edited
    // state. Otherwise the newly selected preset is loaded.
    if (combo->currentIndex() < 0) {
        m_ui->savePreset->setEnabled(true);
        m_ui->deletePreset->setEnabled(false);
        m_ui->resetParam->setEnabled(true);
        Style::setEditable(combo, true, true);
    } else {
        my_comboPresets_changed(combo->currentIndex());
    }
    m_currentPreset = combo->currentIndex();
}

// A user preset is still selected while it is edited, so its stored options are loaded again.
// After leaving a built-in preset the index is -1, and m_lastBuiltIn says where to return.
void LensBlur::my_resetParam_clicked()
{
    if (!m_ui)
        return;
    int index = m_ui->comboPresets->currentIndex();
    if (index < 0) {
        index = m_lastBuiltIn;
        m_ui->comboPresets->setCurrentIndex(index);
    }
    my_comboPresets_changed(index);
}

// ---- kernel picker ----------------------------------------------------------------------------

LensBlur::KernelLook LensBlur::kernelLook() const
{
    KernelLook look;
    look.creamy = float(m_uiParams.Creamy) * 0.01f;
    // Creamy 50 gives a factor of 0.5 and a radius of 96 / 1.5 = 64; zero or a negative value
    // keeps the full 96.
    look.radius = std::floor(look.creamy < 0 ? PictureRadius : PictureRadius / (1 + look.creamy));
    // Degrees become radians with half a turn added: angle 0 gives pi, and 90 gives three quarters
    // of a turn.
    look.angle = (float(m_uiParams.Angle) / 360.0f + 0.5f) * TwoPi;
    look.curvature = float(m_uiParams.Curvature) * 0.01f;
    return look;
}

int LensBlur::currentShape() const noexcept
{
    // 0 stands for the circle, the same code that the picker uses as its id. Vertices keeps its
    // value while the polygon bit is clear, so it cannot tell the shape by itself.
    return (m_uiParams.Flags & LensFlagPolygon) ? m_uiParams.Vertices : 0;
}

void LensBlur::KernelPreviewReset() const
{
    if (!m_propertyPanel || !m_ui)
        return;
    const KernelLook look = kernelLook();
    MatrixDynamic<float> kernel;
    GetKernel(currentShape(), look.radius, look.creamy, look.angle, look.curvature, kernel);
    // SetKernel turns the matrix into its own pixels, so the local kernel may end here.
    m_ui->kernelPreviewWidget->SetKernel(kernel);
}

// Opens the picker with one picture per shape, each drawn with the current creamy, angle and
// curvature so that the choices differ only in shape. The button's id is not used.
void LensBlur::OnKernelClicked(int)
{
    if (!m_propertyPanel || !m_ui)
        return;
    auto* popup = new QWidget(m_propertyPanel, Qt::Popup | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("KernelPicker"));
    // Closing destroys the popup together with its previews. m_picker then becomes null by itself,
    // but m_previews holds plain pointers that are valid only as long as the popup lives.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(PickerMargin, PickerMargin, PickerMargin, PickerMargin);
    grid->setSpacing(PickerSpacing);
    const KernelLook look = kernelLook();
    const int current = currentShape();
    m_previews.assign(PickerShapes, nullptr);
    for (int i = 0; i < PickerShapes; ++i) {
        // Position 0 is the circle, position 1 has 3 corners and position 9 has 11. Position 7,
        // with 9 corners, lands in row 1, column 2.
        const int n = i == 0 ? 0 : i + 2;
        MatrixDynamic<float> kernel;
        GetKernel(n, look.radius, look.creamy, look.angle, look.curvature, kernel);
        auto* preview = new KernelPreview(popup);
        m_previews[size_t(i)] = preview;
        preview->setFixedSize(PickerPreviewSide, PickerPreviewSide);
        grid->addWidget(preview, i / PickerColumns, i % PickerColumns);
        preview->SetKernel(kernel);
        preview->id = n;
        preview->selected = n == current;
        connect(preview, &KernelPreview::clicked, this, &LensBlur::OnKernelSelected);
    }
    popup->setLayout(grid);
    popup->adjustSize();
    popup->show();
    popup->raise();
    const QPoint button = m_ui->kernelPreviewWidget->mapToGlobal(QPoint(0, 0));
    // Opens above the shape button, so adjustSize must have set the height first. For a button at
    // (200, 500) and a height of 150 the popup goes to (197, 346), and its lowest pixel row is
    // 495.
    popup->move(button.x() - PickerLeftShift, button.y() - PickerGap - (popup->height() - 1));
    popup->activateWindow();
    m_picker = popup;
}

void LensBlur::OnKernelSelected(int vertices)
{
    if (vertices == currentShape())
        return;
    for (KernelPreview* preview : m_previews) {
        if (!preview)
            continue;
        preview->selected = preview->id == vertices;
        preview->update();
    }
    if (vertices != 0) {
        m_uiParams.Flags |= LensFlagPolygon;
        m_uiParams.Vertices = std::clamp(vertices, LensVerticesMin, LensVerticesMax);
    } else {
        // Only the polygon bit is cleared; the corner count stays in m_uiParams.
        m_uiParams.Flags &= ~LensFlagPolygon;
    }
    // The preview that sent the click is a child of this popup and is still in its release
    // handler. WA_DeleteOnClose deletes later, from the event loop, so that handler can finish.
    if (m_picker)
        m_picker->close();
    OnParamsChanged();
    // The polygon bit may have changed, and this call enables or disables the curvature and angle
    // controls to match.
    ParamsToUI();
}

} // namespace Nuvra::Document::Filters
