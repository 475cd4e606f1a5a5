#include "platform/clipboard.h"

#include "platform/applicationthread.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace Nuvra {

TMacPasteboard::TMacPasteboard(QObject* parent)
    : QObject(parent)
{
}

QMimeData* TMacPasteboard::mimeData(Mode mode) const
{
    Platform::RequireApplicationThread("The clipboard");
    QClipboard::Mode qtMode;
    switch (mode) {
    case Clipboard:
        qtMode = QClipboard::Clipboard;
        break;
    case FindBuffer:
        qtMode = QClipboard::FindBuffer;
        break;
    default:
        return nullptr;
    }
    // Qt hands out its data object as const, but it is the program's own object while the
    // program owns the clipboard; its owner updates it in place (a workspace detaching itself).
    return const_cast<QMimeData*>(QGuiApplication::clipboard()->mimeData(qtMode));
}

TMacPasteboard* NuvraClipboard()
{
    Platform::RequireApplicationThread("The clipboard");
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        qFatal("The clipboard needs the GUI application object");
    static QPointer<TMacPasteboard> s_clipboard;
    if (!s_clipboard)
        s_clipboard = new TMacPasteboard(app);
    return s_clipboard;
}

} // namespace Nuvra
