// libFuzzer harness of the lossless JPEG row codecs: the first byte chooses the form (bits 0-1:
// tile, strip, Leaf; bit 2: old DNG category 16), the rest is the stream. Header parsing, table
// building, the bit reader and row prediction all run from it. Nothing may crash, hang, leak or
// touch memory outside the codec's buffers and the room given; results never exceed the room.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/losslessjpegcodec.h"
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

// Samples of room for a tile, and samples asked per strip or Leaf call.
constexpr int TileRoom = 1 << 18;
constexpr int RowRoom = 4096;
// Calls per input, so that long streams of tiny rows end.
constexpr int MaxCalls = 512;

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

template <class Codec> void decodeRows(Codec& codec)
{
    std::vector<unsigned short> row(RowRoom);
    for (int call = 0; call < MaxCalls; ++call) {
        const int got = codec.DecodeRow(row.data(), RowRoom);
        check(got, RowRoom);
        if (got < RowRoom)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A seek past the end of the input is reported by QBuffer and refused: no need to log it.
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
    BaseReadWrite owner(&buffer, BaseReadWrite::LittleEndian);
    const bool oldDng = mode & 4;
    try {
        switch (mode & 3) {
        case 0: {
            TileJpegCodec codec(&owner, oldDng);
            codec.Reset();
            if (owner.byteOrder != BaseReadWrite::LittleEndian)
                std::abort();
            std::vector<unsigned char> tile(TileRoom);
            check(codec.DecodeRow(tile.data(), TileRoom), TileRoom);
            break;
        }
        case 1: {
            StripJpegCodec codec(&owner, oldDng);
            codec.Reset();
            decodeRows(codec);
            break;
        }
        default: {
            LeafJpegCodec codec(&owner);
            decodeRows(codec);
            break;
        }
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
