// PNG decode and encode of a 24-megapixel 8-bit RGB photo-like image (6000 x 4000: smooth
// gradients with fine noise), ours in memory beside `vips copy` on the same file in the same run.
// The peer runs as a subprocess, so its figures include starting the program and the file
// system; vips encodes with its default deflate level 6, as we do.

#include "datastorage/plane/planeops.h"
#include "document/fileformat/png/fileformatpng.h"
#include "document/fileformat/png/filesaveoptionspng.h"
#include "document/metadata.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;

PixelPlane makePlane()
{
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(Width, Height));
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeU8);
    std::mt19937 random(7);
    std::vector<unsigned char> row(size_t(Width) * 3);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const int noise = int(random() % 5) - 2;
            row[size_t(x) * 3] = static_cast<unsigned char>(std::clamp(x * 255 / Width + noise, 0, 255));
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(std::clamp(y * 255 / Height + noise, 0, 255));
            row[size_t(x) * 3 + 2] = static_cast<unsigned char>(std::clamp((x + y) % 256 + noise, 0, 255));
        }
        setData(plane, RectT<int>(0, y, Width, y + 1), row.data(), unsigned(row.size()), format);
    }
    return plane;
}

QByteArray encode(const PixelPlane& plane)
{
    FileFormatPNG format;
    SaveOptionsPtr options = format.CreateNativeSaveOptions(CsRGB, TypeU8, plane.size(), CapProfile, LostFeatures());
    options->data = plane;
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    options->targetDevice = &device;
    if (!format.Save(options, nullptr))
        std::abort();
    return bytes;
}

struct Fixture
{
    PixelPlane plane = makePlane();
    QByteArray file = encode(plane);
    QString dir = QDir::tempPath() + QStringLiteral("/bench_png_%1").arg(QCoreApplication::applicationPid());
    std::string png, vipsImage, out;
    bool vips = !QStandardPaths::findExecutable(QStringLiteral("vips")).isEmpty();

    Fixture()
    {
        QDir().mkpath(dir);
        png = (dir + QStringLiteral("/in.png")).toStdString();
        vipsImage = (dir + QStringLiteral("/in.v")).toStdString();
        out = dir.toStdString() + "/out";
        QFile f(QString::fromStdString(png));
        f.open(QIODevice::WriteOnly);
        f.write(file);
        f.close();
        if (vips)
            vips = std::system(("vips copy " + png + " " + vipsImage).c_str()) == 0;
    }
    ~Fixture() { QDir(dir).removeRecursively(); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_PngDecodeOurs(benchmark::State& state)
{
    Fixture& f = fixture();
    const FileFormatPNG format;
    for (auto _ : state) {
        QByteArray bytes = f.file;
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata;
        if (!format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane);
    }
    state.counters["MB"] = double(f.file.size()) / 1e6;
}

void BM_PngDecodeVips(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.vips) {
        state.SkipWithError("vips is not installed");
        return;
    }
    for (auto _ : state) {
        if (std::system(("vips copy " + f.png + " " + f.out + ".v").c_str()) != 0)
            state.SkipWithError("vips failed");
    }
}

void BM_PngEncodeOurs(benchmark::State& state)
{
    Fixture& f = fixture();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = encode(f.plane);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["MB"] = double(size) / 1e6;
}

void BM_PngEncodeVips(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.vips) {
        state.SkipWithError("vips is not installed");
        return;
    }
    for (auto _ : state) {
        if (std::system(("vips copy " + f.vipsImage + " " + f.out + ".png").c_str()) != 0)
            state.SkipWithError("vips failed");
    }
    state.counters["MB"] = double(QFile(QString::fromStdString(f.out + ".png")).size()) / 1e6;
}

} // namespace

BENCHMARK(BM_PngDecodeOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PngDecodeVips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PngEncodeOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PngEncodeVips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
