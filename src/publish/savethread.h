#pragma once

// The encoding of the image for upload: PNG (compression 6) or JPEG (quality 90) into the dialog's
// memory buffer, on a thread of its own. A reduction to the service's size limit runs on the same
// thread before the encoding, so the GUI thread only starts the work. The user's own PNG and JPEG
// settings are never read or written here: the save record gets the fixed values directly.

#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "formats/fileformatbase.h"

#include <QtCore/QString>
#include <QtCore/QThread>

#include <memory>
#include <mutex>

class QIODevice;

#include "document/scriptableptr.h"

namespace Nuvra::Document {
class MetaData;
namespace FileFormat {
class FileFormatManager;
}
} // namespace Nuvra::Document

namespace Nuvra::Publish {

class SaveThread : public QThread
{
public:
    static constexpr int PngCompression = 6;
    static constexpr unsigned JpegQuality = 90;
    static constexpr int BarRange = 10000;

    // Encodes `plane` (reduced to targetSize with bicubic resampling when that differs from its
    // size) as `format` ("png" or "jpeg") into the open device.
    SaveThread(QIODevice* device, const QString& format, const DataStorage::PixelPlane& plane,
        const Document::shared_ptr<Document::MetaData>& metaData, DataStorage::SizeT<int> targetSize);
    // Cancels an encoding still running and waits for it.
    ~SaveThread() override;

    DataStorage::ProgressData progress;

    // After the thread has finished: whether the file was written, and why not.
    bool succeeded() const;
    QString errorText() const;

protected:
    void run() override;

private:
    QIODevice* m_device;
    QString m_format;
    DataStorage::PixelPlane m_plane;
    Document::shared_ptr<Document::MetaData> m_metaData;
    DataStorage::SizeT<int> m_target;
    std::unique_ptr<Document::FileFormat::FileFormatManager> m_formats;
    void encode();
    void setResult(bool ok, const QString& error);

    // Written by the thread, read by the dialog once it has finished.
    mutable std::mutex m_resultLock;
    bool m_ok = false;
    QString m_error;
};

} // namespace Nuvra::Publish
