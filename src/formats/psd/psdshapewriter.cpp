// The fill, stroke and vector-mask blocks of a shapes layer's record: descriptor trees built here
// and written by the descriptor writer, and the path records of the vector mask. Each writer
// answers the bytes it wrote, so that the record writer can fill in the block's length.

#include "formats/psd/psdfilestruct.h"

#include "document/layers/layerbuffers.h"
#include "document/layers/shapeslayer.h"
#include "formats/psd/psdshapefill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// The solid colour, gradient and stroke writers below each put this number into their block beside
// the tree, and its bytes are part of the count they return.
constexpr unsigned DescriptorVersion = 16;

// The nearest integer, halves away from zero.
double nearestAway(double x)
{
    // NaN takes the second branch and stays NaN, which fixedFraction relies on to recognise it.
    // 2.5 gives 3 and -2.5 gives -3.
    return std::trunc(x < 0 ? x - 0.5 : x + 0.5);
}

// The array parameter accepts only a literal of four characters plus its terminator, so a type
// code of another length does not compile.
QVariant typeCode(const char (&type)[5])
{
    return QVariant(int(FourCC(type)));
}

// The type has to travel as an attribute because the variant alone cannot tell it: a 'bool' and a
// 'long' are both handed over as a plain int.
PDataNode value(const QByteArray& key, const QVariant& v, const char (&type)[5])
{
    PDataNode node(key, v);
    node.SetAttribute("Type", typeCode(type));
    return node;
}

PContainerNode typed(const QByteArray& key, const char (&type)[5])
{
    PContainerNode node(key);
    node.SetAttribute("Type", typeCode(type));
    return node;
}

// The unit becomes the name of the single value inside: key 'Angl' with unit '#Ang' and 45 gives a
// container 'Angl' holding 45 under '#Ang'.
PContainerNode unitFloat(const QByteArray& key, const QByteArray& unit, double v)
{
    PContainerNode node = typed(key, "UntF");
    node.AddNode(PDataNode(unit, v));
    return node;
}

// The enumeration's type is the name of the inner node and the chosen member is its value, so a
// key equal to its type, as with 'GrdF', is passed twice.
PContainerNode enumerated(const QByteArray& key, const QByteArray& type, const QByteArray& v)
{
    PContainerNode node = typed(key, "enum");
    node.AddNode(PDataNode(type, v));
    return node;
}

// The key names the wrapper only; the content keeps its own name, as 'Grdn' does inside 'Grad'.
PContainerNode object(const QByteArray& key, const PContainerNode& content)
{
    PContainerNode node = typed(key, "Objc");
    node.AddNode(content);
    return node;
}

// A list element named by its index.
PContainerNode element(size_t index, const PContainerNode& item)
{
    // The name is set through the handle, so the caller's item is renamed as well. The callers
    // pass a fresh node with an empty name for this reason.
    item->name = QByteArray::number(qulonglong(index));
    return item;
}

// The stroke resolution: a document without a usable one is at 72 pixels per inch, so that widths
// stay finite.
double strokeResolution(double resolution)
{
    // The finite test is needed beside the sign test: infinity is greater than zero and would turn
    // a stroke width into 0 points.
    return std::isfinite(resolution) && resolution > 0 ? resolution : 72.0;
}

// Answers the lengths for the dash set, or an empty list when the style has none. Styles 2 to 5
// are fixed patterns; 6 takes the layer's own.
std::vector<float> dashList(const ShapesLayerData::sParamsFill& p)
{
    switch (p.penStyle) {
    case 2:
        return { 4, 2 };
    case 3:
        return { 1, 2 };
    case 4:
        return { 4, 2, 1, 2 };
    case 5:
        return { 4, 2, 1, 2, 1, 2 };
    case 6: {
        // Works on a copy, so the layer's pattern is untouched. Entries below 0.01, negative ones
        // included, become exactly 0: { 3, 0.005 } is written as { 3, 0 }.
        std::vector<float> dashes = p.dashPattern;
        for (float& d : dashes)
            if (d < 0.01F)
                d = 0.0F;
        return dashes;
    }
    // An empty list makes StrokeDescriptor leave out the dash set altogether.
    default:
        return {};
    }
}

// A path coordinate as the 8.24 fixed-point fraction of the side, within the field.
int fixedFraction(double coordinate, unsigned side)
{
    // 16777216 is 2 to the 24th, so 50 on a side of 200 is 0.25 and gives 4194304. The field
    // reaches about 128 sides either way; points outside the canvas are valid and may be negative.
    const double v = nearestAway(coordinate / double(side) * 16777216.0);
    // Only NaN differs from itself, for example from 0 divided by a side of 0. It must be caught
    // before the clamp, which would let it through to a cast that is undefined for it.
    if (!(v == v))
        return 0;
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

// Scales each component to the range its colour class uses: a gray component of 0.25 is written as
// 25 and a red one of 1 as 255.
PContainerNode PutColor(const ColorExchange& colour)
{
    PContainerNode item = typed("Clr ", "Objc");
    const auto c = [&](int i) { return double(colour.component(i)); };
    PContainerNode object;
    switch (colour.colorSpace()) {
    case CsGray:
        object = PContainerNode("Grsc");
        object.AddNode(value("Gry ", c(0) * 100, "doub"));
        break;
    case CsRGB:
        object = PContainerNode("RGBC");
        object.AddNode(value("Rd  ", c(0) * 255, "doub"));
        object.AddNode(value("Grn ", c(1) * 255, "doub"));
        object.AddNode(value("Bl  ", c(2) * 255, "doub"));
        break;
    case CsCMYK:
        object = PContainerNode("CMYC");
        object.AddNode(value("Cyn ", c(0) * 100, "doub"));
        object.AddNode(value("Mgnt", c(1) * 100, "doub"));
        object.AddNode(value("Ylw ", c(2) * 100, "doub"));
        object.AddNode(value("Blck", c(3) * 100, "doub"));
        break;
    case CsLab:
        object = PContainerNode("LbCl");
        object.AddNode(value("Lmnc", c(0) * 100, "doub"));
        // The two colour axes are shifted as well as scaled: component 0 gives -128 and 1 gives
        // 127, while lightness runs from 0 to 100.
        object.AddNode(value("A   ", c(1) * 255 - 128, "doub"));
        object.AddNode(value("B   ", c(2) * 255 - 128, "doub"));
        break;
    default:
        return item;
    }
    item.AddNode(object);
    return item;
}

// Options are written only where they differ from no dither, not reversed, aligned with the layer,
// angle 0, scale 100 % and no offset. An omitted item therefore has to mean that same value to the
// reader; change both together.
PContainerNode GradientDescriptor(const ShapesLayerData::sParamsFill& p)
{
    PContainerNode root("null");
    if (p.dither)
        root.AddNode(value("Dthr", 1, "bool"));
    if (p.reverse)
        root.AddNode(value("Rvrs", 1, "bool"));
    if (!p.alignWithLayer)
        root.AddNode(value("Algn", 0, "bool"));
    // Rounded to hundredths before the test, so that noise such as 0.004 does not produce an item;
    // 45.678 is written as 45.68.
    const double angle = nearestAway(p.angle * 100);
    if (angle != 0)
        root.AddNode(unitFloat("Angl", "#Ang", angle / 100));
    static const char* const kinds[] = { "Lnr ", "Rdl ", "Angl", "Rflc", "Dmnd" };
    // The clamp keeps the index inside the table: a type below 0 becomes linear and one above 4
    // becomes 'Dmnd'.
    root.AddNode(enumerated("Type", "GrdT", kinds[std::clamp(p.gradientType, 0, 4)]));
    // Rounded to whole percent, unlike the angle: 1.5 is written as 150, and 1.004 rounds to 100
    // and is left out.
    const double scale = nearestAway(p.scale * 100);
    if (scale != 100)
        root.AddNode(unitFloat("Scl ", "#Prc", scale));
    // The rounding only decides whether the offset counts as zero. Once either axis does not, both
    // are written, unrounded and in percent: 0.25 becomes 25.
    if (nearestAway(p.offsetX * 100000) != 0 || nearestAway(p.offsetY * 100000) != 0) {
        PContainerNode point("Pnt ");
        point.AddNode(unitFloat("Hrzn", "#Prc", p.offsetX * 100));
        point.AddNode(unitFloat("Vrtc", "#Prc", p.offsetY * 100));
        root.AddNode(object("Ofst", point));
    }

    // Colour and opacity stops are separate lists in the file, and a point may feed one, both or
    // neither. The maps put them in ascending order and keep one stop per location.
    std::map<long long, ColorExchange> colours;
    std::map<long long, double> opacities;
    for (const GradientPoint& point : p.gradient.points) {
        // Position 0.5 becomes 2048. Points that round to the same location collapse into one, and
        // the later point wins.
        const auto location = static_cast<long long>(nearestAway(double(point.position) * GradientLocationScale));
        if (point.colorEnabled)
            colours[location] = point.color;
        if (point.opacityEnabled)
            opacities[location] = double(point.opacity);
    }
    PContainerNode gradient("Grdn");
    gradient.AddNode(value("Nm  ", QStringLiteral("Custom"), "TEXT"));
    // The smoothness on the location scale, as the reader takes it back.
    gradient.AddNode(value("Intr", double(p.gradient.smoothness) * GradientLocationScale / 100.0, "doub"));
    gradient.AddNode(enumerated("GrdF", "GrdF", "CstS"));
    PContainerNode colourList = typed("Clrs", "VlLs");
    for (const auto& [location, colour] : colours) {
        PContainerNode stop("Clrt");
        stop.AddNode(value("Lctn", int(location), "long"));
        stop.AddNode(value("Mdpn", 50, "long"));
        stop.AddNode(PutColor(colour));
        stop.AddNode(enumerated("Type", "Clry", "UsrS"));
        // The index is the number of elements already in the list, so it must be read before the
        // new one is added; it replaces the empty name given to the wrapper.
        colourList.AddNode(element(colourList->subContainers.size(), object(QByteArray(), stop)));
    }
    gradient.AddNode(colourList);
    PContainerNode opacityList = typed("Trns", "VlLs");
    for (const auto& [location, opacity] : opacities) {
        PContainerNode stop("TrnS");
        stop.AddNode(value("Lctn", int(location), "long"));
        stop.AddNode(value("Mdpn", 50, "long"));
        stop.AddNode(unitFloat("Opct", "#Prc", opacity));
        opacityList.AddNode(element(opacityList->subContainers.size(), object(QByteArray(), stop)));
    }
    gradient.AddNode(opacityList);
    root.AddNode(object("Grad", gradient));
    return root;
}

PContainerNode StrokeDescriptor(const ShapesLayerData::sParamsFill& p, double resolution)
{
    // Replaces the argument, so that the stored resolution and the width computed from it rest on
    // the same number.
    resolution = strokeResolution(resolution);
    PContainerNode root("strokeStyle");
    root.AddNode(value("strokeStyleVersion", 2, "long"));
    root.AddNode(value("strokeEnabled", p.penEnabled == 1 ? 1 : 0, "bool"));
    root.AddNode(value("fillEnabled", p.fillMode != 0 ? 1 : 0, "bool"));
    root.AddNode(value("strokeStyleMiterLimit", 100.0, "doub"));
    root.AddNode(value("strokeStyleScaleLock", 0, "bool"));
    root.AddNode(value("strokeStyleStrokeAdjust", 0, "bool"));
    root.AddNode(value("strokeStyleResolution", resolution, "doub"));
    // Pixels to points: a pen of 10 pixels at 300 per inch is 2.4 points. The way back needs the
    // resolution item written just above.
    root.AddNode(unitFloat("strokeStyleLineWidth", "#Pnt", double(p.penWidth) * 72.0 / resolution));
    root.AddNode(unitFloat("strokeStyleLineDashOffset", "#Pnt", 0.0));
    // 16 and 32 are the values of Qt::SquareCap and Qt::RoundCap, and 64 and 128 below those of
    // Qt::BevelJoin and Qt::RoundJoin. Other values fall back to flat and mitred.
    root.AddNode(enumerated("strokeStyleLineCapType", "strokeStyleLineCapType",
        p.capStyle == 16       ? "strokeStyleSquareCap"
            : p.capStyle == 32 ? "strokeStyleRoundCap"
                               : "strokeStyleButtCap"));
    root.AddNode(enumerated("strokeStyleLineJoinType", "strokeStyleLineJoinType",
        p.joinStyle == 64        ? "strokeStyleBevelJoin"
            : p.joinStyle == 128 ? "strokeStyleRoundJoin"
                                 : "strokeStyleMiterJoin"));
    root.AddNode(enumerated("strokeStyleLineAlignment", "strokeStyleLineAlignment", "strokeStyleAlignCenter"));
    const std::vector<float> dashes = dashList(p);
    if (!dashes.empty()) {
        PContainerNode list = typed("strokeStyleLineDashSet", "VlLs");
        for (size_t i = 0; i < dashes.size(); ++i)
            list.AddNode(element(i, unitFloat(QByteArray(), "#Nne", double(dashes[i]))));
        root.AddNode(list);
    }
    root.AddNode(enumerated("strokeStyleBlendMode", "BlnM", "Nrml"));
    root.AddNode(unitFloat("strokeStyleOpacity", "#Prc", double(p.penOpacity)));
    PContainerNode content("solidColorLayer");
    content.AddNode(PutColor(p.penColor));
    root.AddNode(object("strokeStyleContent", content));
    return root;
}

// Each value must match what GetVectorStrokeData sets as its default, or a stroke judged default
// here would read back differently without its descriptor. The dash pattern is not compared, since
// style 1 does not use it.
bool IsDefaultStroke(const ShapesLayerData::sParamsFill& p)
{
    return p.penEnabled == 1 && p.penWidth == 1 && p.penStyle == 1 && p.capStyle == 0 && p.joinStyle == 0
        && p.penOpacity == 100 && p.penColor.IsEqual(ColorExchange(QColor(Qt::black)), true);
}

unsigned PsdFileStruct::WriteSolidColor(const ColorExchange& colour)
{
    PContainerNode root("null");
    root.AddNode(PutColor(colour));
    return unsigned(WriteLong(DescriptorVersion) + WriteDescriptor(root));
}

unsigned PsdFileStruct::WriteGradient(const PSDLayerStruct& record)
{
    return unsigned(WriteLong(DescriptorVersion) + WriteDescriptor(GradientDescriptor(record.shapes->params)));
}

// Uses the horizontal resolution for the width. StrokeDescriptor replaces an unusable one with 72,
// so none has to be checked here.
unsigned PsdFileStruct::WriteVectorStrokeData(const PSDLayerStruct& record)
{
    return unsigned(
        WriteLong(DescriptorVersion) + WriteDescriptor(StrokeDescriptor(record.shapes->params, resolutionX)));
}

unsigned PsdFileStruct::WriteVectorMask(const PSDLayerStruct& record)
{
    unsigned long long total = 0;
    total += WriteLong(3);
    total += WriteLong(0);
    // Two records of 26 bytes in one buffer, the size of every path record here. Index 27 is the
    // second byte of the second record, as index 1 is of the first.
    unsigned char fillRules[52] = {};
    fillRules[1] = 6;
    fillRules[27] = 8;
    total += WriteBuffer(fillRules, 52);

    const ShapesLayerData& holder = *record.shapes;
    const QPoint offset = record.offset.value_or(QPoint(0, 0));
    LayerBufferMgr buffers;
    // The layer's own placement: its margin is the one its raster was drawn with.
    const sDocXForm form = holder.shapes->GetXForm(buffers, PointT<int>(offset.x(), offset.y()), holder.ExtraBounds());
    const std::vector<ShapePtr> paths = holder.shapes->shapes;
    for (const ShapePtr& path : paths)
        if (path)
            total += WriteElements(path.data(), form.forward);
    // Path records are 26 bytes, so an odd number of them leaves the total two bytes short of a
    // multiple of four. The padding is part of the count returned.
    for (; total % 4 != 0; ++total)
        PutChar(0);
    return unsigned(total);
}

// Turns each figure into one chain of cubic segments: a start point, then two control points and
// an end point per segment. Elements that are not lines add one point each, so a curve has to
// arrive as three elements.
unsigned PsdFileStruct::WriteElements(const Shape_Elements* path, const tAffineTransform<double>& toDocument)
{
    using Element = Shape_Elements::Element;
    const std::vector<Element>& elements = path->Elements();
    // Modes 0 to 2 are stored as 1 to 3; anything else is stored as 1, like mode 0.
    const int operation = path->CreateMode() >= 0 && path->CreateMode() <= 2 ? path->CreateMode() + 1 : 1;
    unsigned total = 0;
    // One subpath per figure: a further move starts the next.
    size_t start = 0;
    while (start < elements.size()) {
        // Starting one past the figure's first element steps over its own move and guarantees that
        // the outer loop advances.
        size_t end = start + 1;
        while (end < elements.size() && elements[end].type != Shape_Elements::ElementMoveTo)
            ++end;
        std::vector<PointT<double>> points;
        for (size_t i = start; i < end; ++i) {
            const PointT<double> p = toDocument.map(elements[i].x, elements[i].y);
            // A line becomes a cubic whose control points lie on its ends: from A to B the chain
            // grows by A, B, B. The point pushed after this block is the last of the three.
            if (elements[i].type == Shape_Elements::ElementLineTo && !points.empty()) {
                points.push_back(points.back());
                points.push_back(p);
            }
            points.push_back(p);
        }
        // A figure without a segment has no knot to write.
        const size_t segments = points.size() >= 4 ? (points.size() - 1) / 3 : 0;
        if (end - start >= 2 && segments > 0)
            total += writeFigure(points, segments, elements[start], elements[end - 1], operation);
        start = end;
    }
    return total;
}

// Regroups the chain by knot: the control point before an anchor, the anchor, and the control
// point after it. P must hold at least 1 + 3 * segments points.
unsigned PsdFileStruct::writeFigure(const std::vector<PointT<double>>& P, size_t segments,
    const Shape_Elements::Element& first, const Shape_Elements::Element& last, int operation)
{
    const size_t n = 1 + 3 * segments;
    // Compares the untransformed end points, so the tolerance is in the shape's own units and does
    // not depend on the layer's placement.
    const bool closed = std::abs(first.x - last.x) <= 1e-6 && std::abs(first.y - last.y) <= 1e-6;
    struct Knot
    {
        PointT<double> preceding, anchor, leaving;
    };
    std::vector<Knot> knots;
    // In a closed figure the last point repeats the first and gets no knot of its own; its
    // incoming control point P[n - 2] goes to the first knot. A square of four lines has 13 points
    // and gives 4 knots.
    knots.push_back({ closed ? P[n - 2] : P[0], P[0], P[1] });
    for (size_t k = 1; k < segments; ++k)
        knots.push_back({ P[3 * k - 1], P[3 * k], P[3 * k + 1] });
    // An open figure ends in a knot of its own, whose leaving point is the anchor itself because
    // nothing follows it.
    if (!closed)
        knots.push_back({ P[n - 2], P[n - 1], P[n - 1] });

    // The record that opens a subpath. Its knot count, high byte first, must agree with the knot
    // records that follow: 300 knots are stored as 1 and 44.
    unsigned char head[26] = {};
    head[1] = closed ? 0 : 3;
    head[2] = static_cast<unsigned char>(knots.size() >> 8);
    head[3] = static_cast<unsigned char>(knots.size() & 0xFF);
    head[5] = static_cast<unsigned char>(operation);
    unsigned total = unsigned(WriteBuffer(head, 26));
    for (const Knot& knot : knots) {
        // The closed or open choice is repeated in every knot and must match the head. Two bytes
        // plus six fields of four make up the 26 of a record.
        total += WriteWord(closed ? 2 : 5);
        for (const PointT<double>& p : { knot.preceding, knot.anchor, knot.leaving }) {
            // The vertical coordinate comes before the horizontal one, each as a fraction of its
            // own side. The cast keeps the bits of a negative value.
            total += WriteLong(static_cast<unsigned>(fixedFraction(p.y, height)));
            total += WriteLong(static_cast<unsigned>(fixedFraction(p.x, width)));
        }
    }
    return total;
}

} // namespace Nuvra::Document::FileFormat
