// The type-tool block of PSD text layers: the text container built from a text layer, its bytes,
// and a text layer's data holder built back from a read container.

#include "formats/psd/psdtypetool.h"

#include "document/layers/textlayer.h"
#include "formats/fileformaterror.h"
#include "formats/psd/psdenginedata.h"
#include "formats/psd/psdfilestruct.h"
#include "formats/psd/psdtextruns.h"

#include <QtCore/QBuffer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

#include <cmath>
#include <numbers>

namespace Nuvra::Document::FileFormat {

namespace {

constexpr const char* DamagedText = "Damaged file!";

// Constness covers the handle, not the node behind it, which is why attributes and values are set
// through const nodes throughout this code.
void typed(const PDataNode& node, unsigned type)
{
    node.SetAttribute("Type", type);
}

// Taking the code as an array of exactly five chars admits only four characters and their
// terminator, so a literal of another length does not compile.
PDataNode typedValue(const char* key, const QVariant& value, const char (&type)[5])
{
    const PDataNode node(key, value);
    typed(node, FourCC(type));
    return node;
}

// An enumerated value is a container under `key` whose one child has the enumeration's type as its
// name and the chosen value as its content. Key and type may differ, as with "AntA" and "Annt".
PContainerNode enumItem(const char* key, const char* type, const char* value)
{
    const PContainerNode item(key);
    item.SetAttribute("Type", FourCC("enum"));
    item.AddNode(PDataNode(type, QByteArray(value)));
    return item;
}

// Distance from the top of the laid-out text to the first baseline.
double firstBaseline(const TextLayerData& holder, const sTextRuns& runs, bool box)
{
    if (box) {
        if (runs.styleFormats.empty())
            return 0.0;
        const QFontMetricsF metrics(runs.styleFormats.front().font(), &holder.layoutDevice);
        // Box text does not consult the layout. With ascent 20, leading 2 and a caret 8 high, the
        // baseline lies at 20 + 2 - 8 = 14.
        const double b = metrics.ascent() + metrics.leading() - metrics.tightBoundingRect(QStringLiteral("^")).height();
        return b > 0.0 ? b : 0.0;
    }
    const QTextLayout* layout = holder.document->firstBlock().layout();
    double b = 0.0;
    if (layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineAt(0);
        b = line.ascent() + line.leading();
    } else if (!runs.styleFormats.empty()) {
        // Lines handed over to another thread are laid out again only when drawn.
        const QFontMetricsF metrics(runs.styleFormats.front().font(), &holder.layoutDevice);
        b = metrics.ascent() + metrics.leading();
    }
    // The comparison is false for NaN too, so both NaN and negative values give 0.
    return b > 0.0 ? b : 0.0;
}

} // namespace

void BuildTextLayerDescriptor(PSDLayerStruct& record, const TextLayerData& holder)
{
    const sTextRuns runs = CollectTextRuns(*holder.document);
    const bool box = holder.blockSize.width > 0 && holder.blockSize.height > 0;
    // This has to run before firstBaseline, which for text without a box reads the first line from
    // the finished layout.
    const SizeT<int> bounds = holder.BoundsSize(); // lays the document out
    const double b = firstBaseline(holder, runs, box);
    const double W = bounds.width;
    const double H = bounds.height;
    double a = 0.0;
    if (!box) {
        const QTextBlockFormat first = holder.document->firstBlock().blockFormat();
        const int alignment = first.hasProperty(QTextFormat::BlockAlignment) ? int(first.alignment()) : Qt::AlignLeft;
        // The anchor is the x that the text origin has within the bounds: for a width of 200 it is
        // 200 for right, 100 for centred and 0 for any other alignment. Box text keeps 0.
        a = alignment == Qt::AlignRight ? W : alignment == Qt::AlignHCenter ? W / 2.0 : 0.0;
    }

    // With y pointing down, a positive angle turns the text clockwise.
    const double t = double(holder.angle) * std::numbers::pi / 180.0;
    const double c = std::cos(t);
    const double s = std::sin(t);
    // R (rotation) times S (shear) times K (scale), applied to column vectors, y down.
    const double rs00 = c - s * holder.shearY;
    const double rs01 = c * holder.shearX - s;
    const double rs10 = s + c * holder.shearY;
    const double rs11 = s * holder.shearX + c;
    // Scale is applied first, so it multiplies whole columns. At 90 degrees without shear, scales
    // 2 and 3 give m00 = 0, m01 = -3, m10 = 2, m11 = 0.
    const double m00 = rs00 * holder.scaleX;
    const double m01 = rs01 * holder.scaleY;
    const double m10 = rs10 * holder.scaleX;
    const double m11 = rs11 * holder.scaleY;
    // The corners are relative to the text origin, which lies on the first baseline at the anchor.
    // Width 100, height 40, baseline 30 and anchor 0 span (0, -30) to (100, 10).
    const double corners[4][2] = { { -a, H - b }, { -a, -b }, { W - a, -b }, { W - a, H - b } };
    double minX = 0.0;
    double minY = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double x = m00 * corners[k][0] + m01 * corners[k][1];
        const double y = m10 * corners[k][0] + m11 * corners[k][1];
        // The first corner replaces the initial zero, which would otherwise win whenever all
        // corners are positive.
        minX = k == 0 ? x : std::min(minX, x);
        minY = k == 0 ? y : std::min(minY, y);
    }
    const QPoint origin = record.offset.value_or(QPoint(record.rect.left, record.rect.top));

    const PDataNode transform;
    transform->name = "Transform";
    // The matrix goes out column by column, then the translation that brings the top left of the
    // transformed bounds to the layer's origin. Unrotated and unscaled, with origin (50, 60),
    // anchor 0 and baseline 30, the translation is (50, 90), a point on the baseline.
    for (const double v : { m00, m10, m01, m11, double(origin.x()) - minX, double(origin.y()) - minY })
        transform.AddValue(v);
    const PDataNode rectangle;
    rectangle->name = "Rectangle";
    for (int k = 0; k < 4; ++k)
        rectangle.AddValue(0.0);

    const PContainerNode text("TxLr");
    text.AddNode(typedValue("Txt ", runs.text, "TEXT"));
    text.AddNode(typedValue("TextIndex", 0U, "long"));
    text.AddNode(enumItem("textGridding", "textGridding", "None"));
    text.AddNode(enumItem("Ornt", "Ornt", "Hrzn"));
    text.AddNode(enumItem("AntA", "Annt", "antiAliasSharp"));
    const PContainerNode engine("EngineData");
    engine.SetAttribute("Type", FourCC("tdta"));
    // The same runs supply the "Txt " value and the engine data, so run lengths and text agree.
    BuildEngineData(engine, runs, holder);
    text.AddNode(engine);

    const PContainerNode warp("warp");
    warp.AddNode(typedValue("warpValue", 0.0, "doub"));
    warp.AddNode(typedValue("warpPerspective", 0.0, "doub"));
    warp.AddNode(typedValue("warpPerspectiveOther", 0.0, "doub"));
    warp.AddNode(enumItem("warpStyle", "warpStyle", "warpNone"));
    warp.AddNode(enumItem("warpRotate", "Ornt", "Hrzn"));

    // The nodes are added without clearing the container, so a record should be filled once.
    record.textDescriptor.AddNode(transform);
    record.textDescriptor.AddNode(rectangle);
    record.textDescriptor.AddNode(text);
    record.textDescriptor.AddNode(warp);
}

// Returns the bytes written, counted by hand rather than from the position: any change to a field
// must change the sums too. Descriptors of 300 and 100 bytes give 56 + 300 + 6 + 100 + 16 = 478.
unsigned long long PsdFileStruct::WriteTypeToolData(const PContainerNode& text)
{
    const auto check = [](bool ok) {
        if (!ok)
            throw FileFormatError::translated(WriteErrorText);
    };
    unsigned long long bytes = 0;
    check(WriteWord(1) == 2);
    const PDataNode transform = text.GetDataNode(QByteArray("Transform"));
    for (int k = 0; k < 6; ++k)
        check(WriteDouble(transform.GetValue(k).toDouble()) == 8);
    check(WriteWord(50) == 2);
    check(WriteLong(16) == 4);
    bytes += 2 + 48 + 2 + 4;
    bytes += static_cast<unsigned long long>(WriteDescriptor(text.GetSubContainer(QByteArray("TxLr"))));
    check(WriteWord(1) == 2);
    check(WriteLong(16) == 4);
    bytes += 6;
    bytes += static_cast<unsigned long long>(WriteDescriptor(text.GetSubContainer(QByteArray("warp"))));
    const PDataNode rectangle = text.GetDataNode(QByteArray("Rectangle"));
    for (int k = 0; k < 4; ++k)
        check(WriteFloat(rectangle.GetValue(k).toFloat()) == 4);
    return bytes + 16;
}

// The length is known only after the payload is written, so a zero holds its place and is
// overwritten afterwards; the device must be able to seek. A payload of 478 bytes is padded to
// 480, and the result is 492 with the 12 bytes of signature, key and length.
unsigned PsdFileStruct::WriteTypeToolBlock(const PContainerNode& text)
{
    const auto check = [](bool ok) {
        if (!ok)
            throw FileFormatError::translated(WriteErrorText);
    };
    check(WriteLong(FourCC("8BIM")) == 4);
    check(WriteLong(FourCC("TySh")) == 4);
    const long long lengthAt = Position();
    check(WriteLong(0) == 4);
    unsigned long long length = WriteTypeToolData(text);
    // Readers step over blocks in whole words.
    for (; length % 4 != 0; ++length)
        check(PutChar(0));
    // The limit also leaves room for the 12 header bytes added to the returned 32-bit value.
    if (length > 0xFFFFFFF0ULL)
        throw FileFormatError::translated(WriteErrorText);
    const long long end = Position();
    check(Seek(static_cast<unsigned long long>(lengthAt)));
    check(WriteLong(static_cast<unsigned>(length)) == 4);
    // Back to the end, so that the next write follows the block instead of overwriting its
    // payload.
    check(Seek(static_cast<unsigned long long>(end)));
    return 12 + unsigned(length);
}

// Expects the device at the first payload byte, after the block's length field, and on success
// leaves it exactly `length` bytes further.
void PsdFileStruct::ReadLayerTextData(PSDLayerStruct& record, unsigned length)
{
    const unsigned long long start = static_cast<unsigned long long>(Position());
    // Run after each descriptor, whose size is only known once read. It also keeps the
    // subtractions that follow from wrapping below zero.
    const auto within = [&] {
        const long long position = Position();
        if (position < 0 || static_cast<unsigned long long>(position) > start + length)
            throw FileFormatError::translated(DamagedText);
    };
    // Version, transform, text version and descriptor version come before anything variable.
    if (length < 56)
        throw FileFormatError::translated(DamagedText);
    ReadWord();
    const PDataNode transform;
    transform->name = "Transform";
    for (int k = 0; k < 6; ++k)
        transform.AddValue(ReadDouble());
    ReadWord();
    ReadLong();
    ReadDescriptor(record.textData);
    within();
    // Six bytes are the word and the long that precede the second descriptor.
    if (start + length - static_cast<unsigned long long>(Position()) < 6)
        throw FileFormatError::translated(DamagedText);
    ReadWord();
    ReadLong();
    ReadDescriptor(record.textData);
    within();
    if (start + length - static_cast<unsigned long long>(Position()) < 16)
        throw FileFormatError::translated(DamagedText);
    const PDataNode rectangle;
    rectangle->name = "Rectangle";
    for (int k = 0; k < 4; ++k)
        rectangle.AddValue(ReadFloat());
    record.textData.AddNode(transform);
    record.textData.AddNode(rectangle);
    // Skips whatever follows the rectangle, such as the padding that WriteTypeToolBlock adds.
    if (!Seek(start + length))
        throw FileFormatError::translated(SeekErrorText);
}

// Carries no padding, which WriteTypeToolBlock alone adds. Write failures arrive as
// FileFormatError.
QByteArray TypeToolPayload(const PContainerNode& textDescriptor)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PsdFileStruct file(&buffer, PsdFileStruct::VersionPSD);
    file.WriteTypeToolData(textDescriptor);
    buffer.close();
    return bytes;
}

QByteArray TypeToolPayload(const TextLayerData& holder, const PointT<int>& position)
{
    PSDLayerStruct record;
    // A set offset takes precedence over the record's rectangle, which stays at its default here.
    record.offset = QPoint(position.x, position.y);
    BuildTextLayerDescriptor(record, holder);
    return TypeToolPayload(record.textDescriptor);
}

PContainerNode ReadTypeToolPayload(const QByteArray& payload)
{
    // QBuffer needs a pointer to a mutable array, which the const payload cannot give.
    QByteArray bytes = payload;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct file(&buffer, PsdFileStruct::VersionPSD);
    PSDLayerStruct record;
    // The cap keeps the conversion to unsigned from losing high bits. A payload under 56 bytes, an
    // empty one included, throws.
    file.ReadLayerTextData(record, unsigned(std::min<qsizetype>(bytes.size(), 0x7FFFFFFF)));
    return record.textData;
}

} // namespace Nuvra::Document::FileFormat
