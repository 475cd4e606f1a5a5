// Layer records and the document layers built from them, against psd-tools' reading of layered
// files that psd_reference.py writes with psd-tools' record classes; the record writer read back
// by our reader and by psd-tools; damaged records refused.

#include "psdfixtures.h"

#include "datastorage/plane/planeops.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/layers/shapeslayer.h"
#include "document/scenegraph/scenegraph.h"
#include "formats/fileformaterror.h"
#include "formats/psd/fileformatpsd.h"
#include "formats/psd/psdfilestruct.h"
#include "support/guiapplication.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace test_psdlayers {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

// Either `doc` is set and `error` is empty, or `doc` is null and `error` holds the text a failed
// assertion prints. Callers test `doc` before they touch it.
struct Loaded
{
    shared_ptr<DocumentData> doc;
    QString error;
};

// Through the format object, as a load does.
Loaded loadDocument(const QString& path, bool shapes)
{
    QFile device(path);
    FileFormatPSD format;
    // Without `KeepLayerKinds` the shape records come in as raster layers of their stored pixels,
    // so this one switch decides which layer classes a test may cast to.
    format.OptionFlags = shapes ? FileFormatPSD::KeepLayerKinds : 0;
    snapshots_t snapshots;
    if (!format.LoadData(&device, snapshots, nullptr))
        return { {}, format.LastError() };
    // The return below takes entry 0, so any count but one has to end here, zero included.
    if (snapshots.snapshots.size() != 1)
        return { {}, QStringLiteral("not one snapshot") };
    return { snapshots.snapshots[0].document, {} };
}

// Four hex digits for each UTF-16 unit, padded with zeros: "Ab" gives "00410062". A name that
// holds '|' or a line break therefore cannot split a line of the listing; '|' becomes "007c". A
// character beyond 16 bits gives two groups.
QString hexName(const QString& name)
{
    QString hex;
    for (const QChar c : name)
        hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return hex;
}

// Rows are packed with no gap, as the stride passed is the width itself: the sample at (x, y) is
// at y * width + x. The mask test counts on this layout.
std::vector<unsigned char> channelBytes(const DataChannel& channel)
{
    std::vector<unsigned char> out(size_t(channel.width()) * size_t(channel.height()));
    getData(channel, channel.rect(), out.data(), unsigned(channel.width()));
    return out;
}

// What psd-tools lists of a layer, and what our layer shows of the same.
struct Listed
{
    int depth = 0;
    QString kind;
    QString name;
    // "left,top,right,bottom" with right and bottom exclusive, or "-" for kinds whose box is not
    // compared.
    QString box;
    QString visible;
    QString blend;
    int opacity = 0;
    // Set from psd-tools' line only; `listOurs` leaves it empty. It is "-" or six numbers: left,
    // top, right, bottom, disabled, colour outside.
    QString mask;
};

// The fields go by position: depth, kind, name, box, visible, blend, opacity, mask. `value()`
// gives an empty string for a field that is not there, so a short line does not read out of range
// but shows up as a difference in the comparison.
Listed parseLine(const QString& line)
{
    const QStringList f = line.split('|');
    Listed l;
    l.depth = f.value(0).toInt();
    l.kind = f.value(1);
    // Fill layers are our shapes layers; their boxes are the paths' with the pen, not the record's.
    if (l.kind == "solidcolorfill" || l.kind == "gradientfill" || l.kind == "shape") {
        l.kind = "shape";
        l.box = "-";
    } else {
        l.box = f.value(3);
    }
    l.name = f.value(2);
    l.visible = f.value(4);
    l.blend = f.value(5);
    l.opacity = f.value(6).toInt();
    l.mask = f.value(7);
    return l;
}

// The text both sides are compared by. The mask is left out, because ours is a channel and an
// offset that the test checks on their own. The five strings go through one `arg` call, which
// fills %2 to %6 in a single pass, so a percent sign in one of them would not be taken for a
// marker.
QString line(const Listed& l)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(l.depth)
        .arg(l.kind, l.name, l.box, l.visible, l.blend)
        .arg(l.opacity);
}

// Ours in psd-tools' order: top first, depth first.
void listOurs(const LayerGroup& group, int depth, std::vector<std::pair<Listed, const Layer*>>& out)
{
    for (const shared_ptr<Layer>& child : group.Children()) {
        const Layer* layer = child.get();
        Listed l;
        l.depth = depth;
        l.name = hexName(layer->Name());
        l.visible = (layer->State() & eLayerVisible) ? "1" : "0";
        // With `true`, a group that passes through gives "pass"; with `false` it would give "norm"
        // and differ from the listing.
        l.blend = FourCCText(BlendKeyOfMode(layer->Combiner()->Mode(), true));
        // Opacity is 0 to 1 here and 0 to 255 in the listing. It is rounded, since a stored 128
        // may come back as 127.99999 and truncation would make that 127.
        l.opacity = int(std::lround(layer->Combiner()->Opacity() * 255.0F));
        const PointT<int> at = layer->Offset();
        switch (layer->LayerType()) {
        case eLayerGroup:
            l.kind = "group";
            // `parseLine` passes a group's box through unchanged, so the listing has to say "-"
            // for groups as well.
            l.box = "-";
            break;
        case eShapesLayer:
            l.kind = "shape";
            l.box = "-";
            break;
        case eAdjustLayer:
            l.kind = "invert";
            // An adjustment layer has no pixels, so its box is empty: both corners are the offset,
            // for example "0,0,0,0". `arg` replaces every occurrence of the marker, hence %1 and
            // %2 twice.
            l.box = QStringLiteral("%1,%2,%1,%2").arg(at.x).arg(at.y);
            break;
        // Every type without a case of its own is cast to a raster layer. A fixture with a further
        // kind of layer needs its case here first.
        default: {
            l.kind = "pixel";
            const auto* raster = static_cast<const RasterLayer*>(layer);
            // A raster layer may have no plane; it then counts as 0 x 0 and its box shrinks to the
            // offset.
            const SizeT<int> size = raster->Plane() ? raster->Plane()->size() : SizeT<int>(0, 0);
            l.box = QStringLiteral("%1,%2,%3,%4").arg(at.x).arg(at.y).arg(at.x + size.width).arg(at.y + size.height);
            break;
        }
        }
        // The group goes in before its children, so entry i lines up with line i of the listing.
        // The pointer is borrowed: it is good only as long as the caller holds the document.
        out.push_back({ l, layer });
        if (layer->LayerType() == eLayerGroup)
            listOurs(*static_cast<const LayerGroup*>(layer), depth + 1, out);
    }
}

// The reference files are written once for the whole suite and only read by the tests, so the
// tests do not depend on their order. Each test starts by asserting that `error` is empty, because
// the files exist only if the script ran through.
class PsdLayers : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Nuvra::Test::ensureGuiApplication();
        folder = new QTemporaryDir;
        // The result is kept rather than asserted here, so that every test which needs the files
        // fails with the script's own message.
        error = Nuvra::Test::runPsdReference({ QStringLiteral("layered-make"), folder->path() });
    }
    static void TearDownTestSuite()
    {
        // Deleting the object also removes the directory with all the files in it.
        delete folder;
        folder = nullptr;
    }
    static QString path(const QString& name) { return folder->filePath(name); }

    // A pointer, so that the directory is made after the application object and removed at the end
    // of the suite, not during static destruction.
    static QTemporaryDir* folder;
    static QString error;
};

QTemporaryDir* PsdLayers::folder = nullptr;
QString PsdLayers::error;

// Tree, names, boxes, visibility, modes, opacities, masks and pixels of the document the format
// object loads equal psd-tools' listing.
TEST_F(PsdLayers, TreeEqualsPsdToolsListing)
{
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Each name stands for a set of files: the document, `name.list`, and `name.layerN` and
    // `name.maskN`, where N is the index of the layer's line in the list.
    for (const QString& name : { QStringLiteral("tree"), QStringLiteral("tree_psb"), QStringLiteral("composite") }) {
        SCOPED_TRACE(name.toStdString());
        const QString file = path(name + (name == "tree_psb" ? ".psb" : ".psd"));
        const Loaded loaded = loadDocument(file, true);
        ASSERT_TRUE(loaded.doc) << loaded.error.toStdString();
        // Empty parts are skipped, as the line break at the end of the list would otherwise count
        // as one more layer.
        const QStringList lines
            = QString::fromUtf8(Nuvra::Test::readWholeFile(path(name + ".list"))).split('\n', Qt::SkipEmptyParts);
        std::vector<std::pair<Listed, const Layer*>> ours;
        listOurs(*loaded.doc->GetRoot(), 0, ours);
        // Fatal, because the loop runs over psd-tools' lines and uses the same index for our
        // layers.
        ASSERT_EQ(ours.size(), size_t(lines.size()));
        const SizeT<int> docSize = loaded.doc->GetSize();
        for (int i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            const Listed theirs = parseLine(lines[i]);
            const Listed& mine = ours[size_t(i)].first;
            const Layer* layer = ours[size_t(i)].second;
            EXPECT_EQ(line(mine).toStdString(), line(theirs).toStdString());

            // Mask: placement, its pixels and its colour outside as stored (the flag that asks to
            // invert it when blending has no function), its switch.
            if (theirs.mask == "-") {
                EXPECT_FALSE(layer->Mask()) << "a mask where psd-tools has none";
            } else if (!layer->Mask()) {
                ADD_FAILURE() << "no mask where psd-tools has one";
            } else {
                const QStringList m = theirs.mask.split(',');
                const int left = m[0].toInt(), top = m[1].toInt(), right = m[2].toInt(), bottom = m[3].toInt();
                const bool disabled = m[4] == "1";
                const int colour = m[5].toInt();
                const DataChannel& mask = *layer->Mask();
                const PointT<int> at = layer->MaskOffset();
                // The mask's plane starts at the document's origin, or at the mask's own corner
                // where that lies further left or up: left = 5 gives 0, left = -3 gives -3.
                EXPECT_EQ(at.x, std::min(left, 0));
                EXPECT_EQ(at.y, std::min(top, 0));
                // The mask covers the document and its own rectangle.
                EXPECT_GE(at.x + mask.width(), std::max(docSize.width, right));
                EXPECT_GE(at.y + mask.height(), std::max(docSize.height, bottom));
                // Switching a mask off does not drop it: the layer keeps the channel, and only
                // `ChMask` leaves the channels used for blending.
                EXPECT_EQ(layer->BlendChannels().hasChannel(ChMask), !disabled);
                std::vector<unsigned char> expected = [&] {
                    const QByteArray raw
                        = Nuvra::Test::readWholeFile(path(QStringLiteral("%1.mask%2").arg(name).arg(i)));
                    return std::vector<unsigned char>(raw.begin(), raw.end());
                }();
                const std::vector<unsigned char> all = channelBytes(mask);
                std::vector<unsigned char> inside;
                // Takes the first pixel outside the mask's rectangle, and that one is compared
                // with the colour. It stays -1 if there is none, which no colour equals, so a
                // fixture's mask has to leave at least one pixel of the plane uncovered.
                int outside = -1;
                for (int y = 0; y < mask.height(); ++y)
                    for (int x = 0; x < mask.width(); ++x) {
                        // From the plane's coordinates to the document's: with the plane at -3,
                        // column 0 is document column -3. Walking row by row puts `inside` in the
                        // same order as the stored bytes.
                        const int dx = x + at.x, dy = y + at.y;
                        const unsigned char v = all[size_t(y) * size_t(mask.width()) + size_t(x)];
                        if (dx >= left && dx < right && dy >= top && dy < bottom)
                            inside.push_back(v);
                        else if (outside < 0)
                            outside = v;
                    }
                EXPECT_EQ(inside, expected);
                EXPECT_EQ(outside, colour);
            }

            if (theirs.kind != "pixel")
                continue;
            const QByteArray raw = Nuvra::Test::readWholeFile(path(QStringLiteral("%1.layer%2").arg(name).arg(i)));
            const auto* raster = static_cast<const RasterLayer*>(layer);
            ASSERT_TRUE(raster->Plane());
            const PixelPlane& plane = *raster->Plane();
            const int pixels = plane.width() * plane.height();
            // The band count comes from the length of the file: 50 pixels in 200 bytes are 4
            // bands, in 150 bytes 3. An empty plane is divided by 1 instead of 0.
            const int bands = raw.size() / std::max(1, pixels);
            ASSERT_TRUE(bands == 3 || bands == 4) << raw.size();
            const Channel order[] = { ChRed, ChGreen, ChBlue, ChAlpha };
            for (int b = 0; b < 4; ++b) {
                const std::vector<unsigned char> ours8 = channelBytes(*plane.channelReadOnly(order[b]));
                // Starts at 255, so when psd-tools has just three bands our Alpha must exist and
                // be opaque throughout.
                std::vector<unsigned char> theirs8(size_t(pixels), 255);
                // The reference bytes are interleaved while our channels are separate: green of
                // pixel 2 in four bands is byte 2 * 4 + 1 = 9.
                if (b < bands)
                    for (int p = 0; p < pixels; ++p)
                        theirs8[size_t(p)] = static_cast<unsigned char>(raw[p * bands + b]);
                EXPECT_EQ(ours8, theirs8) << "band " << b;
            }
        }
    }
}

// Blend If, the Invert layer and the shapes layers' paths, fill and pen.
TEST_F(PsdLayers, LayerKindsCarryTheirRecords)
{
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const Loaded loaded = loadDocument(path("tree.psd"), true);
    ASSERT_TRUE(loaded.doc) << loaded.error.toStdString();
    std::vector<std::pair<Listed, const Layer*>> ours;
    listOurs(*loaded.doc->GetRoot(), 0, ours);
    // Gives the first layer of that name in listing order, or null. Names in the fixture have to
    // be unique for this to hit the intended layer.
    const auto find = [&](const QString& name) -> const Layer* {
        for (const auto& [l, layer] : ours)
            if (layer->Name() == name)
                return layer;
        return nullptr;
    };
    const Layer* blendIf = find("Blend If");
    ASSERT_TRUE(blendIf && blendIf->CombinerFilter());
    // Both sets differ from the default 0, 0, 255, 255 and from each other, so ranges that were
    // dropped or swapped between the two would show.
    EXPECT_EQ(blendIf->CombinerFilter()->ThisLayer(), (LayerCombinerFilter::sParam { 0x10, 0x20, 0xC0, 0xF0 }));
    EXPECT_EQ(blendIf->CombinerFilter()->UnderLayer(), (LayerCombinerFilter::sParam { 0x00, 0x10, 0xFF, 0xFF }));
    EXPECT_FALSE(find("Multiply")->CombinerFilter()) << "default ranges set no condition";

    const Layer* invert = find("Invert");
    ASSERT_TRUE(invert);
    EXPECT_EQ(invert->LayerType(), eAdjustLayer);
    EXPECT_TRUE(static_cast<const AdjustLayer*>(invert)->GetAdjustment());

    const auto* solid = static_cast<const ShapesLayer*>(find("Solid shape"));
    ASSERT_TRUE(solid && solid->LayerType() == eShapesLayer);
    const ShapesLayerData& s = *solid->DataHolder();
    ASSERT_EQ(s.shapes->shapes.size(), 1u);
    // Anchors at (6, 20)..(24, 35) of the 48 x 40 document stay there in the document.
    const RectT<double> box = s.shapes->shapes[0]->BoundsBox();
    // The path's bounds are relative to the layer, so the offset is added to get document
    // coordinates. As fractions of the document the edges are 6/48 = 0.125, 20/40 = 0.5, 24/48 =
    // 0.5 and 35/40 = 0.875, all exact in binary, which allows so small a tolerance.
    const PointT<int> at = solid->Offset();
    EXPECT_NEAR(at.x + box.left, 6.0, 1e-6);
    EXPECT_NEAR(at.y + box.top, 20.0, 1e-6);
    EXPECT_NEAR(at.x + box.right, 24.0, 1e-6);
    EXPECT_NEAR(at.y + box.bottom, 35.0, 1e-6);
    EXPECT_EQ(s.params.fillMode, 1);
    EXPECT_EQ(s.params.penEnabled, 1);
    EXPECT_EQ(s.params.penWidth, 3);
    EXPECT_EQ(s.params.penOpacity, 80);
    EXPECT_EQ(s.params.fillColor.colorSpace(), CsRGB);
    // Components run from 0 to 1: red 230 of 255 is about 0.902.
    EXPECT_FLOAT_EQ(s.params.fillColor.components()[0], float(230.0 / 255.0));
    EXPECT_FLOAT_EQ(s.params.penColor.components()[2], float(40.0 / 255.0));

    const auto* gradient = static_cast<const ShapesLayer*>(find("Gradient shape"));
    ASSERT_TRUE(gradient && gradient->LayerType() == eShapesLayer);
    const ShapesLayerData& g = *gradient->DataHolder();
    EXPECT_EQ(g.params.fillMode, 2);
    EXPECT_EQ(g.params.gradientType, 1);
    EXPECT_DOUBLE_EQ(g.params.angle, 45.0);
    ASSERT_EQ(g.params.gradient.points.size(), 2u);
    EXPECT_FLOAT_EQ(g.params.gradient.points[1].position, 1.0F);

    // Without the switch the shape records arrive as raster layers of their stored pixels.
    const Loaded raster = loadDocument(path("tree.psd"), false);
    ASSERT_TRUE(raster.doc);
    std::vector<std::pair<Listed, const Layer*>> plain;
    listOurs(*raster.doc->GetRoot(), 0, plain);
    EXPECT_EQ(plain[0].second->LayerType(), eRasterLayer);
    EXPECT_EQ(plain[1].second->LayerType(), eRasterLayer);
}

// The scene graph's composite of the loaded layers equals psd-tools' composite().
TEST_F(PsdLayers, CompositeEqualsPsdTools)
{
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Shapes are loaded as their stored pixels, so our drawing of paths has no part in the
    // comparison.
    const Loaded loaded = loadDocument(path("composite.psd"), false);
    ASSERT_TRUE(loaded.doc) << loaded.error.toStdString();
    Nuvra::Document::Detail::cSceneGraph graph;
    // The order matters: the tree is built, then validated, and the composite is read only after
    // the check that validation is complete.
    graph.BuildTree(loaded.doc, 0, ActiveLayers(), Nuvra::Document::Detail::cSceneGraph::BuildNew);
    graph.Validate(1);
    ASSERT_TRUE(graph.IsValidated());
    const SizeT<int> size = loaded.doc->GetSize();
    const ChannelSet rgb = ChannelSet::standardChannels(CsRGB, false);
    PixelPlane result(rgb, TypeU8, size);
    copy(result, graph.CompositePyramid(), rgb, result.rect(), PointT<int>(0, 0));
    const QByteArray theirs = Nuvra::Test::readWholeFile(path("composite.rgb"));
    ASSERT_EQ(theirs.size(), size.width * size.height * 3);
    const Channel order[] = { ChRed, ChGreen, ChBlue };
    int worst = 0;
    size_t where = 0;
    for (int b = 0; b < 3; ++b) {
        const std::vector<unsigned char> ours = channelBytes(*result.channelReadOnly(order[b]));
        for (size_t p = 0; p < ours.size(); ++p) {
            // Both bytes are widened to int before the subtraction, so 3 against 5 gives 2 and
            // does not wrap to 254. The cast to unsigned char comes first because `char` may be
            // signed, which would turn 200 into -56.
            const int d = std::abs(int(ours[p]) - int(static_cast<unsigned char>(theirs[qsizetype(p) * 3 + b])));
            if (d > worst) {
                worst = d;
                where = p;
            }
        }
    }
    // Two levels of 255 are allowed for rounding in the blending. The message turns the index into
    // x and y: in a width of 48, index 100 is column 4 of row 2.
    EXPECT_LE(worst, 2) << "at " << where % size_t(size.width) << ", " << where / size_t(size.width);
}

// The summary, the sizes offered and the thumbnails: the resource's JPEG as djpeg decodes what
// exiftool extracts, or the merged image reduced.
TEST_F(PsdLayers, InfoAndThumbnails)
{
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    FileFormatPSD format;
    struct Info
    {
        const char* file;
        ImageInfoStruct info;
    };
    const Info infos[] = {
        { "tree.psd", { 48, 40, 8, 3, CsRGB } },
        { "tree_psb.psb", { 48, 40, 8, 3, CsRGB } },
        { "thumb160.psd", { 13, 9, 8, 3, CsRGB } },
    };
    for (const Info& c : infos) {
        SCOPED_TRACE(c.file);
        QFile device(path(c.file));
        ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&device, info)) << format.LastError().toStdString();
        EXPECT_EQ(info.width, c.info.width);
        EXPECT_EQ(info.height, c.info.height);
        EXPECT_EQ(info.bitsPerSample, c.info.bitsPerSample);
        EXPECT_EQ(info.samplesPerPixel, c.info.samplesPerPixel);
        EXPECT_EQ(info.colorSpace, c.info.colorSpace);
    }
    QBuffer notPsd;
    notPsd.setData("8BPS\0\1\0\0\0\0\0\1rest");
    ImageInfoStruct info;
    EXPECT_FALSE(format.GetImageInfo(&notPsd, info)) << "a reserved byte set";
    EXPECT_TRUE(format.GetThumbnailSizes(&notPsd).isEmpty());

    struct Sizes
    {
        const char* file;
        QList<QSize> sizes;
    };
    // The document's own size comes first, the resource's after it. `thumb256.psd` lists only its
    // own size, although a request for 256 below is answered from its resource.
    const Sizes sizes[] = {
        { "thumb160.psd", { QSize(13, 9), QSize(160, 120) } },
        { "thumb256.psd", { QSize(13, 9) } },
        { "tree.psd", { QSize(48, 40) } },
    };
    for (const Sizes& c : sizes) {
        QFile device(path(c.file));
        EXPECT_EQ(format.GetThumbnailSizes(&device), c.sizes) << c.file;
    }

    struct Thumb
    {
        const char* file;
        unsigned size;
        bool fromResource;
    };
    const Thumb thumbs[] = {
        { "thumb160.psd", 160, true }, { "thumb256.psd", 256, true },
        { "thumb160.psd", 256, false }, // too small: the merged image
        { "thumbbad.psd", 160, false }, // no JPEG: the merged image, no error
    };
    for (const Thumb& c : thumbs) {
        SCOPED_TRACE(testing::Message() << c.file << " at " << c.size);
        QFile device(path(c.file));
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&device, image, c.size, nullptr)) << format.LastError().toStdString();
        // The merged image is never enlarged: a request for 160 or 256 still gives 13 x 9.
        if (!c.fromResource) {
            EXPECT_EQ(image.width(), 13);
            EXPECT_EQ(image.height(), 9);
            continue;
        }
        QProcess exiftool;
        exiftool.start("/usr/bin/exiftool", { "-b", "-PhotoshopThumbnail", path(c.file) });
        ASSERT_TRUE(exiftool.waitForFinished(60000) && exiftool.exitCode() == 0) << "exiftool is needed";
        const QByteArray jpeg = exiftool.readAllStandardOutput();
        QProcess djpeg;
        djpeg.start("/usr/bin/djpeg", { "-pnm" });
        djpeg.write(jpeg);
        // Ends djpeg's input, so that it meets an end of file and does not wait for more if the
        // JPEG is cut short.
        djpeg.closeWriteChannel();
        ASSERT_TRUE(djpeg.waitForFinished(60000) && djpeg.exitCode() == 0) << "djpeg is needed";
        QImage reference;
        ASSERT_TRUE(reference.loadFromData(djpeg.readAllStandardOutput(), "PPM"));
        const QImage ours = image.convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(ours.size(), reference.size());
        const QImage theirs = reference.convertToFormat(QImage::Format_RGB888);
        int differing = 0;
        // Only the pixels' bytes are compared, because QImage pads each line to a multiple of
        // four: 13 pixels are 39 bytes in a line of 40, and the last byte is undefined.
        for (int y = 0; y < ours.height(); ++y)
            differing += std::memcmp(ours.constScanLine(y), theirs.constScanLine(y), size_t(ours.width()) * 3) != 0;
        EXPECT_EQ(differing, 0) << "rows";
    }
}

// Program-specific data: the sections the file's resources do not carry.
TEST(PsdFormat, ProgramSpecificData)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> values; // section path, value name
        bool specific;
    };
    // The first two cases mark the border: guide lines in "/NUVRA" alone do not count as
    // program-specific, but a single further value beside them does.
    const Case cases[] = {
        { "standard sections and guide lines",
            { { "/STD", "Width" }, { "/EXIF", "Make" }, { "/NUVRA", "GuidelinesHorz" } }, false },
        { "one more value beside the guide lines",
            { { "/STD", "Width" }, { "/NUVRA", "GuidelinesVert" }, { "/NUVRA", "Other" } }, true },
        { "a section of layer descriptors", { { "/SOLID", "x" } }, true },
    };
    FileFormatPSD format;
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(4, 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shared_ptr<MetaData> metadata(new MetaData);
        for (const auto& [path, name] : c.values)
            metadata.ExclusiveData()
                ->rwGetSection(QString::fromLatin1(path))
                .ExclusiveData()
                ->SetValue(QString::fromLatin1(name), 1);
        BaseCaps present;
        LostFeatures lost;
        format.CollectFeatures(plane, ProfilePtr(), metadata, present, lost);
        // The two flags go together: data that is present and that the file cannot carry is also
        // reported as lost.
        EXPECT_EQ(present.testFlag(CapNuvraSpecific), c.specific);
        EXPECT_EQ(lost.testFlag(LostNuvraSpecific), c.specific);
    }
}

// A plane saved with its transparency becomes one record over the Alpha's opaque bounds.
TEST(PsdFormat, PlaneRecord)
{
    struct Case
    {
        const char* what;
        bool alpha;
        PsdRect rect;
        size_t channels;
    };
    const Case cases[] = {
        { "with Alpha", true, { 2, 1, 5, 3 }, 4 },
        { "without Alpha", false, { 0, 0, 8, 6 }, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelPlane plane(ChannelSet::standardChannels(CsRGB, c.alpha), TypeU8, SizeT<int>(8, 6));
        if (c.alpha) {
            // 200 and not 255, so that partly transparent pixels are shown to count towards the
            // bounds.
            const unsigned char clear = 0, opaque = 200;
            // The whole channel is cleared first, since the fill after it touches only columns 2
            // to 4 and rows 1 to 2. The record is then 5 - 2 = 3 wide and 3 - 1 = 2 high.
            plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &clear);
            plane.channelReadWrite(ChAlpha)->fillRect(RectT<int>(2, 1, 5, 3), &opaque);
        }
        PSDLayerStruct record;
        VisitPixelPlane(record, plane);
        EXPECT_EQ(record.rect, c.rect);
        EXPECT_EQ(record.name, "Layer 1");
        ASSERT_EQ(record.channels.size(), c.channels);
        // Transparency has id -1 and is written before the colours; without it the first entry is
        // red, id 0.
        EXPECT_EQ(record.channels.front().id, c.alpha ? -1 : 0);
        for (const ChannelStruct& entry : record.channels)
            EXPECT_EQ(entry.data->size(), SizeT<int>(c.rect.right - c.rect.left, c.rect.bottom - c.rect.top));
    }
}

} // namespace test_psdlayers
