// lentiko-convert --layered on files as peers write them and as they reach users: GIMP 2.10's
// layout (a layer section without the global mask information, RLE channels, 'lsdk' dividers of deep
// groups) with bytes after the merged image, and files GIMP itself makes; PSB records whose blocks
// have 8-byte lengths and records whose blocks end at bytes that are no block; vector masks without
// paths; a 32-bit merged image that alone holds samples outside 0..1; and a source with XMP, EXIF and
// IPTC converted twice a second apart. Each input goes through the shared check (layeredcheck.h).

#include "layeredcheck.h"

#include "support/buildscale.h"
#include "support/jpegtools.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

namespace test_convertlayeredpeers {

using namespace Nuvra::Test::LayeredCheck;
using Nuvra::Test::be16;
using Nuvra::Test::be32;

// A listing line of psd-tools: depth, kind, name, rectangle ("-" for a group), visibility, blend
// key and whether there is a mask.
QString listing(int depth, const char* kind, const QString& name, const char* rect, bool visible = true,
    const char* blend = "norm", bool mask = false)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|255|%7")
        .arg(QString::number(depth), QLatin1String(kind), hex(name), QLatin1String(rect), QString::number(int(visible)),
            QLatin1String(blend), mask ? QStringLiteral("mask") : QStringLiteral("no mask"));
}

// GIMP's tree of a group holding a layer that covers part of the canvas, over a base; with
// `trailing` after the merged image, whose rows are RLE when `rle`, else raw.
PsdFile gimpTree(bool rle, const QByteArray& trailing)
{
    GimpItem inside = gimpLayer(QStringLiteral("Inside"));
    // No colour where nothing shows: a file keeps none there.
    inside.sample = [](int id, int x, int y) {
        const bool shown = x < 2 && y < 3;
        return static_cast<unsigned char>(id < 0 ? (shown ? 255 : 0) : shown ? 60 + 50 * id + 10 * x : 0);
    };
    PsdFile f = gimpFile({ gimpGroup(QStringLiteral("Group"), { inside }), gimpLayer(QStringLiteral("Base")) });
    f.rle = rle;
    f.trailing = trailing;
    return f;
}

const QStringList GimpTreeListing = { listing(0, "group", QStringLiteral("Group"), "-"),
    listing(1, "pixel", QStringLiteral("Inside"), "0,0,2,3"), listing(0, "pixel", QStringLiteral("Base"), Canvas) };

// The groups of a 6-deep tree as psd-tools lists them: "Group 0" outermost.
QStringList nestedListing(int depth)
{
    QStringList lines;
    for (int i = 0; i < depth; ++i)
        lines << listing(i, "group", QStringLiteral("Group %1").arg(i), "-");
    return lines << listing(depth, "pixel", QStringLiteral("Deep"), Canvas)
                 << listing(0, "pixel", QStringLiteral("Base"), Canvas);
}

// A pass-through group whose folder and divider carry 'lsdk', over a base.
PsdFile passThroughInLsdk()
{
    PsdLayer bottom = divider();
    bottom.blocks = sectionBlock(3, "pass", {}, "lsdk");
    PsdLayer group = folder(QStringLiteral("Group"));
    group.blocks = sectionBlock(1, "pass", {}, "lsdk");
    PsdLayer inside = plain(QStringLiteral("Inside"), 0);
    inside.right = 2;
    return withLayers({ plain(QStringLiteral("Base"), 2), bottom, inside, group });
}

// A layer section without the global mask information is one as long as a merged image follows it,
// whatever follows that image; psd-tools reads the same tree.
TEST(ConvertLayered, GimpShapedFilesComeThroughWhole)
{
    const Case cases[] = {
        { "a GIMP file with one byte after its RLE merged image", [] { return gimpTree(true, QByteArray(1, '\0')); },
            GimpTreeListing, {}, {}, true },
        { "a GIMP file with 17 bytes after its RLE merged image", [] { return gimpTree(true, QByteArray(17, '\x5a')); },
            GimpTreeListing, {}, {}, true },
        { "a GIMP-shaped file with one byte after its raw merged image",
            [] { return gimpTree(false, QByteArray(1, '\0')); }, GimpTreeListing, {}, {}, true },
        { "a GIMP-shaped file with 17 bytes after its raw merged image",
            [] { return gimpTree(false, QByteArray::fromHex("00000000000000000000000000000000ff")); }, GimpTreeListing,
            {}, {}, true },
        { "GIMP's groups nested six deep, the deepest divider 'lsdk'", [] { return gimpNested(6); }, nestedListing(6),
            {}, {}, true },
        { "GIMP's groups nested seven deep", [] { return gimpNested(7); }, nestedListing(7), {}, {}, true },
        // psd-tools takes a group's blend key from 'lsct' alone, and lists the input's as Normal.
        { "a pass-through group whose folder and divider carry 'lsdk'", passThroughInLsdk,
            { entry(0, "group", "Group", "pass"), entry(1, "pixel", "Inside", "norm", 255, "0,0,2,4"), line("Base") },
            {}, {}, true },
    };
    for (const Case& c : cases)
        convertsAsRead(c);
}

// A filter mask's block: its colour (space and four components) and opacity.
QByteArray filterMask()
{
    return longTaggedBlock("FMsk", be16(0) + QByteArray(8, '\0') + be16(50));
}

// A PSB whose group record, divider and layer record put a 64-bit 'FMsk' block before their section
// or name blocks; the layer's Pascal name "Pascal" is replaced by its Unicode name.
PsdFile filterMasked()
{
    PsdLayer bottom = divider();
    bottom.blocks = filterMask() + sectionBlock(3);
    PsdLayer group = folder(QStringLiteral("Group"));
    group.blocks = filterMask() + sectionBlock(1, "norm");
    PsdLayer named = plain(QStringLiteral("Named"), 0);
    named.right = 2;
    named.unicodeName = false;
    named.pascalName = QByteArray("Pascal");
    QByteArray units = be32(5);
    for (const QChar c : QStringLiteral("Named"))
        units += be16(c.unicode());
    named.blocks = filterMask() + taggedBlock("luni", units);
    PsdFile f = withLayers({ plain(QStringLiteral("Base"), 2), bottom, named, group });
    f.version = 2;
    return f;
}

// A layer whose Unicode name block follows bytes that are no block, and the layer as read without it.
PsdFile unreadableBlock(bool damaged)
{
    PsdLayer paint = plain(QStringLiteral("Paint"), 0);
    paint.right = 2;
    paint.unicodeName = false;
    if (damaged) {
        QByteArray units = be32(5);
        for (const QChar c : QStringLiteral("Named"))
            units += be16(c.unicode());
        paint.blocks = QByteArray("junk") + QByteArray(8, '\x01') + taggedBlock("luni", units);
    }
    return withLayers({ plain(QStringLiteral("Base"), 2), paint });
}

// The walk over a record's blocks steps over every block by the length its key has, and says where
// it cannot go on.
TEST(ConvertLayered, RecordBlocksOfEveryLengthAreWalked)
{
    const Case cases[] = {
        { "a PSB group and layer with 'FMsk' blocks of 8-byte lengths", filterMasked,
            { entry(0, "group", "Group", "norm"), entry(1, "pixel", "Named", "norm", 255, "0,0,2,4"), line("Base") },
            {}, {}, true },
        { "a record whose blocks end at bytes that are no block", [] { return unreadableBlock(true); },
            { line("Paint", true, false, "pixel", "0,0,2,4"), line("Base") },
            { "the blocks of 1 layer record after a damaged one are not read" },
            [] { return unreadableBlock(false); } },
    };
    for (const Case& c : cases)
        convertsAsRead(c);
}

// A red layer over a blue one with a vector mask without paths of `initialFill` (0 hide all, 1
// reveal all), over a mask of its own showing its left half when `ownMask`; without the vector mask
// when `initialFill` is not set.
PsdFile emptyVectorMask(std::optional<unsigned> initialFill, bool ownMask = false)
{
    PsdLayer red = plain(QStringLiteral("Red"), 0);
    if (initialFill)
        red.blocks = emptyVectorMaskBlock(*initialFill);
    if (ownMask)
        red.mask = maskOver(0, 0, 4, 4, [](int x, int) { return static_cast<unsigned char>(x < 2 ? 255 : 0); });
    return withLayers({ plain(QStringLiteral("Blue"), 2), red });
}

// A vector mask without paths is all of its initial fill: hiding all, it is the layer's mask (the
// composite is psd-tools'); revealing all, nothing; over a mask of the layer's own, it is said.
TEST(ConvertLayered, VectorMasksWithoutPathsHideOrRevealAll)
{
    const Case cases[] = {
        { "a vector mask without paths that hides all", [] { return emptyVectorMask(0); },
            { line("Red", true, true), line("Blue") } },
        { "a vector mask without paths that reveals all", [] { return emptyVectorMask(1); },
            { line("Red"), line("Blue") } },
        { "a vector mask without paths that hides all over a mask of the layer's own",
            [] { return emptyVectorMask(0, true); }, { line("Red", true, true), line("Blue") },
            { "vector mask of 1 layer is not kept" }, [] { return emptyVectorMask({}, true); } },
    };
    for (const Case& c : cases)
        convertsAsRead(c);
}

// 32-bit layers in range over a merged image of a Linear Dodge that reaches 2.0 at (1, 1).
PsdFile brightMerged()
{
    PsdLayer top = plain(QStringLiteral("Top"), 0);
    top.blend = "lddg";
    PsdFile f = withLayers({ plain(QStringLiteral("Base"), 0), top }, 32);
    f.merged = [](int c, int x, int y) { return c == 0 ? (x == 1 && y == 1 ? 2.0 : 1.0) : 0.0; };
    return f;
}

// The merged image is written as read: a sample clamped there alone is said as a layer's is.
TEST(ConvertLayered, WhatTheMergedImageAloneLosesIsSaid)
{
    const Case cases[] = {
        { "a 32-bit merged image that alone holds 2.0", brightMerged,
            { entry(0, "pixel", "Top", "lddg"), line("Base") },
            { "samples of a 32-bit file outside 0..1 are clamped" } },
    };
    for (const Case& c : cases)
        convertsAsRead(c);
}

// A big-endian EXIF block whose first directory names a maker and a model, and no date.
QByteArray exifBlock()
{
    const QByteArray make = QByteArrayLiteral("Example Maker\0");
    const QByteArray model = QByteArrayLiteral("Model 7\0");
    const unsigned dataAt = 8 + 2 + 2 * 12 + 4;
    return QByteArray("MM\0\x2a", 4) + be32(8) + be16(2) + be16(0x010F) + be16(2) + be32(unsigned(make.size()))
        + be32(dataAt) + be16(0x0110) + be16(2) + be32(unsigned(model.size())) + be32(dataAt + unsigned(make.size()))
        + be32(0) + make + model;
}

// Two layers with XMP, EXIF and IPTC resources.
PsdFile withMetadata()
{
    PsdLayer top = plain(QStringLiteral("Top"), 0);
    top.right = 2;
    PsdFile f = withLayers({ plain(QStringLiteral("Base"), 2), top });
    const QByteArray xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:format>image/x-layered</dc:format>"
                           "</rdf:Description></rdf:RDF></x:xmpmeta>";
    const QByteArray title = "Harbour at dusk";
    const QByteArray iptc = QByteArray("\x1c\x02\x05", 3) + be16(unsigned(title.size())) + title;
    f.resources = Nuvra::Test::WholeFile::resourceBlock(1060, xmp)
        + Nuvra::Test::WholeFile::resourceBlock(1058, exifBlock()) + Nuvra::Test::WholeFile::resourceBlock(1028, iptc);
    return f;
}

// The output keeps the source's metadata, and the date it adds is a fixed one.
void keepsMetadata(const QString& out)
{
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(QStringLiteral("exiftool"), { "-j", "-G1", out });
    ASSERT_TRUE(run.ok) << run.err.toStdString();
    const QJsonObject tags = QJsonDocument::fromJson(run.out).array().at(0).toObject();
    EXPECT_EQ(tags.value("XMP-dc:Format").toString().toStdString(), "image/x-layered");
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString().toStdString(), "Harbour at dusk");
    EXPECT_EQ(tags.value("IFD0:Make").toString().toStdString(), "Example Maker");
    EXPECT_EQ(tags.value("IFD0:ModifyDate").toString().toStdString(), "2020:01:01 12:00:00");
}

// A source with metadata converts to the same bytes a second later: no date of the moment is
// written.
TEST(ConvertLayered, MetadataConvertsToTheSameBytes)
{
    const Case cases[] = {
        { "two layers with XMP, EXIF and IPTC", withMetadata,
            { line("Top", true, false, "pixel", "0,0,2,4"), line("Base") }, {}, {}, false, true, keepsMetadata },
    };
    for (const Case& c : cases)
        convertsAsRead(c);
}

// The Script-Fu that makes GIMP's file at OUT: a blue base; a hidden yellow layer; a red layer whose
// mask hides its right half; a pass-through group holding a green square; seven groups nested
// around a magenta square.
const char* GimpScript = R"scm(
(define (paint img parent name r g b x y w h)
  (let ((l (car (gimp-layer-new img 4 4 RGBA-IMAGE name 100 LAYER-MODE-NORMAL))))
    (gimp-image-insert-layer img l parent 0)
    (gimp-context-set-foreground (list r g b))
    (gimp-image-select-rectangle img CHANNEL-OP-REPLACE x y w h)
    (gimp-drawable-edit-fill l FILL-FOREGROUND)
    (gimp-selection-none img)
    l))
(define (group img parent name)
  (let ((g (car (gimp-layer-group-new img))))
    (gimp-item-set-name g name)
    (gimp-image-insert-layer img g parent 0)
    g))
(let* ((img (car (gimp-image-new 4 4 RGB))))
  (paint img 0 "Base" 0 0 255 0 0 4 4)
  (gimp-item-set-visible (paint img 0 "Hidden" 255 255 0 0 0 4 4) FALSE)
  (let* ((l (paint img 0 "Masked" 255 0 0 0 0 4 4))
         (m (car (gimp-layer-create-mask l ADD-MASK-WHITE))))
    (gimp-layer-add-mask l m)
    (gimp-image-select-rectangle img CHANNEL-OP-REPLACE 2 0 2 4)
    (gimp-context-set-foreground '(0 0 0))
    (gimp-drawable-edit-fill m FILL-FOREGROUND)
    (gimp-selection-none img))
  (let ((t (group img 0 "Through")))
    (gimp-layer-set-mode t LAYER-MODE-PASS-THROUGH)
    (paint img t "Inside" 0 255 0 0 0 2 2))
  (let loop ((i 0) (parent 0))
    (if (< i 7)
        (loop (+ i 1) (group img parent (string-append "Group " (number->string i))))
        (paint img parent "Deep" 255 0 255 1 1 2 2)))
  (file-psd-save RUN-NONINTERACTIVE img (car (gimp-image-get-active-drawable img)) "OUT" "OUT" 0 0)
  (gimp-quit 0))
)scm";

// GIMP's file, made by GIMP with its settings in `home`; empty with the reason in `error`.
QByteArray gimpMade(const QString& home, QString& error)
{
    const QString gimp = QStandardPaths::findExecutable(QStringLiteral("gimp"));
    if (gimp.isEmpty()) {
        error = QStringLiteral("gimp is not installed (the Debian package gimp, scripts/setup.sh)");
        return {};
    }
    const QString out = home + QStringLiteral("/gimp.psd");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME" })
        environment.insert(QString::fromLatin1(name), home);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(gimp, { "-i", "-d", "-f", "-b", "-" });
    process.write(QString::fromLatin1(GimpScript).replace(QStringLiteral("OUT"), out).toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(int(Nuvra::Test::scaledMs(120000))) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        error = QStringLiteral("gimp failed: ") + process.errorString() + QLatin1Char(' ')
            + QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    const QByteArray made = Nuvra::Test::readWholeFile(out);
    if (made.isEmpty())
        error = QStringLiteral("gimp wrote no file");
    return made;
}

// What GIMP itself writes comes through whole, with a byte after it too; a missing GIMP fails.
TEST(ConvertLayered, FilesGimpMakesComeThrough)
{
    QTemporaryDir home;
    QString error;
    const QByteArray made = gimpMade(home.path(), error);
    ASSERT_FALSE(made.isEmpty()) << error.toStdString();
    const auto file = [made](const QByteArray& trailing) {
        return [made, trailing] {
            PsdFile f;
            f.made = made + trailing;
            return f;
        };
    };
    QStringList layers = { listing(0, "pixel", QStringLiteral("Masked"), Canvas, true, "norm", true),
        listing(0, "pixel", QStringLiteral("Hidden"), Canvas, false),
        listing(0, "pixel", QStringLiteral("Base"), Canvas) };
    layers.prepend(listing(1, "pixel", QStringLiteral("Inside"), "0,0,2,2"));
    layers.prepend(listing(0, "group", QStringLiteral("Through"), "-", true, "pass"));
    layers.prepend(listing(7, "pixel", QStringLiteral("Deep"), "1,1,3,3"));
    for (int i = 7; i-- > 0;)
        layers.prepend(listing(i, "group", QStringLiteral("Group %1").arg(i), "-"));
    const Case cases[] = {
        { "GIMP's own file", file({}), layers, {}, {}, true },
        { "GIMP's own file with a byte after it", file(QByteArray(1, '\0')), layers, {}, {}, true },
    };
    for (const Case& c : cases)
        convertsAsRead(c);
}

} // namespace test_convertlayeredpeers
