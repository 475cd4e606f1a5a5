// Preset files of the current mode: an import merges the checked presets of a file into its mode's
// list (switching to that mode first), an export hands the mode's user presets to the dialog that
// writes them. The built-in presets are never replaced nor exported.

#include "app/mainwindow/pluginui.h"

#include "filtercores/modes/presetsproxy.h"
#include "filters/presets/presetdlg.h"
#include "workspace/workspacefilter.h"

#include "ui_pluginui.h"
#include "ui_presetdlg.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>

namespace Nuvra {

void PluginUI::my_btnLoadPresets_clicked()
{
    PresetDlg dialog(true, this);
    if (!dialog.loadPresets(dialog.openPresetsFile(this)) || dialog.exec() != QDialog::Accepted)
        return;
    const int mode = dialog.mode;
    if (mode < FirstMode || mode > ModeCount)
        return;
    if (mode != m_currentMode) {
        const int index = ui->modeCombo->findData(mode);
        if (index < 0)
            return;
        ui->modeCombo->setCurrentIndex(index);
        my_modeCombo_activated(index);
    }
    auto* proxy = dynamic_cast<PresetsProxy*>(modeFilter(mode).get());
    if (!proxy)
        return;
    QList<BasePreset>& list = proxy->px_presets();
    const int builtIn = proxy->px_defaultPresetsCount();
    const Ui_PresetDlgClass& form = dialog.form();
    if (form.chkDeleteAll->isChecked() && list.size() > builtIn + 1)
        list.erase(list.begin() + builtIn + 1, list.end());

    const bool rename = form.btnRename->isChecked();
    const qsizetype searched = list.size();
    int imported = 0;
    for (int i = 0; i < form.presetList->count() && i < dialog.presets.size(); ++i) {
        if (form.presetList->item(i)->checkState() != Qt::Checked)
            continue;
        BasePreset preset = dialog.presets[i];
        qsizetype match = -1;
        for (qsizetype j = 0; j < std::min(searched, list.size()); ++j)
            if (list[j].name == preset.name) {
                match = j;
                break;
            }
        if (match >= 0) {
            // A built-in preset or the separator is never replaced.
            if (rename || match <= builtIn)
                preset.name = BasePreset::makeNewName(list, preset.name);
            else
                list.removeAt(match);
        }
        list.append(preset);
        ++imported;
    }
    if (imported == 0)
        return;
    proxy->px_makeComboPresets();
    qsizetype last = list.size() - 1;
    if (last > 0 && list[last].name.isEmpty())
        --last;
    proxy->px_comboPresetsChanged(int(last));
    proxy->px_savePresets();
}

void PluginUI::my_btnSavePresets_clicked()
{
    PresetDlg dialog(false, this);
    dialog.mode = m_currentMode;
    if (auto* proxy = dynamic_cast<PresetsProxy*>(modeFilter(m_currentMode).get())) {
        const QList<BasePreset>& list = proxy->px_presets();
        for (qsizetype i = proxy->px_defaultPresetsCount() + 1; i < list.size(); ++i)
            dialog.presets.append(list[i]);
    }
    dialog.exec();
}

} // namespace Nuvra
