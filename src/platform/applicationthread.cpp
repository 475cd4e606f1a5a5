/*
 * The guard rests on the thread test, so it also passes while no application object exists;
 * otherwise a call from another thread ends in qFatal.
 */
#include "platform/applicationthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

namespace Nuvra::Platform {

bool IsApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || app->thread() == QThread::currentThread();
}

void RequireApplicationThread(const char* service)
{
    if (!IsApplicationThread())
        qFatal("%s is used on a thread other than the application's; read it there and hand the value over", service);
}

} // namespace Nuvra::Platform
