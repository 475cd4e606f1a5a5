// libFuzzer harness of the native format's tile decoders. Three header bytes choose: byte 0 the
// codec (zlib, zlib with the header byte, lossy DCT; 3 is the last again), byte 1 the element type
// (8-bit, 16-bit, float, double), byte 2 bit 0 a big-endian owner and bits 1-7, for the lossless
// codecs, a row shorter than a tile (in elements, 0 meaning a whole tile). The rest is read as
// three tiles one after the other. Nothing may crash, hang, leak or store outside the tile; a tile
// never answers more than it asked; a lossless tile goes back in and out unchanged; and the lossy
// codec takes the input's own bytes as samples (NaN, infinities and all) and gives samples in range.

#include "formats/basereadwrite.h"
#include "formats/codecs/nuvralossycodec.h"
#include "formats/codecs/nuvrazipcodec.h"
#include "formats/fileformaterror.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

using namespace Nuvra::Document::FileFormat;

constexpr int HeaderBytes = 3;
constexpr int Tile = Codecs::NuvraZipCodec::TileElements;
constexpr int Tiles = 3;

std::unique_ptr<Codecs::BaseCodec> makeCodec(unsigned kind, BaseReadWrite* owner)
{
    switch (kind) {
    case 0:
        return std::make_unique<Codecs::NuvraZipCodec>(owner);
    case 1:
        return std::make_unique<Codecs::NuvraZipPredCodec>(owner);
    default:
        return std::make_unique<Codecs::NuvraLossyCodec>(owner);
    }
}

struct Memory
{
    Memory(QByteArray bytes, bool bigEndian)
        : data(std::move(bytes))
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
        owner.byteOrder = bigEndian ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian;
    }
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::LittleEndian };
};

// One tile or row, exactly as large as asked; empty when it came short or failed.
template <class T> std::vector<T> readTile(Codecs::BaseCodec& codec, int count)
{
    std::vector<T> tile(static_cast<std::size_t>(count));
    try {
        const int got = codec.DecodeRow(tile.data(), count);
        if (got < 0 || got > count)
            std::abort();
        if (got == count)
            return tile;
    } catch (const FileFormatError&) {
    }
    return {};
}

template <class T> void checkRange(const std::vector<T>& tile)
{
    if constexpr (std::is_floating_point_v<T>)
        for (T v : tile)
            if (!(v >= 0 && v <= 1))
                std::abort();
}

template <class T> void run(unsigned kind, const QByteArray& stream, bool bigEndian, int count)
{
    Memory in(stream, bigEndian);
    std::unique_ptr<Codecs::BaseCodec> codec = makeCodec(kind, &in.owner);
    std::vector<T> first;
    for (int i = 0; i < Tiles; ++i) {
        std::vector<T> tile = readTile<T>(*codec, count);
        if (kind == 2)
            checkRange(tile);
        if (i == 0)
            first = std::move(tile);
    }
    if (kind == 2) {
        // The input's bytes as samples, whatever they hold.
        std::vector<T> samples(Tile);
        std::memcpy(
            samples.data(), stream.constData(), std::min(std::size_t(stream.size()), samples.size() * sizeof(T)));
        Memory out({}, bigEndian);
        codec = makeCodec(kind, &out.owner);
        codec->EncodeRow(samples.data(), Tile);
        out.buffer.seek(0);
        const std::vector<T> back = readTile<T>(*codec, Tile);
        if (back.empty())
            std::abort();
        checkRange(back);
        return;
    }
    if (first.empty())
        return;
    Memory out({}, bigEndian);
    codec = makeCodec(kind, &out.owner);
    codec->EncodeRow(first.data(), count);
    out.buffer.seek(0);
    const std::vector<T> back = readTile<T>(*codec, count);
    if (back.size() != first.size() || std::memcmp(back.data(), first.data(), first.size() * sizeof(T)) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Nuvra::Fuzz::quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HeaderBytes)
        return 0;
    const unsigned kind = std::min(data[0] & 3u, 2u);
    const bool bigEndian = data[2] & 1;
    const int shortRow = kind == 2 ? 0 : data[2] >> 1;
    const int count = shortRow ? shortRow : Tile;
    const QByteArray stream(reinterpret_cast<const char*>(data + HeaderBytes), qsizetype(size - HeaderBytes));
    switch (data[1] & 3) {
    case 0:
        run<unsigned char>(kind, stream, bigEndian, count);
        break;
    case 1:
        run<unsigned short>(kind, stream, bigEndian, count);
        break;
    case 2:
        run<float>(kind, stream, bigEndian, count);
        break;
    default:
        run<double>(kind, stream, bigEndian, count);
        break;
    }
    return 0;
}
