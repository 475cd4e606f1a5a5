// The publish dialog's image: its format and title, the preview, and the encoding for upload.

#include "publish/publishdialog.h"

#include "publish/savethread.h"
#include "ui_publishui.h"

#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/qimage/levelimage.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "platform/tsanannotate.h"
#include "style/stylemanager.h"

#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Nuvra::Publish {

namespace {

// Whether the base level's Alpha shows any transparency: not uniform, or uniform below full opacity.
bool hasTransparency(const DataStorage::DataPyramid& pyramid)
{
    // A pyramid without levels, or a base level without Alpha, counts as opaque, so SetDataSource
    // picks JPEG for it.
    if (pyramid.levelCount() < 1)
        return false;
    const DataStorage::PyramidLevel& base = pyramid.level(0);
    if (!base.hasChannel(DataStorage::ChAlpha))
        return false;
    const DataStorage::PixelPlane plane(base);
    const DataStorage::DataChannel* alpha = plane.channelReadOnly(DataStorage::ChAlpha);
    if (!alpha)
        return false;
    // The buffer has the size of a double, so the one sample isMonotone leaves in it fits whatever
    // the channel's type; memcpy then reads it without alignment trouble.
    unsigned char value[sizeof(double)] = {};
    if (!alpha->isMonotone(value))
        return true;
    // Full opacity depends on the sample type: 255 for 8 bits, 65535 for 16 bits, 1.0 for float. A
    // uniform 8-bit Alpha of 254 is therefore transparency, while a uniform 255 is not.
    switch (plane.channelType(DataStorage::ChAlpha)) {
    case DataStorage::TypeU8:
        return value[0] != 255;
    case DataStorage::TypeU16: {
        unsigned short sample;
        std::memcpy(&sample, value, sizeof sample);
        return sample != 65535;
    }
    default: {
        float sample;
        std::memcpy(&sample, value, sizeof sample);
        return sample != 1.0f;
    }
    }
}

// Takes the camera and lens serial numbers of the section and its children out of `copy`.
void dropSerialNumbers(Document::MetaData& copy, const Document::MetaDataSection& section)
{
    // The walk reads the original's sections while the removals go to the copy, so no list changes
    // while it is being iterated. The match ignores case and accepts any name containing the text,
    // such as "LensSerialNumber". Sections without a match are not opened for writing.
    QByteArrayList serials;
    for (const auto& entry : section.Values())
        if (entry.name.toLower().contains("serialnumber"))
            serials.append(entry.name);
    if (!serials.isEmpty()) {
        auto& target = copy.rwGetSection(QString::fromLatin1(section.Path()));
        for (const QByteArray& name : serials)
            target.ExclusiveData()->RemoveValue(QString::fromLatin1(name));
    }
    for (const auto& child : section.Sections())
        dropSerialNumbers(copy, *child);
}

// A copy of the metadata without the location and the serial numbers, unless the user allowed them.
Document::shared_ptr<Document::MetaData> uploadMetadata(
    const Document::shared_ptr<Document::MetaData>& metaData, bool includePrivate)
{
    // Here the caller gets the very object it passed in, null included, so nothing may edit the
    // result in place.
    if (!metaData || includePrivate)
        return metaData;
    // The removals work on a new object, so the dialog's own metaData keeps its location and
    // serial numbers.
    Document::shared_ptr<Document::MetaData> copy(new Document::MetaData(*metaData));
    copy.ExclusiveData()->DeleteSection("/GPS");
    dropSerialNumbers(*copy.ExclusiveData(), *metaData->Root());
    return copy;
}

} // namespace

void PublishDialog::SetDataSource(
    const Document::shared_ptr<Document::MetaData>& data, const DataStorage::DataPyramid& source)
{
    pyramid = &source;
    metaData = data;
    // Cleared first, so that an image without a usable file name does not inherit the title of the
    // one before.
    imageTitle.clear();
    if (metaData) {
        std::vector<QString> paths;
        metaData->FindByValueName("OriginalFilename", paths, false);
        if (!paths.empty()) {
            const auto& section = metaData->GetSection(paths.front());
            const QString name = QFileInfo(section->GetValue("OriginalFilename").toString()).fileName();
            const QStringList parts = name.split(QLatin1Char('.'), Qt::KeepEmptyParts);
            // Just a name with a single dot gives a title: "photo.jpg" becomes "photo", while
            // "photo" or "a.b.jpg" leaves it empty.
            if (parts.size() == 2)
                imageTitle = parts.front();
        }
    }
    // JPEG cannot store Alpha, so an image with transparency goes out as PNG.
    imageFormat = hasTransparency(source) ? QStringLiteral("png") : QStringLiteral("jpeg");
}

// Shows the preview and starts the encoding thread, then returns at once. WaitSaving must follow
// before imageData is used, as it waits for the thread and reports what was left in saveError.
void PublishDialog::StartSaving()
{
    ui->progressBar->setRange(0, SaveThread::BarRange);
    ui->progressBar->setValue(0);
    saveError.clear();
    if (!pyramid || pyramid->levelCount() < 1) {
        saveError = QCoreApplication::translate("Nuvra::Publish", "There is no image to publish.");
        return;
    }
    const DataStorage::SizeT<int> base = pyramid->size();

    // The preview comes from the first level at most twice the preview's size.
    const int side = std::max(1, int(Style::StyleManager::StyleScale() * 200));
    const int larger = std::max(base.width, base.height);
    int level = 0;
    while (level + 1 < pyramid->levelCount() && (larger >> (level + 1)) > 2 * side)
        ++level;
    // The loop stops one level early, and this step takes the level that fits. With side 200 and a
    // larger edge of 6000, the loop ends at level 3 (750 pixels) and this moves to level 4 (375,
    // not above 400). An image that is already small stays at level 0, and a short pyramid at its
    // last level.
    if (level + 1 < pyramid->levelCount() && (larger >> (level + 1)) <= 2 * side && (larger >> level) > 2 * side)
        ++level;
    QImage preview;
    DataStorage::DataStorage2QImage(preview, pyramid->level(level), true);
    // A failed conversion costs only the preview; the upload is still encoded.
    if (!preview.isNull())
        ui->pixmapLabel->setPixmap(
            QPixmap::fromImage(preview.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    // The upload: the base level, or, above the service's limits, the first level at most twice
    // the limits, reduced on the encoding thread.
    DataStorage::PixelPlane plane;
    DataStorage::SizeT<int> target = base;
    // Both limits must be positive to count, so the default of 0 means no limit.
    if (maxUploadWidth > 0 && maxUploadHeight > 0 && (base.width > maxUploadWidth || base.height > maxUploadHeight)) {
        int m = 0;
        while (m + 1 < pyramid->levelCount()
            && ((base.width >> m) > 2 * maxUploadWidth || (base.height >> m) > 2 * maxUploadHeight))
            ++m;
        // The larger ratio decides, so both sides fit and the proportions stay. For 8000 x 6000
        // with limits of 2048 x 2048, level 1 (4000 x 3000) is the source, the factor is 3.90625
        // and the target 2048 x 1536. The lower bound of 1 keeps a very thin image from losing a
        // side.
        const double factor = std::max(double(base.width) / maxUploadWidth, double(base.height) / maxUploadHeight);
        target = { std::max(1, int(base.width / factor)), std::max(1, int(base.height / factor)) };
        plane = DataStorage::PixelPlane(pyramid->level(m));
        plane.setProfile({});
    } else {
        plane = DataStorage::PixelPlane(*pyramid);
    }

    // The previous thread was given the same buffer, so it goes before the buffer is closed,
    // emptied and opened for the new one.
    delete saveThread;
    saveThread = nullptr;
    imageBuffer->close();
    imageData.clear();
    imageBuffer->open(QIODevice::WriteOnly);
    saveThread
        = new SaveThread(imageBuffer, imageFormat, plane, uploadMetadata(metaData, IncludesPrivateDetails()), target);
    saveThread->start(QThread::currentThread()->priority());
}

// Returns true only when the thread succeeded and left some bytes; a thread that finished earlier
// skips the wait and goes straight to those checks.
bool PublishDialog::WaitSaving()
{
    if (saveThread && saveThread->isRunning()) {
        // An event loop of its own, not a sleep: the dialog repaints and Cancel still works.
        QPointer<PublishDialog> alive(this);
        QEventLoop loop;
        QTimer poll;
        connect(saveThread, &QThread::finished, &loop, &QEventLoop::quit);
        // Events handled in the loop may change saveThread, hence the null check at each tick.
        connect(&poll, &QTimer::timeout, this,
            [this] { ui->progressBar->setValue(saveThread ? saveThread->progress.progressBarDone() : 0); });
        poll.start(100);
        // The nested loop still delivers clicks, so Upload is disabled until the wait is over.
        ui->btnUpload->setEnabled(false);
        // Asked again after connecting: if the thread ended before this check, no loop is entered;
        // if it ends later, the queued quit reaches the loop.
        if (saveThread->isRunning())
            loop.exec();
        // The dialog may have been destroyed inside the loop; from here on no member may be
        // touched unless the guard still holds.
        if (!alive)
            return false;
        ui->btnUpload->setEnabled(true);
    }
    // The thread has finished; Qt's hand-over of that is invisible to the sanitizer.
    if (saveThread && saveThread->isFinished())
        NUVRA_TSAN_ACQUIRE(saveThread);
    imageBuffer->close();
    if (saveThread && !saveThread->succeeded())
        saveError = saveThread->errorText();
    else if (!saveThread && saveError.isEmpty())
        saveError = QCoreApplication::translate("Nuvra::Publish", "There is no image to publish.");
    // Empty output is a failure even when the thread reports success. The label then says "no
    // data", while saveError itself stays empty.
    if (!saveError.isEmpty() || imageData.isEmpty()) {
        ui->textLabel->setText(QCoreApplication::translate("Nuvra::Publish", "The image could not be encoded: %1")
                                   .arg(saveError.isEmpty() ? QStringLiteral("no data") : saveError));
        ui->textLabel->show();
        return false;
    }
    return true;
}

} // namespace Nuvra::Publish
