#pragma once

// The shell tests' application object: the program's own NuvraApplication, made once per
// program on the offscreen platform after HOME and the XDG folders point at a temporary
// folder, so that no test reads or writes the user's settings or logs. A failed signal connection
// fails the test.

#include "app/nuvraapplication.h"

#include "support/brokenconnections.h"

#include <QtCore/QTemporaryDir>

namespace Nuvra::Test {

inline QTemporaryDir& appTestHome()
{
    static QTemporaryDir dir;
    return dir;
}

inline void useTemporaryHome(const QByteArray& home)
{
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_STATE_HOME", home + "/state");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");
}

inline NuvraApplication* appApplication()
{
    static NuvraApplication* app = [] {
        useTemporaryHome(appTestHome().path().toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = { name, nullptr };
        auto* application = new NuvraApplication(argc, argv);
        failOnBrokenConnections();
        return application;
    }();
    return app;
}

// A first base or member that makes the application object before any widget member.
struct WithApplication
{
    WithApplication() { appApplication(); }
};

} // namespace Nuvra::Test
