/*
 * Drives two colour widgets with synthetic mouse events and checks the values they hold and the
 * change signals they send. GrayMixer is tested as a hexagon of six sectors: the angle of a press
 * picks the component and its hexagonal radius picks the weight. HueSaturationWidget is tested as
 * a disc whose angle gives the hue and whose radius gives the saturation. In both, the change
 * signal waits for the end of a drag, so a spy read between press and release still shows the old
 * count.
 */
#include "gui/color/graymixer.h"
#include "gui/color/huesaturationwidget.h"

#include "colortests.h"

#include <QtTest/QSignalSpy>

#include <cmath>

namespace test_graymixer {

using namespace Nuvra::GUI;
using namespace Nuvra::Test;

// Compares exactly, so a weight that is merely close to the default counts as changed.
bool allDefault(const GrayMixer& mixer)
{
    GrayMixer::Params p;
    mixer.getParams(p);
    for (int i = 0; i < GrayMixer::ComponentCount; ++i)
        if (p[GrayMixer::Component(i)] != GrayMixer::DefaultWeight)
            return false;
    return true;
}

float weight(const GrayMixer& mixer, GrayMixer::Component c)
{
    GrayMixer::Params p;
    mixer.getParams(p);
    return p[c];
}

class Mixer : public ::testing::Test
{
protected:
    Mixer()
    {
        mixer.resize(mixer.sizeHint());
        mixer.show();
    }
    // A point at the given offset from the centre.
    QPoint at(int dx, int dy) const { return mixer.centre() + QPoint(dx, dy); }
    // Members are initialised in the order they are declared: the application has to exist before
    // the first QWidget is built, and the mixer before the spy that connects to it. The comma
    // operator runs the call and stores true whatever it returns. Moving this line below the mixer
    // would build a widget without an application.
    bool appReady = (colorTestApplication(), true);
    GrayMixer mixer;
    QSignalSpy changed { &mixer, &GrayMixer::changed };
};

// The centre must leave room for the radius on both sides, at normal and at double scale, or the
// corners would be cut off.
TEST_F(Mixer, TheSizeHintHoldsTheOuterHexagon)
{
    for (double scale : { 1.0, 2.0 }) {
        ScaleOverride s(scale);
        GrayMixer m;
        m.resize(m.sizeHint());
        const int r = int(GrayMixer::OuterRadius * scale);
        EXPECT_GE(m.centre().x() - r, 0);
        EXPECT_LE(m.centre().x() + r, m.width() - 1);
        // Half the height of a hexagon with corners at the left and right: 14189 / 16384 is about
        // 0.866, the cosine of 30 degrees. For r = 55 this gives 47, for r = 110 it gives 95.
        const int h = r * 14189 / 16384;
        EXPECT_GE(m.centre().y() - h, 0);
        EXPECT_LE(m.centre().y() + h, m.height() - 1);
    }
}

TEST_F(Mixer, APressInTheInnerHexagonResetsEveryWeight)
{
    GrayMixer::Params p;
    p.red = 2;
    p.cyan = -1;
    mixer.setParams(p);
    // Confirms that the weights really left their defaults; otherwise the reset below would have
    // nothing to undo.
    ASSERT_EQ(changed.count(), 1);
    changed.clear();
    for (QPoint inner : { QPoint(0, 0), QPoint(5, -3), QPoint(-10, 4) }) {
        SCOPED_TRACE(testing::Message() << inner.x() << ", " << inner.y());
        changed.clear();
        press(&mixer, at(inner.x(), inner.y()));
        EXPECT_TRUE(allDefault(mixer));
        EXPECT_EQ(changed.count(), 0); // reported at the release
        release(&mixer, at(inner.x(), inner.y()));
        // The first pass, at (0, 0), undoes red and cyan and so reports once. The later passes
        // find the defaults already in place and stay silent, which makes the order of the points
        // matter.
        EXPECT_EQ(changed.count(), inner.isNull() ? 1 : 0); // nothing to report once all are 0.5
    }
}

TEST_F(Mixer, HexagonalRadiusSetsTheWeight)
{
    struct Case
    {
        QPoint offset;
        GrayMixer::Component component;
        float value;
    };
    const double degree = 3.14159265358979323846 / 180;
    const double cos30 = std::cos(30 * degree);
    // The weight runs linearly from -2 at radius 12 to 3 at radius 55, after rounding the radius
    // to a whole pixel. Radius 33 gives 21 * 5 / 43 - 2, about 0.44. Cases at 55 and beyond expect
    // 3, so the weight stops rising there.
    const auto weightAt = [](double hexRadius) { return float((qRound(hexRadius) - 12) * 5.0 / 43 - 2); };
    // 17 pixels off a sector's middle line at 30 pixels out: half a degree from it.
    const double offMiddle = std::hypot(30.0, 17.0) * std::cos(std::atan2(17.0, 30.0) - 30 * degree) / cos30;
    // Along a sector edge the hexagonal radius is the distance itself; mid-sector the hexagon is
    // nearer, its outer edge 47.6 pixels out.
    const Case cases[] = {
        { QPoint(55, 0), GrayMixer::Red, 3.0f },
        { QPoint(70, 0), GrayMixer::Red, 3.0f },
        { QPoint(54, 0), GrayMixer::Red, weightAt(54) },
        { QPoint(33, 0), GrayMixer::Red, weightAt(33) },
        { QPoint(13, 0), GrayMixer::Red, weightAt(13) },
        { QPoint(0, -int(std::ceil(55 * cos30))), GrayMixer::Magenta, 3.0f },
        { QPoint(0, 30), GrayMixer::Green, weightAt(30 / cos30) },
        { QPoint(30, 17), GrayMixer::Yellow, weightAt(offMiddle) },
        { QPoint(-30, 17), GrayMixer::Cyan, weightAt(offMiddle) },
        { QPoint(-30, -17), GrayMixer::Blue, weightAt(offMiddle) },
        { QPoint(30, -17), GrayMixer::Red, weightAt(offMiddle) },
    };
    // The table covers all six sectors. The point (30, 17) has a hexagonal radius of about 39.8,
    // which rounds to 40 and gives 28 * 5 / 43 - 2, about 1.26; its three mirror images must give
    // the same weight to another component. Points on the horizontal line to the right belong to
    // red, not to yellow.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x() << ", " << c.offset.y());
        // Back to the defaults, so that a weight left by the previous case can't pass for a result
        // of this one. The spy is cleared afterwards because this call may itself report.
        mixer.setParams(GrayMixer::Params());
        changed.clear();
        press(&mixer, at(c.offset.x(), c.offset.y()));
        release(&mixer, at(c.offset.x(), c.offset.y()));
        EXPECT_FLOAT_EQ(weight(mixer, c.component), c.value);
        EXPECT_EQ(changed.count(), 1);
        for (int i = 0; i < GrayMixer::ComponentCount; ++i) {
            if (GrayMixer::Component(i) != c.component) {
                EXPECT_EQ(weight(mixer, GrayMixer::Component(i)), GrayMixer::DefaultWeight) << i;
            }
        }
    }
}

// A press in the inner hexagon resets the weights, but a drag that began outside and ends there
// must not: it holds the dragged weight at its minimum. The end at 12 is the border itself, where
// (12 - 12) * 5 / 43 - 2 is -2; 8 and 0 lie inside.
TEST_F(Mixer, ADragToTheInnerHexagonGivesTheLowestWeight)
{
    for (int end : { 12, 8, 0 }) {
        SCOPED_TRACE(end);
        mixer.setParams(GrayMixer::Params());
        changed.clear();
        press(&mixer, at(40, 0));
        for (int x = 39; x >= end; x -= 3)
            drag(&mixer, at(x, 0));
        // Steps of 3 from 39 reach 12 and 0 exactly but stop at 9 when the end is 8, so the last
        // position is sent separately.
        drag(&mixer, at(end, 0));
        release(&mixer, at(end, 0));
        EXPECT_EQ(weight(mixer, GrayMixer::Red), GrayMixer::MinWeight);
        EXPECT_EQ(changed.count(), 1); // one drag, one report
    }
}

// The sector of the press owns the drag. Red keeps the weight it had before the pointer left, and
// green, though the pointer ends over it, stays at its default.
TEST_F(Mixer, ADragIntoAnotherSectorStopsChanging)
{
    press(&mixer, at(40, -10)); // red
    const float red = weight(mixer, GrayMixer::Red);
    drag(&mixer, at(0, 45)); // green's sector
    drag(&mixer, at(5, 20));
    release(&mixer, at(5, 20));
    EXPECT_EQ(weight(mixer, GrayMixer::Red), red);
    EXPECT_EQ(weight(mixer, GrayMixer::Green), GrayMixer::DefaultWeight);
    EXPECT_EQ(changed.count(), 1);
    // Moves without a press change nothing.
    drag(&mixer, at(50, -5));
    // The stray move went to a point in red's own sector, where a drag still in progress would
    // have changed this weight.
    EXPECT_EQ(weight(mixer, GrayMixer::Red), red);
}

TEST_F(Mixer, SetParamsReportsOnlyNewValuesAndWaitsForADragToEnd)
{
    GrayMixer::Params p;
    mixer.setParams(p);
    EXPECT_EQ(changed.count(), 0);
    p.yellow = 1.25f;
    mixer.setParams(p);
    EXPECT_EQ(changed.count(), 1);
    // -0 and 0 differ bitwise, so they count as new.
    p.blue = 0.0f;
    mixer.setParams(p);
    p.blue = -0.0f;
    mixer.setParams(p);
    // One report for yellow, one for blue going from its default to 0, and one for the change of
    // sign.
    EXPECT_EQ(changed.count(), 3);
    press(&mixer, at(40, 0));
    p.green = 2;
    mixer.setParams(p);
    EXPECT_EQ(changed.count(), 3);
    release(&mixer, at(40, 0));
    // The press and the call made during the drag share a single report, sent at the release.
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(Mixer, ScaleTwoDoublesTheRadii)
{
    ScaleOverride s(2.0);
    GrayMixer m;
    m.resize(m.sizeHint());
    QSignalSpy spy(&m, &GrayMixer::changed);
    press(&m, m.centre() + QPoint(110, 0));
    release(&m, m.centre() + QPoint(110, 0));
    GrayMixer::Params p;
    m.getParams(p);
    EXPECT_EQ(p.red, 3.0f);
    press(&m, m.centre() + QPoint(66, 0));
    release(&m, m.centre() + QPoint(66, 0));
    m.getParams(p);
    // At scale 2 the inner radius is 24 and the span 86, so 66 pixels give the weight that 33
    // pixels give at scale 1, about 0.44.
    EXPECT_FLOAT_EQ(p.red, float((66 - 24) * 5.0 / 86 - 2));
    EXPECT_EQ(spy.count(), 2);
}

class Wheel : public ::testing::Test
{
protected:
    Wheel()
    {
        wheel.resize(101, 121); // a wheel of 100 pixels, centred at (50, 60)
        wheel.show();
    }
    HueSaturationWidget::Params params() const
    {
        HueSaturationWidget::Params p;
        wheel.getParams(p);
        return p;
    }
    // Relies on the size set in the constructor; another size would move the centre away from (50,
    // 60).
    QPoint at(int dx, int dy) const { return QPoint(50 + dx, 60 + dy); }
    bool appReady = (colorTestApplication(), true);
    HueSaturationWidget wheel;
    QSignalSpy changed { &wheel, &HueSaturationWidget::changed };
};

TEST_F(Wheel, PositionsGiveHueAndSaturation)
{
    struct Case
    {
        QPoint offset;
        float hue;
        float saturation;
    };
    // Hue grows clockwise from the right, because y points down: below is 0.25, left 0.5, above
    // 0.75. Saturation is (d / 50 - 0.1) / 0.9 held to 0..1, so the inner tenth of the radius is
    // gray. At 40 pixels it is 0.7 / 0.9, about 0.78; at 3 pixels the formula goes negative and
    // yields 0.
    const Case cases[] = {
        { QPoint(0, 40), 0.25f, float((0.8 - 0.1) / 0.9) }, // straight below
        { QPoint(0, 50), 0.25f, 1.0f }, // on the rim
        { QPoint(-60, 0), 0.5f, 1.0f }, // beyond it
        { QPoint(0, -25), 0.75f, float((0.5 - 0.1) / 0.9) }, { QPoint(3, 0), 0.0f, 0.0f }, // in the gray core
        { QPoint(20, 20), 0.125f, float((std::hypot(20.0, 20.0) / 50 - 0.1) / 0.9) },
        { QPoint(0, 0), 0.0f, 0.0f }, // the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x() << ", " << c.offset.y());
        changed.clear();
        press(&wheel, at(c.offset.x(), c.offset.y()));
        release(&wheel, at(c.offset.x(), c.offset.y()));
        EXPECT_FLOAT_EQ(params().hue, c.hue);
        EXPECT_FLOAT_EQ(params().saturation, c.saturation);
        // A press that lands on the values already set may report nothing, hence an upper limit
        // and not an exact count.
        EXPECT_LE(changed.count(), 1);
    }
}

TEST_F(Wheel, OneChangePerDragAndNoneForTheSameValues)
{
    press(&wheel, at(10, 10));
    for (int x = 11; x < 40; ++x)
        drag(&wheel, at(x, 10));
    EXPECT_EQ(changed.count(), 0);
    release(&wheel, at(39, 10));
    EXPECT_EQ(changed.count(), 1);
    // The same point again changes nothing.
    press(&wheel, at(39, 10));
    release(&wheel, at(39, 10));
    EXPECT_EQ(changed.count(), 1);
    // Other buttons are ignored.
    click(&wheel, at(-20, 0), Qt::RightButton);
    EXPECT_EQ(changed.count(), 1);
    wheel.setParams(params());
    EXPECT_EQ(changed.count(), 1);
    wheel.setParams({ 0.5f, 0.5f });
    EXPECT_EQ(changed.count(), 2);
    // Outside a drag a change by position is reported at once.
    wheel.newValByPos(at(0, 30));
    EXPECT_EQ(changed.count(), 3);
}

// With no radius to divide by, a point off the centre must still give a finite hue and zero
// saturation.
TEST_F(Wheel, AWheelWithoutRoomHasOnlyItsCentre)
{
    for (QSize size : { QSize(1, 1), QSize(1, 40), QSize(0, 0) }) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        HueSaturationWidget tiny;
        tiny.resize(size);
        tiny.newValByPos(QPoint(0, 5));
        HueSaturationWidget::Params p;
        tiny.getParams(p);
        EXPECT_TRUE(std::isfinite(p.hue));
        EXPECT_EQ(p.saturation, 0.0f);
        // Nothing is checked about the picture; the request to paint at this size just has to
        // return.
        tiny.grab();
    }
}

// The wheel is the HLS colour of its angle at lightness 0.5 and its radial saturation.
TEST_F(Wheel, TheWheelAgreesWithColorsys)
{
    wheel.grab();
    const QImage& image = wheel.wheelImage();
    ASSERT_EQ(image.size(), QSize(100, 100));
    const double r = 50;
    std::vector<QPoint> points;
    std::vector<std::array<double, 3>> hls;
    for (int i = 0; i < 100; i += 3)
        for (int j = 0; j < 100; j += 3) {
            const int dx = int(j - r);
            const int dy = int(i - r);
            const double d = std::sqrt(double(dx * dx + dy * dy));
            // The same mapping from radius to saturation as for the mouse. Points off the disc or
            // in the gray core are skipped here and sampled separately at the end.
            const double t = (d / r - 0.1) / 0.9;
            if (d > r || !(t > 0))
                continue;
            // atan2 gives negative angles for the upper half, so a full turn is added to bring the
            // hue into 0..1.
            double u = std::atan2(double(dy), double(dx)) / (2 * 3.14159265358979323846);
            if (u < 0)
                u += 1;
            points.push_back(QPoint(j, i));
            hls.push_back({ u, 0.5, t });
        }
    // All samples go out in one call, and the answers are matched to the points by index; the size
    // check below guards that pairing.
    const std::vector<std::array<double, 3>> reference = pythonHlsToRgb(hls);
    ASSERT_EQ(reference.size(), points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        const QRgb p = image.pixel(points[k]);
        SCOPED_TRACE(testing::Message() << points[k].x() << ", " << points[k].y());
        EXPECT_EQ(qAlpha(p), 255);
        // One level of tolerance allows for different rounding to 8 bits.
        EXPECT_NEAR(qRed(p), reference[k][0] * 255, 1.0);
        EXPECT_NEAR(qGreen(p), reference[k][1] * 255, 1.0);
        EXPECT_NEAR(qBlue(p), reference[k][2] * 255, 1.0);
    }
    EXPECT_EQ(QColor(image.pixel(50, 50)), QColor(128, 128, 128));
    // The corners lie about 70 pixels from the centre, outside the radius of 50, and must be fully
    // transparent.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(99, 99)), 0);
}

} // namespace test_graymixer
