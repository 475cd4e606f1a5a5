#include "publish/savethread.h"

#include "datastorage/scaling/rescale.h"
#include "document/metadata.h"
#include "formats/fileformatmanager.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/png/filesaveoptionspng.h"
#include "platform/tsanannotate.h"

#include <new>

namespace Nuvra::Publish {

using Document::FileFormat::FileFormatManager;

SaveThread::SaveThread(QIODevice* device, const QString& format, const DataStorage::PixelPlane& plane,
    const Document::shared_ptr<Document::MetaData>& metaData, DataStorage::SizeT<int> targetSize)
    : m_device(device)
    , m_format(format)
    , m_plane(plane)
    , m_metaData(metaData)
    , m_target(targetSize)
    , m_formats(std::make_unique<FileFormatManager>())
{
    m_formats->SetSilentMode(true);
    progress.setBar(0, BarRange);
}

SaveThread::~SaveThread()
{
    progress.setCanceled(true);
    quit();
    wait();
    // Qt's join is invisible to the sanitizer: what the thread wrote (the formats, the device) is ours now.
    NUVRA_TSAN_ACQUIRE(this);
}

bool SaveThread::succeeded() const
{
    std::lock_guard<std::mutex> guard(m_resultLock);
    return m_ok;
}

QString SaveThread::errorText() const
{
    std::lock_guard<std::mutex> guard(m_resultLock);
    return m_error;
}

void SaveThread::setResult(bool ok, const QString& error)
{
    std::lock_guard<std::mutex> guard(m_resultLock);
    m_ok = ok;
    m_error = error;
}

void SaveThread::run()
{
    encode();
    NUVRA_TSAN_RELEASE(this);
}

void SaveThread::encode()
{
    try {
        DataStorage::PixelPlane source = m_plane;
        if (m_target.width > 0 && m_target.height > 0 && m_target != source.size()) {
            // The reduced plane has the source's channels and type, without a colour profile.
            DataStorage::PixelPlane reduced(
                source.channelSet(DataStorage::FilterAll), source.colorChannelType(), m_target);
            switch (source.colorChannelType()) {
            case DataStorage::TypeU8:
                DataStorage::rescaleBicubic<unsigned char>(&source, &reduced, nullptr, true);
                break;
            case DataStorage::TypeU16:
                DataStorage::rescaleBicubic<unsigned short>(&source, &reduced, nullptr, true);
                break;
            case DataStorage::TypeFloat:
                DataStorage::rescaleBicubic<float>(&source, &reduced, nullptr, true);
                break;
            default:
                setResult(false, QStringLiteral("The image's sample type cannot be reduced"));
                return;
            }
            source = reduced;
        }
        if (progress.isCanceled()) {
            setResult(false, QStringLiteral("Canceled by user"));
            return;
        }
        // Off the application thread the record reads no settings; the fixed values are set here.
        auto options = m_formats->GetSaveOptions(m_device, m_format, source, m_metaData);
        if (!options) {
            setResult(false, m_formats->lastError.isEmpty() ? QStringLiteral("Bad File Format") : m_formats->lastError);
            return;
        }
        if (auto* jpeg = dynamic_cast<Document::FileFormat::FileSaveOptionsJpeg*>(options.get()))
            jpeg->quality = JpegQuality;
        if (auto* png = dynamic_cast<Document::FileFormat::FileSaveOptionsPNG*>(options.get()))
            png->compression = PngCompression;
        const bool ok = m_formats->Save(options, &progress);
        setResult(ok, ok ? QString() : m_formats->lastError);
    } catch (const std::bad_alloc&) {
        setResult(false, QStringLiteral("Memory insufficient."));
    }
}

} // namespace Nuvra::Publish
