// Decoding speed of the makers' raw row codecs (MB/s of 16-bit samples) on a 24-megapixel
// 14-bit Bayer image coded here (support/makerstreams): the Nikon, Pentax and Samsung Huffman
// codes and Samsung blocks of compression 32773, read from memory on one thread into fresh memory.
//
// Peer rows: the same stream in the camera file the tests' generator writes around it (a NEF with
// its decode table, a PEF with its Huffman table, SRWs of compression 32772 and 32773), decoded by
// `dcraw -D -4 -T` and `unprocessed_raw -T` run as programs, start-up (the same command on a
// 256 x 64 file of the kind) subtracted. Both peers decode on one thread; they also parse the file
// and write the samples as a 48 MB TIFF, work that ours does not do, so their rows are an upper
// bound of their decoding. Their samples are checked against the image once per row.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/makerhuffmancodecs.h"
#include "formats/codecs/raw/samsungblockcodecs.h"
#include "support/makerrawpeers.h"
#include "support/makerstreams.h"
#include "support/peerprogram.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <string>

namespace {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using namespace Nuvra::Bench;

constexpr int Width = 6000;
constexpr int Height = 4000;
// The peers' start-up file.
constexpr int TinyWidth = 256;
constexpr int TinyHeight = 64;
constexpr int Kinds = 4;
constexpr int NikonCurveSize = 16384;

const std::vector<uint16_t>& image()
{
    static const std::vector<uint16_t> samples = makerImage(Width, Height);
    return samples;
}

std::unique_ptr<BaseCodec> codecFor(int kind, BaseReadWrite* owner)
{
    static const std::vector<unsigned short> curve = [] {
        std::vector<unsigned short> c(16384);
        std::iota(c.begin(), c.end(), 0);
        return c;
    }();
    static const unsigned short predictors[4] = {};
    switch (kind) {
    case 0:
        return std::make_unique<NikonHuffmanCodec>(owner, 3, 0, predictors, curve);
    case 1:
        return std::make_unique<PentaxHuffmanCodec>(owner, pentaxCounts(), pentaxValues());
    case 2:
        return std::make_unique<SamsungHuffmanCodec>(owner);
    default: {
        auto codec = std::make_unique<SamsungCodec5>(owner);
        codec->Reset();
        return codec;
    }
    }
}

QByteArray streamOf(int kind, const std::vector<uint16_t>& samples, int width)
{
    return kind == 3 ? samsungBlockStream(samples, width)
                     : makerHuffmanStream(samples, width, static_cast<MakerCode>(kind));
}

void BM_MakerCodec(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    QByteArray stream = streamOf(kind, image(), Width);
    std::vector<uint16_t> decoded;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        const double cpuStart = processCpuMs();
        timer.start();
        // Fresh memory each time, as a peer's process has.
        decoded = std::vector<uint16_t>(image().size());
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite owner(&buffer, BaseReadWrite::LittleEndian);
        std::unique_ptr<BaseCodec> codec = codecFor(kind, &owner);
        for (int r = 0; r < Height; ++r)
            if (codec->DecodeRow(&decoded[size_t(r) * Width], Width) != Width) {
                state.SkipWithError("a row did not decode");
                return;
            }
        wall += double(timer.nsecsElapsed()) / 1e6;
        cpu += processCpuMs() - cpuStart;
    }
    if (decoded != image())
        state.SkipWithError("the rows did not decode to the image");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(decoded.size() * 2));
    const double runs = double(state.iterations());
    state.counters["wall_ms"] = wall / runs;
    state.counters["cpu_ms"] = cpu / runs;
    state.counters["MB_per_s"] = double(decoded.size()) * 2 / 1e6 / (wall / runs / 1e3);
    static const char* const names[] = { "Nikon", "Pentax", "Samsung Huffman", "Samsung blocks" };
    state.SetLabel(names[kind]);
}
BENCHMARK(BM_MakerCodec)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The generator's description of the camera file around each stream (its sizes and data added
// by MakerRawFiles): a Nikon decode table of version 0x44 0x30 (no split) with zero predictors
// and an identity curve; the Pentax maker note's table of the code the stream uses; Samsung row
// offsets, which the 32772 and 32773 decoders expect.
QJsonObject containerOf(int kind)
{
    switch (kind) {
    case 0: {
        QJsonArray curve;
        for (int i = 0; i < NikonCurveSize; ++i)
            curve.append(i);
        return { { "kind", "nef" }, { "model", "NIKON D7000" }, { "bits", 14 }, { "compression", 34713 },
            { "decode",
                QJsonObject {
                    { "version", 0x4430 }, { "predictors", QJsonArray { 0, 0, 0, 0 } }, { "curve", curve } } } };
    }
    case 1:
        return { { "kind", "pef" }, { "model", "PENTAX K10D" }, { "bits", 14 }, { "compression", 65535 },
            { "pentax_huffman", true } };
    default:
        return { { "kind", "srw" }, { "model", "NX100" }, { "bits", 14 }, { "compression", kind == 2 ? 32772 : 32773 },
            { "cfa", QJsonArray { 0, 1, 1, 2 } }, { "row_table", true } };
    }
}

const MakerRawFiles& filesOf(int kind)
{
    static const char* const suffixes[Kinds] = { "nef", "pef", "srw", "srw" };
    static std::unique_ptr<MakerRawFiles> made[Kinds];
    if (!made[kind])
        made[kind] = std::make_unique<MakerRawFiles>(containerOf(kind), QString::fromLatin1(suffixes[kind]), Width,
            Height, streamOf(kind, image(), Width), TinyWidth, TinyHeight,
            streamOf(kind, makerImage(TinyWidth, TinyHeight), TinyWidth));
    return *made[kind];
}

void BM_MakerCodecPeer(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const RawPeer peer = state.range(1) == 0 ? RawPeer::Dcraw : RawPeer::UnprocessedRaw;
    measureRawPeer(state, peer, filesOf(kind), image(), Width);
    static const char* const names[] = { "Nikon NEF", "Pentax PEF", "Samsung Huffman SRW", "Samsung blocks SRW" };
    state.SetLabel(std::string(names[kind]) + (peer == RawPeer::Dcraw ? ", dcraw" : ", unprocessed_raw"));
}
BENCHMARK(BM_MakerCodecPeer)
    ->ArgsProduct({ benchmark::CreateDenseRange(0, Kinds - 1, 1), { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
