// The Olympus reader on generated files: every header form and sample coding gives exactly the
// generated samples; both maker-note forms and their sub-directories give the levels, valid bits
// and lens; interlaced fields; the half-size readers and previews; maker-note values against
// exiftool; damaged files refused; short data and cancel; the camera and lens tables.

#include "base/progressdata.h"
#include "formats/raw/makerraw.h"
#include "formats/raw/orf/fileformatorf.h"
#include "formats/raw/orf/orffilestruct.h"
#include "support/makerrawencoders.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>
#include <zlib.h>

namespace test_orf {

using namespace makerraw;

// The options come by value, so a case's own object stays unchanged. The name given here is the
// one later passed to fixtures.path(), so both places must use the same string.
QJsonObject orf(const QString& name, QJsonObject options = {})
{
    options.insert("kind", "orf");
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

// Keeps the file and its reader together, because the reader works on a pointer to the file.
// Members are destroyed in reverse order, so raw goes before file; keep file declared first. When
// the file can't be opened, raw stays null and read stays false, which is why the tests assert
// read before they touch raw.
struct Opened
{
    QFile file;
    PContainerNode root;
    std::unique_ptr<OrfFileStruct> raw;
    bool read = false;
    explicit Opened(const QString& path)
        : file(path)
    {
        if (!file.open(QIODevice::ReadOnly))
            return;
        raw = std::make_unique<OrfFileStruct>(&file);
        read = raw->ReadMetaData(root);
    }
};

// The colour of image site (x, y) under R G / G B.
int bayer(int x, int y)
{
    // Returns 0 for red, 1 for green and 2 for blue, the same order as the channels array in
    // wrongSamples. Sites (0,0), (1,0), (0,1), (1,1) give 0, 1, 1, 2.
    return (y & 1) == 0 ? ((x & 1) == 0 ? 0 : 1) : ((x & 1) == 0 ? 1 : 2);
}

// Counts channel values, not sites: each site must hold its sample in its own Bayer channel and 0
// in the other two, so one sample stored in the wrong channel can count twice. The index y * width
// + x needs width to be the plane's real width; check the dimensions before calling this.
int wrongSamples(const PixelPlane& plane, int width, int height, int bits)
{
    const std::vector<std::uint16_t> channels[3]
        = { channel16(plane, ChRed), channel16(plane, ChGreen), channel16(plane, ChBlue) };
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                wrong += channels[k][std::size_t(y * width + x)] != (k == bayer(x, y) ? sample(x, y, bits) : 0);
    return wrong;
}

// One way of storing the samples, with what the reader must report for it. The width is what is
// left after any columns are dropped, so it can be smaller than the stored width.
struct LayoutCase
{
    const char* name;
    QJsonObject options;
    int width; // image area
    // Bit depth handed to sample() for the comparison. It is separate from the white level: the
    // first case holds 12-bit samples but expects 65535.
    int sampleBits;
    std::uint32_t whiteLevel;
    bool huffman;
};

TEST(OrfReading, EveryCodingGivesTheGeneratedSamples)
{
    // Olympus-compressed rows from the codec's own test encoder, behind the 7 bytes the strips skip.
    QTemporaryDir encoded;
    bool ok = false;
    Nuvra::Test::MakerRaw::Samples samples;
    // Rows first, then columns, with the same sample(x, y, 12) that wrongSamples compares against,
    // so the decoded plane can be checked like those of the uncompressed cases.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            samples.push_back(sample(x, y, 12));
    QByteArray huffman = QByteArray(7, '\0') + Nuvra::Test::MakerRaw::EncodeOlympus(samples, 40, ok);
    ASSERT_TRUE(ok);
    QFile huffmanFile(encoded.filePath("huffman.bin"));
    ASSERT_TRUE(huffmanFile.open(QIODevice::WriteOnly) && huffmanFile.write(huffman) == huffman.size());
    // Closing flushes the data to disk before the fixtures that name this file as data_file are
    // generated. The temporary directory must also outlive that step.
    huffmanFile.close();

    // Where valid bits set the white level it is 2^bits - 1: 10 bits give 1023 and 12 give 4095.
    // In the interlaced case each field has 15 rows in strips of 10, so the second strip holds 5
    // and 5 rows of gap follow before the other field.
    const LayoutCase cases[] = {
        { "16-bit words, old note: white level 65535",
            { { "bits", 16 }, { "sample_bits", 12 }, { "note_form", "old" }, { "valid_bits", 12 } }, 40, 12, 65535,
            false },
        { "big-endian 16-bit words", { { "bits", 16 }, { "order", "MM" }, { "note_form", "old" } }, 40, 16, 65535,
            false },
        { "MMOR 12-bit: words from the high end", { { "order", "MM" }, { "coding", "msb" }, { "note_form", "none" } },
            40, 12, 4095, false },
        { "IIRO 12-bit words", { { "coding", "msb" }, { "note_form", "none" } }, 40, 12, 4095, false },
        { "MMSR 12-bit byte pairs", { { "order", "MM" }, { "magic", "SR" }, { "coding", "raw12" } }, 40, 12, 4095,
            false },
        { "IISR 12-bit byte pairs in strips",
            { { "magic", "SR" }, { "coding", "raw12" }, { "rows_per_strip", 8 }, { "valid_bits", 10 } }, 40, 12, 1023,
            false },
        { "packed strip: 20 columns dropped",
            { { "bits", 16 }, { "sample_bits", 12 }, { "coding", "packed" }, { "valid_bits", 12 },
                { "note_form", "old" } },
            20, 12, 4095, false },
        { "16-bit Olympus-compressed, new note",
            { { "bits", 16 }, { "sample_bits", 12 }, { "data_file", encoded.filePath("huffman.bin") },
                { "valid_bits", 12 } },
            40, 12, 4095, true },
        { "interlaced fields with a gap",
            { { "bits", 16 }, { "sample_bits", 12 }, { "interlaced", true }, { "rows_per_strip", 10 },
                { "photometric", 2 }, { "note_form", "old" } },
            40, 12, 65535, false },
    };
    // Files are named by case index, and the loop below rebuilds the same names to find them.
    // Generating them in one batch means a single Fixtures object serves the whole table.
    QJsonArray specs;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        specs.append(orf(QString::number(i) + ".orf", cases[i].options));
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const LayoutCase& c = cases[i];
        SCOPED_TRACE(c.name);
        Opened f(fixtures.path(QString::number(i) + ".orf"));
        ASSERT_TRUE(f.read);
        OrfFileStruct& raw = *f.raw;
        // The direct route through the reader has a fixed order: ReadMetaData (run by Opened),
        // CheckImage, SetCodec, ReadSensor. The sizes and levels below are checked before any
        // sample is decoded, so a wrong layout is reported as such and not as a mass of wrong
        // samples.
        ASSERT_NO_THROW(raw.CheckImage());
        EXPECT_EQ(raw.activeWidth, std::uint32_t(c.width));
        EXPECT_EQ(raw.activeHeight, 30u);
        EXPECT_EQ(raw.m_WhiteLevel, c.whiteLevel);
        EXPECT_EQ(raw.huffmanCoded, c.huffman);
        raw.SetCodec();
        PixelPlane plane;
        raw.ReadSensor(plane, nullptr);
        // Asserted before the samples are compared, so that data running short is told apart from
        // a decoding error.
        ASSERT_TRUE(raw.readComplete());
        EXPECT_EQ(wrongSamples(plane, c.width, 30, c.sampleBits), 0);
        // None of the cases passes note_black, so the levels can't be the maker note's. The
        // estimate has one entry per colour, whereas a note may supply four.
        EXPECT_EQ(raw.m_BlackLevel.size(), 3u) << "estimated from the histograms";

        // The same file again through the public FileFormatOrf interface, which has to run the
        // reader's steps itself and also fill in the metadata and thumbnail.
        const Load load = loadFile(FileFormatOrf(), fixtures.path(QString::number(i) + ".orf"));
        ASSERT_TRUE(load.ok) << load.error.toStdString();
        EXPECT_EQ(load.plane.width(), c.width);
        EXPECT_EQ(load.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "ORF");
        EXPECT_FALSE(load.thumbnail.isNull()) << "the half-size development stands in for a preview";
    }
}

TEST(OrfReading, StripLayoutAndSizes)
{
    // The three model files have different stored widths but are all expected to end at 40
    // columns: the margin dropped is 4 for E-PL1 (44), 24 for E-P3 (64) and 16 for TG-4 (56). This
    // shows that the margin depends on the model.
    const Fixtures fixtures({
        orf("gap.orf",
            { { "bits", 16 }, { "interlaced", true }, { "rows_per_strip", 10 }, { "height", 34 },
                { "photometric", 2 } }),
        orf("odd.orf", { { "height", 31 }, { "height_tag", 31 }, { "note_form", "none" } }),
        orf("epl1.orf", { { "model", "E-PL1" }, { "width", 44 } }),
        orf("ep3.orf", { { "model", "E-P3" }, { "width", 64 } }),
        orf("tg4.orf", { { "model", "TG-4" }, { "width", 56 } }),
    });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    Opened gap(fixtures.path("gap.orf"));
    ASSERT_TRUE(gap.read);
    // 17 even rows in strips of 10: the second holds 7, so 3 rows lie between the fields.
    EXPECT_EQ(gap.raw->fieldGapRows, 3u);
    EXPECT_EQ(gap.raw->photometric, 2u);
    Opened odd(fixtures.path("odd.orf"));
    ASSERT_TRUE(odd.read);
    EXPECT_EQ(odd.raw->m_Height, 32u) << "an odd ImageLength is made even";
    const struct
    {
        const char* file;
        std::uint32_t width;
    } margins[] = { { "epl1.orf", 40 }, { "ep3.orf", 40 }, { "tg4.orf", 40 } };
    for (const auto& m : margins) {
        Opened f(fixtures.path(m.file));
        ASSERT_TRUE(f.read);
        EXPECT_EQ(f.raw->activeWidth, m.width) << m.file;
    }
}

TEST(OrfMakerNote, FormsDirectoriesAndValues)
{
    // Levels are in units of 1/256: 512 and 384 become the red and blue multipliers 2.0 and 1.5
    // checked below.
    const QJsonObject processing { { "levels", numbers({ 512, 384 }) }, { "black", numbers({ 60, 61, 62, 63 }) },
        { "bits", 12 } };
    // Several files give the same quantity in more than one directory, with different numbers, so
    // the value that comes out shows which directory won. In new.orf the black levels are 60 to 63
    // in the processing directory and 70 in the main one, and the raw-info levels are 1 and 2.
    const Fixtures fixtures({
        orf("new.orf",
            { { "bits", 16 }, { "note_order", "MM" }, { "processing", processing },
                { "raw_info", QJsonObject { { "levels", numbers({ 1, 2 }) } } }, { "lens", numbers({ 0, 0, 1, 0 }) },
                { "note_black", numbers({ 70, 70, 70, 70 }) }, { "extra_tags", numbers({ 0x1000, 0x1001, 0x7777 }) } }),
        orf("rawinfo.orf",
            { { "raw_info",
                QJsonObject {
                    { "levels", numbers({ 768, 256 }) }, { "black", numbers({ 50, 51, 52 }) }, { "bits", 10 } } } }),
        orf("balance.orf",
            { { "processing", QJsonObject { { "black", numbers({ 40, 41, 42 }) } } }, { "red_balance", 640 },
                { "blue_balance", 320 } }),
        orf("old.orf", { { "bits", 16 }, { "note_form", "old" }, { "note_black", numbers({ 80, 81, 82, 83 }) } }),
        orf("other.orf", { { "note_form", "PENTAX" }, { "note_black", numbers({ 1, 2, 3 }) } }),
        orf("empty.orf", { { "note_count", 0 }, { "note_black", numbers({ 1, 2, 3 }) } }),
        orf("badtype.orf",
            { { "extra_tags", numbers({ 0x1000, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005 }) },
                { "bad_type_at", QJsonArray { numbers({ 4, 20 }) } } }),
    });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    {
        // A big-endian "OLYMPUS" note in a little-endian file.
        Opened f(fixtures.path("new.orf"));
        ASSERT_TRUE(f.read);
        const OrfFileStruct& raw = *f.raw;
        EXPECT_TRUE(raw.huffmanCoded);
        // The note is read in its own byte order. If that order stayed in force, the entries of
        // the file that follow the note would be read with their bytes swapped.
        EXPECT_EQ(raw.byteOrder, BaseReadWrite::LittleEndian) << "the file's order is back after the note";
        EXPECT_FLOAT_EQ(raw.m_WhiteBalance[0], 2.0f);
        EXPECT_FLOAT_EQ(raw.m_WhiteBalance[2], 1.5f);
        // The image-processing directory takes precedence over the 70s of the main directory. All
        // four values are kept, one per Bayer site, not merged into three colours.
        EXPECT_EQ(raw.m_BlackLevel, (std::vector<unsigned short> { 60, 61, 62, 63 }));
        EXPECT_EQ(raw.m_WhiteLevel, 4095u) << "ValidBits of the image-processing directory";
        // Shortest and longest focal length, then the aperture at each end. This is the 50 mm f/2
        // lens that GetLensType(0, 1, 0) gives in the tables test.
        EXPECT_EQ(raw.m_LensInfo, (QList<float> { 50.0f, 50.0f, 2.0f, 2.0f }));
        const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
        EXPECT_FALSE(note.GetSubContainer("ImageProcessingTags").isNew());
        EXPECT_FALSE(note.GetSubContainer("RawInfoTags").isNew());
        EXPECT_FALSE(note.GetSubContainer("EquipmentTags").isNew());
        EXPECT_EQ(note.GetDataNode("ShutterSpeedValue").GetValue(0).toUInt(), 0u);
        // A tag without a name is kept under its decimal number: 0x7777 is 30583.
        EXPECT_EQ(note.GetDataNode("Unknown (30583)").GetValue(0).toUInt(), 0x77u);
        EXPECT_TRUE(note.GetDataNode("ImageProcessingIFD")->values.empty()) << "pointer entries are not kept";
        // The raw-info levels didn't set the white balance above, but they must still be present
        // in the metadata tree.
        EXPECT_EQ(note.GetSubContainer("RawInfoTags").GetDataNode("WB_RBLevelsUsed").GetValue(1).toUInt(), 2u);
    }
    {
        Opened f(fixtures.path("rawinfo.orf"));
        ASSERT_TRUE(f.read);
        // With no processing directory the raw-info one supplies everything: 768 / 256 = 3.0 and
        // 256 / 256 = 1.0 for the balance, and 10 bits for a white level of 1023.
        EXPECT_FLOAT_EQ(f.raw->m_WhiteBalance[0], 3.0f);
        EXPECT_FLOAT_EQ(f.raw->m_WhiteBalance[2], 1.0f);
        EXPECT_EQ(f.raw->m_BlackLevel, (std::vector<unsigned short> { 50, 51, 52 }));
        EXPECT_EQ(f.raw->m_WhiteLevel, 1023u);
    }
    {
        // No levels in the sub-directory: the main directory's balances; its black levels stay.
        Opened f(fixtures.path("balance.orf"));
        ASSERT_TRUE(f.read);
        // The separate red and blue balances use the same 1/256 unit: 640 / 256 = 2.5 and 320 /
        // 256 = 1.25.
        EXPECT_FLOAT_EQ(f.raw->m_WhiteBalance[0], 2.5f);
        EXPECT_FLOAT_EQ(f.raw->m_WhiteBalance[2], 1.25f);
        EXPECT_EQ(f.raw->m_BlackLevel, (std::vector<unsigned short> { 40, 41, 42 }));
    }
    {
        Opened f(fixtures.path("old.orf"));
        ASSERT_TRUE(f.read);
        EXPECT_FALSE(f.raw->huffmanCoded);
        EXPECT_EQ(f.raw->m_WhiteLevel, 65535u);
        // Here no sub-directory overrides the main directory, so its own black levels come
        // through.
        EXPECT_EQ(f.raw->m_BlackLevel, (std::vector<unsigned short> { 80, 81, 82, 83 }));
    }
    // A note with an unrecognised header and one with no entries are both passed over without
    // failing the file. Black levels stay empty although the fixtures ask for 1, 2, 3, and the
    // neutral keeps its value of 1 for each colour.
    for (const char* name : { "other.orf", "empty.orf" }) {
        Opened f(fixtures.path(name));
        ASSERT_TRUE(f.read) << name;
        EXPECT_TRUE(f.root.FindContainer("/TMP/MakerNote").isNew()) << name;
        EXPECT_TRUE(f.raw->m_BlackLevel.empty()) << name;
        EXPECT_EQ(f.raw->m_AsShotNeutral, (std::vector<double> { 1, 1, 1 })) << name;
    }
    {
        // The fifth entry's type 20 ends the walk: the four before it stay.
        Opened f(fixtures.path("badtype.orf"));
        ASSERT_TRUE(f.read);
        const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
        EXPECT_EQ(note->dataNodes.size(), 4u);
        EXPECT_FALSE(f.root.GetSubContainer("EXIF").isNew()) << "the walk goes on after the note";
    }
}

TEST(OrfMakerNote, TagNames)
{
    using D = OrfFileStruct::Directory;
    // The same number means something different in each directory, so the lookup needs both. A
    // number without a name in that directory gives nullptr, and callers must be ready for it.
    EXPECT_STREQ(OrfFileStruct::tagName(D::Main, 0x0100), "ThumbnailImage");
    EXPECT_STREQ(OrfFileStruct::tagName(D::Equipment, 0x0100), "CameraType2");
    EXPECT_STREQ(OrfFileStruct::tagName(D::CameraSettings, 0x0100), "PreviewImageValid");
    EXPECT_STREQ(OrfFileStruct::tagName(D::RawDevelopment2, 0x0100), "RawDevExposureBiasValue");
    EXPECT_STREQ(OrfFileStruct::tagName(D::ImageProcessing, 0x0100), "WB_RBLevels");
    EXPECT_STREQ(OrfFileStruct::tagName(D::RawInfo, 0x0100), "WB_RBLevelsUsed");
    EXPECT_EQ(OrfFileStruct::tagName(D::FocusInfo, 0x0100), nullptr);
    EXPECT_STREQ(OrfFileStruct::tagName(D::Main, 0x5000), "UnknownInfoIFD");
    EXPECT_STREQ(OrfFileStruct::tagName(D::RawInfo, 0x2023), "CMSharpness");
    // Byte-order mark, magic and the little-endian offset 8 of the first directory. The explicit
    // length is needed because the text holds zero bytes, at which the constructor would otherwise
    // stop.
    QByteArray header("IIRO\x08\0\0\0", 8);
    QBuffer device(&header);
    device.open(QIODevice::ReadOnly);
    OrfFileStruct raw(&device);
    PDataNode node;
    node.SetAttribute("Id", 0x2010);
    // 0x2010 has no name among the equipment tags, so the node gets the fallback name with the
    // decimal number. The node below has no Id attribute at all and must come out as
    // EquipmentVersion instead.
    raw.SetEquipmentDescription(node);
    EXPECT_EQ(node->name, "Unknown (8208)");
    PDataNode bare;
    raw.SetEquipmentDescription(bare);
    EXPECT_EQ(bare->name, "EquipmentVersion");
}

// Fetches a tag's raw bytes with the exiftool program, as a reading independent of the code under
// test. If the program doesn't run, the result is empty, and the caller notices through its size
// assertions.
QByteArray exiftoolBinary(const QString& tag, const QString& path)
{
    QProcess process;
    process.start("exiftool", { "-b", "-" + tag, path });
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// Decodes with the external djpeg program through its standard input and output. The write channel
// must be closed, since that is how djpeg learns that the JPEG has ended. The conversion to RGB32
// makes pixel() return opaque values that can be compared directly with qRgb().
QImage djpeg(const QByteArray& jpeg)
{
    QProcess process;
    process.start("djpeg", { "-ppm" });
    process.write(jpeg);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return QImage::fromData(process.readAllStandardOutput(), "PPM").convertToFormat(QImage::Format_RGB32);
}

TEST(OrfPreviews, EmbeddedJpegAndHalfSize)
{
    const Fixtures fixtures({
        orf("thumb.orf", { { "thumb", numbers({ 160, 120 }) }, { "orientation", 6 }, { "width", 48 } }),
        orf("interlaced.orf",
            { { "bits", 16 }, { "sample_bits", 12 }, { "interlaced", true }, { "rows_per_strip", 10 },
                { "photometric", 2 }, { "note_form", "old" } }),
    });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const QString path = fixtures.path("thumb.orf");
    {
        Opened f(path);
        ASSERT_TRUE(f.read);
        // The half-size picture is 48 / 2 by 30 / 2, that is 24 x 15, and orientation 6 turns it
        // to 15 x 24. The embedded JPEG is listed with its stored size, 160 x 120, not turned.
        EXPECT_EQ(
            f.raw->GetSizesOfImages(f.root), (std::list<std::pair<unsigned, unsigned>> { { 15, 24 }, { 160, 120 } }));
        PixelPlane plane;
        // A request for 160 can still be met by the 160-pixel JPEG; the request for 200 further
        // down can't, and gets the half-size picture.
        ASSERT_TRUE(f.raw->LoadThumbnail(f.root, plane, 160, nullptr));
        // The JPEG, turned upright; djpeg's decode of exiftool's extract turned the same way.
        QImage want = djpeg(exiftoolBinary("ThumbnailImage", path)).transformed(QTransform().rotate(90));
        ASSERT_EQ(plane.width(), want.width());
        ASSERT_EQ(plane.height(), want.height());
        std::vector<std::uint8_t> rgb(std::size_t(plane.width()) * std::size_t(plane.height()) * 3);
        // Converts the plane to tightly packed 8-bit RGB: three bytes per pixel and no padding at
        // the row ends, which the index arithmetic below relies on.
        getData(plane, plane.rect(), rgb.data(), unsigned(plane.width() * 3),
            PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU8));
        int wrong = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(want.width()) + std::size_t(x)) * 3];
                wrong += qRgb(p[0], p[1], p[2]) != want.pixel(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
    {
        // A JPEG whose scan stops at a marker after a few bytes (found by fuzzing: a few hundred
        // bytes stating a 4055 x 6847 picture took seconds) is refused at once; the half-size
        // development stands in for it.
        const Fixtures cut({ orf("cut.orf",
            { { "thumb", numbers({ 1600, 1200 }) }, { "thumb_cut", 300 }, { "orientation", 6 }, { "width", 48 } }) });
        ASSERT_TRUE(cut.ok()) << cut.log().constData();
        Opened f(cut.path("cut.orf"));
        ASSERT_TRUE(f.read);
        PixelPlane plane;
        // The stated size of 1600 x 1200 would easily satisfy 160, so only the rejected scan
        // explains the 15 x 24 result. The call itself must still succeed.
        ASSERT_TRUE(f.raw->LoadThumbnail(f.root, plane, 160, nullptr));
        EXPECT_EQ(plane.width(), 15);
        EXPECT_EQ(plane.height(), 24);
    }
    {
        // Larger than the JPEG: the half-size development, turned by the orientation.
        Opened f(path);
        ASSERT_TRUE(f.read);
        PixelPlane plane;
        ASSERT_TRUE(f.raw->LoadThumbnail(f.root, plane, 200, nullptr));
        EXPECT_EQ(plane.width(), 15);
        EXPECT_EQ(plane.height(), 24);
    }
    // The half-size readers: the red and blue of each cell and the lower row's green.
    for (const char* name : { "thumb.orf", "interlaced.orf" }) {
        SCOPED_TRACE(name);
        Opened f(fixtures.path(name));
        ASSERT_TRUE(f.read);
        OrfFileStruct& raw = *f.raw;
        raw.CheckImage();
        raw.SetCodec();
        PixelPlane plane;
        // Photometric 2 marks the files with separate fields, whose rows have to be fetched from
        // two places; they have their own half-size reader. Both readers must give the same
        // picture, so the checks below are shared.
        if (raw.photometric == 2)
            raw.ReadReducedImage2(plane, nullptr);
        else
            raw.ReadReducedImage(plane, nullptr);
        ASSERT_TRUE(raw.readComplete());
        const int width = int(raw.activeWidth / 2), height = int(raw.activeHeight / 2);
        ASSERT_EQ(plane.width(), width);
        const std::vector<std::uint16_t> red = channel16(plane, ChRed), green = channel16(plane, ChGreen),
                                         blue = channel16(plane, ChBlue);
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < width; ++i) {
                const std::size_t at = std::size_t(y * width + i);
                // Output pixel (i, y) stands for the 2 x 2 cell at (2i, 2y). For (1, 0) red comes
                // from site (2, 0), green from (2, 1) and blue from (3, 1).
                wrong += red[at] != sample(2 * i, 2 * y, 12);
                wrong += green[at] != sample(2 * i, 2 * y + 1, 12);
                wrong += blue[at] != sample(2 * i + 1, 2 * y + 1, 12);
            }
        EXPECT_EQ(wrong, 0);
        std::uint64_t counted = 0;
        for (std::uint32_t v : raw.m_Histograms[1])
            counted += v;
        // The green histogram counts both greens of each cell, though only the lower one reaches
        // the plane. For the 48 x 30 file that is 720 counts against 360 output pixels.
        EXPECT_EQ(counted, std::uint64_t(raw.activeWidth) * raw.activeHeight / 2);
    }
    QFile file(path);
    EXPECT_EQ(FileFormatOrf().GetThumbnailSizes(&file), (QList<QSize> { QSize(15, 24), QSize(160, 120) }));
}

// Maker-note values agree with exiftool's reading by tag, in the directories whose names are
// unique in its output.
TEST(OrfMakerNote, ValuesAgreeWithExiftool)
{
    // The two sets of black levels and the two sets of balance levels differ, so a value taken
    // from the wrong directory can't pass by chance.
    const Fixtures fixtures({ orf("oracle.orf",
        { { "note_black", numbers({ 64, 65, 66, 67 }) },
            { "processing",
                QJsonObject { { "levels", numbers({ 500, 400 }) }, { "black", numbers({ 60, 61, 62, 63 }) } } },
            { "raw_info", QJsonObject { { "levels", numbers({ 11, 12 }) }, { "bits", 12 } } } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    QProcess exiftool;
    // -a keeps duplicate tags, -G1 puts the group before each key, -n turns off the readable
    // conversion of values, and -j writes JSON. With -H each value becomes an object holding the
    // tag number and "val", which is why the comparison below looks up "val".
    exiftool.start("exiftool", { "-a", "-G1", "-H", "-n", "-j", fixtures.path("oracle.orf") });
    ASSERT_TRUE(exiftool.waitForFinished(60000));
    const QJsonObject oracle = QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array().at(0).toObject();
    ASSERT_FALSE(oracle.isEmpty());
    Opened f(fixtures.path("oracle.orf"));
    ASSERT_TRUE(f.read);
    const PContainerNode note = f.root.FindContainer("/TMP/MakerNote");
    // Joins a node's values with spaces, the way exiftool prints a list. A single number may
    // arrive as a JSON number and not as text, so the other side goes through QVariant before it
    // is compared.
    const auto ours = [](const PDataNode& node) {
        QStringList values;
        for (const QVariant& v : node->values)
            values << v.toString();
        return values.join(' ');
    };
    const struct
    {
        const char* oracleKey;
        PDataNode node;
    } rows[] = {
        { "Olympus:BlackLevel", note.GetDataNode("BlackLevel") },
        { "Olympus:WB_RBLevels", note.GetSubContainer("ImageProcessingTags").GetDataNode("WB_RBLevels") },
        { "Olympus:BlackLevel2", note.GetSubContainer("ImageProcessingTags").GetDataNode("BlackLevel2") },
        { "Olympus:WB_RBLevelsUsed", note.GetSubContainer("RawInfoTags").GetDataNode("WB_RBLevelsUsed") },
        { "Olympus:ValidPixelDepth", note.GetSubContainer("RawInfoTags").GetDataNode("ValidPixelDepth") },
    };
    for (const auto& row : rows)
        EXPECT_EQ(ours(row.node), oracle.value(row.oracleKey).toObject().value("val").toVariant().toString())
            << row.oracleKey;
}

TEST(OrfRefusal, DamagedFilesAreRefused)
{
    // Each entry spoils one property of an otherwise ordinary file. For the short strip, 10 rows
    // of 40 two-byte samples need 800 bytes, and the first strip claims 5.
    const struct
    {
        const char* name;
        QJsonObject options;
    } cases[] = {
        { "RowsPerStrip 0", { { "rows_per_strip", 0 }, { "coding", "raw12" }, { "magic", "SR" } } },
        { "a first strip shorter than its rows",
            { { "bits", 16 }, { "rows_per_strip", 10 }, { "byte_counts", numbers({ 5, 800, 800 }) } } },
        { "bits 0", { { "bits_tag", 0 } } },
        { "bits 17", { { "bits_tag", 17 } } },
        { "valid bits 0", { { "valid_bits", 0 } } },
        { "valid bits 17", { { "valid_bits", 17 } } },
        { "no colour pattern", { { "cfa", QJsonValue() } } },
        { "strips beyond the file", { { "offset_shift", 1 << 30 } } },
        { "a sensor far larger than the data", { { "height_tag", 60000 } } },
    };
    QJsonArray specs;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        specs.append(orf(QString::number(i) + ".orf", cases[i].options));
    const Fixtures fixtures(specs);
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatOrf format;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        QFile file(fixtures.path(QString::number(i) + ".orf"));
        PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        // The 3 x 3 image is a marker: if it is still 3 wide after the refusal, LoadPlane has left
        // the caller's thumbnail alone.
        QImage thumbnail(3, 3, QImage::Format_RGB32);
        EXPECT_FALSE(format.LoadPlane(&file, plane, profile, metadata, &thumbnail, nullptr));
        EXPECT_EQ(format.LastError(), "Damaged file!");
        EXPECT_EQ(plane.width(), 0);
        EXPECT_EQ(thumbnail.width(), 3);
        // A fresh QFile, so the thumbnail route starts from an unopened file and has to refuse it
        // by itself, regardless of the load before.
        QFile again(fixtures.path(QString::number(i) + ".orf"));
        QImage image;
        EXPECT_FALSE(format.LoadThumbnail(&again, image, 64, nullptr));
    }
}

TEST(OrfRefusal, ShortDataCancelAndRecognition)
{
    const Fixtures fixtures(
        { orf("short.orf", { { "bits", 16 }, { "truncate", 1200 } }), orf("whole.orf", { { "bits", 16 } }) });
    ASSERT_TRUE(fixtures.ok()) << fixtures.log().constData();
    const FileFormatOrf format;
    // Running out of sample data is reported as a read error, distinct from the "Damaged file!" of
    // the previous test, where the header's own statements are at fault.
    const Load shortLoad = loadFile(format, fixtures.path("short.orf"));
    EXPECT_FALSE(shortLoad.ok);
    EXPECT_EQ(shortLoad.error, "Read error!");
    // Cancelled before the load begins. The file is intact, so the failure and the empty plane can
    // come only from the cancel flag.
    ProgressData canceled;
    canceled.setCanceled();
    const Load load = loadFile(format, fixtures.path("whole.orf"), &canceled);
    EXPECT_FALSE(load.ok);
    EXPECT_EQ(load.error, "Canceled by user");
    EXPECT_EQ(load.plane.width(), 0);

    // The two magic numbers in both byte orders: the letters after MM appear swapped after II, so
    // OR pairs with RO and SR with RS. Four bytes are enough to recognise a file, and the buffer
    // is passed in unopened.
    for (const char* magic : { "IIRO", "MMOR", "IIRS", "MMSR" }) {
        QByteArray bytes(magic);
        QBuffer device(&bytes);
        EXPECT_TRUE(format.CanLoadFile(&device)) << magic;
    }
    // An ordinary TIFF header differs from the accepted ones only in its magic number, and must be
    // left to other readers.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    QBuffer tiffDevice(&tiff);
    EXPECT_FALSE(format.CanLoadFile(&tiffDevice));
    EXPECT_EQ(format.LastError(), "Bad File Format");
}

TEST(OrfTables, KeysMatricesAndLenses)
{
    // A table key is the CRC-32 of the model name without its terminating zero. Recomputing it
    // catches a mistyped key or name, which would otherwise leave that camera without its
    // matrices.
    for (const auto& model : OrfFileStruct::knownModels()) {
        const QByteArray text(model.model);
        EXPECT_EQ(
            std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.constData()), uInt(text.size()))), model.key)
            << model.model;
    }
    // Adding or removing a camera means changing this count too.
    EXPECT_EQ(OrfFileStruct::knownModels().size(), 41u);
    std::int32_t a1[9], a2[9], b1[9], b2[9];
    // Each call fills two 3 x 3 matrices of nine integers, so the arrays must have room for nine.
    // These two keys must share one pair of matrices; the later calls spot-check single entries of
    // others.
    OrfFileStruct::cameraMatrices(0x04799821, a1, a2);
    OrfFileStruct::cameraMatrices(0xE8B0BE5D, b1, b2);
    EXPECT_EQ(a1[0], 9033);
    EXPECT_EQ(a2[8], 5438);
    EXPECT_TRUE(std::equal(a1, a1 + 9, b1) && std::equal(a2, a2 + 9, b2));
    OrfFileStruct::cameraMatrices(0xB8709EE2, a1, a2);
    EXPECT_EQ(a1[0], 7726);
    OrfFileStruct::cameraMatrices(0x116072F6, a1, a2);
    EXPECT_EQ(a2[0], 11426);
    OrfFileStruct::cameraMatrices(0xED601461, a1, a2);
    EXPECT_EQ(a1[8], a2[8]);
    OrfFileStruct::cameraMatrices(0, a1, a2);
    EXPECT_EQ(a1[0], 19627);
    EXPECT_TRUE(std::equal(a1, a1 + 9, a2));

    EXPECT_EQ(OrfFileStruct::GetLensType(0, 1, 0), (QList<float> { 50, 50, 2.0f, 2.0f }));
    EXPECT_EQ(OrfFileStruct::GetLensType(1, 12, 0), (QList<float> { 300, 800, 5.6f, 5.6f }));
    // For this lens the third number makes no difference, but for lens (0, 1) a value of 16 in
    // place of 0 finds nothing. An unknown combination gives an empty list, so callers must check
    // before indexing.
    EXPECT_EQ(OrfFileStruct::GetLensType(2, 3, 1), OrfFileStruct::GetLensType(2, 3, 0));
    EXPECT_EQ(OrfFileStruct::GetLensType(0, 35, 0), (QList<float> { 14, 54, 2.8f, 3.5f }));
    EXPECT_TRUE(OrfFileStruct::GetLensType(0, 1, 16).isEmpty());
    EXPECT_TRUE(OrfFileStruct::GetLensType(0, 17, 10).isEmpty());
}

} // namespace test_orf
