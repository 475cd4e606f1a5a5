/*
 * Reads the defaults for new documents from the user's settings store, keeping the initial
 * resolution when the stored one is unusable.
 */
#include "platform/applicationsettings.h"

#include "platform/settingsstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>

namespace Nuvra::Platform {

SettingsStore& ApplicationSettings::store()
{
    // The application name is looked up on each call, so set it before the first read of settings.
    return UserSettings(ApplicationOrganisation(), QCoreApplication::applicationName());
}

NewDocumentSettings NewDocumentSettings::read(const ISettings& settings)
{
    NewDocumentSettings out;
    const QVariant resolution = settings.value(QLatin1String(ScreenResolutionKey));
    // An absent resolution is normal and stays silent; only a present but unusable one is logged.
    if (resolution.isValid()) {
        bool ok = false;
        const int dpi = resolution.toInt(&ok);
        // Text such as "abc" clears ok and "0" fails the range, so both leave out.screenResolution
        // untouched.
        if (ok && dpi >= 1 && dpi <= MaxScreenResolution)
            out.screenResolution = dpi;
        else
            qCritical("The setting %s is no resolution from 1 to %d: \"%s\"; %d is used\n", ScreenResolutionKey,
                MaxScreenResolution, qUtf8Printable(resolution.toString()), DefaultScreenResolution);
    }
    // An invalid variant converts to an empty string, so these two need no check.
    out.author = settings.value(QLatin1String(AuthorKey)).toString();
    out.copyright = settings.value(QLatin1String(CopyrightKey)).toString();
    return out;
}

NewDocumentSettings NewDocumentSettings::read()
{
    return read(ApplicationSettings::store());
}

} // namespace Nuvra::Platform
