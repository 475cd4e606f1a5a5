// Decoding speed of the makers' raw row codecs (MB/s of 16-bit samples) on a 24-megapixel
// 14-bit Bayer image coded here (support/makerstreams): the Nikon, Pentax and Samsung Huffman
// codes and Samsung blocks of compression 32773, read from memory on one thread. No peer reads
// these bare streams (they need the makers' whole files), so the rows stand alone.

#include "document/fileformat/basereadwrite.h"
#include "document/fileformat/codecs/raw/makerhuffmancodecs.h"
#include "document/fileformat/codecs/raw/samsungblockcodecs.h"
#include "support/makerstreams.h"

#include <QtCore/QBuffer>

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>

namespace {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using namespace Nuvra::Bench;

constexpr int Width = 6000;
constexpr int Height = 4000;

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

void BM_MakerCodec(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    QByteArray stream = kind == 3 ? samsungBlockStream(image(), Width)
                                  : makerHuffmanStream(image(), Width, static_cast<MakerCode>(kind));
    std::vector<uint16_t> decoded(image().size());
    for (auto _ : state) {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite owner(&buffer, BaseReadWrite::LittleEndian);
        std::unique_ptr<BaseCodec> codec = codecFor(kind, &owner);
        for (int r = 0; r < Height; ++r)
            if (codec->DecodeRow(&decoded[size_t(r) * Width], Width) != Width) {
                state.SkipWithError("a row did not decode");
                return;
            }
    }
    if (decoded != image())
        state.SkipWithError("the rows did not decode to the image");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(decoded.size() * 2));
    static const char* const names[] = { "Nikon", "Pentax", "Samsung Huffman", "Samsung blocks" };
    state.SetLabel(names[kind]);
}
BENCHMARK(BM_MakerCodec)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
