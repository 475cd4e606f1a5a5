#include "filedialogs/pathdisplay.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QDialog>

#include <utility>
#include <vector>

namespace Nuvra::Document::FileFormat {

namespace {

// The standard folders whose names the desktop localises.
constexpr QStandardPaths::StandardLocation LocalisedFolders[] = {
    QStandardPaths::DesktopLocation,
    QStandardPaths::DocumentsLocation,
    QStandardPaths::MusicLocation,
    QStandardPaths::MoviesLocation,
    QStandardPaths::PicturesLocation,
    QStandardPaths::DownloadLocation,
};

using FolderNames = std::vector<std::pair<QString, QString>>; // absolute path, shown name

// The localised folders with their names. Asking for them reads the desktop's folder list, too
// slow to repeat for every entry of a large folder: the table is kept until that list or the
// home folder changes.
FolderNames localisedFolders()
{
    static QMutex mutex;
    static FolderNames table;
    static QString cachedKey;
    const QString home = QDir::homePath();
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = home + QStringLiteral("/.config");
    const QFileInfo list(config + QStringLiteral("/user-dirs.dirs"));
    const QString key = home + QLatin1Char('\n') + list.absoluteFilePath() + QLatin1Char('\n')
        + QString::number(list.exists() ? list.lastModified().toMSecsSinceEpoch() : -1) + QLatin1Char('\n')
        + QString::number(list.size());
    QMutexLocker lock(&mutex);
    if (key != cachedKey) {
        table.clear();
        for (const auto location : LocalisedFolders) {
            const QString folder = QStandardPaths::writableLocation(location);
            // An unset XDG folder reads as the home folder: that is no folder of its own.
            if (!folder.isEmpty() && folder != home)
                table.emplace_back(QDir::cleanPath(folder), QStandardPaths::displayName(location));
        }
        cachedKey = key;
    }
    return table;
}

// False when the path does not resolve; `name` then stays as it was.
bool displayNameOf(const QString& path, QString& name)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    const QString absolute = info.absoluteFilePath();
    if (absolute == QLatin1String("/")) {
        name = QStringLiteral("/");
        return true;
    }
    for (const auto& [folder, shown] : localisedFolders()) {
        if (folder == absolute) {
            name = shown;
            return true;
        }
    }
    name = info.fileName();
    return true;
}

} // namespace

QString GetDisplayName(const QString& path)
{
    QString name;
    if (!displayNameOf(path, name))
        return QFileInfo(path).fileName();
    return name;
}

QString GetDisplayName(const QFileInfo& info)
{
    return GetDisplayName(info.absoluteFilePath());
}

QString GetDisplayPath(const QString& path)
{
    QString remaining = path.startsWith(QLatin1Char('/')) ? path : QFileInfo(path).absoluteFilePath();
    // The file system's top has no name of its own on Linux: the shown path starts with "/".
    QStringList names;
    while (!remaining.isEmpty() && remaining != QLatin1String("/")) {
        QString name;
        if (!displayNameOf(remaining, name))
            return path;
        names.prepend(name);
        const qsizetype slash = remaining.lastIndexOf(QLatin1Char('/'));
        remaining = slash <= 0 ? QString() : remaining.left(slash);
    }
    return QLatin1Char('/') + names.join(QLatin1Char('/'));
}

QString GetRelativePath(const QString& base, const QString& path)
{
    if (!path.startsWith(base))
        return {};
    const qsizetype depth = path.mid(base.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
    const QStringList parts = GetDisplayName(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < depth)
        return {};
    return parts.mid(parts.size() - depth).join(QLatin1Char('/'));
}

} // namespace Nuvra::Document::FileFormat

void fix_dialog_window(QDialog* dialog)
{
    if (!dialog)
        return;
    Qt::WindowFlags flags = dialog->windowFlags();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    dialog->setSizeGripEnabled(false);
    // New flags hide a shown window; a dialog fixed from its show event must stay shown.
    if (flags == dialog->windowFlags())
        return;
    const bool shown = dialog->isVisible();
    dialog->setWindowFlags(flags);
    if (shown)
        dialog->show();
}
