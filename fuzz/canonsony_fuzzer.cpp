// libFuzzer harness of the Canon and Sony raw row codecs. The first byte chooses the codec (modulo
// 5: the CR2 sample stream, CRW blocks, CRW blocks with low bits, Sony Huffman columns, Sony 8-bit
// rows); the next ParameterBytes bytes give what a reader would pass (widths, heights, colours,
// table choice, curve points, the CR2 table body's length); the rest is the CR2 table body and the
// stream. Rows are decoded until one comes back short or the codec refuses its input. Nothing may
// crash, hang, leak or touch memory outside the codec's buffers and the row; results never exceed
// the row.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/canoncodecs.h"
#include "formats/codecs/raw/sonycodecs.h"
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

constexpr size_t ParameterBytes = 12;
constexpr unsigned DimensionMask = 0xFFF;
constexpr unsigned TableBodyMask = 0x3FF;
// Rows per input, so that long streams of tiny rows end.
constexpr int MaxRows = 2048;
constexpr unsigned short Guard = 0xA5A5;

enum Mode { CanonStream, Crw, CrwLowBits, SonyHuffman, SonyEightBit, Modes };

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        std::abort();
}

unsigned word(const uint8_t* p)
{
    return p[0] | p[1] << 8;
}

void decodeRows(BaseCodec& codec, int count)
{
    std::vector<unsigned short> row(static_cast<size_t>(count) + 1);
    for (int r = 0; r < MaxRows; ++r) {
        row.back() = Guard;
        const int got = codec.DecodeRow(row.data(), count);
        if (got < 0 || got > count || row.back() != Guard)
            std::abort();
        if (got < count)
            break;
    }
}

void run(unsigned mode, const uint8_t* p, const uint8_t* data, size_t size)
{
    size_t tableBytes = mode == CanonStream ? std::min<size_t>(word(p + 5) & TableBodyMask, size) : 0;
    const std::vector<unsigned char> tables(data, data + tableBytes);
    QByteArray bytes(reinterpret_cast<const char*>(data + tableBytes), static_cast<qsizetype>(size - tableBytes));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite owner(&buffer, BaseReadWrite::LittleEndian);
    const unsigned width = word(p) & DimensionMask;
    switch (mode) {
    case CanonStream: {
        CanonHuffmanCodec codec(&owner, tables, 1 << (p[4] & 15), width & 0x3FF, p[2] & 7, p[3] & 3);
        codec.Reset();
        decodeRows(codec, static_cast<int>(word(p + 7) & DimensionMask));
        break;
    }
    case Crw: {
        CRWHuffmanCodec codec(&owner, width, p[4]);
        decodeRows(codec, static_cast<int>(width));
        break;
    }
    case CrwLowBits: {
        CRWHuffmanCodec codec(&owner, width, word(p + 2) & DimensionMask, p[4]);
        decodeRows(codec, static_cast<int>(width));
        break;
    }
    case SonyHuffman: {
        SonyHuffmanCodec codec(&owner);
        decodeRows(codec, static_cast<int>(width));
        break;
    }
    default: {
        std::vector<unsigned> points;
        if (p[2] & 1) {
            points.push_back(0);
            for (int k = 0; k < 4; ++k)
                points.push_back(word(p + 3 + 2 * k) & DimensionMask);
            points.push_back(Sony8Bit::CurveSize - 1);
        }
        Sony8Bit codec(&owner, points);
        decodeRows(codec, static_cast<int>(width));
        break;
    }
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
    if (size < 1 + ParameterBytes)
        return 0;
    try {
        run(data[0] % Modes, data + 1, data + 1 + ParameterBytes, size - 1 - ParameterBytes);
    } catch (const FileFormatError&) {
    }
    return 0;
}
