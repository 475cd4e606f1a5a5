#pragma once

// What the registry needs of the open and save dialogs: run modally, then tell the chosen files
// or the save-options record the user built. The dialogs themselves live with the file-dialog
// code; until it is there (and in tests) a registry takes its dialogs from the factory it is
// given, and without one it has none to show.

#include "formats/fileformatbase.h"

#include <QtCore/QStringList>

#include <memory>

class QWidget;

namespace Nuvra::Document::FileFormat {

class FileFormatManager;

class LoadFileDialog
{
public:
    virtual ~LoadFileDialog();
    // Whether the user chose files.
    virtual bool exec() = 0;
    // The chosen files as absolute paths.
    virtual QStringList selectedFiles() const = 0;
};

class SaveFileDialog
{
public:
    virtual ~SaveFileDialog();
    // Whether the user accepted; the record then carries the chosen format and target path.
    virtual bool exec() = 0;
    virtual SaveOptionsPtr saveOptions() const = 0;
};

class FileDialogFactory
{
public:
    virtual ~FileDialogFactory();
    // `single`: one existing file, else several.
    virtual std::unique_ptr<LoadFileDialog> CreateLoadDialog(
        QWidget* parent, const FileFormatManager* registry, const QString& folder, bool single)
        = 0;
    // `format` may be null: no format can save this image under its suffix.
    virtual std::unique_ptr<SaveFileDialog> CreateSaveDialog(QWidget* parent, const FileFormatManager* registry,
        const FileFormatBase* format, const QString& folder, const QString& fileName, snapshots_t* snapshots,
        const PixelPlane& plane)
        = 0;
};

} // namespace Nuvra::Document::FileFormat
