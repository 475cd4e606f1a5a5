// Decoding and encoding a 24-megapixel JPEG (6000 x 4000, quality 92) through the JPEG format,
// beside the command-line tools of the same library on the same file in the same run: djpeg and
// cjpeg (with the format's own settings: no chroma subsampling, optimised tables, and with cjpeg's
// defaults), and vips when it is installed. The tools' times include starting the process and
// reading or writing their files in the page cache; ours include storing into the tiled plane.
//
// BM_Decode and BM_Encode run ours and the peer in turn in every iteration, so that a busy spell
// of a shared machine falls on both alike, and report the medians: ours_ms, djpeg_ms or vips_ms
// (the peer's start-up, the same command on an 8 x 8 file, subtracted) and the peer's time over
// ours (above 1 ours is faster). djpeg writes its PPM to /dev/null. vips reads the PPM from the
// page cache and writes the file there, with the format's own settings: quality 92, optimised
// tables, no chroma subsampling (vips' own choice at that quality).

#include "document/metadata.h"
#include "formats/jpeg/fileformatjpeg.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "support/jpegtools.h"
#include "support/peerprogram.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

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

// The size of the files the peers' start-up is measured on.
constexpr int kTinySide = 8;

QByteArray tinyPpm()
{
    QByteArray bytes = "P6\n" + QByteArray::number(kTinySide) + " " + QByteArray::number(kTinySide) + "\n255\n";
    bytes.append(QByteArray(kTinySide * kTinySide * 3, char(128)));
    return bytes;
}

struct Files
{
    QTemporaryDir dir;
    QString ppm;
    QString jpg;
    QString tinyPpm;
    QString tinyJpg;
    bool ok = false;

    Files()
    {
        ppm = dir.filePath(QStringLiteral("source.ppm"));
        jpg = dir.filePath(QStringLiteral("source.jpg"));
        tinyPpm = dir.filePath(QStringLiteral("tiny.ppm"));
        tinyJpg = dir.filePath(QStringLiteral("tiny.jpg"));
        const auto encode = [](const QString& from, const QString& to) {
            return runTool(QStringLiteral("cjpeg"),
                { QStringLiteral("-quality"), QStringLiteral("92"), QStringLiteral("-outfile"), to, from })
                .ok;
        };
        ok = writeFile(ppm, sourcePpm()) && encode(ppm, jpg) && writeFile(tinyPpm, ::tinyPpm())
            && encode(tinyPpm, tinyJpg);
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

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Ours, timed by `ours`, and the peer's program in turn; the medians and their ratio as counters.
template <class Ours>
void beside(benchmark::State& state, Ours&& ours, const Nuvra::Bench::PeerProgram& peer, const QStringList& arguments,
    const char* peerCounter, const char* ratioCounter)
{
    if (!peer.available()) {
        state.SkipWithError("peer missing");
        return;
    }
    std::vector<double> mine, theirs;
    for (auto _ : state) {
        const double ms = ours();
        if (ms < 0) {
            state.SkipWithError("ours failed");
            return;
        }
        mine.push_back(ms);
        const Nuvra::Bench::PeerTimes t = peer.run(arguments);
        if (!t.ok) {
            state.SkipWithError("peer failed");
            return;
        }
        theirs.push_back(t.wallMs);
    }
    state.counters["ours_ms"] = median(mine);
    state.counters[peerCounter] = median(theirs);
    state.counters[ratioCounter] = median(theirs) / median(mine);
}

void BM_Decode(benchmark::State& state)
{
    if (!ready(state))
        return;
    const auto djpeg = [](const QString& file) {
        return QStringList { QStringLiteral("-pnm"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), file };
    };
    const Nuvra::Bench::PeerProgram peer(QStringLiteral("djpeg"), djpeg(files().tinyJpg));
    beside(
        state,
        [] {
            const auto t0 = std::chrono::steady_clock::now();
            PixelPlane plane = decode();
            const double ms = msSince(t0);
            return plane.width() == kWidth ? ms : -1.0;
        },
        peer, djpeg(files().jpg), "djpeg_ms", "djpeg_over_ours");
}

void BM_Encode(benchmark::State& state)
{
    if (!ready(state))
        return;
    const PixelPlane plane = decode();
    const FileFormatJpeg format;
    const auto vips = [](const QString& from, const QString& to) {
        return QStringList { QStringLiteral("copy"), from, to + QStringLiteral("[Q=92,optimize_coding]") };
    };
    const Nuvra::Bench::PeerProgram peer(
        QStringLiteral("vips"), vips(files().tinyPpm, files().dir.filePath(QStringLiteral("tiny-out.jpg"))));
    beside(
        state,
        [&] {
            SaveOptionsPtr options = format.CreateNativeSaveOptions(CsRGB, TypeU8, plane.size(), CapProfile, {});
            static_cast<FileSaveOptionsJpeg&>(*options).quality = 92;
            options->data = plane;
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            options->targetDevice = &buffer;
            const auto t0 = std::chrono::steady_clock::now();
            const bool saved = format.Save(options, nullptr);
            const double ms = msSince(t0);
            return saved && buffer.data().size() > 0 ? ms : -1.0;
        },
        peer, vips(files().ppm, files().dir.filePath(QStringLiteral("encoded-vips.jpg"))), "vips_ms", "vips_over_ours");
}

} // namespace

BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_DecodeFormat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DecodeDjpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DecodeVips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeFormat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeCjpegSameSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeCjpegDefaults)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeVips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
