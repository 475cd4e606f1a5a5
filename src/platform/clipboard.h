#pragma once

// The application's clipboard object. On Linux the desktop's clipboard as Qt serves it
// (QClipboard) stands behind it; the program asks it for the clipboard's current data object,
// which is the very object the program put there as long as the program owns the clipboard.

#include <QtCore/QObject>

class QMimeData;

namespace Nuvra {

class TMacPasteboard : public QObject
{
    Q_OBJECT

public:
    // Selection is not supported.
    enum Mode { Clipboard = 0, Selection = 1, FindBuffer = 2 };
    Q_ENUM(Mode)

    // The data object of that mode: the program's own while it owns the clipboard, else a view
    // of what another application put there; null for Selection, for any other value and for a
    // mode the desktop does not have. It stays the clipboard's; the program's own object may be
    // changed by the code that put it there. GUI thread only.
    QMimeData* mimeData(Mode mode) const;

private:
    explicit TMacPasteboard(QObject* parent);
    friend TMacPasteboard* NuvraClipboard();
};

// The application's clipboard object, made on first use as a child of the application object.
// Fatal without a GUI application object or on another thread.
TMacPasteboard* NuvraClipboard();

} // namespace Nuvra
