// libFuzzer harness of the raw bit unpackers. The first byte chooses the codec (modulo the
// layouts below), the second the byte order (bit 0), a Reset before every fourth row (bit 1), 8-bit
// rows for the one-byte layout (bit 2) and the Panasonic word width (bits 3-7); the next two bytes
// give the row length (1 to RowRoom, so rows span the in-memory chunks and end inside packed
// groups). The rest is the stream. Rows are decoded until one comes back short. Nothing may
// crash, hang, leak or write outside the row; results never exceed the row.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/rawbitunpackers.h"
#include "formats/fileformaterror.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;

constexpr size_t ParameterBytes = 3;
// Past the unpackers' ChunkSamples, so that one row takes several reads of the owner.
constexpr int RowRoom = 9000;
// Rows per input, so that long streams of tiny rows end.
constexpr int MaxRows = 4096;
constexpr int ResetPeriod = 4;

enum Layout {
    Raw12,
    Raw12R,
    Packed,
    Nikon12,
    Packed12,
    Packed12R,
    Packed14R,
    Canon10,
    Dng8,
    Dng10,
    Dng14,
    Fuji,
    Panasonic,
    Layouts
};

std::unique_ptr<BaseCodec> makeCodec(unsigned layout, BaseReadWrite* owner, unsigned panasonicBits)
{
    switch (layout) {
    case Raw12:
        return std::make_unique<Raw12Bit>(owner);
    case Raw12R:
        return std::make_unique<Raw12BitR>(owner);
    case Packed:
        return std::make_unique<PackedRaw>(owner);
    case Nikon12:
        return std::make_unique<Nikon12Bit>(owner);
    case Packed12:
        return std::make_unique<Packed12Bit>(owner);
    case Packed12R:
        return std::make_unique<Packed12BitR>(owner);
    case Packed14R:
        return std::make_unique<Packed14BitR>(owner);
    case Canon10:
        return std::make_unique<Canon10Bit>(owner);
    case Dng8:
        return std::make_unique<Dng8Bit>(owner);
    case Dng10:
        return std::make_unique<Dng10Bit>(owner);
    case Dng14:
        return std::make_unique<Dng14Bit>(owner);
    case Fuji:
        return std::make_unique<FujiCodec>(owner);
    default:
        return std::make_unique<PanasonicUnpacked>(owner, panasonicBits);
    }
}

// A row of exactly `count` elements, so that a write past it is an overflow the sanitizer sees.
template <class T> void decodeRows(BaseCodec& codec, int count, bool resets)
{
    std::vector<T> row(static_cast<size_t>(count));
    for (int r = 0; r < MaxRows; ++r) {
        if (resets && r % ResetPeriod == 0)
            codec.Reset();
        const int got = codec.DecodeRow(row.data(), count);
        if (got < 0 || got > count)
            std::abort();
        if (got < count)
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Nuvra::Fuzz::quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 + ParameterBytes)
        return 0;
    const unsigned layout = data[0] % Layouts;
    const unsigned flags = data[1];
    const int count = 1 + static_cast<int>((data[2] | data[3] << 8) % RowRoom);
    QByteArray bytes(
        reinterpret_cast<const char*>(data + 1 + ParameterBytes), static_cast<qsizetype>(size - 1 - ParameterBytes));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite owner(&buffer, flags & 1 ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
    try {
        std::unique_ptr<BaseCodec> codec = makeCodec(layout, &owner, flags >> 3);
        if (layout == Dng8 && (flags & 4))
            decodeRows<unsigned char>(*codec, count, flags & 2);
        else
            decodeRows<unsigned short>(*codec, count, flags & 2);
    } catch (const FileFormatError&) {
    }
    return 0;
}
