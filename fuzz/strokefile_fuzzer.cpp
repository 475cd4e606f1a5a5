// The checks of a stroke file before it replaces the stroke map: the first four bytes give the
// document's width and height (two bytes each, 1 to 65536), the rest is the file. Whatever is
// accepted must be an 8-bit indexed image of the four-entry palette whose every index is a code
// of it, within the size limits; anything else is refused with a message.

#include "app/mainwindow/strokefiles.h"
#include "quietmessages.h"

#include <QtCore/QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(Nuvra::Fuzz::quietMessages), true);
    (void)quiet;
    if (size < 4)
        return 0;
    const QSize document(1 + (data[0] | (data[1] << 8)), 1 + (data[2] | (data[3] << 8)));
    QByteArray bytes(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    using namespace Nuvra::StrokeFiles;
    const ReadResult read = readImage(&file, QStringLiteral("input"), document);
    if (!read.ok()) {
        if (!read.image.isNull())
            std::abort();
        return 0;
    }
    const QImage& image = read.image;
    if (image.format() != QImage::Format_Indexed8 || image.colorCount() != PaletteEntries
        || image.width() > document.width() * MaxScale || image.height() > document.height() * MaxScale)
        std::abort();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.constScanLine(y)[x] >= PaletteEntries)
                std::abort();
    return 0;
}
