// The Nikon reader on generated files: every sample coding (packed, padded, Huffman-coded through
// each decode-table version, NRW words) gives exactly the generated samples; the maker note's two
// forms, rebuilt entries, serial numbers and Capture rotation; the curve builders; the half-size
// readers and previews; damaged files refused; the tables.

#include "base/progressdata.h"
#include "formats/raw/makerraw.h"
#include "formats/raw/nef/fileformatnef.h"
#include "formats/raw/nef/neffilestruct.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <numeric>

namespace test_nef {

using namespace makerraw;

// Has small Nikon raw files generated and checks the reader on them, from single decoding steps up
// to a complete load. A JSON specification built here goes to Fixtures, which runs the generator;
// Opened then parses the tags of one file into a NefFileStruct, and the tests call its codec and
// reading methods themselves or load through FileFormatNef. Expected samples come from the formula
// sample(), other values from literals, exiftool and djpeg. ok() of the fixtures and the read flag
// of Opened have to be asserted first, and SetCodec comes before the sensor and half-size readers.
QJsonObject nef(const QString& name, QJsonObject options = {})
{
    // The options arrive by value, so the caller's object stays as it is. A kind or name already
    // among them would be replaced.
    options.insert("kind", "nef");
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

// An opened file with its parsed tags. The record works on a pointer to the file, so file is
// declared before raw and is destroyed after it.
struct Opened
{
    QFile file;
    PContainerNode root;
    std::unique_ptr<NefFileStruct> raw;
    bool read = false;
    explicit Opened(const QString& path)
        : file(path)
    {
        // raw stays null and read false if the file does not open, which is why the tests assert
        // read before they touch raw.
        if (!file.open(QIODevice::ReadOnly))
            return;
        raw = std::make_unique<NefFileStruct>(&file);
        read = raw->ReadMetaData(root);
    }
};

// Index of the colour at a site: 0 red, 1 green, 2 blue. Even rows run red, green and odd rows
// green, blue, so (0, 1) is green and (1, 1) blue.
int bayer(int x, int y)
{
    return (y & 1) == 0 ? ((x & 1) == 0 ? 0 : 1) : ((x & 1) == 0 ? 1 : 2);
}

// The four predictors differ, so a wrong order or byte order shows. extraWords lengthens the table
// for readers of words far behind the curve.
QJsonObject decodeTable(int version, QJsonArray curve = {}, int extraWords = 0)
{
    return { { "version", version }, { "predictors", numbers({ 100, 200, 300, 400 }) }, { "curve", curve },
        { "extra_words", extraWords } };
}

// The 0x4420 decode curve: a few rising samples.
QJsonArray risingCurve()
{
    // The second 0 and the 650 after 700 do not rise. NefCurves below shows that such samples give
    // no point of the spline.
    return numbers({ 0, 0, 700, 650, 1800, 3000, 4095 });
}

TEST(NefReading, EveryCodingGivesTheGeneratedSamples)
{
    const struct
    {
        const char* name;
        QJsonObject options;
        // Width of the samples to expect, not of the bits option: the NRW case states 12 bits but
        // stores 16-bit words, and 16 is what counts.
        int bits;
        // The value the record has to hold after reading. It can differ from the one in the file:
        // the NIKON D100 case is written as 34713 and must come out as 12.
        std::uint32_t compression;
        bool throughCurve;
    } cases[] = {
        { "12-bit packed", {}, 12, 1, false },
        { "big-endian file, 16-bit words", { { "order", "MM" }, { "bits", 16 } }, 16, 1, false },
        { "raw image in IFD0", { { "raw_in_ifd0", true } }, 12, 1, false },
        { "padded 12-bit pairs", { { "compression", 12 }, { "coding", "nikon12" } }, 12, 12, false },
        { "one camera's padded pairs marked compressed",
            { { "compression", 34713 }, { "coding", "nikon12" }, { "model", "NIKON D100" } }, 12, 12, false },
        { "Huffman-coded, table 0x4630",
            { { "compression", 34713 }, { "coding", "huffman" }, { "table", 2 }, { "decode", decodeTable(0x4630) } },
            12, 34713, false },
        { "Huffman-coded 14-bit, big-endian note",
            { { "compression", 34713 }, { "coding", "huffman" }, { "table", 5 }, { "bits", 14 },
                { "decode", decodeTable(0x4630) }, { "note_order", "MM" } },
            14, 34713, false },
        { "Huffman-coded through the 0x4420 spline",
            { { "compression", 34713 }, { "coding", "huffman" }, { "table", 0 },
                { "decode", decodeTable(0x4420, risingCurve()) } },
            12, 34713, true },
        { "NRW of 16-bit big-endian words",
            { { "quality", "NRW " }, { "bits", 12 }, { "sample_bits", 16 }, { "coding", "plain" },
                { "sample_order", "MM" } },
            16, 1, false },
    };
    // The specifications go into one list so that the generator runs once. Files are named by
    // index, since the case names hold spaces and commas.
    QJsonArray specs;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        specs.append(nef(QString::number(i) + ".nef", cases[i].options));
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        Opened f(fixtures.path(QString::number(i) + ".nef"));
        ASSERT_TRUE(f.read);
        NefFileStruct& raw = *f.raw;
        ASSERT_NO_THROW(raw.CheckImage());
        EXPECT_EQ(raw.compression, cases[i].compression);
        // 12 bits give 4095, 16 bits 65535.
        EXPECT_EQ(raw.m_WhiteLevel, (1u << cases[i].bits) - 1);
        // The codec has to be chosen before the sensor is read. Whether the samples were all there
        // is asked through readComplete() afterwards.
        raw.SetCodec();
        PixelPlane plane;
        raw.ReadSensor(plane, nullptr);
        ASSERT_TRUE(raw.readComplete());
        const std::vector<std::uint16_t> channels[3]
            = { channel16(plane, ChRed), channel16(plane, ChGreen), channel16(plane, ChBlue) };
        // Mismatches are counted and checked once; a separate check per value could print 40 * 30
        // * 3 = 3600 failures.
        int wrong = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const std::uint16_t s = sample(x, y, cases[i].bits);
                // The curve is taken from the reader itself, so this case shows that it is applied
                // to the samples; its shape is tested in NefCurves.
                const std::uint16_t want = cases[i].throughCurve ? raw.decodeCurve.at(s) : s;
                // The plane stays a mosaic: the channel of the site's own colour holds the sample
                // and the other two hold 0. Site (1, 0) is green with 1 + 7 = 8, red and blue 0.
                // sample() never returns 0, so without a curve a sample that was not written can
                // not pass.
                for (int k = 0; k < 3; ++k)
                    wrong += channels[k][std::size_t(y * 40 + x)] != (k == bayer(x, y) ? want : 0);
            }
        EXPECT_EQ(wrong, 0);

        // The same file once more through the public entry point, which has to do the steps above
        // by itself and add the metadata.
        const Load load = loadFile(FileFormatNef(), fixtures.path(QString::number(i) + ".nef"));
        ASSERT_TRUE(load.ok) << load.error.toStdString();
        EXPECT_EQ(load.plane.width(), 40);
        EXPECT_EQ(load.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "NEF");
    }
}

TEST(NefMakerNote, FormsEntriesAndParameters)
{
    // Three notes: one in big-endian order inside a little-endian file, one in the bare form, and
    // one whose decode table has another version. The 280 extra words make the first table long
    // enough to hold word 281, which is checked below.
    const Fixtures fixtures({
        nef("mm.nef",
            { { "note_order", "MM" }, { "serial", "A1" }, { "rotation", 90 },
                { "note_black", numbers({ 150, 151, 152 }) }, { "decode", decodeTable(0x4420, risingCurve(), 280) },
                { "extra_tags", numbers({ 0x0094, 0x00AA }) }, { "color_balance_a", "0102030405" },
                { "note_version", "0100" } }),
        nef("bare.nef",
            { { "note_form", "bare" }, { "serial", "1.5" }, { "rotation", 270 },
                { "note_preview", numbers({ 64, 48 }) } }),
        nef("half.nef",
            { { "rotation", 180 }, { "serial", "42" }, { "decode", decodeTable(0x4601, numbers({ 5, 6 })) } }),
    });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    {
        Opened f(fixtures.path("mm.nef"));
        ASSERT_TRUE(f.read);
        const NefFileStruct& raw = *f.raw;
        EXPECT_EQ(raw.byteOrder, BaseReadWrite::LittleEndian) << "the file's order is back after the note";
        const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
        // The note stores the version as the text "0100"; the entry is rebuilt as a number,
        // decimal 100, with TIFF type 4, a LONG.
        EXPECT_EQ(note.GetDataNode("MakerNoteVersion").GetValue(0).toUInt(), 100u);
        EXPECT_EQ(note.GetDataNode("MakerNoteVersion").GetAttribute("Type").toInt(), 4);
        EXPECT_EQ(note.GetDataNode("SerialNumber").GetValue(0).toUInt(), 51u);
        // Tags 0x0094 and 0x00AA both carry the name Saturation, so the Id attribute tells which
        // one was kept.
        EXPECT_EQ(note.GetDataNode("Saturation").GetAttribute("Id").toUInt(), 0x94u) << "the first of a name stays";
        const PDataNode table = note.GetDataNode("DecodeTable");
        EXPECT_EQ(table.GetValue(0).toUInt(), 0x4420u);
        EXPECT_EQ(table.GetValue(1).toUInt(), 100u) << "predictors in the note's byte order";
        EXPECT_EQ(table.GetAttribute("Type").toInt(), 3);
        EXPECT_EQ(raw.predictors[3], 400);
        EXPECT_EQ(raw.huffmanTable, 0);
        EXPECT_EQ(raw.splitRow, 0) << "word 281 of the table";
        // Seven samples became 2^12 = 4096 entries, because this version spreads them by a spline.
        EXPECT_EQ(raw.decodeCurve.size(), 4096u);
        const PDataNode balance = note.GetDataNode("ColorBalanceA");
        // Five bytes, 01 to 05, make two 16-bit words in the note's order; the odd last byte is
        // dropped.
        ASSERT_EQ(balance->values.size(), 2u);
        EXPECT_EQ(balance.GetValue(0).toUInt(), 0x0102u);
        EXPECT_EQ(balance.GetValue(1).toUInt(), 0x0304u);
        EXPECT_EQ(raw.m_Orientation, 6) << "Capture rotation 90";
        EXPECT_EQ(raw.m_BlackLevel, (std::vector<unsigned short> { 150, 151, 152 }));
        EXPECT_EQ(
            f.root.FindContainer("/TMP/MakerNote/CaptureEditorData").GetDataNode("Rotation").GetValue(0).toUInt(), 90u);
    }
    {
        Opened f(fixtures.path("bare.nef"));
        ASSERT_TRUE(f.read);
        const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
        EXPECT_EQ(note.GetDataNode("SerialNumber").GetValue(0).toUInt(), 165u);
        EXPECT_EQ(note.GetDataNode("MakerNoteVersion").GetValue(0).toUInt(), 210u);
        // A rotation of 270 gives orientation 8. Together with 90 to 6 above and 180 to 3 below,
        // these are the TIFF orientation codes of the quarter turns.
        EXPECT_EQ(f.raw->m_Orientation, 8);
        EXPECT_FALSE(note.GetSubContainer("PreviewImage").isNew()) << "absolute offsets of a bare note";
    }
    {
        Opened f(fixtures.path("half.nef"));
        ASSERT_TRUE(f.read);
        EXPECT_EQ(f.raw->m_Orientation, 3);
        // The Huffman table follows from the decode table: 2 for version 0x4601 here, 0 for 0x4420
        // above.
        EXPECT_EQ(f.raw->huffmanTable, 2);
        EXPECT_EQ(f.raw->decodeCurve, (std::vector<unsigned short> { 5, 6 })) << "other versions copy their samples";
    }
    // The results fit one decimal digit per character, where a character that is no digit counts
    // as its code modulo 10. 'A' is 65 and gives 5, hence 51; the point in "1.5" is 46 and gives
    // 6, hence 165.
    EXPECT_EQ(NefFileStruct::serialNumber("A1"), 51u);
    EXPECT_EQ(NefFileStruct::serialNumber("1.5"), 165u);
    EXPECT_EQ(NefFileStruct::serialNumber("42"), 42u);
    EXPECT_EQ(NefFileStruct::serialNumber(""), 0u);
    // Reading stops at the zero byte. The literal is split because \0 followed by 34 would be
    // taken as the single octal escape \034.
    EXPECT_EQ(NefFileStruct::serialNumber(QByteArray("12\0"
                                                     "34",
                  5)),
        12u);
    EXPECT_STREQ(NefFileStruct::makerNoteTagName(0x00AA), "Saturation");
    EXPECT_STREQ(NefFileStruct::makerNoteTagName(0x0E01), "CaptureEditorData");
    // A tag without a name gives a null pointer, not an empty string.
    EXPECT_EQ(NefFileStruct::makerNoteTagName(0x000A), nullptr);
}

TEST(NefCurves, BuildersAndProbe)
{
    // A bare TIFF header is enough, as the builders are called directly and no tags are read. For
    // the same reason the sample width is set by hand below; it decides the 4096 entries.
    QByteArray header("II*\0\x08\0\0\0", 8);
    QBuffer device(&header);
    device.open(QIODevice::ReadOnly);
    NefFileStruct raw(&device);
    raw.m_BitsPerSample = 12;
    // 0, 0, 100, 90, 200: the points of indexes 0, 2 and 4, then (1, 1).
    const unsigned short samples[] = { 0, 0, 100, 90, 200 };
    // Samples that do not rise above the one before, here at indexes 1 and 3, give no point. A
    // sample of index i lies at i / 5 of the range: 2 / 5 * 4095 = 1638 and 4 / 5 * 4095 = 3276.
    // The closing point (1, 1) makes the last entry 4095.
    raw.BuildDecodeCurve(samples, 5);
    ASSERT_EQ(raw.decodeCurve.size(), 4096u);
    EXPECT_EQ(raw.decodeCurve.front(), 0);
    EXPECT_EQ(raw.decodeCurve.back(), 4095);
    EXPECT_NEAR(raw.decodeCurve[1638], 100, 3) << "through the point at 2 / 5";
    EXPECT_NEAR(raw.decodeCurve[3276], 200, 3) << "through the point at 4 / 5";

    const unsigned char bytes[] = { 0, 64, 128, 255 };
    // The last argument is the sample value that stands for full scale: 255 comes out as 65535.
    // The curve has one entry per 12-bit input.
    raw.BuildToneCurve<NefFileStruct::FnChar>(bytes, 4, 255);
    ASSERT_EQ(raw.m_CameraCurve.size(), 4096u);
    EXPECT_EQ(raw.m_CameraCurve.front(), 0);
    EXPECT_EQ(raw.m_CameraCurve.back(), 65535);
    // The same samples 0, 2048 and 4095 in both byte orders; the two readers have to build the
    // same curve from them.
    const unsigned char little[] = { 0, 0, 0x00, 0x08, 0xFF, 0x0F };
    const unsigned char big[] = { 0, 0, 0x08, 0x00, 0x0F, 0xFF };
    raw.BuildToneCurve<NefFileStruct::FnShort>(little, 3, 4095);
    // A copy, because the next build replaces m_CameraCurve.
    const std::vector<unsigned short> fromLittle = raw.m_CameraCurve;
    raw.BuildToneCurve<NefFileStruct::FnSwapShort>(big, 3, 4095);
    EXPECT_EQ(raw.m_CameraCurve, fromLittle);
    // The middle one of three samples lies at 1 / 3 of the range, entry 4095 / 3 = 1365, and 2048
    // of 4095 scales to about 32775.
    EXPECT_NEAR(fromLittle[1365], 2048 * 65535 / 4095, 40);

    // The probe looks at every sixteenth byte of the first strip only.
    QByteArray strip(300, '\x55');
    strip[0] = strip[1] = 'I';
    // Clears the sixteen bytes at 15, 31 and so on up to 255. The rest stay non-zero, so a probe
    // that looked at other places would give the wrong answer.
    for (int i = 15; i < 256; i += 16)
        strip[i] = 0;
    QBuffer stripDevice(&strip);
    stripDevice.open(QIODevice::ReadOnly);
    NefFileStruct probe(&stripDevice);
    EXPECT_FALSE(probe.IsCompressed()) << "no strip offsets";
    // With the strip at offset 0, an index into the array is also the position within the strip.
    probe.stripOffsets = { 0 };
    EXPECT_FALSE(probe.IsCompressed());
    // The buffer works on this array in place, so the probe sees the change. One non-zero byte
    // among those it looks at is enough to count as compressed.
    strip[255] = 1;
    EXPECT_TRUE(probe.IsCompressed());
}

TEST(NefPreviews, LargestPreviewOrHalfSize)
{
    const Fixtures fixtures({
        nef("p.nef", { { "sub_preview", numbers({ 320, 240 }) }, { "note_preview", numbers({ 160, 120 }) } }),
        nef("e.nef", { { "model", "E8700" }, { "interlaced", true }, { "bits", 16 }, { "sample_bits", 12 } }),
    });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const QString path = fixtures.path("p.nef");
    QFile file(path);
    // Sizes come largest first: the preview of the subdirectory, then the one in the maker note.
    EXPECT_EQ(FileFormatNef().GetThumbnailSizes(&file), (QList<QSize> { QSize(320, 240), QSize(160, 120) }));
    {
        Opened f(path);
        ASSERT_TRUE(f.read);
        PixelPlane plane;
        // Half of 320 by 240 is 160 by 120, which still reaches 100; another halving to 80 by 60
        // would not.
        ASSERT_TRUE(f.raw->LoadThumbnail(f.root, plane, 100, nullptr));
        QProcess extract;
        extract.start("exiftool", { "-b", "-JpgFromRaw", path });
        extract.waitForFinished(60000);
        QProcess djpeg;
        // djpeg halves the picture while decoding. The comparison below allows no tolerance, so
        // the reader's reduction has to give the very same pixels.
        djpeg.start("djpeg", { "-scale", "1/2", "-ppm" });
        djpeg.write(extract.readAllStandardOutput());
        // Marks the end of the input for djpeg.
        djpeg.closeWriteChannel();
        djpeg.waitForFinished(60000);
        const QImage want
            = QImage::fromData(djpeg.readAllStandardOutput(), "PPM").convertToFormat(QImage::Format_RGB32);
        // The loop below computes offsets into rgb from the width of the expected image, so the
        // widths have to agree first.
        ASSERT_EQ(plane.width(), want.width());
        std::vector<std::uint8_t> rgb(std::size_t(plane.width()) * std::size_t(plane.height()) * 3);
        getData(plane, plane.rect(), rgb.data(), unsigned(plane.width() * 3),
            PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU8));
        int wrong = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(want.width()) + std::size_t(x)) * 3];
                // qRgb sets alpha to 255, as pixel() does for the RGB32 image, so whole values can
                // be compared.
                wrong += qRgb(p[0], p[1], p[2]) != want.pixel(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
    {
        Opened f(path);
        ASSERT_TRUE(f.read);
        PixelPlane plane;
        // 400 is more than the largest preview offers, so the sensor is read at half size: 40 by
        // 30 becomes 20 by 15.
        ASSERT_TRUE(f.raw->LoadThumbnail(f.root, plane, 400, nullptr)) << "no preview reaches: the half size";
        EXPECT_EQ(plane.width(), 20);
        EXPECT_EQ(plane.height(), 15);
    }
    // The half-size readers, progressive and in two fields: R and B of each cell, the lower G.
    for (const char* name : { "p.nef", "e.nef" }) {
        SCOPED_TRACE(name);
        Opened f(fixtures.path(name));
        ASSERT_TRUE(f.read);
        NefFileStruct& raw = *f.raw;
        raw.SetCodec();
        PixelPlane plane;
        // The test picks the reader by the model's first letter: E8700 is stored in two fields and
        // needs ReadReducedImageE.
        if (raw.m_Model.startsWith('E'))
            raw.ReadReducedImageE(plane, nullptr);
        else
            raw.ReadReducedImage(plane, nullptr);
        ASSERT_TRUE(raw.readComplete());
        ASSERT_EQ(plane.width(), 20);
        const std::vector<std::uint16_t> red = channel16(plane, ChRed), green = channel16(plane, ChGreen),
                                         blue = channel16(plane, ChBlue);
        int wrong = 0;
        for (int y = 0; y < 15; ++y)
            for (int i = 0; i < 20; ++i) {
                const std::size_t at = std::size_t(y * 20 + i);
                // One output pixel per 2 by 2 cell; the upper green, at (2i + 1, 2y), is left out.
                // Cell 1 of row 0 takes red from (2, 0) = 15, green from (2, 1) = 30 and blue from
                // (3, 1) = 38.
                wrong += red[at] != sample(2 * i, 2 * y, 12);
                wrong += green[at] != sample(2 * i, 2 * y + 1, 12);
                wrong += blue[at] != sample(2 * i + 1, 2 * y + 1, 12);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The four-colour camera's half-size reader: green, cyan, magenta and yellow of each cell.
TEST(NefPreviews, FourColourHalfSize)
{
    const Fixtures fixtures({ nef("e5700.nef",
        { { "model", "E5700" }, { "interlaced", true }, { "bits", 16 }, { "sample_bits", 12 },
            { "cfa", numbers({ 3, 4, 5, 6 }) } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    Opened f(fixtures.path("e5700.nef"));
    ASSERT_TRUE(f.read);
    NefFileStruct& raw = *f.raw;
    EXPECT_TRUE(raw.m_FourColor);
    EXPECT_EQ(raw.m_ColorCount, 4u);
    raw.SetCodec();
    PixelPlane plane;
    raw.ReadReducedGCMYImageE(plane, nullptr);
    ASSERT_EQ(plane.width(), 20);
    // Codes 3, 4, 5, 6 are channels 1, 2, 3 and 0: cyan, magenta / yellow, green.
    const Channel channels[] = { ChCyan, ChMagenta, ChYellow, ChGreen };
    int wrong = 0;
    for (int k = 0; k < 4; ++k) {
        const std::vector<std::uint16_t> values = channel16(plane, channels[k]);
        // k walks the cell from left to right and top to bottom: k & 1 is the column and k / 2 the
        // row. Yellow, k = 2, therefore comes from (2i, 2y + 1).
        for (int y = 0; y < 15; ++y)
            for (int i = 0; i < 20; ++i)
                wrong += values[std::size_t(y * 20 + i)] != sample(2 * i + (k & 1), 2 * y + k / 2, 12);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(raw.m_BlackLevel.size(), 4u);
    EXPECT_EQ(raw.m_AsShotNeutral, raw.m_AutoNeutral);
}

TEST(NefRefusal, DamagedFilesAreRefused)
{
    // Files that must be refused before any result is handed out. With 0 bits the white level (1
    // << 0) - 1 is 0, which a tone curve can not be scaled by. An offset shift of 1 << 30 moves
    // the strip a gigabyte on, past the end. The E5700, read at half size above, is not accepted
    // by LoadPlane.
    const struct
    {
        const char* name;
        QJsonObject options;
    } cases[] = {
        { "DecodeTable word 5 of 0",
            { { "compression", 34713 }, { "coding", "huffman" }, { "table", 0 }, { "decode", decodeTable(0x4420) } } },
        { "DecodeTable count beyond its words",
            { { "compression", 34713 }, { "coding", "huffman" }, { "table", 0 },
                { "decode", QJsonObject { { "version", 0x4420 }, { "curve", risingCurve() }, { "length", 16 } } } } },
        { "compressed without a DecodeTable", { { "compression", 34713 }, { "coding", "nikon12" } } },
        { "short ToneCurve", { { "tone_curve", QJsonObject { { "kind", 32 }, { "values", numbers({}) } } } } },
        { "bits 0", { { "bits_tag", 0 } } },
        { "16-bit ToneCurve over a white level of 0",
            { { "bits_tag", 0 },
                { "tone_curve", QJsonObject { { "kind", 32 }, { "values", numbers({ 0, 9, 99 }) } } } } },
        { "bits 17", { { "bits_tag", 17 } } },
        { "strip beyond the file", { { "offset_shift", 1 << 30 } } },
        { "no strips", { { "drop_tags", numbers({ 273, 279 }) } } },
        { "a sensor far larger than the data", { { "height_tag", 60000 } } },
        { "four colours", { { "model", "E5700" } } },
    };
    QJsonArray specs;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        specs.append(nef(QString::number(i) + ".nef", cases[i].options));
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatNef format;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        QFile file(fixtures.path(QString::number(i) + ".nef"));
        PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        // The 3 by 3 image is a marker: a width still at 3 after the call shows that a refused
        // load left the caller's thumbnail alone. The plane has to stay empty likewise.
        QImage thumbnail(3, 3, QImage::Format_RGB32);
        EXPECT_FALSE(format.LoadPlane(&file, plane, profile, metadata, &thumbnail, nullptr));
        EXPECT_EQ(format.LastError(), "Damaged file!");
        EXPECT_EQ(plane.width(), 0);
        EXPECT_EQ(thumbnail.width(), 3);
    }
}

TEST(NefRefusal, ShortDataCancelAndRecognition)
{
    // Missing sample data is told apart from contradicting tags: the cut file gives "Read error!",
    // not "Damaged file!".
    const Fixtures fixtures({ nef("short.nef", { { "truncate", 900 } }), nef("whole.nef") });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatNef format;
    const Load shortLoad = loadFile(format, fixtures.path("short.nef"));
    EXPECT_FALSE(shortLoad.ok);
    EXPECT_EQ(shortLoad.error, "Read error!");
    ProgressData canceled;
    // Cancelled before the load begins, so the reader has to notice it on a file that is otherwise
    // whole and report it with its own text.
    canceled.setCanceled();
    const Load load = loadFile(format, fixtures.path("whole.nef"), &canceled);
    EXPECT_FALSE(load.ok);
    EXPECT_EQ(load.error, "Canceled by user");
    // A well-formed TIFF without content: eight bytes of header, an entry count of 0 and no next
    // directory, 8 + 2 + 4 = 14 bytes. A correct header alone must not be taken for a NEF.
    QByteArray tiff("II*\0\x08\0\0\0\0\0\0\0\0\0", 14);
    QBuffer device(&tiff);
    EXPECT_FALSE(format.CanLoadFile(&device));
    EXPECT_EQ(format.LastError(), "Bad File Format");
    // Passed without being opened; CanLoadFile has to open the device itself.
    QFile nefFile(fixtures.path("whole.nef"));
    EXPECT_TRUE(format.CanLoadFile(&nefFile));
}

// Maker-note values agree with exiftool's reading of the same file.
TEST(NefMakerNote, ValuesAgreeWithExiftool)
{
    const Fixtures fixtures({ nef("oracle.nef",
        { { "note_black", numbers({ 150, 151, 152, 153 }) }, { "rotation", 90 }, { "quality", "RAW" } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    QProcess exiftool;
    // -G1 puts the group before the tag name, as in "Nikon:BlackLevel". -H adds the tag number,
    // which turns each value into an object; that is why the comparisons read its "val" member.
    exiftool.start("exiftool", { "-a", "-G1", "-H", "-n", "-j", fixtures.path("oracle.nef") });
    ASSERT_TRUE(exiftool.waitForFinished(60000));
    const QJsonObject oracle = QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array().at(0).toObject();
    Opened f(fixtures.path("oracle.nef"));
    ASSERT_TRUE(f.read);
    const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
    // Joined with blanks, the way exiftool prints a list of values.
    QStringList black;
    for (const QVariant& v : note.GetDataNode("BlackLevel")->values)
        black << v.toString();
    EXPECT_EQ(black.join(' '), oracle.value("Nikon:BlackLevel").toObject().value("val").toString());
    // Only the beginning is compared, since the stored text can be padded, like "NRW " in the
    // first test.
    EXPECT_TRUE(note.GetDataNode("Quality").GetValue(0).toString().startsWith(
        oracle.value("Nikon:Quality").toObject().value("val").toString()));
    // The rotation lies in a container of its own below the note, and exiftool lists it under the
    // separate group NikonCapture.
    EXPECT_EQ(note.GetSubContainer("CaptureEditorData").GetDataNode("Rotation").GetValue(0).toInt(),
        oracle.value("NikonCapture:Rotation").toObject().value("val").toInt());
}

} // namespace test_nef
