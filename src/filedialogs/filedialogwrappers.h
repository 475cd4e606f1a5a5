#pragma once

// The registry's open and save dialogs over the program's own dialog window. At most one window
// lives in the process: every wrapper that asks while it lives shares it, and the last one to let
// go destroys it, which writes its state for the next.
//
// The save dialog offers only the formats that can store an image of this size, rebuilds the
// options and the lost-data line whenever the chosen format changes, and makes the saved file's
// name agree with its content: a typed suffix that names no format gets the chosen format's
// extension, one that names another format that can save this image makes that format the one
// saved with.

#include "base/smartptr.h"
#include "formats/filedialogs.h"
#include "formats/filesaveoptionsbase.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>

namespace Nuvra::Document::FileFormat {

class NuvraFileDialog;

// The live window, or a new one (which restores the saved state).
std::shared_ptr<NuvraFileDialog> GetFileDialog(QWidget* parent);

class NuvraLoadFileDialog : public QObject, public LoadFileDialog
{
    Q_OBJECT

public:
    NuvraLoadFileDialog(QWidget* parent, const FileFormatManager* manager, const QString& path, bool singleFile);

    bool exec() override;
    QStringList selectedFiles() const override { return fileNames; }

    QStringList filters() const { return nameFilters; }
    QString startFolder() const { return directory; }
    QString preselectedName() const { return selectedName; }
    NuvraFileDialog* window() const { return dialog.get(); }

private slots:
    void OnFinished(int);

private:
    QStringList fileNames;
    std::shared_ptr<NuvraFileDialog> dialog;
    const FileFormatManager* manager;
    QString directory;
    bool singleFile;
    QString selectedName;
    QStringList nameFilters;
};

class NuvraSaveFileDialog : public QObject, public SaveFileDialog
{
    Q_OBJECT

public:
    NuvraSaveFileDialog(QWidget* parent, const FileFormatManager* manager, const FileFormatBase* format,
        const QString& directory, const QString& fileName, const snapshots_t& snapshots, const PixelPlane& plane);

    bool exec() override;
    SaveOptionsPtr saveOptions() const override { return options; }

    QStringList offeredFilters() const { return filters; }
    const FileFormatBase* currentFormat() const { return format; }
    NuvraFileDialog* window() const { return dialog.get(); }
    bool isPanelShown() const { return panelShown; }

    void OnCodecChanged();
    void HideOptionPanel();
    void ShowOptionsPanel();

private slots:
    void OnFilterSelected(const QString& text);
    void OnFinished(int);
    void OnButtonOptionsToggled(bool);

private:
    void Init(const QString& directory, const QString& fileName, unsigned minSize);
    // Makes the name agree with the format saved with; false when the user declines to replace
    // the file the amended name names.
    bool settleFormat(QString& path);
    unsigned largerSide() const;

    SaveOptionsPtr options;
    std::shared_ptr<NuvraFileDialog> dialog;
    const FileFormatManager* manager;
    const FileFormatBase* format;
    const snapshots_t* snapshots;
    const PixelPlane* plane;
    bool panelShown = false;
    bool confirmOverwrite = true;
    QString targetPath;
    QStringList filters;
};

// Hands the registry the dialogs above.
class NuvraFileDialogFactory : public FileDialogFactory
{
public:
    std::unique_ptr<LoadFileDialog> CreateLoadDialog(
        QWidget* parent, const FileFormatManager* registry, const QString& folder, bool single) override;
    std::unique_ptr<SaveFileDialog> CreateSaveDialog(QWidget* parent, const FileFormatManager* registry,
        const FileFormatBase* format, const QString& folder, const QString& fileName, snapshots_t* snapshots,
        const PixelPlane& plane) override;
};

} // namespace Nuvra::Document::FileFormat
