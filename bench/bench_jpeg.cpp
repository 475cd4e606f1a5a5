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
//
// BM_DecodeOnCores decodes the same picture stored with 4:2:0 chroma (cjpeg's default) and 4:4:4
// on one core and on four (the process and the programs it starts pinned to the first of the cores
// it may use), each iteration running ours, the decode of the tree before (jpegbefore/) and djpeg
// in turn. Beside the wall times (ours_ms, before_ms, djpeg_ms) it gives the processor time of
// every thread of the process (ours_cpu_ms, before_cpu_ms) and of djpeg (djpeg_cpu_ms, its
// start-up subtracted), and the ratios of the medians, the other's over ours (above 1 ours is
// faster or cheaper). The first iteration's pixels of ours and the tree before's are compared.
//
// BM_DecodeRestartsOnCores does the same with ours and djpeg alone on the picture stored with a
// restart marker at every row of MCUs (cjpeg -restart 1), as many cameras write it: the stream a
// decode may cut into strips. The first iteration's pixels of ours are compared with djpeg's.

#include "datastorage/plane/planeops.h"
#include "document/metadata.h"
#include "formats/jpeg/fileformatjpeg.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "jpegbefore/jpegdecodebefore.h"
#include "support/jpegtools.h"
#include "support/peerprogram.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <sched.h>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Test;
using namespace Nuvra::Bench;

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
    QString jpg444; // the same picture without chroma subsampling
    QString restarts420; // the two with a restart marker at every row of MCUs
    QString restarts444;
    bool ok = false;

    Files()
    {
        ppm = dir.filePath(QStringLiteral("source.ppm"));
        jpg = dir.filePath(QStringLiteral("source.jpg"));
        tinyPpm = dir.filePath(QStringLiteral("tiny.ppm"));
        tinyJpg = dir.filePath(QStringLiteral("tiny.jpg"));
        jpg444 = dir.filePath(QStringLiteral("source444.jpg"));
        restarts420 = dir.filePath(QStringLiteral("restarts420.jpg"));
        restarts444 = dir.filePath(QStringLiteral("restarts444.jpg"));
        const auto encode = [](const QString& from, const QString& to, const QStringList& more = {}) {
            return runTool(QStringLiteral("cjpeg"),
                QStringList { QStringLiteral("-quality"), QStringLiteral("92") } + more
                    + QStringList { QStringLiteral("-outfile"), to, from })
                .ok;
        };
        ok = writeFile(ppm, sourcePpm()) && encode(ppm, jpg) && writeFile(tinyPpm, ::tinyPpm())
            && encode(tinyPpm, tinyJpg) && encode(ppm, jpg444, { QStringLiteral("-sample"), QStringLiteral("1x1") })
            && encode(ppm, restarts420, { QStringLiteral("-restart"), QStringLiteral("1") })
            && encode(ppm, restarts444,
                { QStringLiteral("-sample"), QStringLiteral("1x1"), QStringLiteral("-restart"), QStringLiteral("1") });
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

PixelPlane decode(const QString& path = files().jpg)
{
    const FileFormatJpeg format;
    QFile device(path);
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

QStringList djpegTo(const QString& path)
{
    return QStringList { QStringLiteral("-pnm"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path };
}

void BM_Decode(benchmark::State& state)
{
    if (!ready(state))
        return;
    const Nuvra::Bench::PeerProgram peer(QStringLiteral("djpeg"), djpegTo(files().tinyJpg));
    beside(
        state,
        [] {
            const auto t0 = std::chrono::steady_clock::now();
            PixelPlane plane = decode();
            const double ms = msSince(t0);
            return plane.width() == kWidth ? ms : -1.0;
        },
        peer, djpegTo(files().jpg), "djpeg_ms", "djpeg_over_ours");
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

// The process, and the threads and programs it starts from now on, on the first `cores` of the
// cores it may use, until destroyed; ok() false when it may use fewer.
class PinnedToCores
{
public:
    explicit PinnedToCores(int cores)
    {
        CPU_ZERO(&m_before);
        if (sched_getaffinity(0, sizeof m_before, &m_before) != 0)
            return;
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &pinned);
                ++taken;
            }
        m_ok = taken == cores && sched_setaffinity(0, sizeof pinned, &pinned) == 0;
    }
    ~PinnedToCores()
    {
        if (m_ok)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }
    PinnedToCores(const PinnedToCores&) = delete;
    PinnedToCores& operator=(const PinnedToCores&) = delete;
    bool ok() const noexcept { return m_ok; }

private:
    cpu_set_t m_before;
    bool m_ok = false;
};

struct Timed
{
    double wallMs = -1;
    double cpuMs = 0;
};

// One decode's wall and processor time (every thread of the process); wall -1 when it failed.
template <class Decode> Timed timed(Decode&& decode, PixelPlane* kept = nullptr)
{
    const double cpu0 = Nuvra::Bench::processCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    PixelPlane plane = decode();
    Timed t { msSince(t0), Nuvra::Bench::processCpuMs() - cpu0 };
    if (plane.width() != kWidth || plane.height() != kHeight)
        t.wallMs = -1;
    if (kept)
        kept->swap(plane);
    return t;
}

bool samePixels(const PixelPlane& a, const PixelPlane& b)
{
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, true), TypeU8);
    const unsigned stride = unsigned(kWidth) * format.pixelSize();
    std::vector<unsigned char> rowsA(std::size_t(stride) * TileSide), rowsB(rowsA.size());
    for (int top = 0; top < kHeight; top += TileSide) {
        const RectT<int> band(0, top, kWidth, std::min(kHeight, top + TileSide));
        getData(a, band, rowsA.data(), stride, format);
        getData(b, band, rowsB.data(), stride, format);
        if (rowsA != rowsB)
            return false;
    }
    return true;
}

// Whether the plane holds the pixels of djpeg's PPM of `file`.
bool sameAsDjpeg(const PixelPlane& plane, const QString& file)
{
    const QString ppm = files().dir.filePath(QStringLiteral("djpeg.ppm"));
    if (!runTool(QStringLiteral("djpeg"), { QStringLiteral("-pnm"), QStringLiteral("-outfile"), ppm, file }).ok)
        return false;
    const QByteArray bytes = readFile(ppm);
    QFile::remove(ppm);
    const QByteArray header = "P6\n" + QByteArray::number(kWidth) + " " + QByteArray::number(kHeight) + "\n255\n";
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeU8);
    const unsigned stride = unsigned(kWidth) * format.pixelSize();
    if (!bytes.startsWith(header) || bytes.size() != header.size() + qsizetype(stride) * kHeight)
        return false;
    std::vector<unsigned char> rows(std::size_t(stride) * TileSide);
    for (int top = 0; top < kHeight; top += TileSide) {
        const RectT<int> band(0, top, kWidth, std::min(kHeight, top + TileSide));
        getData(plane, band, rows.data(), stride, format);
        const std::size_t size = std::size_t(stride) * std::size_t(band.height());
        if (std::memcmp(rows.data(), bytes.constData() + header.size() + std::size_t(stride) * std::size_t(top), size)
            != 0)
            return false;
    }
    return true;
}

// Medians of a decode's wall and processor time.
struct Medians
{
    std::vector<double> wall, cpu;
    void add(double w, double c)
    {
        wall.push_back(w);
        cpu.push_back(c);
    }
    void put(benchmark::State& state, const char* name) const
    {
        state.counters[std::string(name) + "_ms"] = median(wall);
        state.counters[std::string(name) + "_cpu_ms"] = median(cpu);
    }
    // The other's medians over these, by wall and by processor time.
    void over(benchmark::State& state, const Medians& ours, const char* name) const
    {
        state.counters[std::string(name) + "_over_ours"] = median(wall) / median(ours.wall);
        state.counters[std::string(name) + "_cpu_over_ours"] = median(cpu) / median(ours.cpu);
    }
};

// The process pinned to the row's cores, djpeg's start-up measured; a reason to skip, else null.
const char* pinnedBeside(const PinnedToCores& pinned, const Nuvra::Bench::PeerProgram& peer)
{
    if (!pinned.ok())
        return "the process may use fewer cores";
    if (!peer.available())
        return "djpeg not installed";
    return nullptr;
}

void BM_DecodeOnCores(benchmark::State& state)
{
    if (!ready(state))
        return;
    const QString file = state.range(0) == 444 ? files().jpg444 : files().jpg;
    const PinnedToCores pinned(int(state.range(1)));
    const Nuvra::Bench::PeerProgram peer(QStringLiteral("djpeg"), djpegTo(files().tinyJpg));
    if (const char* skip = pinnedBeside(pinned, peer)) {
        state.SkipWithError(skip);
        return;
    }
    Medians ours, before, theirs;
    bool compared = false;
    for (auto _ : state) {
        PixelPlane mine, old;
        const Timed a = timed([&] { return decode(file); }, compared ? nullptr : &mine);
        const Timed b = timed([&] { return JpegDecodeBefore::Decode(file); }, compared ? nullptr : &old);
        const Nuvra::Bench::PeerTimes c = peer.run(djpegTo(file));
        if (a.wallMs < 0 || b.wallMs < 0 || !c.ok) {
            state.SkipWithError(a.wallMs < 0 ? "ours failed"
                    : b.wallMs < 0           ? "the tree before's failed"
                                             : "djpeg failed");
            return;
        }
        if (!compared && !samePixels(mine, old)) {
            state.SkipWithError("ours and the tree before's pixels differ");
            return;
        }
        compared = true;
        ours.add(a.wallMs, a.cpuMs);
        before.add(b.wallMs, b.cpuMs);
        theirs.add(c.wallMs, c.cpuMs);
    }
    ours.put(state, "ours");
    before.put(state, "before");
    theirs.put(state, "djpeg");
    before.over(state, ours, "before");
    theirs.over(state, ours, "djpeg");
}

void BM_DecodeRestartsOnCores(benchmark::State& state)
{
    if (!ready(state))
        return;
    const QString file = state.range(0) == 444 ? files().restarts444 : files().restarts420;
    const PinnedToCores pinned(int(state.range(1)));
    const Nuvra::Bench::PeerProgram peer(QStringLiteral("djpeg"), djpegTo(files().tinyJpg));
    if (const char* skip = pinnedBeside(pinned, peer)) {
        state.SkipWithError(skip);
        return;
    }
    Medians ours, theirs;
    bool compared = false;
    for (auto _ : state) {
        PixelPlane mine;
        const Timed a = timed([&] { return decode(file); }, compared ? nullptr : &mine);
        const Nuvra::Bench::PeerTimes c = peer.run(djpegTo(file));
        if (a.wallMs < 0 || !c.ok) {
            state.SkipWithError(a.wallMs < 0 ? "ours failed" : "djpeg failed");
            return;
        }
        if (!compared && !sameAsDjpeg(mine, file)) {
            state.SkipWithError("ours and djpeg's pixels differ");
            return;
        }
        compared = true;
        ours.add(a.wallMs, a.cpuMs);
        theirs.add(c.wallMs, c.cpuMs);
    }
    ours.put(state, "ours");
    theirs.put(state, "djpeg");
    theirs.over(state, ours, "djpeg");
}

} // namespace

BENCHMARK(BM_DecodeOnCores)
    ->ArgNames({ "sampling", "cores" })
    ->ArgsProduct({ { 420, 444 }, { 1, 4 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(9);
BENCHMARK(BM_DecodeRestartsOnCores)
    ->ArgNames({ "sampling", "cores" })
    ->ArgsProduct({ { 420, 444 }, { 1, 4 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(9);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_DecodeFormat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DecodeDjpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DecodeVips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeFormat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeCjpegSameSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeCjpegDefaults)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeVips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
