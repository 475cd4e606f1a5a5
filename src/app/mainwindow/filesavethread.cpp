/*
 * Runs one registry save on its own thread; running out of memory becomes a false result with a
 * text in the registry's lastError, since no exception may leave run().
 */
#include "app/mainwindow/filesavethread.h"

#include "formats/fileformatmanager.h"
#include "platform/tsanannotate.h"

#include <QtCore/QCoreApplication>

#include <new>

namespace Nuvra {

FileSaveThread::FileSaveThread(QObject* parent)
    : QThread(parent)
{
}

FileSaveThread::~FileSaveThread()
{
    // run() uses the members, so they must outlive it.
    wait();
}

void FileSaveThread::run()
{
    try {
        result = registry->Save(options, progress);
    } catch (const std::bad_alloc&) {
        result = false;
        registry->lastError = QCoreApplication::translate("PluginUI", "Memory insufficient.");
    }
    // The result reaches the window through the queued finished signal.
    NUVRA_TSAN_RELEASE(this);
}

} // namespace Nuvra
