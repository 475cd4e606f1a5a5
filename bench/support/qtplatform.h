#pragma once

// The Qt platform of a benchmark that makes widgets, chosen before the application is made unless
// QT_QPA_PLATFORM names one: offscreen for widgets alone, xcb for OpenGL views (which need an X
// server: run under `xvfb-run -a`).

#include <QtCore/QtGlobal>

namespace Nuvra::Bench {

inline void usePlatform(const char* name)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", name);
}

inline void useOffscreenPlatform()
{
    usePlatform("offscreen");
}

inline void useXcbPlatform()
{
    usePlatform("xcb");
}

} // namespace Nuvra::Bench
