#pragma once

// What the file dialogs' widgets (the views, the look-in box, the thumbnail provider) ask of the
// dialog window that owns them: its key handling for the views, the thumbnail size and its
// control, the model they all show, and the extended log of thumbnail loads. The window
// implements it; tests give the widgets a stand-in.

class QKeyEvent;
class QString;

namespace Nuvra::Document::FileFormat {

class HeaderWidget;
class NuvraFileSystemModel;

class FileDialogHost
{
public:
    virtual ~FileDialogHost();

    // Keys the views offer the dialog first (Escape, Backspace, Back); true when taken.
    virtual bool itemViewKeyboardEvent(QKeyEvent* event) = 0;
    // The thumbnail size chosen in the header, in pixels.
    virtual int ThumbnailSize() const = 0;
    virtual HeaderWidget* header() const = 0;
    virtual NuvraFileSystemModel* fileSystemModel() const = 0;
    // Called from the thumbnail worker's thread for every thumbnail load; writes only while the
    // extended log is switched on.
    virtual void SaveExtendedLog(const QString& path) = 0;
};

} // namespace Nuvra::Document::FileFormat
