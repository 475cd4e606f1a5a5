/*
 * Lets the user pick the source and target folders, the preset and the save mode of a batch run;
 * it checks the folders but processes no file itself. The constructor fills the save choices and
 * restores the last input from the settings store, and the destructor writes it back. The preset
 * list is filled only at the first show, so presetNames and selectedPreset have to be set before
 * that. The on_... slots, which setupUi connects by name, copy changes into the members, and OK
 * accepts the dialog only when both folders exist.
 */
#include "app/batch/batchui.h"

#include "app/batch/batchthread.h"
#include "app/batch/savemodes.h"
#include "gui/common/combowidth.h"
#include "gui/common/commontext.h"
#include "gui/common/screenfit.h"
#include "platform/applicationsettings.h"

#include "ui_batchui.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

namespace Nuvra {

namespace {

// A link to a folder passes too, as QFileInfo follows it.
bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

BatchUI::BatchUI(QWidget* parent)
    : QDialog(parent, GUI::DialogWindowFlags)
    , ui(std::make_unique<Ui::BatchUIClass>())
{
    ui->setupUi(this);
    {
        // The first item added to an empty combo box becomes current, which would run the save
        // mode slot in the middle of the setup.
        const QSignalBlocker blocker(ui->comboSaveAs);
        for (const SaveModeMeaning& entry : SaveModes)
            if (entry.choice)
                ui->comboSaveAs->addItem(QCoreApplication::translate("BatchUIClass", entry.choice), int(entry.mode));
    }
    GUI::keepComboItemsWhole(ui->comboSaveAs);
    // The form's least size is a floor, not a cap: the translated texts may need more.
    setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
    resize(size().expandedTo(minimumSize()));
    GUI::keepOnScreen(this);
    if (parent) {
        // move() places the window by its frame's corner, so the frame rectangle is what gets
        // centred on the parent.
        QRect frame = frameGeometry();
        frame.moveCenter(parent->frameGeometry().center());
        move(frame.topLeft());
    }
    // The default for a store that holds no save mode: the first choice offered, which findData
    // below then selects.
    m_saveMode = ui->comboSaveAs->itemData(0).toInt();

    ISettings& settings = Platform::ApplicationSettings::store();
    settings.beginGroup(QLatin1String(SettingsGroup));
    m_sourceFolder = settings.value(QLatin1String(SourceKey)).toString();
    m_targetFolder = settings.value(QLatin1String(TargetKey)).toString();
    m_recursive = settings.value(QLatin1String(RecursiveKey), false).toBool();
    bool ok = false;
    const int stored = settings.value(QLatin1String(SaveModeKey), m_saveMode).toInt(&ok);
    settings.endGroup();

    ui->editSource->setText(m_sourceFolder);
    ui->editTarget->setText(m_targetFolder);
    ui->checkScan->setChecked(m_recursive);
    // A stored mode that no entry offers leaves the choice empty: each source keeps its format.
    const int index = ok ? ui->comboSaveAs->findData(stored) : -1;
    {
        const QSignalBlocker blocker(ui->comboSaveAs);
        ui->comboSaveAs->setCurrentIndex(index);
    }
    // The blocked signal did not reach the slot, so the member is set here to match the selection.
    m_saveMode = index >= 0 ? stored : BatchThread::SaveAsSource;
}

// Runs after Cancel as well as OK, so the input is remembered either way. The folders come from
// the edit fields because typed text reaches the members only on OK.
BatchUI::~BatchUI()
{
    ISettings& settings = Platform::ApplicationSettings::store();
    settings.beginGroup(QLatin1String(SettingsGroup));
    settings.setValue(QLatin1String(SourceKey), ui->editSource->text());
    settings.setValue(QLatin1String(TargetKey), ui->editTarget->text());
    settings.setValue(QLatin1String(RecursiveKey), m_recursive);
    settings.setValue(QLatin1String(SaveModeKey), m_saveMode);
    settings.endGroup();
}

void BatchUI::showEvent(QShowEvent* e)
{
    if (!m_shown) {
        m_shown = true;
        // Without the blocker, adding the first name would select index 0 and the slot would
        // overwrite selectedPreset before it is applied below.
        const QSignalBlocker blocker(ui->comboPreset);
        for (const QString& name : presetNames) {
            // An empty name becomes a separator, which counts as an item, so combo indexes stay
            // equal to positions in presetNames: with "A", "", "B", choosing B gives 2.
            if (name.isEmpty())
                ui->comboPreset->insertSeparator(ui->comboPreset->count());
            else
                ui->comboPreset->addItem(name);
        }
        ui->comboPreset->setCurrentIndex(selectedPreset);
    }
    QDialog::showEvent(e);
}

QString BatchUI::chooseFolder(const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(
        this, caption, start, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

void BatchUI::on_btnSource_clicked()
{
    const QString chosen = chooseFolder(ui->labelSource->text(), ui->editSource->text());
    // A cancelled folder dialog returns an empty string; the earlier folder then stays.
    if (chosen.isEmpty())
        return;
    m_sourceFolder = chosen;
    ui->editSource->setText(chosen);
    // The source is proposed as target only while none is entered, so a target already chosen is
    // kept.
    if (ui->editTarget->text().isEmpty()) {
        m_targetFolder = chosen;
        ui->editTarget->setText(chosen);
    }
}

void BatchUI::on_btnTarget_clicked()
{
    const QString chosen = chooseFolder(ui->labelTarget->text(), ui->editTarget->text());
    if (chosen.isEmpty())
        return;
    m_targetFolder = chosen;
    ui->editTarget->setText(chosen);
}

void BatchUI::on_checkScan_clicked(bool checked)
{
    m_recursive = checked;
}

void BatchUI::on_comboPreset_currentIndexChanged(int index)
{
    selectedPreset = index;
}

void BatchUI::on_comboSaveAs_currentIndexChanged(int index)
{
    m_saveMode = index >= 0 ? ui->comboSaveAs->itemData(index).toInt() : BatchThread::SaveAsSource;
}

void BatchUI::on_btnOk_clicked()
{
    m_sourceFolder = ui->editSource->text();
    m_targetFolder = ui->editTarget->text();
    // The texts are only marked for translation where they are passed in; the lookup happens here.
    const auto warn = [this](const char* text) {
        QMessageBox::information(this, QCoreApplication::translate("BatchUIClass", "Warning"),
            QCoreApplication::translate("BatchUIClass", text), QMessageBox::Ok);
    };
    if (!isFolder(m_sourceFolder))
        warn(QT_TRANSLATE_NOOP("BatchUIClass", "Invalid source folder name"));
    else if (!isFolder(m_targetFolder))
        warn(QT_TRANSLATE_NOOP("BatchUIClass", "Invalid target folder name"));
    else
        accept();
}

void BatchUI::on_btnCancel_clicked()
{
    reject();
}

} // namespace Nuvra
