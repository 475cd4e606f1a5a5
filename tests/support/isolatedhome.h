#pragma once

// Widget tests that may touch settings run with HOME and the XDG folders in a temporary folder,
// so that a user's own settings are never read or written. Call before anything reads a path.

#include "support/guiapplication.h"

#include <QtCore/QTemporaryDir>

#include <cstdlib>

namespace Nuvra::Test {

inline QApplication* ensureIsolatedGuiApplication()
{
    static QTemporaryDir* home = [] {
        auto* dir = new QTemporaryDir;
        const QByteArray path = dir->path().toLocal8Bit();
        setenv("HOME", path.constData(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/config").constData(), 1);
        setenv("XDG_DATA_HOME", (path + "/data").constData(), 1);
        setenv("XDG_CACHE_HOME", (path + "/cache").constData(), 1);
        setenv("XDG_RUNTIME_DIR", path.constData(), 1);
        return dir;
    }();
    (void)home;
    return ensureGuiApplication();
}

} // namespace Nuvra::Test
