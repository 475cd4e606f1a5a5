/*
 * Opens and writes the settings files behind the preset stores and turns failures into log
 * messages. Reading yields settings or null, so a store can start empty, while writing also
 * returns the cause as text for the user interface.
 */
#include "document/adjustments/presetsfile.h"

#include "base/filesettings.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace Nuvra::Document {

QString PresetsAsideFileName(const QString& fileName)
{
    QString aside = fileName + QStringLiteral(".bak");
    // exists() follows links and is false for a dangling one, so the link itself is tested too.
    // Names run .bak, .bak.2, .bak.3.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = fileName + QStringLiteral(".bak.%1").arg(n);
    return aside;
}

std::unique_ptr<ISettings> OpenPresetsFile(const QString& fileName, const char* kind)
{
    std::unique_ptr<ISettings> settings = OpenFileSettings(fileName);
    if (!settings) {
        qCritical("The %s presets cannot be read: the settings format is not installed", kind);
        return nullptr;
    }
    if (settings->status() == QSettings::FormatError) {
        // The user's file stays where it can be recovered; the store starts empty.
        settings.reset();
        const QString aside = PresetsAsideFileName(fileName);
        // The settings object is released before this, so it no longer holds the file.
        // QFile::rename does not overwrite, so an earlier aside copy survives.
        if (QFile::rename(fileName, aside))
            qWarning("The %s presets file \"%s\" cannot be read; it was moved to \"%s\"", kind,
                qUtf8Printable(fileName), qUtf8Printable(aside));
        else
            qWarning(
                "The %s presets file \"%s\" cannot be read and cannot be moved aside", kind, qUtf8Printable(fileName));
        return nullptr;
    }
    // Other errors, such as denied access, say nothing about the contents, so the file keeps its
    // name.
    if (settings->status() != QSettings::NoError) {
        qWarning("The %s presets file \"%s\" cannot be read", kind, qUtf8Printable(fileName));
        return nullptr;
    }
    return settings;
}

bool WritePresetsFile(
    const QString& fileName, const char* kind, const std::function<void(ISettings&)>& write, QString& error)
{
    std::unique_ptr<ISettings> settings = OpenFileSettings(fileName);
    if (!settings) {
        error = QStringLiteral("the settings format is not installed");
    } else if (!settings->isWritable()) {
        error = QStringLiteral("the file is not writable");
    } else {
        write(*settings);
        // Values may be held in memory until sync(), so the status tells of a failed write only
        // after it.
        settings->sync();
        if (settings->status() == QSettings::NoError) {
            error.clear();
            return true;
        }
        error = QStringLiteral("the file could not be written");
    }
    // Each failing branch has set error by now, so the log and the caller get the same cause.
    qCritical("The %s presets were not saved to \"%s\": %s", kind, qUtf8Printable(fileName), qUtf8Printable(error));
    return false;
}

} // namespace Nuvra::Document
