#pragma once

#include "base/settings.h"
#include "document/adjustments/autolevelsparam.h"

#include <QtWidgets/QDialog>

#include <memory>

class Ui_ACCOptionsDlg;

namespace Nuvra::Document {

// Edits the automatic levels' algorithm and clips; parametersChanged() reports every change and
// the shown values once the dialog is up, so the caller can apply them live.
class ACCOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    // The clips' range in percent; values read from the settings are held to it.
    static constexpr double MaxClip = 9.99;

    ACCOptionsDlg(const AutoLevelsParam& parameters, QWidget* parent, bool algorithmChoice);
    ~ACCOptionsDlg() override;

    const AutoLevelsParam& Parameters() const noexcept { return m_parameters; }
    bool SaveAsDefaults() const noexcept { return m_saveAsDefaults; }

    // Write and read the record in the group "Auto" of the caller's current group.
    static void SaveParameters(ISettings& settings, const AutoLevelsParam& parameters);
    static void RestoreParameters(const ISettings& settings, AutoLevelsParam& parameters);

    // A panel's options, read from its group of the application settings unless they were read
    // already (the algorithm is not AutoLevelsParam::NotRead).
    static void ReadDefaultsOnce(const QString& group, AutoLevelsParam& parameters);
    // Runs the dialog over a panel; every option change runs the receiver's slot. True when it
    // was accepted; with "Save as defaults" checked the parameters become the dialog's and are
    // written to the group.
    template <class Receiver>
    static bool Run(QWidget* parent, AutoLevelsParam& parameters, const QString& group, Receiver* receiver,
        void (Receiver::*onChange)())
    {
        ACCOptionsDlg dialog(parameters, parent, true);
        connect(&dialog, &ACCOptionsDlg::parametersChanged, receiver, onChange);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (dialog.SaveAsDefaults()) {
            parameters = dialog.Parameters();
            WriteDefaults(group, parameters);
        }
        return true;
    }
    static void WriteDefaults(const QString& group, const AutoLevelsParam& parameters);

signals:
    void parametersChanged();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void OnRestoreDefaults();
    void OnParamChanged_Private();
    void OnRbAlgParamChanged(bool checked);
    void OnSaveAsDefaults();

private:
    void ParamsToUI();

    std::unique_ptr<Ui_ACCOptionsDlg> m_ui;
    AutoLevelsParam m_parameters;
    bool m_algorithmChoice;
    bool m_saveAsDefaults = false;
};

} // namespace Nuvra::Document
