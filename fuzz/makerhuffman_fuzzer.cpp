// libFuzzer harness of the makers' Huffman row codecs. The first byte chooses the codec (bits
// 0-1: Nikon, Pentax, Samsung), for Nikon the table index (bits 2-4, 6 and 7 have no table), a
// split at row 3 (bit 5) and a 12-bit curve (bit 6) instead of the default; a Pentax table is
// taken from the input (16 counts, then as many values as they name, at most 256 bytes). Nothing
// may crash, hang, leak or touch memory outside the codec's buffers and the room given.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/makerhuffmancodecs.h"
#include "formats/fileformaterror.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;

constexpr int RowRoom = 600;
constexpr int MaxRows = 64;
constexpr unsigned SplitRow = 3;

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
    ++data;
    --size;
    std::vector<unsigned char> counts, values;
    if ((mode & 3) == 1) {
        const size_t head = std::min<size_t>(size, MakerHuffmanCodec::CountsSize);
        counts.assign(data, data + head);
        const size_t named = std::min<size_t>(std::accumulate(counts.begin(), counts.end(), size_t(0)), 256);
        const size_t stored = std::min(named, size - head);
        values.assign(data + head, data + head + stored);
        data += head + stored;
        size -= head + stored;
    }
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite owner(&buffer, BaseReadWrite::BigEndian);

    std::unique_ptr<BaseCodec> codec;
    switch (mode & 3) {
    case 0: {
        std::vector<unsigned short> curve;
        if (mode & 0x40) {
            curve.resize(4096);
            std::iota(curve.begin(), curve.end(), 0);
        }
        const unsigned short predictors[4] = { 1, 2, 3, 4 };
        codec = std::make_unique<NikonHuffmanCodec>(
            &owner, (mode >> 2) & 7, mode & 0x20 ? SplitRow : 0, predictors, curve);
        break;
    }
    case 1:
        codec = std::make_unique<PentaxHuffmanCodec>(&owner, counts, values);
        break;
    default:
        codec = std::make_unique<SamsungHuffmanCodec>(&owner);
    }
    std::vector<unsigned short> row(RowRoom + 16);
    try {
        for (int r = 0; r < MaxRows; ++r) {
            const int got = codec->DecodeRow(row.data(), RowRoom);
            if (got < 0 || got > RowRoom)
                std::abort();
            if (got < RowRoom)
                break;
            if ((mode & 3) == 1 && (r & 7) == 7)
                codec->Reset();
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
