/*
 * Most tests here build a shapes layer with makeShapesLayer, which fits the offset to the paths
 * and renders once, and then read single pixels or whole channels of its raster. Several go on to
 * edit the data holder and call UpdateRasterPlane again, since changed paths or parameters reach
 * the pixels only through a new render. Others move, rotate or clone the layer and check what is
 * redrawn, shared or left alone. The LayerBufferMgr passed along holds the cached outlines and
 * gradients, so whether two renders use the same one matters to the result.
 */
#include "document/layers/shapeslayer.h"

#include "document/layers/shapes/shapesfixture.h"
#include "support/planeimage.h"
#include "support/pythonoracle.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace test_shapeslayer {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Test;
using Params = ShapesHolder::sParamsFill;

// Only the fill colour and opacity are set. The stroke stays at its default, off, so the painted
// area is the path itself without a margin.
Params solid(const QColor& colour, int opacity = 100)
{
    Params p;
    p.fillColor = ColorExchange(colour);
    p.fillOpacity = opacity;
    return p;
}

ShapePtr ellipsePath(double cx, double cy, double rx, double ry)
{
    // The handle factor for a quarter arc, scaled separately by each radius: for radii 55 and 33
    // the handles are about 30.38 long horizontally and 18.23 vertically.
    constexpr double k = 0.5522847498307936;
    ShapePtr s(new Shape_Elements);
    Shape_Elements* e = s.exclusiveData();
    e->moveTo(cx + rx, cy);
    e->cubicTo({ cx + rx, cy + k * ry }, { cx + k * rx, cy + ry }, { cx, cy + ry });
    e->cubicTo({ cx - k * rx, cy + ry }, { cx - rx, cy + k * ry }, { cx - rx, cy });
    e->cubicTo({ cx - rx, cy - k * ry }, { cx - k * rx, cy - ry }, { cx, cy - ry });
    e->cubicTo({ cx + k * rx, cy - ry }, { cx + rx, cy - k * ry }, { cx + rx, cy });
    return s;
}

// Coordinates count from the corner of the raster, not of the document, so the layer's offset
// plays no part. The byte is widened to int, which lets a failed comparison print a number.
int alphaAt(const PixelPlane& plane, int x, int y)
{
    unsigned char v = 0;
    getData(*plane.channelReadOnly(ChAlpha), RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

TEST(ShapesLayer, SolidSquare)
{
    struct Case
    {
        const char* name;
        int opacity;
        int inside;
    };
    // Half of 255 is 127.5, which is expected to round up to 128.
    const Case cases[] = { { "opaque", 100, 255 }, { "fill opacity 50", 50, 128 } };
    for (const Case& c : cases) {
        LayerBufferMgr mgr;
        tRegion<int> changed;
        auto layer = makeShapesLayer(
            { rectPath(0, 0, 10, 10) }, solid(Qt::red, c.opacity), mgr, {}, SizeT<int>(100, 100), &changed);
        const PixelPlane& r = layer->RasterPlane();
        // The raster is larger than the shape: its sides are whole multiples of 64, so 10 pixels
        // need 64. The reported change and the opacity bounds below still cover only the 10 x 10
        // that were painted.
        EXPECT_EQ(r.size(), (SizeT<int>(64, 64))) << c.name;
        EXPECT_EQ(changed.BoundsBox(), (RectT<int>(0, 0, 10, 10))) << c.name;
        const std::vector<unsigned char> alpha = channelBytes(r, ChAlpha);
        const std::vector<unsigned char> red = channelBytes(r, ChRed);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The edges lie on whole pixels, so no pixel is partly covered and each one is
                // either full or empty.
                const bool in = x < 10 && y < 10;
                ASSERT_EQ(alpha[std::size_t(y * 64 + x)], in ? c.inside : 0) << c.name << " at " << x << ", " << y;
                if (in) {
                    // Colour is stored without being multiplied by alpha. At opacity 50 a
                    // premultiplied red would read about 128 here instead of 255.
                    ASSERT_EQ(red[std::size_t(y * 64 + x)], 255) << c.name << ": straight colour";
                }
            }
        EXPECT_EQ(layer->OpacityBounds(), (RectT<int>(0, 0, 10, 10))) << c.name;
    }
}

TEST(ShapesLayer, ExtraBounds)
{
    struct Case
    {
        const char* name;
        int penEnabled, width, join, margin;
    };
    // With round joins the margin is half the width in whole pixels, 3 / 2 = 1. Miter joins stick
    // out further and get twice the width, 2 to 4 and 5 to 10, except that a stroke of width 1
    // needs no margin even then.
    const Case cases[] = {
        { "stroke off", 0, 5, 0, 0 },
        { "width 1", 1, 1, 0, 0 },
        { "width 3, round joins", 1, 3, 128, 1 },
        { "width 2, miter joins", 1, 2, 0, 4 },
        { "width 5, miter joins", 1, 5, 0, 10 },
    };
    for (const Case& c : cases) {
        ShapesHolder h;
        h.params.penEnabled = c.penEnabled;
        h.params.penWidth = c.width;
        h.params.joinStyle = c.join;
        EXPECT_EQ(h.ExtraBounds(), c.margin) << c.name;
    }
}

TEST(ShapesLayer, ParamsEquality)
{
    // The common starting point has the stroke on and a dash pattern set, so that a case can
    // change one field or switch off the part that uses it.
    Params dashed;
    dashed.penEnabled = 1;
    dashed.penStyle = 6;
    dashed.dashPattern = { 2, 1 };
    struct Case
    {
        const char* name;
        std::function<void(Params&, Params&)> change;
        bool equal;
    };
    // Fields that can't be seen are left out of the comparison: the fill colour unless the fill is
    // solid, the pen colour and dashes while the stroke is off. Pen width is the exception and
    // counts even then. Gradient offsets may differ by up to 1e-6, whereas the angle is compared
    // exactly, so 1e-9 already makes a difference.
    const Case cases[] = {
        { "fill colour under a gradient",
            [](Params& a, Params& b) { a.fillMode = b.fillMode = 2, b.fillColor = ColorExchange(QColor(Qt::red)); },
            true },
        { "fill colour without fill",
            [](Params& a, Params& b) { a.fillMode = b.fillMode = 0, b.fillColor = ColorExchange(QColor(Qt::red)); },
            true },
        { "fill colour of a solid fill", [](Params&, Params& b) { b.fillColor = ColorExchange(QColor(Qt::red)); },
            false },
        { "dash patterns differ",
            [](Params&, Params& b) {
                b.dashPattern = { 4, 2 };
            },
            false },
        { "dash patterns, stroke off",
            [](Params& a, Params& b) {
                // The stroke goes off on both sides and only b gets other dashes, so the pattern
                // is the one field that could make them unequal.
                a.penEnabled = b.penEnabled = 0, b.dashPattern = { 4, 2 };
            },
            true },
        { "pen width, stroke off", [](Params& a, Params& b) { a.penEnabled = b.penEnabled = 0, b.penWidth = 7; },
            false },
        { "pen colour, stroke off",
            [](Params& a, Params& b) { a.penEnabled = b.penEnabled = 0, b.penColor = ColorExchange(QColor(Qt::red)); },
            true },
        { "gradient offset within 1e-6", [](Params& a, Params& b) { a.fillMode = b.fillMode = 2, b.offsetX = 5e-7; },
            true },
        { "gradient angle", [](Params& a, Params& b) { a.fillMode = b.fillMode = 2, b.angle = 1e-9; }, false },
    };
    for (const Case& c : cases) {
        // Both sides start again from the same value for each case, so no change carries over to
        // the next.
        Params a = dashed, b = dashed;
        c.change(a, b);
        EXPECT_EQ(a == b, c.equal) << c.name;
    }
}

TEST(ShapesLayer, OffsetFollowsThePaths)
{
    LayerBufferMgr mgr;
    ShapesLayer layer;
    ShapesLayer::DataHolderPtr holder(new ShapesHolder);
    holder.exclusiveData()->shapes.exclusiveData()->shapes = { rectPath(12, 7, 20, 20) };
    holder.exclusiveData()->params.penEnabled = 1;
    holder.exclusiveData()->params.penWidth = 2;
    holder.exclusiveData()->params.joinStyle = 64; // bevel: margin 1
    // The last width set is the one that counts: 4 / 2 = 2.
    holder.exclusiveData()->params.penWidth = 4; // margin 2
    layer.SetDataHolder(holder);
    layer.SetOffset(PointT<int>(100, 50));
    const sDocXForm form = layer.GetXForm(mgr, true);
    UpdateShapeLayerOffset(layer.rwDataHolder().exclusiveData(), &layer, form, mgr);
    // The offset takes up the position of the path less the margin: 100 + 12 - 2 = 110 and 50 + 7
    // - 2 = 55.
    EXPECT_EQ(layer.Offset(), (PointT<int>(110, 55)));
    // The points move the opposite way by 10 and 5, from (12, 7) to (2, 2). The shape stays where
    // it was in the document, and the margin is left free for the stroke.
    EXPECT_EQ(layer.DataHolder()->shapes->shapes[0]->Elements()[0].x, 2);
    EXPECT_EQ(layer.DataHolder()->shapes->shapes[0]->Elements()[0].y, 2);
}

TEST(ShapesLayer, RasterSizeRule)
{
    struct Case
    {
        const char* name;
        int side;
        SizeT<int> raster;
    };
    // The ratio compares areas, the old raster against the new shape: 512 * 512 / (450 * 450) =
    // 1.29 and 512 * 512 / (400 * 400) = 1.64. A replaced plane is sized anew, and 400 rounds up
    // to 448, which is 7 * 64.
    const Case cases[] = {
        { "450: ratio 1.29 keeps the plane", 450, { 512, 512 } },
        { "400: ratio 1.64 replaces it", 400, { 448, 448 } },
    };
    for (const Case& c : cases) {
        LayerBufferMgr mgr;
        auto layer = makeShapesLayer({ rectPath(0, 0, 512, 512) }, solid(Qt::blue), mgr);
        ASSERT_EQ(layer->RasterPlane().size(), (SizeT<int>(512, 512))) << c.name;
        ShapesHolder* h = layer->rwDataHolder().exclusiveData();
        // The layer already holds a full 512 x 512 square, so each case renders a smaller shape
        // over old content.
        h->shapes.exclusiveData()->shapes = { rectPath(0, 0, c.side, c.side) };
        h->UpdateRasterPlane(tRegion<int>(), SizeT<int>(1000, 1000), layer->Offset(), mgr, nullptr);
        EXPECT_EQ(layer->RasterPlane().size(), c.raster) << c.name;
        // This pixel lies just right of the new square but inside both the old one and the raster,
        // so leftover content would read 255.
        EXPECT_EQ(alphaAt(layer->RasterPlane(), c.side + 5, 5), 0) << c.name << ": the old content is cleared";
        EXPECT_EQ(alphaAt(layer->RasterPlane(), c.side - 1, c.side - 1), 255) << c.name;
    }
}

// Wider than the 2048-pixel paint buffer: painted in two tile columns that meet without a seam.
TEST(ShapesLayer, WideShapeInTwoTileColumns)
{
    LayerBufferMgr mgr;
    auto layer = makeShapesLayer({ rectPath(0, 0, 3000, 40) }, solid(Qt::green), mgr, {}, SizeT<int>(4000, 100));
    const PixelPlane& r = layer->RasterPlane();
    // 3000 rounds up to 47 * 64 = 3008, and 40 to 64.
    EXPECT_EQ(r.size(), (SizeT<int>(3008, 64)));
    // Columns 2047 and 2048 are the two sides of the seam; 0 and 2999 are the outermost painted
    // ones.
    for (int x : { 0, 2047, 2048, 2999 })
        EXPECT_EQ(alphaAt(r, x, 20), 255) << x;
    EXPECT_EQ(alphaAt(r, 3000, 20), 0);
    EXPECT_EQ(layer->OpacityBounds(), (RectT<int>(0, 0, 3000, 40)));
}

TEST(ShapesLayer, NothingToDraw)
{
    LayerBufferMgr mgr;
    auto layer = makeShapesLayer({ rectPath(0, 0, 30, 30) }, solid(Qt::red), mgr);
    // Something has to be visible first, or the empty bounds at the end would prove nothing.
    ASSERT_FALSE(layer->OpacityBounds().isEmpty());
    ShapesHolder* h = layer->rwDataHolder().exclusiveData();
    // The fill goes off and the stroke was never on, so this render has nothing to paint.
    h->params.fillMode = 0;
    tRegion<int> changed;
    h->UpdateRasterPlane(tRegion<int>(), SizeT<int>(100, 100), layer->Offset(), mgr, &changed);
    // The change covers the whole raster rather than the old 30 x 30 square.
    EXPECT_EQ(changed.BoundsBox(), layer->RasterPlane().rect());
    EXPECT_TRUE(layer->OpacityBounds().isEmpty());

    ShapesLayer bare;
    EXPECT_TRUE(bare.OpacityBounds().isEmpty()) << "no holder: no bounds";
}

TEST(ShapesLayer, RotatedList)
{
    LayerBufferMgr mgr;
    auto layer = makeShapesLayer({ rectPath(0, 0, 200, 20) }, solid(Qt::black), mgr);
    sDocXForm form = layer->GetXForm(mgr, true);
    form.angle = 45;
    // The box stays the same. The call follows the new angle because the transform is set up in
    // that order: parameters first, then the contents box.
    form.ContentsResize(form.contents.topLeft(), form.contents.size());
    // The copy starts out with the same data as the source, so Transform must separate the two
    // before it writes the new angle.
    ShapesLayer turned(*layer);
    turned.Transform(layer.get(), form, SizeT<int>(1000, 1000), mgr, XFormStrategy(), nullptr);
    EXPECT_NEAR(turned.DataHolder()->shapes->angle, 45, 1e-4);
    EXPECT_EQ(layer->DataHolder()->shapes->angle, 0) << "the source keeps its own";
    const PixelPlane& r = turned.RasterPlane();
    // The diagonal band's box is about 156 x 156; its corners away from the band stay clear.
    EXPECT_GE(r.width(), 156);
    // The band runs from the top left corner to the bottom right, so the other two corners are
    // empty and the centre is covered. Its box measures (200 + 20) / 1.414, about 155.6, on each
    // side.
    EXPECT_EQ(alphaAt(r, 2, 150), 0);
    EXPECT_EQ(alphaAt(r, 150, 2), 0);
    EXPECT_EQ(alphaAt(r, 78, 78), 255);

    ShapesLayer unchanged(*layer);
    unchanged.Transform(layer.get(), sDocXForm(), SizeT<int>(1000, 1000), mgr, XFormStrategy(), nullptr);
    // The same data pointer shows that the holder wasn't even copied, let alone rendered again.
    EXPECT_EQ(unchanged.DataHolder().data(), layer->DataHolder().data()) << "an unset transform does nothing";
}

// Only the end stops are recoloured, red at the start and blue at the end. The flag decides what
// the gradient is stretched over: the painted area when true, the document when false.
Params gradient(bool align)
{
    Params p;
    p.fillMode = 2;
    p.gradient.points.front().color = ColorExchange(QColor(Qt::red));
    p.gradient.points.back().color = ColorExchange(QColor(Qt::blue));
    p.alignWithLayer = align;
    return p;
}

int channelAt(const PixelPlane& plane, Channel c, int x, int y)
{
    unsigned char v = 0;
    getData(*plane.channelReadOnly(c), RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

TEST(ShapesLayer, GradientFill)
{
    LayerBufferMgr mgr;
    auto aligned = makeShapesLayer({ rectPath(0, 0, 100, 20) }, gradient(true), mgr);
    const PixelPlane& a = aligned->RasterPlane();
    // The samples lie one pixel in from either end of the 100, where the other colour has already
    // begun to mix in, hence 240 and not 255.
    EXPECT_GT(channelAt(a, ChRed, 1, 10), 240) << "the gradient spans the painted area";
    EXPECT_GT(channelAt(a, ChBlue, 98, 10), 240);
    EXPECT_EQ(channelAt(a, ChAlpha, 50, 10), 255);

    // Rendering again with the same parameters reuses the drawn plane: a mark in it survives.
    Private::sShapesLayerCache* cache = Private::_GetShapesLayerCache_(mgr);
    // Opaque green, a colour that a blend from red to blue doesn't contain. Green in the raster
    // afterwards can only have come from the cached plane.
    const unsigned char mark[4] = { 0, 255, 0, 255 };
    fill(cache->gradientPlanes[0], RectT<int>(50, 0, 51, 20), mark,
        PixelFormat(ChannelSet::standardChannels(CsRGB, true), TypeU8));
    // The document size matches the default used for the first render, so nothing the gradient
    // depends on has changed.
    aligned->rwDataHolder().exclusiveData()->UpdateRasterPlane(
        tRegion<int>(), SizeT<int>(1000, 1000), aligned->Offset(), mgr, nullptr);
    EXPECT_EQ(channelAt(aligned->RasterPlane(), ChGreen, 50, 10), 255) << "no second drawing";

    // Tied to the document: a move shifts the shape over a gradient that stays put.
    LayerBufferMgr docMgr;
    // The gradient spans the 400 pixels of the document. At x = 10 it has gone 2.5 percent of the
    // way, a blue of about 6; after the move by 300 it is at 310 / 400, a blue of about 198, which
    // clears the required rise of 150.
    auto fixed = makeShapesLayer({ rectPath(0, 0, 20, 20) }, gradient(false), docMgr, { 0, 0 }, SizeT<int>(400, 100));
    const int before = channelAt(fixed->RasterPlane(), ChBlue, 10, 10);
    fixed->Translate(PointT<int>(300, 0), SizeT<int>(400, 100), docMgr, XFormStrategy());
    EXPECT_GT(channelAt(fixed->RasterPlane(), ChBlue, 10, 10), before + 150) << "redrawn at the new place";

    LayerBufferMgr solidMgr;
    auto plain = makeShapesLayer({ rectPath(0, 0, 20, 20) }, solid(Qt::red), solidMgr);
    // Only the address is kept. If it is unchanged after the move, the pixels were neither
    // replaced nor copied.
    const DataChannel* red = plain->RasterPlane().channelReadOnly(ChRed);
    plain->Translate(PointT<int>(300, 0), SizeT<int>(400, 100), solidMgr, XFormStrategy());
    EXPECT_EQ(plain->RasterPlane().channelReadOnly(ChRed), red) << "a solid fill only moves";
    EXPECT_EQ(plain->Offset(), (PointT<int>(300, 0)));
}

TEST(ShapesLayer, GradientUnderAStroke)
{
    LayerBufferMgr mgr;
    Params p = gradient(true);
    p.penEnabled = 1;
    // Half of the stroke lies on each side of the path's edge at x = 3, so it covers columns 0 to
    // 5. Column 1 is outside the path, column 3 is on the edge, and column 50 is well inside. The
    // gradient has no green of its own, which makes that channel a measure of the stroke.
    p.penWidth = 6;
    p.joinStyle = 128;
    p.penColor = ColorExchange(QColor(Qt::green));
    auto layer = makeShapesLayer({ rectPath(0, 0, 100, 60) }, p, mgr);
    const PixelPlane& r = layer->RasterPlane();
    // The path's box starts at the margin 3; its edge runs at x = 3.
    EXPECT_GT(channelAt(r, ChGreen, 3, 30), 240) << "the pen colour over the gradient";
    EXPECT_LT(channelAt(r, ChGreen, 50, 30), 20) << "the gradient inside";
    EXPECT_EQ(channelAt(r, ChAlpha, 1, 30), 255) << "the stroke outside the path is opaque";
}

// A duplicated layer edited on its own: each renders its own outline from one manager.
TEST(ShapesLayer, DuplicateThenEdit)
{
    LayerBufferMgr mgr;
    auto original = makeShapesLayer({ rectPath(0, 0, 40, 40) }, solid(Qt::red), mgr);
    // Clone hands over a raw pointer, and the unique_ptr takes ownership of it.
    std::unique_ptr<ShapesLayer> copy(original->Clone());
    ShapesHolder* h = copy->rwDataHolder().exclusiveData();
    // Holder, list and path may each still be shared with the original, so each level is made
    // exclusive before the write. Element 2 is the corner (40, 40); moved to (20, 40), it slants
    // the right edge, which at y = 35 lies at x = 22.5 and leaves pixel (35, 35) outside.
    h->shapes.exclusiveData()->shapes[0].exclusiveData()->rwElements()[2].x = 20;
    // Writing to the elements directly bypasses the drawing calls, so the change has to be flagged
    // by hand, as polygonPath does.
    h->shapes.exclusiveData()->shapes[0].exclusiveData()->SetDirtyBoundsBox(true);
    h->UpdateRasterPlane(tRegion<int>(), SizeT<int>(100, 100), copy->Offset(), mgr, nullptr);
    // The original renders last, after the copy has used the same manager. An outline cached for
    // both would give it the slanted edge.
    original->rwDataHolder().exclusiveData()->UpdateRasterPlane(
        tRegion<int>(), SizeT<int>(100, 100), original->Offset(), mgr, nullptr);
    EXPECT_EQ(alphaAt(copy->RasterPlane(), 35, 35), 0) << "the copy shows its edit";
    EXPECT_EQ(alphaAt(original->RasterPlane(), 35, 35), 255) << "the original keeps its square";
}

TEST(ShapesLayer, ManyLayersLeaveTheCacheSmall)
{
    LayerBufferMgr mgr;
    // The returned layer isn't kept, so it is destroyed at the end of each round together with its
    // two paths. Without cleanup the store would grow to 2000 entries.
    for (int i = 0; i < 1000; ++i)
        makeShapesLayer({ rectPath(0, 0, 8, 8), rectPath(4, 4, 8, 8) }, solid(Qt::red), mgr);
    EXPECT_LT(Private::_GetShapePathStore_(mgr)->Size(), 600u);
}

// Coverage of filled curves against cairo filling the same Béziers (even-odd, antialiased).
TEST(ShapesLayer, CoverageAgainstCairo)
{
    struct Case
    {
        const char* name;
        std::vector<ShapePtr> paths;
    };
    const Case cases[] = {
        { "ellipse", { ellipsePath(60, 40, 55, 33) } },
        { "slanted quadrilateral", { polygonPath({ { 3, 5 }, { 90, 12.5 }, { 70.25, 70 }, { 10.5, 50 } }) } },
        { "curved star",
            { polygonPath({ { 50, 0 }, { 61, 35 }, { 98, 35 }, { 68, 57 }, { 79, 91 }, { 50, 70 }, { 21, 91 },
                { 32, 57 }, { 2, 35 }, { 39, 35 } }) } },
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        LayerBufferMgr mgr;
        auto layer = makeShapesLayer(c.paths, solid(Qt::black), mgr);
        const PixelPlane& r = layer->RasterPlane();
        const std::vector<unsigned char> ours = channelBytes(r, ChAlpha);
        // Each case overwrites the same file, and the temporary directory takes it away at the
        // end.
        const QString raw = dir.filePath(QStringLiteral("alpha.raw"));
        ASSERT_TRUE(writeFile(raw, QByteArray(reinterpret_cast<const char*>(ours.data()), qsizetype(ours.size()))));
        QString elements;
        // The points are read back from the rendered layer, not from the case, because fitting the
        // offset has shifted them to match the raster. Seventeen significant digits carry a double
        // over without loss.
        for (const Shape_Elements::Element& e : layer->DataHolder()->shapes->shapes[0]->Elements())
            elements += QStringLiteral("%1 %2 %3\n").arg(e.type).arg(e.x, 0, 'g', 17).arg(e.y, 0, 'g', 17);
        // A curve takes up three records, the first of type 2 followed by two more points, so the
        // script skips two extra after each. Cairo pads its rows to a stride of its own, while the
        // saved bytes are packed at the raster's width; the two buffers are therefore indexed
        // differently.
        const QString script = QStringLiteral(R"(
import sys, cairo
w, h, raw = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
surface = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
cr = cairo.Context(surface)
cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
el = [l.split() for l in sys.stdin.read().strip().split('\n')]
i = 0
while i < len(el):
    t, x, y = int(el[i][0]), float(el[i][1]), float(el[i][2])
    if t == 0: cr.move_to(x, y)
    elif t == 1: cr.line_to(x, y)
    elif t == 2:
        cr.curve_to(x, y, float(el[i+1][1]), float(el[i+1][2]), float(el[i+2][1]), float(el[i+2][2])); i += 2
    i += 1
cr.set_source_rgba(0, 0, 0, 1)
cr.fill()
surface.flush()
stride = surface.get_stride(); data = surface.get_data()
ours = open(raw, 'rb').read()
total = 0
for yy in range(h):
    for xx in range(w):
        total += abs(data[yy * stride + xx] - ours[yy * w + xx])
print(total / (w * h) / 255.0)
)");
        const ToolRun run = runTool(Nuvra::Test::pythonInterpreter(),
            { QStringLiteral("-c"), script, QString::number(r.width()), QString::number(r.height()), raw },
            elements.toUtf8());
        ASSERT_TRUE(run.ok) << c.name << ": pycairo (python3-cairo) is needed: " << run.err.toStdString();
        bool parsed = false;
        const double meanError = run.out.trimmed().toDouble(&parsed);
        // Text that isn't a number would turn into 0 and slip under the error limit below.
        ASSERT_TRUE(parsed) << c.name << ": " << run.out.toStdString();
        // The mean is taken over the whole raster, empty surroundings included, and has to stay
        // under two of the 255 levels.
        EXPECT_LT(meanError, 2.0 / 255) << c.name;
        EXPECT_GT(meanError, 0.0) << c.name << ": the two rasterisers differ a little at the edges";
        // Two blank images would agree perfectly, so the sum makes sure that something was
        // painted.
        EXPECT_GT(std::accumulate(ours.begin(), ours.end(), 0.0), 1000.0) << c.name;
    }
}

// Nothing is compared here; the test renders a solid, a gradient and a dashed example and writes
// them side by side into one picture.
TEST(ShapesLayer, Screenshot)
{
    LayerBufferMgr mgr;
    auto solidLayer = makeShapesLayer({ ellipsePath(80, 50, 75, 45) }, solid(QColor(30, 120, 220)), mgr);
    Params g = gradient(true);
    g.angle = 30;
    g.penEnabled = 1;
    g.penWidth = 4;
    g.joinStyle = 128;
    g.penColor = ColorExchange(QColor(Qt::black));
    LayerBufferMgr gmgr;
    auto gradientLayer = makeShapesLayer({ polygonPath({ { 0, 0 }, { 160, 20 }, { 140, 100 }, { 20, 80 } }) }, g, gmgr);
    Params d = solid(QColor(250, 220, 60));
    d.penEnabled = 1;
    d.penStyle = 2;
    d.penWidth = 5;
    d.joinStyle = 128;
    d.capStyle = 32;
    d.penColor = ColorExchange(QColor(Qt::darkRed));
    LayerBufferMgr dmgr;
    auto dashed = makeShapesLayer({ ellipsePath(70, 60, 65, 55) }, d, dmgr);
    // The positions are chosen for the picture. Each raster is placed by its own corner, and the
    // layer offsets aren't used.
    writeComposite("shape_layers", QSize(600, 200),
        { { QPoint(10, 20), planeImage(solidLayer->RasterPlane()) },
            { QPoint(200, 20), planeImage(gradientLayer->RasterPlane()) },
            { QPoint(420, 20), planeImage(dashed->RasterPlane()) } });
}

} // namespace test_shapeslayer
