// Previews of DNG files for the file dialogs: the listed sizes, the embedded JPEG preview against
// djpeg, the reduced raw read against libraw's raw dump picked by the block rules in numpy, the
// developed reduced thumbnail against dcraw_emu's half-size output, and the reduced read's
// handling of damaged files, odd geometry and extreme samples.

#include "formats/raw/dng/dngfixtures.h"

#include "base/progressdata.h"
#include "formats/raw/sensorcolor.h"
#include "support/cancellatency.h"
#include "support/testpaths.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>

#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <thread>

namespace test_dngpreview {

using namespace Nuvra::Test;
using namespace Nuvra::Test::Dng;

const QString& reference()
{
    static const QString path = Nuvra::Test::testPath("data", u"/../formats/raw/dng/dng_reference.py");
    return path;
}

QList<QSize> sizesOf(const QString& path, QString* error = nullptr)
{
    FileFormatDng format;
    QFile file(path);
    const QList<QSize> sizes = format.GetThumbnailSizes(&file);
    if (error)
        *error = format.LastError();
    return sizes;
}

struct Thumbnail
{
    bool ok = false;
    QString error;
    QImage image;
};

Thumbnail thumbnailOf(const QString& path, unsigned size, ProgressData* progress = nullptr)
{
    Thumbnail t;
    FileFormatDng format;
    QFile file(path);
    t.ok = format.LoadThumbnail(&file, t.image, size, progress);
    t.error = format.LastError();
    return t;
}

// The reduced raw plane of a file, read by the record as the preview path reads it.
PixelPlane reducedPlane(OpenRecord& r)
{
    r.dng->CheckImage();
    r.dng->SetCodec();
    PixelPlane plane;
    r.dng->ReadReducedImage(plane, nullptr);
    return plane;
}

QString cellsOf(const QByteArray& pattern)
{
    QStringList cells;
    for (char c : pattern)
        cells << QString::number(static_cast<unsigned char>(c));
    return cells.join(',');
}

// A lossless JPEG file whose last strip or tile ends early: its frame header claims 2 lines.
QString corruptLossless(const QString& name, const QStringList& options)
{
    const QString path = makeDng(name, QStringList { "--no-preview", "--compression", "ljpeg" } + options);
    if (path.isEmpty())
        return path;
    unsigned at = 0;
    {
        OpenRecord r = openRecord(path);
        if (!r.read || r.dng->offsets.empty())
            return QString();
        at = r.dng->offsets.back();
    }
    QByteArray bytes = readFile(path);
    const qsizetype sof = bytes.indexOf(QByteArray("\xff\xc3", 2), qsizetype(at));
    if (sof < 0)
        return QString();
    bytes[sof + 5] = 0;
    bytes[sof + 6] = 2;
    return writeFile(path, bytes) ? path : QString();
}

TEST(DngPreview, SizesListPreviewsThenTheReducedRead)
{
    struct Case
    {
        const char* name;
        QStringList options;
        QList<QSize> sizes;
    };
    const Case cases[] = {
        { "JpegPreview", { "--preview", "256x171" }, { QSize(256, 171), QSize(32, 24) } },
        { "NoPreview", { "--no-preview" }, { QSize(32, 24) } },
        { "SmallRgbPreview", {}, { QSize(8, 6), QSize(32, 24) } },
        { "TurnedSix", { "--preview", "256x171", "--orientation", "6" }, { QSize(171, 256), QSize(24, 32) } },
        { "TurnedThreeKeepsSides", { "--preview", "256x171", "--orientation", "3" },
            { QSize(256, 171), QSize(32, 24) } },
        // 64 x 48 scaled by 0.7071 x 1.4142 (45 x 68), a quarter of the width and half the height.
        { "StaggeredQuarterWidth", { "--layout", "staggered", "--no-preview" }, { QSize(11, 34) } },
        { "DefaultScaleWidens", { "--no-preview", "--set", "DefaultScale=1.5,1" }, { QSize(48, 24) } },
        { "ActiveArea", { "--no-preview", "--active", "2,4,46,60" }, { QSize(28, 22) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(c.name, c.options);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(sizesOf(path), c.sizes);
    }
    QString error;
    EXPECT_TRUE(sizesOf(makeDng("sizesNotDng", { "--drop0", "DNGVersion" }), &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("Bad File Format"));
}

// A large enough preview is decoded as exiftool extracts it and djpeg scales it; one pixel more
// than it has and the reduced raw read runs instead.
TEST(DngPreview, EmbeddedPreviewMatchesDjpeg)
{
    if (!haveTool("exiftool") || !haveTool("djpeg"))
        GTEST_SKIP() << "exiftool or djpeg is not installed";
    const QString path = makeDng("jpegPreview", { "--preview", "256x171" });
    ASSERT_FALSE(path.isEmpty());
    const ToolRun extracted = runTool("exiftool", { "-b", "-PreviewImage", path });
    ASSERT_TRUE(extracted.ok && !extracted.out.isEmpty()) << extracted.err.toStdString();
    const ToolRun decoded = runTool("djpeg", { "-scale", "1/2", "-pnm" }, extracted.out);
    ASSERT_TRUE(decoded.ok) << decoded.err.toStdString();
    const Pnm peer = parsePnm(decoded.out);
    ASSERT_EQ(peer.width, 128);

    const Thumbnail t = thumbnailOf(path, 128);
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    ASSERT_EQ(t.image.width(), 128);
    ASSERT_GE(t.image.height(), 85);
    const QImage ours = t.image.convertToFormat(QImage::Format_RGB888);
    const int rows = std::min(ours.height(), peer.height);
    double sum = 0.0;
    int worst = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 128; ++x)
            for (int k = 0; k < 3; ++k) {
                const int d = std::abs(int(ours.constScanLine(y)[x * 3 + k]) - int(peer.at(x, y, k)));
                sum += d;
                worst = std::max(worst, d);
            }
    // Both decode at half size in the DCT; the conversion from the preview's colour space to the
    // image's rounds by a level or two.
    EXPECT_LT(sum / (rows * 128 * 3), 1.0);
    EXPECT_LE(worst, 4);

    const Thumbnail exact = thumbnailOf(path, 256);
    ASSERT_TRUE(exact.ok);
    EXPECT_EQ(exact.image.size(), QSize(256, 171));
    const Thumbnail past = thumbnailOf(path, 257);
    ASSERT_TRUE(past.ok) << past.error.toStdString();
    EXPECT_EQ(past.image.size(), QSize(32, 24)) << "the reduced raw read, at its own size";
}

struct ReducedCase
{
    const char* name;
    QStringList options;
    int channels;
    const char* kind; // pattern kind of the numpy reference
    int n = 2;
    bool staggered = false;
    // The generator's dump instead of libraw's integer dump: float data, and packed rows padded to
    // whole bytes, which libraw misreads after the first strip.
    bool fromDump = false;
};

// The reduced plane equals the stored samples picked by the block rules, exactly.
TEST(DngPreview, ReducedPlaneAgreesWithUnprocessedRaw)
{
    if (!haveTool("unprocessed_raw"))
        GTEST_SKIP() << "unprocessed_raw (libraw-bin) is not installed";
    const QStringList base { "--content", "noise", "--no-preview" };
    const ReducedCase cases[] = {
        { "Rggb", {}, 3, "bayer" },
        { "RggbArea", { "--active", "2,4,46,60", "--pattern", "GBRG" }, 3, "bayer" },
        { "RggbTiles", { "--tile", "16x16", "--compression", "ljpeg", "--active", "2,4,46,60" }, 3, "bayer" },
        { "RggbPacked12Strips", { "--bits", "12", "--rows-per-strip", "5" }, 3, "bayer" },
        // Rows whose samples end inside a byte are padded to the next.
        { "RggbPacked12OddWidth", { "--bits", "12", "--width", "63", "--rows-per-strip", "5" }, 3, "bayer", 2, false,
            true },
        { "RggbPacked14PaddedRows", { "--bits", "14", "--width", "62", "--rows-per-strip", "7" }, 3, "bayer", 2, false,
            true },
        { "FourColour", { "--layout", "cygm" }, 4, "bayer" },
        { "Staggered", { "--layout", "staggered" }, 3, "staggered", 4, true },
        { "SixBySix", { "--layout", "sixbysix" }, 3, "sixbysix" },
        { "SixBySixTiles", { "--layout", "sixbysix", "--tile", "32x16", "--compression", "ljpeg" }, 3, "sixbysix" },
        { "Monochrome", { "--layout", "mono" }, 1, "samples" },
        { "Float16", { "--float", "16" }, 3, "bayer", 2, false, true },
    };
    for (const ReducedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(c.name, base + c.options, c.fromDump);
        ASSERT_FALSE(path.isEmpty());
        OpenRecord r = openRecord(path);
        ASSERT_TRUE(r.read);
        const PixelPlane plane = reducedPlane(r);
        ASSERT_EQ(plane.channelSet(FilterColor).count(), c.channels);
        QString source = scratch().filePath(QString::fromLatin1(c.name) + ".npy");
        QString top = QString::number(r.dng->m_MarginTop), left = QString::number(r.dng->m_MarginLeft);
        if (!c.fromDump) {
            ASSERT_TRUE(runTool("unprocessed_raw", { "-T", path }).ok);
            source = path + ".tiff";
        } else {
            top = left = "0";
        }
        const QString out = scratch().filePath(QString::fromLatin1(c.name) + ".reduced.npy");
        QStringList arguments { reference(), "reduced", source, out, top, left, QString::number(r.dng->height),
            QString::number(r.dng->width), QString::number(c.n), c.staggered ? "1" : "0", QString::number(c.channels),
            c.kind, cellsOf(r.dng->m_CFAPattern) };
        if (c.options.contains(QStringLiteral("--float")))
            arguments << "float16";
        const ToolRun run = runTool(python(), arguments);
        ASSERT_TRUE(run.ok) << run.err.toStdString();
        const NpyArray want = readNpy(out);
        ASSERT_EQ(want.rows, plane.height());
        ASSERT_EQ(want.columns, plane.width() * c.channels);
        const auto values = channels(plane);
        int mismatches = 0;
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < plane.width(); ++x)
                for (int k = 0; k < c.channels; ++k)
                    mismatches += values[size_t(k)][size_t(y * plane.width() + x)] != want.at(y, x * c.channels + k);
        EXPECT_EQ(mismatches, 0);
    }
}

// Float samples decode exactly (zero as 0, subnormals kept) and not-a-number reads as 0: the red
// of the first pixel is the first stored sample.
TEST(DngPreview, FloatSamplesDecodeExactly)
{
    struct Case
    {
        const char* name;
        int bits;
        QByteArray bytes; // little-endian
        float value;
    };
    const Case cases[] = {
        { "Half0", 16, QByteArray("\x00\x00", 2), 0.0f },
        { "HalfSubnormal", 16, QByteArray("\x01\x00", 2), std::ldexp(1.0f, -24) },
        { "HalfOne", 16, QByteArray("\x00\x3c", 2), 1.0f },
        { "HalfNaN", 16, QByteArray("\x00\x7e", 2), 0.0f },
        { "HalfNegative", 16, QByteArray("\x00\xbc", 2), 0.0f },
        { "Float24Zero", 24, QByteArray("\x00\x00\x00", 3), 0.0f },
        { "Float24One", 24, QByteArray("\x00\x00\x3f", 3), 1.0f },
        { "Float24NaN", 24, QByteArray("\x01\x00\x7f", 3), 0.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(c.name, { "--float", QString::number(c.bits), "--no-preview" });
        ASSERT_FALSE(path.isEmpty());
        {
            OpenRecord r = openRecord(path);
            ASSERT_TRUE(r.read);
            const unsigned at = r.dng->offsets.at(0);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(at));
            ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        }
        OpenRecord r = openRecord(path);
        ASSERT_TRUE(r.read);
        const PixelPlane plane = reducedPlane(r);
        const auto values = channels(plane);
        EXPECT_EQ(float(values[0][0]), c.value);
    }
}

// A strip or tile that ends early is a damaged file, not a shorter picture.
TEST(DngPreview, ShortStripOrTileIsAReadError)
{
    const QString strips[]
        = { corruptLossless("shortStrip", {}), corruptLossless("shortStrips", { "--rows-per-strip", "8" }),
              corruptLossless("shortTile", { "--tile", "32x16" }) };
    for (const QString& path : strips) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_FALSE(path.isEmpty());
        const Thumbnail t = thumbnailOf(path, 64);
        EXPECT_FALSE(t.ok);
        EXPECT_EQ(t.error, QStringLiteral("Read error!"));
    }
}

// What the reduced read must survive: damaged strips and tiles, geometry that lets a block reach
// past its row or tile, sums past the 16-bit range.
TEST(DngPreview, ReducedReadEdges)
{
    struct Case
    {
        const char* name;
        QStringList options;
        const char* error; // nullptr: the thumbnail loads
        QSize size;
    };
    const Case cases[] = {
        { "TooFewStripOffsets", { "--rows-per-strip", "8", "--count", "StripOffsets=2" }, "Damaged file!", {} },
        { "TooFewTileOffsets", { "--tile", "16x16", "--count", "TileOffsets=3" }, "Damaged file!", {} },
        { "TiledOddMargins", { "--tile", "16x16", "--active", "3,3,45,61" }, nullptr, QSize(29, 21) },
        { "TiledOddTileSize", { "--tile", "15x5" }, nullptr, QSize(30, 19) },
        { "SixBySixTopPastTile", { "--layout", "sixbysix", "--tile", "16x2", "--active", "3,1,48,64" }, nullptr,
            QSize(31, 22) },
        { "OneSiteWide", { "--width", "1" }, "Damaged file!", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(c.name, QStringList { "--no-preview" } + c.options);
        ASSERT_FALSE(path.isEmpty());
        const Thumbnail t = thumbnailOf(path, 64);
        if (c.error) {
            EXPECT_FALSE(t.ok);
            EXPECT_EQ(t.error, QString::fromLatin1(c.error));
        } else {
            EXPECT_TRUE(t.ok) << t.error.toStdString();
            EXPECT_EQ(t.image.size(), c.size);
        }
    }
}

// The staggered layout read in 2-column blocks reaches active columns 2x..2x+3: the last block's
// sites past the stored row are left out, the others still land.
TEST(DngPreview, StaggeredLastBlockStaysInTheRow)
{
    const QString path
        = makeDng("staggeredEdge", { "--layout", "staggered", "--content", "noise", "--no-preview" }, true);
    ASSERT_FALSE(path.isEmpty());
    OpenRecord r = openRecord(path);
    ASSERT_TRUE(r.read);
    r.dng->CheckImage();
    r.dng->SetCodec();
    PixelPlane plane;
    r.dng->ReadReducedImage<unsigned short, unsigned short, 3, SensorColor2, 2>(
        plane, ChannelSet::standardChannels(CsRGB, true), nullptr);
    ASSERT_EQ(plane.width(), 32);
    const QString out = scratch().filePath("staggeredEdge.reduced.npy");
    const ToolRun run = runTool(python(),
        { reference(), "reduced", scratch().filePath("staggeredEdge.npy"), out, "0", "0", "48", "64", "2", "1", "3",
            "staggered", cellsOf(r.dng->m_CFAPattern) });
    ASSERT_TRUE(run.ok) << run.err.toStdString();
    const NpyArray want = readNpy(out);
    const auto values = channels(plane);
    int mismatches = 0;
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x)
            for (int k = 0; k < 3; ++k)
                mismatches += values[size_t(k)][size_t(y * 32 + x)] != want.at(y, x * 3 + k);
    EXPECT_EQ(mismatches, 0);
}

// A 6 x 6 tile row that starts one row above the active area: that row's sites take the pattern
// row of active row -1 (row 5 of the repeat), not of -1 taken as an unsigned number.
TEST(DngPreview, NegativeRowsTakeThePatternsPositiveModulo)
{
    if (!haveTool("unprocessed_raw"))
        GTEST_SKIP() << "unprocessed_raw (libraw-bin) is not installed";
    const QString path = makeDng("sixNegative",
        { "--layout", "sixbysix", "--tile", "16x2", "--active", "3,0,48,64", "--black", "100", "--compression", "ljpeg",
            "--content", "noise", "--no-preview" });
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(runTool("unprocessed_raw", { "-T", path }).ok);
    const QString npy = scratch().filePath("sixNegative.peer.npy");
    ASSERT_TRUE(runTool(python(),
        { "-c", "import sys, numpy, tifffile; numpy.save(sys.argv[2], tifffile.imread(sys.argv[1]))", path + ".tiff",
            npy })
                    .ok);
    const NpyArray stored = readNpy(npy);
    OpenRecord r = openRecord(path);
    ASSERT_TRUE(r.read);
    const PixelPlane plane = reducedPlane(r);
    const auto values = channels(plane);
    const SensorColor6x6 pattern(r.dng->m_CFAPattern);
    // Output row 0 comes from stored rows 2 and 3 (active rows -1 and 0); every pixel's colours
    // are the last of its four sites that carries them.
    for (int x = 0; x < plane.width(); ++x) {
        std::array<double, 3> want {};
        for (int dr = 0; dr < 2; ++dr)
            for (int dc = 0; dc < 2; ++dc) {
                const int column = 2 * x + dc;
                const unsigned row = dr == 0 ? 5u : 0u;
                want[pattern(unsigned(column), row)] = stored.at(2 + dr, column);
            }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(values[size_t(k)][size_t(x)], want[size_t(k)]) << "pixel " << x << " channel " << k;
    }
}

// A negative black delta lifts a sample at the top of the range past 65535: it saturates.
TEST(DngPreview, SixteenBitResultsSaturate)
{
    const QString negative = QStringList(64, QStringLiteral("-3")).join(',');
    const QString path = makeDng(
        "saturate", { "--content", "flat", "--flat", "1.0", "--no-preview", "--set", "BlackLevelDeltaH=" + negative });
    ASSERT_FALSE(path.isEmpty());
    OpenRecord r = openRecord(path);
    ASSERT_TRUE(r.read);
    const PixelPlane plane = reducedPlane(r);
    for (const auto& channel : channels(plane))
        EXPECT_EQ(*std::min_element(channel.begin(), channel.end()), 65535.0);
}

// A preview that does not decode costs nothing: the reduced raw read makes the thumbnail.
TEST(DngPreview, DamagedPreviewFallsBackToTheRawData)
{
    const QString path = makeDng("damagedPreview", { "--preview", "256x171", "--preview-damage" });
    ASSERT_FALSE(path.isEmpty());
    const Thumbnail t = thumbnailOf(path, 128);
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    EXPECT_EQ(t.image.size(), QSize(32, 24));
}

TEST(DngPreview, ReducedThumbnailsOfEveryLayoutLoad)
{
    struct Case
    {
        const char* name;
        QStringList options;
        QSize size;
        // The generator's four-colour camera is not neutral on grey even at full size.
        bool neutral = true;
    };
    const Case cases[] = {
        { "Bayer", {}, QSize(32, 24) },
        { "Linear", { "--layout", "linear" }, QSize(32, 24) },
        { "Mono", { "--layout", "mono" }, QSize(32, 24) },
        { "FourColour", { "--layout", "cygm" }, QSize(32, 24), false },
        { "SixBySix", { "--layout", "sixbysix" }, QSize(32, 24) },
        { "Staggered", { "--layout", "staggered" }, QSize(16, 24) },
        { "Float24Tiles", { "--float", "24", "--tile", "16x16" }, QSize(32, 24) },
        { "Eight", { "--bits", "8" }, QSize(32, 24) },
        { "Lossy", { "--compression", "lossy", "--bits", "8", "--layout", "linear" }, QSize(32, 24) },
        { "Turned", { "--orientation", "8" }, QSize(24, 32) },
        { "Opcodes", { "--opcode2", "0,0,48,64,0,1,1,1,0.01,1.1", "--opcode3", "0,0,48,64,0,1,1,1,0,0.9" },
            QSize(32, 24) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(c.name, QStringList { "--no-preview" } + c.options);
        ASSERT_FALSE(path.isEmpty());
        const Thumbnail t = thumbnailOf(path, 200);
        ASSERT_TRUE(t.ok) << t.error.toStdString();
        EXPECT_EQ(t.image.size(), c.size);
        if (!c.neutral)
            continue;
        // The grey patch (top left) stays near neutral through the development.
        const QColor grey = t.image.pixelColor(1, 1);
        EXPECT_LE(std::abs(grey.red() - grey.green()), 40);
        EXPECT_LE(std::abs(grey.blue() - grey.green()), 40);
    }
}

TEST(DngPreview, CancelFailsTheThumbnail)
{
    const QString path = makeDng("cancel", { "--no-preview" });
    ProgressData progress;
    progress.setCanceled();
    const Thumbnail t = thumbnailOf(path, 64, &progress);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.error, QStringLiteral("Canceled by user"));
}

// Opcode lists are long work that the file controls (as many passes over the picture as the budget
// lets through): a cancel ends them at once, in the dialogs' thumbnails and in a full load alike.
TEST(DngPreview, ACancelEndsThousandsOfOpcodes)
{
    const QString path = makeDng("opcodes", opcodesFillingTheBudget());
    ASSERT_FALSE(path.isEmpty());
    const struct
    {
        const char* name;
        std::function<bool(ProgressData&, QString&)> run;
    } cases[] = {
        { "thumbnail",
            [&](ProgressData& progress, QString& error) {
                const Thumbnail t = thumbnailOf(path, 64, &progress);
                error = t.error;
                return t.ok;
            } },
        { "full load",
            [&](ProgressData& progress, QString& error) {
                const LoadResult loaded = loadDng(path, &progress);
                error = loaded.error;
                return loaded.ok;
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressData progress;
        bool ok = true;
        QString error;
        const double latency
            = cancelLatencyMs(progress, std::chrono::milliseconds(1000), [&] { ok = c.run(progress, error); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, QStringLiteral("Canceled by user"));
        EXPECT_GE(latency, 0.0) << "the work ended before the cancel came";
        // A hang guard, not a figure (bench_hostilefiles measures it): unmended, the lists run on for
        // minutes.
        EXPECT_LT(latency, Nuvra::Test::scaledMs(5000));
    }
}

// The bar moves while the opcode lists run: a list that fills the budget is most of a load's work,
// and the fraction must not stand still for a large part of it (it stood for nine tenths of the
// load, at 90 %, while the lists ran). A watcher notes the longest time the fraction kept a value.
TEST(DngPreview, TheProgressMovesWhileTheOpcodesRun)
{
    const QString path = makeDng("opcodeprogress",
        { "--no-preview", "--width", "512", "--height", "512", "--content", "noise", "--opcode2",
            "1,0,512,512,0,3,1,1,0,0.9,0.1,-0.05,0.03,-0.02,0.01,0.005,-0.002", "--opcode-repeat",
            QString::number(MaxOpcodeWorkPerPixel / 3) });
    ASSERT_FALSE(path.isEmpty());
    ProgressData progress;
    std::atomic<bool> finished { false };
    qint64 longestStill = 0;
    qint64 total = 0;
    std::thread watcher([&] {
        QElapsedTimer clock;
        clock.start();
        double last = progress.fraction();
        qint64 since = 0;
        while (!finished.load()) {
            const double now = progress.fraction();
            if (now != last) {
                longestStill = std::max(longestStill, clock.elapsed() - since);
                since = clock.elapsed();
                last = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        total = clock.elapsed();
        longestStill = std::max(longestStill, total - since);
    });
    const LoadResult loaded = loadDng(path, &progress);
    finished = true;
    watcher.join();
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_LT(double(longestStill), 0.2 * double(total))
        << "the fraction stood still for " << longestStill << " of " << total << " ms";
}

// A pattern code naming no colour of the file is refused on the way to a reduced thumbnail too,
// whether the file has no preview or only one too small for the size asked.
TEST(DngPreview, PatternCodesBeyondTheColoursAreRefused)
{
    const struct
    {
        const char* name;
        QStringList options;
    } cases[] = {
        { "code 3 of three colours, no preview", { "--no-preview", "--set", "CFAPattern=0,1,3,2" } },
        { "code 3 of three colours, small preview", { "--set", "CFAPattern=0,1,1,3" } },
        { "code 9 of three colours, 6 x 6",
            { "--no-preview", "--layout", "sixbysix", "--set",
                "CFAPattern=1,1,0,1,1,2,1,1,2,1,1,0,2,0,1,0,2,1,1,1,2,1,1,0,1,1,0,1,1,2,0,2,1,2,0,9" } },
        { "red in a four-colour pattern", { "--no-preview", "--layout", "cygm", "--set", "CFAPattern=3,5,0,4" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(QString(c.name).replace(' ', '_').remove(','), c.options);
        ASSERT_FALSE(path.isEmpty());
        FileFormatDng format;
        QFile file(path);
        QImage image(3, 3, QImage::Format_RGB32);
        EXPECT_FALSE(format.LoadThumbnail(&file, image, 64, nullptr));
        EXPECT_EQ(format.LastError(), QStringLiteral("Damaged file!"));
        EXPECT_EQ(image.size(), QSize(3, 3)) << "the caller's image stays";
        EXPECT_FALSE(loadDng(path).ok);
    }
}

// The developed reduced thumbnail (before the tone curve) stays within a colour-difference band of
// dcraw_emu's half-size linear sRGB output, once both have the same exposure on the grey patch.
TEST(DngPreview, DevelopedThumbnailAgreesWithDcrawEmu)
{
    if (!haveTool("dcraw_emu"))
        GTEST_SKIP() << "dcraw_emu (libraw-bin) is not installed";
    const QString path = makeDng("dcrawHalf", { "--width", "128", "--height", "96", "--no-preview" });
    ASSERT_TRUE(runTool("dcraw_emu", { "-h", "-w", "-T", "-4", "-o", "1", path }).ok);
    const QString npy = scratch().filePath("dcrawHalf.peer.npy");
    ASSERT_TRUE(runTool(python(),
        { "-c",
            "import sys, numpy, tifffile; a = tifffile.imread(sys.argv[1]); "
            "numpy.save(sys.argv[2], a.reshape(a.shape[0], -1))",
            path + ".tiff", npy })
                    .ok);
    const NpyArray peer = readNpy(npy);
    OpenRecord r = openRecord(path);
    ASSERT_TRUE(r.read);
    PixelPlane plane;
    r.dng->DevelopReduced(plane, nullptr);
    ASSERT_EQ(peer.rows, plane.height());
    ASSERT_EQ(peer.columns, plane.width() * 3);
    const auto ours = channels(plane);
    auto lab = [](std::array<double, 3> rgb) {
        // Linear sRGB (D65) to CIE Lab.
        const double x = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
        const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
        const double z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
        const double fx = f(x / 0.9505), fy = f(y), fz = f(z / 1.089);
        return std::array<double, 3> { 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz) };
    };
    std::array<std::array<double, 3>, 12> a {}, b {};
    for (int i = 0; i < 12; ++i) {
        const int x0 = (i % 4) * 16 + 4, y0 = (i / 4) * 16 + 4;
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = x0; x < x0 + 8; ++x)
                for (int k = 0; k < 3; ++k) {
                    a[size_t(i)][size_t(k)] += ours[size_t(k)][size_t(y * plane.width() + x)] / 64.0;
                    b[size_t(i)][size_t(k)] += peer.at(y, x * 3 + k) / 65535.0 / 64.0;
                }
    }
    const double gain = b[0][1] / a[0][1];
    double worst = 0.0, sum = 0.0;
    int counted = 0;
    for (int i = 0; i < 12; ++i) {
        std::array<double, 3> scaled;
        bool clipped = false;
        for (int k = 0; k < 3; ++k) {
            scaled[size_t(k)] = std::max(a[size_t(i)][size_t(k)] * gain, 0.0);
            clipped = clipped || b[size_t(i)][size_t(k)] > 0.98 || scaled[size_t(k)] > 0.98;
        }
        if (clipped)
            continue;
        const auto p = lab(scaled), q = lab(b[size_t(i)]);
        const double e
            = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
        worst = std::max(worst, e);
        sum += e;
        ++counted;
    }
    ASSERT_GE(counted, 6);
    RecordProperty("meanDeltaE", QString::number(sum / counted, 'f', 2).toStdString());
    EXPECT_LT(sum / counted, 3.0);
    EXPECT_LT(worst, 6.0);
}

// The estimate on reduced four-colour and 6 x 6 planes equals the numpy histogram reference,
// with values past both ends of the range and not-a-number among them; a white level past the
// 16-bit range still sizes the histograms at 65536 bins.
TEST(DngWhiteLevel, ReducedInstancesMatchNumpy)
{
    struct Case
    {
        const char* name;
        int colours;
        const char* kind;
        QByteArray cells;
        std::uint32_t whiteLevel;
    };
    const QByteArray cygm("\x02\x03\x00\x01\x02\x03\x00\x01\x02\x03\x00\x01\x02\x03\x00\x01", 16);
    QByteArray six(36, '\0');
    for (int i = 0; i < 36; ++i)
        six[i] = char((i * 7 + i / 6) % 3);
    const Case cases[] = {
        { "FourColour", 4, "bayer", cygm, 4095 },
        { "SixBySix", 3, "sixbysix", six, 16383 },
        { "WhitePastSixteenBits", 4, "bayer", cygm, 1u << 20 },
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 45, h = 31;
        OpenRecord record = openRecord(makeDng("reducedWhite", {}));
        ASSERT_TRUE(record.read);
        DngFileStruct& dng = *record.dng;
        dng.m_WhiteLevel = c.whiteLevel;
        dng.m_CFAPattern = c.cells;
        dng.estimateAsShotNeutral = true;
        const ChannelSet set = c.colours == 4 ? ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow, ChAlpha }
                                              : ChannelSet::standardChannels(CsRGB, true);
        PixelPlane plane(set, TypeFloat, SizeT<int>(w, h));
        std::vector<float> pixels(size_t(w * h * c.colours));
        for (size_t i = 0; i < pixels.size(); ++i) {
            const float v = std::uniform_real_distribution<float>(-0.05f, 1.1f)(random);
            pixels[i] = i % 97 == 0 ? std::nanf("") : v * float(0.5 + 0.2 * double(i % size_t(c.colours)));
        }
        setData(plane, plane.rect(), pixels.data(), unsigned(w * c.colours * 4), plane.pixelFormat(FilterColor));
        if (c.colours == 4)
            dng.FindWhiteLevel<4, SensorColor, 4>(plane);
        else
            dng.FindWhiteLevel<3, SensorColor6x6, 3>(plane);
        ASSERT_EQ(dng.m_Histograms.size(), size_t(c.colours));
        EXPECT_EQ(dng.m_Histograms[0].size(), std::min<size_t>(65536, std::bit_ceil(size_t(c.whiteLevel) + 1)));
        const QString in = scratch().filePath(QString::fromLatin1(c.name) + ".plane"), out = in + ".out";
        QByteArray bytes = QByteArray::number(h) + ' ' + QByteArray::number(w * c.colours) + '\n';
        bytes += QByteArray(reinterpret_cast<const char*>(pixels.data()), qsizetype(pixels.size() * 4));
        ASSERT_TRUE(writeFile(in, bytes));
        const ToolRun run = runTool(python(),
            { reference(), "planewhite", in, out, QString::number(c.whiteLevel), QString::number(c.colours), c.kind,
                QString::number(c.colours), cellsOf(c.cells) });
        ASSERT_TRUE(run.ok) << run.err.toStdString();
        const QStringList expected = QString::fromLatin1(readFile(out)).split(' ');
        ASSERT_EQ(dng.m_AutoNeutral.size(), size_t(c.colours));
        for (int k = 0; k < c.colours; ++k)
            EXPECT_NEAR(dng.m_AutoNeutral[size_t(k)], expected[k].toDouble(), 1e-9) << k;
        EXPECT_EQ(dng.m_AsShotNeutral, dng.m_AutoNeutral);
    }
}

// The last error stays with its call while four dialog threads ask for previews of damaged files
// and a load runs through the same format object.
TEST(DngPreview, LastErrorStaysWithItsCall)
{
    struct Job
    {
        QString path;
        QString error;
    };
    const Job jobs[] = {
        { corruptLossless("errRead", {}), "Read error!" },
        { makeDng("errDamaged", { "--no-preview", "--tile", "16x16", "--count", "TileOffsets=3" }), "Damaged file!" },
        { makeDng("errNotDng", { "--drop0", "DNGVersion" }), "Bad File Format" },
        { makeDng("errCancel", { "--no-preview" }), "Canceled by user" },
    };
    const QString good = makeDng("errGoodLoad", { "--no-preview" });
    const FileFormatDng format;
    std::atomic<int> wrong { 0 };
    auto dialog = [&](const Job& job) {
        ProgressData canceled;
        canceled.setCanceled();
        for (int i = 0; i < 12; ++i) {
            QFile file(job.path);
            QImage image;
            const bool cancel = job.error == QLatin1String("Canceled by user");
            if (format.LoadThumbnail(&file, image, 64, cancel ? &canceled : nullptr) || format.LastError() != job.error)
                ++wrong;
            // The sizes come from the tags alone: only the file that is no DNG lists none.
            QFile again(job.path);
            if (!cancel
                && format.GetThumbnailSizes(&again).isEmpty() != (job.error == QLatin1String("Bad File Format")))
                ++wrong;
        }
    };
    auto load = [&] {
        for (int i = 0; i < 4; ++i) {
            QFile file(good);
            PixelPlane plane;
            ProfilePtr profile;
            shared_ptr<MetaData> metadata(new MetaData);
            if (!format.LoadPlane(&file, plane, profile, metadata, nullptr, nullptr))
                ++wrong;
        }
    };
    std::vector<std::thread> threads;
    for (const Job& job : jobs)
        threads.emplace_back(dialog, std::cref(job));
    threads.emplace_back(load);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace test_dngpreview
