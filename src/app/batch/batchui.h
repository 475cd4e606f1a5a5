#pragma once

// The batch dialog: source and target folders, the recursive flag, the preset of the current mode
// and the format of the results. The folders, the flag and the format are kept in the settings
// group "Batching", also when the dialog is cancelled.

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>

namespace Ui {
class BatchUIClass;
}

namespace Nuvra {

class BatchUI : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char* SettingsGroup = "Batching";
    static constexpr const char* SourceKey = "batchSourceDir";
    static constexpr const char* TargetKey = "batchTargetDir";
    static constexpr const char* RecursiveKey = "batchSubdirScan";
    static constexpr const char* SaveModeKey = "batchSaveMode";

    explicit BatchUI(QWidget* parent = nullptr);
    ~BatchUI() override;

    Ui::BatchUIClass& form() const { return *ui; }

    // Set by the main window before the dialog shows; an empty name is a separator.
    QStringList presetNames;
    int selectedPreset = -1;

    const QString& sourceFolder() const noexcept { return m_sourceFolder; }
    const QString& targetFolder() const noexcept { return m_targetFolder; }
    bool recursive() const noexcept { return m_recursive; }
    int saveMode() const noexcept { return m_saveMode; }

protected:
    void showEvent(QShowEvent* e) override;

private slots:
    void on_btnSource_clicked();
    void on_btnTarget_clicked();
    void on_checkScan_clicked(bool checked);
    void on_comboPreset_currentIndexChanged(int index);
    void on_comboSaveAs_currentIndexChanged(int index);
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

private:
    QString chooseFolder(const QString& caption, const QString& start);

    bool m_shown = false;
    QString m_sourceFolder;
    QString m_targetFolder;
    bool m_recursive = false;
    int m_saveMode = 0;
    std::unique_ptr<Ui::BatchUIClass> ui;
};

} // namespace Nuvra
