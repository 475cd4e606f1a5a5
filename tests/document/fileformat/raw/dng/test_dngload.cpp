// The whole DNG load: every layout develops into an upright 16-bit RGB image with opaque alpha,
// the sRGB profile, its metadata and a thumbnail; the size the format reports beforehand is the
// size it delivers; cancelling at any stage fails the load; failures on several threads at once
// each keep their own text.

#include "cmm/xform/managercmm.h"
#include "datastorage/base/progressdata.h"
#include "document/fileformat/raw/dng/dngfixtures.h"
#include "document/metadatasection.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace test_dngload {

using namespace Nuvra::Test;
using namespace Nuvra::Test::Dng;

// Mean of each colour channel over a rectangle of the 16-bit result, scaled to 0..1.
std::vector<double> patchMean(const PixelPlane& plane, int x0, int y0, int x1, int y1)
{
    // Each channel comes as its own array in row order, so a pixel lies at y * width + x.
    const auto values = channels(plane);
    std::vector<double> mean(values.size(), 0.0);
    for (size_t c = 0; c < values.size(); ++c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                mean[c] += values[c][size_t(y * plane.width() + x)];
        // The right and bottom edges are excluded, so the area is (x1 - x0) * (y1 - y0). It must
        // not be empty, or this divides by zero.
        mean[c] /= 65535.0 * (x1 - x0) * (y1 - y0);
    }
    return mean;
}

TEST(DngLoad, EveryLayoutDevelopsToUprightSixteenBitRgb)
{
    struct Case
    {
        const char* name;
        // Arguments for makeDng, which describe the file to create; an empty list gives the plain
        // 64 x 48 Bayer file.
        QStringList options;
        int width, height;
        // Whether the first patch is checked for equal channels. The size, format, profile and
        // alpha are checked in every case.
        bool greyPatchNeutral;
    };
    // The sizes are those after cropping, scaling and turning. The active area 2,4,46,60 leaves 60
    // - 4 = 56 by 46 - 2 = 44, orientation 6 swaps 64 x 48 into 48 x 64, and a default scale of
    // 2,1 doubles 64 to 128. Orientation 9 lies outside the defined 1 to 8 and leaves the sides
    // alone.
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
        // Compares the pointers, so the load must hand out the very profile object that the
        // manager keeps for this name.
        EXPECT_EQ(r.profile.get(), ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")).get());
        std::vector<std::uint16_t> alpha(size_t(r.plane.width()) * size_t(r.plane.height()));
        // Reads the alpha channel alone, hence 2 bytes per pixel in the stride. If the smallest
        // value is 65535, the whole plane is opaque.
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
            // Red and blue are each held against green, so a wrong white balance or colour matrix
            // shows up as a tint.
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
    // The spaces around the model name in the file must be trimmed.
    EXPECT_EQ(std->GetValue("Model").toString(), QStringLiteral("Spaced Model"));
    EXPECT_EQ(std->GetValue("Author").toString(), QStringLiteral("Test Artist"));
    EXPECT_EQ(std->GetValue("Copyright").toString(), QStringLiteral("Free test data"));
    // Orientation 8 turns the picture by a quarter, so the metadata must give the upright 48 x 64,
    // not the stored 64 x 48.
    EXPECT_EQ(std->GetValue("Width").toUInt(), 48u);
    EXPECT_EQ(std->GetValue("Height").toUInt(), 64u);
    // The raw directory states no resolution (only the preview's directory does): the default.
    EXPECT_DOUBLE_EQ(std->GetValue("XResolution").toDouble(), 72.0);
    EXPECT_EQ(r.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("DNG"));
    const auto rawSection = r.metadata->GetSection("/TMP/FILTER_Raw");
    EXPECT_GT(rawSection->GetValue("ColorTempAsShot").toInt(), 1000);
    EXPECT_TRUE(rawSection->IsExistValue("CameraToPCS"));
    EXPECT_FALSE(r.thumbnail.isNull()) << "the preview of the first directory";

    // Reading the metadata alone, without developing the picture, must report the same turned
    // size.
    FileFormatDng format;
    QFile file(path);
    shared_ptr<MetaData> meta(new MetaData);
    ASSERT_TRUE(format.LoadMetaInfo(&file, meta));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toUInt(), 48u);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Height").toUInt(), 64u);
    // An empty metadata pointer has nothing to receive the values, so the call must return false.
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
    // The stored value is 2175.5 rounded to 2176, so each site should give (2176 - 256) / 4095 =
    // 0.4689. The black level is subtracted but the range is not stretched: white would come out
    // at 3839 / 4095, not at 1.
    const double expected = std::round(256 + 0.5 * (4095 - 256)) / 4095.0 - 256.0 / 4095.0;
    for (int i = 0; i < plane.width() * plane.height(); ++i) {
        // A Bayer site carries one colour. Summing the three channels gives its sample without
        // having to know which filter lies over the pixel.
        const double sum = values[0][size_t(i)] + values[1][size_t(i)] + values[2][size_t(i)];
        ASSERT_NEAR(sum, expected, 1e-5) << i;
    }
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toUInt(), 56u);
}

// A progress record that cancels itself at its n-th step, or counts the steps.
class CancelAtStep : public ProgressData
{
public:
    // A step of 0 never cancels and only counts; a positive step cancels once that many steps are
    // done.
    explicit CancelAtStep(int step)
        : m_left(step)
    {
    }
    // Both overloads are overridden so that single and grouped steps are counted alike. The base
    // class is called first and keeps its own progress.
    void addDone() override
    {
        ProgressData::addDone();
        count(1);
    }
    void addDone(int n) override
    {
        ProgressData::addDone(n);
        count(n);
    }
    int steps() const { return m_steps; }

private:
    void count(int n)
    {
        m_steps += n;
        // The first test stops the countdown at 0, so a counting-only record stays that way and a
        // cancelled one is cancelled once. Groups may overshoot: with 5 left, a group of 8 gives
        // -3 and cancels as well.
        if (m_left > 0 && (m_left -= n) <= 0)
            setCanceled();
    }
    int m_left;
    int m_steps = 0;
};

TEST(DngLoad, CancelAtAnyStageFails)
{
    const QString path = makeDng("cancel", { "--tile", "16x16" });
    // A first load runs through and counts the steps, so the points for cancelling follow the real
    // amount of work.
    CancelAtStep counter(0);
    ASSERT_TRUE(loadDng(path, &counter).ok);
    const int total = counter.steps();
    // With at least 5 steps, total / 4 is at least 1. A value of 0 would switch cancelling off and
    // the load would succeed.
    ASSERT_GT(total, 4);
    // The list runs from the first step to the last. Even a cancel at the final step has to fail
    // the load and leave the plane empty.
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
    // All three threads share this one object, so the error text has to be kept apart for each
    // thread.
    const FileFormatDng format;
    std::atomic<int> wrong { 0 };
    auto worker = [&](const QString& path, const QString& expected) {
        // Repeating the load 20 times makes it likely that the failures of different threads
        // overlap.
        for (int i = 0; i < 20; ++i) {
            QFile file(path);
            PixelPlane plane;
            ProfilePtr profile;
            shared_ptr<MetaData> meta(new MetaData);
            // LoadPlane runs first and LastError is asked only after it has failed. An unexpected
            // success counts as wrong too.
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
    // Read after all three joins, when no thread can still add to it.
    EXPECT_EQ(wrong, 0);
}

// The developed patches stay within a colour-difference band of dcraw_emu's linear sRGB output
// (as-shot white balance), once both are brought to the same exposure on the grey patch.
TEST(DngLoad, PatchesAgreeWithDcrawEmu)
{
    if (!haveTool("dcraw_emu"))
        GTEST_SKIP() << "dcraw_emu (libraw-bin) is not installed";
    const QString path = makeDng("dcraw", { "--width", "128", "--height", "96" });
    // The options ask for the camera's white balance, a TIFF file, linear 16-bit samples and sRGB
    // primaries. The result lies beside the DNG with .tiff added to its name.
    ASSERT_TRUE(runTool("dcraw_emu", { "-w", "-T", "-4", "-o", "1", path }).ok);
    const QString npy = scratch().filePath("dcraw.peer.npy");
    // Flattens the picture to two dimensions for readNpy, so that channel k of pixel x is in
    // column x * 3 + k.
    ASSERT_TRUE(runTool(python(),
        { "-c",
            "import sys, numpy, tifffile; a = tifffile.imread(sys.argv[1]); "
            "numpy.save(sys.argv[2], a.reshape(a.shape[0], -1))",
            path + ".tiff", npy })
                    .ok);
    const NpyArray peer = readNpy(npy);
    // Our linear result, before the tone curve.
    OpenRecord r = openRecord(path);
    ASSERT_TRUE(r.read);
    // Takes the load apart to stop at the linear picture: the image is checked, then the codec is
    // chosen, and Develop decodes with it.
    r.dng->CheckImage();
    r.dng->SetCodec();
    PixelPlane plane;
    r.dng->Develop(plane, nullptr);
    // Both pictures must have the same size, because the loops below use the same coordinates for
    // each.
    ASSERT_EQ(peer.rows, plane.height());
    ASSERT_EQ(peer.columns, plane.width() * 3);
    const auto ours = channels(plane);
    auto lab = [](std::array<double, 3> rgb) {
        // Linear sRGB (D65) to CIE Lab.
        const double x = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
        const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
        const double z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
        // The divisors are the white point, equal to the row sums of the matrix: 0.4124 + 0.3576 +
        // 0.1805 = 0.9505. Equal red, green and blue therefore give a = b = 0, and full white
        // gives L = 100.
        const double fx = f(x / 0.9505), fy = f(y), fz = f(z / 1.089);
        return std::array<double, 3> { 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz) };
    };
    std::array<std::array<double, 3>, 12> a {}, b {};
    for (int i = 0; i < 12; ++i) {
        // Each of the 12 patches is 32 x 32 and its central 16 x 16 pixels are averaged, hence the
        // 256 below. Patch 5 is in column 1 and row 1, so it starts at (40, 40).
        const int x0 = (i % 4) * 32 + 8, y0 = (i / 4) * 32 + 8;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 16; ++x)
                for (int k = 0; k < 3; ++k) {
                    a[size_t(i)][size_t(k)] += ours[size_t(k)][size_t(y * plane.width() + x)] / 256.0;
                    b[size_t(i)][size_t(k)] += peer.at(y, x * 3 + k) / 65535.0 / 256.0;
                }
    }
    // Same exposure on the first (grey) patch's green.
    const double gain = b[0][1] / a[0][1];
    double worst = 0.0, sum = 0.0;
    int counted = 0;
    for (int i = 0; i < 12; ++i) {
        std::array<double, 3> scaled;
        bool clipped = false;
        for (int k = 0; k < 3; ++k) {
            // Out-of-gamut colours are clipped at 0 on both sides (our tone curve does it later).
            scaled[size_t(k)] = std::max(a[size_t(i)][size_t(k)] * gain, 0.0);
            // One channel above 0.98 on either side is enough to leave the patch out.
            clipped = clipped || b[size_t(i)][size_t(k)] > 0.98 || scaled[size_t(k)] > 0.98;
        }
        if (clipped)
            continue; // the two clip highlights differently
        const auto p = lab(scaled), q = lab(b[size_t(i)]);
        // The plain Euclidean distance in Lab, so lightness and colour errors both count.
        const double e
            = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
        worst = std::max(worst, e);
        sum += e;
        ++counted;
    }
    // At least half of the 12 patches must remain, so that the averages below rest on enough
    // colours and never divide by zero.
    ASSERT_GE(counted, 6);
    // Stores the figures in the test report, where a drift can be seen before it reaches the
    // limits.
    RecordProperty("meanDeltaE", QString::number(sum / counted, 'f', 2).toStdString());
    RecordProperty("worstDeltaE", QString::number(worst, 'f', 2).toStdString());
    EXPECT_LT(sum / counted, 3.0);
    EXPECT_LT(worst, 6.0);
}

} // namespace test_dngload
