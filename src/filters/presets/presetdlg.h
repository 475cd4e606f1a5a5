#pragma once

// The modal dialog of the preset import and export commands: the presets of one mode as a list of
// check boxes with "Select all". For export it lists the mode's user presets and, on OK, asks for
// a file and writes the checked ones; for import it is run only after loadPresets read a file,
// and offers the merge options that the caller reads after acceptance. It owns the file dialogs
// and the remembered location of preset files ("presetsFilePath").
//
// Files are written through a temporary file renamed over the target, so a failed write (a full
// disk) leaves the old file and is reported. GUI thread only.

#include "filtercores/presets/basepreset.h"

#include <QtWidgets/QDialog>

#include <memory>

class QListWidgetItem;
class Ui_PresetDlgClass;

namespace Nuvra {

class PresetDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char* PathKey = "presetsFilePath";
    static constexpr const char* Extension = ".lentiko";

    PresetDlg(bool importMode, QWidget* parent = nullptr);
    ~PresetDlg() override;

    bool loadPresets(const QString& path);
    bool savePresets(const QString& path);
    QString openPresetsFile(QWidget* parent);
    // The file the user names for an export; empty when the dialog is cancelled, or when the user
    // declines to replace a file under the name with the extension added.
    QString savePresetsFile(QWidget* parent);
    static QString presetsFilePath();
    // A typed save name made a preset file's name: trimmed, trailing dots cut, the extension
    // added unless it ends with it already (case-sensitively), "\" made "/".
    static QString normalizedSaveName(const QString& typed);

    Ui_PresetDlgClass& form() const { return *m_form; }

    const bool importMode;
    bool shown = false;
    int mode = 0;
    QList<BasePreset> presets;

public Q_SLOTS:
    void on_btnOk_clicked();
    void on_presetList_itemChanged(QListWidgetItem* item);
    void on_ckGlobal_clicked();

protected:
    void showEvent(QShowEvent* e) override;

private Q_SLOTS:
    void fillPresetList();
    void syncCheckBox();

private:
    void showModeName();
    QString fileFilter() const;
    void critical(const QString& text);

    std::unique_ptr<Ui_PresetDlgClass> m_form;
};

} // namespace Nuvra
