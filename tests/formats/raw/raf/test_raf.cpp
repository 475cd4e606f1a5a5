// The Fujifilm reader on generated files: every sensor layout gives exactly the generated samples
// in the right colours; header, records, raw directory and preview EXIF give the development
// values; records against exiftool; previews against djpeg; damaged files refused before any
// allocation; short data, cancel and concurrent calls; the camera tables.

#include "base/progressdata.h"
#include "formats/raw/makerraw.h"
#include "formats/raw/raf/fileformatraf.h"
#include "formats/raw/raf/raffilestruct.h"
#include "formats/raw/sensorcolor.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <thread>

namespace test_raf {

using namespace makerraw;

// Works on its own copy of the options. "kind" and "name" are set last and win over entries of the
// same key.
QJsonObject raf(const QString& name, QJsonObject options = {})
{
    options.insert("kind", "raf");
    options.insert("name", name);
    return options;
}

QJsonArray numbers(std::initializer_list<int> values)
{
    QJsonArray array;
    for (int v : values)
        array.append(v);
    return array;
}

// Keeps file, tree and reader together; file is declared before raw, so the device outlives the
// reader that points to it. raw stays null if the file does not open, so read has to be asserted
// first.
struct Opened
{
    QFile file;
    PContainerNode root;
    std::unique_ptr<RafFileStruct> raw;
    bool read = false;
    explicit Opened(const QString& path)
        : file(path)
    {
        if (!file.open(QIODevice::ReadOnly))
            return;
        raw = std::make_unique<RafFileStruct>(&file);
        // The metadata is read only after the header was accepted, because && stops at the first
        // failure.
        read = raw->ReadHeader() && raw->ReadMetaData(root);
    }
};

// Layouts of the generated 48 x 36 sensor (14 bits unless said) and where each plane pixel's
// sample comes from.
enum class Kind { Rows, Split, Frames };

// One sensor layout with the options that generate it and the plane the reader must make of it.
// The image_size option is height, then width. Margins are half of what is left over: for 40 x 32
// on the 48 x 36 sensor, (48 - 40) / 2 = 4 at the left and (36 - 32) / 2 = 2 at the top.
struct LayoutCase
{
    const char* name;
    QJsonObject options;
    Kind kind;
    // Counted after rows or frames were merged, so it can be wider than the sensor: two frames of
    // 40 columns side by side give 80.
    std::uint32_t width, height; // the plane
    std::uint32_t top, left; // margins
    int bits;
    // Read only for Kind::Frames, where it decides which frame supplies the odd columns.
    bool packedFrames;
};

// The stored site and frame the reader must take plane pixel (x, y) from.
struct Site
{
    int x, y, frame;
};

// Maps a plane pixel back to the stored sample, independently of the reader, so that the reading
// test knows which value to expect.
Site siteOf(const LayoutCase& c, int x, int y)
{
    switch (c.kind) {
    case Kind::Split:
        // Two stored rows are interleaved into one plane row: even columns come from the upper
        // one, odd columns from the lower. With margins 4 and 2, plane pixel (5, 3) is column 4 +
        // 2 = 6 and row 2 + 6 + 1 = 9.
        return { int(c.left) + x / 2, int(c.top) + 2 * y + (x & 1), 0 };
    case Kind::Frames: {
        const int first = c.packedFrames ? 1 : 0;
        // With packedFrames set, odd columns take frame 0 and even columns frame 1; otherwise it
        // is the other way round. Both frames are read at the same site, so plane columns 4 and 5
        // share stored column left + 2.
        const int frame = (x & 1) == first ? 0 : 1;
        return { int(c.left) + x / 2, int(c.top) + y, frame };
    }
    default:
        return { int(c.left) + x, int(c.top) + y, 0 };
    }
}

// Gives the channel index, 0 red, 1 green, 2 blue, through the colour class that fits the layout.
// The layout flags are asked from the most special to the plain 2 x 2 case. The pattern is the one
// the reader found, so absolute colours are pinned separately in PatternFollowsTheImageOrigin.
unsigned colourOf(const RafFileStruct& raw, int x, int y)
{
    if (raw.m_SixBySix)
        return SensorColor6x6(raw.m_CFAPattern)(unsigned(x), unsigned(y));
    if (raw.diagonalLayout)
        return SensorColor2(raw.m_CFAPattern)(unsigned(x), unsigned(y));
    if (raw.m_ExrLayout)
        return SensorColorEXR(raw.m_CFAPattern)(unsigned(x), unsigned(y));
    return SensorColor(raw.m_CFAPattern)(unsigned(x), unsigned(y));
}

// An X-Trans-like 6 x 6 record (codes 0 red, 1 green, 2 blue), stored last site first.
QJsonArray sixBySixRecord()
{
    const int rows[6][6] = {
        { 1, 1, 0, 1, 1, 2 },
        { 1, 1, 2, 1, 1, 0 },
        { 2, 0, 1, 0, 2, 1 },
        { 1, 1, 2, 1, 1, 0 },
        { 1, 1, 0, 1, 1, 2 },
        { 0, 2, 1, 2, 0, 1 },
    };
    QJsonArray record;
    // Runs backwards, so the record begins with rows[5][5] and ends with rows[0][0]. The reader
    // has to reverse it to get the pattern in reading order.
    for (int i = 35; i >= 0; --i)
        record.append(rows[i / 6][i % 6]);
    return record;
}

// Builds the list on the first call and hands out a reference to the same one afterwards.
const std::vector<LayoutCase>& layoutCases()
{
    static const std::vector<LayoutCase> cases = [] {
        const QJsonArray bayerSize = numbers({ 32, 40 });
        // The cfa option is a list of records, hence the extra array around the single record. The
        // size leaves margins of 3 on all sides: (48 - 42) / 2 and (36 - 30) / 2.
        QJsonObject sixBySix { { "layout", numbers({ 0x0C }) }, { "cfa", QJsonArray { sixBySixRecord() } },
            { "image_size", numbers({ 30, 42 }) } };
        return std::vector<LayoutCase> {
            { "Bayer, TIFF raw area, 16-bit samples", { { "image_size", bayerSize } }, Kind::Rows, 40, 32, 2, 4, 14,
                false },
            { "Bayer, big-endian TIFF area still stores little-endian samples",
                { { "image_size", bayerSize }, { "area_order", "MM" } }, Kind::Rows, 40, 32, 2, 4, 14, false },
            { "Bayer, no TIFF area, big-endian EXIF header: big-endian samples",
                { { "image_size", bayerSize }, { "tiff_area", false } }, Kind::Rows, 40, 32, 2, 4, 14, false },
            { "Bayer, no TIFF area, little-endian EXIF behind an APP0 spelling MM",
                { { "image_size", bayerSize }, { "tiff_area", false }, { "exif_order", "II" }, { "decoy", true } },
                Kind::Rows, 40, 32, 2, 4, 14, false },
            { "Bayer, odd image origin", { { "image_size", numbers({ 34, 46 }) } }, Kind::Rows, 46, 34, 1, 1, 14,
                false },
            { "packed 14-bit words", { { "image_size", bayerSize }, { "coding", "msb" } }, Kind::Rows, 40, 32, 2, 4, 14,
                false },
            { "packed 12-bit words, Packed set",
                { { "image_size", bayerSize }, { "coding", "msb" }, { "bits", 12 }, { "packed_tag", 1 } }, Kind::Rows,
                40, 32, 2, 4, 12, false },
            { "12-bit words from the low end, Packed clear",
                { { "image_size", bayerSize }, { "coding", "lsb" }, { "bits", 12 }, { "packed_tag", 0 } }, Kind::Rows,
                40, 32, 2, 4, 12, false },
            { "6 x 6 filter", sixBySix, Kind::Rows, 42, 30, 3, 3, 14, false },
            { "diagonal grid", { { "layout", numbers({ 0x00 }) }, { "image_size", bayerSize } }, Kind::Rows, 40, 32, 2,
                4, 14, false },
            { "diagonal grid, two stored rows per plane row",
                { { "layout", numbers({ 0x80 }) }, { "image_size", numbers({ 16, 80 }) } }, Kind::Split, 80, 16, 2, 4,
                14, false },
            { "diagonal grid, split rows stored as word sums",
                { { "layout", numbers({ 0x80 }) }, { "image_size", numbers({ 16, 80 }) }, { "coding", "sums" },
                    { "meta2", 4 } },
                Kind::Split, 80, 16, 2, 4, 14, false },
            { "two frames, Packed set: first frame in the odd columns",
                { { "layout", numbers({ 0x08 }) }, { "image_size", bayerSize }, { "frames", 2 }, { "packed_tag", 1 } },
                Kind::Frames, 80, 32, 2, 4, 14, true },
            { "two frames, Packed clear: first frame in the even columns",
                { { "layout", numbers({ 0x08 }) }, { "image_size", bayerSize }, { "frames", 2 }, { "packed_tag", 0 } },
                Kind::Frames, 80, 32, 2, 4, 14, false },
        };
    }();
    return cases;
}

// For every layout, checks the metadata, then every plane pixel against the generated sample, then
// the whole load. The stages must run in the order CheckImage, SetCodec, ReadSensor.
TEST(RafReading, EveryLayoutGivesTheGeneratedSamples)
{
    const auto& cases = layoutCases();
    QJsonArray specs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QJsonObject o = cases[i].options;
        o.insert("black", numbers({ 100, 101, 102 }));
        specs.append(raf(QString::number(i) + ".raf", o));
    }
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const LayoutCase& c = cases[i];
        SCOPED_TRACE(c.name);
        Opened f(fixtures.path(QString::number(i) + ".raf"));
        ASSERT_TRUE(f.read);
        RafFileStruct& raw = *f.raw;
        ASSERT_NO_THROW(raw.CheckImage());
        EXPECT_EQ(raw.activeWidth, c.width);
        EXPECT_EQ(raw.activeHeight, c.height);
        EXPECT_EQ(raw.m_MarginTop, c.top);
        EXPECT_EQ(raw.m_MarginLeft, c.left);
        // A missing option counts as true, so the levels are checked in all cases except those
        // that switch the TIFF area off. The BlackLevel tag lives in that area, so without it
        // there is no tag to compare with.
        if (c.options.value("tiff_area").toBool(true)) {
            EXPECT_EQ(raw.m_BlackLevel, (std::vector<unsigned short> { 100, 101, 102 }));
        }
        raw.SetCodec();
        PixelPlane plane;
        raw.ReadSensor(plane, nullptr);
        ASSERT_TRUE(raw.readComplete());
        // The size must match before the channels are indexed by c.width and c.height below; a
        // smaller plane would be read out of range.
        ASSERT_EQ(plane.width(), int(c.width));
        ASSERT_EQ(plane.height(), int(c.height));
        const std::vector<std::uint16_t> channels[3]
            = { channel16(plane, ChRed), channel16(plane, ChGreen), channel16(plane, ChBlue) };
        int wrong = 0;
        for (int y = 0; y < int(c.height); ++y)
            for (int x = 0; x < int(c.width); ++x) {
                const Site s = siteOf(c, x, y);
                // Samples of the second frame are generated as if they stood three columns further
                // on, so swapped frames show up as wrong values. Site (6, 5) of frame 1 holds
                // sample(9, 5).
                const std::uint16_t want = sample(s.x + 3 * s.frame, s.y, c.bits);
                const unsigned colour = colourOf(raw, x, y);
                // The pixel's own colour must hold the sample and the other two channels must be
                // 0, so a sample in the wrong channel counts twice.
                for (unsigned k = 0; k < 3; ++k)
                    wrong += channels[k][std::size_t(y) * c.width + std::size_t(x)] != (k == colour ? want : 0);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_FALSE(raw.m_AutoNeutral.empty()) << "the histograms feed the automatic neutral";

        // The whole load develops it to the size the format reports.
        const FileFormatRaf format;
        ImageInfoStruct info;
        QFile infoFile(fixtures.path(QString::number(i) + ".raf"));
        ASSERT_TRUE(format.GetImageInfo(&infoFile, info));
        const Load load = loadFile(format, fixtures.path(QString::number(i) + ".raf"));
        ASSERT_TRUE(load.ok) << load.error.toStdString();
        // The developed size is compared with the reported one and not with c.width and c.height,
        // because development can rescale or turn a plane.
        EXPECT_EQ(load.plane.width(), info.width);
        EXPECT_EQ(load.plane.height(), info.height);
        EXPECT_EQ(stdValue(load.metadata, "Width").toInt(), load.plane.width());
        EXPECT_EQ(load.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "RAF");
        const std::vector<std::uint16_t> alpha = channel16(load.plane, ChAlpha);
        // The developed image must be opaque throughout; a pixel that development did not fully
        // cover would have an alpha below 0xFFFF.
        EXPECT_TRUE(std::all_of(alpha.begin(), alpha.end(), [](std::uint16_t a) { return a == 0xFFFF; }));
    }
}

// The pattern of the fallback codes, aligned with an odd origin as the reader sees it: the
// stored site (1, 1) of R G / G B is blue.
TEST(RafReading, PatternFollowsTheImageOrigin)
{
    // A size of 34 x 46 leaves margins of 1 and 1, so plane pixel (0, 0) is stored site (1, 1). An
    // even origin would hide a pattern that was not moved along.
    const Fixtures fixtures({ raf("odd.raf", { { "image_size", numbers({ 34, 46 }) } }),
        raf("code.raf", { { "image_size", numbers({ 34, 46 }) }, { "model", "X-S1" } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    Opened odd(fixtures.path("odd.raf"));
    ASSERT_TRUE(odd.read);
    EXPECT_EQ(SensorColor(odd.raw->m_CFAPattern)(0, 0), 2) << "site (1, 1) of R G / G B";
    EXPECT_EQ(SensorColor(odd.raw->m_CFAPattern)(1, 1), 0) << "site (2, 2)";
    // That camera's pattern code B G / G R moves by the same origin.
    Opened code(fixtures.path("code.raf"));
    ASSERT_TRUE(code.read);
    EXPECT_EQ(SensorColor(code.raw->m_CFAPattern)(0, 0), 0);
    // Plane (1, 0) is stored site (2, 1): second row G R, an even column, so green.
    EXPECT_EQ(SensorColor(code.raw->m_CFAPattern)(1, 0), 1);
}

// Five small files, each for one source of development values: preview EXIF and header, balance
// records, histograms, a low preview offset, and a second data area beside a diagonal layout.
TEST(RafMetadata, HeaderRecordsAndPreviewExif)
{
    const Fixtures fixtures({
        raf("values.raf",
            { { "image_size", numbers({ 32, 40 }) }, { "raw_wb", numbers({ 300, 600, 450 }) }, { "aperture", 28 },
                { "iso", 1600 }, { "model", "X-T1" }, { "artist", "Someone" }, { "orientation", 6 } }),
        raf("levels.raf",
            { { "image_size", numbers({ 32, 40 }) }, { "raw_wb", numbers({ 300, 600, 450 }) },
                { "wb", numbers({ 400, 800, 402, 1206 }) } }),
        raf("estimated.raf", { { "image_size", numbers({ 32, 40 }) } }),
        raf("low.raf", { { "image_size", numbers({ 32, 40 }) }, { "jpeg_at", 120 } }),
        raf("diagonal2.raf",
            { { "layout", numbers({ 0x00 }) }, { "image_size", numbers({ 32, 40 }) }, { "frames", 2 } }),
    });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    {
        Opened f(fixtures.path("values.raf"));
        ASSERT_TRUE(f.read);
        const RafFileStruct& raw = *f.raw;
        EXPECT_EQ(raw.m_Make, "FUJIFILM");
        EXPECT_EQ(raw.m_Model, "X-T1");
        // The CRC-32 of the model text, which is how the camera tables are indexed; RafTables
        // checks that rule for all known models.
        EXPECT_EQ(raw.m_ModelKey, 0x9061B588u);
        EXPECT_EQ(raw.m_Artist, "Someone");
        EXPECT_EQ(raw.m_Orientation, 6);
        EXPECT_EQ(raw.m_Width, 48u);
        EXPECT_EQ(raw.m_Height, 36u);
        EXPECT_EQ(raw.m_BitsPerSample, 14u);
        // 2^14 - 1, the highest value of 14 bits.
        EXPECT_EQ(raw.m_WhiteLevel, 16383u);
        // The raw directory stores the balance as green, red, blue: 600 / 300 = 2.0 for red and
        // 450 / 300 = 1.5 for blue. The neutral below is the reciprocal, 1 / 2.0.
        EXPECT_FLOAT_EQ(raw.m_WhiteBalance[0], 2.0f);
        EXPECT_FLOAT_EQ(raw.m_WhiteBalance[2], 1.5f);
        EXPECT_NEAR(raw.m_AsShotNeutral[0], 0.5, 1e-12);
        EXPECT_FLOAT_EQ(raw.m_ApertureValue, 2.8f) << "ApertureValue wins over MaxApertureValue";
        EXPECT_FLOAT_EQ(raw.m_FNumber, 5.6f);
        EXPECT_FLOAT_EQ(raw.m_ExposureTime, 0.01f);
        EXPECT_FLOAT_EQ(raw.m_FocalLength, 35.0f);
        EXPECT_EQ(raw.m_ISO, 1600u);
        EXPECT_EQ(raw.m_MosaicType, int(CameraSensor::MosaicBayer));
        EXPECT_DOUBLE_EQ(raw.m_Temperature1, 2850.0);
        EXPECT_DOUBLE_EQ(raw.m_Temperature2, 6500.0);
        EXPECT_EQ(raw.pixelByteOrder, BaseReadWrite::LittleEndian);
        EXPECT_EQ(raw.cfaOffset2, 0u);
        // Information turns the size for orientation 6.
        ImageInfoStruct info;
        QFile file(fixtures.path("values.raf"));
        ASSERT_TRUE(FileFormatRaf().GetImageInfo(&file, info));
        // The picture is 40 x 32 as stored; orientation 6 is a quarter turn, so width and height
        // change places.
        EXPECT_EQ(info.width, 32);
        EXPECT_EQ(info.height, 40);
    }
    {
        Opened f(fixtures.path("levels.raf"));
        ASSERT_TRUE(f.read);
        EXPECT_FLOAT_EQ(f.raw->m_WhiteBalance[0], 2.0f) << "WB_GRGBLevels replaces the raw directory's balance";
        // The record holds green, red, green, blue, and each colour is divided by the green before
        // it: 800 / 400 = 2.0 and 1206 / 402 = 3.0. Dividing blue by the first green would give
        // 3.015.
        EXPECT_FLOAT_EQ(f.raw->m_WhiteBalance[2], 3.0f);
    }
    {
        // Without a BlackLevel tag the levels come from the histograms: the lowest samples.
        Opened f(fixtures.path("estimated.raf"));
        ASSERT_TRUE(f.read);
        f.raw->CheckImage();
        f.raw->SetCodec();
        PixelPlane plane;
        // The histograms are filled while the sensor is read, so the estimated levels exist only
        // after this call.
        f.raw->ReadSensor(plane, nullptr);
        ASSERT_EQ(f.raw->m_BlackLevel.size(), 3u);
        // A range and not a fixed number, since the estimate depends on the lowest samples the
        // generator happened to write.
        EXPECT_GT(f.raw->m_BlackLevel[1], 0);
        EXPECT_LT(f.raw->m_BlackLevel[1], 200);
    }
    {
        // A preview at 120: offsets 120 to 135 are preview bytes, never a second frame.
        Opened f(fixtures.path("low.raf"));
        ASSERT_TRUE(f.read);
        EXPECT_EQ(f.raw->cfaOffset2, 0u);
        EXPECT_EQ(f.raw->metaOffset2, 0u);
        EXPECT_FALSE(f.raw->m_ExrLayout);
    }
    {
        // A second area beside a diagonal layout is not a second frame.
        Opened f(fixtures.path("diagonal2.raf"));
        ASSERT_TRUE(f.read);
        EXPECT_NE(f.raw->cfaOffset2, 0u);
        EXPECT_FALSE(f.raw->m_ExrLayout);
        // The second area is located but not added to the strips, so only the first one is read as
        // image data.
        EXPECT_EQ(f.raw->stripOffsets.size(), 1u);
        EXPECT_EQ(f.raw->m_MosaicType, int(CameraSensor::MosaicStaggered));
        // 1 / sqrt(2): on a diagonal grid the neighbouring samples lie closer by that factor than
        // the grid's rows and columns suggest.
        EXPECT_FLOAT_EQ(f.raw->m_DefaultScaleH, 0.70710677f);
        EXPECT_EQ(f.raw->m_CFALayout, 2);
    }
}

// Covers the rules for single records: unknown ids, empty records, which of two records wins, the
// limit on their number, and the cameras with corrections of their own.
TEST(RafMetadata, RecordsNamesAndSizes)
{
    const Fixtures fixtures({
        raf("names.raf", { { "image_size", numbers({ 32, 40 }) } }),
        raf("both.raf", { { "image_size", numbers({ 32, 40 }) }, { "size2", numbers({ 20, 10, 0, 0 }) } }),
        raf("size2.raf", { { "size2", numbers({ 10001, 42, 30, 0 }) } }),
        raf("twocfa.raf",
            { { "image_size", numbers({ 32, 40 }) }, { "cfa", QJsonArray { numbers({ 0, 0 }), numbers({ 2, 1 }) } } }),
        raf("many.raf", { { "image_size", numbers({ 32, 40 }) }, { "filler_records", 250 } }),
        raf("toomany.raf", { { "image_size", numbers({ 32, 40 }) }, { "filler_records", 251 } }),
        raf("margins.raf", { { "image_size", numbers({ 32, 40 }) }, { "model", "X100S" }, { "width", 96 } }),
        raf("turned.raf",
            { { "layout", numbers({ 0x00 }) }, { "image_size", numbers({ 24, 64 }) }, { "model", "FinePixS2Pro" },
                { "bits", 12 } }),
    });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    {
        Opened f(fixtures.path("names.raf"));
        ASSERT_TRUE(f.read);
        const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
        // Id 0x0110 is 272 in decimal and has no name. It is kept with both its values under its
        // number.
        const PDataNode unknown = note.GetDataNode("Unknown (272)");
        ASSERT_EQ(unknown->values.size(), 2u);
        EXPECT_EQ(unknown.GetValue(1).toUInt(), 2u);
        // A record of length 0 still gets a node with its id and length, but no values. Code that
        // asks for a first value must allow for that.
        const PDataNode exr = note.GetDataNode("EXRMode");
        EXPECT_EQ(exr.GetAttribute("Id").toInt(), 0x1034);
        EXPECT_EQ(exr.GetAttribute("Length").toInt(), 0);
        EXPECT_TRUE(exr->values.empty());
        EXPECT_EQ(note.GetDataNode("ColorTemperature").GetValue(0).toUInt(), 5200u);
        // The first number is the height, 36, so size records are stored as height, then width.
        EXPECT_EQ(note.GetDataNode("RawImageFullSize").GetValue(0).toUInt(), 36u);
        const PContainerNode raw0 = f.root.FindContainer("/TMP/IFD0/SubIFD0");
        EXPECT_EQ(raw0.GetDataNode("ImageWidth").GetValue(0).toUInt(), 48u);
        EXPECT_TRUE(raw0.GetDataNode("ImageOffset").GetAttribute("Offset").isValid());
        // The preview's EXIF lands in the same tree.
        EXPECT_TRUE(
            f.root.FindContainer("/TMP/IFD0").GetDataNode("Make").GetValue(0).toString().startsWith("FUJIFILM"));
        EXPECT_FALSE(f.root.GetSubContainer("EXIF").isNew());
    }
    {
        Opened f(fixtures.path("both.raf"));
        ASSERT_TRUE(f.read);
        EXPECT_EQ(f.raw->activeWidth, 40u) << "RawImageSize2 is ignored beside RawImageSize";
    }
    {
        // A first width above 10000 is skipped: 42 wide, 30 high, only the right margin set.
        Opened f(fixtures.path("size2.raf"));
        ASSERT_TRUE(f.read);
        EXPECT_EQ(f.raw->m_MarginLeft, 0u);
        // The whole difference, 48 - 42 = 6, goes to the right margin, while the rows are centred
        // as usual: (36 - 30) / 2 = 3.
        EXPECT_EQ(f.raw->m_MarginRight, 6u);
        EXPECT_EQ(f.raw->m_MarginTop, 3u);
        EXPECT_EQ(f.raw->activeWidth, 42u);
        EXPECT_EQ(f.raw->activeHeight, 30u);
    }
    {
        // The second record wins; two bytes give eight reversed copies.
        Opened f(fixtures.path("twocfa.raf"));
        ASSERT_TRUE(f.read);
        const QByteArray pattern = f.raw->m_CFAPattern;
        ASSERT_EQ(pattern.size(), 16);
        // Origin (2, 4) keeps the 8 x 2 phase; reversed (2, 1) is green, blue.
        EXPECT_EQ(pattern.at(0), 1);
        EXPECT_EQ(pattern.at(1), 2);
        // The two colours alternate through all 16 entries, so every even index holds the same as
        // index 0.
        EXPECT_EQ(pattern.at(14), 1);
    }
    {
        Opened many(fixtures.path("many.raf"));
        ASSERT_TRUE(many.read);
        // With 250 fillers the total is 255, so five records are not fillers. Six nodes show that
        // the fillers do not add a node apiece.
        EXPECT_EQ(many.root.FindContainer("/TMP/MakerNote")->dataNodes.size(), 6u) << "255 records are read";
        Opened tooMany(fixtures.path("toomany.raf"));
        ASSERT_TRUE(tooMany.read);
        EXPECT_TRUE(tooMany.root.FindContainer("/TMP/MakerNote").isNew()) << "256 records are ignored";
        // With the records ignored, the image size among them is lost as well, and the full sensor
        // width of 48 is used in place of 40.
        EXPECT_EQ(tooMany.raw->activeWidth, 48u);
    }
    {
        Opened f(fixtures.path("margins.raf"));
        ASSERT_TRUE(f.read);
        EXPECT_EQ(f.raw->m_MarginLeft, 4u) << "that camera's fixed margins replace the computed ones";
        // Centring 40 columns in 96 would give 28 on either side. The camera's own 4 and 52 leave
        // the same 96 - 56 = 40 columns, so only the margins can show which rule was used.
        EXPECT_EQ(f.raw->m_MarginRight, 52u);
        EXPECT_EQ(f.raw->activeWidth, 40u);
    }
    {
        // The turned sensor: RawImageSize is (width / 2, height x 2), 12 bits, and the developed
        // picture is turned upright, as the information says.
        Opened f(fixtures.path("turned.raf"));
        ASSERT_TRUE(f.read);
        EXPECT_TRUE(f.raw->turnedSensor);
        EXPECT_EQ(f.raw->m_BitsPerSample, 12u);
        // From the record (24, 64): 24 * 2 = 48 columns and 64 / 2 = 32 rows.
        EXPECT_EQ(f.raw->activeWidth, 48u);
        EXPECT_EQ(f.raw->activeHeight, 32u);
        ImageInfoStruct info;
        QFile file(fixtures.path("turned.raf"));
        ASSERT_TRUE(FileFormatRaf().GetImageInfo(&file, info));
        const Load load = loadFile(FileFormatRaf(), fixtures.path("turned.raf"));
        ASSERT_TRUE(load.ok) << load.error.toStdString();
        EXPECT_EQ(load.plane.width(), info.width);
        EXPECT_EQ(load.plane.height(), info.height);
        // After turning, the picture must be wider than high. Equal sizes alone would also pass if
        // both calls forgot the turn.
        EXPECT_GT(info.width, info.height);
    }
}

// Record values agree with exiftool's reading of the same file, by record id.
TEST(RafMetadata, RecordsAgreeWithExiftool)
{
    const Fixtures fixtures({ raf("oracle.raf",
        { { "image_size", numbers({ 32, 40 }) }, { "wb", numbers({ 400, 800, 402, 1206 }) },
            { "black", numbers({ 100, 101, 102 }) }, { "raw_wb", numbers({ 300, 600, 450 }) } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    QProcess exiftool;
    exiftool.start("exiftool", { "-a", "-G1", "-H", "-n", "-j", fixtures.path("oracle.raf") });
    ASSERT_TRUE(exiftool.waitForFinished(60000));
    const QJsonObject oracle = QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array().at(0).toObject();
    ASSERT_FALSE(oracle.isEmpty());
    Opened f(fixtures.path("oracle.raf"));
    ASSERT_TRUE(f.read);
    // Searches by group and id, because exiftool's keys carry its own tag names. Ids are written
    // as four lower-case digits, so 0x100 is looked up as "0x0100". An empty result means that
    // exiftool does not list the id, and the callers then skip it.
    const auto oracleValue = [&](const QString& group, unsigned id) {
        for (auto it = oracle.begin(); it != oracle.end(); ++it)
            if (it.key().startsWith(group + ":")
                && it.value().toObject().value("id").toString() == QString("0x%1").arg(id, 4, 16, QChar('0')))
                return it.value().toObject().value("val").toVariant().toString();
        return QString();
    };
    const auto ours = [](const PDataNode& node) {
        QStringList values;
        for (const QVariant& v : node->values)
            values << v.toString();
        return values;
    };
    int compared = 0;
    for (const PDataNode& node : f.root.FindContainer("/TMP/MakerNote")->dataNodes) {
        const unsigned id = node.GetAttribute("Id").toUInt();
        const QString want = oracleValue("RAF", id);
        // Records that exiftool does not list, or that hold no value here, have nothing to
        // compare.
        if (want.isEmpty() || node->values.empty())
            continue;
        QStringList values = ours(node);
        // exiftool gives the two size records as width, then height.
        if (id == 0x0100 || id == 0x0121)
            std::reverse(values.begin(), values.end());
        EXPECT_EQ(values.join(' '), want) << node->name.constData();
        ++compared;
    }
    // Guards against a loop that skipped everything, for instance after a change in exiftool's
    // group names.
    EXPECT_GE(compared, 3);
    const PContainerNode raw0 = f.root.FindContainer("/TMP/IFD0/SubIFD0");
    for (const PDataNode& node : raw0->dataNodes) {
        const QString want = oracleValue("FujiIFD", node.GetAttribute("Id").toUInt());
        // 0xF007 is left out because its position is kept in the node's Offset attribute; it is
        // compared on its own below.
        if (!want.isEmpty() && node.GetAttribute("Id").toUInt() != 0xF007) {
            EXPECT_EQ(ours(node).join(' '), want) << node->name.constData();
        }
    }
    // The sample offset is the absolute one exiftool gives.
    EXPECT_EQ(QString::number(raw0.GetDataNode("ImageOffset").GetAttribute("Offset").toUInt()),
        oracleValue("FujiIFD", 0xF007));
}

// Fetches an embedded file as raw bytes, which is what -b asks for. Any failure ends in an empty
// array, so callers must check for that before they use it.
QByteArray exiftoolBinary(const QString& tag, const QString& path)
{
    QProcess process;
    process.start("exiftool", { "-b", "-" + tag, path });
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

QImage djpeg(const QByteArray& jpeg, int scale)
{
    QProcess process;
    process.start("djpeg", { "-scale", QString("1/%1").arg(scale), "-ppm" });
    process.write(jpeg);
    // Ends the input. djpeg would otherwise wait for more data until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // Converted to RGB32 because QImage's comparison also requires equal formats, and previewOf
    // builds its image in that one. Unreadable output becomes a null image, which equals no
    // decoded preview.
    return QImage::fromData(process.readAllStandardOutput(), "PPM").convertToFormat(QImage::Format_RGB32);
}

// Turns the plane into an image that can be compared with djpeg's result. getData is asked for
// tightly packed rows of 8-bit RGB, so pixel (x, y) starts at byte (y * width + x) * 3.
QImage previewOf(const PixelPlane& plane)
{
    QImage image(plane.width(), plane.height(), QImage::Format_RGB32);
    std::vector<std::uint8_t> rgb(std::size_t(plane.width()) * std::size_t(plane.height()) * 3);
    getData(plane, plane.rect(), rgb.data(), unsigned(plane.width() * 3),
        PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU8));
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x) {
            const std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(plane.width()) + std::size_t(x)) * 3];
            image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    return image;
}

TEST(RafPreviews, ChosenPreviewEqualsDjpegOfTheExtract)
{
    const Fixtures fixtures({ raf("p.raf",
        { { "image_size", numbers({ 32, 40 }) }, { "thumb", numbers({ 160, 120 }) },
            { "preview", numbers({ 640, 480 }) } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const QString path = fixtures.path("p.raf");
    // The expected bytes are extracted by exiftool and not by the reader, so a preview found at a
    // wrong offset cannot agree with itself.
    const QByteArray thumbnail = exiftoolBinary("ThumbnailImage", path);
    const QByteArray preview = exiftoolBinary("PreviewImage", path);
    ASSERT_FALSE(thumbnail.isEmpty());
    ASSERT_FALSE(preview.isEmpty());
    // The thumbnail is preferred while its 160 pixels reach the wanted size, then halved as long
    // as the result still does: 160 / 2 = 80 is enough for 60, not for 90. For 200 the preview is
    // decoded at 640 / 2 = 320, since a quarter, 160, would be too small.
    const struct
    {
        unsigned size;
        bool fromThumbnail;
        int scale;
    } cases[] = {
        { 60, true, 2 }, // 160 / 2 reaches 60
        { 160, true, 1 },
        { 200, false, 2 }, // the thumbnail is too small: the preview, 640 / 2 reaches 200
        { 90, true, 1 },
        { 640, false, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Opened f(path);
        ASSERT_TRUE(f.read);
        PixelPlane plane;
        ASSERT_TRUE(f.raw->LoadThumbnail(f.root, plane, c.size, nullptr));
        const QImage want = djpeg(c.fromThumbnail ? thumbnail : preview, c.scale);
        EXPECT_EQ(previewOf(plane), want);
    }
    QFile file(path);
    EXPECT_EQ(FileFormatRaf().GetThumbnailSizes(&file), (QList<QSize> { QSize(640, 480), QSize(160, 120) }));
}

// Damaged files are refused with "Damaged file!" before anything is allocated from their values
// or any row is read, and the caller's arguments stay as they were.
TEST(RafRefusal, DamagedFilesAreRefused)
{
    // Each file has one fault, and both LoadPlane and GetImageInfo must refuse it. The fixed
    // margins of the X100S take 4 + 52 = 56 columns, more than the sensor's 48. A 6 x 6 filter
    // needs 36 cells, so 16 are refused. The over-long record is caught while tags are read, hence
    // its different message.
    const struct
    {
        const char* name;
        QJsonObject options;
        const char* error;
    } cases[] = {
        { "data area beyond the file", { { "cfa_at", 1 << 30 } }, "Damaged file!" },
        { "second area beyond the file", { { "cfa2_at", 1 << 30 } }, "Damaged file!" },
        { "record directory beyond the file", { { "meta_at", 1 << 30 } }, "Damaged file!" },
        { "preview beyond the file", { { "jpeg_at", 200 }, { "truncate", 190 } }, "Damaged file!" },
        { "a sensor far larger than the data",
            { { "tiff_width", 60000 }, { "tiff_height", 60000 }, { "full_size", false } }, "Damaged file!" },
        { "sides of 0", { { "tiff_width", 0 }, { "full_size", false } }, "Damaged file!" },
        { "fixed margins wider than the sensor", { { "model", "X100S" } }, "Damaged file!" },
        { "bits 0", { { "bits_tag", 0 } }, "Damaged file!" },
        { "bits 17", { { "bits_tag", 17 } }, "Damaged file!" },
        { "6 x 6 filter with a 16-cell pattern",
            { { "layout", numbers({ 0x0C }) },
                { "cfa", QJsonArray { numbers({ 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2 }) } } },
            "Damaged file!" },
        { "diagonal grid of too few rows", { { "layout", numbers({ 0x80 }) }, { "image_size", numbers({ 2, 80 }) } },
            "Damaged file!" },
        { "a byte record longer than the file", { { "records_last", true }, { "short_cfa_record", true } },
            "Bad tag!" },
    };
    QJsonArray specs;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        specs.append(raf(QString::number(i) + ".raf", cases[i].options));
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatRaf format;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        QFile file(fixtures.path(QString::number(i) + ".raf"));
        PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        // A marker of a size that no preview has; a width of 3 after the call shows that the
        // caller's image was not replaced.
        QImage thumbnail(3, 3, QImage::Format_RGB32);
        EXPECT_FALSE(format.LoadPlane(&file, plane, profile, metadata, &thumbnail, nullptr));
        EXPECT_EQ(format.LastError(), cases[i].error);
        EXPECT_EQ(plane.width(), 0);
        EXPECT_EQ(thumbnail.width(), 3);
        ImageInfoStruct info;
        // Another marker: a refused call must not write even part of its result into info.
        info.width = 7;
        QFile again(fixtures.path(QString::number(i) + ".raf"));
        EXPECT_FALSE(format.GetImageInfo(&again, info));
        EXPECT_EQ(info.width, 7);
    }
}

// These files have sound headers and tags, so they pass the checks and fail only when the sensor
// data is read. That is why the message is "Read error!" and not "Damaged file!".
TEST(RafRefusal, ShortDataAndCancelFailTheLoad)
{
    const Fixtures fixtures({ raf("short.raf", { { "image_size", numbers({ 32, 40 }) }, { "truncate", -500 } }),
        raf("whole.raf", { { "image_size", numbers({ 32, 40 }) } }),
        raf("frames.raf",
            { { "layout", numbers({ 0x08 }) }, { "image_size", numbers({ 32, 40 }) }, { "frames", 2 },
                { "truncate", -300 } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatRaf format;
    for (const char* name : { "short.raf", "frames.raf" }) {
        SCOPED_TRACE(name);
        const Load load = loadFile(format, fixtures.path(name));
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.error, "Read error!");
        EXPECT_EQ(load.plane.width(), 0);
        // The previews do not need the sensor data.
        QFile file(fixtures.path(name));
        QImage image;
        EXPECT_TRUE(format.LoadThumbnail(&file, image, 100, nullptr));
    }
    ProgressData progress;
    // Cancelled before the load starts, on a file that is whole, so the cancel is the only reason
    // to fail.
    progress.setCanceled();
    const Load canceled = loadFile(format, fixtures.path("whole.raf"), &progress);
    EXPECT_FALSE(canceled.ok);
    EXPECT_EQ(canceled.error, "Canceled by user");
    EXPECT_EQ(canceled.plane.width(), 0);
}

// Data shorter than a byte a site is the compressed layout, which the reader names and refuses; its
// preview still serves as the thumbnail.
TEST(RafRefusal, CompressedLayoutIsRefusedByName)
{
    // The tags claim 96 * 72 = 6912 sites, while the generated 48 x 36 sensor holds 1728 samples
    // of two bytes, 3456 bytes. That is less than a byte a site.
    const Fixtures fixtures(
        { raf("compressed.raf", { { "tiff_width", 96 }, { "tiff_height", 72 }, { "full_size", false } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatRaf format;
    QFile file(fixtures.path("compressed.raf"));
    PixelPlane plane;
    ProfilePtr profile;
    shared_ptr<MetaData> metadata(new MetaData);
    QImage thumbnail(3, 3, QImage::Format_RGB32);
    EXPECT_FALSE(format.LoadPlane(&file, plane, profile, metadata, &thumbnail, nullptr));
    EXPECT_EQ(format.LastError(), "Unsupported compression: Fuji GFX 50S");
    EXPECT_EQ(plane.width(), 0);
    // The refusal comes before any result is handed over: no profile, no replaced thumbnail, and
    // no "/STD" section in the metadata.
    EXPECT_FALSE(profile);
    EXPECT_EQ(thumbnail.width(), 3);
    EXPECT_FALSE(metadata->IsExistSection("/STD"));
    QFile again(fixtures.path("compressed.raf"));
    QImage image;
    EXPECT_TRUE(format.LoadThumbnail(&again, image, 100, nullptr)) << format.LastError().toStdString();
}

// Every thread reads back its own call's error while others load good, damaged and short files
// through the same object.
TEST(RafConcurrency, LastErrorStaysPerCall)
{
    const Fixtures fixtures(
        { raf("good.raf", { { "image_size", numbers({ 32, 40 }) } }), raf("damaged.raf", { { "bits_tag", 0 } }),
            raf("short.raf", { { "image_size", numbers({ 32, 40 }) }, { "truncate", -500 } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    // One object for all threads. An error text kept once per object would be overwritten by the
    // other threads' calls.
    const FileFormatRaf format;
    // The threads only count failures in an atomic, and the single expectation runs on the main
    // thread after they have ended.
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            const char* names[] = { "good.raf", "damaged.raf", "short.raf" };
            const char* errors[] = { "", "Damaged file!", "Read error!" };
            for (int round = 0; round < 3; ++round) {
                // Shifts the order from thread to thread, so in any round two of the six threads
                // load each file, and over three rounds every thread loads all three. Thread 4
                // takes damaged, short, good.
                const int k = (t + round) % 3;
                const Load load = loadFile(format, fixtures.path(names[k]));
                // The error text is compared only for the files that must fail.
                if (load.ok != (k == 0) || (k != 0 && load.error != errors[k]))
                    ++wrong;
            }
        });
    // The threads hold references to format, fixtures and wrong, so all must be joined before the
    // count is read and before these go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Checks the fixed tables through static functions, without a file. Single matrix entries are
// compared at places where a shifted row would show.
TEST(RafTables, KeysMatricesAndCorrections)
{
    for (const auto& model : RafFileStruct::knownModels()) {
        const QByteArray text(model.model);
        EXPECT_EQ(
            std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.constData()), uInt(text.size()))), model.key)
            << model.model;
    }
    // Fixes the number of entries; whoever adds a model has to change it here too.
    EXPECT_EQ(RafFileStruct::knownModels().size(), 51u);
    std::int32_t first[9], second[9];
    RafFileStruct::cameraMatrices(0xA152CDF9, first, second);
    EXPECT_EQ(first[0], 14143);
    EXPECT_EQ(second[8], 4395);
    RafFileStruct::cameraMatrices(0x7398358A, first, second);
    EXPECT_EQ(first[2], -10);
    EXPECT_EQ(second[0], 12492);
    RafFileStruct::cameraMatrices(0x92E413BC, first, second);
    EXPECT_EQ(first[0], 9623);
    EXPECT_EQ(second[6], -1702);
    // Keys that share a row get the same matrices.
    std::int32_t a1[9], a2[9], b1[9], b2[9];
    // Two different keys may point to one table row, so a change to that row affects both cameras.
    RafFileStruct::cameraMatrices(0x0968E432, a1, a2);
    RafFileStruct::cameraMatrices(0xE244DB15, b1, b2);
    EXPECT_TRUE(std::equal(a1, a1 + 9, b1) && std::equal(a2, a2 + 9, b2));
    // An unknown camera: the default for both illuminants.
    RafFileStruct::cameraMatrices(0x12345678, first, second);
    EXPECT_EQ(first[0], 19627);
    // The fallback fills both matrices with the same numbers, so an unknown camera still gets
    // usable colours.
    EXPECT_TRUE(std::equal(first, first + 9, second));

    EXPECT_EQ(RafFileStruct::cameraCorrection(0xE99E1A5D).left, 34);
    EXPECT_TRUE(RafFileStruct::cameraCorrection(0x49DA32B0).noMargins);
    EXPECT_TRUE(RafFileStruct::cameraCorrection(0x5DB42419).scaleBalance);
    EXPECT_EQ(RafFileStruct::cameraCorrection(0x5BBEC64D).right, 64);
    EXPECT_EQ(RafFileStruct::cameraCorrection(0x5BBEC64D).fallbackCode, 0x16161616u);
    EXPECT_EQ(RafFileStruct::cameraCorrection(0xE9FF7807).fallbackCode, 0x61616161u);
    // -1 means that the camera has no fixed margin, which keeps it apart from a margin of 0.
    EXPECT_EQ(RafFileStruct::cameraCorrection(0x12345678).left, -1);
    EXPECT_STREQ(RafFileStruct::recordName(0x2FF0), "WB_GRGBLevels");
    EXPECT_STREQ(RafFileStruct::privateTagName(0xF00A), "BlackLevel");
    // An id without a name gives a null pointer here, so callers must test the result before they
    // use it as text.
    EXPECT_EQ(RafFileStruct::privateTagName(0xF004), nullptr);
}

// The 16 bytes of the signature are enough to be recognised; no directory has to follow. A file
// shorter than the signature is refused with the usual message.
TEST(RafRecognition, Magic)
{
    const FileFormatRaf format;
    QByteArray good("FUJIFILMCCD-RAW ");
    QBuffer goodDevice(&good);
    EXPECT_TRUE(format.CanLoadFile(&goodDevice));
    QByteArray shortFile("FUJI");
    QBuffer shortDevice(&shortFile);
    EXPECT_FALSE(format.CanLoadFile(&shortDevice));
    EXPECT_EQ(format.LastError(), "Bad File Format");
}

} // namespace test_raf
