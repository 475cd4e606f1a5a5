#include "app/mainwindow/strokefiles.h"

#include "platform/regularfile.h"
#include "platform/savefile.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

namespace Nuvra::StrokeFiles {

namespace {

constexpr qint64 BytesPerMegabyte = 1024 * 1024;

QString readError(const QString& path)
{
    return QStringLiteral("Read error of file:\n %1").arg(path);
}

ReadResult refused(QString error)
{
    ReadResult result;
    result.error = std::move(error);
    return result;
}

} // namespace

QList<QRgb> palette()
{
    return { qRgba(0, 0, 0, 0), qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 255), qRgba(0, 0, 255, 255) };
}

QImage makeImage(const QSize& size)
{
    QImage image(size, QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    image.setColorTable(palette());
    image.fill(0);
    return image;
}

ReadResult readImage(QIODevice* device, const QString& path, const QSize& documentSize)
{
    QImageReader reader(device, "png");
    // A stroke file is a PNG: no other decoder sees it (a few bytes of GIF can claim a canvas of
    // a gigabyte that its decoder fills).
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1)
        return refused(readError(path));
    const qint64 pixels = qint64(size.width()) * qint64(size.height());
    if (qint64(size.width()) > qint64(documentSize.width()) * MaxScale
        || qint64(size.height()) > qint64(documentSize.height()) * MaxScale || pixels > MaxPixels)
        return refused(QStringLiteral("The strokes of %1 x %2 pixels do not fit an image of %3 x %4 pixels:\n %5")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(documentSize.width())
                           .arg(documentSize.height())
                           .arg(path));
    // Room for the indices, or for colour pixels of a file that is no palette image.
    reader.setAllocationLimit(int((pixels * 4 + BytesPerMegabyte - 1) / BytesPerMegabyte) + 1);
    QImage image;
    if (!reader.read(&image) || image.width() < 1 || image.height() < 1)
        return refused(readError(path));
    if (image.format() != QImage::Format_Indexed8)
        return refused(QStringLiteral("Invalid format of data"));
    if (image.colorCount() != PaletteEntries)
        return refused(QStringLiteral("These data do not lentiko strokes"));
    ReadResult result;
    result.image = image;
    return result;
}

ReadResult readFile(const QString& path, const QSize& documentSize)
{
    QFile file;
    // Only a regular file: a named pipe or a device would hold the window.
    if (!Platform::OpenRegularFile(file, path))
        return refused(readError(path));
    return readImage(&file, path, documentSize);
}

bool writeFile(const QImage& image, const QString& path, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    return Platform::WriteWholeFile(path, bytes, error);
}

} // namespace Nuvra::StrokeFiles
