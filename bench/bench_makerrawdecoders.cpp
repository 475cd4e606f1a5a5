// Decoding speed of the Olympus, Panasonic, Canon (CR2, CRW) and Sony (Huffman, 8-bit) raw row
// codecs over 4-megapixel frames written by the tests' encoders from sensor-like rows (a slow ramp
// with fine noise). Bytes per second count the compressed stream; items are samples. No peer
// reads these codecs' streams outside a whole camera file, so there is no peer row.

#include "document/fileformat/basereadwrite.h"
#include "document/fileformat/codecs/raw/canoncodecs.h"
#include "document/fileformat/codecs/raw/olympushuffmancodec.h"
#include "document/fileformat/codecs/raw/panasoniccodec.h"
#include "document/fileformat/codecs/raw/sonycodecs.h"
#include "support/makerrawencoders.h"

#include <QtCore/QBuffer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using namespace Nuvra::Test::MakerRaw;

namespace {

// About 4 megapixels; widths suit each layout's groups (14 Panasonic, 32 Sony 8-bit, 64 CRW).
constexpr unsigned kWidth = 2240;
constexpr unsigned kHeight = 1792;

struct Frame
{
    QByteArray bytes;
    unsigned width = kWidth;
    unsigned rows = kHeight;
};

// Decodes every row of the frame through the codec `make` builds over it, once per iteration.
void decodeFrame(
    benchmark::State& state, const Frame& frame, const std::function<std::unique_ptr<BaseCodec>(BaseReadWrite*)>& make)
{
    if (frame.bytes.isEmpty()) {
        state.SkipWithError("the encoder refused the frame");
        return;
    }
    std::vector<unsigned short> row(frame.width);
    for (auto _ : state) {
        QByteArray data = frame.bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite owner(&buffer, BaseReadWrite::LittleEndian);
        std::unique_ptr<BaseCodec> codec = make(&owner);
        for (unsigned r = 0; r < frame.rows; ++r)
            if (codec->DecodeRow(row.data(), int(frame.width)) != int(frame.width)) {
                state.SkipWithError("short row");
                return;
            }
        benchmark::DoNotOptimize(row.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame.bytes.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * frame.width * frame.rows);
}

Samples sensorRows(unsigned width, unsigned rows, int lo, int hi)
{
    return SmoothSamples(width, rows, lo, hi, 7);
}

const Frame& olympusFrame()
{
    static const Frame frame = [] {
        bool ok = false;
        Frame f;
        f.bytes = EncodeOlympus(sensorRows(kWidth, kHeight, 200, 4000), kWidth, ok);
        return f;
    }();
    return frame;
}

const Frame& panasonicFrame()
{
    static const Frame frame = [] {
        bool ok = false;
        Frame f;
        f.bytes = EncodePanasonic(sensorRows(kWidth, kHeight, 200, 4000), kWidth, 8200, ok);
        if (!ok)
            f.bytes.clear();
        return f;
    }();
    return frame;
}

const std::vector<JpegTable>& canonTables()
{
    static const std::vector<JpegTable> tables = { CategoryTable(0), CategoryTable(5) };
    return tables;
}

// CR2: two colours per JPEG row, so a JPEG row of kWidth / 2 pixels is one image row.
const Frame& canonFrame()
{
    static const Frame frame = [] {
        bool ok = false;
        Frame f;
        f.bytes
            = EncodeCanonStream(sensorRows(kWidth, kHeight, 200, 14000), kWidth / 2, 2, 0, 1 << 13, canonTables(), ok);
        return f;
    }();
    return frame;
}

const Frame& crwFrame(bool lowBits)
{
    static const Frame frames[2] = { [] {
                                        bool ok = false;
                                        Frame f;
                                        f.bytes
                                            = EncodeCrw(sensorRows(kWidth, kHeight, 100, 1000), kWidth, 1, false, ok);
                                        return f;
                                    }(),
        [] {
            bool ok = false;
            Frame f;
            f.bytes = EncodeCrw(sensorRows(kWidth, kHeight, 400, 4000), kWidth, 1, true, ok);
            return f;
        }() };
    return frames[lowBits ? 1 : 0];
}

// Sony Huffman: one call decodes a column, so the frame is kWidth columns of kHeight.
const Frame& sonyHuffmanFrame()
{
    static const Frame frame = [] {
        const Samples samples = sensorRows(kHeight, kWidth, 200, 4000);
        std::vector<Samples> columns;
        for (unsigned c = 0; c < kWidth; ++c)
            columns.emplace_back(samples.begin() + c * kHeight, samples.begin() + (c + 1) * kHeight);
        Frame f;
        f.bytes = EncodeSonyHuffman(columns, false);
        f.width = kHeight;
        f.rows = kWidth;
        return f;
    }();
    return frame;
}

const Frame& sony8BitFrame()
{
    static const Frame frame = [] {
        bool ok = false;
        Frame f;
        f.bytes = EncodeSony8Bit(Sony8BitInputs(kWidth, kHeight, 3), kWidth, ok);
        return f;
    }();
    return frame;
}

void BM_Olympus(benchmark::State& state)
{
    decodeFrame(state, olympusFrame(),
        [](BaseReadWrite* owner) { return std::make_unique<OlympusHuffmanCodec>(owner, kWidth); });
}

void BM_Panasonic(benchmark::State& state)
{
    decodeFrame(
        state, panasonicFrame(), [](BaseReadWrite* owner) { return std::make_unique<PanasonicCodec>(owner, 8200); });
}

void BM_CanonCr2(benchmark::State& state)
{
    decodeFrame(state, canonFrame(), [](BaseReadWrite* owner) {
        return std::make_unique<CanonHuffmanCodec>(owner, TableBody(canonTables()), 1 << 13, kWidth / 2, 2, 0);
    });
}

void BM_CanonCrw(benchmark::State& state)
{
    decodeFrame(state, crwFrame(false),
        [](BaseReadWrite* owner) { return std::make_unique<CRWHuffmanCodec>(owner, kWidth, 1); });
}

void BM_CanonCrwLowBits(benchmark::State& state)
{
    decodeFrame(state, crwFrame(true),
        [](BaseReadWrite* owner) { return std::make_unique<CRWHuffmanCodec>(owner, kWidth, kHeight, 1); });
}

void BM_SonyHuffman(benchmark::State& state)
{
    decodeFrame(
        state, sonyHuffmanFrame(), [](BaseReadWrite* owner) { return std::make_unique<SonyHuffmanCodec>(owner); });
}

void BM_Sony8Bit(benchmark::State& state)
{
    decodeFrame(state, sony8BitFrame(),
        [](BaseReadWrite* owner) { return std::make_unique<Sony8Bit>(owner, std::vector<unsigned> {}); });
}

} // namespace

BENCHMARK(BM_Olympus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Panasonic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanonCr2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanonCrw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanonCrwLowBits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SonyHuffman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sony8Bit)->Unit(benchmark::kMillisecond);
