// Text layers' data holders from the type-tool data of PSD type layers.

#include "formats/psd/psdtypetool.h"

#include "document/layers/textlayer.h"
#include "platform/fontnames.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>

namespace Nuvra::Document::FileFormat {

namespace {

// Sides beyond these would make rasters no document can hold.
constexpr int MaxBoxSide = 16000;
// Checked against the box after the transform, whereas MaxBoxSide limits the box as stored; a
// small box with a large scale is caught only here.
constexpr double MaxRasterSide = 32000.0;
// Font sizes in points that lay out and render in bounded memory.
constexpr double MaxPointSize = 5000.0;

// The type is tested first because QVariant would also convert strings and booleans to a number.
// Infinity and NaN count as no number.
std::optional<double> number(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Looks at the item's first value only; a value of another type reads the same as none.
std::optional<double> numberOf(const PContainerNode& c, const char* key)
{
    return number(c.GetDataNode(QByteArray(key)).GetValue(0));
}

// Only a true boolean value counts; a number of the same name is no boolean.
std::optional<bool> booleanOf(const PContainerNode& c, const char* key)
{
    const QVariant v = c.GetDataNode(QByteArray(key)).GetValue(0);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

// Searches direct children only and takes the first of that name. The empty result lets callers
// tell a missing container from an empty one.
std::optional<PContainerNode> child(const PContainerNode& from, const QByteArray& name)
{
    const auto& subs = from->subContainers;
    const auto it = std::find_if(subs.begin(), subs.end(), [&](const PContainerNode& c) { return c->name == name; });
    if (it == subs.end())
        return std::nullopt;
    return *it;
}

// Element i of an array of dictionaries, then the path below it, when every step exists. The
// parser names elements "[i]" in order, so the element is looked for at its position first.
std::optional<PContainerNode> runElement(const PContainerNode& array, size_t i, const QByteArray& path)
{
    // Element 3 is named "[3]". Trying the position first keeps a walk over a long array from
    // searching it anew for each element.
    const QByteArray name = "[" + QByteArray::number(qulonglong(i)) + "]";
    const auto& subs = array->subContainers;
    std::optional<PContainerNode> at = i < subs.size() && subs[i]->name == name ? subs[i] : child(array, name);
    if (path.isEmpty())
        return at;
    for (const QByteArray& step : path.split('/')) {
        if (!at)
            return std::nullopt;
        at = child(*at, step);
    }
    return at;
}

// Tells an item that is present with an unexpected value from one that is absent, which enumValue
// alone cannot do since it answers empty for both.
bool hasNode(const PContainerNode& c, const char* key)
{
    for (const PDataNode& d : c->dataNodes)
        if (d->name == key)
            return true;
    return false;
}

// The range is checked before the cast, which is undefined outside it. Fractions are cut towards
// zero: 12.9 gives 12.
std::optional<int> intOf(const QVariant& v)
{
    const std::optional<double> d = number(v);
    if (!d || *d < -2147483648.0 || *d > 2147483647.0)
        return std::nullopt;
    return int(*d);
}

QByteArray enumValue(const PContainerNode& c, const char* key)
{
    const QVariant v = c.GetDataNode(QByteArray(key)).GetValue(0);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

// A family derived from a PostScript name: TimesNewRomanPSMT gives Times New Roman.
QFont derivedFont(QString name)
{
    // TimesNewRomanPS-BoldItalicMT loses the hyphen, then Bold and Italic, which leaves
    // TimesNewRomanPSMT for the loop below to split.
    name.remove(QLatin1Char('-'));
    // The long form has to go before the short one, or "Reg" would be cut out of "Regular" and
    // leave "ular" in the family.
    if (const qsizetype at = name.indexOf(QLatin1String("Regular")); at >= 0)
        name.remove(at, 7);
    if (const qsizetype at = name.indexOf(QLatin1String("Reg")); at >= 0)
        name.remove(at, 3);
    int weight = QFont::Normal;
    if (const qsizetype at = name.indexOf(QLatin1String("Bold")); at >= 0) {
        name.remove(at, 4);
        weight = QFont::Bold;
    }
    bool italic = false;
    if (const qsizetype at = name.indexOf(QLatin1String("Italic")); at >= 0) {
        name.remove(at, 6);
        italic = true;
    }
    QString family;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (i == 0) {
            family.append(c);
            continue;
        }
        if (c.category() == QChar::Letter_Uppercase) {
            // A capital followed by another capital, or by nothing, is dropped, so the letters of
            // a trailing PSMT vanish one by one. A capital followed by anything else starts a new
            // word. The first character is exempt.
            if (i + 1 >= name.size() || name.at(i + 1).category() == QChar::Letter_Uppercase)
                continue;
            family.append(QLatin1Char(' '));
        }
        family.append(c);
    }
    QFont font(family);
    font.setWeight(QFont::Weight(weight));
    font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    if (QFontInfo(font).family().isEmpty())
        return QGuiApplication::font();
    return font;
}

QFont fontOfPostScriptName(const QString& name)
{
    // The platform's answer counts only when Qt's font database also has the family; otherwise the
    // family is derived from the name.
    if (const std::optional<Platform::FontFace> face = Platform::FontFaceOfPostScriptName(name);
        face && QFontDatabase::hasFamily(face->family)) {
        QFont font(face->family);
        font.setWeight(QFont::Weight(face->weight));
        font.setStyle(face->italic ? QFont::StyleItalic : QFont::StyleNormal);
        return font;
    }
    return derivedFont(name);
}

// The values a character run falls back on. The initial ones hold where the document's default
// style sheet lacks an item too.
struct CharacterStyle
{
    // An index into the font list built from the file. 0 is valid because an empty list is refused
    // before any style is read.
    int font = 0;
    // In points, already converted from the file's size by pointSize.
    double size = 12.0;
    bool underline = false;
    bool strikeOut = false;
    QFont::Capitalization caps = QFont::MixedCase;
    QTextCharFormat::VerticalAlignment baseline = QTextCharFormat::AlignNormal;
    QBrush brush { QColor(Qt::black) };
};

// Expects exactly four numbers with alpha first: { 1, 1, 0, 0 } is opaque red. One unreadable
// component discards the whole colour, so that the caller's fallback applies instead of a mixture.
std::optional<QBrush> fillOf(const PContainerNode& style)
{
    const PDataNode values = style.FindContainer("FillColor").GetDataNode(QByteArray("Values"));
    if (values->values.size() != 4)
        return std::nullopt;
    double argb[4];
    for (int k = 0; k < 4; ++k) {
        const std::optional<double> v = number(values.GetValue(k));
        if (!v)
            return std::nullopt;
        argb[k] = std::clamp(*v, 0.0, 1.0);
    }
    return QBrush(QColor::fromRgbF(float(argb[1]), float(argb[2]), float(argb[3]), float(argb[0])));
}

// A stored size of 50 at 300 pixels per inch is 12 points. The resolution must be positive, which
// TextLayerDataFromType ensures before it reads any style.
std::optional<double> pointSize(const PContainerNode& style, double resolutionY)
{
    const std::optional<double> size = numberOf(style, "FontSize");
    if (!size)
        return std::nullopt;
    return *size * 72.0 / resolutionY;
}

// An item that is absent or unusable keeps the initial value of CharacterStyle. A font index
// outside the list leaves index 0, so the result can always be used to index it.
CharacterStyle defaultStyle(const PContainerNode& sheet, int fonts, double resolutionY)
{
    CharacterStyle d;
    if (const std::optional<int> f = intOf(sheet.GetDataNode(QByteArray("Font")).GetValue(0));
        f && *f >= 0 && *f < fonts)
        d.font = *f;
    if (const std::optional<double> s = pointSize(sheet, resolutionY))
        d.size = *s;
    d.underline = booleanOf(sheet, "Underline").value_or(false);
    d.strikeOut = booleanOf(sheet, "Strikethrough").value_or(false);
    // Comparing the optional with a number is false when it is empty, so a missing item needs no
    // test of its own.
    const std::optional<int> caps = intOf(sheet.GetDataNode(QByteArray("FontCaps")).GetValue(0));
    d.caps = caps == 2 ? QFont::AllUppercase : QFont::MixedCase;
    const std::optional<int> baseline = intOf(sheet.GetDataNode(QByteArray("FontBaseline")).GetValue(0));
    d.baseline = baseline == 1 ? QTextCharFormat::AlignSuperScript
        : baseline == 2        ? QTextCharFormat::AlignSubScript
                               : QTextCharFormat::AlignNormal;
    if (const std::optional<QBrush> brush = fillOf(sheet))
        d.brush = *brush;
    return d;
}

// NaN fails the first comparison and is refused too.
bool sizeAllowed(double points)
{
    return points > 0.0 && points <= MaxPointSize;
}

} // namespace

// Gives up with an empty result as soon as something cannot be represented, so a partly built
// layer never leaves this function. The order matters: resolution before sizes, fonts before
// styles, and both kinds of run before the text, which has to be in place when the transform
// measures the layer.
TextFromType TextLayerDataFromType(
    const PContainerNode& textData, const PointT<double>& resolution, const PointT<int>& recordOffset)
{
    TextFromType refused;
    if (textData.isNew())
        return refused;
    const PContainerNode text = textData.FindContainer("TxLr");
    const PContainerNode orientation = text.FindContainer("Ornt");
    // An absent orientation passes as horizontal. One that is present must say 'Hrzn', and a value
    // of the wrong type reads as empty and is refused. The warp below follows the same rule.
    if (hasNode(orientation, "Ornt") && enumValue(orientation, "Ornt") != "Hrzn")
        return refused;
    const PContainerNode warpStyle = textData.FindContainer("warp/warpStyle");
    if (hasNode(warpStyle, "warpStyle") && enumValue(warpStyle, "warpStyle") != "warpNone")
        return refused;
    // Written as a negated comparison so that NaN is refused as well; sizes are divided by the
    // vertical resolution later.
    if (!(resolution.x > 0.0) || !(resolution.y > 0.0) || !std::isfinite(resolution.x) || !std::isfinite(resolution.y))
        return refused;

    SharedPtr<TextLayerData> made(new TextLayerData);
    TextLayerData& holder = *made.exclusiveData();
    QTextDocument& document = *holder.document;
    // Keeps the construction off the undo stack; it is switched on again just before the result is
    // returned.
    document.setUndoRedoEnabled(false);
    QTextOption option = document.defaultTextOption();
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setIndentWidth(40);
    // Qt gives a document a margin by default, which would shift the text away from the corner
    // that the offset describes.
    document.setDocumentMargin(0);
    PointT<int> offset = recordOffset;

    const PContainerNode engine = text.FindContainer("EngineData/EngineDict");
    if (const std::optional<double> antialias = numberOf(engine, "AntiAlias"))
        holder.antialias = *antialias != 0.0;

    const PContainerNode cookie = engine.FindContainer("Rendered/Shapes/Children/[0]/Cookie/Photoshop");
    const PDataNode boxBounds = cookie.GetDataNode(QByteArray("BoxBounds"));
    const PDataNode pointBase = cookie.GetDataNode(QByteArray("PointBase"));
    bool box = false;
    // Box bounds take precedence over a point base, and a layer with neither is refused. { 10, 20,
    // 300, 100 } means offset (10, 20) and a block 300 wide and 100 high.
    if (boxBounds->values.size() >= 4) {
        std::optional<int> v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = intOf(boxBounds.GetValue(k));
        if (!v[0] || !v[1] || !v[2] || !v[3] || *v[2] > MaxBoxSide || *v[3] > MaxBoxSide)
            return refused;
        // Replaces the record's offset, while a point base is added to it. Either result stands
        // only if no complete transform follows, since that computes the offset anew.
        offset = PointT<int>(*v[0], *v[1]);
        // A side of zero or less leaves the text unboxed: it keeps this offset but gets no
        // wrapping width.
        if (*v[2] > 0 && *v[3] > 0) {
            holder.blockSize = SizeT<int>(*v[2], *v[3]);
            box = true;
        }
    } else if (pointBase->values.size() >= 2) {
        const std::optional<int> x = intOf(pointBase.GetValue(0));
        const std::optional<int> y = intOf(pointBase.GetValue(1));
        if (!x || !y)
            return refused;
        // The sum is formed in 64 bits because two ints may overflow, and is then limited to the
        // int range.
        offset = PointT<int>(int(std::clamp<long long>(static_cast<long long>(recordOffset.x) + *x, INT_MIN, INT_MAX)),
            int(std::clamp<long long>(static_cast<long long>(recordOffset.y) + *y, INT_MIN, INT_MAX)));
    } else {
        return refused;
    }
    // Without a text width the document does not wrap, so point text breaks only at its own line
    // ends.
    if (box)
        document.setTextWidth(holder.blockSize.width);
    holder.SetDPI(resolution);

    const PContainerNode fontSet = text.FindContainer("EngineData/ResourceDict/FontSet");
    std::vector<QFont> fonts;
    for (size_t i = 0; i < fontSet->subContainers.size(); ++i) {
        const std::optional<PContainerNode> entry = runElement(fontSet, i, QByteArray());
        if (!entry)
            continue;
        const QVariant name = entry->GetDataNode(QByteArray("Name")).GetValue(0);
        if (name.typeId() == QMetaType::QString)
            fonts.push_back(fontOfPostScriptName(name.toString()));
    }
    // Later steps take the front element and use index 0 as a fallback, so the list may not be
    // empty from here on.
    if (fonts.empty())
        return refused;
    QFont defaultFont = fonts.front();
    defaultFont.setStyleStrategy(QFont::StyleStrategy(
        QFont::PreferQuality | (holder.antialias ? QFont::PreferAntialias : QFont::PreferDefault)));
    document.setDefaultFont(defaultFont);

    const QVariant textValue = engine.FindContainer("Editor").GetDataNode(QByteArray("Text")).GetValue(0);
    QString plain = textValue.typeId() == QMetaType::QString ? textValue.toString() : QString();
    // Only one terminator goes: "A\r\r" keeps its empty second line. Run lengths may now reach
    // past the text, which the insertion loop allows for.
    if (plain.endsWith(QChar(u'\r')) || plain.endsWith(QChar(u'\n')))
        plain.chop(1);
    if (plain.isEmpty())
        return refused;

    // Paragraph runs.
    const PContainerNode paragraphRun = engine.FindContainer("ParagraphRun");
    const PDataNode paragraphLengths = paragraphRun.GetDataNode(QByteArray("RunLengthArray"));
    const PContainerNode paragraphArray = paragraphRun.GetSubContainer(QByteArray("RunArray"));
    std::vector<long long> paragraphLength;
    std::vector<QTextBlockFormat> paragraphFormat;
    int firstJustification = 0;
    // Lengths and formats are pushed together, so both lists share their indexes. A length without
    // its properties refuses the layer.
    for (size_t i = 0; i < paragraphLengths->values.size(); ++i) {
        const std::optional<PContainerNode> properties = runElement(paragraphArray, i, "ParagraphSheet/Properties");
        if (!properties)
            return refused;
        QTextBlockFormat format;
        if (const std::optional<int> j = intOf(properties->GetDataNode(QByteArray("Justification")).GetValue(0))) {
            switch (*j) {
            case 0:
                format.setAlignment(Qt::AlignLeft);
                break;
            case 1:
                format.setAlignment(Qt::AlignRight);
                break;
            case 2:
                format.setAlignment(Qt::AlignHCenter);
                break;
            case 6:
                format.setAlignment(Qt::AlignJustify);
                break;
            // Any other value sets no alignment, and the document's default, left, applies.
            default:
                break;
            }
            // Kept for the transform, whose origin in point text lies at the left, right or centre
            // of the line depending on this value.
            if (i == 0)
                firstJustification = *j;
        }
        if (const std::optional<double> v = numberOf(*properties, "FirstLineIndent"))
            format.setProperty(QTextFormat::TextIndent, *v);
        if (const std::optional<double> v = numberOf(*properties, "StartIndent"))
            format.setProperty(QTextFormat::BlockLeftMargin, *v);
        if (const std::optional<double> v = numberOf(*properties, "EndIndent"))
            format.setProperty(QTextFormat::BlockRightMargin, *v);
        paragraphLength.push_back(intOf(paragraphLengths.GetValue(int(i))).value_or(0));
        paragraphFormat.push_back(format);
    }
    if (paragraphFormat.empty())
        return refused;

    // Character runs.
    const CharacterStyle d
        = defaultStyle(text.FindContainer("EngineData/DocumentResources/StyleSheetSet/[0]/StyleSheetData"),
            int(fonts.size()), resolution.y);
    // Checked here because runs without a size of their own take this one.
    if (!sizeAllowed(d.size))
        return refused;
    const PContainerNode styleRun = engine.FindContainer("StyleRun");
    const PDataNode styleLengths = styleRun.GetDataNode(QByteArray("RunLengthArray"));
    const PContainerNode styleArray = styleRun.GetSubContainer(QByteArray("RunArray"));
    std::vector<long long> styleLength;
    std::vector<QTextCharFormat> styleFormat;
    std::optional<double> shift;
    for (size_t i = 0; i < styleLengths->values.size(); ++i) {
        const std::optional<PContainerNode> found = runElement(styleArray, i, "StyleSheet/StyleSheetData");
        if (!found)
            return refused;
        const PContainerNode& s = *found;
        // Only an explicit false refuses; an absent item gives an empty optional, which does not
        // equal false.
        if (booleanOf(s, "AutoLeading") == false)
            return refused;
        // Scaled glyphs are not reproduced, so a factor more than 0.01 away from 1 refuses the
        // layer: 1.005 passes and 1.02 does not.
        for (const char* scale : { "HorizontalScale", "VerticalScale" })
            if (const std::optional<double> v = numberOf(s, scale); v && std::abs(*v - 1.0) > 0.01)
                return refused;
        const std::optional<int> index = intOf(s.GetDataNode(QByteArray("Font")).GetValue(0));
        // An index that is missing or outside the list falls back to the default font. The font is
        // a copy, so changes for this run do not reach the others.
        QFont font = fonts[size_t(index && *index >= 0 && *index < int(fonts.size()) ? *index : d.font)];
        const double points = pointSize(s, resolution.y).value_or(d.size);
        if (!sizeAllowed(points))
            return refused;
        font.setPointSizeF(points);
        if (booleanOf(s, "FauxBold") == true)
            font.setWeight(QFont::Bold);
        // Italic results from either the request or the font itself, and an oblique font becomes
        // italic too.
        font.setStyle(booleanOf(s, "FauxItalic") == true || font.style() != QFont::StyleNormal ? QFont::StyleItalic
                                                                                               : QFont::StyleNormal);
        QTextCharFormat format;
        format.setFont(font);
        format.setProperty(QTextFormat::TextUnderlineStyle,
            int(booleanOf(s, "Underline") == true || d.underline ? QTextCharFormat::SingleUnderline
                                                                 : QTextCharFormat::NoUnderline));
        format.setProperty(QTextFormat::FontStrikeOut, booleanOf(s, "Strikethrough") == true || d.strikeOut);
        const std::optional<int> caps = intOf(s.GetDataNode(QByteArray("FontCaps")).GetValue(0));
        format.setFontCapitalization(caps == 1 ? QFont::MixedCase : caps == 2 ? QFont::AllUppercase : d.caps);
        const std::optional<int> baseline = intOf(s.GetDataNode(QByteArray("FontBaseline")).GetValue(0));
        format.setVerticalAlignment(baseline == 1 ? QTextCharFormat::AlignSuperScript
                : baseline == 2                   ? QTextCharFormat::AlignSubScript
                                                  : d.baseline);
        format.setForeground(fillOf(s).value_or(d.brush));
        // The layer has one shift for all its text, folded into the baseline further down, so runs
        // that state different shifts cannot be represented. Runs without the item are not
        // compared.
        if (const std::optional<double> v = numberOf(s, "BaselineShift")) {
            if (!shift)
                shift = *v;
            else if (std::abs(*v - *shift) > 1e-4)
                return refused;
        }
        styleLength.push_back(intOf(styleLengths.GetValue(int(i))).value_or(0));
        styleFormat.push_back(format);
    }
    // The loop below reads the first length and indexes the last format, so at least one run must
    // exist.
    if (styleFormat.empty())
        return refused;

    // The text, run by run; every carriage return or line feed inside a piece starts a block.
    QTextCursor cursor(&document);
    // Merges two sets of runs over the same text. X is the current style run and S its end, Y the
    // end of the paragraph run, h the position reached. With paragraphs { 6, 5 }, styles { 3, 8 }
    // and "Hello\rWorld", the pieces are "Hel", "lo\r" and "World".
    size_t X = 0;
    long long S = styleLength.front();
    long long Y = 0;
    long long h = 0;
    double firstLine = 0.0;
    const long long textLength = plain.size();
    for (size_t i = 0; i < paragraphFormat.size(); ++i) {
        // The line end that closed the previous paragraph opened this block with the old format,
        // so the new one has to be set here.
        cursor.setBlockFormat(paragraphFormat[i]);
        // Gives the block itself a format, so that a line without text still takes its height from
        // the run's font.
        if (X < styleFormat.size())
            cursor.setBlockCharFormat(styleFormat[X]);
        Y += paragraphLength[i];
        // Each piece ends where the nearer of the two runs ends. The bound is computed again after
        // every step because S may have moved.
        for (long long U = std::min(Y, S); U > h; U = std::min(Y, S)) {
            // Both ends are limited to the text, so a run that counts the removed terminator
            // yields a shorter or empty piece.
            const long long from = std::min(h, textLength);
            const long long to = std::min(U, textLength);
            const QTextCharFormat& format = styleFormat[std::min(X, styleFormat.size() - 1)];
            const QString piece = plain.mid(qsizetype(from), qsizetype(to - from));
            qsizetype start = 0;
            // Runs one past the end so that the text after the last line end is inserted as well.
            for (qsizetype k = 0; k <= piece.size(); ++k) {
                if (k < piece.size() && piece.at(k) != QChar(u'\r') && piece.at(k) != QChar(u'\n'))
                    continue;
                if (k > start)
                    cursor.insertText(piece.mid(start, k - start), format);
                if (k < piece.size())
                    cursor.insertBlock(cursor.blockFormat(), format);
                start = k + 1;
            }
            // Only pieces of the first paragraph run count, and the tallest of them sets the
            // height of the first baseline. In a box that height is reduced by the height of a "^"
            // in the same font.
            if (i == 0 && !piece.isEmpty()) {
                const QFontMetricsF metrics(format.font(), &holder.layoutDevice);
                double height = metrics.ascent() + metrics.leading();
                if (box)
                    height -= metrics.tightBoundingRect(QStringLiteral("^")).height();
                firstLine = std::max(firstLine, height);
            }
            // Ends are cumulative: the next style run ends its own length after this one.
            if (U >= S) {
                ++X;
                if (X < styleLength.size())
                    S += styleLength[X];
            }
            h = U;
            if (X >= styleFormat.size())
                break;
        }
    }
    // The distance from the top of the layout down to the first baseline, used below to place the
    // text around the transform's origin.
    const double baseline = shift.value_or(0.0) + firstLine;

    const PDataNode transform = textData.GetDataNode(QByteArray("Transform"));
    // With fewer than six values the offset found above stands and the holder keeps its own angle,
    // scale and shear.
    if (transform->values.size() >= 6) {
        double m[6];
        for (int k = 0; k < 6; ++k) {
            const std::optional<double> v = number(transform.GetValue(k));
            if (!v)
                return refused;
            m[k] = *v;
        }
        // Rows (xx, yx) and (xy, yy) act on column vectors; t = (tx, ty).
        const double m00 = m[0], m01 = m[2], m10 = m[1], m11 = m[3];
        const SizeT<int> bounds = holder.BoundsSize();
        const double W = bounds.width;
        const double H = bounds.height;
        // The origin's distance from the left edge. Centred point text 200 wide runs from -100 to
        // 100 around it; right-aligned text lies wholly to its left. Boxes count from their left
        // edge.
        const double a = box ? 0.0 : firstJustification == 1 ? W : firstJustification == 2 ? W / 2.0 : 0.0;
        // The corners relative to the origin, which lies on the first baseline: the top is above
        // it and therefore negative.
        const double corners[4][2]
            = { { -a, -baseline }, { W - a, -baseline }, { -a, H - baseline }, { W - a, H - baseline } };
        double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double x = m00 * corners[k][0] + m01 * corners[k][1];
            const double y = m10 * corners[k][0] + m11 * corners[k][1];
            // The first corner seeds the bounds; starting from zero would include the origin even
            // when the text lies away from it.
            minX = k == 0 ? x : std::min(minX, x);
            minY = k == 0 ? y : std::min(minY, y);
            maxX = k == 0 ? x : std::max(maxX, x);
            maxY = k == 0 ? y : std::max(maxY, y);
        }
        if (maxX - minX > MaxRasterSide || maxY - minY > MaxRasterSide)
            return refused;
        // The offset is the top left of the transformed box. A translation of 300 with centred
        // text 200 wide and no scaling gives 200.
        const double ox = std::round(m[4] + minX);
        const double oy = std::round(m[5] + minY);
        // The negated form refuses NaN too, and the limit keeps the casts below within int.
        if (!(std::abs(ox) < 1e9) || !(std::abs(oy) < 1e9))
            return refused;
        offset = PointT<int>(int(ox), int(oy));

        // M = R (rotation) times ((1, k), (0, 1)) (shear) times diag(sx, sy) (scale); a mirrored
        // first column keeps the angle within a half turn, as the file's writers do.
        const double sx0 = m00 < 0 ? -1.0 : 1.0;
        // The length of the first column, with the sign of m00. For the values 0, 2, -2, 0 it is
        // 2, the angle is 90 degrees, scaleY is 2 and the shear is 0.
        const double scaleX = std::hypot(m00, m10) * sx0;
        // A first column of no length has no direction, and the next step divides by it.
        if (!(std::abs(scaleX) > 1e-9))
            return refused;
        // Dividing by the signed scale takes the mirroring out first: m00 = -1 with m10 = 0 gives
        // scale -1 and no rotation, not a turn of 180 degrees.
        const double angle = std::atan2(m10 / scaleX, m00 / scaleX);
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // Turning the second column back by the angle leaves (shear * scaleY, scaleY), from which
        // this line and the shear below are read. The test between them guards the division.
        const double scaleY = -s * m01 + c * m11;
        if (!(std::abs(scaleY) > 1e-9))
            return refused;
        const double shear = (c * m01 + s * m11) / scaleY;
        holder.angle = float(angle * 180.0 / std::numbers::pi);
        holder.scaleX = scaleX;
        holder.scaleY = scaleY;
        // Rounding noise is set to exactly zero, so that an unsheared layer does not come out as
        // slightly sheared.
        holder.shearX = std::abs(shear) < 1e-9 ? 0.0 : shear;
        // Four matrix values are fully described by an angle, two scales and one shear, so the
        // other shear is zero.
        holder.shearY = 0.0;
    }
    document.setUndoRedoEnabled(true);
    return TextFromType { made, offset };
}

} // namespace Nuvra::Document::FileFormat
