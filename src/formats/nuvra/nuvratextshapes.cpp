// Text and shapes layers: their header fields, fonts, gradients, paths and block readers.

#include "formats/nuvra/nuvralayerrecords.h"

#include "formats/fileformaterror.h"

#include "datastorage/gradient/gradientdata.h"
#include "datastorage/gradient/gradientoverlay.h"
#include "document/documentdata.h"
#include "document/layers/layerbuffers.h"
#include "document/layers/shapes/shapes.h"
#include "document/layers/shapeslayer.h"
#include "document/layers/textlayer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtGui/QTextOption>
#include <QtGui/QTextTable>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Nuvra::Document::FileFormat {

using namespace NuvraFormat;
namespace Tags = NuvraLayerTags;
using DataStorage::GradientData;
using DataStorage::GradientOverlayPolar;
using DataStorage::GradientPoint;

namespace {

// The font weights of the old 0..99 scale and QFont's 100..900 that stand for the same faces.
constexpr std::array<std::array<int, 2>, 9> WeightPairs { { { 0, QFont::Thin }, { 12, QFont::ExtraLight },
    { 25, QFont::Light }, { 50, QFont::Normal }, { 57, QFont::Medium }, { 63, QFont::DemiBold }, { 75, QFont::Bold },
    { 81, QFont::ExtraBold }, { 87, QFont::Black } } };

// The partner of the nearest listed weight (the first of two equally near).
int nearestWeight(int weight, int from)
{
    // The argument from picks the column to search: 0 is the old scale, 1 is QFont's, and 1 - from
    // is the column the answer comes from.
    int best = WeightPairs[0][1 - from];
    // The distance is kept in long long, so the subtraction cannot overflow for any int weight,
    // and the largest value as a start lets the first pair always win.
    long long distance = std::numeric_limits<long long>::max();
    for (const auto& pair : WeightPairs) {
        const long long d = std::llabs(static_cast<long long>(pair[from]) - weight);
        // The strict comparison keeps the earlier pair on a tie. An old weight of 60 lies 3 from
        // both 57 and 63, so it becomes Medium, not DemiBold.
        if (d < distance) {
            distance = d;
            best = pair[1 - from];
        }
    }
    return best;
}

// The largest point size and resolution a stored text may ask for.
constexpr float MaxPointSize = 16000.0f;
// Zero is still accepted as a resolution by the header reader; only negative, larger or NaN values
// are refused there.
constexpr double MaxResolution = 1.0e6;
// Path coordinates beyond this are no drawing anyone made: the raster would not fit memory.
constexpr double MaxCoordinate = 1.0e7;

// Parses stored HTML without loading anything: every image, style sheet or import the text asks
// for reads as empty.
class RefusingDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    // QTextDocument asks this hook for whatever a text refers to. The override never calls the
    // base class, so the URL is not opened, whatever it names.
    QVariant loadResource(int type, const QUrl&) override
    {
        // The answer is a valid value of one blank instead of a null one: a string for a style
        // sheet, which is parsed as text, and bytes for everything else.
        return type == QTextDocument::StyleSheetResource ? QVariant(QStringLiteral(" ")) : QVariant(QByteArray(" "));
    }
};

// An image name that no resource loader resolves: no file, no resource, no data.
const QString RefusedImage = QStringLiteral("nuvra-refused:");

// Works on the caller's copy of a format, so a true result obliges the caller to set that copy
// back into the document. A false result means the copy is unchanged and the write can be spared.
bool refuseIn(QTextFormat& format)
{
    bool changed = false;
    if (format.hasProperty(QTextFormat::BackgroundImageUrl)) {
        format.clearProperty(QTextFormat::BackgroundImageUrl);
        changed = true;
    }
    // Only the name is replaced. The other properties of the image, such as its width and height,
    // stay in the format, and a name already replaced does not count as a change.
    if (format.isImageFormat() && format.property(QTextFormat::ImageName).toString() != RefusedImage) {
        format.setProperty(QTextFormat::ImageName, RefusedImage);
        changed = true;
    }
    return changed;
}

// Frames carry formats of their own that a walk over the text blocks does not reach, so they are
// visited separately, from the given frame down through all its children.
void refuseInFrames(QTextFrame* frame)
{
    QTextFrameFormat format = frame->frameFormat();
    if (refuseIn(format))
        frame->setFrameFormat(format);
    // A table is a frame too, but its cells hold backgrounds in their own character formats. A
    // cell spanning several positions is met more than once; later visits find nothing left to
    // change.
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                QTextCharFormat cellFormat = cell.format();
                if (refuseIn(cellFormat))
                    cell.setFormat(cellFormat);
            }
    }
    for (QTextFrame* child : frame->childFrames())
        refuseInFrames(child);
}

// The stored HTML with every reference to something outside the file taken out: the images keep
// their place and size but name nothing, background images are dropped, linked or imported style
// sheets are never read. A text layer's document is copied and laid out again later, so the
// content itself must name nothing outside, not only this load.
QString selfContainedHtml(const QString& html)
{
    // The parse has to happen in the refusing document, because setHtml itself may already ask for
    // style sheets. An ordinary QTextDocument would fetch them before any format could be cleaned.
    RefusingDocument scratch;
    scratch.setHtml(html);
    refuseInFrames(scratch.rootFrame());
    // The block walk goes through the whole document in text order, including the text inside
    // tables and nested frames.
    for (QTextBlock block = scratch.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (refuseIn(blockFormat))
            QTextCursor(block).setBlockFormat(blockFormat);
        // Changes are gathered first and applied after the loop over the fragments. Setting a
        // character format can split or join fragments, which would pull them from under the
        // running iterator.
        std::vector<std::pair<std::pair<int, int>, QTextCharFormat>> changes;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (refuseIn(format))
                changes.push_back({ { fragment.position(), fragment.length() }, format });
        }
        for (const auto& [range, format] : changes) {
            // The selection runs from the fragment's start to its end: position 12 with length 1
            // selects 12 up to 13, which is one image character.
            QTextCursor cursor(&scratch);
            cursor.setPosition(range.first);
            cursor.setPosition(range.first + range.second, QTextCursor::KeepAnchor);
            // The whole format is set, not merged: a merge only adds or overrides properties and
            // could not take the background image away.
            cursor.setCharFormat(format);
        }
    }
    return scratch.toHtml();
}

// Codes 2 to 6 are the values of Qt::PenStyle from DashLine to CustomDashLine and pass unchanged.
// Everything else, NoPen included, is stored as 1, a solid line; whether the pen draws at all is
// kept apart in penEnabled.
unsigned char penStyleCode(int style)
{
    return style >= 2 && style <= 6 ? static_cast<unsigned char>(style) : 1;
}

// Qt's cap values are bit flags, so the file gets small codes of its own: 1 flat, 2 square, 3
// round. ReadShapesLayerHeader holds the reverse mapping, and both must change together.
unsigned char capCode(int cap)
{
    return cap == Qt::SquareCap ? 2 : cap == Qt::RoundCap ? 3 : 1;
}

// Codes 1 miter, 2 bevel, 3 round. Any other join, such as SvgMiterJoin, is stored as 1 and so
// comes back as a plain miter join.
unsigned char joinCode(int join)
{
    return join == Qt::BevelJoin ? 2 : join == Qt::RoundJoin ? 3 : 1;
}

// Serves both directions, for the fill mode and the pen mode alike: 1 and 2 pass, and any other
// value becomes 0 both when written and when read.
unsigned char modeCode(int mode)
{
    return mode == 1 || mode == 2 ? static_cast<unsigned char>(mode) : 0;
}

// Returns the number of bytes written, 1 or 0, so that writers can add it to their running length.
long long writeFlag(NuvraFileStruct& file, bool flag)
{
    return file.PutChar(flag ? 1 : 0) ? 1 : 0;
}

} // namespace

// Searches the QFont column: 600 gives 63, and an unlisted 450, equally near 400 and 500, gives
// 50.
int FontWeightToFile(int qtWeight)
{
    return nearestWeight(qtWeight, 1);
}

// The reverse search over the old scale: 63 gives 600. Listed weights survive a round trip
// exactly, others settle on the nearest listed face.
int FontWeightFromFile(int fileWeight)
{
    return nearestWeight(fileWeight, 0);
}

// ---- fonts

long long WriteFont(NuvraFileStruct& file, const QFont& font)
{
    // The returned sum becomes the length of the font's table entry, so every field written must
    // be counted. ReadFont takes the fields in this same order.
    long long bytes = file.WriteText(font.family());
    bytes += file.WriteFloat(float(font.pointSizeF()));
    bytes += file.WriteLong(unsigned(FontWeightToFile(font.weight())));
    bytes += file.PutChar(static_cast<unsigned char>(font.capitalization())) ? 1 : 0;
    unsigned char flags = 0;
    // Italic and oblique share one bit. ReadFont can only ask for italic, so an oblique font comes
    // back italic.
    if (font.style() != QFont::StyleNormal)
        flags |= 1;
    if (font.underline())
        flags |= 2;
    if (font.strikeOut())
        flags |= 4;
    // ReadFont does not use this bit; on loading, ReadTextLayer sets the style strategy from the
    // antialias flag of the layer header.
    if (font.styleStrategy() & QFont::PreferAntialias)
        flags |= 8;
    bytes += file.PutChar(flags) ? 1 : 0;
    return bytes;
}

// The fields are read into locals one by one, because the order of reading is the file's order and
// C++ does not fix the order in which call arguments are evaluated.
QFont ReadFont(BlockFileStruct& view)
{
    const QString family = view.ReadText();
    const float size = view.ReadFloat();
    const unsigned weight = view.ReadLong();
    const unsigned capitalization = view.GetChar();
    const unsigned flags = view.GetChar();
    if (!(size > 0.0f && size <= MaxPointSize))
        ThrowDamagedFile();
    // The size keeps its fraction: a 10.5-point text stays 10.5 points.
    QFont font(family, -1, FontWeightFromFile(int(std::min(weight, 1000u))), (flags & 1) != 0);
    // The constructor was given -1 as its size since it takes only whole points; this call
    // supplies the real one.
    font.setPointSizeF(double(size));
    // When no family can be matched the application's font takes over entirely, with its own size
    // and weight. Capitalization, underline and strikeout are set afterwards so that they hold in
    // either case.
    if (QFontInfo(font).family().isEmpty())
        font = QGuiApplication::font();
    font.setCapitalization(
        capitalization <= QFont::Capitalize ? QFont::Capitalization(capitalization) : QFont::MixedCase);
    font.setUnderline((flags & 2) != 0);
    font.setStrikeOut((flags & 4) != 0);
    return font;
}

// ---- gradients

long long WriteGradientData(NuvraFileStruct& file, const GradientData& gradient)
{
    // Layout: smoothness, number of stops, then for each stop its position, two flags, opacity and
    // colour. The sum returned becomes the length of the gradient's entry.
    long long bytes = file.WriteLong(unsigned(gradient.smoothness));
    bytes += file.WriteLong(unsigned(gradient.points.size()));
    for (const GradientPoint& stop : gradient.points) {
        bytes += file.WriteFloat(stop.position);
        bytes += writeFlag(file, stop.colorEnabled);
        bytes += writeFlag(file, stop.opacityEnabled);
        bytes += file.WriteLong(unsigned(stop.opacity));
        bytes += file.WriteColor(stop.color);
    }
    return bytes;
}

GradientData ReadGradientData(BlockFileStruct& view)
{
    GradientData gradient;
    gradient.smoothness = int(view.ReadLong());
    const unsigned count = view.ReadLong();
    // A stop is at least 10 bytes and a colour record.
    NeedItems(view, count, 16);
    // A gradient needs two stops to run between. With fewer, the default points of GradientData
    // stay, along with the smoothness just read, and a single stored stop is left unread.
    if (count < 2)
        return gradient;
    // Every stop starts as a copy of a default one, so a field the file does not store keeps its
    // default value.
    const GradientPoint fresh;
    gradient.points.clear();
    gradient.points.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        GradientPoint stop = fresh;
        stop.position = view.ReadFloat();
        stop.colorEnabled = view.GetChar() != 0;
        stop.opacityEnabled = view.GetChar() != 0;
        stop.opacity = int(view.ReadLong());
        stop.color = view.ReadColor();
        gradient.points.push_back(stop);
    }
    return gradient;
}

long long WriteGradientOverlay(NuvraFileStruct& file, const GradientOverlayPolar& overlay)
{
    long long bytes = file.WriteLong(unsigned(overlay.opacity));
    bytes += file.WriteLong(unsigned(overlay.mode));
    bytes += writeFlag(file, overlay.reverse);
    bytes += writeFlag(file, overlay.dither);
    // The style has to fit the range the reader accepts, so anything outside 0 to 4 is stored as
    // 0.
    bytes += file.PutChar(static_cast<unsigned char>(overlay.style >= 0 && overlay.style <= 4 ? overlay.style : 0)) ? 1
                                                                                                                    : 0;
    bytes += file.WriteDouble(overlay.offsetX);
    bytes += file.WriteDouble(overlay.offsetY);
    bytes += file.WriteDouble(overlay.angle);
    bytes += file.WriteDouble(overlay.scale);
    return bytes;
}

// Reads the fields in the order WriteGradientOverlay puts them. Opacity, mode and the four doubles
// are taken as stored; only the style is checked.
GradientOverlayPolar ReadGradientOverlay(BlockFileStruct& view)
{
    GradientOverlayPolar overlay;
    // Set before reading, so that a stored style above 4 leaves a linear gradient.
    overlay.style = DataStorage::GradientLinear;
    overlay.opacity = int(view.ReadLong());
    overlay.mode = int(view.ReadLong());
    overlay.reverse = view.GetChar() != 0;
    overlay.dither = view.GetChar() != 0;
    const unsigned style = view.GetChar();
    if (style <= 4)
        overlay.style = int(style);
    overlay.offsetX = view.ReadDouble();
    overlay.offsetY = view.ReadDouble();
    overlay.angle = view.ReadDouble();
    overlay.scale = view.ReadDouble();
    return overlay;
}

// ---- paths

long long WriteShape(NuvraFileStruct& file, const SharedPtr<Shape_Elements>& path)
{
    // A path is its mode, the convex flag, the element count and 17 bytes for each element: two
    // doubles and a type byte. The pointer must not be null.
    long long bytes = file.PutChar(static_cast<unsigned char>(path->CreateMode())) ? 1 : 0;
    bytes += writeFlag(file, path->Convex());
    const std::vector<Shape_Elements::Element>& elements = path->Elements();
    bytes += file.WriteLong(unsigned(elements.size()));
    for (const Shape_Elements::Element& e : elements) {
        bytes += file.WriteDouble(e.x);
        bytes += file.WriteDouble(e.y);
        bytes += file.PutChar(static_cast<unsigned char>(e.type)) ? 1 : 0;
    }
    return bytes;
}

// Builds a new path from one WriteShape record. Unknown modes and element types are replaced or
// passed over, while a coordinate out of range rejects the file.
SharedPtr<Shape_Elements> ReadShape(BlockFileStruct& view)
{
    const unsigned mode = view.GetChar();
    const bool convex = view.GetChar() != 0;
    SharedPtr<Shape_Elements> path(new Shape_Elements);
    Shape_Elements* own = path.exclusiveData();
    const int count = int(view.ReadLong());
    if (count > 0) {
        // The count is checked against the bytes left before anything is reserved. A claimed 1000
        // elements needs 17000 bytes, so a false count cannot ask for a huge allocation.
        NeedItems(view, unsigned(count), 17);
        std::vector<Shape_Elements::Element>& elements = own->rwElements();
        elements.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            Shape_Elements::Element e;
            e.x = view.ReadDouble();
            e.y = view.ReadDouble();
            // Written as a negated test so that NaN is refused as well: every comparison with NaN
            // is false, and a plain "greater than" would let it pass.
            if (!(std::fabs(e.x) <= MaxCoordinate && std::fabs(e.y) <= MaxCoordinate))
                ThrowDamagedFile();
            const unsigned type = view.GetChar();
            // Types 0 to 3 are kept as they are. Any other starts a new subpath at this point, and
            // reading goes on.
            e.type = type <= 3 ? int(type) : int(Shape_Elements::ElementMoveTo);
            elements.push_back(e);
        }
    }
    // A stored mode above 2 is skipped, which leaves the new path with its default mode.
    if (mode <= 2)
        own->SetCreateMode(Shape_Elements::eCreateMode(mode));
    own->SetConvex(convex);
    // The elements were put straight into the vector, so the bounding box is marked as out of
    // date.
    own->SetDirtyBoundsBox(true);
    return path;
}

long long WriteShapes(NuvraFileStruct& file, const SharedPtr<Shapes>& shapes)
{
    // The angle, scales and shears apply to the set as a whole and stand once, ahead of the path
    // count.
    long long bytes = file.WriteFloat(shapes->angle);
    bytes += file.WriteDouble(shapes->scaleX);
    bytes += file.WriteDouble(shapes->scaleY);
    bytes += file.WriteDouble(shapes->shearX);
    bytes += file.WriteDouble(shapes->shearY);
    bytes += file.WriteLong(unsigned(shapes->shapes.size()));
    for (const ShapePtr& path : shapes->shapes)
        bytes += WriteShape(file, path);
    return bytes;
}

// Fills the set it is given and appends the paths, in file order, to those it already has.
void ReadShapes(BlockFileStruct& view, SharedPtr<Shapes>& shapes)
{
    Shapes* own = shapes.exclusiveData();
    own->angle = view.ReadFloat();
    own->scaleX = view.ReadDouble();
    own->scaleY = view.ReadDouble();
    own->shearX = view.ReadDouble();
    own->shearY = view.ReadDouble();
    const unsigned count = view.ReadLong();
    // The smallest path is 6 bytes: mode, convex flag and a four-byte count of zero.
    NeedItems(view, count, 6);
    for (unsigned i = 0; i < count; ++i)
        own->shapes.push_back(ReadShape(view));
}

// ---- headers

long long WriteTextLayerHeader(NuvraFileStruct& file, const PNuvraLayerStruct& record)
{
    // The common layer header comes first, then the text fields. record->textData must be set, as
    // it is used without a test.
    long long bytes = file.WriteLayerHeader(record);
    const TextLayerData& d = *record->textData;
    bytes += file.WriteLong(unsigned(d.blockSize.width));
    bytes += file.WriteLong(unsigned(d.blockSize.height));
    bytes += file.WriteFloat(d.angle);
    bytes += file.WriteDouble(d.scaleX);
    bytes += file.WriteDouble(d.scaleY);
    bytes += file.WriteDouble(d.shearX);
    bytes += file.WriteDouble(d.shearY);
    bytes += file.WriteDouble(d.dpi.x);
    bytes += file.WriteDouble(d.dpi.y);
    bytes += writeFlag(file, d.antialias);
    return bytes;
}

// Mirrors WriteTextLayerHeader field by field. The position after the last field becomes the base
// for the layer's table entries, so a field added on one side only would make the size check fail.
PNuvraLayerStruct ReadTextLayerHeader(BlockFileStruct& view)
{
    PNuvraLayerStruct record = view.ReadLayerHeader();
    record->tag = Tags::TextLayer;
    SharedPtr<TextLayerData> data(new TextLayerData);
    TextLayerData* d = data.exclusiveData();
    // Sizes travel as unsigned 32-bit values and are cast back, so a negative one survives the
    // trip.
    d->blockSize.width = int(view.ReadLong());
    d->blockSize.height = int(view.ReadLong());
    d->angle = view.ReadFloat();
    d->scaleX = view.ReadDouble();
    d->scaleY = view.ReadDouble();
    d->shearX = view.ReadDouble();
    d->shearY = view.ReadDouble();
    PointT<double> dpi;
    dpi.x = view.ReadDouble();
    dpi.y = view.ReadDouble();
    // The negated form refuses NaN along with values out of range.
    if (!(dpi.x >= 0.0 && dpi.x <= MaxResolution && dpi.y >= 0.0 && dpi.y <= MaxResolution))
        ThrowDamagedFile();
    d->SetDPI(dpi);
    d->antialias = view.GetChar() != 0;
    record->textData = data.pointer();
    return record;
}

// Stores how the shapes are filled and outlined. The gradient, its overlay and the paths are not
// in the header; WriteShapesLayerBlocks writes them as entries.
long long WriteShapesLayerHeader(NuvraFileStruct& file, const PNuvraLayerStruct& record)
{
    long long bytes = file.WriteLayerHeader(record);
    const ShapesLayerData::sParamsFill& p = record->shapesData->params;
    bytes += file.PutChar(modeCode(p.fillMode)) ? 1 : 0;
    bytes += file.WriteColor(p.fillColor);
    bytes += writeFlag(file, p.alignWithLayer);
    bytes += file.PutChar(modeCode(p.penEnabled)) ? 1 : 0;
    bytes += file.PutChar(capCode(p.capStyle)) ? 1 : 0;
    bytes += file.PutChar(joinCode(p.joinStyle)) ? 1 : 0;
    bytes += file.WriteLong(unsigned(p.penWidth));
    bytes += file.WriteColor(p.penColor);
    bytes += file.WriteLong(unsigned(p.penOpacity));
    const unsigned char style = penStyleCode(p.penStyle);
    bytes += file.PutChar(style) ? 1 : 0;
    // Only the custom dash style is followed by a dash list. The test uses the code actually
    // written, because the reader decides by that same byte whether a list follows.
    if (style == 6) {
        bytes += file.WriteLong(unsigned(p.dashPattern.size()));
        for (float dash : p.dashPattern)
            bytes += file.WriteFloat(dash);
    }
    return bytes;
}

// Codes outside the known ones fall back to a flat cap, a miter join, a solid pen or mode 0 and do
// not reject the file.
PNuvraLayerStruct ReadShapesLayerHeader(BlockFileStruct& view)
{
    PNuvraLayerStruct record = view.ReadLayerHeader();
    record->tag = Tags::ShapesLayer;
    SharedPtr<ShapesLayerData> data(new ShapesLayerData);
    ShapesLayerData::sParamsFill& p = data.exclusiveData()->params;
    p.fillMode = modeCode(view.GetChar());
    p.fillColor = view.ReadColor();
    p.alignWithLayer = view.GetChar() != 0;
    p.penEnabled = modeCode(view.GetChar());
    const unsigned cap = view.GetChar();
    p.capStyle = cap == 2 ? Qt::SquareCap : cap == 3 ? Qt::RoundCap : Qt::FlatCap;
    const unsigned join = view.GetChar();
    p.joinStyle = join == 2 ? Qt::BevelJoin : join == 3 ? Qt::RoundJoin : Qt::MiterJoin;
    p.penWidth = int(view.ReadLong());
    p.penColor = view.ReadColor();
    p.penOpacity = int(view.ReadLong());
    const unsigned style = view.GetChar();
    p.penStyle = style >= 2 && style <= 6 ? int(style) : 1;
    if (style == 6) {
        const unsigned count = view.ReadLong();
        // Checked before the resize: each dash is a four-byte float, so the count may not exceed a
        // quarter of the bytes left.
        NeedItems(view, count, 4);
        p.dashPattern.resize(count);
        for (float& dash : p.dashPattern)
            dash = view.ReadFloat();
    }
    record->shapesData = data.pointer();
    return record;
}

// ---- sub-blocks

long long WriteTextLayerBlocks(NuvraFileStruct& file, const PNuvraLayerStruct& record, TagEntries& entries)
{
    // Both the text data and its document must exist. Entries are added in the order the blocks
    // are written, each with the length its writer returned.
    const QTextDocument& document = *record->textData->document;
    const long long font = WriteFont(file, document.defaultFont());
    entries.emplace_back(Tags::Font, font);
    const long long text = file.WriteTextBlock(document.toHtml());
    // The font entry is entered unconditionally, but the HTML only when bytes were written for it.
    if (text)
        entries.emplace_back(Tags::TextHtml, text);
    return font + text;
}

// The gradient and its overlay are written even when the fill does not use them. The paths entry
// appears only if the layer has a shapes object, and the reader accepts its absence.
long long WriteShapesLayerBlocks(NuvraFileStruct& file, const PNuvraLayerStruct& record, TagEntries& entries)
{
    const ShapesLayerData& d = *record->shapesData;
    const long long gradient = WriteGradientData(file, d.params.gradient);
    entries.emplace_back(Tags::Gradient, gradient);
    const long long overlay = WriteGradientOverlay(file, d.params.GradientParams());
    entries.emplace_back(Tags::GradientOverlay, overlay);
    long long paths = 0;
    if (d.shapes) {
        paths = WriteShapes(file, d.shapes);
        entries.emplace_back(Tags::ShapesPaths, paths);
    }
    return gradient + overlay + paths;
}

// ---- block readers

void ReadTextLayer(BlockFileStruct& view, TilesDump& dump, DocumentData& document, ActiveLayers& active,
    unsigned parentId, DataStorage::ProgressData* /*progress*/)
{
    auto* layer = new TextLayer;
    // The shared pointer owns the layer from here on, so an exception from any later read frees
    // it. The raw pointer stays for calls that need the derived type.
    shared_ptr<Layer> owner(layer);
    const TypedLayerStart start = StartTypedLayer(view, ReadTextLayerHeader, *layer);
    const BlockFileStruct::Table& table = start.table;
    const PNuvraLayerStruct& record = start.record;
    const long long base = start.base;
    SharedPtr<TextLayerData> data(record->textData);
    TextLayerData* d = data.exclusiveData();
    QTextDocument& text = *d->document;
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    // Undo is off while the document is filled, so that loading leaves no steps a user could undo;
    // it is switched on again after the text is in.
    text.setUndoRedoEnabled(false);
    text.setDefaultTextOption(option);
    text.setIndentWidth(40);
    text.setDocumentMargin(0);
    // The text wraps at the block's width only when both dimensions are positive; otherwise no
    // width is set.
    if (d->blockSize.width > 0 && d->blockSize.height > 0)
        text.setTextWidth(d->blockSize.width);

    // The font is set before the HTML, as it applies to all text for which the HTML names no font
    // of its own.
    if (const BlockFileStruct::TableElement* e = BlockFileStruct::FindFirst(table, Tags::Font)) {
        BlockFileStruct entry(view, base, *e);
        QFont font = ReadFont(entry);
        const QFont::StyleStrategy wanted = d->antialias
            ? QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias)
            : QFont::StyleStrategy(QFont::PreferDefault | QFont::PreferQuality);
        if (font.styleStrategy() != wanted)
            font.setStyleStrategy(wanted);
        text.setDefaultFont(font);
    }
    if (const BlockFileStruct::TableElement* e = BlockFileStruct::FindFirst(table, Tags::TextHtml)) {
        BlockFileStruct entry(view, base, *e);
        // References are removed before the layer's own document sees the text, since that one is
        // not the refusing kind.
        text.setHtml(selfContainedHtml(entry.ReadTextBlock()));
    }
    // Text layers also accept the old form of the mask entry, which shapes layers do not.
    ReadLayerMask(view, table, base, dump, *layer, true, nullptr);
    ReadLayerEffectsEntry(view, table, base, *layer);
    text.setUndoRedoEnabled(true);

    // No raster is read from the file. An empty one of the document's channel set, type and
    // profile is put in and then drawn from the finished text.
    DataStorage::PixelPlane empty = EmptyRasterOf(document);
    d->raster.swap(empty);
    QAbstractTextDocumentLayout::PaintContext context;
    d->UpdateRasterPlane(tRegion<int>(), document.GetSize(), context, nullptr);
    // The document was made on the reader's thread, which ends: it goes to the thread that will
    // own the layer.
    if (QCoreApplication* app = QCoreApplication::instance())
        d->HandOver(app->thread());
    layer->SetDataHolder(data);
    // Insertion comes last, so a layer whose reading threw never reaches the document.
    InsertReadLayer(document, active, owner, parentId, record->active);
}

// Follows the same course as ReadTextLayer: header, mask, effects, own entries, drawing,
// insertion. A missing entry leaves the matching parameters at their defaults.
void ReadShapesLayer(BlockFileStruct& view, TilesDump& dump, DocumentData& document, ActiveLayers& active,
    unsigned parentId, DataStorage::ProgressData* progress)
{
    auto* layer = new ShapesLayer;
    shared_ptr<Layer> owner(layer);
    const TypedLayerStart start = StartTypedLayer(view, ReadShapesLayerHeader, *layer);
    const BlockFileStruct::Table& table = start.table;
    const PNuvraLayerStruct& record = start.record;
    const long long base = start.base;
    SharedPtr<ShapesLayerData> data(record->shapesData);
    ShapesLayerData* d = data.exclusiveData();

    ReadLayerMask(view, table, base, dump, *layer, false, progress);
    ReadLayerEffectsEntry(view, table, base, *layer);
    if (const BlockFileStruct::TableElement* e = BlockFileStruct::FindFirst(table, Tags::Gradient)) {
        BlockFileStruct entry(view, base, *e);
        d->params.gradient = ReadGradientData(entry);
    }
    if (const BlockFileStruct::TableElement* e = BlockFileStruct::FindFirst(table, Tags::GradientOverlay)) {
        BlockFileStruct entry(view, base, *e);
        // The overlay record spreads over the fill parameters under other names: style becomes
        // gradientType, opacity fillOpacity and mode gradientBlendMode. The header holds none of
        // these.
        const GradientOverlayPolar overlay = ReadGradientOverlay(entry);
        d->params.gradientType = overlay.style;
        d->params.fillOpacity = overlay.opacity;
        d->params.gradientBlendMode = overlay.mode;
        d->params.reverse = overlay.reverse;
        d->params.dither = overlay.dither;
        d->params.offsetX = overlay.offsetX;
        d->params.offsetY = overlay.offsetY;
        d->params.angle = overlay.angle;
        d->params.scale = overlay.scale;
    }
    if (const BlockFileStruct::TableElement* e = BlockFileStruct::FindFirst(table, Tags::ShapesPaths)) {
        BlockFileStruct entry(view, base, *e);
        ReadShapes(entry, d->shapes);
    }

    // Drawing has to wait until the gradient, overlay and paths are in place, as the raster is
    // made from them.
    DataStorage::PixelPlane empty = EmptyRasterOf(document);
    d->raster.swap(empty);
    LayerBufferMgr buffers;
    d->UpdateRasterPlane(tRegion<int>(), document.GetSize(), layer->Offset(), buffers, nullptr);
    layer->SetDataHolder(data);
    InsertReadLayer(document, active, owner, parentId, record->active);
}

} // namespace Nuvra::Document::FileFormat
