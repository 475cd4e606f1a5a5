// The fill and pen of shape layers from the descriptor trees of their records.

#include "formats/psd/psdlayerstruct.h"
#include "formats/psd/psdshapefill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace test_psdshapefill {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

// Finds the child or creates it, so calls with the same name reach the same container. The parent
// is const yet its tree grows: the tests count on a copied PContainerNode referring to the same
// tree, so nodes added through a returned child show up under the root.
PContainerNode sub(const PContainerNode& parent, const QByteArray& name)
{
    return parent.GetOrAddSubContainer(name);
}

// Stores a bare leaf right under the parent, the form used for plain numbers and switches, such as
// Lctn or Rvrs.
void value(const PContainerNode& parent, const QByteArray& key, const QVariant& v)
{
    parent.AddNode(PDataNode(key, v));
}

// A number with a unit sits one level deeper than a bare one: the key becomes a container and the
// unit name is the key of the leaf. unit(point, "Hrzn", "#Prc", 25.0) gives Hrzn/#Prc = 25.
void unit(const PContainerNode& parent, const QByteArray& key, const QByteArray& unitName, double v)
{
    sub(parent, key).AddNode(PDataNode(unitName, v));
}

// Same shape as unit(), with the enumeration's type as the leaf key and the chosen value as its
// content, for example Type/GrdT = Dmnd.
void enumerated(const PContainerNode& parent, const QByteArray& key, const QByteArray& type, const QByteArray& v)
{
    sub(parent, key).AddNode(PDataNode(type, v));
}

// A colour object holding one class with its components.
PContainerNode colour(const QByteArray& cls, const std::vector<std::pair<QByteArray, double>>& items)
{
    // The container's own name is the key it gets when a gradient stop takes it in with AddNode,
    // so it has to be "Clr " there. GetColor is handed this node itself, not its parent.
    PContainerNode node("Clr ");
    const PContainerNode c = sub(node, cls);
    for (const auto& [key, v] : items)
        value(c, key, v);
    return node;
}

// Components come out on a scale of 0 to 1 for ordinary input, but the divisor depends on the
// class: 255 / 255 = 1 for RGB, 50 / 100 = 0.5 for Lab lightness, 25 / 100 = 0.25 for Gray. Lab a
// and b are shifted by 128 first, so 0 becomes 128 / 255, about 0.502. Components left out count
// as 0, and an unknown class falls back to black in RGB.
TEST(PsdShapeFill, Colours)
{
    struct Case
    {
        const char* what;
        PContainerNode node;
        ColorSpace space;
        std::vector<float> components;
    };
    const Case cases[] = {
        { "none of the classes", colour("HSBC", { { "H   ", 10.0 } }), CsRGB, { 0, 0, 0 } },
        { "RGB with red only", colour("RGBC", { { "Rd  ", 255.0 } }), CsRGB, { 1, 0, 0 } },
        { "Lab a and b at 0", colour("LbCl", { { "Lmnc", 50.0 }, { "A   ", 0.0 }, { "B   ", 0.0 } }), CsLab,
            { 0.5F, float(128.0 / 255.0), float(128.0 / 255.0) } },
        { "CMYK", colour("CMYC", { { "Cyn ", 10.0 }, { "Mgnt", 20.0 }, { "Ylw ", 30.0 }, { "Blck", 40.0 } }), CsCMYK,
            { 0.1F, 0.2F, 0.3F, 0.4F } },
        { "Gray", colour("Grsc", { { "Gry ", 25.0 } }), CsGray, { 0.25F } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ColorExchange result = GetColor(c.node);
        EXPECT_EQ(result.colorSpace(), c.space);
        // Runs over the expected list, so a Gray case compares one component and leaves the rest
        // of the result unchecked.
        for (size_t i = 0; i < c.components.size(); ++i)
            EXPECT_FLOAT_EQ(result.components()[i], c.components[i]) << i;
    }
}

// A gradient descriptor with colour stops (location, red) and opacity stops (location, percent).
PContainerNode gradientDescriptor(const std::vector<std::pair<int, double>>& colours,
    const std::vector<std::pair<int, double>>& opacities, std::optional<double> interpolation)
{
    // The nesting null/Grad/Grdn is the path the gradient is read from; the out-of-range test
    // below looks up the same path to add to a finished tree.
    PContainerNode root("0");
    const PContainerNode null = sub(root, "null");
    const PContainerNode grdn = sub(sub(null, "Grad"), "Grdn");
    // Without a value the key is left out altogether, which is different from 0: a missing 'Intr'
    // is expected to give smoothness 100, while 0.0 gives 0.
    if (interpolation)
        value(grdn, "Intr", *interpolation);
    const PContainerNode clrs = sub(grdn, "Clrs");
    int i = 0;
    for (const auto& [at, red] : colours) {
        // List items are containers named by their index, "0", "1" and so on, with the stop object
        // inside. Code that adds a stop later must take the next free index, or it would write
        // into an existing stop.
        const PContainerNode stop = sub(sub(clrs, QByteArray::number(i++)), "Clrt");
        value(stop, "Lctn", at);
        stop.AddNode(colour("RGBC", { { "Rd  ", red } }));
    }
    const PContainerNode trns = sub(grdn, "Trns");
    // The opacity list is numbered on its own, so the index starts again at 0.
    i = 0;
    for (const auto& [at, percent] : opacities) {
        const PContainerNode stop = sub(sub(trns, QByteArray::number(i++)), "TrnS");
        value(stop, "Lctn", at);
        unit(stop, "Opct", "#Prc", percent);
    }
    return root;
}

// Colour and opacity stops are separate lists in the descriptor but one list of points in the
// result, merged by position. A position is the location divided by 4096, so 1024 becomes 0.25,
// and smoothness is 'Intr' as a percentage of 4096, so 2048 becomes 50.
TEST(PsdShapeFill, GradientStops)
{
    // The two flags tell which kind of stop a merged point stands for. A point where both lists
    // meet, such as the ends, carries both.
    struct Point
    {
        float position;
        bool colour;
        bool opacity;
    };
    struct Case
    {
        const char* what;
        PContainerNode descriptor;
        std::vector<Point> points;
        int smoothness;
    };
    // The result is expected to have a point at 0 and one at 1 with both flags set, even when the
    // opacity list is empty or the inner colour stops don't reach the ends. Two colour stops at
    // location 0 still yield just one point at 0, plus the end point.
    const Case cases[] = {
        { "stops at 0 and 4096, opacity at the middle too",
            gradientDescriptor({ { 0, 255 }, { 4096, 0 } }, { { 0, 100 }, { 2048, 50 }, { 4096, 100 } }, 4096.0),
            { { 0.0F, true, true }, { 0.5F, false, true }, { 1.0F, true, true } }, 100 },
        { "inner stops copied to the ends", gradientDescriptor({ { 1024, 255 }, { 3072, 0 } }, {}, 4096.0),
            { { 0.0F, true, true }, { 0.25F, true, false }, { 0.75F, true, false }, { 1.0F, true, true } }, 100 },
        // Locations are on the fixed scale whatever 'Intr' says: it is the smoothness.
        { "a smoothness of half", gradientDescriptor({ { 0, 255 }, { 2048, 0 } }, {}, 2048.0),
            { { 0.0F, true, true }, { 0.5F, true, false }, { 1.0F, true, true } }, 50 },
        { "no smoothness and stops at 0", gradientDescriptor({ { 0, 255 }, { 0, 0 } }, {}, 0.0),
            { { 0.0F, true, true }, { 1.0F, true, true } }, 0 },
        { "one colour stop: white to black", gradientDescriptor({ { 1000, 128 } }, {}, std::nullopt),
            { { 0.0F, true, true }, { 1.0F, true, true } }, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapesLayerData holder;
        GetGradient(holder, c.descriptor);
        EXPECT_EQ(holder.params.fillMode, 2);
        EXPECT_EQ(holder.params.gradient.smoothness, c.smoothness);
        const std::vector<GradientPoint>& got = holder.params.gradient.points;
        // An assertion rather than an expectation, because the loop below indexes both lists with
        // one counter and would read past the shorter one if the sizes differed.
        ASSERT_EQ(got.size(), c.points.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(got[i].position, c.points[i].position);
            EXPECT_EQ(got[i].colorEnabled, c.points[i].colour);
            EXPECT_EQ(got[i].opacityEnabled, c.points[i].opacity);
            EXPECT_TRUE(std::isfinite(got[i].position));
        }
    }
    // One colour stop gives white at 0 and black at the end, whatever the stop's colour.
    ShapesLayerData holder;
    // The stop's red of 128 would come out as about 0.5, so neither check below could pass by
    // copying the stop's colour to the ends.
    GetGradient(holder, gradientDescriptor({ { 1000, 128 } }, {}, std::nullopt));
    EXPECT_FLOAT_EQ(holder.params.gradient.points.front().color.components()[0], 1.0F);
    EXPECT_FLOAT_EQ(holder.params.gradient.points.back().color.components()[0], 0.0F);
}

// Numbers of a hostile file that no integer of the fill or the pen can hold: each lands at the end
// of its range (NaN at the low end) instead of wrapping to INT_MIN, as a 1e20 opacity stop did; and
// doubles that no float holds.
TEST(PsdShapeFill, HostileNumbersStayInRange)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // A gradient whose first opacity stop is `percent`, with a black colour stop at the middle and a
    // red one at `at`.
    const auto gradient = [](double percent, const QVariant& at, const QVariant& smoothness) {
        // No interpolation is passed here because 'Intr' is added below as a QVariant, which keeps
        // the key from being added twice.
        PContainerNode root = gradientDescriptor({ { 2048, 0 } }, { { 0, percent }, { 4096, 100 } }, std::nullopt);
        const PContainerNode grdn = root.FindContainer("null/Grad/Grdn");
        value(grdn, "Intr", smoothness);
        // Index "1" is free because the black stop took "0". Having two colour stops also avoids
        // the white to black fallback for a single stop, whose white would pass for red in redAt.
        const PContainerNode stop = sub(sub(sub(grdn, "Clrs"), "1"), "Clrt");
        value(stop, "Lctn", at);
        stop.AddNode(colour("RGBC", { { "Rd  ", 255.0 } }));
        return root;
    };
    // The first opacity stop lies at location 0, so its value ends up in the front point.
    const auto firstOpacity = [](const ShapesLayerData& h) { return h.params.gradient.points.front().opacity; };
    // Where the red stop landed on the fixed scale: the last red point (the ends copy inner stops).
    const auto redAt = [](const ShapesLayerData& h) {
        // Stays -1 when no red point exists, which no case expects. The search keeps going to the
        // last match: with red at 1024 and black at 2048 the points are red at 0, red at 0.25,
        // then black, and the last red gives 0.25 * 4096 = 1024. Stopping at the first would
        // report the copied end at 0.
        int at = -1;
        for (const GradientPoint& point : h.params.gradient.points)
            if (point.colorEnabled && point.color.components()[0] == 1.0F)
                at = int(std::lround(point.position * GradientLocationScale));
        return at;
    };
    const auto smoothness = [](const ShapesLayerData& h) { return h.params.gradient.smoothness; };
    // Here the gradient itself is ordinary; only the reverse switch varies.
    const auto switches = [](const QVariant& v) {
        PContainerNode root = gradientDescriptor({ { 0, 255 }, { 4096, 0 } }, {}, 4096.0);
        value(root.GetSubContainer("null"), "Rvrs", v);
        return root;
    };
    const auto reversed = [](const ShapesLayerData& h) { return int(h.params.reverse); };
    // The field is read through a function returning int, so opacity, location, smoothness and the
    // switch can share one table.
    struct Case
    {
        const char* what;
        PContainerNode descriptor;
        std::function<int(const ShapesLayerData&)> field;
        int expected;
    };
    // Values in range are cut off, not rounded: 42.7 gives 42 and 1024.4 gives 1024. The switch
    // follows the same rule, so 0.2 becomes 0 and counts as off, while 1e20 ends at 1.
    const Case cases[] = {
        { "opacity stop 1e20", gradient(1e20, 4096, 4096.0), firstOpacity, 100 },
        { "opacity stop -1e20", gradient(-1e20, 4096, 4096.0), firstOpacity, 0 },
        { "opacity stop NaN", gradient(nan, 4096, 4096.0), firstOpacity, 0 },
        { "opacity stop infinite", gradient(inf, 4096, 4096.0), firstOpacity, 100 },
        { "opacity stop in range keeps its value", gradient(42.7, 4096, 4096.0), firstOpacity, 42 },
        { "location 1e20", gradient(50, 1e20, 4096.0), redAt, GradientLocationScale },
        { "location -1e20", gradient(50, -1e20, 4096.0), redAt, 0 },
        { "location NaN", gradient(50, nan, 4096.0), redAt, 0 },
        { "location 1024.4 as a float", gradient(50, 1024.4, 4096.0), redAt, 1024 },
        { "smoothness NaN", gradient(50, 4096, nan), smoothness, 0 },
        { "smoothness 1e20", gradient(50, 4096, 1e20), smoothness, 100 },
        { "reverse switch 1e20", switches(1e20), reversed, 1 },
        { "reverse switch NaN", switches(nan), reversed, 0 },
        { "reverse switch 0.2", switches(0.2), reversed, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapesLayerData holder;
        GetGradient(holder, c.descriptor);
        EXPECT_EQ(c.field(holder), c.expected);
    }
    // The pen's opacity, clamped the same way.
    const struct
    {
        double percent;
        int expected;
    } pens[] = { { 1e20, 100 }, { -1e20, 0 }, { nan, 0 } };
    for (const auto& pen : pens) {
        SCOPED_TRACE(pen.percent);
        PSDLayerStruct record;
        unit(sub(record.vectorStroke, "strokeStyle"), "strokeStyleOpacity", "#Prc", pen.percent);
        ShapesLayerData holder;
        GetVectorStrokeData(holder, record);
        EXPECT_EQ(holder.params.penOpacity, pen.expected);
    }
    // Doubles beyond the float range reach the colour and the dashes as the largest float.
    constexpr float most = std::numeric_limits<float>::max();
    // Dividing 1e300 by 255 still leaves about 4e297, far above the largest float, and converting
    // such a double to float is undefined in C++. The result is limited to the float range, not to
    // 0 to 1.
    const ColorExchange huge = GetColor(colour("RGBC", { { "Rd  ", 1e300 }, { "Grn ", -1e300 } }));
    EXPECT_EQ(huge.components()[0], most);
    EXPECT_EQ(huge.components()[1], -most);
    PSDLayerStruct record;
    const PContainerNode dashes = sub(sub(record.vectorStroke, "strokeStyle"), "strokeStyleLineDashSet");
    sub(dashes, "0").AddNode(PDataNode("#Nne", 1e300));
    // An ordinary second dash shows that limiting the first leaves its neighbour alone.
    sub(dashes, "1").AddNode(PDataNode("#Nne", 2.0));
    ShapesLayerData holder;
    GetVectorStrokeData(holder, record);
    EXPECT_EQ(holder.params.dashPattern, (std::vector<float> { most, 2.0F }));
}

TEST(PsdShapeFill, GradientGeometry)
{
    // This tree has no Grad container, so GetGradient has to read the geometry without any stops
    // present.
    PContainerNode root("0");
    const PContainerNode null = sub(root, "null");
    enumerated(null, "Type", "GrdT", "Dmnd");
    unit(null, "Angl", "#Ang", -30.0);
    unit(null, "Scl ", "#Prc", 150.0);
    value(null, "Rvrs", 1);
    value(null, "Algn", 0);
    const PContainerNode point = sub(sub(null, "Ofst"), "Pnt ");
    unit(point, "Hrzn", "#Prc", 25.0);
    unit(point, "Vrtc", "#Prc", -10.0);
    ShapesLayerData holder;
    GetGradient(holder, root);
    EXPECT_EQ(holder.params.gradientType, 4);
    EXPECT_DOUBLE_EQ(holder.params.angle, -30.0);
    // Percentages become factors, 150 to 1.5 and the offsets below 25 to 0.25 and -10 to -0.1,
    // while the angle is kept as it is. Negative offsets and angles keep their sign.
    EXPECT_DOUBLE_EQ(holder.params.scale, 1.5);
    EXPECT_TRUE(holder.params.reverse);
    EXPECT_FALSE(holder.params.alignWithLayer);
    // Nothing in the tree sets dithering, so this checks the default.
    EXPECT_FALSE(holder.params.dither);
    EXPECT_DOUBLE_EQ(holder.params.offsetX, 0.25);
    EXPECT_DOUBLE_EQ(holder.params.offsetY, -0.1);

    ShapesLayerData other;
    // The tree is reused, so this goes into the same Type container as the diamond above. The
    // expected 0 requires the later value to be the one read. The new holder keeps the earlier 4
    // from lingering.
    enumerated(null, "Type", "GrdT", "Wavy");
    GetGradient(other, root);
    EXPECT_EQ(other.params.gradientType, 0) << "an unknown type is linear";
}

// GetVectorStrokeData writes to both of its arguments: the pen goes into the holder's params, the
// stroke and fill switches into the record. That is why a check receives both.
TEST(PsdShapeFill, Strokes)
{
    struct Case
    {
        const char* what;
        std::function<void(const PContainerNode&)> fill;
        std::function<void(const ShapesLayerData::sParamsFill&, const PSDLayerStruct&)> check;
    };
    // Returns a filler to be run later from the table. The lengths are captured by copy, because
    // the vector passed in is gone by the time the loop calls the filler.
    const auto dashes = [](const std::vector<double>& lengths) {
        return [lengths](const PContainerNode& style) {
            const PContainerNode list = sub(style, "strokeStyleLineDashSet");
            // The cast settles on one overload of QByteArray::number, since size_t can be a type
            // that matches none of them exactly.
            for (size_t i = 0; i < lengths.size(); ++i)
                sub(list, QByteArray::number(qulonglong(i))).AddNode(PDataNode("#Nne", lengths[i]));
        };
    };
    // The expected pen style, cap and join numbers agree with Qt's own pen enumerations, so 2 is a
    // dash line, 5 dash dot dot and 6 a custom dash. Only a list that matches no ready-made style
    // closely enough becomes custom: 4.005 is off by 0.005 and still passes as 4, while 4.02 is
    // off by 0.02 and does not.
    const Case cases[] = {
        { "3 points at 300 dpi",
            [](const PContainerNode& s) {
                // Points become pixels at 72 to the inch: 3 * 300 / 72 = 12.5, cut to 12. Without
                // a resolution a point counts as one pixel, so the next case stays at 3.
                unit(s, "strokeStyleLineWidth", "#Pnt", 3.0);
                value(s, "strokeStyleResolution", 300.0);
            },
            [](const auto& p, const auto&) { EXPECT_EQ(p.penWidth, 12); } },
        { "3 points without a resolution",
            [](const PContainerNode& s) { unit(s, "strokeStyleLineWidth", "#Pnt", 3.0); },
            [](const auto& p, const auto&) { EXPECT_EQ(p.penWidth, 3); } },
        { "a width beyond the panel's range",
            [](const PContainerNode& s) { unit(s, "strokeStyleLineWidth", "#Pnt", 1e12); },
            [](const auto& p, const auto&) { EXPECT_EQ(p.penWidth, MaxPenWidth); } },
        { "a width below it", [](const PContainerNode& s) { unit(s, "strokeStyleLineWidth", "#Pnt", 0.2); },
            [](const auto& p, const auto&) { EXPECT_EQ(p.penWidth, MinPenWidth); } },
        { "a dash line within the tolerance", dashes({ 4.005, 1.995 }),
            [](const auto& p, const auto&) { EXPECT_EQ(p.penStyle, 2); } },
        { "a custom dash beyond it", dashes({ 4.02, 2.0 }),
            [](const auto& p, const auto&) {
                EXPECT_EQ(p.penStyle, 6);
                EXPECT_EQ(p.dashPattern, (std::vector<float> { 4.02F, 2.0F }));
            } },
        { "a dash of 0", dashes({ 0.0, 3.0 }),
            [](const auto& p, const auto&) {
                // A length of 0 is raised to 0.001, so the pattern keeps its number of entries and
                // has no zero in it.
                EXPECT_EQ(p.dashPattern, (std::vector<float> { 0.001F, 3.0F }));
            } },
        { "dash dot dot", dashes({ 4, 2, 1, 2, 1, 2 }), [](const auto& p, const auto&) { EXPECT_EQ(p.penStyle, 5); } },
        { "caps, joins, opacity and switches",
            [](const PContainerNode& s) {
                // The container and the leaf inside it have the same name here, since the type is
                // named like the key.
                enumerated(s, "strokeStyleLineCapType", "strokeStyleLineCapType", "strokeStyleRoundCap");
                enumerated(s, "strokeStyleLineJoinType", "strokeStyleLineJoinType", "strokeStyleBevelJoin");
                unit(s, "strokeStyleOpacity", "#Prc", 42.7);
                value(s, "strokeEnabled", false);
                value(s, "fillEnabled", false);
            },
            [](const auto& p, const PSDLayerStruct& r) {
                EXPECT_EQ(p.capStyle, 32);
                EXPECT_EQ(p.joinStyle, 64);
                EXPECT_EQ(p.penOpacity, 42);
                EXPECT_EQ(r.strokeEnabled, 0);
                EXPECT_EQ(r.fillEnabled, 0);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PSDLayerStruct record;
        c.fill(sub(record.vectorStroke, "strokeStyle"));
        ShapesLayerData holder;
        // A value that is neither 12 nor 3, so a width the call failed to set would show up in the
        // cases that expect those.
        holder.params.penWidth = 77;
        GetVectorStrokeData(holder, record);
        c.check(holder.params, record);
    }
    // Without a descriptor: the pen defaults, both switches on.
    PSDLayerStruct record;
    // The width and style are set to other values first, so the checks prove that the call writes
    // the defaults even when the record has no stroke descriptor, instead of leaving the holder as
    // it was.
    ShapesLayerData holder;
    holder.params.penWidth = 77;
    holder.params.penStyle = 4;
    GetVectorStrokeData(holder, record);
    EXPECT_EQ(holder.params.penWidth, 1);
    EXPECT_EQ(holder.params.penStyle, 1);
    EXPECT_EQ(record.strokeEnabled, 1);
    EXPECT_EQ(record.fillEnabled, 1);
}

} // namespace test_psdshapefill
