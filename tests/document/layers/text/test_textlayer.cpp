/*
 * Checks how text is laid out, drawn into a raster, moved and transformed, and passed between
 * threads. Most tests build a holder from HTML, render it through UpdateRasterPlane and look at
 * the raster size, the region reported as touched and the bounds of the visible pixels. A box with
 * a positive width makes wrapped box text, and without one the text is point text that is as wide
 * as its lines. The later tests put holders into a TextLayer, whose copies must not disturb each
 * other when one is transformed.
 */
#include "document/layers/textlayer.h"

#include "datastorage/outline/opacitybounds.h"
#include "document/layers/text/textfixture.h"
#include "document/layers/text/textpaintstorage.h"
#include "platform/tsanannotate.h"
#include "support/planeimage.h"

#include <QtCore/QThread>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace test_textlayer {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::DataStorage;
using Holder = TextLayer::sDataHolder;

class TextLayerTest : public ::testing::Test
{
protected:
    // Runs before each test, because the fonts must be fixed before the first document is laid
    // out; after the first call it returns at once.
    void SetUp() override { Nuvra::Test::pinTestFonts(); }

    static SmartPtr<Holder> holder(const QString& html, SizeT<int> box = {})
    {
        SmartPtr<Holder> h(new Holder);
        h->document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        h->document->setHtml(html);
        h->SetDPI(PointT<double>(72, 72));
        h->blockSize = box;
        // Without a text width the document does not wrap, so point text keeps its natural line
        // length.
        if (box.width > 0)
            h->document->setTextWidth(box.width);
        return h;
    }

    // An empty region asks for the whole block. The clip is reset first and then read back from
    // the context, so it holds the last tile's clip, or stays null if the renderer did not set
    // one.
    static tRegion<int> render(Holder& h, const tRegion<int>& region = tRegion<int>(), QRectF* lastClip = nullptr)
    {
        QAbstractTextDocumentLayout::PaintContext context;
        tRegion<int> touched;
        if (lastClip)
            *lastClip = QRectF();
        h.UpdateRasterPlane(region, SizeT<int>(1000, 1000), context, &touched);
        if (lastClip)
            *lastClip = context.clip;
        return touched;
    }

    static RectT<int> inked(const Holder& h)
    {
        return opacityBounds(*h.raster.channelReadOnly(ChAlpha), h.raster.rect());
    }
};

TEST_F(TextLayerTest, Resolution)
{
    SmartPtr<Holder> h = holder(QStringLiteral("Resolution"));
    // 72 dots per inch divided by 0.0254 metres per inch is 2834.6, rounded to 2835.
    EXPECT_EQ(h->layoutDevice.dotsPerMeterX(), 2835);
    EXPECT_EQ(h->layoutDevice.dotsPerMeterY(), 2835);
    const double at72 = h->document->size().height();
    // The spy is attached after the helper has set 72 dpi, so it counts only the updates caused by
    // the calls below.
    QSignalSpy layouts(h->document->documentLayout(), &QAbstractTextDocumentLayout::update);
    h->SetDPI(PointT<double>(72, 72));
    EXPECT_EQ(layouts.count(), 0) << "the same resolution lays out nothing";
    h->SetDPI(PointT<double>(144, 144));
    EXPECT_GT(layouts.count(), 0);
    EXPECT_NEAR(h->document->size().height(), 2 * at72, 0.1 * at72) << "points turn into twice the pixels";
}

TEST_F(TextLayerTest, BoundsSize)
{
    // A run of M has no place to break and is far wider than 16000, so the limit decides the width
    // and not the text.
    SmartPtr<Holder> wide = holder(QString(3000, QLatin1Char('M')));
    ASSERT_GT(wide->document->size().width(), 16000);
    EXPECT_EQ(wide->BoundsSize().width, 16000) << "point text stops at 16000";
    EXPECT_EQ(wide->BoundsSize().height, int(wide->document->size().height()));
    SmartPtr<Holder> box = holder(QStringLiteral("Box"), SizeT<int>(300, 100));
    EXPECT_EQ(box->BoundsSize(), (SizeT<int>(300, 100)));
}

TEST_F(TextLayerTest, RasterSizesAndTiles)
{
    struct Case
    {
        const char* name;
        SizeT<int> box;
        SizeT<int> raster;
        QRectF lastClip; // null: the one direct tile leaves the caller's clip
    };
    // Raster sides are rounded up to multiples of 64: 300 to 320, 3000 to 3008, 2100 to 2112.
    // Tiles step by 2048, so the last one covers the rest: 3000 - 2048 = 952 columns or 2100 -
    // 2048 = 52 rows.
    const Case cases[] = {
        { "box 300 x 100: one direct tile", { 300, 100 }, { 320, 128 }, QRectF() },
        { "3000 wide: two tile columns", { 3000, 100 }, { 3008, 128 }, QRectF(2048, 0, 952, 100) },
        { "2100 high: two tile rows", { 200, 2100 }, { 256, 2112 }, QRectF(0, 2048, 200, 52) },
    };
    for (const Case& c : cases) {
        SmartPtr<Holder> h = holder(QStringLiteral("Some text across the block"), c.box);
        QRectF clip;
        const tRegion<int> touched = render(*h, tRegion<int>(), &clip);
        EXPECT_EQ(h->raster.size(), c.raster) << c.name;
        EXPECT_EQ(clip, c.lastClip) << c.name;
        // The touched region ends at the block, not at the padded raster, and no ink may reach the
        // padding either.
        EXPECT_EQ(touched.BoundsBox(), (RectT<int>(0, 0, c.box.width, c.box.height))) << c.name;
        const RectT<int> ink = inked(*h);
        EXPECT_FALSE(ink.isEmpty()) << c.name;
        EXPECT_TRUE((RectT<int>(0, 0, c.box.width, c.box.height)).contains(ink)) << c.name;
    }
}

// Point text keeps a raster that still fits when the area ratio stays under 1.6.
TEST_F(TextLayerTest, ShrinkingPointText)
{
    struct Case
    {
        const char* name;
        QSizeF page;
        SizeT<int> raster;
    };
    // The old raster has 163840 pixels, about 1.4 times the area of 600 x 200 but 5.5 times that
    // of 300 x 100, so only the second page gives it up.
    const Case cases[] = {
        { "600 x 200 keeps 640 x 256", { 600, 200 }, { 640, 256 } },
        { "300 x 100 takes 320 x 128", { 300, 100 }, { 320, 128 } },
    };
    for (const Case& c : cases) {
        SmartPtr<Holder> h = holder(QStringLiteral("Shrink"));
        h->raster = PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(640, 256));
        // With no margin and a fixed frame height the document measures exactly the page size,
        // whatever the font. The frame format is a copy, so it has to be set back to take effect.
        h->document->setDocumentMargin(0);
        h->document->setTextWidth(c.page.width());
        QTextFrameFormat frame = h->document->rootFrame()->frameFormat();
        frame.setHeight(c.page.height());
        h->document->rootFrame()->setFrameFormat(frame);
        ASSERT_EQ(h->BoundsSize(), (SizeT<int>(int(c.page.width()), int(c.page.height())))) << c.name;
        render(*h);
        EXPECT_EQ(h->raster.size(), c.raster) << c.name;
    }
}

TEST_F(TextLayerTest, EmptyBlockClearsTheWholeRaster)
{
    SmartPtr<Holder> h = holder(QStringLiteral("Gone"), SizeT<int>(100, 40));
    render(*h);
    ASSERT_FALSE(inked(*h).isEmpty());
    const SizeT<int> size = h->raster.size();
    // The box, the text and the page size are all emptied, so nothing is left to lay out. The
    // raster keeps its size, and all of it is reported as touched, including the padding beyond
    // the old 100 x 40 block.
    h->blockSize = SizeT<int>(0, 0);
    h->document->clear();
    h->document->setPageSize(QSizeF(0, 0));
    const tRegion<int> touched = render(*h);
    EXPECT_EQ(h->raster.size(), size);
    EXPECT_TRUE(inked(*h).isEmpty());
    EXPECT_EQ(touched.BoundsBox(), h->raster.rect());
}

// A first line taller than the paint buffer: the overscan above a partial render leaves one row.
TEST_F(TextLayerTest, FirstLineTallerThanTheBuffer)
{
    SmartPtr<Holder> h(new Holder);
    QFont huge(QStringLiteral("DejaVu Sans"));
    // A size in pixels does not depend on the resolution set below, so the line stays taller than
    // a 2048 pixel tile.
    huge.setPixelSize(2100);
    h->document->setDefaultFont(huge);
    h->document->setPlainText(QStringLiteral("H"));
    h->SetDPI(PointT<double>(72, 72));
    h->blockSize = SizeT<int>(1600, 2600);
    render(*h);
    // The region starts at row 100, inside the first line, so drawing it needs a line that begins
    // above the region.
    const tRegion<int> touched = render(*h, tRegion<int>(RectT<int>(0, 100, 1600, 2600)));
    EXPECT_FALSE(touched.isEmpty());
    EXPECT_FALSE(inked(*h).isEmpty());
}

TEST_F(TextLayerTest, LayerMovesAndTransforms)
{
    TextLayer layer;
    // The temporary SmartPtr lives until the end of the statement, so the holder still exists when
    // DataHolderPtr takes it from the raw pointer.
    layer.SetDataHolder(TextLayer::DataHolderPtr(holder(QStringLiteral("Turn"), SizeT<int>(200, 60)).get()));
    render(*layer.rwDataHolder().exclusiveData());
    layer.SetOffset(PointT<int>(10, 20));
    LayerBufferMgr mgr;
    const DataChannel* before = layer.RasterPlane().channelReadOnly(ChAlpha);
    layer.Translate(PointT<int>(5, -3), SizeT<int>(500, 500), mgr, XFormStrategy());
    // 10 + 5 = 15 and 20 - 3 = 17: a text layer moves by its offset alone, off the 64 grid, even
    // without eXFormQuick.
    EXPECT_EQ(layer.Offset(), (PointT<int>(15, 17)));
    EXPECT_EQ(layer.RasterPlane().channelReadOnly(ChAlpha), before) << "a move leaves the raster alone";

    struct Case
    {
        const char* name;
        float angle;
        double sx, sy;
        float wantAngle;
        double wantSx, wantSy;
    };
    const Case cases[] = {
        { "a pure move", 0, 1, 1, 0, 1, 1 },
        { "a quarter turn", 90, 1, 1, 90, 1, 1 },
        { "a non-uniform scale", 0, 2, 0.5, 0, 2, 0.5 },
    };
    for (const Case& c : cases) {
        sDocXForm form = layer.GetXForm(mgr, true);
        form.angle = c.angle;
        form.scaleX = c.sx;
        form.scaleY = c.sy;
        // Called with the record's own rectangle after the angle and scales are set, so that the
        // record is brought up to date with them.
        form.ContentsResize(form.contents.topLeft(), form.contents.size());
        TextLayer turned(layer);
        turned.Transform(&layer, form, SizeT<int>(500, 500), mgr, XFormStrategy(), nullptr);
        const Holder& d = *turned.DataHolder();
        EXPECT_NEAR(d.angle, c.wantAngle, 1e-3) << c.name;
        EXPECT_NEAR(d.scaleX, c.wantSx, 1e-9) << c.name;
        EXPECT_NEAR(d.scaleY, c.wantSy, 1e-9) << c.name;
        // The two layers must end up with different holders, otherwise turning the copy would turn
        // the source as well.
        EXPECT_NE(turned.DataHolder().data(), layer.DataHolder().data()) << c.name << ": the source keeps its own";
        EXPECT_EQ(layer.DataHolder()->angle, 0) << c.name;
        EXPECT_FALSE(inked(d).isEmpty()) << c.name;
    }
}

// A holder filled on a reader's thread is handed to the GUI thread whole.
TEST_F(TextLayerTest, HandOverFromALoadThread)
{
    // The thread's function captures this pointer by reference, so it is declared outside and read
    // only after the wait has succeeded.
    SmartPtr<Holder> h;
    QThread* gui = QThread::currentThread();
    std::unique_ptr<QThread> reader(QThread::create([&h, gui] {
        h = holder(QStringLiteral("<ul><li>one</li><li>two</li></ul>"), SizeT<int>(200, 80));
        render(*h);
        // A QObject can be moved only from the thread it lives in, so the hand-over happens here,
        // after the last use on this thread.
        h->HandOver(gui);
        // Qt's join is invisible to the thread sanitizer.
        NUVRA_TSAN_RELEASE(&h);
    }));
    reader->start();
    ASSERT_TRUE(reader->wait(30000));
    // Pairs with the release on the same address at the end of the thread's function.
    NUVRA_TSAN_ACQUIRE(&h);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->document->thread(), gui);
    EXPECT_EQ(h->document->documentLayout()->thread(), gui);
    SmartPtr<Holder> copy(new Holder(*h));
    EXPECT_EQ(copy->document->toPlainText(), h->document->toPlainText());
}

// Has no expectations of its own; it writes point text, box text and rotated text into one picture
// to be looked at.
TEST_F(TextLayerTest, Screenshot)
{
    SmartPtr<Holder> point = holder(QStringLiteral("Point <b>text</b> <i>line</i>"));
    render(*point);
    SmartPtr<Holder> box = holder(QStringLiteral("Box text wraps inside its three hundred pixel box, <span "
                                                 "style='color:#c03030'>with a red run</span>."),
        SizeT<int>(300, 100));
    render(*box);
    TextLayer layer;
    // This holder is not rendered by the test; the raster shown in the picture is the one
    // Transform leaves in the copy.
    layer.SetDataHolder(TextLayer::DataHolderPtr(holder(QStringLiteral("Rotated text"), SizeT<int>(220, 40)).get()));
    LayerBufferMgr mgr;
    sDocXForm form = layer.GetXForm(mgr, true);
    form.angle = 30;
    form.ContentsResize(form.contents.topLeft(), form.contents.size());
    TextLayer turned(layer);
    turned.Transform(&layer, form, SizeT<int>(500, 500), mgr, XFormStrategy(), nullptr);
    Nuvra::Test::writeComposite("text_layers", QSize(720, 360),
        { { QPoint(10, 10), Nuvra::Test::planeImage(point->raster) },
            { QPoint(10, 80), Nuvra::Test::planeImage(box->raster) },
            { QPoint(400, 80), Nuvra::Test::planeImage(turned.RasterPlane()) } });
}

} // namespace test_textlayer
