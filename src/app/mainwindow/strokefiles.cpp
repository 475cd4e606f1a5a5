#include "app/mainwindow/strokefiles.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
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
    // An index beyond the table is no stroke code.
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] >= PaletteEntries)
                return refused(QStringLiteral("These data do not lentiko strokes"));
    }
    ReadResult result;
    result.image = image;
    return result;
}

ReadResult readFile(const QString& path, const QSize& documentSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(readError(path));
    return readImage(&file, path, documentSize);
}

bool writeFile(const QImage& image, const QString& path, QString* error)
{
    QSaveFile file(path);
    QString cause;
    if (!file.open(QIODevice::WriteOnly)) {
        cause = file.errorString();
    } else {
        QImageWriter writer(&file, "png");
        if (!writer.write(image))
            cause = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        // A buffered write fails at the latest here (a full disk).
        else if (!file.commit())
            cause = file.errorString();
        if (!cause.isEmpty())
            file.cancelWriting();
    }
    if (error)
        *error = cause;
    return cause.isEmpty();
}

} // namespace Nuvra::StrokeFiles
