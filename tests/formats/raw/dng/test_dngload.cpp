// The whole DNG load: every layout develops into an upright 16-bit RGB image with opaque alpha,
// the sRGB profile, its metadata and a thumbnail; the size the format reports beforehand is the
// size it delivers; cancelling at any stage fails the load; failures on several threads at once
// each keep their own text; the load, and a stand-in reader running the development every raw
// reader shares, stay near dcraw_emu's colours on flat patches.

#include "base/progressdata.h"
#include "cmm/xform/managercmm.h"
#include "document/metadatasection.h"
#include "formats/raw/dng/dngfixtures.h"
#include "formats/raw/sensorcolor.h"
#include "support/cancelatstep.h"

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include <sys/resource.h>

namespace test_dngload {

using namespace Nuvra::Test;
using namespace Nuvra::Test::Dng;

// Mean of each colour channel over a rectangle of the 16-bit result, scaled to 0..1.
std::vector<double> patchMean(const PixelPlane& plane, int x0, int y0, int x1, int y1)
{
    const auto values = channels(plane);
    std::vector<double> mean(values.size(), 0.0);
    for (size_t c = 0; c < values.size(); ++c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                mean[c] += values[c][size_t(y * plane.width() + x)];
        mean[c] /= 65535.0 * (x1 - x0) * (y1 - y0);
    }
    return mean;
}

TEST(DngLoad, EveryLayoutDevelopsToUprightSixteenBitRgb)
{
    struct Case
    {
        const char* name;
        QStringList options;
        int width, height;
        bool greyPatchNeutral;
    };
    const Case cases[] = {
        { "Bayer", {}, 64, 48, true },
        { "BayerAreaTilesLossless", { "--active", "2,4,46,60", "--compression", "ljpeg", "--tile", "32x32" }, 56, 44,
            true },
        { "BayerTurned", { "--orientation", "6" }, 48, 64, false },
        { "UnknownOrientationKeepsTheSides", { "--orientation", "9" }, 64, 48, true },
        { "FourColourCalibrated",
            { "--layout", "cygm", "--set0", "CameraCalibration1=1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1" }, 64, 48, false },
        { "BayerEightBitPackBits", { "--bits", "8", "--compression", "packbits" }, 64, 48, true },
        { "BayerFloat16", { "--float", "16" }, 64, 48, true },
        { "BayerDeflateFloat", { "--float", "32", "--compression", "deflate" }, 64, 48, true },
        { "LinearRaw", { "--layout", "linear" }, 64, 48, true },
        { "LinearRawLossy", { "--layout", "linear", "--compression", "lossy", "--bits", "8" }, 64, 48, true },
        { "Monochrome", { "--layout", "mono" }, 64, 48, true },
        { "FourColour", { "--layout", "cygm" }, 64, 48, false },
        { "SixBySix", { "--layout", "sixbysix", "--width", "72" }, 72, 48, true },
        { "Staggered", { "--layout", "staggered" }, 45, 68, false },
        { "HueSatMapAndLookTable", { "--hsmap", "6,4,1", "--looktable", "8,4,3" }, 64, 48, false },
        { "EstimatedNeutral", { "--neutral", "none", "--content", "flat" }, 64, 48, true },
        { "MissingNewSubfileType", { "--structure", "ifd0", "--drop", "NewSubfileType" }, 64, 48, true },
        { "ScaledPixels", { "--set", "DefaultScale=2,1" }, 128, 48, false },
        { "OpcodeLists",
            { "--opcode1", "0,0,48,64,0,1,1,1,0,1", "--opcode2", "0,0,48,64,0,3,2,2,0,0.9", "--opcode3",
                "0,0,48,64,1,1,1,1,0,1" },
            64, 48, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(QStringLiteral("load") + c.name, c.options);
        ASSERT_FALSE(path.isEmpty());
        const LoadResult r = loadDng(path);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.plane.width(), c.width);
        EXPECT_EQ(r.plane.height(), c.height);
        EXPECT_EQ(r.plane.channelSet(FilterAll), ChannelSet::standardChannels(CsRGB, true));
        EXPECT_EQ(r.plane.channelType(ChRed), TypeU16);
        EXPECT_EQ(r.profile.get(), ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")).get());
        std::vector<std::uint16_t> alpha(size_t(r.plane.width()) * size_t(r.plane.height()));
        getData(r.plane, r.plane.rect(), alpha.data(), unsigned(r.plane.width() * 2),
            PixelFormat(ChannelSet { ChAlpha }, TypeU16));
        EXPECT_EQ(*std::min_element(alpha.begin(), alpha.end()), 65535);

        // Size and depth reported without decoding.
        FileFormatDng format;
        QFile file(path);
        ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&file, info));
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        if (c.greyPatchNeutral) {
            // The first patch is a mid grey: equal channels, neither black nor clipped.
            const std::vector<double> m = patchMean(r.plane, 2, 2, c.width / 4 - 2, c.height / 3 - 2);
            // Lossy JPEG quantises the 8-bit linear samples before the tone curve widens the steps.
            const double band = c.options.contains(QStringLiteral("lossy")) ? 0.04 : 0.02;
            EXPECT_NEAR(m[0], m[1], band);
            EXPECT_NEAR(m[2], m[1], band);
            EXPECT_GT(m[1], 0.1);
            EXPECT_LT(m[1], 0.98);
        }
    }
}

TEST(DngLoad, MetadataProfileAndThumbnail)
{
    const QString path = makeDng("metadata", { "--orientation", "8", "--model", "  Spaced Model  " });
    const LoadResult r = loadDng(path);
    ASSERT_TRUE(r.ok);
    const auto std = r.metadata->GetSection("/STD");
    EXPECT_EQ(std->GetValue("Make").toString(), QStringLiteral("Lentiko Test"));
    EXPECT_EQ(std->GetValue("Model").toString(), QStringLiteral("Spaced Model"));
    EXPECT_EQ(std->GetValue("Author").toString(), QStringLiteral("Test Artist"));
    EXPECT_EQ(std->GetValue("Copyright").toString(), QStringLiteral("Free test data"));
    EXPECT_EQ(std->GetValue("Width").toUInt(), 48u);
    EXPECT_EQ(std->GetValue("Height").toUInt(), 64u);
    // The raw directory states no resolution (only the preview's directory does): the default.
    EXPECT_DOUBLE_EQ(std->GetValue("XResolution").toDouble(), 72.0);
    EXPECT_EQ(r.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("DNG"));
    const auto rawSection = r.metadata->GetSection("/TMP/FILTER_Raw");
    EXPECT_GT(rawSection->GetValue("ColorTempAsShot").toInt(), 1000);
    EXPECT_TRUE(rawSection->IsExistValue("CameraToPCS"));
    EXPECT_FALSE(r.thumbnail.isNull()) << "the preview of the first directory";

    FileFormatDng format;
    QFile file(path);
    shared_ptr<MetaData> meta(new MetaData);
    ASSERT_TRUE(format.LoadMetaInfo(&file, meta));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toUInt(), 48u);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Height").toUInt(), 64u);
    shared_ptr<MetaData> none;
    EXPECT_FALSE(format.LoadMetaInfo(&file, none));
}

TEST(DngLoad, RawDataIsTheLinearisedCroppedSensor)
{
    const QString path = makeDng(
        "rawdata", { "--active", "2,4,46,60", "--bits", "12", "--black", "256", "--content", "flat", "--flat", "0.5" });
    FileFormatDng format;
    QFile file(path);
    PixelPlane plane;
    ProfilePtr profile;
    shared_ptr<MetaData> meta(new MetaData);
    ASSERT_TRUE(format.LoadRawData(&file, plane, profile, meta, nullptr));
    EXPECT_EQ(plane.width(), 56);
    EXPECT_EQ(plane.height(), 44);
    EXPECT_EQ(plane.channelType(ChRed), TypeFloat);
    // Flat 0.5 between black and white: (256 + 0.5 x (4095 - 256) - 256) / 4095 at every site.
    const auto values = channels(plane);
    const double expected = std::round(256 + 0.5 * (4095 - 256)) / 4095.0 - 256.0 / 4095.0;
    for (int i = 0; i < plane.width() * plane.height(); ++i) {
        const double sum = values[0][size_t(i)] + values[1][size_t(i)] + values[2][size_t(i)];
        ASSERT_NEAR(sum, expected, 1e-5) << i;
    }
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toUInt(), 56u);
}

TEST(DngLoad, CancelAtAnyStageFails)
{
    const QString path = makeDng("cancel", { "--tile", "16x16" });
    CancelAtStep counter(0);
    ASSERT_TRUE(loadDng(path, &counter).ok);
    const int total = counter.steps();
    ASSERT_GT(total, 4);
    for (int step : { 1, total / 4, total / 2, 3 * total / 4, total }) {
        SCOPED_TRACE(step);
        CancelAtStep progress(step);
        const LoadResult r = loadDng(path, &progress);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("Canceled by user"));
        EXPECT_EQ(r.plane.width(), 0);
    }
}

// Loads on several threads fail at once with different texts; each thread reads its own.
TEST(DngLoad, LastErrorStaysWithItsCall)
{
    const QString damaged = makeDng("threadDamaged", { "--set", "WhiteLevel=0" });
    const QString lzw = makeDng("threadLzw", { "--set", "Compression=5" });
    const QString depth = makeDng("threadDepth", { "--set", "BitsPerSample=32" });
    const FileFormatDng format;
    std::atomic<int> wrong { 0 };
    auto worker = [&](const QString& path, const QString& expected) {
        for (int i = 0; i < 20; ++i) {
            QFile file(path);
            PixelPlane plane;
            ProfilePtr profile;
            shared_ptr<MetaData> meta(new MetaData);
            if (format.LoadPlane(&file, plane, profile, meta, nullptr, nullptr) || format.LastError() != expected)
                ++wrong;
        }
    };
    std::thread a(worker, damaged, QStringLiteral("Damaged file!"));
    std::thread b(worker, lzw, QStringLiteral("Unsupported compression: LZW"));
    std::thread c(worker, depth, QStringLiteral("Unsupported bit depth!"));
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(wrong, 0);
}

// Each call that reads the tags of a file without a raw image reports that, not the text the call
// before it failed with.
TEST(DngLoad, RefusedFileSetsItsOwnErrorAfterAnotherFailure)
{
    const QString good = makeDng("staleGood", {});
    const QString lzw = makeDng("staleLzw", { "--set", "Compression=5" });
    const QString noRaw = makeDng("staleNoRaw", { "--set", "NewSubfileType=1" });
    ASSERT_FALSE(good.isEmpty() || lzw.isEmpty() || noRaw.isEmpty());
    using Call = std::function<bool(const FileFormatDng&, QIODevice*)>;
    const struct
    {
        const char* name;
        Call call;
    } calls[] = {
        { "LoadMetaInfo",
            [](const FileFormatDng& f, QIODevice* d) {
                shared_ptr<MetaData> metadata(new MetaData);
                return f.LoadMetaInfo(d, metadata);
            } },
        { "GetImageInfo",
            [](const FileFormatDng& f, QIODevice* d) {
                ImageInfoStruct info;
                return f.GetImageInfo(d, info);
            } },
        { "GetThumbnailSizes", [](const FileFormatDng& f, QIODevice* d) { return !f.GetThumbnailSizes(d).isEmpty(); } },
        { "LoadThumbnail",
            [](const FileFormatDng& f, QIODevice* d) {
                QImage image;
                return f.LoadThumbnail(d, image, 64, nullptr);
            } },
        { "LoadRawData",
            [](const FileFormatDng& f, QIODevice* d) {
                PixelPlane plane;
                ProfilePtr profile;
                shared_ptr<MetaData> metadata(new MetaData);
                return f.LoadRawData(d, plane, profile, metadata, nullptr);
            } },
        { "LoadPlane",
            [](const FileFormatDng& f, QIODevice* d) {
                PixelPlane plane;
                ProfilePtr profile;
                shared_ptr<MetaData> metadata(new MetaData);
                return f.LoadPlane(d, plane, profile, metadata, nullptr, nullptr);
            } },
    };
    const FileFormatDng format;
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        for (const bool cancel : { true, false }) {
            QFile before(cancel ? good : lzw);
            PixelPlane plane;
            ProfilePtr profile;
            shared_ptr<MetaData> metadata(new MetaData);
            ProgressData canceled;
            canceled.setCanceled();
            ASSERT_FALSE(format.LoadPlane(&before, plane, profile, metadata, nullptr, cancel ? &canceled : nullptr));
            ASSERT_EQ(format.LastError(),
                cancel ? QStringLiteral("Canceled by user") : QStringLiteral("Unsupported compression: LZW"));
            QFile file(noRaw);
            EXPECT_FALSE(c.call(format, &file));
            EXPECT_EQ(format.LastError(), QStringLiteral("Damaged file!"));
        }
    }
}

// Room the address space of the child load may grow by: more than the threads and buffers of a
// load take, far less than the planes of the image it declares.
constexpr rlim_t AddressHeadroom = rlim_t(256) << 20;
// The child finds its file in this variable; without it the case is the parent.
constexpr char MemoryChildVariable[] = "NUVRA_TEST_DNG_MEMORY_CHILD";

// Bytes of address space the process holds (VmSize), or 0.
rlim_t addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) << 10;
    return 0;
}

// A file whose size passes every check but whose planes exceed the address space left to the
// process: the load fails with "Memory insufficient." and leaves the caller's plane alone. The
// limit is set in a child run of this program, so that no other test runs under it.
TEST(DngLoad, MemoryInsufficientWhenThePlanesCannotBeHad)
{
    const QByteArray child = qgetenv(MemoryChildVariable);
    if (child.isEmpty()) {
        // 8192 x 8192 sites whose 1024 tiles all share one tile's data: a small file.
        const QString path = makeDng("memory",
            { "--no-preview", "--tile", "256x256", "--width", "256", "--height", "256", "--declare", "8192x8192",
                "--content", "flat" });
        ASSERT_FALSE(path.isEmpty());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(MemoryChildVariable), path);
        // The leak check at exit needs memory of its own; the child checks only its one case.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
            { QStringLiteral("--gtest_filter=DngLoad.MemoryInsufficientWhenThePlanesCannotBeHad") });
        ASSERT_TRUE(process.waitForFinished(300000));
        const QByteArray out = process.readAllStandardOutput() + process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << out.constData();
        EXPECT_EQ(process.exitCode(), 0) << out.constData();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
        return;
    }
    const rlim_t used = addressSpaceInUse();
    ASSERT_GT(used, rlim_t(0));
    const rlimit limit { used + AddressHeadroom, RLIM_INFINITY };
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    const FileFormatDng format;
    QFile file(QString::fromLocal8Bit(child));
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, Nuvra::Detail::SizeT<int>(3, 2));
    ProfilePtr profile;
    shared_ptr<MetaData> metadata(new MetaData);
    EXPECT_FALSE(format.LoadPlane(&file, plane, profile, metadata, nullptr, nullptr));
    EXPECT_EQ(format.LastError(), QStringLiteral("Memory insufficient."));
    EXPECT_EQ(plane.width(), 3);
    EXPECT_FALSE(profile);
}

// dcraw_emu's linear 16-bit sRGB development of a file with the as-shot white balance, one row per
// image row of red, green and blue triples; empty when the peer fails.
NpyArray peerDevelopment(const QString& path)
{
    if (!runTool("dcraw_emu", { "-w", "-T", "-4", "-o", "1", path }).ok)
        return {};
    const QString npy = path + QStringLiteral(".peer.npy");
    if (!runTool(python(),
            { "-c",
                "import sys, numpy, tifffile; a = tifffile.imread(sys.argv[1]); "
                "numpy.save(sys.argv[2], a.reshape(a.shape[0], -1))",
                path + ".tiff", npy })
             .ok)
        return {};
    return readNpy(npy);
}

using Rgb = std::array<double, 3>;
// The twelve patches of the generator's 128 x 96 scene: the mean of each one's central 16 x 16.
using Patches = std::array<Rgb, 12>;

Patches patchesOf(const std::function<double(int x, int y, int channel)>& value)
{
    Patches p {};
    for (int i = 0; i < 12; ++i) {
        const int x0 = (i % 4) * 32 + 8, y0 = (i / 4) * 32 + 8;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 16; ++x)
                for (int k = 0; k < 3; ++k)
                    p[size_t(i)][size_t(k)] += value(x, y, k) / 256.0;
    }
    return p;
}

// Linear sRGB (D65) to CIE Lab.
Rgb lab(const Rgb& rgb)
{
    const double x = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    const double fx = f(x / 0.9505), fy = f(y), fz = f(z / 1.089);
    return { 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz) };
}

struct Band
{
    double mean = 0.0;
    double worst = 0.0;
    int counted = 0;
    double gain = 1.0; // ours to the peer's exposure
};

// Colour differences (CIE 1976) of our patches and the peer's, once both are brought to the same
// exposure on the first (grey) patch's green. Patches that either side clips are left out: the
// two clip highlights differently.
Band compare(const Patches& ours, const Patches& peer)
{
    Band band;
    band.gain = peer[0][1] / ours[0][1];
    for (size_t i = 0; i < ours.size(); ++i) {
        Rgb scaled;
        bool clipped = false;
        for (size_t k = 0; k < 3; ++k) {
            // Out-of-gamut colours are clipped at 0 on both sides (our tone curve does it later).
            scaled[k] = std::max(ours[i][k] * band.gain, 0.0);
            clipped = clipped || peer[i][k] > 0.98 || scaled[k] > 0.98;
        }
        if (clipped)
            continue;
        const Rgb p = lab(scaled), q = lab(peer[i]);
        const double e
            = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
        band.worst = std::max(band.worst, e);
        band.mean += e;
        ++band.counted;
    }
    if (band.counted)
        band.mean /= band.counted;
    return band;
}

// The developed patches stay within a colour-difference band of dcraw_emu's linear sRGB output
// (as-shot white balance).
TEST(DngLoad, PatchesAgreeWithDcrawEmu)
{
    if (!haveTool("dcraw_emu"))
        GTEST_SKIP() << "dcraw_emu (libraw-bin) is not installed";
    const QString path = makeDng("dcraw", { "--width", "128", "--height", "96" });
    const NpyArray peer = peerDevelopment(path);
    ASSERT_GT(peer.rows, 0);
    // Our linear result, before the tone curve.
    OpenRecord r = openRecord(path);
    ASSERT_TRUE(r.read);
    r.dng->CheckImage();
    r.dng->SetCodec();
    PixelPlane plane;
    r.dng->Develop(plane, nullptr);
    ASSERT_EQ(peer.rows, plane.height());
    ASSERT_EQ(peer.columns, plane.width() * 3);
    const auto ours = channels(plane);
    const Band band
        = compare(patchesOf([&](int x, int y, int k) { return ours[size_t(k)][size_t(y * plane.width() + x)]; }),
            patchesOf([&](int x, int y, int k) { return peer.at(y, x * 3 + k) / 65535.0; }));
    ASSERT_GE(band.counted, 6);
    RecordProperty("meanDeltaE", QString::number(band.mean, 'f', 2).toStdString());
    RecordProperty("worstDeltaE", QString::number(band.worst, 'f', 2).toStdString());
    EXPECT_LT(band.mean, 3.0);
    EXPECT_LT(band.worst, 6.0);
}

// A stand-in reader drives the development that every raw reader runs (levels, white point and
// multipliers, white balance, Bayer demosaic, orientation, the sRGB transform) over the stored
// samples of a DNG, with the state the DNG's tags give; its patches stay within the same band of
// dcraw_emu's development of that file. The white level is set below the brightest patch's green,
// so that patch clips: its level beside the peer's is recorded.
TEST(DngLoad, ReaderPipelineAgreesWithDcrawEmu)
{
    if (!haveTool("dcraw_emu"))
        GTEST_SKIP() << "dcraw_emu (libraw-bin) is not installed";
    const QString path = makeDng("standin", { "--width", "128", "--height", "96", "--set", "WhiteLevel=40000" }, true);
    const NpyArray peer = peerDevelopment(path);
    ASSERT_GT(peer.rows, 0);
    OpenRecord r = openRecord(path);
    ASSERT_TRUE(r.read);
    r.dng->CheckImage();
    CameraSensor s = *r.dng;
    ASSERT_EQ(s.m_MosaicType, CameraSensor::MosaicBayer);
    ASSERT_EQ(s.m_WhiteLevel, 40000u);

    // The stored samples, each in the channel of its site's colour.
    const NpyArray raw = readNpy(scratch().filePath(QStringLiteral("standin.npy")));
    ASSERT_EQ(raw.rows, 96);
    ASSERT_EQ(raw.columns, 128);
    PixelPlane plane(
        ChannelSet::standardChannels(CsRGB, true), TypeU16, Nuvra::Detail::SizeT<int>(raw.columns, raw.rows));
    const SensorColor colour(s.m_CFAPattern);
    std::vector<std::uint16_t> samples[3];
    for (auto& v : samples)
        v.assign(size_t(raw.rows) * size_t(raw.columns), 0);
    for (int y = 0; y < raw.rows; ++y)
        for (int x = 0; x < raw.columns; ++x)
            samples[colour(unsigned(x), unsigned(y)) % 3][size_t(y * raw.columns + x)] = std::uint16_t(raw.at(y, x));
    const Channel codes[3] = { ChRed, ChGreen, ChBlue };
    for (int k = 0; k < 3; ++k)
        setData(plane, plane.rect(), samples[k].data(), unsigned(raw.columns * 2),
            PixelFormat(ChannelSet { codes[k] }, TypeU16));

    s.BuildLinearizationTable();
    s.Linearize(plane, nullptr);
    s.PreTransform();
    CameraSensor::SetWhiteBalance(plane, s.m_WhiteBalance.data(), nullptr);
    CameraSensor::DeMosaic(plane, s.m_CFAPattern, nullptr);
    CameraSensor::Rotate(plane, s.m_Orientation);
    const float opaque = 1.0f;
    plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &opaque);
    CameraSensor::Transform(plane, s.m_CameraToPCS);

    ASSERT_EQ(peer.rows, plane.height());
    ASSERT_EQ(peer.columns, plane.width() * 3);
    const auto ours = channels(plane);
    const Patches a = patchesOf([&](int x, int y, int k) { return ours[size_t(k)][size_t(y * plane.width() + x)]; });
    const Patches b = patchesOf([&](int x, int y, int k) { return peer.at(y, x * 3 + k) / 65535.0; });
    const Band band = compare(a, b);
    ASSERT_GE(band.counted, 6);
    RecordProperty("meanDeltaE", QString::number(band.mean, 'f', 2).toStdString());
    RecordProperty("worstDeltaE", QString::number(band.worst, 'f', 2).toStdString());
    EXPECT_LT(band.mean, 3.0);
    EXPECT_LT(band.worst, 6.0);
    // Patch 3, the light grey, has its green above the white level: its linear levels, ours at the
    // peer's exposure, and the peer's.
    QStringList clipped { QStringLiteral("ours") };
    for (size_t k = 0; k < 3; ++k)
        clipped << QString::number(a[3][k] * band.gain, 'f', 4);
    clipped << QStringLiteral("peer");
    for (size_t k = 0; k < 3; ++k)
        clipped << QString::number(b[3][k], 'f', 4);
    RecordProperty("clippedPatch", clipped.join(' ').toStdString());
    RecordProperty("exposureGain", QString::number(band.gain, 'f', 4).toStdString());
}

} // namespace test_dngload
