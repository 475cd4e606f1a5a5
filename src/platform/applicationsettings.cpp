#include "platform/applicationsettings.h"

#include "platform/applicationthread.h"
#include "platform/settingsstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QVariant>

namespace Nuvra::Platform {

QSettings& ApplicationSettings::store()
{
    RequireApplicationThread("The application settings store");
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        qFatal("The application settings store needs the application object");
    // A new application object (tests make several in turn) gets a store of its own.
    static QPointer<QSettings> s_store;
    if (!s_store)
        s_store = SettingsStore::open(app);
    return *s_store;
}

NewDocumentSettings NewDocumentSettings::read(const QSettings& settings)
{
    NewDocumentSettings out;
    const QVariant resolution = settings.value(QLatin1String(ScreenResolutionKey));
    if (resolution.isValid()) {
        bool ok = false;
        const int dpi = resolution.toInt(&ok);
        if (ok && dpi >= 1 && dpi <= MaxScreenResolution)
            out.screenResolution = dpi;
        else
            qCritical("The setting %s is no resolution from 1 to %d: \"%s\"; %d is used\n", ScreenResolutionKey,
                MaxScreenResolution, qUtf8Printable(resolution.toString()), DefaultScreenResolution);
    }
    out.author = settings.value(QLatin1String(AuthorKey)).toString();
    out.copyright = settings.value(QLatin1String(CopyrightKey)).toString();
    return out;
}

NewDocumentSettings NewDocumentSettings::read()
{
    return read(ApplicationSettings::store());
}

} // namespace Nuvra::Platform
