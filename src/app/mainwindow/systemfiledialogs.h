#pragma once

// The open and save dialogs of the desktop (QFileDialog), used instead of the program's own when
// the setting "SystemFileDialog" is on. The save dialog picks the format by the chosen file's
// suffix; a name without a suffix, or with one that names no format that can save the image, gets
// the selected filter's format and extension (asking before that name replaces a file). It then
// shows that format's option panel, when it has one, in a dialog of its own: cancelling it
// cancels the save.

#include "formats/filedialogs.h"

namespace Nuvra {

class SystemFileDialogFactory : public Document::FileFormat::FileDialogFactory
{
public:
    std::unique_ptr<Document::FileFormat::LoadFileDialog> CreateLoadDialog(QWidget* parent,
        const Document::FileFormat::FileFormatManager* registry, const QString& folder, bool single) override;
    std::unique_ptr<Document::FileFormat::SaveFileDialog> CreateSaveDialog(QWidget* parent,
        const Document::FileFormat::FileFormatManager* registry, const Document::FileFormat::FileFormatBase* format,
        const QString& folder, const QString& fileName, Document::snapshots_t* snapshots,
        const DataStorage::PixelPlane& plane) override;
};

// Whether "SystemFileDialog" is set: in the maker-wide store, else in the application's. GUI
// thread only.
bool systemFileDialogsChosen();

// The factory the main window gives its registry: for every dialog it reads the setting anew, so
// that a change applies to the next dialog, and makes the desktop's dialog when it is set, else the
// program's own. GUI thread only.
std::shared_ptr<Document::FileFormat::FileDialogFactory> makeFileDialogFactory();

} // namespace Nuvra
