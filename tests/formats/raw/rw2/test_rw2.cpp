// The Panasonic reader on generated files: exact samples, margins, levels and multipliers for
// every byte order, codec and offset form; recognition; refusal of damaged geometry before any
// allocation; short data, cancels and concurrent loads; thumbnails against djpeg; tag values
// against exiftool; the per-camera tables.

#include "base/progressdata.h"
#include "formats/raw/makerraw.h"
#include "formats/raw/rw2/fileformatrw2.h"
#include "formats/raw/rw2/rw2filestruct.h"
#include "support/makerrawencoders.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <thread>

namespace test_rw2 {

using namespace makerraw;

// Options are taken by value and "kind" and "name" are inserted last, so the caller's object stays
// untouched and an option under either key would be overwritten.
QJsonObject rw2(const char* name, QJsonObject options = {})
{
    options.insert("kind", "rw2");
    options.insert("name", name);
    return options;
}

// Fixture geometry of make_makerraw.py's defaults: 40 x 30 sensor, top 2, left 4, right 2,
// bottom 3.
constexpr int SensorW = 40, SensorH = 30, Top = 2, Left = 4, AreaW = 34, AreaH = 25;

// The case name becomes part of the googletest name, so it must be unique and made of letters and
// digits. The area defaults to 34 x 25 and needs giving only when an option changes the sensor or
// image size.
struct ReadCase
{
    const char* name;
    QJsonObject options;
    int bits;
    std::vector<unsigned short> black; // empty: estimated from the histograms
    // The code as written to the file, which may lie outside 1..4; colourAt then falls back to its
    // entry 0.
    unsigned filters;
    int areaW = AreaW;
    int areaH = AreaH;
};

// Carries no state: each instance writes and reads its own file. The instantiated suite runs as
// Files/Rw2Reading, apart from the plain test that uses the same suite name.
class Rw2Reading : public ::testing::TestWithParam<ReadCase>
{
};

// The 2 x 2 cell of a "Filters" code at image position (x, y), the margins already applied.
int colourAt(unsigned filters, int x, int y)
{
    // Indexed by filter code, each row holding the top left, top right, bottom left and bottom
    // right colour (0 red, 1 green, 2 blue). Entry 0 serves codes outside 1..4 and equals entry 2,
    // so code 9 is expected to read like code 2.
    static const int cells[5][4] = { { 1, 0, 2, 1 }, { 0, 1, 1, 2 }, { 1, 0, 2, 1 }, { 1, 2, 0, 1 }, { 2, 1, 1, 0 } };
    const int* cell = cells[filters >= 1 && filters <= 4 ? filters : 0];
    // The cell is anchored at the sensor's corner, so the margins go back on before the parity is
    // taken. For code 2, image site (1, 0) is sensor site (5, 2): index 0 * 2 + 1 picks red, and
    // (0, 1) gives index 2, blue.
    return cell[((y + Top) & 1) * 2 + ((x + Left) & 1)];
}

// Reads the same file twice: step by step through Rw2FileStruct, where samples and levels can be
// examined, then through the public format class for alpha, profile and metadata.
TEST_P(Rw2Reading, GivesTheGeneratedSamples)
{
    const ReadCase& c = GetParam();
    const Fixtures fixtures(QJsonArray { rw2("f.rw2", c.options) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    QFile file(fixtures.path("f.rw2"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The steps run in a fixed order: metadata first, then the geometry check, the codec choice
    // and the read. The size is asserted before the samples because the loops below index the
    // channels by the expected width.
    Rw2FileStruct raw(&file);
    const PContainerNode root;
    ASSERT_TRUE(raw.ReadMetaData(root));
    raw.CheckImage();
    EXPECT_EQ(raw.activeWidth, unsigned(c.areaW));
    EXPECT_EQ(raw.activeHeight, unsigned(c.areaH));
    raw.SetCodec();
    PixelPlane plane;
    raw.ReadImage(plane, nullptr);
    ASSERT_TRUE(raw.readComplete());
    ASSERT_EQ(plane.width(), c.areaW);
    ASSERT_EQ(plane.height(), c.areaH);
    const std::vector<std::uint16_t> channels[3]
        = { channel16(plane, ChRed), channel16(plane, ChGreen), channel16(plane, ChBlue) };
    // Mismatches are counted and checked once, so a broken decoder gives one number instead of a
    // failure for each site.
    int wrong = 0;
    for (int y = 0; y < c.areaH; ++y)
        for (int x = 0; x < c.areaW; ++x) {
            const int colour = colourAt(c.filters, x, y);
            for (int k = 0; k < 3; ++k) {
                // sample() works in sensor coordinates, hence the added margins. The two channels
                // that are not the site's colour must hold 0, so a value put in the wrong channel
                // counts twice: once where it is missing and once where it landed.
                const std::uint16_t want = k == colour ? sample(x + Left, y + Top, c.bits) : 0;
                wrong += channels[k][std::size_t(y * c.areaW + x)] != want;
            }
        }
    EXPECT_EQ(wrong, 0);
    if (c.black.empty()) {
        // Estimated: the darkest 1/256 of each colour's sites.
        std::vector<std::uint32_t> histogram[3];
        // 65536 bins cover every 16-bit sample, so no value needs a range check before it is used
        // as an index.
        for (auto& h : histogram)
            h.assign(65536, 0);
        for (int y = 0; y < c.areaH; ++y)
            for (int x = 0; x < c.areaW; ++x)
                ++histogram[colourAt(c.filters, x, y)][sample(x + Left, y + Top, c.bits)];
        // The site counts passed on are the nominal quarter, half and quarter of the area, not the
        // true ones. For 34 x 25 they are 212, 425 and 212, although with code 2 the odd row count
        // gives 221 red and 204 blue sites.
        const std::uint32_t total = std::uint32_t(c.areaW * c.areaH);
        EXPECT_EQ(raw.m_BlackLevel,
            (std::vector<unsigned short> {
                static_cast<unsigned short>(CameraSensor::GetMinimum(histogram[0], total / 4)),
                static_cast<unsigned short>(CameraSensor::GetMinimum(histogram[1], total / 2)),
                static_cast<unsigned short>(CameraSensor::GetMinimum(histogram[2], total / 4)) }));
    } else {
        // The expected levels are listed in the case and lie 15 above the tag values: tags 10, 11,
        // 12 give 25, 26, 27.
        EXPECT_EQ(raw.m_BlackLevel, c.black);
    }
    // The white level is the largest value the bit depth can hold: 4095 for 12 bits, 16383 for 14.
    EXPECT_EQ(raw.m_WhiteLevel, (1u << c.bits) - 1);

    const Load load = loadFile(FileFormatRw2(), fixtures.path("f.rw2"));
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    EXPECT_EQ(load.plane.width(), c.areaW);
    EXPECT_EQ(load.plane.height(), c.areaH);
    // The filter pattern has no alpha of its own, so the loaded plane must be fully opaque. ASSERT
    // stops at the first bad site instead of reporting each one.
    for (std::uint16_t a : channel16(load.plane, ChAlpha))
        ASSERT_EQ(a, 65535);
    EXPECT_TRUE(load.profile);
    EXPECT_EQ(stdValue(load.metadata, "Width").toUInt(), unsigned(c.areaW));
    EXPECT_EQ(load.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "RW2");
    EXPECT_EQ(stdValue(load.metadata, "Model").toString(), "DMC-TEST");
}

// An empty black list selects the histogram estimate. The last two cases override the area:
// OddWidth expects 33 columns, so the last 2 x 2 cell is cut, and a 200-row sensor less the
// margins 2 and 3 leaves 195 rows.
INSTANTIATE_TEST_SUITE_P(Files, Rw2Reading,
    ::testing::Values(
        ReadCase { "LittleEndian", QJsonObject { { "black", QJsonArray { 10, 11, 12 } } }, 12, { 25, 26, 27 }, 2 },
        ReadCase { "BigEndian", QJsonObject { { "order", "MM" }, { "black", QJsonArray { 1, 2, 3 } } }, 12,
            { 16, 17, 18 }, 2 },
        ReadCase { "Packed", QJsonObject { { "packed", true }, { "compression", 34316 }, { "compression_param", 2 } },
            12, {}, 2 },
        ReadCase { "InStrips", QJsonObject { { "rows_per_strip", 6 } }, 12, {}, 2 },
        ReadCase { "RawDataOffset", QJsonObject { { "raw_data_offset", true } }, 12, {}, 2 },
        ReadCase { "FourteenBitsFilters1", QJsonObject { { "bits", 14 }, { "filters", 1 } }, 14, {}, 1 },
        ReadCase { "Filters3", QJsonObject { { "filters", 3 } }, 12, {}, 3 },
        ReadCase { "Filters4", QJsonObject { { "filters", 4 } }, 12, {}, 4 },
        ReadCase { "FiltersOutOfRange", QJsonObject { { "filters", 9 } }, 12, {}, 9 },
        ReadCase { "OddWidth", QJsonObject { { "image_width", AreaW - 1 } }, 12, {}, 2, AreaW - 1 },
        ReadCase { "SeveralTileRowsTall", QJsonObject { { "height", 200 } }, 12, {}, 2, AreaW, 200 - Top - 3 }),
    [](const auto& info) { return std::string(info.param.name); });

// Compressed files (compression 34316 with parameter 4 or 3): rows that the codec's own test
// encoder wrote at the split the parameter names come back exactly.
TEST(Rw2Reading, CompressedAtBothSplits)
{
    // The sensor is 42 wide here, not SensorW, so the sample index below must use this Width as
    // its row length.
    constexpr int Width = 42, Height = 30;
    const Nuvra::Test::MakerRaw::Samples samples = Nuvra::Test::MakerRaw::PanasonicRandomSamples(Width, Height, 57);
    // The specs name the encoded files by path, so this directory has to outlive the construction
    // of the fixtures.
    QTemporaryDir encoded;
    const struct
    {
        // Used as the encoded file's name and, with ".rw2" added, as the fixture's, so the names
        // must differ and be valid file names.
        const char* name;
        int parameter;
        unsigned split;
    } cases[] = { { "split 8200", 4, 8200 }, { "no split", 3, 0 } };
    QJsonArray specs;
    for (const auto& c : cases) {
        bool ok = false;
        const QByteArray data = Nuvra::Test::MakerRaw::EncodePanasonic(samples, Width, c.split, ok);
        ASSERT_TRUE(ok) << c.name;
        // The file object dies at the end of each pass, which flushes and closes it before the
        // fixtures are generated from it.
        QFile out(encoded.filePath(c.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(data) == data.size());
        specs.append(rw2(QByteArray(c.name).append(".rw2").constData(),
            { { "width", Width }, { "height", Height }, { "compression", 34316 }, { "compression_param", c.parameter },
                { "data_file", encoded.filePath(c.name) } }));
    }
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(fixtures.path(QString(c.name) + ".rw2"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Rw2FileStruct raw(&file);
        ASSERT_TRUE(raw.ReadMetaData(PContainerNode()));
        raw.CheckImage();
        raw.SetCodec();
        PixelPlane plane;
        raw.ReadImage(plane, nullptr);
        ASSERT_TRUE(raw.readComplete());
        const std::vector<std::uint16_t> channels[3]
            = { channel16(plane, ChRed), channel16(plane, ChGreen), channel16(plane, ChBlue) };
        int wrong = 0;
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < plane.width(); ++x) {
                // The specs give no "filters", so the pattern of code 2 is expected.
                const int colour = colourAt(2, x, y);
                // The encoder's samples cover the whole sensor while the plane covers only the
                // active area. Image site (0, 0) is therefore sample 2 * 42 + 4 = 88.
                const std::uint16_t want = samples[std::size_t((y + Top) * Width + x + Left)];
                wrong += channels[colour][std::size_t(y * plane.width() + x)] != want;
            }
        EXPECT_EQ(wrong, 0);
        const Load load = loadFile(FileFormatRw2(), fixtures.path(QString(c.name) + ".rw2"));
        EXPECT_TRUE(load.ok) << load.error.toStdString();
    }
}

// Only ReadMetaData runs here, so the values checked come from the tags alone, before any sample
// is read.
TEST(Rw2Metadata, LevelsBalanceAndExposure)
{
    // Red and blue are expected relative to green: 512 / 256 = 2.0 and 384 / 256 = 1.5. Without
    // the tags, or with a green of 0 that cannot serve as divisor, both multipliers stay 1.
    const Fixtures fixtures(QJsonArray { rw2("wb.rw2", { { "wb", QJsonArray { 512, 256, 384 } } }), rw2("nowb.rw2"),
        rw2("zerogreen.rw2", { { "wb", QJsonArray { 512, 0, 384 } } }),
        rw2("twoblack.rw2", { { "black", QJsonArray { 5, 6 } } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    struct Case
    {
        const char* file;
        float red, blue;
        bool blackFromTags;
    } cases[] = { { "wb.rw2", 2.0f, 1.5f, false }, { "nowb.rw2", 1.0f, 1.0f, false },
        { "zerogreen.rw2", 1.0f, 1.0f, false }, { "twoblack.rw2", 1.0f, 1.0f, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(fixtures.path(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Rw2FileStruct raw(&file);
        ASSERT_TRUE(raw.ReadMetaData(PContainerNode()));
        EXPECT_FLOAT_EQ(raw.m_WhiteBalance[0], c.red);
        EXPECT_FLOAT_EQ(raw.m_WhiteBalance[2], c.blue);
        EXPECT_FLOAT_EQ(raw.m_WhiteBalance[1], 1.0f);
        // The neutral is the reciprocal of the multiplier: a red multiplier of 2.0 gives 0.5.
        EXPECT_DOUBLE_EQ(raw.m_AsShotNeutral[0], 1.0 / c.red);
        // Two of the three tags must not yield a partial level. The list stays empty, which is
        // also its state at this stage in a file with no black tags.
        EXPECT_TRUE(raw.m_BlackLevel.empty()) << "only all three black tags count";
        EXPECT_EQ(raw.codecKey, Rw2FileStruct::DefaultCodecKey);
        EXPECT_EQ(raw.m_ISO, 200u);
        EXPECT_FLOAT_EQ(raw.m_ExposureTime, 0.004f);
        EXPECT_FLOAT_EQ(raw.m_ApertureValue, 5.0f) << "ApertureValue wins over MaxApertureValue";
        EXPECT_FLOAT_EQ(raw.m_FocalLength, 25.0f);
        EXPECT_EQ(raw.m_Temperature1, 2850.0);
        EXPECT_EQ(raw.m_Temperature2, 6500.0);
    }
}

TEST(Rw2Recognition, FirstFourBytes)
{
    // The explicit lengths matter: the heads contain a zero byte, at which a plain string
    // conversion would stop and drop the rest.
    const struct
    {
        const char* name;
        QByteArray head;
        bool known;
    } cases[] = {
        { "little-endian", QByteArray("IIU\0rest", 8), true },
        { "big-endian", QByteArray("MM\0Urest", 8), true },
        { "other fourth byte", QByteArray("IIU\1rest", 8), false },
        { "TIFF", QByteArray("II*\0rest", 8), false },
        { "short", QByteArray("II", 2), false },
    };
    const FileFormatRw2 format;
    for (const auto& c : cases) {
        // QBuffer needs a writable array and the case is const, hence the copy. The device is
        // handed over unopened, so the recogniser has to open it itself.
        QByteArray bytes = c.head;
        QBuffer device(&bytes);
        EXPECT_EQ(format.CanLoadFile(&device), c.known) << c.name;
        if (!c.known) {
            EXPECT_EQ(format.LastError(), "Bad File Format") << c.name;
        }
    }
    EXPECT_FALSE(format.CanLoadFile(nullptr));
}

// Each case must fail in both the full load and the information query, with the same error text.
// The empty plane after the load shows that nothing was handed to the caller.
TEST(Rw2Refusal, DamagedGeometryIsRefusedBeforeAllocating)
{
    // Most cases break one limit and keep the others. A left margin of 40 leaves no column of 40;
    // 40000 x 40000 is 1.6e9 sites, above 2^28 = 268435456, though each side is under 65535; 1 x 3
    // is three sites. A width of 65536 does not fit a 16-bit value, so that case asks for long
    // sizes.
    const struct
    {
        const char* name;
        QJsonObject options;
    } cases[] = {
        { "left margin reaches the width", { { "left", 40 } } },
        { "top margin reaches the height", { { "top", 30 }, { "image_height", 1 } } },
        { "no image width left", { { "left", 20 }, { "image_width", 0 }, { "sensor_width", 20 } } },
        { "side over 65535",
            { { "long_sizes", true }, { "sensor_width", 65536 }, { "image_width", 65530 }, { "left", 4 } } },
        { "more than 2^28 sites",
            { { "sensor_width", 40000 }, { "sensor_height", 40000 }, { "image_width", 39990 },
                { "image_height", 39990 } } },
        { "no strip offsets", { { "no_offsets", true } } },
        { "offset beyond the file", { { "offset_shift", 1000000 } } },
        { "zero bits", { { "bits_tag", 0 } } },
        { "seventeen bits", { { "bits_tag", 17 } } },
        { "area of fewer than four sites", { { "image_width", 1 }, { "image_height", 3 } } },
    };
    QJsonArray specs;
    // Files are named by index because the case names are prose with characters unsuited to file
    // names. The loop below rebuilds the same name, so "3.rw2" belongs to cases[3].
    for (std::size_t i = 0; i < std::size(cases); ++i)
        specs.append(rw2(QByteArray::number(qulonglong(i)).append(".rw2").constData(), cases[i].options));
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatRw2 format;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString path = fixtures.path(QString::number(i) + ".rw2");
        const Load load = loadFile(format, path);
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.error, "Damaged file!");
        EXPECT_EQ(load.plane.width(), 0);
        QFile file(path);
        ImageInfoStruct info;
        // A width no real image can have, so any write to the record by the failing call shows up.
        info.width = -7;
        EXPECT_FALSE(format.GetImageInfo(&file, info));
        EXPECT_EQ(info.width, -7) << "a failure leaves the caller's record";
        EXPECT_EQ(format.LastError(), "Damaged file!");
    }
}

TEST(Rw2Failure, ShortDataAndCancelLeaveTheArgumentsAlone)
{
    // The truncate value is 1600 bytes, 20 rows of 40 two-byte samples out of the sensor's 30
    // rows.
    const Fixtures fixtures(QJsonArray { rw2("short.rw2", { { "truncate", 40 * 2 * 20 } }), rw2("whole.rw2") });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatRw2 format;
    ProgressData cancelled;
    // Cancelled before the load starts, so the outcome does not depend on timing.
    cancelled.setCanceled();
    const struct
    {
        const char* name;
        const char* file;
        ProgressData* progress;
        const char* error;
    } cases[] = {
        { "short data", "short.rw2", nullptr, "Read error!" },
        { "cancelled", "whole.rw2", &cancelled, "Canceled by user" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(fixtures.path(c.file));
        PixelPlane plane;
        ProfilePtr profile;
        // The metadata object exists before the call, so it cannot be checked for null afterwards;
        // the absence of the "/STD" section shows it was not filled in.
        shared_ptr<MetaData> metadata(new MetaData);
        QImage thumbnail;
        EXPECT_FALSE(format.LoadPlane(&file, plane, profile, metadata, &thumbnail, c.progress));
        EXPECT_EQ(format.LastError(), c.error);
        EXPECT_EQ(plane.width(), 0);
        EXPECT_FALSE(profile);
        EXPECT_TRUE(thumbnail.isNull());
        EXPECT_FALSE(metadata->IsExistSection("/STD"));
        EXPECT_EQ(cancelled.isolationDepth(), 0) << "the progress range is closed on the way out";
    }
    // A thumbnail of the short file still comes from the rows that are there.
    QFile file(fixtures.path("short.rw2"));
    // Unlike the full load, the thumbnail tolerates missing rows, so the same file that gave "Read
    // error!" above succeeds here.
    QImage image;
    EXPECT_TRUE(format.LoadThumbnail(&file, image, 16, nullptr)) << format.LastError().toStdString();
    EXPECT_FALSE(image.isNull());
}

// The preview decoded at 1/N equals djpeg's decode at that scale.
QImage djpeg(const QByteArray& jpeg, int scale)
{
    QProcess process;
    process.start("djpeg", { "-scale", QString("1/%1").arg(scale), "-ppm" });
    process.write(jpeg);
    // djpeg reads its input up to end of file, so without closing the channel it would wait for
    // more and the timeout would expire.
    process.closeWriteChannel();
    // A missing program or a run beyond 30 seconds gives a null image, which the caller's size
    // check turns into a failure.
    if (!process.waitForFinished(30000))
        return {};
    // RGB888 has three bytes per pixel in red, green, blue order, the same layout the test reads
    // back from the plane.
    return QImage::fromData(process.readAllStandardOutput(), "PPM").convertToFormat(QImage::Format_RGB888);
}

// Covers the two sources of a thumbnail: the embedded JPEG where the file has one, otherwise the
// sensor data at half size.
TEST(Rw2Thumbnail, EmbeddedJpegAtReducedScaleAndTheHalfSizeFallback)
{
    const Fixtures fixtures(QJsonArray { rw2("jpeg.rw2", { { "jpeg", QJsonArray { 640, 480 } } }), rw2("raw.rw2"),
        rw2("turned.rw2", { { "orientation", 6 } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatRw2 format;
    {
        QFile file(fixtures.path("jpeg.rw2"));
        ASSERT_EQ(format.GetThumbnailSizes(&file), QList<QSize> { QSize(640, 480) });
        Rw2FileStruct raw(&file);
        const PContainerNode root;
        ASSERT_TRUE(raw.ReadMetaData(root));
        PixelPlane preview;
        ASSERT_TRUE(raw.LoadThumbnail(root, preview, 160, nullptr));
        // The smallest scale that still covers the request is wanted: 1/4 gives exactly 160, while
        // 1/8 would give only 80.
        ASSERT_EQ(preview.width(), 160) << "640 / 4 still reaches 160";
        // The JPEG comes from the tree that ReadMetaData filled through root, so djpeg decodes the
        // very bytes the preview was made from.
        const QByteArray jpeg
            = root.FindContainer("/TMP/IFD0").GetDataNode(QByteArray("JpgFromRaw")).GetValue(0).toByteArray();
        const QImage want = djpeg(jpeg, 4);
        ASSERT_EQ(want.size(), QSize(160, 120));
        std::vector<unsigned char> got(160 * 120 * 3);
        getData(preview, preview.rect(), got.data(), 160 * 3,
            PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU8));
        // Rows are compared one at a time through constScanLine, 160 * 3 = 480 bytes each, so the
        // result does not rest on how QImage pads its rows.
        int differing = 0;
        for (int y = 0; y < 120; ++y)
            differing += std::memcmp(got.data() + y * 480, want.constScanLine(y), 480) != 0;
        EXPECT_EQ(differing, 0);
    }
    {
        QFile file(fixtures.path("raw.rw2"));
        // Halving rounds down: 34 x 25 becomes 17 x 12. The request for 64 below does not enlarge
        // it.
        EXPECT_EQ(format.GetThumbnailSizes(&file), QList<QSize> { QSize(AreaW / 2, AreaH / 2) });
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&file, image, 64, nullptr));
        EXPECT_EQ(image.size(), QSize(AreaW / 2, AreaH / 2));
    }
    {
        // Sizes are as stored; the thumbnail and the image information are turned.
        QFile file(fixtures.path("turned.rw2"));
        // Orientation 6 swaps the sides: the size list keeps 17 x 12, the thumbnail comes out 12 x
        // 17, and the information and the loaded plane are 25 x 34.
        EXPECT_EQ(format.GetThumbnailSizes(&file), QList<QSize> { QSize(AreaW / 2, AreaH / 2) });
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&file, image, 64, nullptr));
        EXPECT_EQ(image.size(), QSize(AreaH / 2, AreaW / 2));
        ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&file, info));
        EXPECT_EQ(info.width, AreaH);
        EXPECT_EQ(info.height, AreaW);
        EXPECT_EQ(info.bitsPerSample, 12);
        const Load load = loadFile(format, fixtures.path("turned.rw2"));
        ASSERT_TRUE(load.ok);
        EXPECT_EQ(load.plane.width(), AreaH);
        EXPECT_EQ(stdValue(load.metadata, "Width").toInt(), AreaH);
        EXPECT_EQ(load.thumbnail.size(), image.size()) << "the load's thumbnail is the stored-area read too";
    }
}

// The reported size turns exactly when the developed plane does: codes outside 1..8 leave both.
TEST(Rw2Orientation, InformationMatchesThePlane)
{
    // 5, 6 and 8 exchange width and height, 1 does not, and 9 and 12033 are no valid orientation
    // and must act like 1.
    const int codes[] = { 1, 5, 6, 8, 9, 12033 };
    QJsonArray specs;
    for (int code : codes)
        specs.append(rw2(QByteArray::number(code).append(".rw2").constData(), { { "orientation", code } }));
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatRw2 format;
    for (int code : codes) {
        const QString path = fixtures.path(QString::number(code) + ".rw2");
        QFile file(path);
        ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&file, info)) << code;
        const Load load = loadFile(format, path);
        ASSERT_TRUE(load.ok) << code;
        EXPECT_EQ(QSize(info.width, info.height), QSize(load.plane.width(), load.plane.height())) << code;
        // The area is 34 x 25, not square, so a missed or extra turn changes the width.
        const bool turned = code >= 5 && code <= 8;
        EXPECT_EQ(info.width, turned ? AreaH : AreaW) << code;
    }
}

// exiftool reads the same values for every Panasonic tag of IFD0.
TEST(Rw2Tags, ValuesAgreeWithExiftool)
{
    const Fixtures fixtures(QJsonArray { rw2("tags.rw2",
        { { "black", QJsonArray { 7, 8, 9 } }, { "wb", QJsonArray { 400, 256, 300 } }, { "filters", 1 },
            { "compression", 34316 }, { "compression_param", 0 } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    QProcess exiftool;
    // -G1 puts the group in front of each key ("IFD0:"), -H adds the tag id so that each entry
    // becomes an object with "id" and "val", and -n keeps plain numbers instead of readable text.
    exiftool.start("exiftool", { "-a", "-G1", "-H", "-n", "-j", fixtures.path("tags.rw2") });
    ASSERT_TRUE(exiftool.waitForFinished(60000));
    const QJsonObject oracle = QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array().at(0).toObject();
    ASSERT_FALSE(oracle.isEmpty());
    QFile file(fixtures.path("tags.rw2"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Rw2FileStruct raw(&file);
    const PContainerNode root;
    ASSERT_TRUE(raw.ReadMetaData(root));
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    int compared = 0;
    for (const auto& key : oracle.keys()) {
        const QJsonObject entry = oracle.value(key).toObject();
        if (!key.startsWith("IFD0:") || !entry.contains("id"))
            continue;
        bool hex = false;
        // Base 16 accepts the "0x" prefix. An id that is not a number leaves hex false and the
        // entry is skipped.
        const unsigned id = entry.value("id").toString().toUInt(&hex, 16);
        if (!hex)
            continue;
        const char* name = Rw2FileStruct::panasonicTagName(id);
        // Ids without a name in the reader's table are skipped, as is 46; the rest are compared by
        // name and by first value as an integer.
        if (!name || id == 46)
            continue;
        const PDataNode node = ifd0.GetDataNode("Id", int(id));
        EXPECT_EQ(node->name, QByteArray(name)) << id;
        EXPECT_EQ(node.GetValue(0).toLongLong(), entry.value("val").toVariant().toLongLong()) << key.toStdString();
        ++compared;
    }
    // Guards against an empty comparison: had no key matched the filters above, the loop would
    // have passed without checking anything.
    EXPECT_GE(compared, 10) << "exiftool lists the Panasonic tags";
}

TEST(Rw2Tables, ModelKeysAreatsAndMatrices)
{
    // A model's key is the zlib CRC-32 of its name, started from 0 and taken without the
    // terminating zero, so a mistyped key or name in the table fails here.
    for (const auto& [key, model] : Rw2FileStruct::knownModels())
        EXPECT_EQ(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(model), uInt(std::strlen(model)))), key)
            << model;
    // Areas are listed as top, left, right, bottom, and -1 means the margin from the tags is kept.
    // For one key the result can depend on the width: 0x67D70032 gives a right margin of 78 at
    // 4060, 42 at 3836 and -1 at 4000.
    const struct
    {
        const char* name;
        std::uint32_t key;
        std::uint32_t width;
        bool known;
        Rw2FileStruct::AreaCorrection area;
    } areas[] = {
        { "FZ50", 0x0608CA2D, 3900, true, { 0, 3, 15, 3 } },
        { "LX3 of 4060", 0x67D70032, 4060, true, { 0, 0, 78, 0 } },
        { "LX3 of 3836", 0x67D70032, 3836, true, { 0, 0, 42, 0 } },
        { "LX3 of another width keeps the tags'", 0x67D70032, 4000, true, { 0, 0, -1, 0 } },
        { "FZ1000 keeps all but the top", 0x6CBFF4BE, 5500, true, { 0, -1, -1, -1 } },
        { "unknown", 0x12345678, 4000, false, {} },
    };
    for (const auto& c : areas) {
        Rw2FileStruct::AreaCorrection got {};
        // The return value tells whether the key has an entry. For an unknown key only that is
        // checked, not the contents of the area.
        ASSERT_EQ(Rw2FileStruct::areaCorrection(c.key, c.width, got), c.known) << c.name;
        if (c.known) {
            EXPECT_TRUE(got.top == c.area.top && got.left == c.area.left && got.right == c.area.right
                && got.bottom == c.area.bottom)
                << c.name;
        }
    }
    // Coefficients are integers in units of 1/10000. Key 0 still yields a matrix, the same one for
    // both outputs.
    const struct
    {
        const char* name;
        std::uint32_t key;
        std::int32_t first[9];
        std::int32_t second[9];
    } matrices[] = {
        { "FZ50", 0x0608CA2D, { 9649, -4671, 453, -4460, 11162, 3805, -752, 1529, 6811 },
            { 7906, -2709, -594, -6231, 13351, 3220, -1922, 2631, 6537 } },
        { "GF7 shares the GX7 case", 0xB8AE1415, { 8239, -3692, 251, -3913, 11077, 3267, -631, 1486, 7468 },
            { 7610, -2780, -576, -4614, 12195, 2733, -1375, 2393, 6490 } },
        { "GX1 shares the G3 case", 0x858C8EFF, { 6677, -2053, -634, -3371, 10566, 3253, -725, 1551, 6614 },
            { 6763, -1919, -863, -3868, 11515, 2684, -1216, 2387, 5879 } },
        { "TZ70", 0xCE2E37BB, { 9863, -4626, 222, -2892, 10667, 2572, -234, 1167, 5981 },
            { 8802, -3135, -789, -3151, 11468, 1904, -550, 1745, 4810 } },
        { "no model", 0, { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
            { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    };
    for (const auto& c : matrices) {
        std::int32_t first[9], second[9];
        Rw2FileStruct::cameraMatrices(c.key, first, second);
        EXPECT_TRUE(std::equal(first, first + 9, c.first)) << c.name;
        EXPECT_TRUE(std::equal(second, second + 9, c.second)) << c.name;
    }
    // An id without a name gives a null pointer, which callers must test before using the text.
    EXPECT_EQ(Rw2FileStruct::panasonicTagName(8), nullptr);
    EXPECT_EQ(Rw2FileStruct::panasonicTagName(47), nullptr);
    EXPECT_STREQ(Rw2FileStruct::panasonicTagName(280), "RawDataOffset");
}

TEST(Rw2Fixture, KnownCameraGetsItsAreaAndMatrix)
{
    // An FZ50 file: the tags' margins give way to the camera's (top 0, left 3, right 15, bottom 3).
    const Fixtures fixtures(QJsonArray { rw2("fz50.rw2", { { "model", "DMC-FZ50" } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    QFile file(fixtures.path("fz50.rw2"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Rw2FileStruct raw(&file);
    // The camera's margins are applied by ReadMetaData itself: 40 - 3 - 15 = 22 columns and 30 - 0
    // - 3 = 27 rows, against 34 x 25 from the tags.
    ASSERT_TRUE(raw.ReadMetaData(PContainerNode()));
    EXPECT_EQ(raw.m_ModelKey, 0x0608CA2Du);
    EXPECT_EQ(raw.activeWidth, unsigned(SensorW - 3 - 15));
    EXPECT_EQ(raw.activeHeight, unsigned(SensorH - 0 - 3));
    // The matrices need this separate call. The stored integers are divided by 10000, so 9649
    // becomes 0.9649 and the last entry of the second, 6537, becomes 0.6537.
    raw.SetMatrix();
    EXPECT_DOUBLE_EQ(raw.m_ColorMatrix1.data()[0], 0.9649);
    EXPECT_DOUBLE_EQ(raw.m_ColorMatrix2.data()[8], 0.6537);
}

// Eight threads load, ask and thumbnail good and damaged files on one format object at once;
// each reads back its own call's error.
TEST(Rw2Concurrency, LastErrorStaysPerCall)
{
    const Fixtures fixtures(QJsonArray {
        rw2("good.rw2"), rw2("bad.rw2", { { "bits_tag", 0 } }), rw2("short.rw2", { { "truncate", 1200 } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatRw2 format;
    // The threads only count mistakes, and the one check is made after all of them have been
    // joined.
    std::atomic<int> mistakes { 0 };
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while threads run. Everything else is
    // shared by reference, which holds because the threads are joined before these locals go.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                // Over its three rounds each thread meets every kind once: thread 4 takes 1, 2, 0.
                // Neighbouring threads start on different kinds, so successes and failures
                // overlap.
                const int kind = (t + round) % 3;
                const char* names[] = { "good.rw2", "bad.rw2", "short.rw2" };
                QFile file(fixtures.path(names[kind]));
                PixelPlane plane;
                ProfilePtr profile;
                shared_ptr<MetaData> metadata(new MetaData);
                QImage thumbnail;
                // Odd threads load the plane, even ones only the thumbnail, so both entry points
                // run at the same time on the shared object.
                const bool ok = t % 2 ? format.LoadPlane(&file, plane, profile, metadata, &thumbnail, nullptr)
                                      : format.LoadThumbnail(&file, thumbnail, 16, nullptr);
                // Read on the same thread straight after the call, before this thread's next call
                // can replace the text.
                const QString error = format.LastError();
                if (kind == 0 && !ok)
                    ++mistakes;
                if (kind == 1 && (ok || error != "Damaged file!"))
                    ++mistakes;
                // Only odd threads are checked for the short file, since a thumbnail can still be
                // made from the rows present.
                if (kind == 2 && t % 2 && (ok || error != "Read error!"))
                    ++mistakes;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mistakes.load(), 0);
}

} // namespace test_rw2
