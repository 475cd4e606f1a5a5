// Decorations, clippers and selection outlines: screen points, bounds, hit tests, dirty areas,
// contours against OpenCV, and a screenshot of the viewport with all of them over a photo-like image.

#include "gpu/decoration.h"

#include "cmm/profile/cprofile.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "gpu/clipperitem.h"
#include "gpu/fastviewport.h"
#include "gpu/shapeimage.h"
#include "gpu/texturesource.h"
#include "gpu/vectorselection.h"
#include "gpu/virtualimage.h"

#include "gpu/gpufixture.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <tuple>

namespace test_decoration {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::DataView;
using namespace Nuvra::GPU;
using ProfilePtr = SmartPtr<CMM::cProfile>;

// Runs the decoration's dirty pass with no view (enough for shapes without images).
void prepare(Decoration& d, const RectT<int>& viewRect = RectT<int>(0, 0, 800, 600))
{
    tRegion<int> region;
    int animated = 0;
    d.AddDirtyBackgroundGPU(nullptr, region, viewRect, false, animated);
}

std::vector<std::pair<float, float>> points(const cShapeArea& area)
{
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < 5; ++i)
        out.emplace_back(area.screenPoints()[i].x, area.screenPoints()[i].y);
    return out;
}

TEST(Decoration, OutlineAreaScreenPointsFollowTheTopEdge)
{
    Decoration d;
    d.BeginConstruct(EffectOverlay, 1.0f, true, 0);
    d.DrawArea(10, 20, 29, 39, false, true, -1);
    d.EndConstruct();
    prepare(d);
    const auto* area = static_cast<const cShapeArea*>(d.shapes()[0].get());
    using P = std::vector<std::pair<float, float>>;
    EXPECT_EQ(points(*area), (P { { 10, 20 }, { 29, 20 }, { 29, 39 }, { 10, 39 }, { 10, 20 } }));

    // Turned by 90 degrees (x' = -y, y' = x) the top edge runs downwards: the correction moves to
    // the corners of that direction.
    tAffineTransform<double> turn;
    turn.m11 = 0;
    turn.m12 = 1;
    turn.m21 = -1;
    turn.m22 = 0;
    d.SetTransform(turn);
    prepare(d);
    EXPECT_EQ(points(*area), (P { { -20, 9 }, { -20, 30 }, { -41, 30 }, { -41, 9 }, { -20, 9 } }));
}

TEST(Decoration, BoundsOfShapes)
{
    Decoration d;
    d.BeginConstruct(EffectOverlay, 1.0f, true, 0);
    d.DrawLine(0, 5, 10, 5, true, 1);
    d.EndConstruct();
    const RectT<double> b = d.LocalBounds();
    EXPECT_DOUBLE_EQ(b.left, -0.5);
    EXPECT_DOUBLE_EQ(b.top, 4.5);
    EXPECT_DOUBLE_EQ(b.right, 11.5);
    EXPECT_DOUBLE_EQ(b.bottom, 6.5);

    const PointT<double> negative[] = { { -10, -20 }, { -5, -3 } };
    d.BeginConstruct(EffectOverlay, 1.0f, true, 0);
    d.DrawLines(negative, 2, true, 1);
    d.EndConstruct();
    EXPECT_DOUBLE_EQ(d.LocalBounds().right, -5 + 1 + 0.5);
    EXPECT_DOUBLE_EQ(d.LocalBounds().bottom, -3 + 1 + 0.5);

    d.BeginConstruct(EffectOverlay, 1.0f, true, 0);
    d.EndConstruct();
    EXPECT_TRUE(d.LocalBounds().isEmpty());
    EXPECT_TRUE(d.HitTest({ 0, 0 }, HitInside).empty());
}

TEST(Decoration, HitTests)
{
    Decoration d;
    d.BeginConstruct(EffectOverlay, 1.0f, true, 0);
    d.DrawLine(100, 100, 200, 100, true, -1);
    d.DrawArea(10, 20, 29, 39, true, true, -2);
    d.DrawPie({ 300, 300 }, 50, 1.0, 0, std::numbers::pi / 2, true, true, -3); // upper-right quarter on screen
    const PointT<double> pairs[] = { { 400, 10 }, { 400, 60 }, { 500, 10 }, { 500, 60 } };
    d.DrawLines(pairs, 4, true, -4);
    d.DrawArea(600, 600, 700, 700, true, true, 5); // positive id: never reported
    d.EndConstruct();
    struct Case
    {
        const char* name;
        PointT<double> point;
        eHitTestType type;
        std::vector<int> ids;
    } cases[] = {
        { "on the line", { 150, 102 }, HitInside, { -1 } },
        { "within 2.5 of the line", { 150, 102.5 }, HitOutline, { -1 } },
        { "beyond the line's tolerance", { 150, 103 }, HitInside, {} },
        { "past the line's end", { 204, 100 }, HitInside, {} },
        { "inside the area's last pixel", { 29, 39 }, HitInside, { -2 } },
        { "outside the area's last pixel", { 30, 39 }, HitInside, {} },
        { "area outline at its right pixel", { 29, 30 }, HitOutline, { -2 } },
        { "area centre is not its outline", { 20, 30 }, HitOutline, {} },
        { "pie between chord and arc", { 330, 265 }, HitInside, { -3 } },
        { "pie behind the chord", { 320, 280 }, HitInside, {} },
        { "pie outside its quarter", { 280, 320 }, HitInside, {} },
        { "pie outline at the radius", { 300, 251 }, HitOutline, { -3 } },
        { "pie outline far inside", { 310, 290 }, HitOutline, {} },
        { "second segment of the pairs", { 500, 30 }, HitInside, { -4 } },
        { "between the pair segments", { 450, 30 }, HitInside, {} },
        { "positive id", { 650, 650 }, HitInside, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.HitTest(c.point, c.type), c.ids) << c.name;
}

TEST(Decoration, PieSegmentsFollowTheRadiusOnScreen)
{
    const struct
    {
        double radius;
        int points;
    } cases[] = { { 600, 251 }, { 1, 11 }, { 0.3, 7 } };
    for (const auto& c : cases) {
        Decoration d;
        d.BeginConstruct(EffectOverlay, 1.0f, true, 0);
        d.DrawPie({ 400, 300 }, c.radius, 1.0, 0, 2 * std::numbers::pi, false, true, 1);
        d.EndConstruct();
        prepare(d);
        // A full circle ends where it starts and is not closed twice.
        EXPECT_EQ(static_cast<const cShapePie*>(d.shapes()[0].get())->pointCount(), c.points) << c.radius;
    }
}

TEST(Decoration, UpdatesFindTheirShapeByIdAndKind)
{
    Decoration d;
    d.BeginConstruct(EffectOverlay, 1.0f, true, 0);
    d.DrawArea(0, 0, 9, 9, false, true, 7);
    d.DrawLine(0, 0, 1, 1, true, 7);
    d.DrawLine(0, 0, 1, 1, true, 0);
    d.EndConstruct();
    d.BeginUpdate();
    d.UpdateLine(7, 50, 50, 60, 50); // skips the area, changes the line
    d.UpdateVisible(0, false); // id 0 is never addressed
    d.EndUpdate();
    EXPECT_DOUBLE_EQ(d.LocalBounds().right, 61.5);
    EXPECT_TRUE(d.shapes()[2]->visible());
}

TEST(Decoration, HiddenDecorationErasesItsAreaOnce)
{
    Decoration d;
    d.BeginConstruct(EffectOverlay, 1.0f, true, 0);
    d.DrawArea(10, 10, 20, 20, true, true, 1);
    d.EndConstruct();
    d.SetConnected(true);
    tRegion<int> region;
    int animated = 0;
    EXPECT_TRUE(d.AddDirtyBackgroundGPU(nullptr, region, RectT<int>(0, 0, 800, 600), false, animated));
    EXPECT_EQ(region.BoundsBox(), RectT<int>(8, 8, 24, 24)); // widened to multiples of 8
    QSignalSpy repaint(&d, &Decoration::Repaint);
    d.SetVisible(false);
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_TRUE(repaint.at(0).at(0).toBool());
    region.clear();
    EXPECT_TRUE(d.AddDirtyBackgroundGPU(nullptr, region, RectT<int>(0, 0, 800, 600), false, animated));
    EXPECT_EQ(region.BoundsBox(), RectT<int>(8, 8, 24, 24));
    region.clear();
    EXPECT_FALSE(d.AddDirtyBackgroundGPU(nullptr, region, RectT<int>(0, 0, 800, 600), false, animated));
    EXPECT_TRUE(region.isEmpty());
}

// Once drawn, a decoration that did not change adds nothing to a frame (it is painted again only
// where other items repaint); any change brings its whole area back, where it was and where it is.
TEST(Decoration, UnchangedDecorationAddsNothingUntilItChanges)
{
    const struct
    {
        const char* name;
        std::function<void(Decoration&)> change;
        RectT<int> dirty;
    } cases[] = {
        { "moved", [](Decoration& d) { d.SetTransform(tAffineTransform<double>::translation(16, 0)); },
            RectT<int>(8, 8, 40, 24) },
        { "reshaped",
            [](Decoration& d) {
                d.BeginUpdate();
                d.UpdateArea(1, 10, 10, 30, 20, true);
                d.EndUpdate();
            },
            RectT<int>(8, 8, 32, 24) },
        { "recoloured",
            [](Decoration& d) {
                d.BeginUpdate();
                d.UpdateLineColor(1, Qt::red);
                d.EndUpdate();
            },
            RectT<int>(8, 8, 24, 24) },
    };
    const RectT<int> viewRect(0, 0, 800, 600);
    for (const auto& c : cases) {
        Decoration d;
        d.BeginConstruct(EffectOverlay, 1.0f, true, 0);
        d.DrawArea(10, 10, 20, 20, true, true, 1);
        d.EndConstruct();
        d.SetConnected(true);
        tRegion<int> region;
        int animated = 0;
        ASSERT_TRUE(d.AddDirtyBackgroundGPU(nullptr, region, viewRect, false, animated)) << c.name;
        EXPECT_EQ(region.BoundsBox(), RectT<int>(8, 8, 24, 24)) << c.name;
        region.clear();
        EXPECT_TRUE(d.AddDirtyBackgroundGPU(nullptr, region, viewRect, false, animated)) << c.name;
        EXPECT_TRUE(region.isEmpty()) << c.name << ": an unchanged decoration was drawn again";
        c.change(d);
        EXPECT_TRUE(d.AddDirtyBackgroundGPU(nullptr, region, viewRect, false, animated)) << c.name;
        EXPECT_EQ(region.BoundsBox(), c.dirty) << c.name;
    }
}

TEST(ClipperItem, AreasBoundsAndSignals)
{
    ClipperItem clip;
    QSignalSpy invalidate(&clip, &ClipperItem::Invalidate);
    clip.BeginConstruct(true);
    clip.SetArea(0, 0, 99, 49);
    clip.SetTransform(tAffineTransform<double>::translation(3, 4));
    EXPECT_EQ(invalidate.count(), 0);
    clip.EndConstruct();
    EXPECT_EQ(invalidate.count(), 1);
    EXPECT_EQ(clip.LocalBounds(), RectT<double>(0, 0, 100, 50));
    RectT<int> dirty;
    clip.GetDirtyBackground(dirty, RectT<int>(0, 0, 800, 600));
    EXPECT_EQ(dirty, RectT<int>(0, 0, 104, 56));

    clip.BeginConstruct(false);
    clip.SetArea(5, 5, 5, 5);
    clip.EndConstruct();
    dirty = RectT<int>();
    clip.GetDirtyBackground(dirty, RectT<int>(0, 0, 800, 600));
    EXPECT_EQ(dirty, RectT<int>(0, 0, 800, 600));

    ClipperItem none;
    none.BeginConstruct(true);
    none.EndConstruct();
    dirty = RectT<int>(1, 2, 3, 4);
    none.GetDirtyBackground(dirty, RectT<int>(0, 0, 800, 600));
    EXPECT_EQ(dirty, RectT<int>(1, 2, 3, 4));
}

TEST(ClipperItem, DestroyedWhileSetIsDroppedNotFatal)
{
    Decoration d;
    d.BeginConstruct(EffectOverlay, 1.0f, true, 0);
    d.DrawArea(0, 0, 9, 9, true, true, -1);
    d.EndConstruct();
    auto clip = std::make_unique<ClipperItem>();
    d.SetClipperItem(clip.get());
    clip.reset();
    EXPECT_EQ(d.ClipperItem(), nullptr);
    EXPECT_EQ(d.HitTest({ 5, 5 }, HitInside), std::vector<int> { -1 });
}

// A mask with rectangles, a disc, and holes (a rectangular one and a disc-shaped one).
std::vector<unsigned char> maskWithHoles(int w, int h)
{
    std::vector<unsigned char> m(std::size_t(w) * std::size_t(h), 0);
    auto set = [&](int x, int y, unsigned char v) { m[std::size_t(y) * std::size_t(w) + std::size_t(x)] = v; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x >= 10 && x < 90 && y >= 10 && y < 70)
                set(x, y, 255);
            if (x >= 20 && x < 40 && y >= 20 && y < 35)
                set(x, y, 0); // rectangular hole
            const double dx = x - 65.5, dy = y - 40.5;
            if (dx * dx + dy * dy < 12 * 12)
                set(x, y, 100); // round hole (below the threshold)
            const double ex = x - 150.5, ey = y - 50.5;
            if (ex * ex + ey * ey < 30 * 30)
                set(x, y, 200);
            if (x >= 120 && x < 190 && y >= 100 && y < 110)
                set(x, y, 128);
        }
    return m;
}

// The bounding box (left, top, right, bottom; right and bottom exclusive) of every contour, outer
// and hole, as OpenCV finds them.
std::multiset<std::tuple<int, int, int, int>> openCvBoxes(const QString& png)
{
    const char* script = "import sys, cv2\n"
                         "m = cv2.imread(sys.argv[1], cv2.IMREAD_GRAYSCALE)\n"
                         "_, b = cv2.threshold(m, 127, 255, cv2.THRESH_BINARY)\n"
                         "r = cv2.findContours(b, cv2.RETR_LIST, cv2.CHAIN_APPROX_SIMPLE)\n"
                         "for k in r[-2]:\n"
                         "    x, y, w, h = cv2.boundingRect(k)\n"
                         "    print(x, y, x + w, y + h)\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QString::fromLatin1(script), png });
    python.waitForFinished(60000);
    std::multiset<std::tuple<int, int, int, int>> boxes;
    const QStringList lines = QString::fromLatin1(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList v = line.split(' ');
        if (v.size() == 4)
            boxes.emplace(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
    }
    return boxes;
}

TEST(VectorSelection, ContoursAgreeWithOpenCV)
{
    const int w = 220, h = 130;
    const std::vector<unsigned char> mask = maskWithHoles(w, h);
    QTemporaryDir dir;
    QImage image(mask.data(), w, h, w, QImage::Format_Grayscale8);
    const QString png = dir.filePath(QStringLiteral("mask.png"));
    ASSERT_TRUE(image.save(png));
    const auto expected = openCvBoxes(png);
    ASSERT_EQ(expected.size(), 5u) << "python3-opencv is needed by this test";

    DataPyramid pyramid(TypeU8, SizeT<int>(w, h));
    setData(pyramid, RectT<int>(0, 0, w, h), mask.data(), unsigned(w), PixelFormat(ChannelSet { ChAlpha }, TypeU8));
    cVectorSelection outline;
    ASSERT_TRUE(outline.Init(&pyramid));
    std::multiset<std::tuple<int, int, int, int>> ours;
    for (const auto& g : outline.groups())
        ours.emplace(g.box.left, g.box.top, g.box.right, g.box.bottom);
    EXPECT_EQ(ours, expected);

    // An empty mask has no outline.
    DataPyramid empty(TypeU8, SizeT<int>(32, 32));
    cVectorSelection none;
    EXPECT_FALSE(none.Init(&empty));
    EXPECT_TRUE(none.groups().empty());
}

TEST(VectorSelection, ManyPolylinesShareFiftyShapes)
{
    const int w = 480, h = 12;
    std::vector<unsigned char> mask(std::size_t(w) * h, 0);
    for (int k = 0; k < 120; ++k)
        for (int y = 4; y < 7; ++y)
            for (int x = k * 4; x < k * 4 + 2; ++x)
                mask[std::size_t(y) * w + std::size_t(x)] = 255;
    DataPyramid pyramid(TypeU8, SizeT<int>(w, h));
    setData(pyramid, RectT<int>(0, 0, w, h), mask.data(), unsigned(w), PixelFormat(ChannelSet { ChAlpha }, TypeU8));
    cVectorSelection outline;
    ASSERT_TRUE(outline.Init(&pyramid));
    ASSERT_EQ(outline.groups().size(), 120u);
    outline.Transform(RectT<int>(0, 0, w, h), RectT<int>(0, 0, 800, 600), tAffineTransform<double>());
    ASSERT_EQ(outline.shapes().size(), 50u);
    EXPECT_EQ(outline.shapes()[0].segments.size(), 3u * 4 * 2); // three rectangles of four segments
    EXPECT_EQ(outline.shapes()[49].flags, 0u);
    outline.Transform(RectT<int>(0, 0, w, h), RectT<int>(0, 0, 800, 600), tAffineTransform<double>::scaling(0.4, 0.4));
    EXPECT_TRUE(outline.simplified());
}

// A picture with soft gradients, discs and fine noise, like a photograph at a glance.
std::unique_ptr<DataPyramid> photoLike(int w, int h, const ProfilePtr& profile)
{
    const PixelFormat rgb(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8);
    auto pyramid = std::make_unique<DataPyramid>(rgb, SizeT<int>(w, h), profile);
    std::vector<unsigned char> data(std::size_t(w) * std::size_t(h) * 3);
    unsigned seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) % 9) - 4;
            const double sky = double(y) / h;
            double r = 90 + 120 * sky, g = 140 + 60 * sky, b = 230 - 120 * sky;
            const double dx = x - w * 0.3, dy = y - h * 0.35;
            if (dx * dx + dy * dy < (h * 0.12) * (h * 0.12))
                r = 250, g = 220, b = 120; // a sun
            if (y > h * 0.65 + 20 * std::sin(x * 0.02))
                r = 60 + 40 * sky, g = 110 + 50 * std::cos(x * 0.01), b = 50; // hills
            unsigned char* p = &data[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(int(r) + noise, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(int(g) + noise, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(int(b) + noise, 0, 255));
        }
    setData(*pyramid, RectT<int>(0, 0, w, h), data.data(), unsigned(w * 3), rgb);
    pyramid->NotifyChanges();
    return pyramid;
}

TEST(ViewportOverlays, ScreenshotWithDecorationsAndSelection)
{
    Nuvra::Test::gpuApplication();
    const ProfilePtr srgb = CMM::cProfile::Create_sRGB();
    auto view = std::make_unique<FastViewport>();
    view->setDisplayProfile(srgb);
    view->resize(640, 480);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->activateWindow();

    auto photo = photoLike(1200, 900, srgb);
    const int mw = 1200, mh = 900;
    std::vector<unsigned char> mask(std::size_t(mw) * mh, 0);
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            const double dx = (x - 800) / 250.0, dy = (y - 500) / 180.0;
            if (dx * dx + dy * dy < 1 && !(std::abs(x - 800) < 60 && std::abs(y - 500) < 40))
                mask[std::size_t(y) * mw + std::size_t(x)] = 255;
        }
    DataPyramid selection(TypeU8, SizeT<int>(mw, mh));
    setData(
        selection, RectT<int>(0, 0, mw, mh), mask.data(), unsigned(mw), PixelFormat(ChannelSet { ChAlpha }, TypeU8));

    view->Connect(photo.get(), { 0, 0 }, EffectMainPlane, 1.0f);
    view->Connect(&selection, { 0, 0 }, EffectSelectionOutline, 1.0f);
    view->Fit2Viewport(true);

    Decoration marks;
    marks.BeginConstruct(EffectOverlay, 1.0f, true, 0);
    marks.SetLineColor(QColor(255, 220, 0));
    marks.DrawArea(40, 40, 199, 139, false, true, -1);
    marks.DrawLine(40, 300, 300, 420, true, -2);
    marks.SetLineColor(QColor(0, 200, 255, 140));
    marks.DrawPie({ 520, 120 }, 50, 1.0, 0, 1.5 * std::numbers::pi, true, true, -3);
    marks.EndConstruct();
    view->Connect(&marks);
    view->SetTitle(QStringLiteral("Evening hills"));

    int frames = 0;
    // The ants keep the timer running: a fixed number of frames finishes the uploads. The software
    // renderer on a loaded machine may take seconds a frame; the bound only ends a stuck test.
    ASSERT_TRUE(Nuvra::Test::processUntil(
        [&] {
            view->update();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return ++frames > 15;
        },
        120000));
    EXPECT_TRUE(view->IsTimerRunning());
    EXPECT_TRUE(view->titleOverlay().IsVisible());
    {
        const auto* title = static_cast<const cShapeImage*>(view->titleOverlay().shapes()[0].get());
        EXPECT_TRUE(title->ready());
        EXPECT_TRUE(title->grid().IsValidCache());
        EXPECT_GT(title->ownPyramid().levelCount(), 0);
        EXPECT_EQ(title->grid().toFill(), 0);
        EXPECT_FALSE(view->titleOverlay().lastScreenRect().isEmpty());
        EXPECT_TRUE(view->IsConnected(&view->titleOverlay()));
    }
    EXPECT_FALSE(view->AntsBounds().isEmpty());
    const QImage shot = view->grabFramebuffer();
    Nuvra::Test::saveScreenshot(shot, "fastviewport_overlays");
    // The yellow frame's top-left corner lands on its pixel.
    const PointT<double> corner = view->Image2Viewport(PointT<double>(0, 0));
    EXPECT_EQ(QColor(shot.pixel(int(corner.x) + 40, int(corner.y) + 60)), QColor(255, 220, 0));

    view->Disconnect(&marks);
    view->Disconnect(&selection);
    view->Disconnect(photo.get());
    view.reset();
    GPU::TextureCacheRegistry().clear();
}

// A 640 x 480 photo-like view with a 400 x 300 box outlined by marching ants at (100, 80).
class MarchingBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::gpuApplication();
        const ProfilePtr srgb = CMM::cProfile::Create_sRGB();
        view = std::make_unique<FastViewport>();
        view->setDisplayProfile(srgb);
        view->resize(640, 480);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        photo = photoLike(640, 480, srgb);
        view->Connect(photo.get(), { 0, 0 }, EffectMainPlane, 1.0f);
        view->Fit2Viewport(true);
        box.BeginConstruct(EffectOverlay, 1.0f, true, 0);
        box.SetLineColor(Qt::white);
        box.SetDrawEffect(EffectSelectionOutline);
        box.DrawArea(0, 0, 399, 299, false, true, 1);
        box.EndConstruct();
        box.SetTransform(tAffineTransform<double>::translation(100, 80));
        view->Connect(&box);
    }
    void TearDown() override
    {
        if (view) {
            view->Disconnect(&box);
            view->Disconnect(photo.get());
        }
        view.reset();
        GPU::TextureCacheRegistry().clear();
    }

    std::unique_ptr<FastViewport> view;
    std::unique_ptr<DataPyramid> photo;
    Decoration box;
};

// A box outlined with marching ants over a photo: once all is drawn, an animation tick draws only
// the strips along the outline, and the ants move there while the rest of the view keeps its pixels.
TEST_F(MarchingBox, MarchingOutlineRepaintsOnlyItsStrips)
{
    // Until the photo is uploaded; the bound only ends a stuck test on a loaded machine.
    const auto* image = dynamic_cast<const VirtualImage*>(view->FindItem(photo.get()));
    ASSERT_TRUE(image);
    int frames = 0;
    ASSERT_TRUE(Nuvra::Test::processUntil(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return ++frames > 15 && image->grid().toFill() == 0;
        },
        120000))
        << "the photo was not uploaded; application state " << int(QGuiApplication::applicationState());
    ASSERT_TRUE(view->IsTimerRunning()) << "the ants keep the view's timer running";

    const QImage before = view->grabFramebuffer();
    Nuvra::Test::saveScreenshot(before, "fastviewport_marching_box");
    // The outline runs along x = 100 and 499, y = 80 and 379.
    const auto onOutline = [](int x, int y) {
        return ((x == 100 || x == 499) && y >= 80 && y <= 379) || ((y == 80 || y == 379) && x >= 100 && x <= 499);
    };
    const std::uint64_t firstTick = view->AnimationTicks();
    tRegion<int> tickRegion;
    QImage after;
    // A tick whose ants land on other pixels than before comes within a few; the bound only ends a
    // stuck test.
    ASSERT_TRUE(Nuvra::Test::processUntil(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (view->AnimationTicks() == firstTick || view->LastFrameRegion().isEmpty())
                return false;
            tickRegion = view->LastFrameRegion();
            after = view->grabFramebuffer();
            return after != before;
        },
        120000))
        << "no tick moved the ants; ticks " << view->AnimationTicks() << ", application state "
        << int(QGuiApplication::applicationState());

    const int boxArea = 400 * 300;
    EXPECT_LT(tickRegion.area(), boxArea / 4) << "a tick drew more than the outline's strips";
    EXPECT_FALSE(tickRegion.intersects(RectT<int>(300, 230, 301, 231))) << "the box's middle was drawn again";
    for (const PointT<int> p : { PointT<int>(100, 80), PointT<int>(499, 80), PointT<int>(499, 379),
             PointT<int>(100, 379), PointT<int>(300, 80), PointT<int>(100, 230) })
        EXPECT_TRUE(tickRegion.intersects(RectT<int>(p.x, p.y, p.x + 1, p.y + 1))) << p.x << ", " << p.y;
    int moved = 0, elsewhere = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                ++(onOutline(x, y) ? moved : elsewhere);
    EXPECT_GT(moved, 0) << "the ants did not march";
    EXPECT_EQ(elsewhere, 0) << "pixels off the outline changed";
    // The window on the X server shows the picture: every strip of the tick reached it.
    const QImage shown = view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown == after.convertToFormat(QImage::Format_RGB32))
        << "the window shows other ants than the view keeps";

    // Moved, the box is drawn whole again, where it was and where it is.
    box.SetTransform(tAffineTransform<double>::translation(116, 80));
    ASSERT_TRUE(Nuvra::Test::processUntil(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return view->LastFrameRegion().intersects(RectT<int>(300, 230, 301, 231));
        },
        120000))
        << "the moved box was not drawn";
    EXPECT_GE(view->LastFrameRegion().BoundsBox().right, 116 + 400);
}

// The same box once its ants have come round: a tick whose phase was drawn before, with nothing
// else changed, is shown from the pixels kept of it, and the window then shows exactly what a drawn
// frame gives, also after the photo changed under one side or the box moved.
TEST_F(MarchingBox, KeptAntsStepsShowWhatADrawnFrameGives)
{
    const PixelFormat rgb(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8);

    const struct
    {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        { "nothing changed", {} },
        { "the photo changed under the left side",
            [&] {
                std::vector<unsigned char> patch(std::size_t(20) * 100 * 3, 0);
                for (std::size_t i = 0; i < patch.size(); i += 3)
                    patch[i] = 255;
                setData(*photo, RectT<int>(90, 150, 110, 250), patch.data(), 20 * 3, rgb);
                photo->NotifyChanges();
            } },
        { "the box moved", [&] { box.SetTransform(tAffineTransform<double>::translation(140, 60)); } },
        // Below a ninth of the view a changed frame is drawn whole, a tick of the ants still not.
        { "the photo shrunk to a ninth of the view",
            [&] {
                view->SetImagePivotScale({ 320, 240 }, { 0.3, 0.3 }, false);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.change)
            c.change();
        // Every phase drawn once after the change, then shown from what was kept; where the window
        // took no pixels the ticks would be drawn. The bound only ends a stuck test.
        const std::uint64_t shows = view->KeptTickShows();
        const std::uint64_t ticks = view->AnimationTicks();
        ASSERT_TRUE(Nuvra::Test::processUntil(
            [&] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                return view->ShowsKeptTicks() ? view->KeptTickShows() >= shows + 3
                                              : view->AnimationTicks() >= ticks + 30;
            },
            120000))
            << "ticks " << view->AnimationTicks() << ", shown " << view->KeptTickShows();
        // The X server's window takes pixels on both roads: GLX's partial presents and the EGL
        // run's whole swaps.
        EXPECT_TRUE(view->ShowsKeptTicks());
        EXPECT_EQ(view->ShowsKeptTicks(), view->KeptTickShows() > shows);
        // The window first, as the last tick left it; the grab then draws the picture up to date.
        const QImage shown = view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage drawn = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(shown == drawn) << "the window shows other pixels than a drawn frame";
    }
}

TEST(ViewportOverlays, DestroyedDecorationIsDroppedNotFatal)
{
    Nuvra::Test::gpuApplication();
    FastViewport view;
    view.resize(200, 100);
    auto marks = std::make_unique<Decoration>();
    marks->BeginConstruct(EffectOverlay, 1.0f, true, 3);
    marks->DrawArea(1, 1, 9, 9, true, true, 1);
    marks->EndConstruct();
    view.Connect(marks.get());
    ASSERT_EQ(view.overlays().size(), 1u);
    EXPECT_TRUE(view.IsConnected(marks.get()));
    marks.reset();
    EXPECT_TRUE(view.overlays().empty());
}

// An overlay taken off the view (a tool put down while a job runs) is erased where it was drawn,
// and only there: the view shows the photo as before the overlay came, without repainting the rest.
TEST(ViewportOverlays, DisconnectedOverlayIsErasedWhereItWasDrawn)
{
    Nuvra::Test::gpuApplication();
    const ProfilePtr srgb = CMM::cProfile::Create_sRGB();
    auto view = std::make_unique<FastViewport>();
    view->setDisplayProfile(srgb);
    // Taller than the fitted photo, so that bands of background lie above and below it.
    view->resize(320, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->activateWindow();
    auto photo = photoLike(600, 450, srgb);
    view->Connect(photo.get(), { 0, 0 }, EffectMainPlane, 1.0f);
    view->Fit2Viewport(true);
    // Enough frames for the uploads; the bound only ends a stuck test on a loaded machine.
    const auto settle = [&] {
        int frames = 0;
        return Nuvra::Test::processUntil(
            [&] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                return ++frames > 10;
            },
            120000);
    };
    ASSERT_TRUE(settle());
    const QImage plain = view->grabFramebuffer();

    const struct
    {
        const char* name;
        RectT<int> area; // in the view's pixels
    } cases[] = {
        { "inside the photo", { 100, 100, 180, 160 } },
        { "across the photo's edge", { 200, 250, 300, 295 } },
    };
    for (const auto& c : cases) {
        Decoration box;
        box.BeginConstruct(EffectOverlay, 1.0f, true, 0);
        box.SetLineColor(QColor(255, 0, 255));
        box.DrawArea(c.area.left, c.area.top, c.area.right, c.area.bottom, true, true, 1);
        box.EndConstruct();
        view->Connect(&box);
        ASSERT_TRUE(settle());
        ASSERT_FALSE(box.lastScreenRect().isEmpty()) << c.name;
        EXPECT_NE(view->grabFramebuffer(), plain) << c.name << ": the overlay was not drawn";
        view->Disconnect(&box);
        EXPECT_FALSE(view->FullRepaintPending()) << c.name;
        ASSERT_TRUE(settle());
        EXPECT_EQ(view->grabFramebuffer(), plain) << c.name << ": the overlay's pixels stayed";
    }
    view->Disconnect(photo.get());
    view.reset();
    GPU::TextureCacheRegistry().clear();
}

TEST(ViewportOverlays, SchemesAndTitleAlignment)
{
    Nuvra::Test::gpuApplication();
    FastViewport view;
    view.resize(400, 300);
    QSignalSpy changed(&view, &FastViewport::EffectSchemeChanged);
    SpecialScheme ants;
    view.GetSchemeAnts(ants);
    view.SetSchemeAnts(ants);
    EXPECT_EQ(changed.count(), 0);
    ants.size = 8;
    view.SetSchemeAnts(ants); // hidden: still announced, not repainted
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), FastViewport::SchemeAnts);
    EXPECT_FALSE(view.IsTimerRunning());

    view.SetTitle(QStringLiteral("Title"));
    ASSERT_TRUE(view.titleOverlay().IsVisible());
    const auto* shape = view.titleOverlay().shapes()[0].get();
    EXPECT_FLOAT_EQ(shape->opacity(), 160.0f / 255.0f);
    TitleScheme scheme;
    view.GetTitleScheme(scheme);
    scheme.flags = Qt::AlignLeft | Qt::AlignBottom;
    view.SetTitleScheme(scheme);
    const RectT<double> b = view.titleOverlay().LocalBounds();
    EXPECT_DOUBLE_EQ(view.titleOverlay().Transform().dx, 10.0);
    EXPECT_DOUBLE_EQ(view.titleOverlay().Transform().dy, 300 - 2 - b.height());

    const Qt::CursorShape before = view.cursor().shape();
    view.RememberCursor();
    view.RememberCursor();
    view.SetBlankCursor();
    view.RestoreCursor();
    EXPECT_EQ(view.cursor().shape(), Qt::BlankCursor);
    view.RestoreCursor();
    EXPECT_EQ(view.cursor().shape(), before);
}

} // namespace test_decoration
