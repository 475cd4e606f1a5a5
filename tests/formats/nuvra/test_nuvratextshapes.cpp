// Text and shapes layers in the native format: fonts, header fields, gradients, paths, whole
// blocks, and what a stored text may not reach.

#include "formats/nuvra/nuvralayerrecords.h"

#include "formats/nuvra/nuvralayerfile.h"
#include "formats/nuvra/nuvratestfile.h"

#include "datastorage/color/colorexchange.h"
#include "datastorage/gradient/gradientdata.h"
#include "datastorage/gradient/gradientoverlay.h"
#include "document/layers/shapes/shapes.h"
#include "document/layers/shapeslayer.h"
#include "document/layers/textlayer.h"

#include "support/guiapplication.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace test_nuvratextshapes {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::errorOf;
using Nuvra::Test::MemoryReader;
using Nuvra::Test::MemoryWriter;

// The cast is unchecked, so the layer passed in must really be a text layer. The result is a
// reference, not a copy. The tests keep their ReadLayer in a local variable for as long as they
// use it.
const TextLayerData& textOf(const Layer* layer)
{
    return *static_cast<const TextLayer*>(layer)->DataHolder();
}

// Same contract as textOf: the caller vouches for the layer type, and the layer must outlive the
// reference.
const ShapesLayerData& shapesOf(const Layer* layer)
{
    return *static_cast<const ShapesLayer*>(layer)->DataHolder();
}

// Builds a minimal text record for the write tests. It is marked active, which is why
// BlockReadsBackEqual expects exactly one active id after reading. Box size, scale, shear and DPI
// keep their defaults unless the test sets them through record->textData.
PNuvraLayerStruct textRecord(const QString& html, const QFont& font)
{
    PNuvraLayerStruct record;
    record->tag = NuvraLayerTags::TextLayer;
    record->name = QStringLiteral("Text");
    record->active = true;
    auto* d = new TextLayerData;
    // The record's smart pointer takes the new object here. The raw pointer d stays usable for the
    // lines below because the record keeps the data alive.
    record->textData = SmartPtr<TextLayerData>(d);
    // The default font goes in before the HTML, so text runs that name no font of their own are
    // based on it from the start.
    d->document->setDefaultFont(font);
    d->document->setHtml(html);
    return record;
}

TEST(NuvraFonts, WeightsStayOnTheOldScaleInTheFile)
{
    Nuvra::Test::ensureGuiApplication();
    // Each row ties a Qt weight to the number kept in the file. The file scale runs from 0 to 87
    // with uneven steps, so a linear formula cannot replace the table: Light to Normal is 25
    // apart, Normal to Medium 7.
    const struct
    {
        int qt;
        int file;
    } pairs[] = { { QFont::Thin, 0 }, { QFont::ExtraLight, 12 }, { QFont::Light, 25 }, { QFont::Normal, 50 },
        { QFont::Medium, 57 }, { QFont::DemiBold, 63 }, { QFont::Bold, 75 }, { QFont::ExtraBold, 81 },
        { QFont::Black, 87 } };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.qt);
        // Both directions are checked, so each listed weight must survive a write and a read
        // without drifting to a neighbour.
        EXPECT_EQ(FontWeightToFile(p.qt), p.file);
        EXPECT_EQ(FontWeightFromFile(p.file), p.qt);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setWeight(QFont::Weight(p.qt));
        MemoryWriter out;
        WriteFont(*out.file, font);
        // The record starts with the family name at two bytes per character plus a terminator,
        // then a 4-byte size, then the weight. For "DejaVu Sans", 11 characters, the name takes 2
        // * 12 = 24 bytes and the weight starts at 28.
        const qsizetype at = 2 * (font.family().size() + 1) + 4;
        unsigned stored = 0;
        std::memcpy(&stored, out.bytes.constData() + at, 4);
        // Looks at the raw bytes, because a read back alone would also pass if writer and reader
        // shared the same wrong scale.
        EXPECT_EQ(stored, unsigned(p.file));
        MemoryReader in(out.bytes);
        BlockFileStruct view = in.view();
        EXPECT_EQ(ReadFont(view).weight(), p.qt);
    }
    // Between two listed weights the nearer one holds; values beyond the ends take the ends.
    EXPECT_EQ(FontWeightFromFile(70), QFont::Bold);
    // Bold above follows from distance: 70 is 7 away from 63 and 5 away from 75. The value 99 lies
    // past the last entry, 87, and so takes Black.
    EXPECT_EQ(FontWeightFromFile(99), QFont::Black);
    EXPECT_EQ(FontWeightToFile(1000), 87);
}

TEST(NuvraFonts, FieldsReadBack)
{
    Nuvra::Test::ensureGuiApplication();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    font.setItalic(true);
    font.setUnderline(true);
    font.setStrikeOut(true);
    font.setCapitalization(QFont::SmallCaps);
    font.setStyleStrategy(QFont::PreferAntialias);
    MemoryWriter out;
    const long long n = WriteFont(*out.file, font);
    // After the name come 10 bytes: size 4, weight 4, capitalization 1, flags 1. For "DejaVu Sans"
    // that makes 24 + 10 = 34.
    EXPECT_EQ(n, 2 * (font.family().size() + 1) + 10);
    // The last byte packs four yes/no properties, one bit each. Italic, underline, strike-out and
    // prefer-antialias are all set above, so the byte must be 15.
    EXPECT_EQ(int(out.bytes.back()), 1 | 2 | 4 | 8);
    Nuvra::Test::keepSeed(7, out.bytes);
    MemoryReader in(out.bytes);
    BlockFileStruct view = in.view();
    const QFont back = ReadFont(view);
    // The size is stored as a 4-byte float. 10.5 is exact in that type, so comparing for equality
    // is sound; a size such as 10.1 would come back slightly changed.
    EXPECT_EQ(back.pointSizeF(), 10.5);
    EXPECT_EQ(back.family(), font.family());
    EXPECT_TRUE(back.italic());
    EXPECT_TRUE(back.underline());
    EXPECT_TRUE(back.strikeOut());
    EXPECT_EQ(back.capitalization(), QFont::SmallCaps);

    // Sizes no text has are damage; an unknown capitalization is mixed case.
    const auto withSize = [&](float size, unsigned char capitalization) {
        // Changes a copy, so out.bytes stays intact for the other cases. Offsets count from the
        // end of the name: size at +0, weight at +4, capitalization at +8.
        QByteArray bytes = out.bytes;
        const qsizetype at = 2 * (font.family().size() + 1);
        std::memcpy(bytes.data() + at, &size, 4);
        bytes[at + 8] = char(capitalization);
        return bytes;
    };
    // An empty error text marks a case that must read without failing. NaN has its own row because
    // it compares false with every number, so a plain "too small or too large" test would let it
    // through. The cut row drops the final flags byte, which must be reported as reading past the
    // end rather than as damage.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        { "size 0", withSize(0.0f, 0), "Damaged file!" },
        { "size NaN", withSize(std::nanf(""), 0), "Damaged file!" },
        { "size 1e9", withSize(1e9f, 0), "Damaged file!" },
        { "cut in the flags", out.bytes.left(out.bytes.size() - 1), "Read beyond of file!" },
        { "capitalization 9", withSize(12.0f, 9), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryReader r(c.bytes);
        // Declared outside the lambda so that the font read inside it can still be examined after
        // errorOf returns.
        QFont f;
        EXPECT_EQ(errorOf([&] {
            BlockFileStruct v = r.view();
            f = ReadFont(v);
        }),
            QString::fromLatin1(c.error));
        // True for the row with the empty text, where ReadFont succeeded and f holds a real
        // result. In the failing rows f is still the default font and says nothing.
        if (!*c.error) {
            EXPECT_EQ(f.capitalization(), QFont::MixedCase);
        }
    }
}

TEST(NuvraTextLayers, BlockReadsBackEqual)
{
    Nuvra::Test::ensureGuiApplication();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    font.setWeight(QFont::DemiBold);
    const QString html = QStringLiteral("<p>plain <b>bold</b> <i>italic</i> <span style=\"color:#ff0000\">red</span> "
                                        "<span style=\"font-size:18pt\">big</span></p><p>second line</p>");
    // A box of 0 x 0 stands for point text, any other size for text in a box. The two rows also
    // differ in antialias, so both values of that flag are stored and read.
    const struct
    {
        const char* name;
        SizeT<int> box;
        bool antialias;
    } cases[] = { { "point text", SizeT<int>(0, 0), true }, { "box text", SizeT<int>(120, 60), false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PNuvraLayerStruct record = textRecord(html, font);
        TextLayerData* d = record->textData.get();
        d->blockSize = c.box;
        d->antialias = c.antialias;
        // This angle and the scale and shear values below are sums of powers of two, so they are
        // exact in float and in double and can be compared with EXPECT_EQ. All differ from one
        // another, which exposes swapped fields; the two DPI values differ for the same reason.
        d->angle = 12.5f;
        d->scaleX = 1.5;
        d->scaleY = 0.75;
        d->shearX = 0.125;
        d->shearY = -0.25;
        d->SetDPI(PointT<double>(300.0, 150.0));
        const QByteArray file = Nuvra::Test::writeLayerFile(record);
        const Nuvra::Test::ReadLayer read = Nuvra::Test::readLayerFile(file);
        // ASSERT rather than EXPECT: after a failed read there is no layer, and the lines below
        // would dereference a null pointer.
        ASSERT_EQ(read.error, QString());
        ASSERT_TRUE(read.layer());
        EXPECT_EQ(read.layer()->LayerType(), eTextLayer);
        EXPECT_EQ(read.layer()->Name(), QStringLiteral("Text"));
        ASSERT_EQ(read.active.ids.size(), 1u);
        const TextLayerData& back = textOf(read.layer());
        EXPECT_EQ(back.blockSize, c.box);
        EXPECT_EQ(back.antialias, c.antialias);
        EXPECT_EQ(back.angle, 12.5f);
        EXPECT_EQ(back.scaleX, 1.5);
        EXPECT_EQ(back.scaleY, 0.75);
        EXPECT_EQ(back.shearX, 0.125);
        EXPECT_EQ(back.shearY, -0.25);
        EXPECT_EQ(back.dpi.x, 300.0);
        EXPECT_EQ(back.dpi.y, 150.0);
        EXPECT_EQ(back.document->defaultFont().pointSizeF(), 10.5);
        EXPECT_EQ(back.document->defaultFont().weight(), QFont::DemiBold);
        // The font given to textRecord sets no style strategy, so the bit expected here follows
        // the layer's antialias flag. The reader has to carry that flag over into the document's
        // default font.
        EXPECT_EQ(int(back.document->defaultFont().styleStrategy() & QFont::PreferAntialias),
            c.antialias ? int(QFont::PreferAntialias) : 0);
        EXPECT_EQ(back.document->toPlainText(), d->document->toPlainText());
        // Every run keeps its format.
        const QString original = d->document->toHtml();
        // Both documents are exported by the same Qt, and the test asks whether each piece occurs
        // in both or in neither. The HTML is not compared as a whole, so the result does not hang
        // on how Qt arranges its output.
        const QString again = back.document->toHtml();
        for (const char* piece : { "font-weight:700", "font-style:italic", "color:#ff0000", "font-size:18pt" })
            EXPECT_EQ(again.contains(QLatin1String(piece)), original.contains(QLatin1String(piece))) << piece;
        // The raster is filled by the time reading ends, so the layer can be shown without a
        // further step.
        EXPECT_FALSE(back.raster.size().isEmpty());
        // A loaded text must still be editable with undo, so the reader has to hand over the
        // document with undo switched on.
        EXPECT_TRUE(back.document->isUndoRedoEnabled());
    }
}

// Builds a file whose text points at a real picture and a real style sheet on disk, then shows
// that reading it loads neither. Both targets exist and are valid, so a load would succeed and
// show up as a larger layout; with missing files the test would pass for the wrong reason.
TEST(NuvraTextLayers, StoredTextReachesNothingOutsideTheFile)
{
    Nuvra::Test::ensureGuiApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("outside.png"));
    // The picture's size is what the layout checks below rely on: one loaded copy would make the
    // document at least 300 wide and 200 high, past the limits of 300 and 100.
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString sheet = dir.filePath(QStringLiteral("outside.css"));
    {
        // The inner braces end the life of the QFile, which flushes and closes it. Without them
        // the rule could still sit in the write buffer while the layer is read.
        QFile css(sheet);
        ASSERT_TRUE(css.open(QIODevice::WriteOnly));
        css.write("p { font-size: 200pt; }");
    }
    const QUrl fileUrl = QUrl::fromLocalFile(picture);
    // The picture is named twice, as a file URL (%1) and as a bare path (%2), since Qt may resolve
    // the two in different ways. The three-argument arg() replaces all markers in one pass, so a
    // percent sign inside a path is not taken for a marker.
    const QString html = QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%3\"></head>"
                                        "<body><p>a<img src=\"%1\">b<img src=\"%2\">c</p></body></html>")
                             .arg(fileUrl.toString(), picture, QUrl::fromLocalFile(sheet).toString());
    // The crafted text goes straight into the block, as a file would hold it.
    PNuvraLayerStruct record = textRecord(QString(), QFont(QStringLiteral("DejaVu Sans"), 12));
    // Writes the block by hand: layer header, text block, then the table of entries. Going through
    // textRecord would let QTextDocument parse the HTML and write it anew, so the file would not
    // hold the crafted text. The record, with its empty text, serves for the header and the tag.
    const QByteArray file = Nuvra::Test::writeFile([&](NuvraFileStruct& f, TagEntries& top) {
        long long bytes = WriteTypedLayerHeader(f, record);
        TagEntries entries;
        const long long text = f.WriteTextBlock(html);
        entries.emplace_back(NuvraLayerTags::TextHtml, text);
        // The top entry needs the length of the whole block, so the text and the table are added
        // to the header's bytes. A shorter count would cut the block off before its table.
        bytes += text + f.WriteTagsTable(entries);
        top.emplace_back(record->tag, bytes);
    });
    const Nuvra::Test::ReadLayer read = Nuvra::Test::readLayerFile(file);
    ASSERT_EQ(read.error, QString());
    ASSERT_TRUE(read.layer());
    const TextLayerData& back = textOf(read.layer());
    // Makes sure the text itself arrived. An empty document would be small too and would pass the
    // size checks below without proving anything.
    ASSERT_TRUE(back.document->toPlainText().contains(QLatin1Char('b')));
    // The images are not in the layout and not in the document; the style sheet did not apply.
    EXPECT_LT(back.document->size().width(), 300.0);
    EXPECT_LT(back.document->size().height(), 100.0);
    // Neither the document nor a copy of it (what an edit of the layer works on) names the files,
    // so no later layout or render can load them.
    const TextLayerData copy(back);
    for (const QTextDocument* document : { back.document, copy.document }) {
        // Both file names contain "outside", so one search covers the two image sources and the
        // style sheet link.
        const QString again = document->toHtml();
        EXPECT_FALSE(again.contains(QLatin1String("outside"))) << again.toStdString();
        EXPECT_LT(document->size().width(), 300.0);
    }
}

// Checks how pen and fill settings turn into header bytes and back, including values that do not
// come back as they went in.
TEST(NuvraShapes, HeaderCodes)
{
    const struct
    {
        const char* name;
        // Style 0 is written as 1 and reads back as 1, which is why the rows carry a separate
        // styleBack. Styles 4 and 6 come back unchanged.
        int penStyle;
        // Dashes are stored for style 6 alone. The dash-dot row sets one too, yet its expected
        // tail is just the style byte, and the pattern must be empty after reading.
        std::vector<float> dashes;
        int cap, join;
        QByteArray tail; // from the pen style byte on
        int styleBack;
    } cases[] = {
        { "custom dashes", 6, { 4.0f, 2.0f }, Qt::RoundCap, Qt::BevelJoin,
            QByteArray::fromHex("06020000000000804000000040"), 6 },
        { "no pen", 0, {}, Qt::SquareCap, Qt::RoundJoin, QByteArray::fromHex("01"), 1 },
        { "dash-dot", 4, { 9.0f }, Qt::FlatCap, Qt::MiterJoin, QByteArray::fromHex("04"), 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PNuvraLayerStruct record;
        record->tag = NuvraLayerTags::ShapesLayer;
        auto* d = new ShapesLayerData;
        record->shapesData = SmartPtr<ShapesLayerData>(d);
        d->params.penStyle = c.penStyle;
        d->params.dashPattern = c.dashes;
        d->params.capStyle = c.cap;
        d->params.joinStyle = c.join;
        d->params.fillMode = 7;
        MemoryWriter out;
        const long long n = WriteShapesLayerHeader(*out.file, record);
        EXPECT_EQ(n, out.bytes.size());
        // The pen style and its dashes end the header, so comparing from the right avoids counting
        // the fields before them. Hex text makes a mismatch readable in the test output.
        EXPECT_EQ(out.bytes.right(c.tail.size()).toHex(), c.tail.toHex());
        // The record has no name, so the common layer header has the size for a name of length 0,
        // and the fill mode is the first byte after it.
        const qsizetype fill = LayerHeaderSize(0);
        EXPECT_EQ(int(out.bytes[fill]), 0); // a fill mode of no code is stored as none
        MemoryReader in(out.bytes);
        BlockFileStruct view = in.view();
        const PNuvraLayerStruct back = ReadShapesLayerHeader(view);
        const ShapesLayerData::sParamsFill& p = back->shapesData->params;
        EXPECT_EQ(p.penStyle, c.styleBack);
        EXPECT_EQ(p.capStyle, c.cap);
        EXPECT_EQ(p.joinStyle, c.join);
        EXPECT_EQ(p.fillMode, 0);
        EXPECT_EQ(p.dashPattern, c.styleBack == 6 ? c.dashes : std::vector<float>());
    }
}

TEST(NuvraShapes, PathAndGradientRecords)
{
    // Three move and line elements: 6 + 3 x 17 bytes.
    SharedPtr<Shape_Elements> path(new Shape_Elements);
    // The path sits in a shared pointer, and changes go through exclusiveData(), which gives write
    // access. Elements are listed as x, y, type; type 0 is a move and 1 a line.
    Shape_Elements* own = path.exclusiveData();
    own->rwElements() = { { 1.0, 2.0, 0 }, { 10.5, 2.0, 1 }, { 10.5, -7.25, 1 } };
    own->SetCreateMode(Shape_Elements::Subtract);
    own->SetConvex(true);
    MemoryWriter out;
    EXPECT_EQ(WriteShape(*out.file, path), 57);
    QByteArray bytes = out.bytes;
    // An element is two 8-byte coordinates and a type byte, 17 in all. The third type is at 6 + 34
    // + 16 = 56, the last of the 57 bytes. The unknown type 7 must read as 0, a move, and not as
    // an error.
    bytes[6 + 2 * 17 + 16] = 7; // the last element's type
    MemoryReader in(bytes);
    BlockFileStruct view = in.view();
    const SharedPtr<Shape_Elements> back = ReadShape(view);
    ASSERT_EQ(back->Elements().size(), 3u);
    EXPECT_EQ(back->Elements()[1].x, 10.5);
    EXPECT_EQ(back->Elements()[1].type, 1);
    EXPECT_EQ(back->Elements()[2].type, 0);
    EXPECT_EQ(back->CreateMode(), Shape_Elements::Subtract);
    EXPECT_TRUE(back->Convex());

    // A gradient of one stop reads as the default two with the stored smoothness.
    GradientData one;
    // One stop cannot span a gradient, so the reader falls back to the default pair of stops, the
    // second at position 1.0. The smoothness, 37, must still be taken from the file.
    one.points.resize(1);
    one.smoothness = 37;
    MemoryWriter g;
    WriteGradientData(*g.file, one);
    MemoryReader gin(g.bytes);
    BlockFileStruct gview = gin.view();
    const GradientData gback = ReadGradientData(gview);
    EXPECT_EQ(gback.smoothness, 37);
    ASSERT_EQ(gback.points.size(), 2u);
    EXPECT_EQ(gback.points[1].position, 1.0f);

    // The overlay record is 43 bytes; a style byte above 4 is linear.
    GradientOverlayPolar overlay;
    overlay.style = GradientRadial;
    overlay.opacity = 40;
    overlay.mode = 5;
    overlay.reverse = true;
    overlay.dither = false;
    overlay.offsetX = 0.25;
    overlay.offsetY = -0.5;
    overlay.angle = 33.0;
    overlay.scale = 1.75;
    MemoryWriter o;
    EXPECT_EQ(WriteGradientOverlay(*o.file, overlay), 43);
    // Byte 10 holds the style. The first pass writes back the value already there and so is a
    // plain round trip; the second puts in 9, which must read as linear while the remaining fields
    // stay as stored.
    for (char style : { char(GradientRadial), char(9) }) {
        QByteArray ob = o.bytes;
        ob[10] = style;
        MemoryReader oin(ob);
        BlockFileStruct oview = oin.view();
        const GradientOverlayPolar oback = ReadGradientOverlay(oview);
        EXPECT_EQ(oback.style, style == 9 ? int(GradientLinear) : int(GradientRadial));
        EXPECT_EQ(oback.opacity, 40);
        EXPECT_EQ(oback.mode, 5);
        EXPECT_TRUE(oback.reverse);
        EXPECT_FALSE(oback.dither);
        EXPECT_EQ(oback.offsetX, 0.25);
        EXPECT_EQ(oback.offsetY, -0.5);
        EXPECT_EQ(oback.angle, 33.0);
        EXPECT_EQ(oback.scale, 1.75);
    }
}

// Builds a shapes record with many settings away from the obvious, shared by the round trip and
// the cut test. It does not set active, so the round trip expects no active id.
PNuvraLayerStruct shapesRecord()
{
    PNuvraLayerStruct record;
    record->tag = NuvraLayerTags::ShapesLayer;
    record->name = QStringLiteral("Shapes");
    record->offset = PointT<int>(3, 4);
    auto* d = new ShapesLayerData;
    record->shapesData = SmartPtr<ShapesLayerData>(d);
    ShapesLayerData::sParamsFill& p = d->params;
    p.fillMode = 2;
    p.gradient.points[0].color = ColorExchange(QColor(255, 0, 0));
    GradientPoint middle;
    middle.position = 0.4f;
    middle.opacity = 60;
    middle.opacityEnabled = false;
    middle.color = ColorExchange(QColor(0, 128, 0));
    // Added to the stops the gradient already has, so the stored list holds a middle stop with its
    // own opacity settings as well as the ends.
    p.gradient.AddPoint(middle);
    p.gradient.smoothness = 70;
    p.gradientType = GradientAngle;
    p.fillOpacity = 80;
    p.reverse = true;
    p.offsetX = 0.1;
    p.angle = 45.0;
    p.scale = 0.5;
    p.alignWithLayer = false;
    p.penEnabled = 1;
    // Style 6 is needed for the dash pattern on the next line to reach the file. With another
    // style the dashes would be dropped and the comparison of params would fail.
    p.penStyle = 6;
    p.dashPattern = { 3.0f, 1.5f, 0.5f, 1.5f };
    p.capStyle = Qt::RoundCap;
    p.joinStyle = Qt::RoundJoin;
    p.penWidth = 3;
    p.penColor = ColorExchange(QColor(0, 0, 255));
    p.penOpacity = 70;
    Shapes* shapes = d->shapes.exclusiveData();
    shapes->angle = 15.0f;
    shapes->scaleX = 1.25;
    SharedPtr<Shape_Elements> a(new Shape_Elements);
    // This path uses moves and lines and returns to its first point, (2, 2). The second one adds a
    // cubic curve and a different create mode, so curve elements are covered as well.
    a.exclusiveData()->rwElements() = { { 2, 2, 0 }, { 30, 2, 1 }, { 30, 20, 1 }, { 2, 2, 1 } };
    SharedPtr<Shape_Elements> b(new Shape_Elements);
    b.exclusiveData()->moveTo(10, 10);
    b.exclusiveData()->cubicTo(PointT<double>(20, 0), PointT<double>(30, 30), PointT<double>(40, 10));
    b.exclusiveData()->SetCreateMode(Shape_Elements::Intersect);
    // The order matters: the round trip compares the paths by index.
    shapes->shapes = { a, b };
    return record;
}

TEST(NuvraShapesLayers, BlockReadsBackEqual)
{
    const PNuvraLayerStruct record = shapesRecord();
    const Nuvra::Test::ReadLayer read = Nuvra::Test::readLayerFile(Nuvra::Test::writeLayerFile(record));
    ASSERT_EQ(read.error, QString());
    ASSERT_TRUE(read.layer());
    EXPECT_EQ(read.layer()->LayerType(), eShapesLayer);
    EXPECT_TRUE(read.active.ids.empty());
    const ShapesLayerData& back = shapesOf(read.layer());
    // One comparison covers fill, gradient and pen settings together, so a failure here does not
    // say which field differs.
    EXPECT_TRUE(back.params == record->shapesData->params);
    EXPECT_EQ(back.shapes->angle, 15.0f);
    EXPECT_EQ(back.shapes->scaleX, 1.25);
    ASSERT_EQ(back.shapes->shapes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Shape_Elements& want = *record->shapesData->shapes->shapes[i];
        const Shape_Elements& got = *back.shapes->shapes[i];
        EXPECT_EQ(got.CreateMode(), want.CreateMode());
        // ASSERT, since the loop below indexes both lists with the same j and must not run past
        // the shorter one.
        ASSERT_EQ(got.Elements().size(), want.Elements().size());
        for (std::size_t j = 0; j < got.Elements().size(); ++j) {
            EXPECT_EQ(got.Elements()[j].x, want.Elements()[j].x);
            EXPECT_EQ(got.Elements()[j].y, want.Elements()[j].y);
            EXPECT_EQ(got.Elements()[j].type, want.Elements()[j].type);
        }
    }
    EXPECT_FALSE(back.raster.size().isEmpty());

    // Without the paths entry: a shapes layer without paths.
    const QByteArray noPaths = Nuvra::Test::writeLayerFile(record, [](TagEntries& entries) {
        // The entry is renamed and not removed, so the path bytes stay in the block and the other
        // entries keep their places. Tag 1000 is unknown to the reader, which has to pass over it
        // and deliver a layer with an empty path list.
        for (auto& e : entries)
            if (e.first == NuvraLayerTags::ShapesPaths)
                e.first = 1000;
    });
    const Nuvra::Test::ReadLayer bare = Nuvra::Test::readLayerFile(noPaths);
    ASSERT_EQ(bare.error, QString());
    ASSERT_TRUE(bare.layer());
    EXPECT_TRUE(shapesOf(bare.layer()).shapes->shapes.empty());
}

TEST(NuvraShapesLayers, DamagedRecordsAreRefused)
{
    MemoryWriter out;
    SharedPtr<Shape_Elements> path(new Shape_Elements);
    path.exclusiveData()->rwElements() = { { 1, 2, 0 }, { 3, 4, 1 } };
    WriteShape(*out.file, path);
    // Returns a copy of the good 40-byte record (6 + 2 * 17) with some bytes overwritten at the
    // given offset, so each case carries a single fault.
    const auto patched = [&](qsizetype at, const void* value, int size) {
        QByteArray b = out.bytes;
        std::memcpy(b.data() + at, value, std::size_t(size));
        return b;
    };
    // The element count is the 4-byte field at offset 2. This value would need about 36.5 billion
    // bytes of elements where 34 follow, and must end as a read past the end.
    const unsigned hugeCount = 0x7fffffffu;
    const double nan = std::nan("");
    // A finite number, so a test for NaN alone would not catch it. It lands in the y of the second
    // element: 6 + 17 + 8 = offset 31.
    const double far = 1e12;
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        { "element count past the record", patched(2, &hugeCount, 4), "Read beyond of file!" },
        { "coordinate NaN", patched(6, &nan, 8), "Damaged file!" },
        { "coordinate 1e12", patched(6 + 17 + 8, &far, 8), "Damaged file!" },
        { "cut in an element", out.bytes.left(out.bytes.size() - 3), "Read beyond of file!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryReader in(c.bytes);
        EXPECT_EQ(errorOf([&] {
            BlockFileStruct view = in.view();
            ReadShape(view);
        }),
            QString::fromLatin1(c.error));
    }

    // Every cut of a text or a shapes layer block fails with a text and inserts nothing.
    Nuvra::Test::ensureGuiApplication();
    for (const PNuvraLayerStruct& record :
        { textRecord(QStringLiteral("<p>a <b>b</b></p>"), QFont(QStringLiteral("DejaVu Sans"))), shapesRecord() }) {
        MemoryWriter block;
        Nuvra::Test::writeLayerBlock(*block.file, record);
        // Tries each length from one byte up to one short of the full block, so the cut falls
        // inside every field in turn. The full length is left out because it would read correctly.
        for (qsizetype n = 1; n < block.bytes.size(); ++n) {
            const QByteArray file = Nuvra::Test::writeFile([&](NuvraFileStruct& f, TagEntries& top) {
                f.WriteBuffer(reinterpret_cast<const unsigned char*>(block.bytes.constData()), n);
                // The entry gives the cut length n, so the file around the block is consistent and
                // the error has to come from reading the layer itself.
                top.emplace_back(record->tag, n);
            });
            const Nuvra::Test::ReadLayer read = Nuvra::Test::readLayerFile(file);
            EXPECT_FALSE(read.error.isEmpty()) << record->tag << " cut at " << n;
            // Checked besides the error text: a reader that reports a failure but leaves a
            // half-read layer in the document would fail here.
            EXPECT_FALSE(read.layer());
        }
    }
}

} // namespace test_nuvratextshapes
