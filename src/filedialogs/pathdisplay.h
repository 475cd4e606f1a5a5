#pragma once

// How the file dialogs name files and folders the way the desktop does: the user's standard
// folders under their localised names, everything else under its own name. A path that cannot
// be resolved (it does not exist) falls back to its plain name, or, for a whole path, to the path
// as given; nothing is reported.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

class QDialog;
class QFileInfo;

namespace Nuvra::Document::FileFormat {

// The name the desktop shows for the file or folder at `path`.
QString GetDisplayName(const QString& path);
QString GetDisplayName(const QFileInfo& info);
// The whole path in display names as an absolute path: "/" and the names joined by "/" (a
// relative path is made absolute first); the argument unchanged when some component cannot be
// resolved.
QString GetDisplayPath(const QString& path);
// The display form of `path` relative to `base`; empty outside `base` or for `base` itself.
QString GetRelativePath(const QString& base, const QString& path);

} // namespace Nuvra::Document::FileFormat

// Takes the title-bar buttons (close, minimise, maximise) and the size grip from a dialog that
// must run to its end. A shown dialog stays shown.
void fix_dialog_window(QDialog* dialog);
