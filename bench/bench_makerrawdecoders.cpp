// Decoding speed of the Olympus, Panasonic, Canon (CR2, CRW) and Sony (Huffman, 8-bit) raw row
// codecs over 4-megapixel frames written by the tests' encoders from sensor-like rows (a slow ramp
// with fine noise), into a fresh frame each time. Bytes per second count the compressed stream;
// items are samples; MB_per_s counts the decoded 16-bit samples.
//
// Peer rows, where a peer reads the encoder's stream in a camera file that the tests' generator
// writes around it: the Olympus stream in an ORF (dcraw -D -4 -T and unprocessed_raw -T) and the
// Panasonic blocks in an RW2 (dcraw; libraw's tool cannot open the generator's RW2, so its row is
// skipped saying so), run as programs with their start-up subtracted (the same command on a small
// file of the kind). They also parse the file and write an 8 MB TIFF, so their rows are an upper
// bound of their decoding; their samples are checked against the frame. The Canon and Sony
// streams have no peer row: no reader of this program opens their files, so no generator writes
// them.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/canoncodecs.h"
#include "formats/codecs/raw/olympushuffmancodec.h"
#include "formats/codecs/raw/panasoniccodec.h"
#include "formats/codecs/raw/sonycodecs.h"
#include "support/makerrawencoders.h"
#include "support/makerrawpeers.h"
#include "support/peerprogram.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonObject>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using namespace Nuvra::Test::MakerRaw;
using namespace Nuvra::Bench;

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
    std::vector<unsigned short> decoded;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        QByteArray data = frame.bytes;
        QElapsedTimer timer;
        const double cpuStart = processCpuMs();
        timer.start();
        decoded = std::vector<unsigned short>(size_t(frame.width) * frame.rows);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite owner(&buffer, BaseReadWrite::LittleEndian);
        std::unique_ptr<BaseCodec> codec = make(&owner);
        for (unsigned r = 0; r < frame.rows; ++r)
            if (codec->DecodeRow(&decoded[size_t(r) * frame.width], int(frame.width)) != int(frame.width)) {
                state.SkipWithError("short row");
                return;
            }
        benchmark::DoNotOptimize(decoded.data());
        wall += double(timer.nsecsElapsed()) / 1e6;
        cpu += processCpuMs() - cpuStart;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame.bytes.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * frame.width * frame.rows);
    const double runs = double(state.iterations());
    state.counters["wall_ms"] = wall / runs;
    state.counters["cpu_ms"] = cpu / runs;
    state.counters["MB_per_s"] = double(decoded.size()) * 2 / 1e6 / (wall / runs / 1e3);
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

// The peers' start-up files: small frames of each layout's groups.
constexpr unsigned kTinyWidth = 70;
constexpr unsigned kTinyHeight = 32;
// The ORF decoder skips this many bytes at the start of the strip.
constexpr int kOlympusStripSkip = 7;
constexpr unsigned kPanasonicSplit = 8200;

std::vector<uint16_t> asImage(const Samples& samples)
{
    return std::vector<uint16_t>(samples.begin(), samples.end());
}

QByteArray olympusFile(unsigned width, unsigned rows)
{
    bool ok = false;
    return QByteArray(kOlympusStripSkip, '\0') + EncodeOlympus(sensorRows(width, rows, 200, 4000), width, ok);
}

QByteArray panasonicFile(unsigned width, unsigned rows)
{
    bool ok = false;
    return EncodePanasonic(sensorRows(width, rows, 200, 4000), width, kPanasonicSplit, ok);
}

// A 16-bit ORF whose strip is smaller than plain samples: the Olympus code.
const MakerRawFiles& olympusFiles()
{
    static const MakerRawFiles files(
        QJsonObject { { "kind", "orf" }, { "model", "E-M5" }, { "bits", 16 }, { "valid_bits", 12 } },
        QStringLiteral("orf"), int(kWidth), int(kHeight), olympusFile(kWidth, kHeight), int(kTinyWidth),
        int(kTinyHeight), olympusFile(kTinyWidth, kTinyHeight));
    return files;
}

// Compression 34316 with the split at 0x2008, the raw data offset given as a LONG.
const MakerRawFiles& panasonicFiles()
{
    static const MakerRawFiles files(QJsonObject { { "kind", "rw2" }, { "model", "DMC-GH1" }, { "compression", 34316 },
                                         { "compression_param", 4 }, { "raw_data_offset", true } },
        QStringLiteral("rw2"), int(kWidth), int(kHeight), panasonicFile(kWidth, kHeight), int(kTinyWidth),
        int(kTinyHeight), panasonicFile(kTinyWidth, kTinyHeight));
    return files;
}

void BM_OlympusPeer(benchmark::State& state, RawPeer peer)
{
    measureRawPeer(state, peer, olympusFiles(), asImage(sensorRows(kWidth, kHeight, 200, 4000)), int(kWidth));
}

void BM_PanasonicPeer(benchmark::State& state, RawPeer peer)
{
    measureRawPeer(state, peer, panasonicFiles(), asImage(sensorRows(kWidth, kHeight, 200, 4000)), int(kWidth));
}

} // namespace

BENCHMARK(BM_Olympus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Panasonic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OlympusPeer, dcraw, RawPeer::Dcraw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OlympusPeer, unprocessed_raw, RawPeer::UnprocessedRaw)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_PanasonicPeer, dcraw, RawPeer::Dcraw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_PanasonicPeer, unprocessed_raw, RawPeer::UnprocessedRaw)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_CanonCr2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanonCrw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanonCrwLowBits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SonyHuffman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sony8Bit)->Unit(benchmark::kMillisecond);
