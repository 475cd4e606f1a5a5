// lentiko-convert --layered on layered files of the shapes other programs write, and on files that
// claim more than they hold: a target that keeps layers gets every layer, or the command fails with
// one line naming the file and the reason (and nothing else on stderr), leaves the old target byte
// for byte and no temporary file, and nothing escapes or trips the sanitizers on the way.

#include "convertprocess.h"
#include "layeredcheck.h"
#include "layereddocuments.h"
#include "layeredfixtures.h"

#include "formats/nuvra/nuvradocuments.h"

#include "datastorage/plane/pixelplane.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/snapshots.h"
#include "formats/nuvra/fileformatnuvra.h"
#include "formats/opaquealpha.h"
#include "formats/psd/fileformatpsd.h"
#include "support/layeredseeds.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace test_convertlayered {

using namespace Nuvra::Test::LayeredFixtures;
using Nuvra::Test::LayeredDocuments::readDocument;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

// Long enough for a sanitizer build's start-up on a loaded machine; a refusal takes milliseconds.
constexpr int RunMilliseconds = 120000;

const QByteArray EarlierFile = "the user's earlier file";

PsdLayer layer(const QString& name, int side = 4)
{
    PsdLayer l;
    l.name = name;
    l.right = side;
    l.bottom = side;
    return l;
}

PsdFile withLayers(std::vector<PsdLayer> layers)
{
    PsdFile f;
    f.layers = std::move(layers);
    return f;
}

// A Krita tree: a layer of pixels and a fully transparent one, stored as 0 x 0.
QByteArray kritaTree()
{
    return psdBytes(withLayers({ layer("Paint"), layer("Empty", 0) }));
}

// The same tree as the native format stores it, written by the format object.
QByteArray nativeTree()
{
    using namespace Nuvra::Test::NuvraDocuments;
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    shared_ptr<DocumentData> version = emptyDocument(SizeT<int>(4, 4), TypeU8, rgba);
    DocumentData& doc = *version.ExclusiveData();
    add(doc, raster(doc, { "Paint", { 0, 0 }, { 4, 4 }, 1 }), 0);
    auto* empty = new RasterLayer;
    empty->SetName(QStringLiteral("Empty"));
    empty->SetBlendChannels(rgba);
    empty->SetCombiner(combiner(LayerCombiner::Normal, 1.0F));
    add(doc, shared_ptr<Layer>(empty), 0);
    snapshots_t snapshots;
    snapshots.snapshots.push_back({ version, QString() });
    return save(snapshots, *pattern(rgba, TypeU8, 4, 4, 2));
}

// A native document whose channels are one value each over `side` x `side`: a few hundred bytes.
QByteArray uniformNative(int side)
{
    using namespace Nuvra::Test::NuvraDocuments;
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    shared_ptr<DocumentData> version = emptyDocument(SizeT<int>(side, side), TypeU8, rgba);
    DocumentData& doc = *version.ExclusiveData();
    RasterLayer::PlaneHolder plane(new PixelPlane(rgba, TypeU8, SizeT<int>(side, side)));
    const unsigned char values[4] = { 51, 102, 153, 255 };
    int k = 0;
    for (const Channel code : rgba) {
        DataChannel* channel = plane.exclusiveData()->channelWriteOnly(code);
        channel->fillRect(channel->rect(), &values[k++]);
    }
    auto* raster = new RasterLayer;
    raster->SetName(QStringLiteral("Uniform"));
    raster->SetBlendChannels(rgba);
    raster->SetCombiner(combiner(LayerCombiner::Normal, 1.0F));
    raster->SetPlane(RasterLayer::PlaneHolder(plane));
    add(doc, shared_ptr<Layer>(raster), 0);
    snapshots_t snapshots;
    snapshots.snapshots.push_back({ version, QString() });
    return save(snapshots, *plane, [](FileSaveOptionsNuvra& options) { options.thumbnailWanted = false; });
}

// The tree as "name" and "name[child, ...]", top first, a layer without pixels marked "name()".
QString treeOf(const Layer& layer)
{
    QString text = layer.Name();
    if (const auto* group = qobject_cast<const LayerGroup*>(&layer)) {
        QStringList children;
        for (const shared_ptr<Layer>& child : group->Children())
            children << treeOf(*child);
        return text + QLatin1Char('[') + children.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (layer.RasterPlane().size().isEmpty())
        text += QStringLiteral("()");
    return text;
}

QString treeOf(const QString& path)
{
    const shared_ptr<DocumentData> doc = readDocument(path);
    return doc ? treeOf(*doc->GetRoot()) : QString();
}

const Layer* firstLayer(const shared_ptr<DocumentData>& doc)
{
    const Layer* layer = doc ? doc->GetRoot().get() : nullptr;
    while (const auto* group = qobject_cast<const LayerGroup*>(layer))
        layer = group->Children().empty() ? nullptr : group->Children().front().get();
    return layer;
}

// A file of two layers at `depth` with a resolution resource, the 32-bit length at `at` (0 the
// resource section's, 1 the layer section's) moved by `delta`, as a damaged file holds it; its
// channels and merged image in RLE rows when `rle`.
QByteArray damagedLength(unsigned depth, int at, int delta, bool rle = false)
{
    PsdFile f = withLayers({ layer("Paint"), layer("Top", 2) });
    f.depth = depth;
    f.rle = rle;
    f.resources = Nuvra::Test::WholeFile::resourceBlock(1005,
        Nuvra::Test::be32(72 << 16) + Nuvra::Test::be16(1) + Nuvra::Test::be16(1) + Nuvra::Test::be32(72 << 16)
            + Nuvra::Test::be16(1) + Nuvra::Test::be16(1));
    QByteArray bytes = psdBytes(f);
    const qsizetype offset = at == 0 ? 30 : 34 + f.resources.size();
    const auto value = [&](qsizetype i) { return unsigned(static_cast<unsigned char>(bytes[i])); };
    const unsigned length = value(offset) << 24 | value(offset + 1) << 16 | value(offset + 2) << 8 | value(offset + 3);
    bytes.replace(offset, 4, Nuvra::Test::be32(unsigned(int(length) + delta)));
    return bytes;
}

// GIMP's tree over a merged image blue at (3, 3) and black elsewhere, in RLE rows when `rle`, with
// `trailing` after it.
PsdFile gimpFlat(bool rle, const QByteArray& trailing)
{
    PsdFile f = gimpFile({ gimpGroup(QStringLiteral("Group"), { gimpLayer(QStringLiteral("Inside")) }),
        gimpLayer(QStringLiteral("Base")) });
    f.rle = rle;
    f.trailing = trailing;
    f.merged = [](int c, int x, int y) { return c == 2 && x == 3 && y == 3 ? 1.0 : 0.0; };
    return f;
}

// A photo-like sample of colour channel c at x, y: one of 256 steps, scattered.
double photoSample(int c, int x, int y)
{
    return double((unsigned(x * 37 + y * 91 + c * 53) * 2654435761U) >> 24) / 255.0;
}

// GIMP's tree over a photo-like merged image of `width` x `height` of four channels, in RLE rows
// when `rle`; the fourth its transparency when `alpha`, else one that the reader leaves aside.
PsdFile gimpPhoto(bool rle, unsigned width = 62, unsigned height = 32, bool alpha = true)
{
    // The top layer's last row ends in zero samples, which a start moved back a few bytes reads as
    // the compression word of raw rows.
    GimpItem top = gimpLayer(QStringLiteral("Top"));
    top.sample = [](int id, int x, int y) {
        return static_cast<unsigned char>(id < 0 ? 255 : id == 2 && y == 3 ? 0 : (x * 40 + y * 17 + id * 70) % 256);
    };
    PsdFile f = gimpFile({ top, gimpLayer(QStringLiteral("Base")) });
    f.rle = rle;
    f.width = width;
    f.height = height;
    f.mergedChannels = 4;
    f.mergedAlpha = alpha;
    f.merged = [](int c, int x, int y) { return c == 3 ? 1.0 : photoSample(c, x, y); };
    return f;
}

// The bytes of `f` with the big-endian field of `bytes` bytes at `at` set to `value`.
QByteArray patched(const PsdFile& f, qsizetype at, int bytes, unsigned value)
{
    QByteArray out = psdBytes(f);
    out.replace(at, bytes, bytes == 2 ? Nuvra::Test::be16(value) : Nuvra::Test::be32(value));
    return out;
}

// Where the layer section's length stands in `bytes` (after the header, empty colour-mode data and
// the resources).
qsizetype layerSectionAt(const QByteArray& bytes)
{
    const auto value = [&](qsizetype i) { return unsigned(static_cast<unsigned char>(bytes[i])); };
    return 34 + qsizetype(value(30) << 24 | value(31) << 16 | value(32) << 8 | value(33));
}

// Where the merged image's compression word stands in `bytes`: after the layer section.
qsizetype mergedAt(const QByteArray& bytes)
{
    const qsizetype at = layerSectionAt(bytes);
    const auto value = [&](qsizetype i) { return unsigned(static_cast<unsigned char>(bytes[at + i])); };
    return at + 4 + qsizetype(value(0) << 24 | value(1) << 16 | value(2) << 8 | value(3));
}

// `f` with its layer section's length and its layer info's length both lowered by `delta`.
QByteArray bothLengthsShort(const PsdFile& f, unsigned delta)
{
    QByteArray bytes = psdBytes(f);
    const qsizetype at = layerSectionAt(bytes);
    for (const qsizetype field : { at, at + 4 }) {
        const auto value = [&](qsizetype i) { return unsigned(static_cast<unsigned char>(bytes[field + i])); };
        bytes.replace(
            field, 4, Nuvra::Test::be32((value(0) << 24 | value(1) << 16 | value(2) << 8 | value(3)) - delta));
    }
    return bytes;
}

// A 4 x 4 PSB of a base and a layer "Beyond" of `width` x `height` from the origin, or of a 4 x 4
// layer whose mask is that large (all of it shown), when `mask`.
QByteArray psbBeyondPsd(int width, int height, bool mask)
{
    PsdLayer beyond = layer("Beyond");
    if (mask) {
        PsdMask m;
        m.right = width;
        m.bottom = height;
        m.sample = [](int, int) { return static_cast<unsigned char>(255); };
        beyond.mask = m;
    } else {
        beyond.right = width;
        beyond.bottom = height;
    }
    PsdFile f = withLayers({ layer("Paint"), beyond });
    f.version = 2;
    return psdBytes(f);
}

// The flat output is the merged image of gimpFlat.
void mergedShown(const QString& out)
{
    const QImage image(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(ConvertLayered, LayersArriveWholeOrTheCommandSaysWhy)
{
    struct Case
    {
        const char* name;
        std::function<QByteArray()> input;
        const char* in; // the input's name
        const char* out;
        // On success, what the output must hold; on failure (when `reason` is set) nothing is read.
        std::function<void(const QString&)> check;
        const char* reason = nullptr;
        bool targetNamed = false; // the failure's line names the target, not the input
        const char* said = nullptr; // on success, the one line said of the input; nothing when null
    };
    const auto treeIs = [](const char* expected) {
        return [expected](const QString& out) { EXPECT_EQ(treeOf(out).toStdString(), expected); };
    };
    const Case cases[] = {
        { "a 0 x 0 layer to PSD", kritaTree, "krita.psd", "out.psd", treeIs("[Empty(), Paint]") },
        { "a 0 x 0 layer to PSB", kritaTree, "krita.psd", "out.psb", treeIs("[Empty(), Paint]") },
        { "a 0 x 0 layer to the native format", kritaTree, "krita.psd", "out.nuvra", treeIs("[Empty(), Paint]") },
        { "a native layer without pixels to PSD", nativeTree, "tree.nuvra", "out.psd", treeIs("[Empty(), Paint]") },
        { "a native layer without pixels to the native format", nativeTree, "tree.nuvra", "out.nuvra",
            treeIs("[Empty(), Paint]") },
        { "one layer at 50 %",
            [] {
                PsdLayer half = layer("Half");
                half.opacity = 128;
                return psdBytes(withLayers({ half }));
            },
            "half.psd", "out.psd",
            [](const QString& out) {
                const shared_ptr<DocumentData> doc = readDocument(out);
                EXPECT_EQ(treeOf(*doc->GetRoot()).toStdString(), "[Half]");
                const Layer* only = firstLayer(doc);
                ASSERT_TRUE(only && only->Combiner());
                EXPECT_EQ(std::lround(only->Combiner()->Opacity() * 255.0F), 128);
            } },
        { "one half transparent layer",
            [] {
                PsdLayer glass = layer("Glass");
                glass.sample = [](int id, int x, int) { return static_cast<unsigned char>(id < 0 && x < 2 ? 0 : 200); };
                PsdFile f = withLayers({ glass });
                f.mergedChannels = 4;
                f.mergedAlpha = true;
                f.merged = [](int c, int x, int) { return c == 3 && x < 2 ? 0.0 : 200 / 255.0; };
                return psdBytes(f);
            },
            "glass.psd", "out.psd",
            [](const QString& out) {
                const shared_ptr<DocumentData> doc = readDocument(out);
                EXPECT_EQ(treeOf(*doc->GetRoot()).toStdString(), "[Glass]");
                const Layer* only = firstLayer(doc);
                ASSERT_TRUE(only && only->RasterPlane().hasChannel(ChAlpha));
                EXPECT_FALSE(HasOpaqueAlpha(only->RasterPlane(), true)) << "the layer's transparency";
                QFile file(out);
                PixelPlane merged;
                ProfilePtr profile;
                shared_ptr<MetaData> metadata(new MetaData);
                const FileFormatPSD psd;
                ASSERT_TRUE(psd.LoadPlane(&file, merged, profile, metadata, nullptr, nullptr));
                EXPECT_FALSE(HasOpaqueAlpha(merged, true)) << "the merged image's transparency";
            } },
        { "one layer in three groups",
            [] {
                return psdBytes(withLayers({ divider(), divider(), divider(), layer("Deep"), folder("Inner"),
                    folder("Middle"), folder("Outer") }));
            },
            "groups.psd", "out.psd", treeIs("[Outer[Middle[Inner[Deep]]]]") },
        // As ImageMagick writes transparency: a negative layer count and no alpha identifier.
        { "a merged image whose transparency only the layer count names",
            [] {
                PsdFile f = withLayers({ layer("Paint") });
                f.mergedChannels = 4;
                f.mergedAlpha = true;
                f.alphaResource = false;
                f.merged = [](int c, int x, int) { return c == 3 && x < 2 ? 0.0 : 0.5; };
                return psdBytes(f);
            },
            "magick.psd", "out.png",
            [](const QString& out) {
                const QImage image(out);
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
                EXPECT_EQ(qAlpha(image.pixel(3, 0)), 128);
            } },
        { "a folder record with no group open",
            [] {
                return psdBytes(withLayers({ layer("Paint"), folder("Stray") }));
            },
            "stray.psd", "out.psd", {}, "the layers cannot be read: Damaged file!" },
        { "groups nested deeper than 256",
            [] {
                std::vector<PsdLayer> layers(257, divider());
                layers.push_back(layer("Deep"));
                layers.insert(layers.end(), 257, folder("Group"));
                return psdBytes(withLayers(layers));
            },
            "deep.psd", "out.nuvra", {}, "the layers cannot be read: Damaged file!" },
        { "descriptors nested deeper than 64",
            [] {
                PsdLayer fill = layer("Fill");
                fill.blocks = taggedBlock("SoCo", nestedDescriptor(70));
                return psdBytes(withLayers({ fill }));
            },
            "nested.psd", "out.psd", {}, "the layers cannot be read: Damaged file!" },
        // A layer section that holds records yet yields none is damaged, not a flat file.
        { "a first record without its blend signature",
            [] {
                PsdLayer broken = layer("Paint");
                broken.signature = "8BIX";
                return psdBytes(withLayers({ broken, layer("Top") }));
            },
            "signature.psd", "out.psd", {}, "the layers cannot be read: Damaged file!" },
        { "a layer count of 0 before records",
            [] {
                PsdFile f = withLayers({ layer("Paint") });
                f.declaredCount = 0;
                return psdBytes(f);
            },
            "count.psd", "out.nuvra", {}, "the layers cannot be read: Damaged file!" },
        { "an 'Lr16' block whose layer count is 0",
            [] {
                PsdFile f = withLayers({ layer("Paint") });
                f.depth = 16;
                f.declaredCount = 0;
                return psdBytes(f);
            },
            "lr16.psd", "out.psd", {}, "the layers cannot be read: Damaged file!" },
        { "an 'Lr32' block whose layer count is 0",
            [] {
                PsdFile f = withLayers({ layer("Paint") });
                f.depth = 32;
                f.declaredCount = 0;
                return psdBytes(f);
            },
            "lr32.psd", "out.nuvra", {}, "the layers cannot be read: Damaged file!" },
        { "a global mask length over the head of the 'Lr16' block",
            [] {
                PsdFile f = withLayers({ layer("Paint") });
                f.depth = 16;
                f.globalMaskLength = 8;
                return psdBytes(f);
            },
            "mask8.psd", "out.psd", {}, "the layers cannot be read: Damaged file!" },
        { "a global mask length over the whole 'Lr16' block",
            [] {
                PsdFile f = withLayers({ layer("Paint") });
                f.depth = 16;
                QByteArray bytes = psdBytes(f);
                const qsizetype head = bytes.indexOf("8BIMLr16");
                const QByteArray blockLength = bytes.mid(head + 8, 4);
                const unsigned length = unsigned(static_cast<unsigned char>(blockLength[0])) << 24
                    | unsigned(static_cast<unsigned char>(blockLength[1])) << 16
                    | unsigned(static_cast<unsigned char>(blockLength[2])) << 8
                    | unsigned(static_cast<unsigned char>(blockLength[3]));
                bytes.replace(head - 4, 4, Nuvra::Test::be32(12 + length));
                return bytes;
            },
            "maskall.psd", "out.nuvra", {}, "the layers cannot be read: Damaged file!" },
        // A resource section that swallows the head of the layer section: what follows it is
        // no merged image, and no layers are read.
        { "a resource length raised by 12 over 8-bit layers", [] { return damagedLength(8, 0, 12); }, "res12.psd",
            "out.psd", {}, "Damaged file!" },
        { "a resource length raised by 12, to the native format", [] { return damagedLength(8, 0, 12); }, "res12.psd",
            "out.nuvra", {}, "Damaged file!" },
        { "a resource length raised by 12, to a flat file", [] { return damagedLength(8, 0, 12); }, "res12.psd",
            "out.png", {}, "Damaged file!" },
        { "a resource length raised by 4 over an 'Lr16' block", [] { return damagedLength(16, 0, 4); }, "res4.psd",
            "out.psd", {}, "Damaged file!" },
        { "a resource length raised by 4 over an 'Lr32' block", [] { return damagedLength(32, 0, 4); }, "res4.psd",
            "out.nuvra", {}, "Damaged file!" },
        { "an 'Lr16' layer section length lowered by 4, to a flat file", [] { return damagedLength(16, 1, -4); },
            "short.psd", "out.png", {}, "Damaged file!" },
        { "a layer section length raised by 4", [] { return damagedLength(8, 1, 4); }, "long.psd", "out.nuvra", {},
            "Damaged file!" },
        // The section then ends with the layer info, as one without the global mask information
        // does, and the merged image would be read from that information's length on.
        { "a layer section length lowered by 4 over 8-bit layers", [] { return damagedLength(8, 1, -4); }, "short.psd",
            "out.psd", {}, "Damaged file!" },
        { "a layer section length lowered by 4, to the native format", [] { return damagedLength(8, 1, -4); },
            "short.psd", "out.nuvra", {}, "Damaged file!" },
        { "a layer section length lowered by 4, to a flat file", [] { return damagedLength(8, 1, -4); }, "short.psd",
            "out.png", {}, "Damaged file!" },
        { "a layer section without the global mask information",
            [] {
                PsdFile f = withLayers({ layer("Paint"), layer("Top", 2) });
                f.globalMaskInfo = false;
                return psdBytes(f);
            },
            "nomask.psd", "out.psd", treeIs("[Top, Paint]") },
        { "a layer section without the global mask information, to a flat file",
            [] {
                PsdFile f = withLayers({ layer("Paint"), layer("Top", 2) });
                f.globalMaskInfo = false;
                f.merged = [](int c, int x, int y) { return c == 2 && x == 3 && y == 3 ? 1.0 : 0.0; };
                return psdBytes(f);
            },
            "nomask.psd", "out.png",
            [](const QString& out) {
                const QImage image(out);
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(image.pixel(3, 3), qRgb(0, 0, 255));
                EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
            } },
        // GIMP's section ends with its layer info; what follows its merged image is no damage.
        { "a GIMP file with one byte after its RLE merged image, to a flat file",
            [] { return psdBytes(gimpFlat(true, QByteArray(1, '\0'))); }, "gimp.psd", "out.png", mergedShown },
        { "a GIMP-shaped file with 17 bytes after its raw merged image, to a flat file",
            [] { return psdBytes(gimpFlat(false, QByteArray(17, '\x7f'))); }, "gimp.psd", "out.png", mergedShown },
        // Damage that leaves more after the merged image than a writer pads, or rows that do not
        // fit their counts: the rows would be read from the wrong bytes.
        { "a GIMP file whose header height is one less than its RLE merged image's",
            [] { return patched(gimpPhoto(true), 14, 4, 31); }, "height.psd", "out.png", {}, "Damaged file!" },
        { "a GIMP file whose header height is one less, layered", [] { return patched(gimpPhoto(true), 14, 4, 31); },
            "height.psd", "out.psd", {}, "Damaged file!" },
        { "a GIMP-shaped file whose header height is one less than its raw merged image's",
            [] { return patched(gimpPhoto(false), 14, 4, 31); }, "height.psd", "out.png", {}, "Damaged file!" },
        { "a 4 x 4 GIMP file whose header height is one less than its RLE merged image's",
            [] { return patched(gimpPhoto(true, 4, 4), 14, 4, 3); }, "height.psd", "out.png", {}, "Damaged file!" },
        { "a 4 x 4 GIMP-shaped file whose header height is one less than its raw merged image's",
            [] { return patched(gimpPhoto(false, 4, 4), 14, 4, 3); }, "height.psd", "out.png", {}, "Damaged file!" },
        { "a GIMP file whose header counts 3 channels of its 4",
            [] { return patched(gimpPhoto(true, 62, 32, false), 12, 2, 3); }, "channels.psd", "out.png", {},
            "Damaged file!" },
        { "a GIMP file whose header counts 3 channels of its 4, layered",
            [] { return patched(gimpPhoto(true, 62, 32, false), 12, 2, 3); }, "channels.psd", "out.nuvra", {},
            "Damaged file!" },
        // Raw channels that the header does not count are left aside, as ImageMagick's indexed
        // files hold one: the channels before them are the picture.
        { "a GIMP-shaped file whose header counts 3 channels of its 4 raw ones",
            [] { return patched(gimpPhoto(false, 62, 32, false), 12, 2, 3); }, "channels.psd", "out.png",
            [](const QString& out) {
                const QImage image(out);
                ASSERT_EQ(image.size(), QSize(62, 32));
                for (const QPoint p : { QPoint(0, 0), QPoint(17, 9), QPoint(61, 31) }) {
                    int v[3];
                    for (int c = 0; c < 3; ++c)
                        v[c] = int(photoSample(c, p.x(), p.y()) * 255.0 + 0.5);
                    EXPECT_EQ(image.pixel(p), qRgb(v[0], v[1], v[2]));
                }
            } },
        { "a GIMP file whose layer section and layer info lengths are both 2 short",
            [] { return bothLengthsShort(gimpPhoto(true), 2); }, "short2.psd", "out.png", {}, "Damaged file!" },
        { "a GIMP file whose layer section and layer info lengths are both 3 short",
            [] { return bothLengthsShort(gimpPhoto(true), 3); }, "short3.psd", "out.png", {}, "Damaged file!" },
        { "RLE rows whose compression word reads raw",
            [] {
                const PsdFile f = gimpPhoto(true);
                return patched(f, mergedAt(psdBytes(f)), 2, 0);
            },
            "flipped.psd", "out.png", {}, "Damaged file!" },
        { "a layer section length of 0 before GIMP's layer info",
            [] {
                const PsdFile f = gimpPhoto(true);
                return patched(f, layerSectionAt(psdBytes(f)), 4, 0);
            },
            "zero.psd", "out.png", {}, "Damaged file!" },
        { "a merged image deflated with prediction whose zlib header is damaged",
            [] {
                QByteArray bytes = psdBytes(withLayers({ layer("Paint") }));
                const qsizetype at = mergedAt(bytes);
                return bytes.replace(at, bytes.size() - at, Nuvra::Test::be16(3) + QByteArray(64, '\x40'));
            },
            "zip.psd", "out.png", {}, "Damaged file: its ZIP-compressed image data cannot be unpacked." },
        { "a layer section length lowered by 4 over an RLE merged image", [] { return damagedLength(8, 1, -4, true); },
            "short.psd", "out.psd", {}, "Damaged file!" },
        { "a layer section length lowered by 4 over an RLE merged image, to a flat file",
            [] { return damagedLength(8, 1, -4, true); }, "short.psd", "out.png", {}, "Damaged file!" },
        // The merged image alone holds a sample beyond 1.0, as a Linear Dodge of layers in range makes it.
        { "a 32-bit merged image that alone holds 2.0, to a float TIFF",
            [] {
                PsdFile f = withLayers({ layer("Paint") });
                f.depth = 32;
                f.merged = [](int c, int x, int y) { return c == 0 && x == 1 && y == 1 ? 2.0 : 0.5; };
                return psdBytes(f);
            },
            "bright.psd", "out.tif", [](const QString& out) { EXPECT_TRUE(QFile::exists(out)); }, nullptr, false,
            "samples of a 32-bit file outside 0..1 are clamped" },
        { "a layer far off the canvas",
            [] {
                PsdLayer far = layer("Far");
                far.left = far.top = -2147483647 - 1;
                far.right = far.bottom = far.left + 2;
                return psdBytes(withLayers({ layer("Paint"), far }));
            },
            "far.psd", "out.nuvra", {}, "the layers cannot be read: Damaged file!" },
        // As ImageMagick writes it: the transparency a fourth channel that no resource names, so
        // that the reader leaves it aside.
        { "a 16-bit merged image cut inside its transparency",
            [] {
                PsdFile f;
                f.width = 40;
                f.height = 30;
                f.depth = 16;
                f.mergedChannels = 4;
                QByteArray bytes = psdBytes(f);
                bytes.chop(1000);
                return bytes;
            },
            "cut.psd", "out.png", {}, "Read error!" },
        { "layers that claim gigabytes on a small canvas",
            [] {
                PsdFile f;
                f.width = f.height = 64;
                for (int i = 0; i < 4; ++i)
                    f.layers.push_back(layer(QStringLiteral("Claim %1").arg(i), 30000));
                return psdBytes(f);
            },
            "claims.psd", "out.nuvra", {}, "the layers cannot be read: Image is too large!" },
        { "a PSB layer that claims 9e10 pixels",
            [] {
                PsdFile f = withLayers({ layer("Claim", 300000) });
                f.version = 2;
                return psdBytes(f);
            },
            "claims.psb", "out.psb", {}, "the layers cannot be read: Image is too large!" },
        { "a PSB wider than a PSD holds, to PSD",
            [] {
                PsdFile f = withLayers({ layer("Paint") });
                f.version = 2;
                f.width = 30001;
                f.height = 1;
                return psdBytes(f);
            },
            "wide.psb", "out.psd", {},
            "The image size cannot be stored in a PSD file: it holds at most 30000 pixels a side; a PSB file holds "
            "more.",
            true },
        // A layer or mask past a PSD's side is refused as the canvas is, naming the layer; a PSB
        // target takes it.
        { "a PSB layer wider than a PSD holds, to PSD", [] { return psbBeyondPsd(30001, 1, false); }, "wide.psb",
            "out.psd", {},
            "The layer \"Beyond\" cannot be stored in a PSD file: it is 30001 x 1 pixels, and a PSD file holds at "
            "most 30000 pixels a side; a PSB file holds more.",
            true },
        { "a PSB layer taller than a PSD holds, to PSD", [] { return psbBeyondPsd(1, 30001, false); }, "tall.psb",
            "out.psd", {},
            "The layer \"Beyond\" cannot be stored in a PSD file: it is 1 x 30001 pixels, and a PSD file holds at "
            "most 30000 pixels a side; a PSB file holds more.",
            true },
        { "a PSB mask wider than a PSD holds, to PSD", [] { return psbBeyondPsd(30001, 1, true); }, "wide.psb",
            "out.psd", {},
            "The mask of the layer \"Beyond\" cannot be stored in a PSD file: it is 30001 x 1 pixels, and a PSD "
            "file holds at most 30000 pixels a side; a PSB file holds more.",
            true },
        { "a PSB mask taller than a PSD holds, to PSD", [] { return psbBeyondPsd(1, 30001, true); }, "tall.psb",
            "out.psd", {},
            "The mask of the layer \"Beyond\" cannot be stored in a PSD file: it is 1 x 30001 pixels, and a PSD "
            "file holds at most 30000 pixels a side; a PSB file holds more.",
            true },
        { "a PSB layer wider than a PSD holds, to PSB", [] { return psbBeyondPsd(30001, 1, false); }, "wide.psb",
            "out.psb", treeIs("[Beyond, Paint]") },
        { "a PSB mask taller than a PSD holds, to PSB", [] { return psbBeyondPsd(1, 30001, true); }, "tall.psb",
            "out.psb", treeIs("[Beyond, Paint]") },
        { "native channels that claim 65536 x 65536", [] { return uniformNative(65536); }, "uniform.nuvra", "out.png",
            {}, "Damaged file!" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home));
        const QString in = dir.filePath(QString::fromLatin1(c.in));
        const QString out = dir.filePath(QString::fromLatin1(c.out));
        const QByteArray input = c.input();
        Nuvra::Test::keepLayeredSeed(input, QString::fromLatin1(c.in).endsWith(QLatin1String(".nuvra")));
        ASSERT_TRUE(Nuvra::Test::writeFile(in, input));
        ASSERT_TRUE(Nuvra::Test::writeFile(out, EarlierFile));

        const Nuvra::Test::ConvertOutcome run = Nuvra::Test::runProgram(
            Nuvra::Test::testPath("lentiko-convert"), { QStringLiteral("--layered"), in, out }, home, RunMilliseconds);
        ASSERT_TRUE(run.finished);
        for (const char* report : { "runtime error", "Sanitizer", "terminate called" })
            EXPECT_FALSE(run.errors.contains(QLatin1String(report))) << run.errors.toStdString();
        QStringList kept { QString::fromLatin1(c.in), QString::fromLatin1(c.out) };
        kept.sort();
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name).join(' ').toStdString(),
            kept.join(' ').toStdString())
            << "no temporary file is left";
        if (c.reason) {
            EXPECT_EQ(run.status, 1);
            // The command's line alone: the format's log line goes to the log.
            const QStringList said = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            ASSERT_EQ(said.size(), 1) << run.errors.toStdString();
            EXPECT_EQ(said[0].toStdString(),
                (QStringLiteral("lentiko-convert: ") + (c.targetNamed ? out : in) + QStringLiteral(": ")
                    + QString::fromUtf8(c.reason))
                    .toStdString());
            EXPECT_EQ(Nuvra::Test::readWholeFile(out), EarlierFile) << "the old output is kept";
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        // Every PSD and PSB written opens in our reader and in psd-tools.
        if (QString::fromLatin1(c.out).endsWith(QLatin1String(".psd"))
            || QString::fromLatin1(c.out).endsWith(QLatin1String(".psb"))) {
            EXPECT_TRUE(readDocument(out)) << "our reader";
            const QStringList listing = Nuvra::Test::LayeredCheck::listed(out);
            EXPECT_FALSE(!listing.isEmpty() && (listing[0] == QLatin1String("no listing") || listing[0].contains(out)))
                << "psd-tools: " << listing.join('\n').toStdString();
        }
        EXPECT_EQ(run.errors.toStdString(),
            c.said ? (QStringLiteral("lentiko-convert: ") + in + QStringLiteral(": ") + QString::fromUtf8(c.said)
                + QLatin1Char('\n'))
                         .toStdString()
                   : std::string());
        c.check(out);
    }
}

} // namespace test_convertlayered
