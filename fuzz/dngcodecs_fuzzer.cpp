// libFuzzer harness of the DNG lossy JPEG, PackBits and Deflate row codecs. The first byte
// chooses: bits 0-2 the codec and form (lossy tile, lossy strip, PackBits bytes, PackBits 16-bit,
// Deflate bytes, Deflate 16-bit, Deflate 32-bit, Deflate float), bits 3-5 the Deflate predictor,
// bit 6 the byte order, bit 7 a short row length; the rest is the stream. Nothing may crash, hang,
// leak or touch memory outside the codec's buffers and the room given; results never exceed it.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/dnglossyjpegcodec.h"
#include "formats/codecs/raw/dngpackbitscodec.h"
#include "formats/codecs/raw/dngzipcodec.h"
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

// Bytes of room for a lossy tile, and elements asked per row call.
constexpr int TileRoom = 1 << 18;
constexpr int RowRoom = 1024;
// Calls per input, so that long streams of tiny rows end.
constexpr int MaxCalls = 256;
constexpr unsigned Predictors[8] = { 1, 2, 3, 34892, 34893, 34894, 34895, 7 };

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        std::abort();
}

void check(int got, int room)
{
    if (got < 0 || got > room)
        std::abort();
}

template <class T> void decodeRows(BaseCodec& codec)
{
    // Room past the row catches a write beyond `count`.
    std::vector<T> row(RowRoom + 16);
    for (int call = 0; call < MaxCalls; ++call) {
        const int got = codec.DecodeRow(row.data(), RowRoom);
        check(got, RowRoom);
        if (got == 0)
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
    if (size < 1)
        return 0;
    const unsigned mode = data[0];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite owner(&buffer, mode & 0x40 ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
    const unsigned predictor = Predictors[(mode >> 3) & 7];
    const unsigned rowBytes = mode & 0x80 ? 7 : 600;
    try {
        switch (mode & 7) {
        case 0: {
            // As the reader bounds a stream by its tile's room and a strip's by the picture.
            TileLossyJpegCodec codec(&owner, TileRoom);
            codec.Reset();
            std::vector<unsigned char> tile(TileRoom);
            check(codec.DecodeRow(tile.data(), TileRoom), TileRoom);
            break;
        }
        case 1: {
            StripLossyJpegCodec codec(&owner, static_cast<unsigned long long>(RowRoom) * MaxCalls);
            codec.Reset();
            decodeRows<unsigned char>(codec);
            break;
        }
        case 2:
        case 3: {
            DNGPackBitsCodec codec(&owner);
            if (mode & 1)
                decodeRows<unsigned short>(codec);
            else
                decodeRows<unsigned char>(codec);
            break;
        }
        default: {
            DNGZipCodec codec(&owner, predictor, rowBytes);
            switch (mode & 7) {
            case 4:
                decodeRows<unsigned char>(codec);
                break;
            case 5:
                decodeRows<unsigned short>(codec);
                break;
            case 6:
                decodeRows<unsigned int>(codec);
                break;
            default:
                decodeRows<float>(codec);
            }
            break;
        }
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
