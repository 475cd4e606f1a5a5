// libFuzzer harness of the Samsung block row codecs. The first byte chooses: bit 0 the codec
// (32768 with a seek to each row's start, 32773 after its header), bit 1 the byte order, bits
// 2-7 the row length in blocks (a partial block added when bit 2 is set); the rest is the
// stream. Nothing may crash, hang, leak or touch memory outside the codec's buffers and the room.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/samsungblockcodecs.h"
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

constexpr int MaxRows = 32;
// Bytes between the row starts of compression 32768.
constexpr unsigned RowStride = 64;

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned mode = data[0];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite owner(&buffer, mode & 2 ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
    const int count = static_cast<int>((mode >> 3) + 1) * SamsungBlockCodec::BlockSize + (mode & 4 ? 5 : 0);
    std::vector<unsigned short> row(static_cast<size_t>(count) + 16);
    try {
        if (mode & 1) {
            SamsungCodec5 codec(&owner);
            codec.Reset();
            for (int r = 0; r < MaxRows; ++r) {
                const int got = codec.DecodeRow(row.data(), count);
                if (got != 0 && got != count)
                    std::abort();
                if (got == 0)
                    break;
            }
        } else {
            SamsungCodec codec(&owner);
            for (int r = 0; r < MaxRows; ++r) {
                if (!owner.Seek(static_cast<unsigned long long>(r) * RowStride))
                    break;
                const int got = codec.DecodeRow(row.data(), count);
                if (got != 0 && got != count)
                    std::abort();
            }
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
