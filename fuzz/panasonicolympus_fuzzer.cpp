// libFuzzer harness of the Panasonic and Olympus compressed raw row codecs. The first byte chooses
// the codec (bit 0: Panasonic or Olympus) and the Panasonic split (bit 1: 8200 or none), the next
// two bytes the row width (little-endian, 0 to 4095); the rest is the stream. Rows are decoded
// until one comes back short or the codec refuses the stream. Nothing may crash, hang, leak or
// touch memory outside the codec's buffers and the row; results never exceed the row.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/olympushuffmancodec.h"
#include "formats/codecs/raw/panasoniccodec.h"
#include "formats/fileformaterror.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;

constexpr size_t HeaderBytes = 3;
constexpr unsigned WidthMask = 0xFFF;
constexpr unsigned RawSplit = 8200;
// Rows per input, so that long streams of tiny rows end.
constexpr int MaxRows = 4096;

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        std::abort();
}

void decodeRows(BaseCodec& codec, int width)
{
    // A guard sample past the row catches writes beyond it even where ASan's redzone would not.
    std::vector<unsigned short> row(static_cast<size_t>(width) + 1);
    for (int r = 0; r < MaxRows; ++r) {
        row.back() = 0xA5A5;
        const int got = codec.DecodeRow(row.data(), width);
        if (got < 0 || got > width || row.back() != 0xA5A5)
            std::abort();
        if (got < width)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HeaderBytes)
        return 0;
    const unsigned mode = data[0];
    const int width = static_cast<int>((data[1] | data[2] << 8) & WidthMask);
    QByteArray bytes(reinterpret_cast<const char*>(data + HeaderBytes), static_cast<qsizetype>(size - HeaderBytes));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite owner(&buffer, BaseReadWrite::LittleEndian);
    try {
        if (mode & 1) {
            PanasonicCodec codec(&owner, (mode & 2) ? RawSplit : 0);
            decodeRows(codec, width);
        } else {
            OlympusHuffmanCodec codec(&owner, static_cast<unsigned>(width));
            decodeRows(codec, width);
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
