/*
 * Turns the descriptor trees of a PSD shape layer into the fill and pen parameters of a
 * ShapesLayerData. Solid colour, gradient and stroke have an entry point each; they write to the
 * same holder.params and share GetColor for colours. The gradient and stroke readers first set
 * defaults and then overwrite what the descriptor holds, so a missing item is no error. Numbers
 * pass through small converters that limit them before they become int or float, because a file
 * may hold NaN or huge values. The stroke reader also sets the stroke and fill switches of the
 * layer record.
 */
#include "formats/psd/psdshapefill.h"

#include "datastorage/plane/pixelformat.h"
#include "formats/fileformatbase.h"
#include "formats/psd/psdlayerstruct.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// A lookup that finds nothing still returns a node, marked as new. Lookups can therefore be
// chained through missing levels and tested once at the end.
bool present(const PContainerNode& node)
{
    return !node.isNew();
}

bool present(const PDataNode& node)
{
    return !node->values.empty() || !node->attributes.isEmpty();
}

// The double under a unit-float item's unit; nothing when either is absent.
bool unitValue(const PContainerNode& owner, const QByteArray& key, const QByteArray& unit, double& out)
{
    // On failure out keeps its value, so callers must test the result before using a variable that
    // an earlier item may have filled.
    const PDataNode node = owner.GetSubContainer(key).GetDataNode(unit);
    if (!present(node))
        return false;
    out = node.GetValue(0).toDouble();
    return true;
}

bool dataValue(const PContainerNode& owner, const QByteArray& key, QVariant& out)
{
    const PDataNode node = owner.GetDataNode(key);
    if (!present(node))
        return false;
    out = node.GetValue(0);
    return true;
}

// An integer within lo..hi of a descriptor value. Integers convert as Qt converts them; a float is
// limited to the range first (NaN gives lo) and then rounded: a file's 1e20 must not reach an int.
int integerOf(const QVariant& v, int lo, int hi)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        return std::isnan(d) ? lo : int(std::lround(std::clamp(d, double(lo), double(hi))));
    }
    return std::clamp(v.toInt(), lo, hi);
}

// A switch of a descriptor value: a float is on when it rounds to a number other than 0.
bool switchOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return std::fabs(v.toDouble()) >= 0.5;
    return v.toInt() != 0;
}

// A float of a descriptor's double: beyond the float range the conversion is undefined, so such a
// value is limited to the largest float of its sign first (NaN stays NaN).
float floatOf(double value)
{
    constexpr double most = std::numeric_limits<float>::max();
    return float(std::isnan(value) ? value : std::clamp(value, -most, most));
}

// A percentage as the pen's and the stops' integer: limited to 0..100 first, NaN as 0.
int percentOf(double value)
{
    // The fraction is cut, not rounded: 49.9 gives 49.
    return std::isnan(value) ? 0 : int(std::clamp(value, 0.0, 100.0));
}

// The enumerator bytes of an enumerated item.
QByteArray enumValue(const PContainerNode& owner, const QByteArray& key, const QByteArray& type)
{
    return owner.GetSubContainer(key).GetDataNode(type).GetValue(0).toByteArray();
}

ColorExchange makeColor(ColorSpace space, const float* components)
{
    // The colour carries no profile, just the standard channels of its space as floats; components
    // must hold one value for each of them.
    return ColorExchange(PixelFormat(ChannelSet::standardChannels(space, false), TypeFloat), ProfilePtr(), components);
}

} // namespace

// Finds the colour by trying the known classes in table order; the first one present decides the
// space. With none present the result is a default ColorExchange, which callers store like any
// other.
ColorExchange GetColor(const PContainerNode& colour)
{
    struct Class
    {
        const char* name;
        ColorSpace space;
        const char* keys[4];
    };
    // Keys are four characters, padded with blanks that are part of the key: "Rd" without them
    // finds nothing. A null pointer ends a shorter list.
    static constexpr Class classes[] = {
        { "RGBC", CsRGB, { "Rd  ", "Grn ", "Bl  ", nullptr } },
        { "LbCl", CsLab, { "Lmnc", "A   ", "B   ", nullptr } },
        { "CMYC", CsCMYK, { "Cyn ", "Mgnt", "Ylw ", "Blck" } },
        { "Grsc", CsGray, { "Gry ", nullptr, nullptr, nullptr } },
    };
    for (const Class& entry : classes) {
        const PContainerNode node = colour.GetSubContainer(entry.name);
        if (!present(node))
            continue;
        float components[4] = {};
        for (int i = 0; i < 4 && entry.keys[i]; ++i) {
            QVariant v;
            // A missing component stays 0 and the others are still read.
            if (!dataValue(node, entry.keys[i], v))
                continue;
            const double value = v.toDouble();
            double c = 0.0;
            // Components are scaled to 0..1 from the ranges of the file: a red of 51 gives 51 /
            // 255 = 0.2, a cyan of 20 gives 0.2. In Lab the first component is a percentage and
            // the other two run from -128 to 127, so -128 gives 0 and 127 gives 1.
            if (entry.space == CsRGB)
                c = value / 255.0;
            else if (entry.space == CsLab)
                c = i == 0 ? value / 100.0 : (value + 128.0) / 255.0;
            else
                c = value / 100.0;
            components[i] = floatOf(c);
        }
        return makeColor(entry.space, components);
    }
    return ColorExchange();
}

void GetSolidColor(ShapesLayerData& holder, const PContainerNode& descriptor)
{
    const PContainerNode colour = descriptor.FindContainer("/null/Clr ");
    // Without a colour item the holder keeps the fill colour it had.
    if (present(colour))
        holder.params.fillColor = GetColor(colour);
}

void GetGradient(ShapesLayerData& holder, const PContainerNode& descriptor)
{
    const PContainerNode null = descriptor.GetSubContainer("null");
    // Returns before the defaults are set, so a descriptor without this container leaves the
    // holder untouched.
    if (!present(null))
        return;
    ShapesLayerData::sParamsFill& p = holder.params;
    // Every parameter gets a value first, or an item missing from the file would leave what the
    // holder had before.
    p.fillMode = 2;
    p.alignWithLayer = true;
    p.angle = 0.0;
    p.scale = 1.0;
    p.dither = false;
    p.reverse = false;
    p.gradientType = 0;
    p.offsetX = 0.0;
    p.offsetY = 0.0;

    QVariant v;
    if (dataValue(null, "Algn", v))
        p.alignWithLayer = switchOf(v);
    if (dataValue(null, "Dthr", v))
        p.dither = switchOf(v);
    if (dataValue(null, "Rvrs", v))
        p.reverse = switchOf(v);
    double number = 0.0;
    if (unitValue(null, "Angl", "#Ang", number))
        p.angle = number;
    static const std::pair<const char*, int> types[]
        = { { "Lnr ", 0 }, { "Rdl ", 1 }, { "Angl", 2 }, { "Rflc", 3 }, { "Dmnd", 4 } };
    const QByteArray type = enumValue(null, "Type", "GrdT");
    // A type not in the table keeps the default of 0, the same code as "Lnr ".
    for (const auto& [name, code] : types)
        if (type == name)
            p.gradientType = code;
    // Percentages become factors: 150 gives a scale of 1.5, and an offset of -25 gives -0.25.
    if (unitValue(null, "Scl ", "#Prc", number))
        p.scale = number / 100.0;
    const PContainerNode offset = null.FindContainer("Ofst/Pnt ");
    if (unitValue(offset, "Hrzn", "#Prc", number))
        p.offsetX = number / 100.0;
    if (unitValue(offset, "Vrtc", "#Prc", number))
        p.offsetY = number / 100.0;

    const PContainerNode gradient = null.FindContainer("Grad/Grdn");
    // The stops and the smoothness then stay as the holder had them, while the settings above are
    // already replaced.
    if (!present(gradient))
        return;
    // Locations are on the format's fixed scale; 'Intr' is the smoothness on the same scale.
    static constexpr int last = GradientLocationScale;
    // Converts to a whole percentage, with the limits applied before rounding: half the scale
    // gives 50, anything above the scale 100.
    if (dataValue(gradient, "Intr", v)) {
        const double smoothness = v.toDouble();
        p.gradient.smoothness
            = std::isnan(smoothness) ? 0 : int(std::lround(std::clamp(smoothness, 0.0, double(last)) * 100.0 / last));
    }
    // A stop without a location is skipped by the callers; one outside the scale is moved to its
    // nearer end.
    const auto location = [](const PContainerNode& stop, int& out) {
        QVariant value;
        if (!dataValue(stop, "Lctn", value))
            return false;
        out = integerOf(value, 0, last);
        return true;
    };

    // Keyed by location, so the stops come out sorted whatever their order in the file, and of two
    // at one location the later replaces the earlier.
    std::map<int, ColorExchange> colours;
    const PContainerNode colourList = gradient.GetSubContainer("Clrs");
    for (const PContainerNode& entry : colourList->subContainers) {
        const PContainerNode stop = entry.GetSubContainer("Clrt");
        int at = 0;
        if (!location(stop, at))
            continue;
        const PContainerNode colour = stop.GetSubContainer("Clr ");
        if (present(colour))
            colours[at] = GetColor(colour);
    }
    std::map<int, double> opacities;
    const PContainerNode opacityList = gradient.GetSubContainer("Trns");
    for (const PContainerNode& entry : opacityList->subContainers) {
        const PContainerNode stop = entry.GetSubContainer("TrnS");
        int at = 0;
        double opacity = 0.0;
        // An opacity stop needs both its location and its value; one without the other is ignored.
        if (location(stop, at) && unitValue(stop, "Opct", "#Prc", opacity))
            opacities[at] = opacity;
    }

    // A single colour is not enough for a gradient and is replaced too, by white to black. This
    // must come before extend, which reads the first and last entries and so needs a map that is
    // not empty.
    if (colours.size() < 2)
        colours = { { 0, ColorExchange(QColor(Qt::white)) }, { last, ColorExchange(QColor(Qt::black)) } };
    if (opacities.size() < 2)
        opacities = { { 0, 100.0 }, { last, 100.0 } };
    // Gives both ends of the scale a stop by repeating the nearest one: with stops at a quarter
    // and a half, the start takes the first and the end the second. In the assignment the right
    // side is evaluated before stops[0] inserts its entry, so begin() is still the first stop of
    // the file.
    const auto extend = [](auto& stops) {
        if (!stops.count(0))
            stops[0] = stops.begin()->second;
        if (!stops.count(last))
            stops[last] = stops.rbegin()->second;
    };
    extend(colours);
    extend(opacities);

    // Colours and opacities have separate locations in the file but share one list of points here.
    // With colours at both ends and a third opacity in the middle, the middle point has its
    // opacity enabled and its colour not. Since extend has run, the list starts at position 0 and
    // ends at 1.
    std::set<int> locations;
    for (const auto& entry : colours)
        locations.insert(entry.first);
    for (const auto& entry : opacities)
        locations.insert(entry.first);
    std::vector<GradientPoint> points;
    for (const int at : locations) {
        GradientPoint point;
        point.position = float(double(at) / last);
        const auto colour = colours.find(at);
        point.colorEnabled = colour != colours.end();
        if (point.colorEnabled)
            point.color = colour->second;
        const auto opacity = opacities.find(at);
        point.opacityEnabled = opacity != opacities.end();
        point.opacity = point.opacityEnabled ? percentOf(opacity->second) : 100;
        points.push_back(point);
    }
    p.gradient.points = points;
    p.gradient.UpdateInactive();
}

void GetVectorStrokeData(ShapesLayerData& holder, PSDLayerStruct& record)
{
    ShapesLayerData::sParamsFill& p = holder.params;
    // These pen values hold when the record has no stroke style; the colour and the record's two
    // switches are left as they were.
    p.penWidth = 1;
    p.penStyle = 1;
    p.capStyle = 0;
    p.joinStyle = 0;
    p.penOpacity = 100;
    const PContainerNode style = record.vectorStroke.GetSubContainer("strokeStyle");
    if (!present(style))
        return;
    QVariant v;
    // At 72 a point equals a pixel, so a style without a resolution keeps its line width as it is.
    double resolution = 72.0;
    if (dataValue(style, "strokeStyleResolution", v))
        resolution = v.toDouble();
    if (dataValue(style, "strokeEnabled", v))
        record.strokeEnabled = v.toBool() ? 1 : 0;
    if (dataValue(style, "fillEnabled", v))
        record.fillEnabled = v.toBool() ? 1 : 0;
    double number = 0.0;
    // The width is in points and the pen's in pixels: 3 points at a resolution of 144 give 144 * 3
    // / 72 = 6. The fraction is cut.
    if (unitValue(style, "strokeStyleLineWidth", "#Pnt", number)) {
        // The panel's range; NaN and huge values from a file do not reach the integer.
        const double width = resolution * number / 72.0;
        p.penWidth = std::isnan(width) ? MinPenWidth : int(std::clamp(width, double(MinPenWidth), double(MaxPenWidth)));
    }
    const QByteArray cap = enumValue(style, "strokeStyleLineCapType", "strokeStyleLineCapType");
    p.capStyle = cap == "strokeStyleSquareCap" ? 16 : cap == "strokeStyleRoundCap" ? 32 : 0;
    const QByteArray join = enumValue(style, "strokeStyleLineJoinType", "strokeStyleLineJoinType");
    p.joinStyle = join == "strokeStyleBevelJoin" ? 64 : join == "strokeStyleRoundJoin" ? 128 : 0;
    if (unitValue(style, "strokeStyleOpacity", "#Prc", number))
        p.penOpacity = percentOf(number);
    // Only a solid stroke colour is looked for; with any other content the pen colour stays
    // unchanged.
    const PContainerNode colour = style.FindContainer("strokeStyleContent/solidColorLayer/Clr ");
    if (present(colour))
        p.penColor = GetColor(colour);

    const PContainerNode dashes = style.GetSubContainer("strokeStyleLineDashSet");
    if (!present(dashes))
        return;
    std::vector<float> lengths;
    for (const PContainerNode& entry : dashes->subContainers) {
        const double length = entry.GetDataNode("#Nne").GetValue(0).toDouble();
        // Written so that NaN, which fails the comparison, also becomes 0.001; zero and negative
        // lengths do too.
        lengths.push_back(floatOf(length > 0.001 ? length : 0.001));
    }
    if (lengths.empty())
        return;
    static const std::vector<std::pair<std::vector<float>, int>> known = {
        { { 4, 2 }, 2 },
        { { 1, 2 }, 3 },
        { { 4, 2, 1, 2 }, 4 },
        { { 4, 2, 1, 2, 1, 2 }, 5 },
    };
    for (const auto& [pattern, code] : known) {
        // The sizes are compared first because std::equal reads as many lengths as the pattern
        // has. The tolerance absorbs rounding in the file: 4.005 and 2 still match the first
        // pattern, 4 and 3 match none.
        if (pattern.size() == lengths.size()
            && std::equal(pattern.begin(), pattern.end(), lengths.begin(),
                [](float a, float b) { return std::fabs(a - b) <= 0.01F; })) {
            p.penStyle = code;
            return;
        }
    }
    // No known pattern fits, so the pen takes the custom style together with the lengths read from
    // the file.
    p.penStyle = 6;
    p.dashPattern = lengths;
}

} // namespace Nuvra::Document::FileFormat
