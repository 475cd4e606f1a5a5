// A 24-megapixel photo through the scene graph into the image window: the first complete frame at
// fit appears, and what is on screen is the composite as the display shows it.

#include "dataview/imagewindow.h"

#include "datastorage/tiles/datachannel.h"
#include "dataview/multiviewport.h"
#include "document/scenegraph/scenegraph.h"
#include "gpu/fastviewport.h"
#include "gpu/virtualimage.h"

#include "dataview/dataviewfixture.h"
#include "document/scenegraph/scenegraphtestutil.h"

namespace test_windowphoto {

using namespace Nuvra;
using namespace Nuvra::DataView;
using GPU::FastViewport;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;
using Nuvra::Document::Detail::cSceneGraph;

constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;
constexpr int BandRows = 256;

// Smooth ramps, so that every pyramid level and the view's filtering agree with the formula.
double rampValue(int channel, double x, double y)
{
    const double fx = x / (PhotoWidth - 1);
    const double fy = y / (PhotoHeight - 1);
    switch (channel) {
    case 0:
        return 255.0 * fx;
    case 1:
        return 255.0 * fy;
    default:
        return 255.0 * (1.0 - 0.5 * fx - 0.5 * fy);
    }
}

SmartPtr<DataStorage::PixelPlane> photoPlane()
{
    using namespace Nuvra::DataStorage;
    const SizeT<int> size(PhotoWidth, PhotoHeight);
    SmartPtr<PixelPlane> plane(new PixelPlane(Document::Test::SceneRGBA, TypeU8, size));
    std::vector<std::uint8_t> band(std::size_t(PhotoWidth) * BandRows);
    const Channel channels[] = { ChRed, ChGreen, ChBlue };
    for (int c = 0; c < 3; ++c) {
        DataChannel* channel = plane->channelReadWrite(channels[c]);
        for (int y0 = 0; y0 < PhotoHeight; y0 += BandRows) {
            const int rows = std::min(BandRows, PhotoHeight - y0);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < PhotoWidth; ++x)
                    band[std::size_t(y) * PhotoWidth + x]
                        = static_cast<std::uint8_t>(std::lround(rampValue(c, x, y0 + y)));
            setData(*channel, RectT<int>(0, y0, PhotoWidth, y0 + rows), band.data(), PhotoWidth);
        }
    }
    const std::uint8_t opaque = 255;
    plane->channelReadWrite(ChAlpha)->fillRect(RectT<int>(0, 0, PhotoWidth, PhotoHeight), &opaque);
    return plane;
}

// What the scene graph asks of the view that shows its composite, answered by the window.
class WindowSceneViewport : public Document::SceneViewport
{
public:
    explicit WindowSceneViewport(const ImageWindow& w)
        : window(w)
    {
    }
    double ImageZoom() const override { return window.BaseImageExist() ? window.ImageZoom() : startZoom; }
    RectT<double> ImageViewRect(bool clip) const override
    {
        return window.BaseImageExist() ? window.ImageViewRect(clip) : RectT<double>(0, 0, PhotoWidth, PhotoHeight);
    }
    const ImageWindow& window;
    double startZoom = 1.0;
};

TEST(WindowPhoto, FirstFrameAtFitShowsTheComposite)
{
    Nuvra::Test::gpuApplication();
    QElapsedTimer clock;
    clock.start();
    const SmartPtr<CMM::cProfile> srgb = CMM::cProfile::Create_sRGB();
    ImageWindow window;
    FastViewport* view = window.MasterViewport();
    view->setDisplayProfile(srgb);
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    Document::ActiveLayers active;
    active.SetSingleActiveLayer(1);
    const auto document = Document::Test::sceneDocument(
        SizeT<int>(PhotoWidth, PhotoHeight), { Document::Test::sceneRaster(1, photoPlane()) });
    cSceneGraph graph;
    WindowSceneViewport sceneView(window);
    const ISize area = window.multiViewport()->size();
    sceneView.startZoom = std::min(double(area.width) / PhotoWidth, double(area.height) / PhotoHeight);
    graph.SetImageViewport(&sceneView);
    QObject::connect(&window, &ImageWindow::DefferedUpdate, &graph, [&] { graph.ViewportPanned(); });
    graph.BuildTree(document, 0, active, cSceneGraph::BuildNew);

    const DataStorage::DataPyramid* composite = &graph.CompositePyramid();
    view->Connect(composite, PointT<double>(0, 0), EffectMainPlane, 1.0f);
    // The composite has its size once the graph has rendered at the expected zoom.
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return window.BaseImageExist(); }, 60000));
    window.Fit2Viewport(false);
    graph.ViewportZoomed(window.ImageZoom());

    const auto settled = [&] {
        auto* item = dynamic_cast<GPU::VirtualImage*>(view->FindItem(composite));
        view->update();
        return graph.IsValidated() && item && item->grid().nodes().rows() > 0 && item->grid().toFill() == 0
            && !view->IsTimerRunning();
    };
    // The graph's last tiles reach the view through queued notices: settled must still hold once
    // the events pending when it first held have been delivered.
    const auto stillSettled = [&] {
        if (!settled())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return settled();
    };
    ASSERT_TRUE(Nuvra::Test::processUntil(stillSettled, 120000)) << "no complete frame at fit";
    RecordProperty("first_frame_ms", int(clock.elapsed()));
    EXPECT_NEAR(window.ImageZoom(), sceneView.startZoom, 1e-5);

    const QImage shot = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    Nuvra::Test::saveScreenshot(shot, "imagewindow_photo_fit");
    // Every screen pixel over the image, away from its outermost pixels, against the formula.
    const DPoint origin = view->Image2Viewport(DPoint(0, 0));
    const DPoint end = view->Image2Viewport(DPoint(PhotoWidth, PhotoHeight));
    int worst = 0;
    QPoint where;
    int compared = 0;
    for (int y = int(std::ceil(origin.y)) + 2; y < int(std::floor(end.y)) - 2; ++y)
        for (int x = int(std::ceil(origin.x)) + 2; x < int(std::floor(end.x)) - 2; ++x) {
            const DPoint p = view->Viewport2Image(DPoint(x + 0.5, y + 0.5), nullptr);
            const QRgb got = shot.pixel(x, y);
            const int have[3] = { qRed(got), qGreen(got), qBlue(got) };
            for (int c = 0; c < 3; ++c) {
                const int d = int(std::lround(std::fabs(rampValue(c, p.x - 0.5, p.y - 0.5) - have[c])));
                if (d > worst) {
                    worst = d;
                    where = QPoint(x, y);
                }
            }
            ++compared;
        }
    EXPECT_GT(compared, 700 * 400);
    EXPECT_LE(worst, 2) << "at " << where.x() << "," << where.y();
    view->Disconnect(composite);
}

} // namespace test_windowphoto
