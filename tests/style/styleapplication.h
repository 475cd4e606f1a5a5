#pragma once

// The style tests' application object: a QApplication that serves the styles as the program's
// application object will (scale and style-change notices, the application icon), made once per
// program on the offscreen platform after HOME and the XDG folders point at a temporary folder,
// so that no test reads or writes the user's settings.

#include "platform/applicationsettings.h"
#include "style/stylehost.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

namespace Nuvra::Test {

class StyleTestApplication : public QApplication, public Nuvra::Style::StyleHost
{
public:
    StyleTestApplication(int& argc, char** argv)
        : QApplication(argc, argv)
    {
    }

    QIcon applicationIcon() const override { return icon; }
    double styleScale() const override { return scale; }
    void setStyleScale(double s) override
    {
        if (s == scale)
            return;
        scale = s;
        ++scaleChanges;
    }
    void emitStyleChanged() override { ++styleChanges; }

    QIcon icon;
    double scale = 1.0;
    int scaleChanges = 0;
    int styleChanges = 0;
};

// The temporary home of the program's settings and skins.
inline QTemporaryDir& styleTestHome()
{
    static QTemporaryDir dir;
    return dir;
}

inline StyleTestApplication* styleApplication()
{
    static StyleTestApplication* app = [] {
        const QByteArray home = styleTestHome().path().toUtf8();
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/config");
        qputenv("XDG_DATA_HOME", home + "/data");
        qputenv("XDG_CACHE_HOME", home + "/cache");
        qputenv("XDG_RUNTIME_DIR", home + "/runtime");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_style";
        static char* argv[] = { name, nullptr };
        QCoreApplication::setOrganizationName(QStringLiteral("NUVRA"));
        QCoreApplication::setApplicationName(QStringLiteral("Lentiko"));
        return new StyleTestApplication(argc, argv);
    }();
    return app;
}

inline Nuvra::Platform::SettingsStore& styleSettings()
{
    styleApplication();
    return Nuvra::Platform::ApplicationSettings::store();
}

} // namespace Nuvra::Test
