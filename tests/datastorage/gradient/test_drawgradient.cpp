// Gradient drawing: the worked values of each style, a numpy reference of all five, agreement
// across element types, masks, regions, levels, dither and cancellation.

#include "datastorage/gradient/drawgradient.h"

#include "support/cancelatstep.h"
#include "support/jpegtools.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QColor>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test_drawgradient {

using namespace Nuvra::DataStorage;

const ChannelSet Rgba { ChRed, ChGreen, ChBlue, ChAlpha };
const ChannelSet Rgb { ChRed, ChGreen, ChBlue };

// Every element of a channel as a double, on its type's own scale.
std::vector<double> values(const PixelPlane& plane, Channel c)
{
    const DataChannel& channel = *plane.channelReadOnly(c);
    const int type = channel.channelType();
    const size_t n = size_t(plane.width()) * size_t(plane.height());
    std::vector<unsigned char> bytes(n * size_t(elementSize(type)));
    // The row stride is exactly one row of elements, so the result has no padding and pixel (x, y)
    // sits at y * width + x, the index the tests use.
    getData(channel, plane.rect(), bytes.data(), unsigned(plane.width() * elementSize(type)));
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* e = bytes.data() + i * size_t(elementSize(type));
        if (type == TypeU8) {
            out[i] = *e;
        } else if (type == TypeU16) {
            std::uint16_t v;
            // Elements are copied out with memcpy because the byte buffer promises neither the
            // alignment nor the type of a wider element.
            std::memcpy(&v, e, 2);
            out[i] = v;
        } else if (type == TypeFloat) {
            float v;
            std::memcpy(&v, e, 4);
            out[i] = v;
        } else {
            // Every type other than the three above is read as an 8-byte double.
            std::memcpy(&out[i], e, 8);
        }
    }
    return out;
}

// Full scale of a type. Dividing by it makes types comparable: 128 / 255 and 32896 / 65535 are
// both about 0.502.
double unit(ChannelType type)
{
    return type == TypeU8 ? 255.0 : type == TypeU16 ? 65535.0 : 1.0;
}

// Relies on the default stops of GradientData, which already run from black to white at full
// opacity; only the smoothness is set.
GradientData blackToWhite(int smoothness)
{
    GradientData g;
    g.smoothness = smoothness;
    return g;
}

// Leaves reverse and dither at their defaults; a test that needs them sets them on the returned
// value.
GradientOverlayPoints points(int style, PointT<double> start, PointT<double> end)
{
    GradientOverlayPoints p;
    p.style = style;
    p.start = start;
    p.end = end;
    return p;
}

// Draws with the plane's full rectangle as the region, no mask and no progress object, so tests of
// those three call DrawGradient themselves.
void drawWhole(PixelPlane& plane, const GradientData& g, const GradientOverlayPoints& p, int level = 0)
{
    DrawGradient(&plane, g, p, tRegion<int>(plane.rect()), nullptr, level, nullptr);
}

// The value is on the type's own scale and goes to alpha as well. Only the two integer types take
// it: for float and double the element stays all zero bytes, so those planes are filled with 0.0.
void fillChannels(PixelPlane& plane, double value)
{
    for (Channel c : plane.channelSet(FilterAll)) {
        const int type = plane.channelType(c);
        unsigned char element[8] = {};
        if (type == TypeU8)
            element[0] = std::uint8_t(value);
        else if (type == TypeU16) {
            const std::uint16_t v = std::uint16_t(value);
            std::memcpy(element, &v, 2);
        }
        plane.channelReadWrite(c)->fillRect(plane.rect(), element);
    }
}

TEST(GradientDrawing, LinearWorkedValues)
{
    struct Case
    {
        int smoothness;
        int x;
        double expected;
    };
    // Without smoothing the value is x / 100 * 255 rounded: 127.5 gives 128 and 252.45 gives 252.
    // With smoothness 100, x = 25 fits 3t² - 2t³ = 0.15625, which is 39.8 and so 40. The middle
    // stays at 128 either way.
    const Case cases[]
        = { { 0, 0, 0 }, { 0, 50, 128 }, { 0, 99, 252 }, { 100, 25, 40 }, { 100, 0, 0 }, { 100, 50, 128 } };
    for (const Case& c : cases) {
        PixelPlane plane(Rgba, TypeU8, SizeT<int>(100, 1));
        drawWhole(plane, blackToWhite(c.smoothness), points(GradientLinear, { 0, 0 }, { 100, 0 }));
        for (Channel ch : Rgb)
            EXPECT_EQ(values(plane, ch)[size_t(c.x)], c.expected) << "smoothness " << c.smoothness << " x " << c.x;
        // Both stops are opaque, so alpha must be full at each pixel, whatever the colour does.
        for (double a : values(plane, ChAlpha))
            ASSERT_EQ(a, 255);
    }
}

// The parameter of chosen pixels, read from a float plane drawn black to white without smoothing.
TEST(GradientDrawing, ParameterOfEachStyle)
{
    struct Case
    {
        const char* what;
        // A plain int, so that 9, which is no known style, can be tried too.
        int style;
        PointT<double> start, end;
        bool reverse;
        int x, y;
        double t;
    };
    // The row y grows downwards, so the pixel below the centre is a quarter turn clockwise. Radial
    // divides the distance by the radius: 10 / 20 = 0.5, and the far corner at 50 / 20 is held at
    // 1. Diamond adds both offsets: (5 + 5) / 20 = 0.5. Reversing takes 1 - t: (30 - 10) / 80 =
    // 0.25 becomes 0.75. An unknown style or a zero-length line counts as t = 0.
    const Case cases[] = {
        { "angle, quarter turn clockwise", GradientAngle, { 50, 50 }, { 60, 50 }, false, 50, 60, 0.25 },
        { "angle, opposite the ray", GradientAngle, { 50, 50 }, { 60, 50 }, false, 40, 50, 0.5 },
        { "angle, on the ray", GradientAngle, { 50, 50 }, { 60, 50 }, false, 70, 50, 0.0 },
        { "radial centre", GradientRadial, { 30, 40 }, { 50, 40 }, false, 30, 40, 0.0 },
        { "radial inside", GradientRadial, { 30, 40 }, { 50, 40 }, false, 30, 50, 0.5 },
        { "radial on the circle", GradientRadial, { 30, 40 }, { 50, 40 }, false, 30, 60, 1.0 },
        { "radial beyond", GradientRadial, { 30, 40 }, { 50, 40 }, false, 0, 0, 1.0 },
        { "reflected, left", GradientReflected, { 50, 0 }, { 70, 0 }, false, 40, 3, 0.5 },
        { "reflected, right", GradientReflected, { 50, 0 }, { 70, 0 }, false, 60, 3, 0.5 },
        { "diamond along", GradientDiamond, { 50, 50 }, { 70, 50 }, false, 60, 50, 0.5 },
        { "diamond across", GradientDiamond, { 50, 50 }, { 70, 50 }, false, 50, 40, 0.5 },
        { "diamond both", GradientDiamond, { 50, 50 }, { 70, 50 }, false, 55, 45, 0.5 },
        { "linear reversed start", GradientLinear, { 10, 0 }, { 90, 0 }, true, 10, 0, 1.0 },
        { "linear reversed", GradientLinear, { 10, 0 }, { 90, 0 }, true, 30, 0, 0.75 },
        { "unknown style", 9, { 10, 0 }, { 90, 0 }, false, 50, 5, 0.0 },
        { "unknown style reversed", 9, { 10, 0 }, { 90, 0 }, true, 50, 5, 1.0 },
        { "start equals end", GradientLinear, { 20, 20 }, { 20, 20 }, false, 70, 70, 0.0 },
        { "start equals end, radial", GradientRadial, { 20, 20 }, { 20, 20 }, false, 20, 21, 0.0 },
    };
    for (const Case& c : cases) {
        PixelPlane plane(Rgb, TypeFloat, SizeT<int>(100, 100));
        GradientOverlayPoints p = points(c.style, c.start, c.end);
        p.reverse = c.reverse;
        drawWhole(plane, blackToWhite(0), p);
        EXPECT_NEAR(values(plane, ChRed)[size_t(c.y) * 100 + size_t(c.x)], c.t, 1e-6) << c.what;
    }
}

TEST(GradientDrawing, ReflectedIsSymmetricAboutTheStart)
{
    // A width of 101 puts the start, x = 50, in the exact middle with 50 pixels on either side.
    PixelPlane plane(Rgb, TypeU8, SizeT<int>(101, 3));
    drawWhole(plane, blackToWhite(100), points(GradientReflected, { 50, 0 }, { 80, 0 }));
    const std::vector<double> red = values(plane, ChRed);
    for (int d = 0; d <= 50; ++d)
        ASSERT_EQ(red[size_t(50 - d)], red[size_t(50 + d)]) << d;
    EXPECT_EQ(red[50], 0);
    // Pixel 0 lies 50 from the start while the line is only 30 long, so it is past the end and
    // takes the last stop.
    EXPECT_EQ(red[0], 255);
}

// numpy draws each style from the description in double precision; we may differ by one code
// where single-precision steps round the other way.
TEST(GradientDrawing, FiveStylesBesideNumpy)
{
    // One stop in plain numbers, from which both the GradientPoint and the JSON for the script are
    // made, so the two sides cannot drift apart.
    struct StopSpec
    {
        double p;
        int r, g, b, opacity;
        bool color, opacityOn;
    };
    // The stop at 0.45 has its colour switched off and the one at 0.6 its opacity, so colour and
    // alpha run over different sets of stops. From 0.3 to 0.6 the colour goes straight from (250,
    // 20, 90) to (40, 120, 240).
    const StopSpec stops[] = { { 0.0, 10, 200, 30, 100, true, true }, { 0.3, 250, 20, 90, 40, true, true },
        { 0.45, 0, 0, 0, 90, false, true }, { 0.6, 40, 120, 240, 0, true, false }, { 0.8, 255, 255, 0, 70, true, true },
        { 1.0, 5, 60, 130, 100, true, true } };
    GradientData g;
    // A new GradientData already holds two stops, which would otherwise mix with the six added
    // here.
    g.points.clear();
    QJsonArray stopJson;
    for (const StopSpec& s : stops) {
        GradientPoint p;
        p.position = float(s.p);
        p.color = ColorExchange(QColor(s.r, s.g, s.b));
        p.opacity = s.opacity;
        p.colorEnabled = s.color;
        p.opacityEnabled = s.opacityOn;
        g.points.push_back(p);
        // The script gets the position after rounding to float, as GradientPoint stores it.
        // Sending 0.3 itself would compare two slightly different gradients.
        stopJson.append(QJsonObject { { "p", double(float(s.p)) }, { "rgb", QJsonArray { s.r, s.g, s.b } },
            { "opacity", s.opacity }, { "color", s.color }, { "opacity_on", s.opacityOn } });
    }
    struct Geometry
    {
        int style;
        PointT<double> start, end;
        bool reverse;
        int level;
        int smoothness;
    };
    // The last entry is the diamond before it with doubled coordinates at level 1: (80, 70) to
    // (124, 88) halves to (40, 35) to (62, 44). It differs from that one in effect only by reverse
    // and smoothness.
    const Geometry geometries[] = {
        { GradientLinear, { 5, 7 }, { 70, 60 }, false, 0, 50 },
        { GradientLinear, { 75, 3 }, { 10, 66 }, true, 0, 100 },
        { GradientRadial, { 40, 35 }, { 75, 20 }, false, 0, 50 },
        { GradientAngle, { 38.5, 30.25 }, { 60, 10 }, false, 0, 50 },
        { GradientReflected, { 40, 35 }, { 55, 60 }, false, 0, 0 },
        { GradientDiamond, { 40, 35 }, { 62, 44 }, false, 0, 50 },
        { GradientDiamond, { 80, 70 }, { 124, 88 }, true, 1, 100 },
    };
    const int width = 80, height = 70;
    QJsonArray cases;
    std::vector<PixelPlane> drawn;
    for (const Geometry& geo : geometries) {
        GradientData gradient = g;
        gradient.smoothness = geo.smoothness;
        PixelPlane plane(Rgba, TypeU8, SizeT<int>(width, height));
        GradientOverlayPoints p = points(geo.style, geo.start, geo.end);
        p.reverse = geo.reverse;
        drawWhole(plane, gradient, p, geo.level);
        // The planes are kept so that all cases can go to the script in a single run; drawn[k]
        // belongs to cases[k].
        drawn.push_back(plane);
        cases.append(QJsonObject { { "width", width }, { "height", height }, { "style", geo.style },
            { "start", QJsonArray { geo.start.x, geo.start.y } }, { "end", QJsonArray { geo.end.x, geo.end.y } },
            { "level", geo.level }, { "reverse", geo.reverse }, { "smoothness", geo.smoothness },
            { "stops", stopJson } });
    }
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(QStringLiteral("/usr/bin/python3"),
        { Nuvra::Test::testPath("data", u"/../datastorage/gradient/gradient_reference.py") },
        QJsonDocument(QJsonObject { { "cases", cases } }).toJson());
    // A machine without python3 or numpy fails the test here; it is not skipped.
    ASSERT_TRUE(run.ok) << "gradient_reference.py (python3-numpy): " << run.err.toStdString();
    const QJsonArray results = QJsonDocument::fromJson(run.out).object().value("results").toArray();
    // Results are matched to drawings by index alone, so a differing count must stop the test
    // before the loop.
    ASSERT_EQ(results.size(), cases.size());
    // The script returns its channel arrays in this order.
    const Channel order[4] = { ChRed, ChGreen, ChBlue, ChAlpha };
    for (int k = 0; k < int(results.size()); ++k) {
        const QJsonArray channels = results[k].toArray();
        // Counts matches over the four channels of one case: 4 * 80 * 70 = 22400 elements, of
        // which about 224 may be one code off.
        int exact = 0;
        for (int c = 0; c < 4; ++c) {
            const std::vector<double> ours = values(drawn[size_t(k)], order[c]);
            const QJsonArray want = channels[c].toArray();
            ASSERT_EQ(size_t(want.size()), ours.size());
            for (size_t i = 0; i < ours.size(); ++i) {
                // The reference comes unrounded on the 0 to 255 scale; halves round up here, so
                // 127.5 becomes 128.
                const double reference = std::floor(want[qsizetype(i)].toDouble() + 0.5);
                ASSERT_LE(std::fabs(ours[i] - reference), 1.0)
                    << "case " << k << " channel " << order[c] << " pixel (" << i % width << ", " << i / width << ")";
                exact += ours[i] == reference;
            }
        }
        // One-code differences are the exception, not the rule.
        EXPECT_GT(exact, int(0.99 * 4 * width * height)) << "case " << k;
    }
}

// One gradient in every element type: all agree within one 8-bit step.
TEST(GradientDrawing, ElementTypesAgree)
{
    GradientData g;
    g.smoothness = 60;
    g.points[0].color = ColorExchange(QColor(200, 30, 90));
    // At this point index 1 is still the last stop. After AddPoint the same index means the new
    // stop at 0.35, so moving this line below it would change another stop.
    g.points[1].opacity = 20;
    g.AddPoint(0.35f);
    g.points[1].color = ColorExchange(QColor(10, 250, 128));
    // Opacities that 8-bit and 16-bit hold exactly: the truncation of the others is a step apart.
    g.points[1].opacity = 60;
    // The loop relies on the style constants being consecutive from GradientLinear to
    // GradientDiamond.
    for (int style = GradientLinear; style <= GradientDiamond; ++style) {
        const GradientOverlayPoints p = points(style, { 31.5, 20 }, { 90, 77 });
        std::vector<std::vector<double>> planes;
        for (ChannelType type : { TypeU8, TypeU16, TypeFloat, TypeDouble }) {
            PixelPlane plane(Rgba, type, SizeT<int>(130, 70));
            drawWhole(plane, g, p);
            std::vector<double> all;
            for (Channel c : Rgba)
                for (double v : values(plane, c))
                    all.push_back(v / unit(type));
            planes.push_back(all);
        }
        // Plane 0 is the 8-bit one, the coarsest, and serves as reference for the other three. The
        // extra 1e-9 absorbs the rounding of the divisions.
        for (size_t k = 1; k < planes.size(); ++k)
            for (size_t i = 0; i < planes[0].size(); ++i)
                ASSERT_LE(std::fabs(planes[k][i] - planes[0][i]), 1.0 / 255.0 + 1e-9)
                    << "style " << style << " type " << k << " element " << i;
    }
}

TEST(GradientDrawing, FloatAndDoubleStayInRangeAndSinglePrecision)
{
    GradientData g;
    g.points[1].position = 0.8f; // beyond it the last stop; before the first the first stop
    g.points[0].position = 0.2f;
    for (ChannelType type : { TypeFloat, TypeDouble }) {
        PixelPlane plane(Rgba, type, SizeT<int>(90, 2));
        drawWhole(plane, g, points(GradientLinear, { 0, 0 }, { 90, 0 }));
        for (Channel c : Rgba)
            for (double v : values(plane, c)) {
                ASSERT_GE(v, 0.0);
                ASSERT_LE(v, 1.0);
                // A value that survives the trip through float was computed in single precision,
                // also in the double plane. A double such as 0.1 would not pass.
                ASSERT_EQ(double(float(v)), v);
            }
    }
}

TEST(GradientDrawing, SwitchedOffColourSkipsItsStop)
{
    GradientData g;
    g.smoothness = 0;
    g.points[1].opacity = 0;
    GradientPoint inner;
    inner.position = 0.5f;
    inner.color = ColorExchange(QColor(255, 0, 0));
    inner.opacity = 100;
    // Only the colour is switched off; the stop's opacity of 100 stays in use.
    inner.colorEnabled = false;
    g.AddPoint(inner);
    PixelPlane plane(Rgba, TypeU8, SizeT<int>(101, 1));
    drawWhole(plane, g, points(GradientLinear, { 0, 0 }, { 100, 0 }));
    // Colour runs black to white straight through; the opacity stop at 0.5 still shapes alpha.
    EXPECT_EQ(values(plane, ChRed)[25], 64);
    // Were the red stop counted, x = 25 would be halfway from black to red, with green at 0 and
    // red at 128. Black to white gives 0.25 * 255 = 63.75, so 64 in both.
    EXPECT_EQ(values(plane, ChGreen)[25], 64);
    EXPECT_EQ(values(plane, ChAlpha)[25], 255);
    // Opacity falls from 100 at 0.5 to 0 at 1, so at 0.75 it is 50 percent: 127.5, rounded to 128.
    EXPECT_EQ(values(plane, ChAlpha)[75], 128);
}

TEST(GradientDrawing, PlaneWithoutAlphaFollowsTheColourStops)
{
    GradientData g;
    g.smoothness = 0;
    // Both stops are fully transparent, yet blue still reaches 128 in the middle: opacity neither
    // hides nor scales the colour channels.
    g.points[0].opacity = 0;
    g.points[1].opacity = 0;
    PixelPlane plane(Rgb, TypeU8, SizeT<int>(100, 1));
    drawWhole(plane, g, points(GradientLinear, { 0, 0 }, { 100, 0 }));
    EXPECT_EQ(values(plane, ChBlue)[50], 128);
}

TEST(GradientDrawing, LevelScalesThePoints)
{
    for (int style = GradientLinear; style <= GradientDiamond; ++style) {
        PixelPlane reduced(Rgba, TypeU8, SizeT<int>(150, 40));
        PixelPlane full(Rgba, TypeU8, SizeT<int>(150, 40));
        // Level 1 halves the points: (200, 10) to (400, 30) becomes (100, 5) to (200, 15), the
        // line given at level 0 below. The plane itself has the same size in both.
        drawWhole(reduced, blackToWhite(100), points(style, { 200, 10 }, { 400, 30 }), 1);
        drawWhole(full, blackToWhite(100), points(style, { 100, 5 }, { 200, 15 }), 0);
        for (Channel c : Rgba)
            ASSERT_EQ(values(reduced, c), values(full, c)) << "style " << style;
    }
}

TEST(GradientDrawing, DitherIsSmallRepeatableAndOnlyForIntegers)
{
    GradientData g;
    g.smoothness = 30;
    // The line begins 20 pixels inside the left edge and ends 20 before the right one, leaving
    // flat stretches of the end stops on both sides.
    GradientOverlayPoints plain = points(GradientLinear, { 20, 0 }, { 300, 0 });
    GradientOverlayPoints dithered = plain;
    dithered.dither = true;
    for (ChannelType type : { TypeU8, TypeU16, TypeFloat, TypeDouble }) {
        PixelPlane a(Rgba, type, SizeT<int>(320, 9)), b(Rgba, type, SizeT<int>(320, 9)),
            c(Rgba, type, SizeT<int>(320, 9));
        drawWhole(a, g, plain);
        drawWhole(b, g, dithered);
        drawWhole(c, g, dithered);
        int moved = 0;
        for (Channel ch : Rgb) {
            const std::vector<double> va = values(a, ch), vb = values(b, ch), vc = values(c, ch);
            // The dither must depend on nothing that changes between calls, such as a running
            // random state.
            ASSERT_EQ(vb, vc) << "type " << type << ": two drawings differ";
            for (size_t i = 0; i < va.size(); ++i) {
                const int x = int(i % 320);
                // The limit is on the type's own scale, so one code of 255 for 8-bit and one of
                // 65535 for 16-bit.
                ASSERT_LE(std::fabs(va[i] - vb[i]), 1.0) << "type " << type << " x " << x;
                // At x <= 20 the parameter is 0 and at x >= 300 it is 1, so these pixels take an
                // end stop exactly and must stay undithered.
                if (x <= 20 || x >= 300) {
                    ASSERT_EQ(va[i], vb[i]) << "type " << type << ": an end stop was dithered at x " << x;
                }
                moved += va[i] != vb[i];
            }
        }
        // Float planes have no rounding to hide, so nothing may move; integer planes must show at
        // least one changed element, or the dither had no effect.
        if (type == TypeFloat || type == TypeDouble)
            EXPECT_EQ(moved, 0) << "type " << type;
        else
            EXPECT_GT(moved, 0) << "type " << type;
    }
}

// The 16-bit dither moves a value by at most 0.4 before rounding: a value that rounds down from
// below x.1 never rises.
TEST(GradientDrawing, SixteenBitDitherStaysWithinFourTenths)
{
    GradientData g;
    g.smoothness = 0;
    // The stops are a single 16-bit code apart, which 8-bit colour components could not express.
    // Over 1000 pixels the unrounded value at x is 1000 + x / 1000.
    g.points[0].color = ColorExchange(QColor::fromRgba64(1000, 1000, 1000));
    g.points[1].color = ColorExchange(QColor::fromRgba64(1001, 1001, 1001));
    GradientOverlayPoints p = points(GradientLinear, { 0, 0 }, { 1000, 0 });
    p.dither = true;
    PixelPlane plane(Rgb, TypeU16, SizeT<int>(1000, 1));
    drawWhole(plane, g, p);
    const std::vector<double> red = values(plane, ChRed);
    for (int x = 1; x < 1000; ++x) {
        const double v = red[size_t(x)];
        ASSERT_TRUE(v == 1000 || v == 1001) << x;
        // At x = 98 the value is 1000.098; with the full 0.4 added it is 1000.498 and still rounds
        // to 1000.
        if (x < 99) {
            ASSERT_EQ(v, 1000) << x;
        }
        // The mirror case: at x = 902 the value is 1000.902, and 0.4 less is 1000.502, which still
        // rounds to 1001.
        if (x > 901) {
            ASSERT_EQ(v, 1001) << x;
        }
    }
}

TEST(GradientDrawing, MaskLimitsTheDrawing)
{
    // A 16-bit mask of zeros: nothing written, one progress unit per tile still.
    {
        PixelPlane plane(Rgba, TypeU8, SizeT<int>(130, 70));
        fillChannels(plane, 77);
        const DataChannel mask(SizeT<int>(130, 70), TypeU16);
        // Serves as a counter here: the drawing is expected to run through and report every unit.
        Nuvra::Test::CancelAtStep progress(0);
        DrawGradient(&plane, blackToWhite(0), points(GradientLinear, { 0, 0 }, { 130, 0 }), tRegion<int>(plane.rect()),
            &mask, 0, &progress);
        for (Channel c : Rgba)
            for (double v : values(plane, c))
                ASSERT_EQ(v, 77);
        // 130 by 70 pixels cover 3 by 2 tiles of side 64, so six units, though the mask lets no
        // pixel through.
        EXPECT_EQ(progress.steps(), 6);
    }
    // 8-bit and float masks with single non-zero elements (a float NaN counts as non-zero).
    for (ChannelType maskType : { TypeU8, TypeFloat, TypeDouble }) {
        PixelPlane plane(Rgba, TypeU8, SizeT<int>(130, 70));
        fillChannels(plane, 77);
        DataChannel mask(SizeT<int>(130, 70), maskType);
        // The smallest 8-bit value, 1, must let the full gradient value through: the mask is a yes
        // or no per pixel, not a blending weight.
        unsigned char one[8] = {};
        if (maskType == TypeU8)
            one[0] = 1;
        else if (maskType == TypeFloat) {
            const float nan = std::nanf("");
            std::memcpy(one, &nan, 4);
        } else {
            // Tiny and negative: a test for greater than zero, or a conversion to float first,
            // would take it for an empty element.
            const double v = -1e-300;
            std::memcpy(one, &v, 8);
        }
        // Right and bottom are exclusive, so this sets the single pixel (100, 65), which lies in
        // the second row of tiles.
        mask.fillRect(RectT<int>(100, 65, 101, 66), one);
        DrawGradient(&plane, blackToWhite(0), points(GradientLinear, { 0, 0 }, { 130, 0 }), tRegion<int>(plane.rect()),
            &mask, 0, nullptr);
        for (Channel c : Rgb) {
            const std::vector<double> v = values(plane, c);
            // The one drawn pixel has t = 100 / 130, and 0.769 * 255 = 196.2 gives 196; all others
            // keep the fill of 77.
            for (size_t i = 0; i < v.size(); ++i)
                ASSERT_EQ(v[i], i == 65 * 130 + 100 ? 196 : 77) << "mask type " << maskType << " element " << i;
        }
    }
}

// Whole tiles are drawn run by run, as uniform tiles where every pixel takes an end stop or a
// channel holds one value; a mask that is not uniform draws pixel by pixel. Both give the same
// elements, for every style and type, with stops inside the ends, a switched-off colour and
// constant or varying opacities.
TEST(GradientDrawing, WholeTilesEqualPixelByPixel)
{
    GradientData varied;
    varied.smoothness = 70;
    varied.points[0].color = ColorExchange(QColor(250, 20, 100));
    // Set before AddPoint, so it applies to the last stop; further down, indices 1 and 2 are the
    // new stops at 0.4 and 0.7.
    varied.points[1].opacity = 30;
    varied.AddPoint(0.4f);
    varied.AddPoint(0.7f);
    varied.points[1].color = ColorExchange(QColor(0, 255, 60));
    varied.points[2].colorEnabled = false;
    varied.UpdateInactive();
    // Equal opacity at every stop makes alpha constant, while varied keeps it changing across the
    // plane.
    GradientData opaque = varied;
    for (GradientPoint& stop : opaque.points)
        stop.opacity = 100;
    GradientData inside = opaque; // the ends off 0 and 1: extrapolated, no channel held constant
    inside.points.front().position = 0.1f;
    inside.points.back().position = 0.9f;
    // Three by three tiles, the last column 22 pixels wide and the last row 12 high, so cut-off
    // tiles are compared too.
    const SizeT<int> size(150, 140);
    // Three gradients, five styles, four types and two directions make 120 pairs of planes.
    for (const GradientData* g : { &varied, &opaque, &inside })
        for (int style = GradientLinear; style <= GradientDiamond; ++style)
            for (ChannelType type : { TypeU8, TypeU16, TypeFloat, TypeDouble })
                for (bool reverse : { false, true }) {
                    GradientOverlayPoints p = points(style, { 70.5, 60 }, { 110, 85 });
                    p.reverse = reverse;
                    PixelPlane whole(Rgba, type, size), each(Rgba, type, size);
                    // Both planes start with the same fill, so a pixel left undrawn in only one of
                    // them shows up as a difference.
                    fillChannels(whole, 9);
                    fillChannels(each, 9);
                    drawWhole(whole, *g, p);
                    // Ones with a zero in the corner of every tile.
                    DataChannel mask(size, TypeU8);
                    const std::uint8_t one = 1, zero = 0;
                    // The ones must come first, as the zeros below are punched into them. One zero
                    // per tile is enough to keep that tile from being treated as uniform.
                    mask.fillRect(RectT<int>(0, 0, size.width, size.height), &one);
                    for (int y = 0; y < size.height; y += TileSide)
                        for (int x = 0; x < size.width; x += TileSide)
                            mask.fillRect(RectT<int>(x, y, x + 1, y + 1), &zero);
                    DrawGradient(&each, *g, p, tRegion<int>(each.rect()), &mask, 0, nullptr);
                    for (Channel c : Rgba) {
                        const std::vector<double> a = values(whole, c), b = values(each, c);
                        for (size_t i = 0; i < a.size(); ++i) {
                            const int x = int(i % size_t(size.width)), y = int(i / size_t(size.width));
                            // The masked corner keeps its fill in one plane and is drawn in the
                            // other, so it has to be left out.
                            if (x % TileSide == 0 && y % TileSide == 0)
                                continue;
                            // No tolerance, not even for float and double: both ways of drawing
                            // must reach bit-equal results, so a change to the arithmetic of one
                            // has to be made in the other.
                            ASSERT_EQ(a[i], b[i]) << "style " << style << " type " << type << " reverse " << reverse
                                                  << " channel " << c << " (" << x << ", " << y << ")";
                        }
                    }
                }
}

// Pixels outside the region keep their values, also when the plane shares its channels with
// another (a copy-on-write copy) and when the region does not start at a tile corner.
TEST(GradientDrawing, OutsideTheRegionNothingChanges)
{
    PixelPlane original(Rgba, TypeU16, SizeT<int>(150, 100));
    fillChannels(original, 1234);
    // The copy shares its channels with original until one of them is written, so drawing into it
    // must first detach them.
    PixelPlane plane(original);
    // Starts inside a tile and crosses the tile borders at 64 in both directions; the second
    // rectangle starts at x = 100, again inside a tile.
    tRegion<int> region(RectT<int>(10, 5, 70, 90));
    region.Include(RectT<int>(100, 64, 150, 100));
    DrawGradient(&plane, blackToWhite(0), points(GradientRadial, { 40, 40 }, { 90, 40 }), region, nullptr, 0, nullptr);
    for (Channel c : Rgba) {
        const std::vector<double> v = values(plane, c);
        const std::vector<double> before = values(original, c);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 150; ++x) {
                // The same two rectangles written out by hand, with right and bottom exclusive, so
                // the check does not depend on tRegion.
                const bool inside = (x >= 10 && x < 70 && y >= 5 && y < 90) || (x >= 100 && y >= 64);
                const size_t i = size_t(y) * 150 + size_t(x);
                // The plane that shared the channels must come through untouched, inside the
                // region as well.
                ASSERT_EQ(before[i], 1234);
                if (!inside) {
                    ASSERT_EQ(v[i], 1234) << "(" << x << ", " << y << ")";
                } else if (c == ChAlpha) {
                    // Alpha marks the pixels that were drawn: opaque stops give 65535 everywhere,
                    // whereas the colour varies and may happen to equal the fill.
                    ASSERT_EQ(v[i], 65535) << "(" << x << ", " << y << ")";
                }
            }
    }
}

TEST(GradientDrawing, CancelInTheFirstRectangleSparesTheSecond)
{
    PixelPlane plane(Rgba, TypeU8, SizeT<int>(256, 128));
    fillChannels(plane, 9);
    tRegion<int> region(RectT<int>(0, 0, 256, 64));
    region.Include(RectT<int>(0, 64, 256, 128));
    // The upper half holds four tiles of 64 by 64. Cancelling at the second step leaves two of
    // them drawn, which is x < 128, and the lower half must not be started.
    Nuvra::Test::CancelAtStep progress(2);
    DrawGradient(&plane, blackToWhite(0), points(GradientLinear, { 0, 0 }, { 256, 0 }), region, nullptr, 0, &progress);
    const std::vector<double> alpha = values(plane, ChAlpha);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(alpha[size_t(y) * 256 + size_t(x)], y < 64 && x < 128 ? 255 : 9) << "(" << x << ", " << y << ")";
}

// Stops sharing a position, and a first stop above 0, never give 0/0: the later stop wins.
TEST(GradientDrawing, StopsAtOnePositionTakeTheLaterStop)
{
    GradientData g;
    g.smoothness = 0;
    g.points[0].position = 0.5f;
    g.points[1].position = 0.5f;
    g.points[0].color = ColorExchange(QColor(255, 0, 0));
    g.points[1].color = ColorExchange(QColor(0, 0, 255));
    PixelPlane plane(Rgba, TypeU8, SizeT<int>(100, 1));
    drawWhole(plane, g, points(GradientLinear, { 0, 0 }, { 100, 0 }));
    const std::vector<double> red = values(plane, ChRed), blue = values(plane, ChBlue);
    // This includes x below 50, to the left of both stops: the later stop's blue is expected there
    // too, and only t = 0 takes the first stop.
    for (int x = 1; x < 100; ++x) {
        ASSERT_EQ(red[size_t(x)], 0) << x;
        ASSERT_EQ(blue[size_t(x)], 255) << x;
    }
    EXPECT_EQ(red[0], 255); // t = 0: the first stop
}

TEST(GradientDrawing, UnsupportedTypesAndEmptyRegionsDrawNothing)
{
    PixelPlane plane(Rgb, TypeU8, SizeT<int>(64, 64));
    fillChannels(plane, 5);
    // An empty region means no pixels, not the whole plane.
    DrawGradient(
        &plane, blackToWhite(0), points(GradientLinear, { 0, 0 }, { 64, 0 }), tRegion<int>(), nullptr, 0, nullptr);
    // A mask with an element type the drawing does not support must stop the drawing, which may
    // not go on as if there were no mask.
    const DataChannel opaque(SizeT<int>(64, 64), 3);
    DrawGradient(&plane, blackToWhite(0), points(GradientLinear, { 0, 0 }, { 64, 0 }), tRegion<int>(plane.rect()),
        &opaque, 0, nullptr);
    // One check serves both calls, since a black to white drawing by either would have replaced
    // the fill of 5.
    for (double v : values(plane, ChRed))
        ASSERT_EQ(v, 5);
}

} // namespace test_drawgradient
