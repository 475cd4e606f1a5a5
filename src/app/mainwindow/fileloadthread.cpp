/*
 * Loads the file into a fresh plane through the registry, wraps it in a document and attaches the
 * file's metadata, then publishes the plane and a true result as the last steps. Each early return
 * leaves the result false and sets the error text. Running out of memory at any step ends in
 * run(), which drops the partial outputs.
 */
#include "app/mainwindow/fileloadthread.h"

#include "document/metadata.h"
#include "formats/fileformatmanager.h"
#include "platform/tsanannotate.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>

#include <new>

namespace Nuvra {

FileLoadThread::FileLoadThread(QObject* parent)
    : QThread(parent)
{
}

FileLoadThread::~FileLoadThread()
{
    // Destroying a QThread that still runs is fatal in Qt, and run() uses the members.
    wait();
}

void FileLoadThread::run()
{
    try {
        load();
    } catch (const std::bad_alloc&) {
        snapshots.clear();
        plane.reset();
        result = false;
        errorText = QCoreApplication::translate("PluginUI", "Memory insufficient.");
    }
    // The results reach the window through the queued finished signal.
    NUVRA_TSAN_RELEASE(this);
}

void FileLoadThread::load()
{
    errorText.clear();
    result = false;
    Document::UserCommands::PlaneHolder fresh(new DataStorage::PixelPlane());
    Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
    QImage thumbnail;

    const bool loaded = registry->LoadPlane(path, *fresh.exclusiveData(), metadata, &thumbnail, progress);
    if ((progress && progress->isCanceled()) || !loaded) {
        errorText = registry->lastError;
        return;
    }
    Document::UserCommands::CreateDocument(snapshots, Document::eRasterLayer, fresh, thumbnail, -1, documentSettings);
    if (snapshots.snapshots.empty()) {
        errorText = QCoreApplication::translate("PluginUI", "Unable to create document");
        return;
    }
    // An active index out of range falls back to the last snapshot: -1 or 3 with three snapshots
    // gives 2.
    const size_t active = snapshots.active < 0 || size_t(snapshots.active) >= snapshots.snapshots.size()
        ? snapshots.snapshots.size() - 1
        : size_t(snapshots.active);
    Document::SnapshotInfo& info = snapshots.snapshots[active];
    if (!info.document) {
        snapshots.clear();
        errorText = QCoreApplication::translate("PluginUI", "Unable to create document");
        return;
    }
    const auto& root = metadata ? metadata->Root() : Document::shared_ptr<Document::MetaDataSection>();
    // Metadata whose root has neither values nor sections is not attached.
    if (root && (!root->Values().empty() || !root->Sections().empty()))
        info.document.ExclusiveData()->SetMetaData(metadata);
    plane = fresh;
    result = true;
}

} // namespace Nuvra
