// The raw plane before linearisation, for every sample layout, depth, compression, strip and tile
// form and byte order the generator writes: each site holds its stored sample less the row and
// column black deltas, in the channel its colour filter names, and the peers' raw dumps agree.

#include "document/fileformat/raw/dng/dngfixtures.h"

#include <cmath>

namespace test_dngsamples {

using namespace Nuvra::Test;
using namespace Nuvra::Test::Dng;

constexpr int Width = 64;
constexpr int Height = 48;

// Column part of the black level, by column of the plane. It repeats every five columns as -2, 0,
// 2, -1, 1, because (x * 7) % 5 runs 0, 2, 4, 1, 3. Integer samples are compared exactly, so this
// formula has to stay equal to the deltas the generator writes.
int deltaH(int x)
{
    return ((x * 7) % 5) - 2;
}

// Row part of the black level, by row of the plane. It repeats every four rows as -1, 2, 1, 0, so
// together with deltaH a site's delta lies between -3 and 4.
int deltaV(int y)
{
    return ((y * 3) % 4) - 1;
}

// Channel index (0 red, 1 green, 2 blue) of the filter over a site, found from the parity of its
// row and column. For GRBG, site (1, 0) takes entry 1, which is 0, red. The pattern must be one of
// the four names: any other looks up an empty vector and indexes past its end, so callers handle
// the empty pattern first.
int bayerColour(const QString& pattern, int x, int y)
{
    static const QMap<QString, QVector<int>> patterns { { "RGGB", { 0, 1, 1, 2 } }, { "GRBG", { 1, 0, 2, 1 } },
        { "GBRG", { 1, 2, 0, 1 } }, { "BGGR", { 2, 1, 1, 0 } } };
    return patterns.value(pattern)[(y % 2) * 2 + (x % 2)];
}

// One generated file and what to expect of it. The fields after the options restate by hand what
// the options ask for, so a change to an option such as --pattern or --layout needs the matching
// change here.
struct SampleCase
{
    // Also the stem of the file of stored samples the test reads back, so it has to be unique
    // among the cases.
    const char* name;
    QStringList options;
    // Samples per site (3 for linear raw), whether deltas were written, the Bayer pattern (empty
    // for non-mosaic data).
    int samples = 1;
    bool deltas = false;
    // Cases that list only options are checked as RGGB mosaics, which is why the linear and
    // monochrome cases must pass an empty pattern explicitly.
    QString pattern = QStringLiteral("RGGB");
};

std::vector<SampleCase> sampleCases()
{
    // Top, left, bottom and right of the active area, giving a plane of 44 rows by 56 columns. The
    // origin is at an even row and an even column, so cropping leaves the phase of the Bayer
    // pattern unchanged.
    const QStringList area { "--active", "2,4,46,60" };
    return {
        { "Plain16Strip", { "--bits", "16" } },
        { "Plain16ManyStrips", { "--bits", "16", "--rows-per-strip", "5" } },
        { "Plain16BigEndian", { "--bits", "16", "--order", "MM", "--rows-per-strip", "7" } },
        { "Plain16Tiles", { "--bits", "16", "--tile", "16x16" } },
        { "Plain16TilesOverhang", QStringList { "--tile", "48x32" } + area },
        { "Plain12Packed", QStringList { "--bits", "12", "--black", "64", "--pattern", "GRBG" }, 1, false, "GRBG" },
        { "Plain14PackedTiles", { "--bits", "14", "--tile", "32x16", "--pattern", "BGGR" }, 1, false, "BGGR" },
        { "Plain10PackedMM", { "--bits", "10", "--order", "MM", "--pattern", "GBRG" }, 1, false, "GBRG" },
        { "Plain8", { "--bits", "8" } },
        { "ActiveAreaDeltas", QStringList { "--bits", "12", "--black", "200", "--black-deltas" } + area, 1, true },
        { "LosslessJpegTiles", QStringList { "--compression", "ljpeg", "--tile", "32x32", "--bits", "12" } + area },
        { "LosslessJpegStrips", { "--compression", "ljpeg", "--rows-per-strip", "16" } },
        { "LosslessJpegStripsMM", { "--compression", "ljpeg", "--rows-per-strip", "8", "--order", "MM" } },
        { "LosslessJpegDeltasTiles",
            QStringList { "--compression", "ljpeg", "--tile", "16x16", "--black-deltas", "--black", "300" } + area, 1,
            true },
        { "LinearRawStrips", { "--layout", "linear", "--bits", "16", "--rows-per-strip", "9" }, 3, false, "" },
        { "LinearRawLosslessTiles", { "--layout", "linear", "--compression", "ljpeg", "--tile", "16x16" }, 3, false,
            "" },
        { "LinearRaw8", { "--layout", "linear", "--bits", "8" }, 3, false, "" },
        { "Monochrome", { "--layout", "mono", "--bits", "14" }, 1, false, "" },
        { "Float32", { "--float", "32" } },
        { "Float16Tiles", { "--float", "16", "--tile", "16x16" } },
        { "Float24MM", { "--float", "24", "--order", "MM" } },
        { "Float32Linear", { "--float", "32", "--layout", "linear" }, 3, false, "" },
        { "DeflateStrips", { "--compression", "deflate", "--rows-per-strip", "10" } },
        { "DeflateHorizontalEightBits", { "--compression", "deflate", "--predictor", "2", "--bits", "8" } },
        { "DeflateFloat32", { "--compression", "deflate", "--float", "32", "--rows-per-strip", "7" } },
        { "DeflateFloat16Tiles", { "--compression", "deflate", "--float", "16", "--tile", "32x16" } },
        { "DeflateFloat24MM", { "--compression", "deflate", "--float", "24", "--order", "MM" } },
        { "PackBits16", { "--compression", "packbits", "--rows-per-strip", "6" } },
        { "PackBits16TilesMM", { "--compression", "packbits", "--tile", "16x32", "--order", "MM" } },
        { "PackBits8", { "--compression", "packbits", "--bits", "8", "--content", "flat" } },
        { "LossyJpegLinearTiles",
            { "--compression", "lossy", "--layout", "linear", "--bits", "8", "--tile", "16x16", "--content", "flat" },
            3, false, "" },
        { "LossyJpegLinearStrip",
            { "--compression", "lossy", "--layout", "linear", "--bits", "8", "--content", "flat" }, 3, false, "" },
    };
}

// Sum of the site's channels and the channel holding it, for a mosaic plane.
TEST(DngSamples, EveryLayoutReadsTheStoredSamples)
{
    for (const SampleCase& c : sampleCases()) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(c.name, c.options, true);
        ASSERT_FALSE(path.isEmpty());
        const bool lossy = c.options.contains(QStringLiteral("lossy"));
        const NpyArray stored = readNpy(scratch().filePath(QString::fromLatin1(c.name) + ".npy"));
        // Without this, an empty array and an empty plane would agree in size, and the loops below
        // would pass having compared nothing.
        ASSERT_GT(stored.rows, 0);
        OpenRecord r = openRecord(path);
        ASSERT_TRUE(r.read);
        // Both tests drive the reader in this order: check the image, set the codec, then read the
        // pixels.
        r.dng->CheckImage();
        r.dng->SetCodec();
        PixelPlane plane;
        r.dng->ReadImage(plane, nullptr);
        ASSERT_EQ(plane.height(), stored.rows);
        // The stored array interleaves the samples of a site along its row, so sample k of column
        // x is at column x * samples + k. With three samples, x = 10 and k = 2 give column 32.
        ASSERT_EQ(plane.width() * c.samples, stored.columns);
        const auto values = channels(plane);
        const int w = plane.width();
        int mismatches = 0;
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < w; ++x) {
                // Only the deltas are taken off. A base level given with --black stays in the
                // plane's values, so ActiveAreaDeltas does not subtract its 200; at site (0, 0)
                // the delta is -2 - 1 = -3 and the expected value is the stored one plus 3.
                const int black = c.deltas ? deltaH(x) + deltaV(y) : 0;
                for (int k = 0; k < c.samples; ++k) {
                    // A sample below its delta is expected as zero, not as a negative number: a
                    // stored 2 with a delta of 4 gives 0.
                    const double expected = std::max(stored.at(y, x * c.samples + k) - black, 0.0);
                    double got;
                    if (c.pattern.isEmpty()) {
                        // Without a mosaic, sample k sits in channel k, or in the sole channel
                        // when the plane has just one.
                        got = values[size_t(values.size() == 1 ? 0 : k)][size_t(y * w + x)];
                    } else {
                        const int colour = bayerColour(c.pattern, x, y);
                        got = values[size_t(colour)][size_t(y * w + x)];
                        // A mosaic site may hold a value in its own colour only. A nonzero value
                        // in another channel counts as a mismatch even when the right channel is
                        // correct.
                        for (size_t other = 0; other < values.size(); ++other)
                            if (int(other) != colour && values[other][size_t(y * w + x)] != 0.0)
                                ++mismatches;
                    }
                    // Lossy JPEG of a flat field comes back within a level or two.
                    const double tolerance = stored.floating ? std::abs(expected) * 1e-3 + 1e-6 : lossy ? 2.0 : 0.0;
                    // Integer samples that are not lossy must match exactly; floating ones may
                    // differ by a thousandth, plus a small absolute margin for values near zero.
                    // The counter rises only on a failure, and the message is printed only while
                    // it is below 5, so a broken layout does not flood the log.
                    if (std::abs(got - expected) > tolerance && ++mismatches < 5)
                        ADD_FAILURE() << "site " << x << "," << y << " sample " << k << ": " << got << " vs "
                                      << expected;
                }
            }
        EXPECT_EQ(mismatches, 0);
    }
}

// libraw's raw dump of the whole sensor, cropped to the active area, agrees with the plane (the
// layouts it reads: one strip or tiles; it misreads lossless JPEG in several strips).
TEST(DngSamples, AgreesWithUnprocessedRaw)
{
    if (!haveTool("unprocessed_raw"))
        GTEST_SKIP() << "unprocessed_raw (libraw-bin) is not installed";
    struct PeerCase
    {
        const char* name;
        QStringList options;
    };
    const PeerCase cases[] = {
        { "PeerPlain", { "--bits", "16", "--black", "100" } },
        { "PeerPacked12Area", { "--bits", "12", "--active", "2,4,46,60", "--black", "64" } },
        { "PeerLosslessTiles", { "--compression", "ljpeg", "--tile", "32x32", "--active", "2,4,46,60" } },
        { "PeerLosslessOneStrip", { "--compression", "ljpeg", "--order", "MM" } },
    };
    for (const PeerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(c.name, c.options);
        ASSERT_FALSE(path.isEmpty());
        // The tool leaves its dump beside the input, under the input's name with .tiff appended,
        // which is the path the conversion below opens.
        ASSERT_TRUE(runTool("unprocessed_raw", { "-T", path }).ok);
        const QString npy = scratch().filePath(QString::fromLatin1(c.name) + ".peer.npy");
        // After -c and the script, the two paths arrive as sys.argv[1] and sys.argv[2], so their
        // order here matters.
        const ToolRun convert = runTool(python(),
            { "-c", "import sys, numpy, tifffile; numpy.save(sys.argv[2], tifffile.imread(sys.argv[1]))",
                path + ".tiff", npy });
        ASSERT_TRUE(convert.ok) << convert.err.toStdString();
        const NpyArray peer = readNpy(npy);
        OpenRecord r = openRecord(path);
        ASSERT_TRUE(r.read);
        r.dng->CheckImage();
        r.dng->SetCodec();
        PixelPlane plane;
        r.dng->ReadImage(plane, nullptr);
        const auto values = channels(plane);
        const int top = int(r.dng->m_MarginTop), left = int(r.dng->m_MarginLeft);
        // The plane's first row lies at row top of the dump, so the dump needs at least that many
        // extra rows before it can be indexed below.
        ASSERT_GE(peer.rows, plane.height() + top);
        int mismatches = 0;
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < plane.width(); ++x) {
                // A mosaic site has zero in all channels but its own, so the sum recovers the
                // sensor value without knowing the pattern.
                double sum = 0;
                for (const auto& v : values)
                    sum += v[size_t(y * plane.width() + x)];
                // The comparison is exact and adds one for each differing site. Plane site (0, 0)
                // meets dump row 2, column 4 when the active area is 2,4,46,60.
                mismatches += sum != peer.at(y + top, x + left);
            }
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace test_dngsamples
