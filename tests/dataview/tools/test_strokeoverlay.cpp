#include "filters/strokes/stroketools.h"

#include "dataview/windowfixture.h"
#include "filtercores/strokes/strokefixtures.h"
#include "support/testpaths.h"

#include <QtGui/QImage>

#include <cmath>

namespace test_strokeoverlay {

using namespace Nuvra;
using namespace Nuvra::DataStorage;

class StrokeOverlay : public Nuvra::Test::WindowFixture
{
};

// The stroke map shows over the photo in the window's second view: red and blue where the pens
// painted, the photo itself elsewhere; disconnecting takes it away again.
TEST_F(StrokeOverlay, ShownOverThePhotoInTheSecondView)
{
    window->SetSplitMode(DataView::SplitModeDivided, DataView::SplitLeftRight);
    GPU::FastViewport* slave = window->SlaveViewport();
    ASSERT_NE(slave, nullptr);
    pyramids.add(slave, Nuvra::Test::rampPyramid(ImageWidth, ImageHeight, SmartPtr<CMM::cProfile>()));
    settle();
    QTest::qWait(100);
    const QImage photo = slave->grabFramebuffer().convertToFormat(QImage::Format_RGB32);

    StrokeTools utils;
    utils.OnConnect(window.get()); // no map yet: nothing to show
    EXPECT_FALSE(slave->IsConnected(&utils.m_Strokes));

    utils.initUndo({ ImageWidth, ImageHeight });
    Nuvra::Test::paintCodes(utils, [](int x, int y) {
        const double d = std::hypot(x - 80.0, y - 100.0);
        if (d >= 40.0 && d <= 52.0)
            return 1;
        return std::hypot(x - 130.0, y - 170.0) <= 15.0 ? 3 : 0;
    });
    utils.m_StrokeOpacity = 1.0;
    utils.OnConnect(window.get());
    EXPECT_TRUE(slave->IsConnected(&utils.m_Strokes));
    settle();
    QTest::qWait(100);
    const QImage shot = slave->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    shot.save(Nuvra::Test::testPath("screenshots", u"/stroke_overlay.png"));

    auto colourAt = [&](const QImage& image, double x, double y) {
        const Nuvra::Detail::DPoint p = slave->Image2Viewport(Nuvra::Detail::DPoint(x, y));
        return QColor(image.pixel(int(std::lround(p.x)), int(std::lround(p.y))));
    };
    const QColor red = colourAt(shot, 80.0 - 46.0, 100.0);
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 60);
    const QColor blue = colourAt(shot, 130.0, 170.0);
    EXPECT_GT(blue.blue(), 200);
    EXPECT_LT(blue.red(), 60);
    // Inside the ring nothing was painted: the photo shows through.
    EXPECT_EQ(colourAt(shot, 80.0, 100.0), colourAt(photo, 80.0, 100.0));

    utils.OnDisconnect(window.get());
    EXPECT_FALSE(slave->IsConnected(&utils.m_Strokes));
    utils.OnDisconnect(window.get()); // not connected: nothing happens
}

} // namespace test_strokeoverlay
