// PNG decode and encode of the 24-megapixel photo-like 8-bit RGB image, ours in memory beside
// libvips called in-process on the same bytes in the same run, so that neither side pays a
// program's start-up or a file system.
//
// What the peer does differently: vips decodes with libspng (or libpng) into one interleaved
// buffer, we into a tiled plane. Both encode at deflate level 6 with adaptive row filters (vips'
// filter=all: libpng's least sum of differences per row; ours: the least byte entropy per row),
// since vips' default is no filter at all.

#include "document/metadata.h"
#include "formats/png/fileformatpng.h"
#include "formats/png/filesaveoptionspng.h"

#include "support/peerlibraries.h"
#include "support/photoimage.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>

#include <benchmark/benchmark.h>

#ifdef NUVRA_BENCH_VIPS
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#endif

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Bench;

namespace {

QByteArray encode(const PixelPlane& plane)
{
    FileFormatPNG format;
    SaveOptionsPtr options = format.CreateNativeSaveOptions(CsRGB, TypeU8, plane.size(), CapProfile, LostFeatures());
    auto* png = dynamic_cast<FileSaveOptionsPNG*>(options.get());
    if (!png)
        std::abort();
    png->compression = FileSaveOptionsPNG::DefaultCompression;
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
    PixelPlane plane = photoPlane(3);
    std::vector<std::uint8_t> pixels = photoPixels(3);
    QByteArray file = encode(plane);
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
#ifdef NUVRA_BENCH_VIPS
    Fixture& f = fixture();
    if (!startVips(0)) {
        state.SkipWithError("vips could not start");
        return;
    }
    for (auto _ : state) {
        VipsImage* image = vips_image_new_from_buffer(
            f.file.constData(), std::size_t(f.file.size()), "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
        std::size_t bytes = 0;
        void* mem = image ? vips_image_write_to_memory(image, &bytes) : nullptr;
        if (!mem)
            state.SkipWithError("vips failed");
        g_free(mem);
        if (image)
            g_object_unref(image);
    }
    state.SetLabel("vips in-process: the PNG bytes into one interleaved buffer");
#else
    state.SkipWithError("built without vips");
#endif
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
#ifdef NUVRA_BENCH_VIPS
    Fixture& f = fixture();
    if (!startVips(0)) {
        state.SkipWithError("vips could not start");
        return;
    }
    VipsImage* image
        = vips_image_new_from_memory(f.pixels.data(), f.pixels.size(), PhotoWidth, PhotoHeight, 3, VIPS_FORMAT_UCHAR);
    std::size_t size = 0;
    for (auto _ : state) {
        void* buffer = nullptr;
        if (vips_pngsave_buffer(image, &buffer, &size, "compression", FileSaveOptionsPNG::DefaultCompression, "filter",
                VIPS_FOREIGN_PNG_FILTER_ALL, nullptr)
            != 0)
            state.SkipWithError("vips failed");
        g_free(buffer);
    }
    g_object_unref(image);
    state.counters["MB"] = double(size) / 1e6;
    state.SetLabel("vips in-process: one interleaved buffer to PNG bytes, filter=all, level 6");
#else
    state.SkipWithError("built without vips");
#endif
}

} // namespace

BENCHMARK(BM_PngDecodeOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PngDecodeVips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PngEncodeOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PngEncodeVips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
