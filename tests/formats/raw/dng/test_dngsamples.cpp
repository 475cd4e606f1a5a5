// The raw plane before linearisation, for every sample layout, depth, compression, strip and tile
// form and byte order the generator writes: each site holds its stored sample less the row and
// column black deltas, in the channel its colour filter names, and the peers' raw dumps (libraw's
// and dcraw's) agree.

#include "formats/raw/dng/dngfixtures.h"

#include <QtCore/QPoint>

#include <cmath>
#include <cstdio>

namespace test_dngsamples {

using namespace Nuvra::Test;
using namespace Nuvra::Test::Dng;

constexpr int Width = 64;
constexpr int Height = 48;

// Repeats every five columns as -2, 0, 2, -1, 1: x = 3 gives 21 % 5 = 1, less 2, so -1. The
// expected samples hold only while this formula gives the column deltas written into the files
// made with --black-deltas.
int deltaH(int x)
{
    return ((x * 7) % 5) - 2;
}

// Repeats every four rows as -1, 2, 1, 0. A cycle of four against deltaH's five means that
// swapping rows and columns shifts the expected levels instead of cancelling out.
int deltaV(int y)
{
    return ((y * 3) % 4) - 1;
}

// Returns the channel index (0 red, 1 green, 2 blue) of the site's filter, counting x and y from
// the top left of the decoded plane. Both greens share channel 1.
int bayerColour(const QString& pattern, int x, int y)
{
    // Each vector lists the 2x2 cell row by row. The pattern must be one of these four keys,
    // because value() returns an empty vector for any other and there is then no element to index.
    static const QMap<QString, QVector<int>> patterns { { "RGGB", { 0, 1, 1, 2 } }, { "GRBG", { 1, 0, 2, 1 } },
        { "GBRG", { 1, 2, 0, 1 } }, { "BGGR", { 2, 1, 1, 0 } } };
    // For GRBG at x = 0, y = 1 the index is 1 * 2 + 0 = 2, which holds 2, so the sample belongs in
    // the blue channel.
    return patterns.value(pattern)[(y % 2) * 2 + (x % 2)];
}

// One file to generate and what to expect of it. The options go to makeDng, and the test does not
// derive the other fields from them, so a change to --layout, --pattern or --black-deltas must be
// repeated in samples, pattern or deltas.
struct SampleCase
{
    // Also the stem of the .npy file with the stored samples in the scratch directory, so two rows
    // should not share a name.
    const char* name;
    QStringList options;
    // Samples per site (3 for linear raw), whether deltas were written, the Bayer pattern (empty
    // for non-mosaic data).
    int samples = 1;
    bool deltas = false;
    // Rows without a colour pattern must pass "" explicitly. Left at the default, their samples
    // would be checked as an RGGB mosaic.
    QString pattern = QStringLiteral("RGGB");
};

std::vector<SampleCase> sampleCases()
{
    // Appended with + to the rows that crop the sensor. Those rows spell out QStringList because a
    // bare braced list cannot be an operand of +.
    const QStringList area { "--active", "2,4,46,60" };
    // Fields left out keep their defaults. As pattern comes last, a row that sets it must also
    // give samples and deltas, hence the "1, false" before "GRBG".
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
        // Rows whose samples end inside a byte are padded to the next.
        { "Plain12OddWidth", { "--bits", "12", "--width", "63", "--rows-per-strip", "5" } },
        { "Plain10PaddedRows", { "--bits", "10", "--width", "62", "--order", "MM" } },
        { "Plain14PaddedTileRows", { "--bits", "14", "--width", "63", "--tile", "15x16" } },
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
        { "DeflateHorizontalSixteenBits", { "--compression", "deflate", "--predictor", "2" } },
        { "DeflateHorizontalLinearRaw", { "--compression", "deflate", "--predictor", "2", "--layout", "linear" }, 3,
            false, "" },
        { "DeflateFloat24LinearRaw", { "--compression", "deflate", "--float", "24", "--layout", "linear" }, 3, false,
            "" },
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
    // A failed ASSERT leaves the whole test, so the rows after it do not run. A sample mismatch
    // only records a failure and lets the loop go on.
    for (const SampleCase& c : sampleCases()) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(c.name, c.options, true);
        ASSERT_FALSE(path.isEmpty());
        // Compares whole list elements, so it matches the value "lossy" after --compression and
        // not "ljpeg", whose samples must come back exactly.
        const bool lossy = c.options.contains(QStringLiteral("lossy"));
        const NpyArray stored = readNpy(scratch().filePath(QString::fromLatin1(c.name) + ".npy"));
        ASSERT_GT(stored.rows, 0);
        OpenRecord r = openRecord(path);
        ASSERT_TRUE(r.read);
        // CheckImage and SetCodec run before ReadImage, the same sequence as in decodeSites.
        r.dng->CheckImage();
        r.dng->SetCodec();
        PixelPlane plane;
        r.dng->ReadImage(plane, nullptr);
        // These sizes must match before the loops, which index the stored array by the plane's
        // dimensions.
        ASSERT_EQ(plane.height(), stored.rows);
        // The stored array keeps the samples of a site side by side, so a three-sample plane 64
        // sites wide needs 192 columns.
        ASSERT_EQ(plane.width() * c.samples, stored.columns);
        const auto values = channels(plane);
        const int w = plane.width();
        int mismatches = 0;
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < w; ++x) {
                // Only the deltas are taken off; a level given with --black stays in the samples.
                // At (0, 0) the sum is -2 - 1 = -3, so the expected value is 3 above the stored
                // one, while at (2, 1) it is 2 + 2 = 4 below.
                const int black = c.deltas ? deltaH(x) + deltaV(y) : 0;
                for (int k = 0; k < c.samples; ++k) {
                    // Clamped at zero: a stored 3 under a delta sum of 4 is expected as 0, not -1.
                    const double expected = std::max(stored.at(y, x * c.samples + k) - black, 0.0);
                    double got;
                    if (c.pattern.isEmpty()) {
                        // Non-mosaic data has sample k in channel k, or everything in channel 0
                        // when the plane has a single channel.
                        got = values[size_t(values.size() == 1 ? 0 : k)][size_t(y * w + x)];
                    } else {
                        const int colour = bayerColour(c.pattern, x, y);
                        got = values[size_t(colour)][size_t(y * w + x)];
                        // A mosaic site must be exactly zero in the channels its filter does not
                        // name. Stray values are counted without a message and show up in the
                        // total checked after the loops.
                        for (size_t other = 0; other < values.size(); ++other)
                            if (int(other) != colour && values[other][size_t(y * w + x)] != 0.0)
                                ++mismatches;
                    }
                    // Lossy JPEG of a flat field comes back within a level or two.
                    const double tolerance = stored.floating ? std::abs(expected) * 1e-3 + 1e-6 : lossy ? 2.0 : 0.0;
                    // Integer samples must match exactly. The float allowance scales with the
                    // value, 0.000501 at 0.5, and its constant part keeps it above zero when 0 is
                    // expected. The count rises only on a mismatch, since && stops early, and the
                    // limit keeps one bad file from printing thousands of lines.
                    if (std::abs(got - expected) > tolerance && ++mismatches < 5)
                        ADD_FAILURE() << "site " << x << "," << y << " sample " << k << ": " << got << " vs "
                                      << expected;
                }
            }
        EXPECT_EQ(mismatches, 0);
    }
}

// A peer's 16-bit TIFF as an array (tifffile reads it, numpy writes it).
NpyArray readPeerTiff(const QString& tiff, const QString& npy)
{
    // With -c, Python sets sys.argv[0] to "-c", so the TIFF is argv[1] and the output argv[2].
    const ToolRun convert = runTool(python(),
        { "-c", "import sys, numpy, tifffile; numpy.save(sys.argv[2], tifffile.imread(sys.argv[1]))", tiff, npy });
    // EXPECT and not ASSERT, because an ASSERT can only return from a void function. After a
    // failed conversion readNpy is still called.
    EXPECT_TRUE(convert.ok) << convert.err.toStdString();
    return readNpy(npy);
}

// The plane a reader decodes from the file: per site, the sum of its channels (one is non-zero).
struct DecodedSites
{
    int width = 0;
    int height = 0;
    // Offset of the active area within the sensor, needed to line the plane up with a dump that
    // still includes the borders.
    int top = 0;
    int left = 0;
    std::vector<double> sums;
    // No bounds check: x must be below width and y below height.
    double at(int x, int y) const { return sums[size_t(y) * size_t(width) + size_t(x)]; }
};

DecodedSites decodeSites(const QString& path)
{
    DecodedSites d;
    OpenRecord r = openRecord(path);
    EXPECT_TRUE(r.read);
    // The EXPECT above has already failed the test. The result keeps zero width and height, so a
    // caller's loops over it visit nothing.
    if (!r.read)
        return d;
    r.dng->CheckImage();
    r.dng->SetCodec();
    PixelPlane plane;
    r.dng->ReadImage(plane, nullptr);
    d.width = plane.width();
    d.height = plane.height();
    d.top = int(r.dng->m_MarginTop);
    d.left = int(r.dng->m_MarginLeft);
    d.sums.assign(size_t(d.width) * size_t(d.height), 0.0);
    // Summing makes the comparison with a peer's single-channel dump independent of the Bayer
    // pattern. It checks levels only; that each sample sits in the right channel is checked in
    // EveryLayoutReadsTheStoredSamples.
    for (const auto& v : channels(plane))
        for (size_t i = 0; i < v.size(); ++i)
            d.sums[i] += v[i];
    return d;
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
        ASSERT_TRUE(runTool("unprocessed_raw", { "-T", path }).ok);
        // The dump is picked up beside the input, with .tiff added to the full file name.
        const NpyArray peer
            = readPeerTiff(path + ".tiff", scratch().filePath(QString::fromLatin1(c.name) + ".peer.npy"));
        const DecodedSites d = decodeSites(path);
        // The dump may be larger than the plane, since it also covers borders right of and below
        // the active area. It must at least reach the last site compared.
        ASSERT_GE(peer.rows, d.height + d.top);
        ASSERT_GE(peer.columns, d.width + d.left);
        int mismatches = 0;
        // With top 2 and left 4, site (0, 0) is compared with row 2, column 4 of the dump.
        // Equality is exact, with the black level left in on both sides.
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                mismatches += d.at(x, y) != peer.at(y + d.top, x + d.left);
        EXPECT_EQ(mismatches, 0);
    }
}

// Where site (x, y) of a width x height plane stands in an image written with a TIFF orientation.
QPoint oriented(int orientation, int x, int y, int width, int height)
{
    // The result is a column and a row in the turned image. Orientations 5 to 8 swap the axes, so
    // their column runs over the height and their row over the width. Value 1, and any value not
    // listed, leaves the site in place.
    switch (orientation) {
    case 2:
        return { width - 1 - x, y };
    case 3:
        return { width - 1 - x, height - 1 - y };
    case 4:
        return { x, height - 1 - y };
    case 5:
        return { y, x };
    case 6:
        // A quarter turn clockwise: in a 64 x 48 plane the top left site (0, 0) goes to (47, 0),
        // the top right corner, and (63, 0) goes to (47, 63), the bottom right.
        return { height - 1 - y, x };
    case 7:
        return { height - 1 - y, width - 1 - x };
    case 8:
        // A quarter turn the other way: in a 64 x 48 plane (0, 0) goes to (0, 63), the bottom left
        // corner.
        return { y, width - 1 - x };
    default:
        return { x, y };
    }
}

// dcraw's totally raw output (the active area, turned as the file's orientation says, black
// left in) agrees with the plane, for the layouts it reads; the rows it misreads say why.
TEST(DngSamples, AgreesWithDcrawDocumentMode)
{
    if (!haveTool("dcraw"))
        GTEST_SKIP() << "dcraw is not installed";
    struct PeerCase
    {
        const char* name;
        QStringList options;
        // Must repeat the number given to --orientation in the options, as the expected geometry
        // is worked out from this field alone.
        int orientation = 1;
        // Why dcraw's output is no oracle for the layout; empty where it is one.
        const char* misread = "";
    };
    const PeerCase cases[] = {
        { "DcrawPlain", { "--bits", "16", "--black", "100" } },
        { "DcrawPlainStripsMM", { "--bits", "16", "--order", "MM", "--rows-per-strip", "7" } },
        { "DcrawPacked12Area", { "--bits", "12", "--active", "2,4,46,60", "--black", "64", "--pattern", "GRBG" } },
        { "DcrawPacked10MM", { "--bits", "10", "--order", "MM", "--pattern", "GBRG" } },
        { "DcrawPacked14Strips", { "--bits", "14", "--rows-per-strip", "5", "--pattern", "BGGR" } },
        { "DcrawPlain8", { "--bits", "8" } },
        { "DcrawMonochrome", { "--layout", "mono", "--bits", "14" } },
        { "DcrawLosslessTiles", { "--compression", "ljpeg", "--tile", "32x32", "--active", "2,4,46,60" } },
        { "DcrawLosslessTiles12", { "--compression", "ljpeg", "--tile", "16x16", "--bits", "12" } },
        { "DcrawLosslessOneStripMM", { "--compression", "ljpeg", "--order", "MM" } },
        { "DcrawRotated90", { "--bits", "16", "--orientation", "6" }, 6 },
        { "DcrawRotated180Lossless", { "--compression", "ljpeg", "--tile", "32x16", "--orientation", "3" }, 3 },
        { "DcrawRotated270Area", { "--bits", "12", "--active", "2,4,46,60", "--orientation", "8" }, 8 },
        { "DcrawTransposed", { "--bits", "16", "--orientation", "5" }, 5 },
        { "DcrawPlainTiles", { "--bits", "16", "--tile", "16x16" }, 1,
            "dcraw stops at \"Unexpected end of file\" on uncompressed tiles" },
        { "DcrawLosslessStrips", { "--compression", "ljpeg", "--rows-per-strip", "16" }, 1,
            "dcraw decodes only the first of several lossless JPEG strips; the rows below stay 0" },
        { "DcrawPackBits", { "--compression", "packbits", "--rows-per-strip", "6" }, 1,
            "dcraw does not decode PackBits raw data" },
        { "DcrawDeflate", { "--compression", "deflate", "--rows-per-strip", "10" }, 1,
            "dcraw does not decode Deflate raw data" },
    };
    for (const PeerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Prints a line and moves on, because GTEST_SKIP would return from the test and drop the
        // remaining rows. No file is generated for such a row.
        if (*c.misread) {
            std::printf("[ SKIPPED  ] dcraw row %s: %s\n", c.name, c.misread);
            continue;
        }
        const QString path = makeDng(c.name, c.options);
        ASSERT_FALSE(path.isEmpty());
        // -D writes the raw values without scaling or demosaicing, -4 keeps them linear in 16
        // bits, and -T selects TIFF.
        const ToolRun run = runTool("dcraw", { "-D", "-4", "-T", path });
        ASSERT_TRUE(run.ok) << run.err.toStdString();
        // Here .tiff replaces the input's extension, unlike the unprocessed_raw dump, where it is
        // added after it.
        const QString tiff = scratch().filePath(QString::fromLatin1(c.name) + ".tiff");
        const NpyArray peer = readPeerTiff(tiff, scratch().filePath(QString::fromLatin1(c.name) + ".dcraw.npy"));
        const DecodedSites d = decodeSites(path);
        // These orientations exchange rows and columns: a plane 64 wide and 48 high must come back
        // as 64 rows of 48 columns.
        const bool turned = c.orientation >= 5;
        ASSERT_EQ(peer.rows, turned ? d.width : d.height);
        ASSERT_EQ(peer.columns, turned ? d.height : d.width);
        int mismatches = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                // Walks the plane and looks up where each site landed. The mapping is one to one,
                // so with the sizes equal each peer pixel is compared exactly once. The peer array
                // takes the row first, hence y before x.
                const QPoint at = oriented(c.orientation, x, y, d.width, d.height);
                if (d.at(x, y) != peer.at(at.y(), at.x()) && ++mismatches < 5)
                    ADD_FAILURE() << "site " << x << "," << y << ": " << d.at(x, y) << " vs dcraw "
                                  << peer.at(at.y(), at.x());
            }
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace test_dngsamples
