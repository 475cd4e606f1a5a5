// libFuzzer harness of the PSD and PSB channel decoders. Four header bytes choose: byte 0 bits 0-1
// the codec (PackBits, zlib, zlib over differences; 3 is the last again), bits 2-3 the sample depth
// (8, 16, 32-bit float; 3 is 32 again); bytes 1-2 the row width, byte 3 the rows. The rest is read
// as two channels of that shape one after the other (PackBits without its byte counts). Nothing
// may crash, hang, leak or store outside the rows handed over; a row never answers more samples
// than it asked; and the whole rows that came out go back in and out again unchanged.

#include "formats/basereadwrite.h"
#include "formats/codecs/packbitscodec.h"
#include "formats/codecs/zipcodec.h"
#include "formats/fileformaterror.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Nuvra::Document::FileFormat;

constexpr int HeaderBytes = 4;
constexpr unsigned MaxWidth = 4096;
constexpr unsigned MaxRows = 16;

std::unique_ptr<Codecs::BaseCodec> makeCodec(unsigned kind, BaseReadWrite* owner)
{
    switch (kind) {
    case 0:
        return std::make_unique<Codecs::PackBitsCodec>(owner);
    case 1:
        return std::make_unique<Codecs::ZipCodec>(owner);
    default:
        return std::make_unique<Codecs::ZipPredCodec>(owner);
    }
}

struct Memory
{
    explicit Memory(QByteArray bytes = {})
        : data(std::move(bytes))
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
    }
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::BigEndian };
};

// Reads one channel; the whole rows, one after the other, until the first short one.
template <class T> std::vector<T> readChannel(Codecs::BaseCodec& codec, unsigned width, unsigned rows)
{
    std::vector<T> whole;
    try {
        for (unsigned y = 0; y < rows; ++y) {
            // Exactly the row: a store past it is an overflow the sanitizer sees.
            std::vector<T> row(width);
            const int got = codec.DecodeRow(row.data(), int(width));
            if (got < 0 || got > int(width))
                std::abort();
            if (got < int(width))
                break;
            whole.insert(whole.end(), row.begin(), row.end());
        }
        codec.FlushData();
    } catch (const FileFormatError&) {
    }
    return whole;
}

template <class T> void roundTrip(unsigned kind, const std::vector<T>& samples, unsigned width)
{
    if (samples.empty())
        return;
    Memory packed;
    {
        std::unique_ptr<Codecs::BaseCodec> codec = makeCodec(kind, &packed.owner);
        for (std::size_t y = 0; y < samples.size() / width; ++y)
            codec->EncodeRow(samples.data() + y * width, int(width));
        codec->FlushData();
    }
    packed.buffer.seek(0);
    std::unique_ptr<Codecs::BaseCodec> codec = makeCodec(kind, &packed.owner);
    const std::vector<T> back = readChannel<T>(*codec, width, unsigned(samples.size() / width));
    if (back.size() != samples.size() || std::memcmp(back.data(), samples.data(), samples.size() * sizeof(T)) != 0)
        std::abort();
}

template <class T> void run(unsigned kind, const QByteArray& stream, unsigned width, unsigned rows)
{
    Memory in(stream);
    std::unique_ptr<Codecs::BaseCodec> codec = makeCodec(kind, &in.owner);
    const std::vector<T> first = readChannel<T>(*codec, width, rows);
    readChannel<T>(*codec, width, rows);
    roundTrip(kind, first, width);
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
    const unsigned kind = data[0] & 3;
    const unsigned depth = data[0] >> 2 & 3;
    const unsigned width = 1u + (unsigned(data[1]) << 8 | data[2]) % MaxWidth;
    const unsigned rows = 1u + data[3] % MaxRows;
    const QByteArray stream(reinterpret_cast<const char*>(data + HeaderBytes), qsizetype(size - HeaderBytes));
    if (depth == 0)
        run<unsigned char>(kind, stream, width, rows);
    else if (depth == 1)
        run<unsigned short>(kind, stream, width, rows);
    else
        run<float>(kind, stream, width, rows);
    return 0;
}
