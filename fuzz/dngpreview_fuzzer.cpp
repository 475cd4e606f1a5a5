// libFuzzer harness of the DNG previews the file dialogs ask for: the listed sizes, then the
// preview at a small size (the reduced raw read unless a preview is that small) and at the largest
// listed size (an embedded preview when the file has one). A preview that loads is never larger
// than asked. Seeds are small make_dng.py files with and without a JPEG preview, of every layout.

#include "formats/raw/dng/fileformatdng.h"
#include "wholereaderfuzz.h"

#include <QList>
#include <QSize>

#include <algorithm>

namespace {

// Small enough that every seed's reduced read is larger (so the thumbnail is scaled down).
constexpr unsigned SmallSide = 8;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Nuvra::Fuzz::initWholeReaderFuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Nuvra::Document::FileFormat;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const FileFormatDng format;
    QList<QSize> sizes;
    {
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        sizes = format.GetThumbnailSizes(&device);
    }
    unsigned largest = 0;
    for (const QSize& s : sizes)
        largest = std::max(largest, unsigned(std::max({ s.width(), s.height(), 0 })));
    for (unsigned side : { SmallSide, std::min(largest, 4096u) }) {
        if (side == 0)
            continue;
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        QImage image;
        if (format.LoadThumbnail(&device, image, side, nullptr)
            && (image.isNull() || unsigned(std::max(image.width(), image.height())) > side))
            __builtin_trap();
    }
    return 0;
}
