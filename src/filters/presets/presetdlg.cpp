/*
 * Runs the dialog that exports ticked presets to a file or imports presets from one, as the
 * constructor's flag decides. For an export, presets and mode must be set before the first show,
 * after which the list is filled; OK then asks for a name and writes the ticked rows. For an
 * import, loadPresets reads a file, replaces presets and mode and fills the list. Row i of the
 * list stands for presets[i], so the list must be refilled when presets changes. syncCheckBox
 * derives the check-all box and the OK button from the rows.
 */
#include "filters/presets/presetdlg.h"

#include "filtercores/presets/xpresetreader.h"
#include "filtercores/presets/xpresetwriter.h"
#include "gui/common/commontext.h"
#include "gui/common/screenfit.h"
#include "gui/dialogs/replacequestion.h"
#include "platform/applicationsettings.h"
#include "platform/locations.h"
#include "platform/regularfile.h"
#include "platform/savefile.h"
#include "platform/savename.h"

#include "ui_presetdlg.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

namespace Nuvra {

namespace {

QString modeName(int mode)
{
    switch (mode) {
    case 1:
        return QCoreApplication::translate("PluginUIClass", "Lentiko");
    case 2:
        return QCoreApplication::translate("PluginUIClass", "Tilt Shift");
    case 3:
        return QCoreApplication::translate("PluginUIClass", "Iris Blur");
    case 4:
        return QCoreApplication::translate("PluginUIClass", "Motion Blur");
    case 5:
        return QCoreApplication::translate("PluginUIClass", "Radial Blur");
    default:
        return QStringLiteral("Unknown");
    }
}

QString slashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

PresetDlg::PresetDlg(bool import, QWidget* parent)
    : QDialog(parent, GUI::DialogWindowFlags)
    , importMode(import)
    , m_form(std::make_unique<Ui_PresetDlgClass>())
{
    // Creates the widgets, so it has to run before anything below reaches through m_form.
    m_form->setupUi(this);
    GUI::keepOnScreen(this);
    if (parent) {
        QRect frame = frameGeometry();
        frame.moveCenter(parent->frameGeometry().center());
        move(frame.topLeft());
    }
    m_form->line_2->setVisible(importMode);
    m_form->chkDeleteAll->setVisible(importMode);
    m_form->grpAction->setVisible(importMode);
    setWindowTitle(importMode ? QCoreApplication::translate("PluginUIClass", "Import presets", "TOOLTIP")
                              : QCoreApplication::translate("PluginUIClass", "Export presets", "TOOLTIP"));
    m_form->btnOk->setText(importMode ? QCoreApplication::translate("PresetDlgClass", "Import")
                                      : QCoreApplication::translate("PresetDlgClass", "Export"));
    // Stays disabled until syncCheckBox finds a ticked row; in an import that is after loadPresets
    // has filled the list.
    m_form->btnOk->setEnabled(false);
}

// Defined here because the unique_ptr needs the complete Ui_PresetDlgClass to delete it.
PresetDlg::~PresetDlg() = default;

void PresetDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends a show event again when a hidden dialog reappears; refilling the list then would
    // tick every row anew and lose the user's choice.
    if (shown)
        return;
    shown = true;
    if (importMode)
        return;
    showModeName();
    // After the dialog is on screen.
    QTimer::singleShot(0, this, &PresetDlg::fillPresetList);
}

void PresetDlg::showModeName()
{
    m_form->labelAlgorithm->setText(modeName(mode));
}

void PresetDlg::fillPresetList()
{
    // Ticking a new item emits itemChanged; with the signals blocked, syncCheckBox runs once at
    // the end and not on half-filled rows.
    const QSignalBlocker blocker(m_form->presetList);
    m_form->presetList->clear();
    for (const BasePreset& preset : presets) {
        // The list given as parent owns the item, and clear() above deletes the old ones.
        auto* item = new QListWidgetItem(preset.name, m_form->presetList);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Checked);
    }
    syncCheckBox();
}

// Sets the check-all box from the rows: with three presets, two ticked give the partial state,
// three the checked and none the unchecked one. An empty list counts as none ticked and disables
// OK. Setting the state in code does not emit clicked, so on_ckGlobal_clicked is not called from
// here.
void PresetDlg::syncCheckBox()
{
    QListWidget* list = m_form->presetList;
    QCheckBox* global = m_form->ckGlobal;
    int checked = 0;
    for (int i = 0; i < list->count(); ++i)
        checked += list->item(i)->checkState() == Qt::Checked ? 1 : 0;
    if (checked > 0 && checked < list->count()) {
        global->setTristate(true);
        global->setCheckState(Qt::PartiallyChecked);
        m_form->btnOk->setEnabled(true);
        return;
    }
    global->setTristate(false);
    global->setCheckState(checked > 0 ? Qt::Checked : Qt::Unchecked);
    m_form->btnOk->setEnabled(checked > 0);
}

// setupUi connects the on_..._... slots by name, so renaming the slot or its widget breaks the
// link without a compile error.
void PresetDlg::on_presetList_itemChanged(QListWidgetItem*)
{
    syncCheckBox();
}

void PresetDlg::on_ckGlobal_clicked()
{
    QCheckBox* global = m_form->ckGlobal;
    QListWidget* list = m_form->presetList;
    // In the three-state mode Qt steps from unchecked to partial on a click. A partial box
    // therefore goes to checked, then unchecked, then partial, which is turned into checked here,
    // so that a click ticks all rows or none.
    if (global->checkState() == Qt::PartiallyChecked) {
        global->setTristate(false);
        global->setCheckState(Qt::Checked);
    }
    m_form->btnOk->setEnabled(global->checkState() != Qt::Unchecked && list->count() > 0);
    // Without the blocker the first changed row would run syncCheckBox, which could set the box to
    // partial, and the loop would copy that state to the rows that follow.
    const QSignalBlocker blocker(list);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(global->checkState());
}

void PresetDlg::on_btnOk_clicked()
{
    // An import skips the saving. In an export a cancelled file dialog gives an empty path,
    // savePresets returns false and the dialog stays open.
    if (!importMode && !savePresets(savePresetsFile(this)))
        return;
    accept();
}

QString PresetDlg::fileFilter() const
{
    return QCoreApplication::translate("PresetDlgClass", "Lentiko preset") + QStringLiteral(" (*.lentiko)");
}

QString PresetDlg::normalizedSaveName(const QString& typed)
{
    return slashes(Platform::SaveNameWithSuffix(typed, Extension));
}

QString PresetDlg::savePresetsFile(QWidget* parent)
{
    const QString typed = QFileDialog::getSaveFileName(parent, windowTitle(), presetsFilePath(), fileFilter());
    if (typed.isEmpty())
        return QString();
    const QString path = normalizedSaveName(typed);
    // The dialog asked about replacing the name as typed only.
    if (path != typed && !mayReplaceAmendedName(parent, windowTitle(), path))
        return QString();
    // Keeps the full path, which the next file dialog starts from; export and import share the
    // key.
    Platform::ApplicationSettings::store().setValue(QLatin1String(PathKey), path);
    return path;
}

QString PresetDlg::openPresetsFile(QWidget* parent)
{
    const QString chosen = QFileDialog::getOpenFileName(parent, windowTitle(), presetsFilePath(), fileFilter());
    if (chosen.isEmpty())
        return QString();
    const QString path = slashes(chosen);
    Platform::ApplicationSettings::store().setValue(QLatin1String(PathKey), path);
    return path;
}

QString PresetDlg::presetsFilePath()
{
    const QString stored = Platform::ApplicationSettings::store().value(QLatin1String(PathKey)).toString();
    if (!stored.isEmpty())
        return stored;
    // Used until a first path has been stored.
    return slashes(Locations::userAppDataFolder());
}

void PresetDlg::critical(const QString& text)
{
    QMessageBox::critical(this, windowTitle(), text, QMessageBox::Ok);
}

bool PresetDlg::savePresets(const QString& path)
{
    if (path.isEmpty())
        return false;
    QList<BasePreset> checked;
    QListWidget* list = m_form->presetList;
    // Stops at the shorter of the two, so that a list not yet filled or out of step cannot index
    // past presets.
    for (int i = 0; i < list->count() && i < presets.size(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            checked.append(presets[i]);
    // Built in memory first, so that a failure of the writer is reported before the file on disk
    // is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    XPresetWriter writer;
    if (!writer.writeFile(&buffer, checked, 0, mode)) {
        critical(QStringLiteral("Error writing %1").arg(path));
        return false;
    }
    QString reason;
    bool opened = false;
    if (!Platform::WriteWholeFile(path, bytes, &reason, &opened)) {
        // The file could not be created at all, or not written whole (a full disk).
        if (!opened)
            critical(QStringLiteral("Error opening %1:\n%2").arg(path, reason));
        else
            critical(QStringLiteral("Error writing %1:\n%2").arg(path, reason));
        return false;
    }
    return true;
}

bool PresetDlg::loadPresets(const QString& path)
{
    if (path.isEmpty())
        return false;
    QFile file;
    Platform::FileRefusal refusal;
    // Only a regular file: a named pipe or a device would hold the window.
    if (!Platform::OpenRegularFile(file, path, &refusal)) {
        const QString reason
            = refusal.kind == Platform::FileRefusal::OpenFailed ? refusal.text : QStringLiteral("Not a regular file");
        critical(QStringLiteral("Cannot read file %1:\n%2.").arg(path, reason));
        return false;
    }
    XPresetReader reader;
    // Read into locals, so a file that fails to parse leaves presets, mode and the list as they
    // were.
    QList<BasePreset> read;
    int readMode = mode;
    if (!reader.readFile(&file, read, readMode)) {
        const QXmlStreamReader& xml = reader.stream();
        critical(QStringLiteral("Parse error in file %1 at line %2, column %3:\n%4")
                     .arg(path)
                     .arg(xml.lineNumber())
                     .arg(xml.columnNumber())
                     .arg(xml.errorString()));
        return false;
    }
    mode = readMode;
    presets = read;
    showModeName();
    // Ticks all the rows read and, through syncCheckBox, enables OK if there are any.
    fillPresetList();
    return true;
}

} // namespace Nuvra
