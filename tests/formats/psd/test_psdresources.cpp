// Image resources of PSD and PSB files: what is read agrees with exiftool and psd-tools, what is
// written reads back there and here, the blocks' bytes, and the walk over odd and short blocks.

#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/fileformatbase.h"
#include "formats/fileformaterror.h"
#include "formats/psd/psdfilestruct.h"
#include "formats/tiff/tagsfilestruct.h"

#include "psdfixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace test_psdresources {

using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::be16;
using Nuvra::Test::be32;
using Nuvra::Test::WholeFile;

constexpr const char* GrayProfile = "/usr/share/color/icc/Gray.icc";

// exiftool's reading of the file, every tag under its group; binary values as "base64:...".
QJsonObject exiftool(const QString& path)
{
    // The profile and the XMP packet are named outright because exiftool hands them out as whole
    // blocks just on request; with -b their bytes arrive in the JSON rather than as a size note,
    // so they can be compared byte for byte.
    QProcess tool;
    tool.start(QStringLiteral("exiftool"),
        { "-a", "-G1", "-j", "-b", "-ICC_Profile", "-XMP", "-PhotoshopThumbnail", "-IFD0:all", "-IPTC:all",
            "-Photoshop:all", path });
    // A tool that is absent, hangs for a minute or exits with an error is recorded as a test
    // failure here, and the empty object makes the callers' lookups yield empty strings instead of
    // crashing.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        ADD_FAILURE() << "exiftool: " << tool.errorString().toStdString() << tool.readAllStandardError().toStdString();
        return {};
    }
    // With -j the tool prints an array holding one object per file; one path was passed, so
    // element 0 is the whole answer.
    return QJsonDocument::fromJson(tool.readAllStandardOutput()).array().at(0).toObject();
}

// Text that is valid UTF-8, such as an XMP packet, comes as plain JSON text, while other bytes
// come behind the seven characters "base64:". Both forms end as raw bytes, so a caller need not
// know which one the tool chose.
QByteArray binary(const QJsonObject& tags, const char* name)
{
    const QString value = tags.value(QLatin1String(name)).toString();
    return value.startsWith("base64:") ? QByteArray::fromBase64(value.mid(7).toLatin1()) : value.toUtf8();
}

// Lower-case hexadecimal, the form in which the reference script's lines carry the digests of long
// blocks; the lines are compared as text, so the letter case matters.
QString md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Values appear in the container's own order: ascending for the std::set members, as stored for
// the vector of group ids. The set { 4, 0 } gives "0|4", and an empty container gives an empty
// string.
template <class Container> QString joined(const Container& values)
{
    QStringList parts;
    for (const auto v : values)
        parts << QString::number(v);
    return parts.join('|');
}

// The lines of psd_reference.py res-canon that this reader keeps, from what it read.
QStringList ourLines(const PsdFileStruct& f, const PContainerNode& root)
{
    // The lines are appended by ascending resource number, since callers compare the whole list
    // with the script's sorted one. A new resource has to go in at its sorted place and also into
    // ComparedKeys.
    QStringList lines;
    const PContainerNode own = root.GetSubContainer("NUVRA");
    lines << QStringLiteral("1024=%1").arg(f.targetLayerIndex) << "1026=" + joined(f.layerGroupIds)
          << "1032=" + own.GetDataNode(QByteArray("GuidelinesHorz")).GetValue(0).toString() + " "
            + own.GetDataNode(QByteArray("GuidelinesVert")).GetValue(0).toString();
    const PsdThumbnailInfo& t = f.thumbnailInfo;
    // The thumbnail line appears just when image data was read, so a file without a thumbnail has
    // no "1036" line at all. The other lines are written even when the file lacks the resource,
    // for example "1026=" or "1046=-1".
    if (!f.thumbnailData.isEmpty())
        lines << QStringLiteral("1036=%1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(t.format)
                     .arg(t.width)
                     .arg(t.height)
                     .arg(t.rowBytes)
                     .arg(t.totalSize)
                     .arg(t.bitsPerPixel)
                     .arg(t.planes)
                     .arg(md5(f.thumbnailData));
    lines << "1039=" + md5(f.iccProfile) << QStringLiteral("1046=%1").arg(f.indexedColorCount)
          << "1053=" + joined(f.alphaIds) << "1069=" + joined(f.selectedLayerIds);
    return lines;
}

// The script writes its listing to a file beside the input, and an empty answer from it means
// success. Lines outside `keys` are dropped, so resources that our side does not list cannot break
// the comparison; the script's order is kept.
QStringList psdToolsLines(const QString& path, const QStringList& keys)
{
    const QString out = path + ".res";
    const QString failure = Nuvra::Test::runPsdReference({ "res-canon", path, out });
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    QStringList kept;
    // The text before the first '=' is the resource number; a later '=' inside the value does not
    // matter.
    for (const QString& line : QString::fromUtf8(Nuvra::Test::readWholeFile(out)).split('\n', Qt::SkipEmptyParts))
        if (keys.contains(line.section('=', 0, 0)))
            kept << line;
    return kept;
}

// The sections carry no directory, so each one is found from the end of the one before: the header
// is 26 bytes long, then colorModeDataEnd and imageResourcesEnd lead on. Calling these out of
// order would start a section at an offset not yet known.
void walk(PsdFileStruct& file, const PContainerNode& root)
{
    file.ReadFileHeader();
    file.ReadColorModeData(26);
    file.ReadImageResources(file.colorModeDataEnd, root);
    file.ReadLayerAndMaskInfo(file.imageResourcesEnd);
}

// A file in memory walked up to its merged image.
struct Walked
{
    // The bytes are copied into the member first, because QBuffer keeps a pointer to the array it
    // is given and the reader keeps using the buffer. The walk runs inside the constructor, so
    // damaged input leaves it as an exception.
    explicit Walked(const QByteArray& data)
        : bytes(data)
    {
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        file = std::make_unique<PsdFileStruct>(&buffer, 1);
        walk(*file, root);
    }
    // The declaration order matters: members are destroyed in reverse, so the reader goes before
    // the buffer it reads and the buffer before its bytes. QBuffer cannot be copied, which keeps
    // this struct from being copied with a dangling pointer.
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<PsdFileStruct> file;
    PContainerNode root;
};

// The identifier joins the IPTC record number and the dataset number: 0x20005 is record 2, dataset
// 5, 0x20050 is 2:80 and 0x20078 is 2:120. The node is found by its "Id" attribute, not by its
// name.
QVariant iptc(const PContainerNode& root, unsigned id)
{
    return root.GetSubContainer("IPTC").GetDataNode("Id", id).GetValue(0);
}

// The metadata tree against exiftool: EXIF, IPTC, XMP, ICC and thumbnail.
void expectAsExiftool(const QJsonObject& tags, const PsdFileStruct& f, const PContainerNode& root)
{
    const PContainerNode ifd0 = root.FindContainer("TMP/IFD0");
    // EXIF text ends in a zero character, which our tree may still hold and exiftool does not
    // print; taking the section before the first zero makes the two comparable.
    for (const char* name : { "Make", "Model", "Artist", "Copyright" })
        EXPECT_EQ(ifd0.GetDataNode(QByteArray(name)).GetValue(0).toString().section(QChar(0), 0, 0),
            tags.value(QStringLiteral("IFD0:") + name).toString())
            << name;
    EXPECT_EQ(iptc(root, 0x20005).toString(), tags.value("IPTC:ObjectName").toString());
    EXPECT_EQ(iptc(root, 0x20050).toString(), tags.value("IPTC:By-line").toString());
    EXPECT_EQ(iptc(root, 0x20078).toString(), tags.value("IPTC:Caption-Abstract").toString());
    EXPECT_EQ(root.GetSubContainer("XMP").GetDataNode(QByteArray("XMLPacket")).GetValue(0).toByteArray(),
        binary(tags, "XMP:XMP"));
    EXPECT_EQ(f.iccProfile, binary(tags, "ICC_Profile:ICC_Profile"));
    EXPECT_EQ(f.thumbnailData, binary(tags, "Photoshop:PhotoshopThumbnail"));
    EXPECT_DOUBLE_EQ(f.resolutionX, tags.value("Photoshop:XResolution").toDouble());
    // Equality alone would also hold if both readers found nothing. These three checks make sure
    // that the title, the profile and the thumbnail were really there.
    EXPECT_FALSE(tags.value("IPTC:ObjectName").toString().isEmpty());
    EXPECT_FALSE(f.iccProfile.isEmpty());
    EXPECT_FALSE(f.thumbnailData.isEmpty());
}

// The reference script makes the input files once for the whole suite, and the tests share the
// folder. A failure of the script is kept in `error`, so each test asserts that it is empty before
// it opens a file.
class PsdResourceFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        error = Nuvra::Test::runPsdReference({ QStringLiteral("res-make"), folder->path() });
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the folder with everything in it, including the
        // listings and the file that the tests add.
        delete folder;
        folder = nullptr;
    }
    // Index 0 gives "res0.psd" and 1 gives "res1.psd", the two inputs used below. Valid just
    // between the suite's set-up and tear-down, as it reads through `folder`.
    static QString path(int i) { return folder->filePath(QStringLiteral("res%1.psd").arg(i)); }

    static inline QTemporaryDir* folder = nullptr;
    static inline QString error;
};

// The resource numbers that ourLines can produce; the listing of psd-tools is cut down to them.
// Their order here has no effect, since the list is just searched.
const QStringList ComparedKeys = { "1024", "1026", "1032", "1036", "1039", "1046", "1053", "1069" };

// One file is read three ways: by our walk, by exiftool for the metadata tree and by psd-tools for
// the Photoshop blocks. Afterwards the standard container is derived from what the walk found.
TEST_F(PsdResourceFiles, ReadAsExiftoolAndPsdToolsRead)
{
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    Walked walked(Nuvra::Test::readWholeFile(path(0)));
    PsdFileStruct& file = *walked.file;
    const PContainerNode& root = walked.root;
    const QJsonObject tags = exiftool(path(0));
    expectAsExiftool(tags, file, root);
    EXPECT_DOUBLE_EQ(file.resolutionY, tags.value("Photoshop:YResolution").toDouble());
    EXPECT_EQ(file.resolutionUnit, 2U);
    EXPECT_EQ(tags.value("Photoshop:DisplayedUnitsX").toString(), "inches");
    EXPECT_EQ(ourLines(file, root), psdToolsLines(path(0), ComparedKeys));
    // Alpha identifiers without 0: no merged transparency.
    EXPECT_FALSE(file.mergedAlpha);

    // This comes after the walk because the standard entries are made from values already read:
    // "Author" from the EXIF Artist tag, the size from the header, the resolution from its
    // resource.
    file.AddStdContainer(root);
    const PContainerNode s = root.GetSubContainer("STD");
    EXPECT_EQ(s.GetDataNode(QByteArray("Author")).GetValue(0).toString(), tags.value("IFD0:Artist").toString());
    EXPECT_EQ(s.GetDataNode(QByteArray("Make")).GetValue(0).toString(), tags.value("IFD0:Make").toString());
    EXPECT_EQ(s.GetDataNode(QByteArray("Copyright")).GetValue(0).toString(), tags.value("IFD0:Copyright").toString());
    EXPECT_EQ(s.GetDataNode(QByteArray("XResolution")).GetValue(0).toDouble(), 300.0);
    EXPECT_EQ(s.GetDataNode(QByteArray("Width")).GetValue(0).toUInt(), 13U);
    EXPECT_EQ(s.GetDataNode(QByteArray("ResolutionUnit")).GetValue(0).toUInt(), 2U);
}

// Covers the awkward input: a thumbnail block that must leave no data behind, and a resolution
// whose two directions are stored in different units.
TEST_F(PsdResourceFiles, ShortThumbnailIsSkippedAndUnitsAreMixed)
{
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    Walked walked(Nuvra::Test::readWholeFile(path(1)));
    PsdFileStruct& file = *walked.file;
    const PContainerNode& root = walked.root;
    const QJsonObject tags = exiftool(path(1));
    EXPECT_TRUE(file.thumbnailData.isEmpty());
    // Per centimetre across, per inch down: the vertical value is given in the horizontal unit.
    EXPECT_EQ(tags.value("Photoshop:DisplayedUnitsX").toString(), "cm");
    EXPECT_NEAR(file.resolutionX, tags.value("Photoshop:XResolution").toDouble(), 1e-4);
    // The reader keeps one unit for both directions, the horizontal one. exiftool reports the
    // vertical value per inch, so it is divided by 2.54: 300 per inch would become about 118.11
    // per centimetre.
    EXPECT_NEAR(file.resolutionY, tags.value("Photoshop:YResolution").toDouble() / 2.54, 1e-9);
    EXPECT_EQ(file.resolutionUnit, 3U);
    // The second of two packets stays.
    EXPECT_TRUE(root.GetSubContainer("XMP")
                    .GetDataNode(QByteArray("XMLPacket"))
                    .GetValue(0)
                    .toByteArray()
                    .startsWith("<?xpacket"));
}

// Values read from the first file, mixed with new ones, go through WriteImageResources into a
// complete small file. That file is then read by exiftool, psd-tools and our own reader, so an
// error shared by our writer and reader still shows up.
TEST_F(PsdResourceFiles, WrittenResourcesReadBackInExiftoolAndPsdTools)
{
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // What is written: the resources read from the first file, and the document's metadata.
    const Walked source(Nuvra::Test::readWholeFile(path(0)));
    const PsdFileStruct& read = *source.file;
    const PContainerNode& readRoot = source.root;

    shared_ptr<MetaData> meta(new MetaData);
    MetaDataSection& own = *meta.ExclusiveData()->rwGetSection("NUVRA").ExclusiveData();
    // Guide positions are pixels, each closed by a semicolon; fractions and negative positions are
    // allowed, and both must survive the trip through the block's 1/32 pixel steps.
    own.SetValue("GuidelinesHorz", QStringLiteral("100;250.5;"));
    own.SetValue("GuidelinesVert", QStringLiteral("12;-1;"));
    meta.ExclusiveData()->rwGetSection("XMP").ExclusiveData()->SetValue(
        "XMLPacket", readRoot.GetSubContainer("XMP").GetDataNode(QByteArray("XMLPacket")).GetValue(0).toByteArray());
    MetaDataSection& iptcSection = *meta.ExclusiveData()->rwGetSection("IPTC").ExclusiveData();
    iptcSection.SetValue("ObjectName", QStringLiteral("Harbour at dusk"));
    iptcSection.SetValue("Creator", QStringLiteral("Ann Example"));
    iptcSection.SetValue("Caption", QStringLiteral("Boats, gulls (and) rain"));
    PContainerNode ifd0("IFD0");
    for (const char* name : { "Make", "Model", "Artist", "Copyright" })
        ifd0.AddNode(PDataNode(name, readRoot.FindContainer("TMP/IFD0").GetDataNode(QByteArray(name)).GetValue(0)));

    // The 26 header bytes of a fixture file and an empty colour mode section of 4 bytes make 30
    // bytes, which is the 30 added to the written count below.
    QByteArray out = WholeFile().bytes().left(26) + be32(0);
    QBuffer target(&out);
    target.open(QIODevice::ReadWrite);
    {
        PsdFileStruct writer(&target, 1);
        writer.resolutionX = writer.resolutionY = 300;
        writer.targetLayerIndex = 1;
        writer.iccProfile = read.iccProfile;
        writer.thumbnailInfo = read.thumbnailInfo;
        writer.thumbnailData = read.thumbnailData;
        // Given in descending order on purpose of the check: the member is a set, so the file
        // holds 0 and then 4. The 0 among them is what makes mergedAlpha true when the file is
        // read back.
        writer.alphaIds = { 4, 0 };
        writer.selectedLayerIds = { 8, 3 };
        // The buffer already holds the 30 bytes of the first sections; without the seek the
        // resources would be written over the header.
        writer.Seek(static_cast<unsigned long long>(out.size()));
        const unsigned long long written = writer.WriteImageResources(meta, ifd0, true);
        EXPECT_EQ(written + 30, static_cast<unsigned long long>(target.size()));
        writer.WriteLong(0); // no layers
        writer.WriteWord(0);
        // A raw merged image of 16 by 8 pixels in three channels, 384 bytes, completes the file so
        // that other readers accept it. The temporary array lives until the end of the statement,
        // so its pointer is valid during the call.
        writer.WriteBuffer(reinterpret_cast<const unsigned char*>(QByteArray(16 * 8 * 3, '\x40').constData()), 384);
    }
    const QString file = folder->filePath("written.psd");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out);
    f.close();

    const Walked again(out);
    const PsdFileStruct& back = *again.file;
    const PContainerNode& backRoot = again.root;
    const QJsonObject tags = exiftool(file);
    expectAsExiftool(tags, back, backRoot);
    EXPECT_EQ(back.iccProfile, read.iccProfile);
    EXPECT_EQ(backRoot.GetSubContainer("XMP").GetDataNode(QByteArray("XMLPacket")).GetValue(0),
        readRoot.GetSubContainer("XMP").GetDataNode(QByteArray("XMLPacket")).GetValue(0));
    EXPECT_EQ(tags.value("Photoshop:DisplayedUnitsX").toString(), "inches");
    EXPECT_TRUE(back.mergedAlpha);
    const QStringList readLines = ourLines(read, readRoot);
    // The pattern is anchored and includes the '=', so a key matches at the start of a line alone
    // and not inside a digest; a missing key gives an empty string.
    const auto lineOf = [&readLines](const char* key) {
        return readLines.filter(QRegularExpression(QStringLiteral("^") + key + "=")).value(0);
    };
    // Sorted as the script sorts; groups and the colour count are not written.
    const QStringList ours
        = { "1024=1", "1032=100;250.5; 12;-1;", lineOf("1036"), lineOf("1039"), "1053=0|4", "1069=3|8" };
    // 300 per inch in 16.16 fixed point is 300 * 65536 = 19660800, followed by unit 1 for each
    // direction. These two resources are written but are not among those ourLines lists, so they
    // are added by hand and the list is sorted again.
    QStringList all = ours + QStringList { "1005=19660800 1 19660800 1", "1035=" + md5(NuvraSoftware) };
    all.sort();
    EXPECT_EQ(psdToolsLines(file, ComparedKeys + QStringList { "1005", "1035" }), all);
    // ourLines writes the group and colour count lines even when the resources are absent, as
    // "1026=" and "1046=-1"; the negative lookahead drops exactly these two empty forms.
    EXPECT_EQ(ourLines(back, backRoot).filter(QRegularExpression("^(?!1026=$|1046=-1$)")), ours);
}

// One block written into an empty buffer, as its bytes.
QByteArray written(const std::function<unsigned(PsdFileStruct&)>& write, unsigned* result = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    PsdFileStruct file(&buffer, 1);
    const unsigned n = write(file);
    if (result)
        *result = n;
    // Each block writer must return the number of bytes it put out, headers and fill included,
    // since a section length is built from such counts. The check runs for every case that passes
    // through here.
    EXPECT_EQ(qsizetype(n), bytes.size());
    return bytes;
}

QByteArray block(unsigned id, const QByteArray& data)
{
    return WholeFile::resourceBlock(id, data);
}

// A null string leaves the entry out of the section, while an empty one stores an empty value. The
// cases below use both, because the writer has to cope with either.
shared_ptr<MetaData> guides(const QString& across, const QString& down)
{
    shared_ptr<MetaData> meta(new MetaData);
    MetaDataSection& own = *meta.ExclusiveData()->rwGetSection("NUVRA").ExclusiveData();
    if (!across.isNull())
        own.SetValue("GuidelinesHorz", across);
    if (!down.isNull())
        own.SetValue("GuidelinesVert", down);
    return meta;
}

// Five bytes per guide: the position in 1/32 pixel, big-endian and possibly negative, then the
// direction, 1 for guides across and 0 for guides down. Position 100 is stored as 3200.
QByteArray guide(int location, char direction)
{
    return be32(unsigned(location)) + QByteArray(1, direction);
}

TEST(PsdResourceBlocks, WrittenBytes)
{
    // An odd length, so that the block needs a fill byte which its length field must not count.
    const QByteArray profile3145(3145, 'p');
    struct Case
    {
        const char* what;
        std::function<unsigned(PsdFileStruct&)> write;
        QByteArray bytes;
    };
    // Guide positions are multiplied by 32 and cut toward zero: 250.5 gives 8016, 0.99 gives 31
    // from 31.68, and -1 gives -32. Entries that are no number are skipped and not counted; if
    // none is left, no block is written.
    const Case cases[] = {
        { "guides at 100 and 250.5 across, 12 down",
            [](PsdFileStruct& f) { return f.WriteGuideLines(guides("100;250.5;", "12;")); },
            block(1032, be32(1) + be32(576) + be32(576) + be32(3) + guide(3200, 1) + guide(8016, 1) + guide(384, 0)) },
        { "a word among the guides",
            [](PsdFileStruct& f) { return f.WriteGuideLines(guides("10;word;20", QString())); },
            block(1032, be32(1) + be32(576) + be32(576) + be32(2) + guide(320, 1) + guide(640, 1)) },
        { "a guide at -1 and one cut toward zero",
            [](PsdFileStruct& f) { return f.WriteGuideLines(guides(QString(), "-1;0.99;")); },
            block(1032, be32(1) + be32(576) + be32(576) + be32(2) + guide(-32, 0) + guide(31, 0)) },
        { "no guide that reads as a number", [](PsdFileStruct& f) { return f.WriteGuideLines(guides("a;;b", "")); },
            QByteArray() },
        { "guides without metadata", [](PsdFileStruct& f) { return f.WriteGuideLines(shared_ptr<MetaData>()); },
            QByteArray() },
        { "a profile of 3145 bytes",
            [&profile3145](PsdFileStruct& f) {
                f.iccProfile = profile3145;
                return f.WriteProfile();
            },
            QByteArray("8BIM") + be16(1039) + be16(0) + be32(3145) + profile3145 + QByteArray(1, '\0') },
        { "72 per inch", [](PsdFileStruct& f) { return f.WriteResolutionInfo(); },
            block(1005, be32(0x00480000) + be16(1) + be16(3) + be32(0x00480000) + be16(1) + be16(3)) },
        { "28.35 per centimetre",
            [](PsdFileStruct& f) {
                // 28.35 * 65536 is 1857945.6, so the expected 1857946 shows rounding to nearest.
                // Unit 3 of the reader's field is stored as 2 in the block, just as 2 is stored as
                // 1.
                f.resolutionX = f.resolutionY = 28.35;
                f.resolutionUnit = 3;
                return f.WriteResolutionInfo();
            },
            block(1005, be32(1857946) + be16(2) + be16(3) + be32(1857946) + be16(2) + be16(3)) },
        { "a resolution beyond the field, and none",
            [](PsdFileStruct& f) {
                // Values that do not fit 16.16 fixed point must not reach an integer conversion,
                // which would be undefined: a too large one becomes the greatest field value, and
                // one that is not a number becomes 0.
                f.resolutionX = 1e12;
                f.resolutionY = std::nan("");
                return f.WriteResolutionInfo();
            },
            block(1005, be32(0xFFFFFFFF) + be16(1) + be16(3) + be32(0) + be16(1) + be16(3)) },
        { "two selected layers",
            [](PsdFileStruct& f) {
                // The block starts with a 16-bit count and lists the ids in ascending order, as
                // the set yields them; the alpha identifiers below have no count and simply fill
                // their block.
                f.selectedLayerIds = { 9, 4 };
                return f.WriteActiveLayers();
            },
            block(1069, be16(2) + be32(4) + be32(9)) },
        { "alpha identifiers ascending",
            [](PsdFileStruct& f) {
                f.alphaIds = { 7, 0 };
                return f.WriteAlphaIdentifiers();
            },
            block(1053, be32(0) + be32(7)) },
        { "the layer state",
            [](PsdFileStruct& f) {
                f.targetLayerIndex = 5;
                return f.WriteLayerState();
            },
            block(1024, be16(5)) },
        { "the URL", [](PsdFileStruct& f) { return f.WriteURL(); }, block(1035, QByteArray(NuvraSoftware)) },
        { "no thumbnail, profile, alpha, selection or XMP",
            [](PsdFileStruct& f) {
                // Without data each of these writers must return 0 and leave the buffer untouched.
                // An empty block would make readers see a resource that is present but void.
                shared_ptr<MetaData> meta(new MetaData);
                meta.ExclusiveData()->rwGetSection("XMP").ExclusiveData()->SetValue("XMLPacket", QByteArray());
                return f.WriteThumbnail() + f.WriteProfile() + f.WriteAlphaIdentifiers() + f.WriteActiveLayers()
                    + f.WriteXMP(meta) + f.WriteXMP(shared_ptr<MetaData>()) + f.WriteIPTC(meta)
                    + f.WriteEXIF(PContainerNode("IFD0"));
            },
            QByteArray() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.write).toHex().toStdString(), c.bytes.toHex().toStdString()) << c.what;
}

// A file of 1 x 1 RGB pixels whose resource section holds `resources` as stored (length included).
QByteArray fileWith(const QByteArray& resources, const QByteArray& colorModeData = be32(0))
{
    // The caller passes the resource section with its length field, so that a case can state a
    // wrong length or add bytes behind the blocks; section() supplies a correct one.
    WholeFile f;
    f.width = f.height = 1;
    f.colorModeData = colorModeData;
    f.resources = resources;
    f.merged = be16(0) + QByteArray(3, '\x10');
    return f.bytes();
}

QByteArray section(const QByteArray& blocks)
{
    return WholeFile::section(blocks);
}

TEST(PsdResourceBlocks, ReadValues)
{
    // Twelve bytes; together with the guide count that follows, the fixed head of the block is 16
    // bytes long, and a shorter block holds no guides.
    const QByteArray guidesHead = be32(1) + be32(576) + be32(576);
    struct Case
    {
        const char* what;
        QByteArray file;
        std::function<void(const PsdFileStruct&, const PContainerNode&)> check;
    };
    const auto horz = [](const PContainerNode& root) {
        return root.GetSubContainer("NUVRA").GetDataNode(QByteArray("GuidelinesHorz")).GetValue(0).toString();
    };
    const auto vert = [](const PContainerNode& root) {
        return root.GetSubContainer("NUVRA").GetDataNode(QByteArray("GuidelinesVert")).GetValue(0).toString();
    };
    // Takes the horizontal value and its unit, then the vertical ones, the values in 16.16 fixed
    // point. The display unit after each is set to 1 and does not vary between the cases.
    const auto resolution = [](unsigned h, unsigned hu, unsigned v, unsigned vu) {
        return block(1005, be32(h) + be16(hu) + be16(1) + be32(v) + be16(vu) + be16(1));
    };
    const Case cases[] = {
        { "guides across and down",
            fileWith(section(block(1032, guidesHead + be32(3) + guide(3200, 1) + guide(8016, 7) + guide(384, 0)))),
            [&](const PsdFileStruct&, const PContainerNode& root) {
                // 3200 / 32 is 100 and 8016 / 32 is 250.5. The second guide carries direction 7,
                // so a direction other than 0 counts as across.
                EXPECT_EQ(horz(root), "100;250.5;");
                EXPECT_EQ(vert(root), "12;");
            } },
        { "a guide at -32", fileWith(section(block(1032, guidesHead + be32(1) + guide(-32, 0)))),
            [&](const PsdFileStruct&, const PContainerNode& root) { EXPECT_EQ(vert(root), "-1;"); } },
        { "a guide count beyond the block, then a profile",
            fileWith(section(block(1032, guidesHead + be32(1000) + guide(64, 1)) + block(1039, "icc"))),
            [&](const PsdFileStruct& f, const PContainerNode& root) {
                // The block claims 1000 guides but has room for one; reading stops at the end of
                // the block, and the profile after it is still found at its place.
                EXPECT_EQ(horz(root), "2;");
                EXPECT_EQ(f.iccProfile, "icc");
            } },
        { "a guides block under 16 bytes", fileWith(section(block(1032, be32(1) + be32(576)) + block(1046, be16(12)))),
            [](const PsdFileStruct& f, const PContainerNode& root) {
                // Eight bytes are too few for the head, so no container is made at all; isNew()
                // tells a container that was not found. The walk goes on to the next block.
                EXPECT_TRUE(root.GetSubContainer("NUVRA").isNew());
                EXPECT_EQ(f.indexedColorCount, 12);
            } },
        { "300 per inch across, 118.11 per centimetre down",
            fileWith(section(resolution(300 << 16, 1, unsigned(std::lround(118.11 * 65536)), 2))),
            [](const PsdFileStruct& f, const PContainerNode&) {
                EXPECT_EQ(f.resolutionX, 300.0);
                // 118.11 per centimetre times 2.54 is 299.9994 per inch, which is why a tolerance
                // of a thousandth is used here and an exact value above.
                EXPECT_NEAR(f.resolutionY, 300.0, 1e-3);
                EXPECT_EQ(f.resolutionUnit, 2U);
            } },
        { "118.11 per centimetre across, 300 per inch down",
            fileWith(section(resolution(unsigned(std::lround(118.11 * 65536)), 2, 300 << 16, 1))),
            [](const PsdFileStruct& f, const PContainerNode&) {
                EXPECT_NEAR(f.resolutionX, 118.11, 1e-4);
                EXPECT_NEAR(f.resolutionY, 118.11, 1e-3);
                EXPECT_EQ(f.resolutionUnit, 3U);
            } },
        { "an odd profile keeps its own size",
            fileWith(section(block(1039, QByteArray(3145, 'p')) + block(1047, be16(2)))),
            [](const PsdFileStruct& f, const PContainerNode&) {
                // The fill byte after the 3145 bytes must not become part of the profile, yet the
                // walk has to step over it to find block 1047.
                EXPECT_EQ(f.iccProfile, QByteArray(3145, 'p'));
                EXPECT_EQ(f.transparencyIndex, 2);
                EXPECT_TRUE(f.mergedAlpha);
            } },
        { "a thumbnail under 28 bytes", fileWith(section(block(1036, QByteArray(27, '\1')) + block(1024, be16(3)))),
            [](const PsdFileStruct& f, const PContainerNode&) {
                EXPECT_TRUE(f.thumbnailData.isEmpty());
                // One byte short of the 28 of the head: even the fields that would fit are left
                // alone, so the width stays 0.
                EXPECT_EQ(f.thumbnailInfo.width, 0U);
                EXPECT_EQ(f.targetLayerIndex, 3);
            } },
        { "a thumbnail of its header alone", fileWith(section(block(1036, be32(1) + be32(2) + QByteArray(20, '\0')))),
            [](const PsdFileStruct& f, const PContainerNode&) {
                EXPECT_TRUE(f.thumbnailData.isEmpty());
                // The head is complete, so its fields are kept although no image follows it; the
                // case above and this one fix the limit from both sides.
                EXPECT_EQ(f.thumbnailInfo.width, 2U);
            } },
        { "names of one and of three characters",
            fileWith(section(QByteArray("8BIM") + be16(4000) + QByteArray("\1a", 2) + be32(1) + QByteArray("x\0", 2)
                + QByteArray("8BIM") + be16(4000) + QByteArray("\3abc", 4) + be32(0) + block(1053, be32(0) + be32(6)))),
            [](const PsdFileStruct& f, const PContainerNode&) {
                // A block's name is a length byte and its characters, filled to an even size:
                // "\1a" takes 2 bytes and "\3abc" takes 4. Reading the identifiers behind them
                // proves that both sizes were stepped over correctly.
                EXPECT_EQ(f.alphaIds, (std::set<unsigned> { 0, 6 }));
                EXPECT_TRUE(f.mergedAlpha);
            } },
        { "another writer's block is walked over",
            fileWith(section(QByteArray("MeSa") + be16(1046) + be16(0) + be32(2) + be16(7) + block(1047, be16(4)))),
            [](const PsdFileStruct& f, const PContainerNode&) {
                // The foreign block uses number 1046 under another signature. Its value 7 must not
                // be taken, so the count stays at -1, while the block after it is read.
                EXPECT_EQ(f.indexedColorCount, -1);
                EXPECT_EQ(f.transparencyIndex, 4);
            } },
        { "zero fill after the last block", fileWith(be32(24) + block(1046, be16(4)) + QByteArray(10, '\0')),
            [](const PsdFileStruct& f, const PContainerNode&) {
                EXPECT_EQ(f.indexedColorCount, 4);
                // 26 for the header, 4 for the empty colour mode section, 4 for the resource
                // length, 24 for the blocks with their zero fill and 4 for the empty layer
                // section.
                EXPECT_EQ(f.layerAndMaskInfoEnd, 26U + 4 + 4 + 24 + 4);
            } },
        { "a last block without its fill byte", fileWith(be32(15) + block(4000, "abc").left(15)),
            [](const PsdFileStruct& f, const PContainerNode&) { EXPECT_EQ(f.imageResourcesEnd, 26U + 4 + 4 + 15); } },
        { "layer groups, selection",
            fileWith(section(block(1026, be16(0) + be16(2) + be16(2)) + block(1069, be16(1) + be32(42)))),
            [](const PsdFileStruct& f, const PContainerNode&) {
                // Groups are one entry per layer, so order and repeats are kept in a vector; the
                // selection is a set.
                EXPECT_EQ(f.layerGroupIds, (std::vector<unsigned short> { 0, 2, 2 }));
                EXPECT_EQ(f.selectedLayerIds, (std::set<unsigned> { 42 }));
            } },
        { "two XMP packets", fileWith(section(block(1060, "<one/>") + block(1060, "<two/>"))),
            [](const PsdFileStruct&, const PContainerNode& root) {
                EXPECT_EQ(root.GetSubContainer("XMP").GetDataNode(QByteArray("XMLPacket")).GetValue(0).toByteArray(),
                    "<two/>");
            } },
        { "an EXIF block the tag engine cannot read",
            fileWith(section(block(1058, QByteArray("MM\0*junk", 8)) + block(1046, be16(9)))),
            [](const PsdFileStruct& f, const PContainerNode&) { EXPECT_EQ(f.indexedColorCount, 9); } },
        { "palette of 768 bytes", fileWith(section(block(1046, be16(1))), be32(768) + QByteArray(768, '\7')),
            [](const PsdFileStruct& f, const PContainerNode&) {
                // 768 bytes are 256 entries in three planes, and just this size is taken apart as
                // a palette. The cases with 767 and 769 bytes keep the raw data instead.
                EXPECT_EQ(f.paletteRed.size(), 256U);
                EXPECT_TRUE(f.colorModeData.empty());
            } },
        { "colour mode data of 767 bytes", fileWith(section(block(1046, be16(1))), be32(767) + QByteArray(767, '\7')),
            [](const PsdFileStruct& f, const PContainerNode&) {
                EXPECT_TRUE(f.paletteRed.empty());
                EXPECT_EQ(f.colorModeData.size(), 767U);
            } },
        { "colour mode data of 769 bytes", fileWith(section(block(1046, be16(1))), be32(769) + QByteArray(769, '\7')),
            [](const PsdFileStruct& f, const PContainerNode&) { EXPECT_EQ(f.colorModeData.size(), 769U); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A reader error is turned into a failure carrying its message, so one bad case does not
        // keep the rest of the table from running.
        try {
            const Walked walked(c.file);
            c.check(*walked.file, walked.root);
        } catch (const FileFormatError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

// A section whose walk ends on bytes that are no block has a damaged length: what follows it
// would be read from the wrong place.
TEST(PsdResourceBlocks, BytesThatAreNoBlockAreDamage)
{
    // The lengths are set by hand: a block with two data bytes takes 14, so 24, 18 and 16 leave
    // 10, 4 and 2 bytes behind it. Zero fill there is accepted, as ReadValues shows; these rests
    // hold something else.
    const struct Case
    {
        const char* what;
        QByteArray file;
    } cases[] = {
        { "another signature after a block", fileWith(be32(24) + block(1046, be16(4)) + "8BIX" + QByteArray(6, '\0')) },
        // As a section length raised by 4 holds it: the head of the layer section.
        { "a length field after the blocks", fileWith(be32(18) + block(1046, be16(4)) + be32(28)) },
        { "two bytes after the blocks", fileWith(be32(16) + block(1046, be16(4)) + QByteArray("\0\1", 2)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const Walked walked(c.file);
            // Reached just when the constructor did not throw, which means that the damage went
            // unnoticed.
            ADD_FAILURE() << "read";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message().toStdString(), "Damaged file!");
        }
    }
}

TEST(PsdFileStruct, SignatureOfEachVersion)
{
    struct Case
    {
        QByteArray bytes;
        bool accepted;
    };
    // Twelve bytes decide: the signature, a big-endian version of 1 or 2 and six reserved zeros.
    // The rejected rows each break one of these, and one is a byte too short.
    const Case cases[] = {
        { QByteArray("8BPS\0\1", 6) + QByteArray(6, '\0'), true },
        { QByteArray("8BPS\0\2", 6) + QByteArray(6, '\0'), true },
        { QByteArray("8BPS\0\3", 6) + QByteArray(6, '\0'), false },
        { QByteArray("8BPS\1\1", 6) + QByteArray(6, '\0'), false },
        { QByteArray("8BPS\0\1", 6) + QByteArray(5, '\0') + "x", false },
        { QByteArray("8BPS\0\1", 6) + QByteArray(5, '\0'), false },
        { QByteArray("8BPX\0\1", 6) + QByteArray(6, '\0'), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PsdFileStruct::IsSignature(c.bytes), c.accepted) << c.bytes.toHex().toStdString();
}

} // namespace test_psdresources
