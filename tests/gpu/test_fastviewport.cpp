// The fast viewport on a real (software) OpenGL context: zoom steps, the view transform, the draw
// order of connected pyramids, what a finished frame shows, partial repaints and the repaint timer.

#include "gpu/fastviewport.h"

#include "cmm/profile/cprofile.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "gpu/imagescale.h"
#include "gpu/texturesource.h"
#include "gpu/virtualimage.h"

#include "gpu/gpufixture.h"

#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>

#include <cmath>

namespace test_fastviewport {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::DataView;
using Nuvra::GPU::FastViewport;
using Nuvra::GPU::PointT;
using ProfilePtr = SmartPtr<CMM::cProfile>;

// ZoomIn and ZoomOut move along a fixed ladder of steps, while AsPos and SetByPos map a factor to
// a slider position between 0 and 1 and back. Factor 1.0 sits at position 0.5, so shrinking and
// enlarging share the slider equally.
TEST(ImageScale, StepsAndSliderPositions)
{
    // The hair cases keep a factor almost on a step from using up a click: zooming in from 0.9995
    // gives 1.25, not 1.0, and zooming out from 1.0005 gives 0.66. A factor outside the ladder
    // comes back to its nearer end, whichever way it is zoomed.
    struct Case
    {
        const char* name;
        double factor;
        double zoomIn;
        double zoomOut;
    } cases[] = {
        { "a step moves a full step", 1.0, 1.25, 0.66 },
        { "a hair below a step skips it", 0.9995, 1.25, 0.66 },
        { "a hair above a step skips it", 1.0005, 1.25, 0.66 },
        { "top stays", 64.0, 64.0, 32.0 },
        { "below the ladder", 0.005, 0.01, 0.01 },
        { "above the ladder", 100.0, 64.0, 64.0 },
        { "bottom stays", 0.01, 0.05, 0.01 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(ImageScale(c.factor).ZoomIn().factor(), c.zoomIn);
        EXPECT_DOUBLE_EQ(ImageScale(c.factor).ZoomOut().factor(), c.zoomOut);
    }
    // The lower half of the slider is shared by nine steps of 1/18 and the upper half by fourteen
    // steps of 1/28. So 0.5, seven steps up from 0.01, is at 7/18, and 2, four steps above 1.0, is
    // at 0.5 + 4/28.
    EXPECT_DOUBLE_EQ(ImageScale(0.5).AsPos(), 7.0 / 18);
    EXPECT_DOUBLE_EQ(ImageScale(2).AsPos(), 0.5 + 4.0 / 28);
    EXPECT_DOUBLE_EQ(ImageScale(0.01).AsPos(), 0.0);
    EXPECT_DOUBLE_EQ(ImageScale(64).AsPos(), 1.0);

    // Position -3.0 is clamped to the bottom of the ladder. Position 0.25 is four and a half lower
    // steps, so the expected 0.225 lies between two steps and checks the interpolation.
    const struct
    {
        double pos;
        double factor;
    } positions[] = { { 0.5, 1.0 }, { 1.0, 64.0 }, { 0.0, 0.01 }, { -3.0, 0.01 }, { 0.25, 0.225 } };
    for (const auto& p : positions) {
        ImageScale s;
        s.SetByPos(p.pos);
        EXPECT_NEAR(s.factor(), p.factor, 1e-12) << p.pos;
    }
    // Going to a position and back must return every step, or the slider would shift the zoom just
    // by being synchronised with it.
    for (int i = 0; i < ImageScale::StepCount; ++i) {
        ImageScale s;
        s.SetByPos(ImageScale(ImageScale::Step(i)).AsPos());
        EXPECT_NEAR(s.factor(), ImageScale::Step(i), 1e-9) << i;
    }
    // The same round trip for factors that need not be steps: 0.03 lies between 0.01 and 0.05, and
    // 1.1 between 1.0 and 1.25.
    for (double f : { 0.03, 0.7, 1.1, 2.5, 20.0 }) {
        ImageScale s;
        s.SetByPos(ImageScale(f).AsPos());
        EXPECT_NEAR(s.factor(), f, 1e-9) << f;
    }
}

const PixelFormat& rgba8()
{
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid for all tests.
    static const PixelFormat f(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8);
    return f;
}

// Smooth ramps (so that any level and filter agree with the analytic value) and an alpha ramp.
struct Ramp
{
    int w, h;
    // Coordinates are pixel indices, 0 to w - 1 and 0 to h - 1, and may be fractional so that a
    // test can ask for the value between pixels. Both sizes must be greater than 1, because of the
    // divisions. Alpha is the mean of the two ramps: 0 at the top left, 127.5 at the top right,
    // 255 at the bottom right.
    void at(double x, double y, double* rgba) const
    {
        rgba[0] = 255.0 * x / (w - 1);
        rgba[1] = 255.0 * y / (h - 1);
        rgba[2] = 255.0 - 255.0 * y / (h - 1);
        rgba[3] = 255.0 * (0.5 * x / (w - 1) + 0.5 * y / (h - 1));
    }
};

// Fills the full-size image in one call and then announces the change, so a view connected
// afterwards meets a complete pyramid. The caller owns the result and must keep it alive while a
// view is connected to it, unless the test is about its destruction.
std::unique_ptr<DataPyramid> rampPyramid(const Ramp& ramp, const ProfilePtr& profile)
{
    auto pyramid = std::make_unique<DataPyramid>(rgba8(), SizeT<int>(ramp.w, ramp.h), profile);
    std::vector<unsigned char> data(std::size_t(ramp.w) * std::size_t(ramp.h) * 4);
    double v[4];
    for (int y = 0; y < ramp.h; ++y)
        for (int x = 0; x < ramp.w; ++x) {
            ramp.at(x, y, v);
            unsigned char* p = &data[(std::size_t(y) * std::size_t(ramp.w) + std::size_t(x)) * 4];
            for (int c = 0; c < 4; ++c)
                p[c] = static_cast<unsigned char>(std::lround(v[c]));
        }
    setData(*pyramid, RectT<int>(0, 0, ramp.w, ramp.h), data.data(), unsigned(ramp.w * 4), rgba8());
    pyramid->NotifyChanges();
    return pyramid;
}

// Nodes of the item's grid that still wait for their texture.
int nodesToFill(const GPU::VirtualImage& item)
{
    // Reads the flag of each node instead of the grid's own toFill() counter, so a test can tell
    // exactly how many nodes a change has invalidated.
    int n = 0;
    const auto& nodes = item.grid().nodes();
    for (int r = 0; r < nodes.rows(); ++r)
        for (int c = 0; c < nodes.columns(); ++c)
            n += (nodes(r, c).flags & GPU::cTextureGrid::NodeFilled) ? 0 : 1;
    return n;
}

// Shows a real 800 x 600 window for each test, since painting, timers and screen grabs need an
// exposed one. Tests create pyramids with own(), attach them with connect() and wait with settle()
// before they look at pixels. TearDown takes all this apart in the opposite order.
class Viewport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object has to exist before any widget is constructed.
        Nuvra::Test::gpuApplication();
        srgb = CMM::cProfile::Create_sRGB();
        view = std::make_unique<FastViewport>();
        view->setDisplayProfile(srgb);
        view->resize(800, 600);
        view->show();
        // A fatal failure here makes the test body be skipped, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
    }
    void TearDown() override
    {
        // The order matters: sources are disconnected while both they and the view exist, then the
        // view goes, then the pyramids, and last the shared texture cache, so that no textures
        // carry over into the next test.
        for (DataPyramid* p : connected)
            view->Disconnect(p);
        view.reset();
        owned.clear();
        GPU::TextureCacheRegistry().clear();
    }
    void connect(DataPyramid* p, DrawEffect effect, PointT<double> offset = { 0, 0 })
    {
        view->Connect(p, offset, effect, 1.0f);
        connected.push_back(p);
    }
    // Gives null when the pyramid is not connected or its item is of another kind, since
    // dynamic_cast passes a null pointer through.
    GPU::VirtualImage* item(const DataPyramid* p) const { return dynamic_cast<GPU::VirtualImage*>(view->FindItem(p)); }
    // Paints until the item has no node left to fill and no repaint is pending.
    bool settle(const DataPyramid* p)
    {
        // Each pass forces a paint, as filling nodes may take several frames. The check for rows
        // excludes the state before the grid is laid out, when an empty grid also has nothing to
        // fill. The result is false when 30 seconds were not enough.
        return Nuvra::Test::processUntil(
            [&] {
                view->update();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                GPU::VirtualImage* i = item(p);
                return i && i->grid().toFill() == 0 && !view->IsTimerRunning() && i->grid().nodes().rows() > 0;
            },
            30000);
    }

    ProfilePtr srgb;
    std::unique_ptr<FastViewport> view;
    std::vector<DataPyramid*> connected;
    // Members are destroyed in reverse order, which would free the pyramids before the view;
    // TearDown resets the view explicitly first.
    std::vector<std::unique_ptr<DataPyramid>> owned;
    DataPyramid* own(std::unique_ptr<DataPyramid> p)
    {
        // Growth of the vector moves the unique_ptrs and not the pyramids, so pointers handed out
        // earlier stay valid.
        owned.push_back(std::move(p));
        return owned.back().get();
    }
};

TEST_F(Viewport, FitShowsTheLevelOverTheChessboard)
{
    const Ramp ramp { 4000, 3000 };
    DataPyramid* pyramid = own(rampPyramid(ramp, srgb));
    QSignalSpy base(view.get(), &FastViewport::SetBaseImage);
    connect(pyramid, EffectMainPlane);
    EXPECT_EQ(base.count(), 1);
    view->Fit2Viewport(true);
    // 800 / 4000 and 600 / 3000 are both 0.2, so the picture fills the view without margins and
    // both offsets are 0.
    EXPECT_DOUBLE_EQ(view->ImageZoom(), 0.2);
    EXPECT_DOUBLE_EQ(view->ImageOffset().x, 0.0);
    EXPECT_DOUBLE_EQ(view->ImageOffset().y, 0.0);
    ASSERT_TRUE(settle(pyramid));
    // With sizes halving from level 0, level 2 is 1000 x 750, the smallest one that still covers
    // 800 x 600 without enlarging; level 3 would be 500 x 375.
    EXPECT_EQ(item(pyramid)->grid().level(), 2);

    const QImage shot = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    Nuvra::Test::saveScreenshot(shot, "fastviewport_fit");
    // The loops below use fixed bounds, so a framebuffer scaled by a device pixel ratio has to
    // stop the test here.
    ASSERT_EQ(shot.width(), 800);
    // The largest error and its place are collected, because an expectation per channel could
    // print up to 1,440,000 failures.
    int worst = 0;
    QPoint where;
    double v[4];
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // The centre of a view pixel is divided by the zoom to get an image position; the last
            // 0.5 turns that into a pixel index, which is what the ramp takes. View column 0 gives
            // 0.5 / 0.2 - 0.5 = 2, column 799 gives 3997.
            ramp.at((x + 0.5) / 0.2 - 0.5, (y + 0.5) / 0.2 - 0.5, v);
            // The squares are 8 view pixels wide and do not scale with the image: (0, 0) is 255,
            // (8, 0) is 214 and (8, 8) is 255 again.
            const double board = (((x & 8) == 0) != ((y & 8) == 0)) ? 214.0 : 255.0;
            const double a = v[3] / 255.0;
            const QRgb got = shot.pixel(x, y);
            const int gotc[3] = { qRed(got), qGreen(got), qBlue(got) };
            for (int c = 0; c < 3; ++c) {
                // Plain blending with unpremultiplied colour: a value of 255 at alpha 0.5 over a
                // 214 square gives 234.5.
                const double want = v[c] * a + board * (1 - a);
                const int d = int(std::lround(std::fabs(want - gotc[c])));
                if (d > worst) {
                    worst = d;
                    where = QPoint(x, y);
                }
            }
        }
    // Two levels of tolerance leave room for rounding in the 8-bit tiles, the filtering and the
    // blending.
    EXPECT_LE(worst, 2) << "at " << where.x() << "," << where.y();
}

TEST_F(Viewport, OneTileChangeRefillsOnlyItsNodes)
{
    const Ramp ramp { 4000, 3000 };
    DataPyramid* pyramid = own(rampPyramid(ramp, srgb));
    connect(pyramid, EffectMainPlane);
    // At 1:1 around the image's centre the view shows columns 1600 to 2400 and rows 1200 to 1800,
    // so the block changed below is visible.
    view->SetImagePivotScale({ 2000, 1500 }, { 1, 1 }, true);
    ASSERT_TRUE(settle(pyramid));
    GPU::VirtualImage* vi = item(pyramid);
    const int total = vi->grid().nodes().rows() * vi->grid().nodes().columns();
    // With few nodes, refilling a single one would say little about how local the update is.
    ASSERT_GT(total, 20);
    EXPECT_EQ(nodesToFill(*vi), 0);

    // One 64 x 64 block inside one node of the visible part.
    const unsigned char red[4] = { 255, 0, 0, 255 };
    std::vector<unsigned char> block(64 * 64 * 4);
    for (std::size_t i = 0; i < block.size(); i += 4)
        std::copy(red, red + 4, &block[i]);
    setData(*pyramid, RectT<int>(1664, 1280, 1728, 1344), block.data(), 64 * 4, rgba8());
    // Leaves a slow request pending, so that the delay read after the notification shows which of
    // the two requests won.
    view->Repaint(500);
    pyramid->NotifyChanges();
    EXPECT_EQ(view->RepaintDelay(), 1); // a 1 ms request replaces the pending 500 ms one
    // No events are processed between the notification and this count, so it sees the node
    // invalidated and not yet refilled.
    EXPECT_EQ(nodesToFill(*vi), 1);
    ASSERT_TRUE(settle(pyramid));
    const QImage shot = view->grabFramebuffer();
    // The centre of the block, which lands at (96, 112) in the view, well away from filtered
    // edges.
    const PointT<double> p = view->Image2Viewport(PointT<double>(1696, 1312));
    EXPECT_EQ(QColor(shot.pixel(int(p.x), int(p.y))), QColor(255, 0, 0));
}

// Tiles without alpha hide the chessboard wholly: at 1:1 the view shows the image's own values and
// an opaque alpha, at rest and after each step of a pan that redraws the whole view.
TEST_F(Viewport, OpaqueImagesShowTheirOwnPixelsWhilePanning)
{
    struct Case
    {
        const char* name;
        ChannelSet channels;
    };
    const Case cases[] = { { "rgb8", ChannelSet { ChRed, ChGreen, ChBlue } }, { "gray8", ChannelSet { ChGray } } };
    const SizeT<int> size(1400, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelFormat format(c.channels, TypeU8);
        const int n = format.pixelSize();
        std::vector<unsigned char> data(std::size_t(size.width) * std::size_t(size.height) * std::size_t(n));
        // Neighbouring pixels differ strongly, by about 37 along a row and 91 down a column, so a
        // shift by one pixel or any smoothing shows up. The k * 85 term keeps the three channels
        // apart, which reveals swapped ones.
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                for (int k = 0; k < n; ++k)
                    data[(std::size_t(y) * std::size_t(size.width) + std::size_t(x)) * std::size_t(n) + std::size_t(k)]
                        = static_cast<unsigned char>((x * 37 + y * 91 + (x * y) % 13 + k * 85) & 0xff);
        DataPyramid* pyramid = own(std::make_unique<DataPyramid>(format, size, srgb));
        setData(*pyramid, RectT<int>(0, 0, size.width, size.height), data.data(), unsigned(size.width * n), format);
        pyramid->NotifyChanges();
        connect(pyramid, EffectMainPlane);
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(step);
            // The pan goes from 700 to 748, so the view covers columns 300 to 1148 at most and
            // rows 200 to 800. It stays inside the 1400 x 1000 image and no background enters the
            // comparison.
            const PointT<double> pivot(700.0 + 16 * step, 500.0);
            if (step == 0)
                view->SetImagePivotScale(pivot, { 1, 1 }, true);
            else
                view->SetImagePivot(pivot, true);
            ASSERT_TRUE(settle(pyramid));
            const QImage shot = view->grabFramebuffer();
            if (step == 0)
                Nuvra::Test::saveScreenshot(shot, (std::string("fastviewport_opaque_") + c.name).c_str());
            int wrong = 0;
            QPoint first;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    // Asking for the pixel's centre keeps floor() away from whole numbers, where a
                    // tiny rounding error would pick the neighbour.
                    const PointT<double> at = view->Viewport2Image(PointT<double>(x + 0.5, y + 0.5), nullptr);
                    const int ix = int(std::floor(at.x)), iy = int(std::floor(at.y));
                    ASSERT_TRUE(ix >= 0 && iy >= 0 && ix < size.width && iy < size.height) << x << "," << y;
                    const unsigned char* p
                        = &data[(std::size_t(iy) * std::size_t(size.width) + std::size_t(ix)) * std::size_t(n)];
                    // qRgb sets alpha to 255, and the shot is not converted to a format without
                    // alpha, so the comparison below also checks that the frame is opaque.
                    const QRgb want = n == 3 ? qRgb(p[0], p[1], p[2]) : qRgb(p[0], p[0], p[0]);
                    // The counter is touched only on a mismatch, so the position kept is that of
                    // the first wrong pixel.
                    if (shot.pixel(x, y) != want && wrong++ == 0)
                        first = QPoint(x, y);
                }
            EXPECT_EQ(wrong, 0) << "first at " << first.x() << "," << first.y();
        }
        // The next format needs to become the base image itself. Removing the entry as well keeps
        // TearDown from disconnecting this pyramid a second time; if an assertion leaves the loop
        // early, the entry is still there for it.
        view->Disconnect(pyramid);
        connected.pop_back();
    }
}

TEST_F(Viewport, TransformClampsCentresAndRounds)
{
    DataPyramid* pyramid = own(rampPyramid(Ramp { 4000, 3000 }, srgb));
    connect(pyramid, EffectMainPlane);
    QSignalSpy zoomed(view.get(), &FastViewport::ImageZoomed);
    view->SetImagePivotScale({ 100, 100 }, { 0.1, 0.1 }, true);
    EXPECT_EQ(zoomed.count(), 1);
    // At 0.1 the image is 400 x 300, smaller than the view, so it is centred and the pivot is
    // ignored: (400 - 800) / 2 = -200 and (300 - 600) / 2 = -150. Offsets are in view pixels, and
    // negative ones mean a margin.
    EXPECT_DOUBLE_EQ(view->ImageOffset().x, -200);
    EXPECT_DOUBLE_EQ(view->ImageOffset().y, -150);

    // A pivot at the corner would ask for offset (-400, -300). It is clamped to 0, and the pivot
    // read back is the one really in the middle of the view.
    view->SetImagePivotScale({ 0, 0 }, { 1, 1 }, true);
    EXPECT_DOUBLE_EQ(view->ImageOffset().x, 0);
    EXPECT_DOUBLE_EQ(view->ImageOffset().y, 0);
    EXPECT_DOUBLE_EQ(view->ImagePivot().x, 400);
    EXPECT_DOUBLE_EQ(view->ImagePivot().y, 300);
    view->SetImagePivot({ 5000, 5000 }, false);
    // The far limit is image size minus view size: 4000 - 800 and 3000 - 600.
    EXPECT_DOUBLE_EQ(view->ImageOffset().x, 3200);
    EXPECT_DOUBLE_EQ(view->ImageOffset().y, 2400);

    view->SetImagePivotScale({ 0, 0 }, { 0.123456789, 0.123456789 }, true);
    // With true the zoom keeps three decimals. With false it is cut after six, since rounding
    // would give 0.123457; yet a factor a hair below 1 becomes exactly 1.0, where cutting would
    // leave 0.999999.
    EXPECT_DOUBLE_EQ(view->ImageZoom(), 0.123);
    view->SetImagePivotScale({ 0, 0 }, { 0.123456789, 0.123456789 }, false);
    EXPECT_DOUBLE_EQ(view->ImageZoom(), 0.123456);
    view->SetImagePivotScale({ 0, 0 }, { 0.9999995, 0.9999995 }, false);
    EXPECT_EQ(view->ImageZoom(), 1.0);

    const PointT<double> a = view->Image2Viewport(PointT<double>(10, 20));
    const PointT<double> b = view->Viewport2Image(a, nullptr);
    EXPECT_DOUBLE_EQ(b.x, 10);
    EXPECT_DOUBLE_EQ(b.y, 20);
    const GPU::RectT<double> thin = view->Image2Viewport(GPU::RectT<double>(5, 5, 5, 9), nullptr);
    // A rectangle of no width is widened to 1e-5, so it does not come out empty.
    EXPECT_NEAR(thin.right - thin.left, 1e-5, 1e-12);
}

TEST_F(Viewport, WithoutBaseImageNothingIsFitted)
{
    EXPECT_EQ(view->BaseImageSize().width, 0);
    view->Fit2Viewport(true);
    // Without an image there is no size to divide by, so fitting leaves the zoom as it was.
    EXPECT_DOUBLE_EQ(view->ImageZoom(), 1.0);
    EXPECT_TRUE(view->ImageViewRect(nullptr, true).isEmpty());
}

TEST_F(Viewport, DrawOrderFollowsTheEffectClasses)
{
    DataPyramid* main = own(rampPyramid(Ramp { 64, 64 }, srgb));
    DataPyramid* second = own(rampPyramid(Ramp { 32, 32 }, srgb));
    DataPyramid* selection = own(rampPyramid(Ramp { 64, 64 }, srgb));
    DataPyramid* mask = own(rampPyramid(Ramp { 64, 64 }, srgb));
    DataPyramid* above = own(rampPyramid(Ramp { 64, 64 }, srgb));
    QSignalSpy base(view.get(), &FastViewport::SetBaseImage);
    // The connection order differs on purpose from the expected draw order: the selection comes
    // early and the second main plane last.
    connect(main, EffectMainPlane);
    connect(selection, EffectSelectionOutline);
    connect(mask, EffectMaskWhereClear);
    connect(above, EffectOverlayAboveMasks);
    connect(second, EffectMainPlane);
    view->Connect(mask, { 1, 1 }, EffectOverlay, 0.5f); // already connected: no change
    auto order = [&] {
        std::vector<const QObject*> o;
        for (auto* i : view->drawItems())
            o.push_back(i->Object());
        return o;
    };
    EXPECT_EQ(order(), (std::vector<const QObject*> { main, second, mask, above, selection }));
    // A main plane connected while another is showing starts hidden; hiding the first one brings
    // it forward and makes it the base image.
    EXPECT_FALSE(item(second)->IsVisible());
    EXPECT_EQ(item(mask)->DrawEffect(), EffectMaskWhereClear);

    const int announced = base.count();
    view->SetVisible(main, false, true);
    EXPECT_TRUE(item(second)->IsVisible());
    EXPECT_EQ(base.count(), announced + 1);
    EXPECT_EQ(view->BaseImageSize().width, 32);

    // After the change this item still follows the mask connected before it, so the list stays the
    // same.
    view->SetDrawEffect(above, EffectMaskWhereSet, false);
    EXPECT_EQ(order(), (std::vector<const QObject*> { main, second, mask, above, selection }));
    view->SetOpacity(mask, 0.3f, false);
    // A mask ignores the new opacity and stays at 1.0, which also shows that the repeated
    // connection with 0.5 had no effect.
    EXPECT_FLOAT_EQ(item(mask)->Opacity(), 1.0f);
}

TEST_F(Viewport, DestroyedSourceIsDroppedNotFatal)
{
    DataPyramid* pyramid = own(rampPyramid(Ramp { 200, 100 }, srgb));
    // Connected directly and not through the fixture's connect(), which would leave a dangling
    // pointer in the list that TearDown walks.
    view->Connect(pyramid, { 0, 0 }, EffectMainPlane, 1.0f);
    ASSERT_TRUE(settle(pyramid));
    // From here on the pointer serves only as an address to look up; the object behind it is
    // destroyed by the next line.
    const DataPyramid* gone = pyramid;
    owned.clear();
    EXPECT_FALSE(view->IsConnected(gone));
    EXPECT_TRUE(view->drawItems().empty());
    EXPECT_EQ(view->BaseImageSize().width, 0);
    // Lets any repaint still pending run without its source; the outcome of the wait is not
    // checked.
    Nuvra::Test::processUntil([&] { return !view->IsTimerRunning(); });
}

TEST_F(Viewport, TimerStopsWhenNothingIsPendingOrTheApplicationIsInactive)
{
    DataPyramid* pyramid = own(rampPyramid(Ramp { 300, 200 }, srgb));
    connect(pyramid, EffectMainPlane);
    ASSERT_TRUE(settle(pyramid));
    EXPECT_FALSE(view->IsTimerRunning());
    view->Repaint(500);
    EXPECT_TRUE(view->IsTimerRunning());
    view->Repaint(1000); // a later request keeps the pending one
    EXPECT_EQ(view->RepaintDelay(), 500);
    // Hiding must stop the timer although the 500 ms request is still pending.
    view->hide();
    EXPECT_FALSE(view->IsTimerRunning());
}

// A request for a frame with nothing changed draws nothing and presents no frame; a changed tile
// is drawn, and only where it lies.
TEST_F(Viewport, RequestWithNothingToDrawPresentsNoFrame)
{
    const Ramp ramp { 1200, 900 };
    DataPyramid* pyramid = own(rampPyramid(ramp, srgb));
    connect(pyramid, EffectMainPlane);
    view->SetImagePivotScale({ 600, 450 }, { 1, 1 }, true);
    ASSERT_TRUE(settle(pyramid));
    QSignalSpy presented(view.get(), &GPU::GPUWidget::framePresented);
    // The frame that the last pass of settling asked for is shown first.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    presented.clear();

    // Unlike settle(), the wait below does not call update(), which would itself ask for a paint
    // and spoil the count of presented frames.
    view->Repaint(1);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !view->IsTimerRunning();
    }));
    EXPECT_EQ(presented.count(), 0) << "a frame with nothing to draw was presented";

    const unsigned char blue[4] = { 0, 0, 255, 255 };
    std::vector<unsigned char> block(64 * 64 * 4);
    for (std::size_t i = 0; i < block.size(); i += 4)
        std::copy(blue, blue + 4, &block[i]);
    setData(*pyramid, RectT<int>(576, 448, 640, 512), block.data(), 64 * 4, rgba8());
    pyramid->NotifyChanges();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return presented.count() > 0 && !view->IsTimerRunning();
    }));
    // The image point (608, 480) is at (408, 330) in the view. The region is half-open, so right
    // and bottom are excluded.
    const RectT<int> drawn = view->LastFrameRegion().BoundsBox();
    const PointT<double> p = view->Image2Viewport(PointT<double>(608, 480));
    EXPECT_TRUE(drawn.left <= int(p.x) && int(p.x) < drawn.right && drawn.top <= int(p.y) && int(p.y) < drawn.bottom);
    // The limit is 240,000 pixels, while the changed block covers 4,096, which leaves ample room
    // for redrawing whole nodes.
    EXPECT_LT(view->LastFrameRegion().area(), view->width() * view->height() / 2) << "the whole view was drawn";
    EXPECT_EQ(QColor(view->grabFramebuffer().pixel(int(p.x), int(p.y))), QColor(0, 0, 255));

    // The window on the X server shows the kept picture: the partial present put the block into
    // a window that holds the frame before it everywhere else.
    const QImage picture = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QImage shown = view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), picture.size());
    EXPECT_TRUE(shown == picture) << "the window shows another picture than the view keeps";
    EXPECT_EQ(QColor(shown.pixel(int(p.x), int(p.y))), QColor(0, 0, 255));
}

// A view that grows after its first frames shows its whole picture at the new size, on the screen
// as in the picture it keeps: no rows of the old size's buffer are left undrawn.
TEST_F(Viewport, AGrownViewShowsItsWholePicture)
{
    const Ramp ramp { 1200, 900 };
    DataPyramid* pyramid = own(rampPyramid(ramp, srgb));
    connect(pyramid, EffectMainPlane);
    view->Fit2Viewport(true);
    ASSERT_TRUE(settle(pyramid));
    view->resize(900, 860);
    // The new size reaches the framebuffer through events, so fitting again has to wait for it.
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return view->grabFramebuffer().size() == QSize(900, 860); }));
    // The new fit is limited by the width: 900 / 1200 = 0.75 against 860 / 900. The picture is 675
    // rows high and leaves about 92 rows of background above and below.
    view->Fit2Viewport(true);
    ASSERT_TRUE(settle(pyramid));

    const QImage picture = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QImage shown = view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), picture.size());
    EXPECT_TRUE(shown == picture) << "the window shows another picture than the view keeps";
    // The grey around the fitted picture reaches the top and bottom edges.
    const QColor background = view->BackgroundColor();
    // Rows 0, 5 and 859 all lie in those margins, at the edges where rows left undrawn after
    // growing would show.
    for (const int y : { 0, 5, picture.height() - 1 })
        EXPECT_EQ(QColor(picture.pixel(2, y)), background) << "row " << y;
}

} // namespace test_fastviewport
