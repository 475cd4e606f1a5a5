/*
 * Checks a slider with four handles on a circular range from 0 to 1, where the two inner handles
 * bound the full-effect zone and the outer two bound the zones beside it. Some tests move handles
 * through ShiftPoint, others through mouse events sent to a widget 100 pixels wide, so column 30
 * stands for position 0.3. Painting is checked by reading pixels from a grab of the widget.
 */
#include "gui/color/huesaturationslider.h"

#include "support/isolatedhome.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace test_huesaturationslider {

using Nuvra::GUI::HueSaturationSlider;
using Positions = std::array<float, 4>;

void expectPositions(const Positions& actual, const Positions& expected)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << i;
}

class HueRange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        slider.resize(100, 8);
        slider.show();
    }
    void press(int x) { QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(x, 4)); }
    void move(int x)
    {
        // Built by hand so that the event carries the left button as held; for a move, Qt puts
        // held buttons in the second button argument and leaves the first at NoButton. sendEvent
        // delivers it before returning, so the result can be checked straight away.
        QMouseEvent event(
            QEvent::MouseMove, QPointF(x, 4), slider.mapToGlobal(QPointF(x, 4)), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&slider, &event);
    }
    void release(int x) { QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(x, 4)); }
    QRgb pixel(int x)
    {
        const QImage image = slider.grab().toImage();
        // The alpha byte is masked off here and in the expected values, so only red, green and
        // blue are compared.
        return image.pixel(x, 6) & 0xffffff;
    }

    bool appReady = (Nuvra::Test::ensureIsolatedGuiApplication(), true);
    HueSaturationSlider slider;
};

TEST_F(HueRange, HandlesPushTheirNeighboursAlong)
{
    struct Case
    {
        const char* name;
        Positions start;
        int handle;
        float delta;
        Positions expected;
    };
    // A pushed handle ends 0.01 ahead of the one pushing it: 0.3 + 0.25 is 0.55, past 0.5, so the
    // next handle goes to 0.56, while 0.7 isn't reached and stays. Positions wrap at the ends: 0.2
    // - 0.3 becomes 0.9, which stops short of the handle at 0.7 and pushes nothing.
    const Case cases[] = {
        { "pushes the next handle", { 0.2f, 0.3f, 0.5f, 0.7f }, 1, 0.25f, { 0.2f, 0.55f, 0.56f, 0.7f } },
        { "pushes two handles", { 0.2f, 0.3f, 0.5f, 0.7f }, 1, 0.45f, { 0.2f, 0.75f, 0.76f, 0.77f } },
        { "wraps below zero", { 0.2f, 0.3f, 0.5f, 0.7f }, 0, -0.3f, { 0.9f, 0.3f, 0.5f, 0.7f } },
        { "pushes backwards", { 0.2f, 0.3f, 0.5f, 0.7f }, 2, -0.25f, { 0.2f, 0.24f, 0.25f, 0.7f } },
        { "coinciding handles are a turn apart", { 0.3f, 0.3f, 0.5f, 0.7f }, 0, 0.05f, { 0.35f, 0.3f, 0.5f, 0.7f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider.setPositions(c.start);
        slider.ShiftPoint(c.handle, c.delta, 0);
        expectPositions(slider.positions(), c.expected);
    }
}

TEST_F(HueRange, ZonesArePaintedOverTheirColumns)
{
    struct Case
    {
        Positions positions;
        std::vector<std::pair<int, int>> columns; // column, grey level (-1 the window colour)
    };
    // The full-effect zone is painted at level 120 and the zones beside it at 150. In the second
    // case it runs from 0.95 through the wrap to 0.05, so columns at both ends of the widget carry
    // 120.
    const Case cases[] = {
        { { 0.2f, 0.3f, 0.5f, 0.7f }, { { 10, -1 }, { 24, 150 }, { 40, 120 }, { 55, 150 }, { 65, 150 }, { 80, -1 } } },
        { { 0.9f, 0.95f, 0.05f, 0.1f }, { { 0, 120 }, { 1, 120 }, { 98, 120 }, { 99, 120 }, { 50, -1 } } },
        // A zone that ends where it starts covers the whole width.
        { { 0.2f, 0.4f, 0.4f, 0.7f }, { { 10, 120 }, { 50, 120 }, { 90, 120 } } },
    };
    const QRgb window = slider.palette().color(QPalette::Window).rgb() & 0xffffff;
    for (const Case& c : cases) {
        slider.setPositions(c.positions);
        for (const auto& [x, grey] : c.columns)
            EXPECT_EQ(pixel(x), grey < 0 ? window : qRgb(grey, grey, grey) & 0xffffff) << x;
    }
    EXPECT_EQ(slider.innerHandle().size(), QSize(5, 8));
}

TEST_F(HueRange, DraggingReportsEveryStepAndOnceDeferred)
{
    QSignalSpy steps(&slider, &HueSaturationSlider::valueChanged);
    QSignalSpy deferred(&slider, &HueSaturationSlider::defferedValueChanged);
    press(30); // handle 1
    move(55);
    release(55);
    expectPositions(slider.positions(), { 0.2f, 0.55f, 0.56f, 0.7f });
    EXPECT_EQ(steps.count(), 1);
    EXPECT_EQ(deferred.count(), 1);
    // The full-effect zone moves the whole range and pushes nothing.
    slider.setPositions({ 0.2f, 0.3f, 0.5f, 0.7f });
    press(40);
    move(50);
    release(50);
    // Ten pixels are 0.1, added to all four handles.
    expectPositions(slider.positions(), { 0.3f, 0.4f, 0.6f, 0.8f });
    // A press without movement still reports once.
    press(40);
    release(40);
    // One deferred report for each of the three releases; setPositions adds none.
    EXPECT_EQ(deferred.count(), 3);
}

TEST_F(HueRange, TurnedOffItIgnoresTheMouse)
{
    slider.turnOff();
    QSignalSpy deferred(&slider, &HueSaturationSlider::defferedValueChanged);
    press(30);
    move(55);
    release(55);
    // These are the positions a new slider starts with; column 30 would otherwise have caught the
    // second handle.
    expectPositions(slider.positions(), { 0.2f, 0.3f, 0.5f, 0.7f });
    EXPECT_EQ(deferred.count(), 0);
}

} // namespace test_huesaturationslider
