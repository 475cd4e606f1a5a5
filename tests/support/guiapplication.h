#pragma once

// Widget tests need a QApplication; the test programs start without one. The first call makes it,
// on the offscreen platform that CTest sets, and it lives until the process ends.

#include "support/coreapplication.h"

#include <QtWidgets/QApplication>

namespace Nuvra::Test {

inline QApplication* ensureGuiApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = { name, nullptr };
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

} // namespace Nuvra::Test
