// What tile memory costs everything built on it, in one run on the 24-megapixel photo-like image:
// the readers (JPEG, 8-bit TIFF uncompressed / LZW with predictor / Deflate / JPEG, PNG, BMP), the Gaussian
// blur at sigma 1 and 3, the hard lens-blur workers at radius 20, allocating and filling a plane,
// and the converter program against vips, process to process.
//
// Each row's label says what its peer does differently. Peers run as programs have their start-up
// (the same command on a one-pixel file) subtracted, except in the process-to-process rows, which
// time whole programs as a user meets them. Counters: ms (wall per call), cpu_ms where CPU time is
// the measure.

#include "datastorage/blur/gaussblur.h"
#include "datastorage/plane/planeops.h"
#include "document/metadata.h"
#include "filtercores/lensblur/bokehkernel.h"
#include "filtercores/lensblur/lensblurintthread.h"
#include "filtercores/lensblur/markupvalhelper.h"
#include "formats/bmp/fileformatbmp.h"
#include "formats/jpeg/fileformatjpeg.h"
#include "formats/png/fileformatpng.h"
#include "formats/tiff/fileformattiff.h"
#include "support/peerlibraries.h"
#include "support/peerprogram.h"
#include "support/photoimage.h"

#if __has_include("datastorage/tiles/tilepool.h")
#include "datastorage/tiles/tilepool.h"
// Defined only when the pool's header is found, so the same source builds with or without it.
// BM_AllocFill_Ours reads it twice: to trim the pools before a fresh run and to choose the
// two-argument switchTo.
#define NUVRA_BENCH_TILEPOOL 1
#endif

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <benchmark/benchmark.h>

#ifdef NUVRA_BENCH_VIPS
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#endif

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>

using namespace Nuvra;
using namespace Nuvra::Bench;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

namespace {

using Clock = std::chrono::steady_clock;

// Fractional milliseconds on the steady clock, which a change of the system time cannot move
// backwards.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The test files, made once per run in a temporary folder: the photo as PPM, JPEG (quality 92),
// PNG and 24-bit BMP (written by vips), and 8-bit TIFF in strips of 16 rows, uncompressed, LZW with
// the horizontal predictor, Deflate and JPEG (YCbCr with 2 x 2 chroma, as tiffcp writes it). Beside each, a one-pixel
// file of the same kind for the peers' start-up.
struct Files
{
    // Also receives what the peers write (out.tif, out.v, conv-ours.tif and so on). QTemporaryDir
    // deletes the folder with its contents when files()' static object is destroyed at exit.
    QTemporaryDir dir;
    bool ok = false;

    QString path(const QString& name) const { return dir.filePath(name); }

    Files()
    {
        // The && chain stops at the first failure, and its order matters: both PPM files must
        // exist before cjpeg and vips read them. A missing program therefore leaves ok false and
        // no later step runs.
        ok = write(QStringLiteral("photo.ppm"), photoPpm()) && write(QStringLiteral("pixel.ppm"), photoPpm(1, 1))
            && make(QStringLiteral("cjpeg"), { "-quality", "92", "-outfile", "photo.jpg", "photo.ppm" })
            && make(QStringLiteral("cjpeg"), { "-quality", "92", "-outfile", "pixel.jpg", "pixel.ppm" })
            && make(QStringLiteral("vips"), { "copy", "photo.ppm", "photo.png" })
            && make(QStringLiteral("vips"), { "copy", "pixel.ppm", "pixel.png" })
            && make(QStringLiteral("vips"), { "copy", "pixel.ppm", "pixel.v" })
            && make(QStringLiteral("vips"), { "copy", "photo.ppm", "photo.bmp" })
            && make(QStringLiteral("vips"), { "copy", "pixel.ppm", "pixel.bmp" });
        // Testing ok first means that after one failure no further tool is started and ok cannot
        // turn true again.
        for (const char* c : { "none", "lzw:2", "zip", "jpeg" })
            for (const char* name : { "photo", "pixel" })
                ok = ok && tiff(name, c);
    }

    // The compression is tiffcp's own option text, with the colon replaced for the file name:
    // "photo" and "lzw:2" give photo-lzw_2.tif. The conversion rows at the end spell that name
    // out, so a change here must be made there too.
    static QString tiffName(const char* name, const char* compression)
    {
        return QString::fromLatin1(name) + QLatin1Char('-') + QString::fromLatin1(compression).replace(':', '_')
            + QStringLiteral(".tif");
    }

private:
    // The QFile is closed as the function returns, so the data has left its buffer before the next
    // program opens the file. A short write counts as failure.
    bool write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    bool make(const QString& program, const QStringList& args)
    {
        QStringList full;
        // An argument with a dot is taken for a file name and placed in the folder; the others
        // pass unchanged. So "-quality" and "92" stay as they are and "photo.jpg" becomes a full
        // path, but an option value such as "0.5" would be turned into a path as well.
        for (const QString& a : args)
            full << (a.contains('.') ? path(a) : a);
        return runProgram(program, full).ok;
    }

    bool tiff(const char* name, const char* compression)
    {
        const QString raw = path(QString::fromLatin1(name) + QStringLiteral("-raw.tif"));
        // The uncompressed intermediate is made by the first compression asked for and reused by
        // the other three, so vips runs once for the photo and once for the pixel.
        if (!QFile::exists(raw)
            && !runProgram(QStringLiteral("vips"),
                { "copy", path(QString::fromLatin1(name) + QStringLiteral(".ppm")), raw + "[compression=none]" })
                    .ok)
            return false;
        // Strips of 16 rows in every variant, "none" included, so the cases differ in compression
        // and not in strip layout.
        return runProgram(
            QStringLiteral("tiffcp"), { "-c", compression, "-r", "16", raw, path(tiffName(name, compression)) })
            .ok;
    }
};

Files& files()
{
    // Built on the first call, whichever benchmark makes it, and shared by the rest of the run.
    // The slow file making thus falls outside the timed loops, since callers reach it before their
    // loop starts.
    static Files f;
    return f;
}

bool ready(benchmark::State& state)
{
    // SkipWithError only marks the run as failed and does not leave the benchmark, so callers must
    // return when this gives false.
    if (!files().ok)
        state.SkipWithError("the test files could not be made (cjpeg, vips and tiffcp are needed)");
    return files().ok;
}

// Only the plane reaches the caller; the profile and metadata are read too, as in a real load, and
// dropped on return. The device is handed over unopened.
template <class Format> bool load(const QString& path, PixelPlane& plane)
{
    const Format format;
    QFile device(path);
    ProfilePtr profile;
    shared_ptr<MetaData> metadata;
    return format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr);
}

// Our reader: wall and CPU time (all threads) per load.
template <class Format> void readOurs(benchmark::State& state, const QString& name)
{
    if (!ready(state))
        return;
    // Summed by hand because the counters cover just the load, while the framework's own time
    // covers the whole loop body.
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        // A new plane for each pass, so no load writes into tiles left from the one before. It is
        // destroyed at the end of the body, after both clocks are read, so releasing it is not
        // counted.
        PixelPlane plane;
        const double cpu0 = processCpuMs();
        const Clock::time_point t0 = Clock::now();
        if (!load<Format>(files().path(name), plane)) {
            state.SkipWithError("load failed");
            return;
        }
        wall += msSince(t0);
        cpu += processCpuMs() - cpu0;
        benchmark::DoNotOptimize(plane.width());
    }
    state.counters["ms"] = wall / double(state.iterations());
    state.counters["cpu_ms"] = cpu / double(state.iterations());
}

// pixelArgs must be the same command as args, but on the one-pixel file, because its time stands
// for the start-up that is taken off. The ms and cpu_ms counters are the figures to compare with
// readOurs; the framework's own time column covers everything peer.run does.
void readPeer(benchmark::State& state, const QString& program, const QStringList& pixelArgs, const QStringList& args,
    const char* label)
{
    if (!ready(state))
        return;
    const PeerProgram peer(program, pixelArgs);
    if (!peer.available()) {
        state.SkipWithError("peer missing");
        return;
    }
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const PeerTimes t = peer.run(args);
        // One failed run ends the row without counters, so a partial average is never shown.
        if (!t.ok) {
            state.SkipWithError("peer failed");
            return;
        }
        wall += t.wallMs;
        cpu += t.cpuMs;
    }
    state.counters["ms"] = wall / double(state.iterations());
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["startup_ms"] = peer.startup().wallMs;
    state.SetLabel(label);
}

// ---- JPEG -------------------------------------------------------------------------------------

void BM_JpegDecode_Ours(benchmark::State& state)
{
    readOurs<FileFormatJpeg>(state, QStringLiteral("photo.jpg"));
}

void BM_JpegDecode_Djpeg(benchmark::State& state)
{
    // Fetched before readPeer checks for readiness, because the argument lists need the paths. If
    // making the files failed, these are merely names, and readPeer skips before using them.
    const Files& f = files();
    readPeer(state, QStringLiteral("djpeg"), { "-outfile", "/dev/null", f.path("pixel.jpg") },
        { "-outfile", "/dev/null", f.path("photo.jpg") },
        "djpeg: same library and IDCT, writes interleaved rows to /dev/null; no tiled plane");
}

// ---- TIFF -------------------------------------------------------------------------------------

void BM_TiffRead_Ours(benchmark::State& state, const char* compression)
{
    // The same string picks the file here and was tiffcp's -c option when the file was made, so it
    // must be one of the four listed in the Files constructor.
    readOurs<FileFormatTiff>(state, Files::tiffName("photo", compression));
}

void BM_TiffRead_Tiffcp(benchmark::State& state, const char* compression)
{
    const Files& f = files();
    // Output is uncompressed, so no encoder time is mixed into the decoding figure.
    readPeer(state, QStringLiteral("tiffcp"),
        { "-c", "none", f.path(Files::tiffName("pixel", compression)), f.path("out-pixel.tif") },
        { "-c", "none", f.path(Files::tiffName("photo", compression)), f.path("out.tif") },
        "tiffcp -c none: decodes strip by strip into one buffer and writes them to a file in the page cache; "
        "no planes");
}

void BM_TiffRead_Vips(benchmark::State& state, const char* compression)
{
    const Files& f = files();
    readPeer(state, QStringLiteral("vips"), { "copy", f.path(Files::tiffName("pixel", compression)), f.path("o.v") },
        { "copy", f.path(Files::tiffName("photo", compression)), f.path("out.v") },
        "vips copy to .v: decodes into interleaved buffers on all cores and writes 72 MB to the page cache");
}

// ---- PNG --------------------------------------------------------------------------------------

void BM_PngDecode_Ours(benchmark::State& state)
{
    readOurs<FileFormatPNG>(state, QStringLiteral("photo.png"));
}

void BM_PngDecode_Vips(benchmark::State& state)
{
    const Files& f = files();
    readPeer(state, QStringLiteral("vips"), { "copy", f.path("pixel.png"), f.path("o.v") },
        { "copy", f.path("photo.png"), f.path("out.v") },
        "vips copy to .v: libpng (or libspng) into interleaved rows, writes 72 MB to the page cache");
}

// ---- BMP --------------------------------------------------------------------------------------

void BM_BmpDecode_Ours(benchmark::State& state)
{
    readOurs<FileFormatBMP>(state, QStringLiteral("photo.bmp"));
}

void BM_BmpDecode_Vips(benchmark::State& state)
{
    const Files& f = files();
    readPeer(state, QStringLiteral("vips"), { "copy", f.path("pixel.bmp"), f.path("o.v") },
        { "copy", f.path("photo.bmp"), f.path("out.v") },
        "vips copy to .v: the BMP through its ImageMagick loader, writes 72 MB to the page cache");
}

// ---- Gaussian blur ----------------------------------------------------------------------------

void BM_GaussBlur_Ours(benchmark::State& state)
{
    const float sigma = float(state.range(0));
    // Made on the first call and shared by both sigmas, outside the timed part.
    static const PixelPlane source = photoPlane(3);
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    // This changes the process-wide pool, and the setting stays in force for the benchmarks that
    // run after this one.
    QThreadPool::globalInstance()->setMaxThreadCount(allCores());
    double wall = 0;
    for (auto _ : state) {
        PixelPlane work = source; // shares the tiles; the blur un-shares what it writes
        const Clock::time_point t0 = Clock::now();
        // Source and target are the same plane and both rectangles are the whole image. Since work
        // shares its tiles with source at this point, the cost of un-sharing them falls inside the
        // timed span.
        Bluring_CLT<unsigned char>(
            &work, &work, PointT<float>(sigma, sigma), work.rect(), rgb, work.rect(), nullptr, true, false);
        wall += msSince(t0);
    }
    state.counters["ms"] = wall / double(state.iterations());
}

void BM_GaussBlur_Vips(benchmark::State& state)
{
#ifdef NUVRA_BENCH_VIPS
    const double sigma = double(state.range(0));
    // Must outlive the image: vips_image_new_from_memory refers to this buffer and does not copy
    // it.
    static const std::vector<std::uint8_t> pixels = photoPixels(3);
    if (!startVips(0)) {
        state.SkipWithError("vips could not start");
        return;
    }
    VipsImage* image
        = vips_image_new_from_memory(pixels.data(), pixels.size(), PhotoWidth, PhotoHeight, 3, VIPS_FORMAT_UCHAR);
    double wall = 0;
    for (auto _ : state) {
        VipsImage* out = nullptr;
        const Clock::time_point t0 = Clock::now();
        // min_ampl is the height at which the mask is cut. A Gaussian falls to exp(-x*x /
        // (2*sigma*sigma)), which at x = 3 sigma is exp(-4.5), about 0.011; so sigma 1 reaches
        // about 3 pixels and sigma 3 about 9.
        if (vips_gaussblur(
                image, &out, sigma, "precision", VIPS_PRECISION_APPROXIMATE, "min_ampl", std::exp(-4.5), nullptr)
            != 0) {
            state.SkipWithError("gaussblur failed");
            // Leaves the loop instead of returning, so that the image is still released below.
            break;
        }
        std::size_t bytes = 0;
        // vips evaluates lazily: the call above mostly sets up the operation, and the pixels are
        // computed here. The timer must therefore span both calls.
        void* mem = vips_image_write_to_memory(out, &bytes);
        wall += msSince(t0);
        // The buffer belongs to the caller and must go back through g_free. Both releases come
        // after the clock is read.
        g_free(mem);
        g_object_unref(out);
    }
    g_object_unref(image);
    state.counters["ms"] = wall / double(state.iterations());
    state.SetLabel("vips gaussblur precision=approximate (box passes), mask cut at 3 sigma as our boxes end, all "
                   "cores, from and into one interleaved buffer; no clamp or alpha options");
#else
    state.SkipWithError("built without vips");
#endif
}

// ---- hard lens blur ---------------------------------------------------------------------------

void BM_LensHard(benchmark::State& state)
{
    using namespace Nuvra::Document::Filters;
    constexpr int Tile = 512;
    const int radius = int(state.range(0));
    static const PixelPlane source = photoPlane(3);
    PixelPlane target(source.channelSet(7), TypeU8, source.size());
    const MarkupValHelper full;
    sHardBlurJob job;
    job.markup = const_cast<MarkupValHelper*>(&full);
    // One level per pixel of radius until the cap is reached, then fewer, wider steps. The radius
    // must be at least 1, since the level radii below are divided by lastLevel.
    job.lastLevel = std::min(LensHardMaxLastLevel, radius);
    job.maxRadius = radius;
    for (int i = 0; i <= job.lastLevel; ++i) {
        // Levels are spread evenly from 0 to the full radius. With radius 20 and a lastLevel of
        // 10, for instance, they would be 0, 2, 4 up to 20. Radius and kernel are pushed together,
        // so index i means the same level in both lists.
        job.levelRadius.push_back(float(i) * float(radius) / float(job.lastLevel));
        Nuvra::MatrixDynamic<unsigned char> k;
        GetMaskCircle(job.levelRadius.back(), k);
        job.levelKernels.push_back(k);
    }
    job.tileSize = SizeT<int>(Tile, Tile);
    // A tile plus the radius on each side: 512 + 2 * 20 = 552 for radius 20, but never more than
    // the image itself.
    job.extSize = SizeT<int>(std::min(PhotoWidth, Tile + 2 * radius), std::min(PhotoHeight, Tile + 2 * radius));
    job.source = &source;
    // The job holds plain addresses of source, target and the markup, so these must stay alive and
    // in place while the pool works.
    job.target = &target;
    job.channels = source.channelSet(7);
    std::deque<RectT<int>> tiles;
    // Tiles go row by row and are clipped at the right and bottom edges. In a 6000 x 4000 image
    // the last column would start at 5632 and be 368 wide, and the grid would have 12 x 8 = 96
    // tiles.
    for (int y = 0; y < PhotoHeight; y += Tile)
        for (int x = 0; x < PhotoWidth; x += Tile)
            tiles.push_back(RectT<int>(x, y, std::min(x + Tile, PhotoWidth), std::min(y + Tile, PhotoHeight)));
    // No more workers than tiles, as an extra one would have nothing to take.
    const int workers = std::min(QThread::idealThreadCount(), int(tiles.size()));
    double wall = 0;
    for (auto _ : state) {
        // Assigning to the same object keeps the address stored in job.target valid; a new
        // variable here would leave the job pointing at the old plane.
        target = PixelPlane(source.channelSet(7), TypeU8, source.size()); // fresh, as the effect writes
        const Clock::time_point t0 = Clock::now();
        // Created after the clock starts, so setting up the workers is part of the measured cost.
        FilterThreadManager<LensBlurIntThread<unsigned char>> pool;
        pool.Init(&job, workers);
        if (!pool.Evaluate(tiles, nullptr))
            state.SkipWithError("the pool failed");
        wall += msSince(t0);
    }
    state.counters["ms"] = wall / double(state.iterations());
}

// ---- allocate and fill ------------------------------------------------------------------------

constexpr std::size_t RgbaBytes = std::size_t(PhotoWidth) * PhotoHeight * 4;

// Every tile of a new 24-megapixel RGBA plane written whole, tile by tile, as readers and
// effects write. fresh: the pools hand their memory back first, so pages are faulted in as
// calloc's are.
void BM_AllocFill_Ours(benchmark::State& state)
{
    const bool fresh = state.range(0) != 0;
    const ChannelSet rgba { ChRed, ChGreen, ChBlue, ChAlpha };
    double wall = 0;
    for (auto _ : state) {
#ifdef NUVRA_BENCH_TILEPOOL
        // Done before the clock starts, so only the page faults that follow are measured and not
        // the trimming.
        if (fresh)
            TilePool::trim();
        // Fits only because the memset below overwrites the complete tile; a loop that wrote just
        // part of one should not ask for this mode.
        constexpr auto whole = DataChannel::TileReadWrite::WholeTile;
#endif
        const Clock::time_point t0 = Clock::now();
        {
            // The plane is constructed inside the timed span, since allocation is half of what is
            // measured.
            PixelPlane plane(rgba, TypeU8, SizeT<int>(PhotoWidth, PhotoHeight));
            for (Channel c : rgba) {
                DataChannel* ch = plane.channelReadWrite(c);
                DataChannel::TileReadWrite writer(ch, -1, DataChannel::TileReadWrite::QuickProbe);
                for (int i = 0; i < ch->tileCount(); ++i) {
#ifdef NUVRA_BENCH_TILEPOOL
                    writer.switchTo(i, whole);
#else
                    writer.switchTo(i);
#endif
                    // TileElements counts elements, and it equals the byte count here only because
                    // the plane is TypeU8. The value differs by channel.
                    std::memset(writer.data(), int(c) + 1, TileElements);
                }
            }
            // Read while the plane still exists, so giving its tiles back is not in the figure.
            // The calloc row does include its free.
            wall += msSince(t0);
            benchmark::DoNotOptimize(plane.width());
        }
    }
    state.counters["ms"] = wall / double(state.iterations());
    state.SetLabel(fresh ? "fresh pages" : "recycled pages");
}

void BM_AllocFill_Calloc(benchmark::State& state)
{
    const bool fresh = state.range(0) != 0;
    void* kept = fresh ? nullptr : std::calloc(RgbaBytes, 1);
    // Touches every page before timing starts. Memory fresh from calloc may not be backed by real
    // pages yet, and the first recycled pass would otherwise pay for the faults.
    if (kept)
        std::memset(kept, 1, RgbaBytes);
    double wall = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        void* p = fresh ? std::calloc(RgbaBytes, 1) : kept;
        if (!fresh)
            std::memset(p, 0, RgbaBytes); // what calloc does to reused memory
        std::memset(p, 3, RgbaBytes);
        // Makes the contents count as used; without it the compiler could drop the memset, as the
        // block is freed without being read.
        benchmark::DoNotOptimize(p);
        if (fresh)
            std::free(p);
        wall += msSince(t0);
    }
    // Null in the fresh case, where free does nothing.
    std::free(kept);
    state.counters["ms"] = wall / double(state.iterations());
    state.SetLabel(fresh ? "calloc + memset of 96 MB, fresh pages (glibc maps the block anew), one thread"
                         : "memset to zero then memset of one kept 96 MB block, one thread");
}

// ---- process to process -----------------------------------------------------------------------

void BM_Convert_Process(benchmark::State& state, const char* input, bool vips)
{
    if (!ready(state))
        return;
    // The link names the running benchmark, so the converter is looked for one folder above it:
    // from build/release/bench it is build/release/lentiko-convert. This does not depend on the
    // working directory, but it needs Linux's /proc.
    const QString converter = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath()
        + QStringLiteral("/../lentiko-convert");
    const QString tool = vips ? QStringLiteral("vips") : converter;
    // vips is a bare program name and the converter a path, so passing either test is enough.
    if (!haveProgram(tool) && !QFile::exists(tool)) {
        state.SkipWithError("program missing");
        return;
    }
    const QString in = files().path(QString::fromLatin1(input));
    const QString out = files().path(vips ? QStringLiteral("conv-vips.tif") : QStringLiteral("conv-ours.tif"));
    // These are taskset's arguments: pin to CPU 0, then the program with its own arguments. The
    // bracketed suffix is vips' way of passing save options with the file name.
    const QStringList args = vips ? QStringList { "-c", "0", "vips", "copy", in, out + "[compression=none]" }
                                  : QStringList { "-c", "0", tool, in, out };
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        // VIPS_CONCURRENCY=1 keeps vips to one worker thread, so several do not compete for the
        // single core. No start-up is subtracted here.
        const PeerTimes t = runProgram(QStringLiteral("taskset"), args, { "VIPS_CONCURRENCY=1" });
        if (!t.ok) {
            state.SkipWithError("conversion failed");
            return;
        }
        wall += t.wallMs;
        cpu += t.cpuMs;
    }
    state.counters["ms"] = wall / double(state.iterations());
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    // The two save differently: ours, as every save, through a temporary file that is flushed to
    // disk (fsync) and renamed over the target; vips writes the target in place without a sync,
    // so that wall time beside cpu_ms shows what the durable save costs.
    state.SetLabel(vips
            ? "vips copy to an uncompressed TIFF, whole program pinned to one core; writes in place, no fsync"
            : "lentiko-convert to an uncompressed TIFF, whole program pinned to one core; temporary file, "
              "fsync and rename");
}

} // namespace

// The first argument after the function is the row's label and the rest go to the function. Real
// time is used because much of the work happens in other threads or processes, which the main
// thread's CPU time would miss.
#define ROW(fn, ...) BENCHMARK_CAPTURE(fn, __VA_ARGS__)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)

BENCHMARK(BM_JpegDecode_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_JpegDecode_Djpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
ROW(BM_TiffRead_Ours, none, "none");
ROW(BM_TiffRead_Tiffcp, none, "none");
ROW(BM_TiffRead_Vips, none, "none");
// The label is a plain word for the report, while the string is tiffcp's option, where 2 selects
// the horizontal predictor.
ROW(BM_TiffRead_Ours, lzw_predictor, "lzw:2");
ROW(BM_TiffRead_Tiffcp, lzw_predictor, "lzw:2");
ROW(BM_TiffRead_Vips, lzw_predictor, "lzw:2");
ROW(BM_TiffRead_Ours, deflate, "zip");
ROW(BM_TiffRead_Tiffcp, deflate, "zip");
ROW(BM_TiffRead_Vips, deflate, "zip");
ROW(BM_TiffRead_Ours, jpeg, "jpeg");
ROW(BM_TiffRead_Tiffcp, jpeg, "jpeg");
ROW(BM_TiffRead_Vips, jpeg, "jpeg");
BENCHMARK(BM_BmpDecode_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BmpDecode_Vips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PngDecode_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PngDecode_Vips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The arguments are integers that the functions convert, so a fractional sigma cannot be given
// this way. Both blur rows need the same values to stay comparable.
BENCHMARK(BM_GaussBlur_Ours)
    ->ArgName("sigma")
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_GaussBlur_Vips)
    ->ArgName("sigma")
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_LensHard)->ArgName("radius")->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Fresh runs first, then recycled; the calloc rows below use the same order and meaning of the
// argument.
BENCHMARK(BM_AllocFill_Ours)
    ->ArgName("fresh")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_AllocFill_Calloc)
    ->ArgName("fresh")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
ROW(BM_Convert_Process, jpeg_ours, "photo.jpg", false);
ROW(BM_Convert_Process, jpeg_vips, "photo.jpg", true);
ROW(BM_Convert_Process, png_ours, "photo.png", false);
ROW(BM_Convert_Process, png_vips, "photo.png", true);
// Must match what Files::tiffName returns for "photo" and "lzw:2".
ROW(BM_Convert_Process, lzw_tiff_ours, "photo-lzw_2.tif", false);
ROW(BM_Convert_Process, lzw_tiff_vips, "photo-lzw_2.tif", true);
