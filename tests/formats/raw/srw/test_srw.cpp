// The Samsung reader on generated files: samples in every layout and row coding, the row-offset
// table, the paired rows of compression 32768, margins and overrides of the camera table, the
// white-balance levels, the maker note, previews and the refusal of damaged tables and margins.

#include "formats/codecs/basecodec.h"
#include "formats/raw/makerraw.h"
#include "formats/raw/srw/fileformatsrw.h"
#include "formats/raw/srw/srwfilestruct.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>
#include <zlib.h>

namespace test_srw {

using namespace makerraw;

// The options arrive by value, so the caller's object keeps its content. The two keys go in last
// and replace any entry of the same name.
QJsonObject srw(const char* name, QJsonObject options = {})
{
    options.insert("kind", "srw");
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

// Bundles what one read needs. Members are destroyed in reverse order, so the reader goes before
// the file it points to; keep file declared ahead of raw.
struct Opened
{
    QFile file;
    PContainerNode root;
    std::unique_ptr<SrwFileStruct> raw;
    bool read = false;
    explicit Opened(const QString& path)
        : file(path)
    {
        // When the file does not open, raw stays null and read stays false. Tests therefore assert
        // read before they dereference raw.
        if (!file.open(QIODevice::ReadOnly))
            return;
        raw = std::make_unique<SrwFileStruct>(&file);
        read = raw->ReadMetaData(root);
    }
};

// Counts the sites whose channels differ from the generator's samples under a G R / B G or
// R G / G B pattern shifted by the margins.
int wrongSites(const PixelPlane& plane, int top, int left, bool greenFirst)
{
    // The order red, green, blue matches the colour numbers 0, 1 and 2 computed below.
    const std::vector<std::uint16_t> channels[3]
        = { channel16(plane, ChRed), channel16(plane, ChGreen), channel16(plane, ChBlue) };
    int wrong = 0;
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x) {
            // Plane coordinates start at the active area while the samples are numbered over the
            // whole sensor, so the margins are added back before the pattern and the expected
            // value are worked out.
            const int sx = x + left, sy = y + top;
            // Numbers the place in the 2 x 2 pattern: 0 and 1 on even sensor rows, 2 and 3 on odd
            // ones. Sensor position x = 47, y = 4 gives 0 * 2 + 1 = 1, which is red when green
            // comes first.
            const int cell = (sy & 1) * 2 + (sx & 1);
            const int colour = greenFirst ? (cell == 1 ? 0 : cell == 2 ? 2 : 1) : (cell == 0 ? 0 : cell == 3 ? 2 : 1);
            // Each site is checked in all three channels: its own colour must hold the sample and
            // the other two must be 0. A non-zero sample put in the wrong channel therefore counts
            // twice, once where it is absent and once where it appears.
            for (int k = 0; k < 3; ++k)
                wrong += channels[k][std::size_t(y * plane.width() + x)] != (k == colour ? sample(sx, sy, 12) : 0);
        }
    return wrong;
}

// Each case is read twice: step by step through the reader, which lets the margins and single
// sites be compared, and then through loadFile() with the format class.
TEST(SrwReading, LayoutsCodingsAndTheRowTable)
{
    const struct
    {
        const char* name;
        QJsonObject options;
        // Selects the pattern wrongSites() expects. The cases that write 0, 1, 1, 2 are R G / G B;
        // the ones without a pattern expect G R / B G.
        bool greenFirst;
    } cases[] = {
        { "plain little-endian words", { { "cfa", numbers({ 0, 1, 1, 2 }) } }, false },
        { "big-endian file, samples still little-endian", { { "order", "MM" }, { "cfa", numbers({ 0, 1, 1, 2 }) } },
            false },
        { "12-bit high bits first", { { "compression", 32770 }, { "cfa", numbers({ 0, 1, 1, 2 }) } }, false },
        { "12-bit low bits first", { { "compression", 32771 }, { "cfa", numbers({ 0, 1, 1, 2 }) } }, false },
        { "no pattern: G R / B G", {}, true },
        { "in strips of 4 rows", { { "rows_per_strip", 4 } }, true },
        { "Huffman-coded rows", { { "compression", 32772 } }, true },
        // Whole 16-sample blocks only: a partial last block is not coded.
        { "block-coded rows", { { "compression", 32773 }, { "width", 48 } }, true },
    };
    QJsonArray specs;
    // Files are named after the case index, which the second loop uses to find them again. The
    // temporary byte array lives until the end of the full expression, so its pointer stays valid
    // during the call to srw().
    for (std::size_t i = 0; i < std::size(cases); ++i)
        specs.append(srw(QByteArray::number(qulonglong(i)).append(".srw").constData(), cases[i].options));
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        Opened f(fixtures.path(QString::number(i) + ".srw"));
        ASSERT_TRUE(f.read);
        // The tests that decode samples keep one order: metadata, CheckImage(), the codec, then
        // ReadSensor().
        f.raw->CheckImage();
        EXPECT_EQ(f.raw->m_MarginTop, 2u) << "a camera without a row gets a top margin of 2";
        EXPECT_EQ(f.raw->activeHeight, 28u);
        f.raw->SetCodec();
        PixelPlane plane;
        f.raw->ReadSensor(plane, nullptr);
        // Completeness is asserted first, so a read that stopped early is reported as such and not
        // as a count of wrong sites.
        ASSERT_TRUE(f.raw->readComplete());
        // The top margin of 2 is even, so it leaves the phase of the pattern alone, but it shifts
        // the samples: plane row 0 must hold sensor row 2.
        EXPECT_EQ(wrongSites(plane, 2, 0, cases[i].greenFirst), 0);
        const Load load = loadFile(FileFormatSRW(), fixtures.path(QString::number(i) + ".srw"));
        ASSERT_TRUE(load.ok) << load.error.toStdString();
        EXPECT_EQ(load.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "SRW");
    }
}

TEST(SrwReading, RowOffsetTableWithTheCameraOverride)
{
    // An NX1000 file with a row table: one offset per stored row, decoded as 12-bit low bits
    // first because the camera's row overrides the table's 32768.
    const Fixtures fixtures(QJsonArray { srw("nx1000.srw",
        { { "model", "NX1000" }, { "compression", 32771 }, { "row_table", true }, { "width", 120 },
            { "height", 90 } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    Opened f(fixtures.path("nx1000.srw"));
    ASSERT_TRUE(f.read);
    SrwFileStruct& raw = *f.raw;
    EXPECT_EQ(raw.m_ModelKey, 0x199032BEu);
    EXPECT_EQ(raw.rowsPerStrip, 1u);
    // One offset for each of the 90 stored rows, in agreement with the single row per strip above.
    EXPECT_EQ(raw.stripOffsets.size(), 90u);
    EXPECT_EQ(raw.compression, SrwFileStruct::Packed12ReversedCompression);
    EXPECT_EQ(raw.m_MarginTop, 4u);
    // The side margins leave 120 - 46 - 58 = 16 columns, and the top and bottom ones 90 - 4 - 24 =
    // 62 rows. A smaller generated picture could leave nothing to compare.
    EXPECT_EQ(raw.m_MarginLeft, 46u);
    EXPECT_EQ(raw.m_MarginRight, 58u);
    EXPECT_EQ(raw.m_MarginBottom, 24u);
    raw.CheckImage();
    raw.SetCodec();
    PixelPlane plane;
    raw.ReadSensor(plane, nullptr);
    ASSERT_TRUE(raw.readComplete());
    EXPECT_EQ(wrongSites(plane, 4, 46, true), 0) << "the table clears the file's pattern";
}

// Compression 32768 stores two image rows as a pair of rows of interleaved columns; read here
// through plain words so that only the pairing is under test.
TEST(SrwReading, PairedRows)
{
    // The second file stores 32 rows but its height tag says 31. That is fifteen whole pairs and
    // one row whose partner lies outside the tagged height, so the end of the pairing is covered
    // too.
    const Fixtures fixtures(QJsonArray { srw("even.srw", { { "compression", 32768 }, { "paired", true } }),
        srw("odd.srw",
            { { "compression", 32768 }, { "paired", true }, { "height", 32 }, { "height_tag", 31 },
                { "rows_per_strip", 32 } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    for (const char* name : { "even.srw", "odd.srw" }) {
        SCOPED_TRACE(name);
        Opened f(fixtures.path(name));
        ASSERT_TRUE(f.read);
        f.raw->CheckImage();
        // The qualified call hands the reader a given codec in place of the argument-free
        // SetCodec() used by the other tests. The codec is built on the reader's raw pointer, so f
        // has to outlive the decoding.
        f.raw->BaseReadWrite::SetCodec(std::make_shared<Codecs::BaseCodec>(f.raw.get()));
        PixelPlane plane;
        f.raw->ReadSensor(plane, nullptr);
        // Checked apart from the samples because wrongSites() walks the plane's own height and
        // would not notice missing or surplus rows.
        EXPECT_EQ(plane.height(), int(f.raw->activeHeight));
        EXPECT_EQ(wrongSites(plane, 2, 0, true), 0);
    }
}

// Each file isolates one source of metadata, and each block opens its own reader, so no value
// carries over from one file to the next.
TEST(SrwMetadata, WhiteBalanceLensMarginsAndOverrides)
{
    const Fixtures fixtures(QJsonArray {
        srw("wb.srw",
            { { "wb", numbers({ 2560, 1536, 1536, 2048 }) }, { "wb_black", numbers({ 512, 512, 512, 512 }) },
                { "lens", 3 } }),
        srw("wbraw.srw", { { "wb", numbers({ 2560, 1536, 1536, 2048 }) }, { "lens", 13 } }),
        srw("wbgreen.srw",
            { { "wb", numbers({ 2560, 512, 512, 2048 }) }, { "wb_black", numbers({ 512, 512, 512, 512 }) } }),
        srw("nx100.srw", { { "model", "NX100" }, { "width", 80 }, { "height", 40 } }),
        srw("nx200.srw",
            { { "model", "NX200" }, { "compression", 32770 }, { "bits", 12 }, { "bits_tag", 14 }, { "width", 120 },
                { "height", 90 } }),
        srw("ex1.srw", { { "model", "EX1" }, { "width", 60 }, { "height", 40 } }),
    });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    {
        Opened f(fixtures.path("wb.srw"));
        ASSERT_TRUE(f.read);
        // Black is subtracted before dividing by green: (2560 - 512) / (1536 - 512) = 2. Blue
        // gives (2048 - 512) / 1024 = 1.5.
        EXPECT_FLOAT_EQ(f.raw->m_WhiteBalance[0], 2.0f);
        EXPECT_FLOAT_EQ(f.raw->m_WhiteBalance[2], 1.5f);
        EXPECT_EQ(f.raw->m_LensInfo, (QList<float> { 50, 200, 4.0f, 5.6f }));
        EXPECT_FLOAT_EQ(f.raw->m_FNumber, 4.0f);
        EXPECT_EQ(f.raw->m_ISO, 100u);
    }
    {
        Opened f(fixtures.path("wbraw.srw"));
        ASSERT_TRUE(f.read);
        // Without black levels the plain ratio is used, about 1.6667. It has no exact binary form,
        // hence the tolerance.
        EXPECT_NEAR(f.raw->m_WhiteBalance[0], 2560.0 / 1536, 1e-6);
        // Lens number 13 has no table entry, and the result is an empty list instead of an error.
        EXPECT_TRUE(f.raw->m_LensInfo.isEmpty());
    }
    {
        Opened f(fixtures.path("wbgreen.srw"));
        ASSERT_TRUE(f.read);
        // Green minus black is 512 - 512 = 0 here, which cannot serve as a divisor; the gain is
        // expected to be 1.
        EXPECT_FLOAT_EQ(f.raw->m_WhiteBalance[0], 1.0f) << "a green at its black level";
    }
    {
        Opened f(fixtures.path("nx100.srw"));
        ASSERT_TRUE(f.read);
        EXPECT_EQ(f.raw->m_MarginTop, 6u) << "4 rounded up to the next even row past 2";
        // The sides lose 80 - 64 = 16 columns. In height, 40 - 6 = 34 means that nothing is cut at
        // the bottom.
        EXPECT_EQ(f.raw->activeWidth, 64u);
        EXPECT_EQ(f.raw->activeHeight, 34u);
    }
    {
        Opened f(fixtures.path("nx200.srw"));
        ASSERT_TRUE(f.read);
        // The file says 32770, but the reader must end up with plain words for this model.
        EXPECT_EQ(f.raw->compression, SrwFileStruct::PlainCompression);
        // 4095 is 2^12 - 1, so the white level follows 12 bits although the bits tag says 14.
        EXPECT_EQ(f.raw->m_WhiteLevel, 4095u);
    }
    {
        Opened f(fixtures.path("ex1.srw"));
        ASSERT_TRUE(f.read);
        // With 40 stored rows, margins of 4 and 20 leave 16. The refusal test uses the same model
        // with 20 rows, where they leave none.
        EXPECT_EQ(f.raw->m_MarginTop, 4u);
        EXPECT_EQ(f.raw->m_MarginRight, 8u);
        EXPECT_EQ(f.raw->m_MarginBottom, 20u);
    }
}

TEST(SrwMakerNote, EntriesNamesAndDamage)
{
    // The second file differs from the first in one entry, 0xA021, whose type is set to 14. TIFF
    // 6.0 defines field types 1 to 12.
    const Fixtures fixtures(QJsonArray {
        srw("names.srw", { { "lens", 2 }, { "wb", numbers({ 1, 2, 3, 4 }) }, { "extra_tags", numbers({ 2 }) } }),
        srw("badtype.srw",
            { { "lens", 2 }, { "wb", numbers({ 1, 2, 3, 4 }) }, { "extra_tags", numbers({ 2 }) },
                { "bad_type", QJsonObject { { QString::number(0xA021), 14 } } } }),
    });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    {
        Opened f(fixtures.path("names.srw"));
        ASSERT_TRUE(f.read);
        const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
        EXPECT_EQ(note.GetDataNode(QByteArray("LensType")).GetValue(0).toInt(), 2);
        EXPECT_EQ(note.GetDataNode(QByteArray("WB_RGGBLevelsUncorrected"))->values.size(), 4u)
            << "a value outside the entry, at the note's offset plus its own";
        // The four levels are all different, so reading the last one as 4 also checks the order of
        // the values.
        EXPECT_EQ(note.GetDataNode(QByteArray("WB_RGGBLevelsUncorrected")).GetValue(3).toInt(), 4);
        // Tag 2 has no name in samsungTagName(), so its node is looked up under a name built from
        // the number. Non-empty attributes are the sign that the entry was read.
        EXPECT_FALSE(note.GetDataNode(QByteArray("Unknown (2)"))->attributes.isEmpty());
    }
    {
        Opened f(fixtures.path("badtype.srw"));
        ASSERT_TRUE(f.read);
        const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
        EXPECT_FALSE(note.GetDataNode(QByteArray("LensType"))->attributes.isEmpty()) << "read before the damage";
        EXPECT_TRUE(note.GetDataNode(QByteArray("Unknown (2)"))->attributes.isEmpty()) << "after it: not read";
        // Damage inside the maker note must not cost the rest of the metadata: ReadMetaData()
        // still succeeds and the EXIF container is present.
        EXPECT_FALSE(f.root.FindContainer("/EXIF").isNew());
    }
}

// Covers tables, margins, bit depth and compression. For the EX1 case the height runs out: 20 rows
// less margins of 4 and 20 would be below zero.
TEST(SrwRefusal, DamagedTablesMarginsAndStrips)
{
    const struct
    {
        const char* name;
        QJsonObject options;
        // Compared as a whole string, so a change of wording in the reader has to be repeated
        // here.
        const char* error;
    } cases[] = {
        { "row table beyond the file", { { "row_table", true }, { "row_table_length", 4000000 } }, "Damaged file!" },
        { "row table without strip offsets", { { "row_table", true }, { "no_offsets", true } }, "Damaged file!" },
        { "no strip offsets", { { "no_offsets", true } }, "Damaged file!" },
        { "EX1 sensor shorter than its bottom margin", { { "model", "EX1" }, { "width", 3700 }, { "height", 20 } },
            "Damaged file!" },
        { "margins reach the height", { { "model", "NX3000" }, { "width", 200 }, { "height", 50 } }, "Damaged file!" },
        { "seventeen bits", { { "bits_tag", 17 } }, "Damaged file!" },
        { "unknown compression", { { "compression", 7 } }, "Unsupported compression: 7" },
        { "no sensor directory", { { "no_sensor", true } }, "Damaged file!" },
    };
    QJsonArray specs;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        specs.append(srw(QByteArray::number(qulonglong(i)).append(".srw").constData(), cases[i].options));
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    // One format object serves all the cases, so each load after the first also follows a refusal.
    const FileFormatSRW format;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Load load = loadFile(format, fixtures.path(QString::number(i) + ".srw"));
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.error, cases[i].error);
        // A refused file must leave the plane empty, with no partly decoded picture for the caller
        // to show.
        EXPECT_EQ(load.plane.width(), 0);
    }
}

TEST(SrwRecognition, MakeAndMakerNote)
{
    // SAMSONITE shares its first four letters with SAMSUNG, so a test on too short a prefix would
    // accept it. The third file shows that the make is not enough without a maker note.
    const Fixtures fixtures(QJsonArray { srw("samsung.srw"), srw("other.srw", { { "make", "SAMSONITE" } }),
        srw("nonote.srw", { { "no_maker_note", true } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatSRW format;
    const struct
    {
        const char* file;
        bool known;
    } cases[] = { { "samsung.srw", true }, { "other.srw", false }, { "nonote.srw", false } };
    for (const auto& c : cases) {
        // The file is passed without having been opened here, so CanLoadFile() has to cope with a
        // closed device.
        QFile file(fixtures.path(c.file));
        EXPECT_EQ(format.CanLoadFile(&file), c.known) << c.file;
    }
}

TEST(SrwPreviews, SizesAndChoice)
{
    const Fixtures fixtures(QJsonArray {
        srw("two.srw", { { "preview0", numbers({ 1024, 768 }) }, { "preview1", numbers({ 160, 120 }) } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatSRW format;
    QFile file(fixtures.path("two.srw"));
    // List equality includes the order: preview0 comes first, then preview1.
    EXPECT_EQ(format.GetThumbnailSizes(&file), (QList<QSize> { QSize(1024, 768), QSize(160, 120) }));
    const struct
    {
        unsigned size;
        QSize got;
    } cases[] = { { 160, QSize(160, 120) }, { 200, QSize(256, 192) } };
    // At 160 the small preview fits exactly. At 200 it is too small, so 1024 x 768 is taken and
    // reduced by 4 to 256 x 192; a further halving to 128 would fall below the request.
    for (const auto& c : cases) {
        Opened f(fixtures.path("two.srw"));
        ASSERT_TRUE(f.read);
        PixelPlane plane;
        ASSERT_TRUE(f.raw->LoadThumbnail(f.root, plane, c.size, nullptr));
        EXPECT_EQ(QSize(plane.width(), plane.height()), c.got) << c.size;
    }
}

TEST(SrwTables, LensesModelsMatrices)
{
    EXPECT_EQ(SrwFileStruct::GetLensType(2), (QList<float> { 18, 55, 3.5f, 5.6f }));
    // Two lens numbers may share one description, so the number cannot be recovered from the list.
    EXPECT_EQ(SrwFileStruct::GetLensType(11), SrwFileStruct::GetLensType(10));
    EXPECT_TRUE(SrwFileStruct::GetLensType(0).isEmpty());
    EXPECT_TRUE(SrwFileStruct::GetLensType(13).isEmpty());
    // The keys are the CRC-32 of the model name without its terminating zero. Recomputing them
    // catches a mistyped name or key when a model is added.
    for (const auto& m : SrwFileStruct::knownModels())
        EXPECT_EQ(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(m.model), uInt(std::strlen(m.model)))), m.key)
            << m.model;
    std::int32_t a[9], b[9], c[9], d[9];
    SrwFileStruct::cameraMatrices(0xF36EBF80, a, b);
    SrwFileStruct::cameraMatrices(0xD8A4B804, c, d);
    // Two different keys must give the same pair of matrices. The values themselves are checked
    // next, for the first matrix.
    EXPECT_TRUE(std::equal(a, a + 9, c) && std::equal(b, b + 9, d));
    const std::int32_t nx10first[9] = { 11681, -4928, -648, -5013, 13274, 1891, -444, 1358, 9125 };
    EXPECT_TRUE(std::equal(a, a + 9, nx10first));
    // Key 0 stands for a camera without matrices of its own: both outputs receive the same
    // fallback. This call overwrites a and b, so it has to follow the comparisons above.
    SrwFileStruct::cameraMatrices(0, a, b);
    const std::int32_t fallback[9] = { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 };
    EXPECT_TRUE(std::equal(a, a + 9, fallback) && std::equal(b, b + 9, fallback));
    EXPECT_STREQ(SrwFileStruct::samsungTagName(0xA043), "ToneCurve4");
    // A null pointer reports a tag without a name; callers must test for it before using the text.
    EXPECT_EQ(SrwFileStruct::samsungTagName(2), nullptr);
}

} // namespace test_srw
