// Decoding and encoding a 24-megapixel JPEG (6000 x 4000, quality 92) through the JPEG format,
// beside the command-line tools of the same library on the same file in the same run: djpeg and
// cjpeg (with the format's own settings: no chroma subsampling, optimised tables, and with cjpeg's
// defaults), and vips when it is installed. The tools' times include starting the process and
// reading or writing their files in the page cache; ours include storing into the tiled plane.

#include "document/metadata.h"
#include "formats/jpeg/fileformatjpeg.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "support/jpegtools.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Test;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A photo-like source: smooth gradients with fine noise, so that the entropy coder has work.
QByteArray sourcePpm()
{
    QByteArray bytes = "P6\n" + QByteArray::number(kWidth) + " " + QByteArray::number(kHeight) + "\n255\n";
    const qsizetype header = bytes.size();
    bytes.resize(header + qsizetype(kWidth) * kHeight * 3);
    unsigned seed = 12345;
    char* out = bytes.data() + header;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int(seed >> 28) - 8;
            *out++ = static_cast<char>(std::clamp(x * 255 / kWidth + noise, 0, 255));
            *out++ = static_cast<char>(std::clamp(y * 255 / kHeight + noise, 0, 255));
            *out++ = static_cast<char>(std::clamp(((x + y) / 40 % 2) * 120 + 60 + noise, 0, 255));
        }
    return bytes;
}

struct Files
{
    QTemporaryDir dir;
    QString ppm;
    QString jpg;
    bool ok = false;

    Files()
    {
        ppm = dir.filePath(QStringLiteral("source.ppm"));
        jpg = dir.filePath(QStringLiteral("source.jpg"));
        ok = writeFile(ppm, sourcePpm())
            && runTool(QStringLiteral("cjpeg"),
                { QStringLiteral("-quality"), QStringLiteral("92"), QStringLiteral("-outfile"), jpg, ppm })
                   .ok;
    }
};

Files& files()
{
    static Files f;
    return f;
}

bool ready(benchmark::State& state, const char* tool = nullptr)
{
    if (!files().ok) {
        state.SkipWithError("cjpeg could not make the 24-megapixel file");
        return false;
    }
    if (tool && !haveTool(QString::fromLatin1(tool))) {
        state.SkipWithError("tool missing");
        return false;
    }
    return true;
}

PixelPlane decode()
{
    const FileFormatJpeg format;
    QFile device(files().jpg);
    PixelPlane plane;
    ProfilePtr profile;
    shared_ptr<MetaData> metadata;
    format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr);
    return plane;
}

void BM_DecodeFormat(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        PixelPlane plane = decode();
        benchmark::DoNotOptimize(plane.width());
    }
}

void BM_DecodeDjpeg(benchmark::State& state)
{
    if (!ready(state, "djpeg"))
        return;
    for (auto _ : state)
        runTool(QStringLiteral("djpeg"),
            { QStringLiteral("-pnm"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), files().jpg });
}

void BM_DecodeVips(benchmark::State& state)
{
    if (!ready(state, "vips"))
        return;
    const QString out = files().dir.filePath(QStringLiteral("decoded.v"));
    for (auto _ : state)
        runTool(QStringLiteral("vips"), { QStringLiteral("copy"), files().jpg, out });
}

void BM_EncodeFormat(benchmark::State& state)
{
    if (!ready(state))
        return;
    const PixelPlane plane = decode();
    const FileFormatJpeg format;
    for (auto _ : state) {
        SaveOptionsPtr options = format.CreateNativeSaveOptions(CsRGB, TypeU8, plane.size(), CapProfile, {});
        static_cast<FileSaveOptionsJpeg&>(*options).quality = 92;
        options->data = plane;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        options->targetDevice = &buffer;
        if (!format.Save(options, nullptr))
            state.SkipWithError("save failed");
        benchmark::DoNotOptimize(buffer.data().size());
    }
}

void BM_EncodeCjpegSameSettings(benchmark::State& state)
{
    if (!ready(state, "cjpeg"))
        return;
    const QString out = files().dir.filePath(QStringLiteral("encoded.jpg"));
    for (auto _ : state)
        runTool(QStringLiteral("cjpeg"),
            { QStringLiteral("-quality"), QStringLiteral("92"), QStringLiteral("-sample"), QStringLiteral("1x1"),
                QStringLiteral("-optimize"), QStringLiteral("-outfile"), out, files().ppm });
}

void BM_EncodeCjpegDefaults(benchmark::State& state)
{
    if (!ready(state, "cjpeg"))
        return;
    const QString out = files().dir.filePath(QStringLiteral("encoded.jpg"));
    for (auto _ : state)
        runTool(QStringLiteral("cjpeg"),
            { QStringLiteral("-quality"), QStringLiteral("92"), QStringLiteral("-outfile"), out, files().ppm });
}

void BM_EncodeVips(benchmark::State& state)
{
    if (!ready(state, "vips"))
        return;
    const QString out = files().dir.filePath(QStringLiteral("encoded.jpg[Q=92]"));
    for (auto _ : state)
        runTool(QStringLiteral("vips"), { QStringLiteral("copy"), files().ppm, out });
}

} // namespace

BENCHMARK(BM_DecodeFormat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DecodeDjpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DecodeVips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeFormat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeCjpegSameSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeCjpegDefaults)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeVips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
