// The Pentax reader on generated files: samples, levels, white point, model id, lens and margins
// from both maker-note forms in both byte orders; the Huffman table; maker-note values against
// exiftool; previews against djpeg; refusal of damaged tags; the camera and lens tables.

#include "formats/raw/makerraw.h"
#include "formats/raw/pef/fileformatpef.h"
#include "formats/raw/pef/peffilestruct.h"

#include <QtCore/QBuffer>
#include <QtCore/QRegularExpression>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

namespace test_pef {

using namespace makerraw;

// The options arrive by value, so a caller can reuse its own set for several files. "kind" and
// "name" are inserted last and replace any entries the caller passed under those keys.
QJsonObject pef(const char* name, QJsonObject options = {})
{
    options.insert("kind", "pef");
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

// Holds one generated file together with its reader and metadata tree. The reader gets a pointer
// to file, so file is declared first and is destroyed after raw. When the file cannot be opened,
// raw stays null and read stays false, which is why the tests assert read before they touch raw.
struct Opened
{
    QFile file;
    PContainerNode root;
    std::unique_ptr<PefFileStruct> raw;
    bool read = false;
    explicit Opened(const QString& path)
        : file(path)
    {
        if (!file.open(QIODevice::ReadOnly))
            return;
        raw = std::make_unique<PefFileStruct>(&file);
        read = raw->ReadMetaData(root);
    }
};

// Writes the same camera values in six encodings of the file, so one set of expectations serves
// for all of them. The reader is first driven step by step (ReadMetaData, CheckImage, SetCodec,
// ReadImage), then the whole load runs on the same file.
TEST(PefReading, SamplesLevelsAndCameraValuesFromEitherNoteForm)
{
    const struct
    {
        const char* name;
        QJsonObject options;
    } cases[] = {
        { "little-endian, AOC note", {} },
        { "big-endian file, little-endian AOC note", { { "order", "MM" }, { "note_order", "II" } } },
        { "PENTAX note, big-endian", { { "note_form", "PENTAX" }, { "note_order", "MM" }, { "order", "MM" } } },
        { "packed 12-bit", { { "compression", 32773 } } },
        { "Huffman-coded", { { "compression", 65535 }, { "pentax_huffman", true } } },
        { "Huffman-coded, big-endian", { { "compression", 65535 }, { "pentax_huffman", true }, { "order", "MM" } } },
    };
    QJsonArray specs;
    // The case index is also the file name, so case 4 is written as "4.pef" and the reading loop
    // below finds it by the same number.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        QJsonObject o = cases[i].options;
        // Four levels are written, one for each site of the 2 x 2 pattern, but m_BlackLevel is
        // expected to hold only the first three, 510, 511 and 512.
        o.insert("black", numbers({ 510, 511, 512, 513 }));
        // The gains are relative to green: 8192 / 4096 gives 2.0 for red and 6144 / 4096 gives 1.5
        // for blue. The as-shot neutral is the reciprocal, 1 / 1.5 for blue.
        o.insert("white_point", numbers({ 8192, 4096, 4096, 6144 }));
        o.insert("model_id", 76450);
        // The two numbers join into one lens id, 3 * 256 + 17 = 785, which the lens table test
        // below lists as 85 mm at f/2.8.
        o.insert("lens", numbers({ 3, 17 }));
        specs.append(pef(QByteArray::number(qulonglong(i)).append(".pef").constData(), o));
    }
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        Opened f(fixtures.path(QString::number(i) + ".pef"));
        ASSERT_TRUE(f.read);
        PefFileStruct& raw = *f.raw;
        raw.CheckImage();
        EXPECT_EQ(raw.m_ModelKey, 76450u) << "the model id replaces the model text's key";
        // 30 stored rows less the margin of 2 leave 28. The key must already be the model id here,
        // since the margins are looked up by it.
        EXPECT_EQ(raw.activeHeight, 28u) << "that camera's bottom margin of 2";
        EXPECT_EQ(raw.activeWidth, 40u);
        EXPECT_EQ(raw.m_BlackLevel, (std::vector<unsigned short> { 510, 511, 512 }));
        EXPECT_FLOAT_EQ(raw.m_WhiteBalance[0], 2.0f);
        EXPECT_FLOAT_EQ(raw.m_WhiteBalance[2], 1.5f);
        EXPECT_NEAR(raw.m_AsShotNeutral[2], 1 / 1.5, 1e-12);
        EXPECT_EQ(raw.m_LensInfo, (QList<float> { 85.0f, 85.0f, 2.8f, 2.8f }));
        // The highest 12-bit value, 2^12 - 1.
        EXPECT_EQ(raw.m_WhiteLevel, 4095u);
        EXPECT_EQ(raw.m_ISO, 400u);
        EXPECT_FLOAT_EQ(raw.m_FNumber, 8.0f);
        EXPECT_DOUBLE_EQ(raw.xResolution, 300.0);
        raw.SetCodec();
        PixelPlane plane;
        raw.ReadImage(plane, nullptr);
        // ReadImage returns nothing, so readComplete is what tells a full read from one that ended
        // early.
        ASSERT_TRUE(raw.readComplete());
        // The plane keeps the mosaic spread over three channels: a pixel has its sample in the
        // channel of its own filter colour and 0 in the other two.
        const std::vector<std::uint16_t> channels[3]
            = { channel16(plane, ChRed), channel16(plane, ChGreen), channel16(plane, ChBlue) };
        int wrong = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 40; ++x) {
                // The sum is compared with 0 before the conditional applies, so only even row with
                // even column is red. (1, 1) is blue, (1, 0) and (0, 1) are green: the R G / G B
                // pattern.
                const int colour = (y & 1) * 2 + (x & 1) == 0 ? 0 : (y & 1) && (x & 1) ? 2 : 1;
                for (int k = 0; k < 3; ++k)
                    wrong += channels[k][std::size_t(y * 40 + x)] != (k == colour ? sample(x, y, 12) : 0);
            }
        // One count stands for 28 * 40 * 3 = 3360 comparisons, so a wrong pattern or margin gives
        // one failure and not thousands of lines.
        EXPECT_EQ(wrong, 0);
        const Load load = loadFile(FileFormatPef(), fixtures.path(QString::number(i) + ".pef"));
        ASSERT_TRUE(load.ok) << load.error.toStdString();
        EXPECT_EQ(load.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "PEF");
        EXPECT_EQ(load.plane.height(), 28);
    }
}

// A Pentax table's bytes: the word, 12 unread bytes, the code words and the lengths.
QByteArray huffmanTable(
    const std::vector<std::uint16_t>& words, const std::vector<unsigned char>& lengths, int first = -1)
{
    QByteArray bytes;
    // Writes the low byte first, so these tables must be read with BaseReadWrite::LittleEndian, as
    // the calls below do.
    const auto word = [&](unsigned v) { bytes.append(char(v & 0xFF)).append(char(v >> 8)); };
    // The count is stored as (codes + 4) mod 16, so three codes give 7 and 13 codes wrap round to
    // 1. A caller passes first to claim a count that differs from the words it supplies.
    word(first >= 0 ? unsigned(first) : unsigned(words.size() + 4) % 16);
    bytes.append(QByteArray(12, 0));
    for (std::uint16_t w : words)
        word(w);
    for (unsigned char l : lengths)
        bytes.append(char(l));
    return bytes;
}

// Feeds tables straight to ReadHuffmanTable without a maker note around them. One reader object
// serves the whole test, so what a call leaves behind from the call before would show.
TEST(PefMakerNote, HuffmanTables)
{
    // A bare little-endian TIFF header with its first directory at offset 8 is enough, because no
    // metadata is read here. The explicit length is needed: the text contains zero bytes, and
    // without it the array would end after the asterisk.
    QByteArray header("II*\0\x08\0\0\0", 8);
    QBuffer device(&header);
    device.open(QIODevice::ReadOnly);
    PefFileStruct raw(&device);
    // Entry i counts the codes of length i + 1, over 16 entries: here one code of 1 bit and two of
    // 2 bits.
    const std::vector<unsigned char> threeCodes { 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };

    // The code words are left-aligned in 16 bits: 0x8000 with length 2 is 10, 0x0000 with length 1
    // is 0, and 0xC000 with length 2 is 11. A code's value is its position in the table, and the
    // values come out in code order: 0 has position 1, 10 has position 0, 11 has position 2.
    raw.ReadHuffmanTable(huffmanTable({ 0x8000, 0x0000, 0xC000 }, { 2, 1, 2 }), BaseReadWrite::LittleEndian);
    EXPECT_EQ(raw.huffmanValues, (std::vector<unsigned char> { 1, 0, 2 }));
    EXPECT_EQ(raw.huffmanBits, threeCodes);
    EXPECT_TRUE(PefFileStruct::isPrefixCode(raw.huffmanBits));

    // A second table replaces the first one whole.
    raw.ReadHuffmanTable(huffmanTable({ 0x0000, 0x8000 }, { 1, 1 }), BaseReadWrite::LittleEndian);
    EXPECT_EQ(raw.huffmanValues, (std::vector<unsigned char> { 0, 1 }));
    // Two codes of length 1. Counts added to those of the first table would give 3.
    EXPECT_EQ(raw.huffmanBits[0], 2);

    // A table of n codes takes 2 + 12 + 3n bytes, so 13 codes need 53. A length must lie between 1
    // and 16, because the code words have 16 bits and the counts have 16 entries.
    const struct
    {
        const char* name;
        QByteArray table;
    } broken[] = {
        { "word 1 means 13 codes: 40 bytes are short", huffmanTable({ 1, 2, 3, 4, 5, 6, 7, 8 }, { 1, 2 }, 1).left(40) },
        { "length 0", huffmanTable({ 0, 1 }, { 1, 0 }) },
        { "length 17", huffmanTable({ 0, 1 }, { 1, 17 }) },
    };
    for (const auto& c : broken)
        EXPECT_THROW(raw.ReadHuffmanTable(c.table, BaseReadWrite::LittleEndian), FileFormatError) << c.name;

    // A set of counts passes when its codes fit in the code space. One of length 1 and two of
    // length 2 fill it exactly (1/2 + 2/4 = 1), and a set that leaves space over passes too, such
    // as 255 of the 65536 codes of length 16. Three of length 1 need 3/2 and fail. An empty set
    // fails, and so does a vector without all 16 counts, even when the counts themselves would
    // fit.
    const struct
    {
        const char* name;
        std::vector<unsigned char> bits;
        bool prefix;
    } codes[] = {
        { "three codes", threeCodes, true },
        { "one code of length 1", { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, true },
        { "three codes of length 1", { 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, false },
        { "no code", std::vector<unsigned char>(16, 0), false },
        { "too many of length 16", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255 }, true },
        { "short counts", { 1, 2 }, false },
    };
    for (const auto& c : codes)
        EXPECT_EQ(PefFileStruct::isPrefixCode(c.bits), c.prefix) << c.name;
}

// Looks at the tree that the maker-note walk builds: one file with repeated and unknown ids, and
// one whose Huffman table cannot be read and ends the walk early.
TEST(PefMakerNote, EntriesNamesAndDamage)
{
    const Fixtures fixtures(QJsonArray {
        pef("names.pef", { { "extra_tags", numbers({ 0x000B, 0x0033, 0x1234 }) } }),
        pef("short-table.pef",
            { { "huffman",
                  QJsonArray { QJsonObject {
                      { "words", numbers({ 0, 1 }) }, { "lengths", numbers({ 1, 1 }) }, { "first_word", 1 } } } },
                { "white_point", numbers({ 100, 100, 100, 100 }) }, { "extra_tags", numbers({ 0x0300 }) } }),
    });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    {
        Opened f(fixtures.path("names.pef"));
        ASSERT_TRUE(f.read);
        const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
        // Ids 0x000B and 0x0033 share this name, and the lookup by name gives the entry read last.
        EXPECT_EQ(note.GetDataNode(QByteArray("PictureMode")).GetAttribute("Id").toInt(), 0x33) << "the later one";
        // 0x1234 is 4660 in decimal; an id without a name is filed under its decimal number.
        // Looking up an absent name yields an empty node, so presence is tested through the
        // attributes.
        EXPECT_FALSE(note.GetDataNode(QByteArray("Unknown (4660)"))->attributes.isEmpty());
        EXPECT_EQ(note.GetDataNode(QByteArray("ModelID"))->values.size(), 0u) << "no model id was written";
    }
    {
        // The table claims 13 codes: the walk ends there and the entries after it are lost.
        Opened f(fixtures.path("short-table.pef"));
        ASSERT_TRUE(f.read);
        // The unreadable table leaves nothing half filled, so a later check can take an empty
        // huffmanBits to mean that there is no table.
        EXPECT_TRUE(f.raw->huffmanBits.empty());
        const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
        EXPECT_FALSE(note.GetDataNode(QByteArray("WhitePoint"))->values.empty()) << "kept from before the table";
        EXPECT_TRUE(note.GetDataNode(QByteArray("Unknown (768)"))->values.empty()) << "after the table: not read";
        EXPECT_FALSE(f.root.FindContainer("/EXIF").isNew()) << "the EXIF walk goes on after the note";
    }
    EXPECT_STREQ(PefFileStruct::pentaxTagName(0x0220), "HuffmanTable");
    EXPECT_STREQ(PefFileStruct::pentaxTagName(0x0E00), "PrintIM");
}

// exiftool and exiv2 read the same values for the maker-note entries the reader keeps.
TEST(PefMakerNote, ValuesAgreeWithExiftool)
{
    const Fixtures fixtures(QJsonArray { pef("oracle.pef",
        { { "black", numbers({ 510, 511, 512, 513 }) }, { "white_point", numbers({ 8192, 4096, 4096, 6144 }) },
            { "model_id", 76830 }, { "note_form", "PENTAX" }, { "order", "MM" }, { "note_order", "MM" } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    QProcess exiftool;
    // -a keeps duplicate tags, -G1 puts the group before the name, -H adds the hexadecimal id, -n
    // turns off readable conversions and -j writes JSON. With -H an entry is an object with "id"
    // and "val", which the loop below relies on.
    exiftool.start("exiftool", { "-a", "-G1", "-H", "-n", "-j", fixtures.path("oracle.pef") });
    // Also false when the program cannot be started, so a machine without exiftool fails this test
    // and does not skip it.
    ASSERT_TRUE(exiftool.waitForFinished(60000));
    const QJsonObject oracle = QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array().at(0).toObject();
    Opened f(fixtures.path("oracle.pef"));
    ASSERT_TRUE(f.read);
    const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
    int compared = 0;
    for (const auto& key : oracle.keys()) {
        if (!key.startsWith("Pentax:"))
            continue;
        const QJsonObject entry = oracle.value(key).toObject();
        bool hex = false;
        const int id = entry.value("id").toString().toInt(&hex, 16);
        // Entries without a numeric id, or with id 0, cannot be matched to a stored entry by id
        // and are passed over.
        if (!hex || id == 0)
            continue;
        const PDataNode node = note.GetDataNode("Id", id);
        ASSERT_FALSE(node->values.empty()) << key.toStdString();
        QStringList ours;
        for (const QVariant& v : node->values)
            ours << QString::number(v.toLongLong());
        EXPECT_EQ(ours.join(' '), entry.value("val").toVariant().toString()) << key.toStdString();
        ++compared;
    }
    // Black levels, white point and model id. The exact count keeps the loop from passing when
    // nothing was compared.
    EXPECT_EQ(compared, 3);

    // exiv2 lists the same entries with their raw values.
    QProcess exiv2;
    exiv2.start("exiv2", { "-pv", fixtures.path("oracle.pef") });
    ASSERT_TRUE(exiv2.waitForFinished(60000));
    int listed = 0;
    // Matches lines of the form id, group, name, type, count, value. The first capture is the id
    // in hexadecimal, the second the value text; lines of other groups do not match.
    const QRegularExpression line(R"(^0x([0-9a-f]{4}) Pentax\s+\S+\s+\S+\s+\d+\s+(.*)$)");
    for (const QString& text : QString::fromLocal8Bit(exiv2.readAllStandardOutput()).split('\n')) {
        const QRegularExpressionMatch m = line.match(text.trimmed());
        if (!m.hasMatch())
            continue;
        const PDataNode node = note.GetDataNode("Id", m.captured(1).toInt(nullptr, 16));
        QStringList ours;
        for (const QVariant& v : node->values)
            ours << QString::number(v.toLongLong());
        // simplified() reduces runs of spaces to one, to match the join with single spaces. A
        // missing node gives an empty string and fails here too.
        EXPECT_EQ(ours.join(' '), m.captured(2).simplified()) << text.toStdString();
        ++listed;
    }
    EXPECT_EQ(listed, 3);
}

TEST(PefRecognition, ModelAndMakerNote)
{
    const Fixtures fixtures(QJsonArray { pef("k10d.pef", { { "model", "PENTAX K10D" } }),
        pef("nikon.pef", { { "model", "NIKON D1" } }), pef("nonote.pef", { { "no_maker_note", true } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    QByteArray cut = fixtures.bytes("k10d.pef");
    // Bytes 4 to 7 of a TIFF header hold the offset of the first directory. Reading them as
    // little-endian is right only because this fixture keeps the default byte order.
    const QByteArray ifd0 = cut.mid(4, 4);
    // The 20 bytes kept are the 2-byte entry count, one 12-byte entry and 6 bytes of the second,
    // so the file ends in the middle of an entry.
    cut.truncate(qFromLittleEndian<quint32>(ifd0.constData()) + 20);
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool known;
    } cases[] = {
        { "PENTAX K10D", fixtures.bytes("k10d.pef"), true },
        { "another maker", fixtures.bytes("nikon.pef"), false },
        { "no maker note", fixtures.bytes("nonote.pef"), false },
        { "IFD0 cut short", cut, false },
    };
    const FileFormatPef format;
    for (const auto& c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer device(&bytes);
        EXPECT_EQ(format.CanLoadFile(&device), c.known) << c.name;
        if (!c.known) {
            EXPECT_EQ(format.LastError(), "Bad File Format") << c.name;
        }
    }
}

// Every case takes a readable file and spoils one tag. The last one asks for a camera whose
// margins are 28 rows at the top and 12 at the bottom, 40 together, on a sensor of 30 rows.
TEST(PefRefusal, DamagedTagsAreRefused)
{
    const struct
    {
        const char* name;
        QJsonObject options;
    } cases[] = {
        { "white point with green 0", { { "white_point", numbers({ 100, 0, 0, 100 }) } } },
        { "no CFA pattern", { { "cfa", QJsonValue() } } },
        { "short CFA pattern", { { "cfa", numbers({ 0, 1 }) } } },
        { "colour code beyond the filter", { { "cfa", numbers({ 0, 1, 5, 2 }) } } },
        { "Huffman data without a table", { { "compression", 65535 } } },
        { "Huffman table that is no prefix code",
            { { "compression", 65535 },
                { "huffman",
                    QJsonArray { QJsonObject {
                        { "words", numbers({ 0, 0x8000, 0x4000 }) }, { "lengths", numbers({ 1, 1, 1 }) } } } } } },
        { "zero bits", { { "bits_tag", 0 } } },
        { "margins reach the height", { { "model_id", 78370 }, { "height", 30 } } },
    };
    QJsonArray specs;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        specs.append(pef(QByteArray::number(qulonglong(i)).append(".pef").constData(), cases[i].options));
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatPef format;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Load load = loadFile(format, fixtures.path(QString::number(i) + ".pef"));
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.error, "Damaged file!");
        // A refused load leaves the plane empty, so a caller cannot mistake part of an image for a
        // result.
        EXPECT_EQ(load.plane.width(), 0);
    }
}

// Decodes with the external djpeg at 1/scale size, as the reference for the reader's own scaled
// decoding. RGB888 gives three bytes a pixel, the layout that the preview test compares.
QImage djpeg(const QByteArray& jpeg, int scale)
{
    QProcess process;
    process.start("djpeg", { "-scale", QString("1/%1").arg(scale), "-ppm" });
    process.write(jpeg);
    // djpeg reads its input to the end, so without closing the channel it would go on waiting
    // until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        return {};
    return QImage::fromData(process.readAllStandardOutput(), "PPM").convertToFormat(QImage::Format_RGB888);
}

TEST(PefPreviews, SizesAndTheChosenPreview)
{
    const Fixtures fixtures(
        QJsonArray { pef("two.pef", { { "previews", QJsonArray { numbers({ 160, 120 }), numbers({ 640, 480 }) } } }),
            pef("none.pef") });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatPef format;
    QFile file(fixtures.path("two.pef"));
    EXPECT_EQ(format.GetThumbnailSizes(&file), (QList<QSize> { QSize(640, 480), QSize(160, 120) }))
        << "IFD2's preview first";
    // The smaller preview is taken if it reaches the wanted size, then scaled down as far as it
    // still does. For 80, 160 / 2 is just enough; for 100 it is not, so 160 is decoded whole. For
    // 200 the first preview is too small, and of the second 640 / 2 = 320 is enough while 640 / 4
    // = 160 is not.
    const struct
    {
        unsigned size;
        const char* ifd;
        int scale;
    } cases[] = { { 160, "/TMP/IFD1", 1 }, { 100, "/TMP/IFD1", 1 }, { 200, "/TMP/IFD2", 2 }, { 80, "/TMP/IFD1", 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Opened f(fixtures.path("two.pef"));
        ASSERT_TRUE(f.read);
        PixelPlane plane;
        ASSERT_TRUE(f.raw->LoadThumbnail(f.root, plane, c.size, nullptr));
        const QImage want = djpeg(
            f.root.FindContainer(c.ifd).GetDataNode(QByteArray("JPEGInterchangeFormatArray")).GetValue(0).toByteArray(),
            c.scale);
        // Must stop the test on a mismatch, since the buffer below is sized from want but filled
        // from the plane's own rectangle.
        ASSERT_EQ(QSize(plane.width(), plane.height()), want.size());
        std::vector<unsigned char> got(std::size_t(want.width() * want.height() * 3));
        getData(plane, plane.rect(), got.data(), unsigned(want.width() * 3),
            PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU8));
        int differing = 0;
        // Compared row by row because QImage pads its scan lines to a multiple of 4 bytes, while
        // got has rows of exactly width * 3 bytes.
        for (int y = 0; y < want.height(); ++y)
            differing
                += std::memcmp(got.data() + y * want.width() * 3, want.constScanLine(y), std::size_t(want.width() * 3))
                != 0;
        EXPECT_EQ(differing, 0);
    }
    // Without previews: no thumbnail, the load still succeeds and leaves the caller's image.
    QFile none(fixtures.path("none.pef"));
    QImage image;
    EXPECT_FALSE(format.LoadThumbnail(&none, image, 64, nullptr));
    EXPECT_TRUE(image.isNull());
    const Load load = loadFile(format, fixtures.path("none.pef"));
    EXPECT_TRUE(load.ok);
    EXPECT_TRUE(load.thumbnail.isNull());
}

TEST(PefTables, LensesCamerasMatricesMargins)
{
    const struct
    {
        std::uint32_t id;
        // Shortest and longest focal length, then the aperture number at each end. An empty list
        // means that the id has no entry.
        QList<float> record;
    } lenses[] = {
        { 785, { 85, 85, 2.8f, 2.8f } },
        { 794, { 250, 600, 5.6f, 5.6f } },
        { 800, { 50, 50, 1.4f, 1.4f } },
        { 1026, { 80, 320, 4.5f, 5.6f } },
        { 1792, { 21, 21, 3.2f, 3.2f } },
        { 2051, { 18, 125, 3.5f, 5.6f } },
        { 5377, { 8.5f, 8.5f, 1.9f, 1.9f } },
        { 5384, { 3.8f, 5.9f, 3.7f, 4.0f } },
        { 5635, { 3.2f, 3.2f, 5.6f, 5.6f } },
        { 5637, { 18, 18, 8, 8 } },
        { 1024, {} },
        { 0, {} },
        { 65535, {} },
    };
    for (const auto& c : lenses)
        EXPECT_EQ(PefFileStruct::GetLensType(c.id), c.record) << c.id;

    // A camera can be looked up by its model id or by the CRC-32 of its model text, and both must
    // lead to the same data. The first check recomputes the stored keys from the text.
    for (const auto& m : PefFileStruct::knownModels()) {
        EXPECT_EQ(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(m.model), uInt(std::strlen(m.model)))), m.key)
            << m.model;
        std::int32_t byId[2][9], byKey[2][9];
        PefFileStruct::cameraMatrices(m.id, byId[0], byId[1]);
        PefFileStruct::cameraMatrices(m.key, byKey[0], byKey[1]);
        // The two matrices of nine lie one after the other in memory, so one comparison of 18
        // numbers covers both.
        EXPECT_TRUE(std::equal(&byId[0][0], &byId[0][0] + 18, &byKey[0][0])) << m.model;
        PefFileStruct::Margins a {}, b {};
        EXPECT_EQ(PefFileStruct::cameraMargins(m.id, a), PefFileStruct::cameraMargins(m.key, b)) << m.model;
    }
    std::int32_t first[9], second[9];
    PefFileStruct::cameraMatrices(0xE63A3EDA, first, second);
    const std::int32_t istD1[9] = { 10642, -3032, -652, -7626, 14962, 2899, -724, 794, 10732 };
    const std::int32_t istD2[9] = { 9651, -2059, -1189, -8881, 16512, 2487, -1460, 1345, 10687 };
    EXPECT_TRUE(std::equal(first, first + 9, istD1));
    EXPECT_TRUE(std::equal(second, second + 9, istD2));
    // An id without matrices of its own gets the fallback, the same numbers in both places.
    PefFileStruct::cameraMatrices(78380, first, second);
    const std::int32_t fallback[9] = { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 };
    EXPECT_TRUE(std::equal(first, first + 9, fallback) && std::equal(second, second + 9, fallback));
    PefFileStruct::Margins margins {};
    ASSERT_TRUE(PefFileStruct::cameraMargins(78370, margins));
    EXPECT_TRUE(margins.top == 28 && margins.left == 58 && margins.right == 0 && margins.bottom == 12);
    // False tells the caller that there are no fixed margins for this camera.
    EXPECT_FALSE(PefFileStruct::cameraMargins(76180, margins));
}

} // namespace test_pef
