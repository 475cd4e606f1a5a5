/*
 * Turns the runs of a text layer into a tree of nodes. Small helpers each append a value, an array
 * or a nested container to a parent, and BuildEngineData calls them in the order the keys are to
 * stand. A container joins its parent before it is filled, so the code relies on PContainerNode
 * being a shared handle. paragraphProperties and styleProperties serve both the runs, with a
 * format, and the "Normal RGB" sheets, with null. The font table ties the two dictionaries
 * together: style runs store an index that names an entry of "FontSet".
 */
#include "formats/psd/psdenginedata.h"

#include "document/layers/textlayer.h"

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QTextDocument>

#include <initializer_list>

namespace Nuvra::Document::FileFormat {

namespace {

// One mark for arrays of values, of integers and of containers alike.
const QByteArray ArrayType("Array");

// QVariant keeps the C++ type of its argument, so 0, 0.0 and false become an int, a double and a
// bool. Write a literal in the type its key needs.
void value(const PContainerNode& c, const char* key, const QVariant& v)
{
    c.AddNode(PDataNode(key, v));
}

// An empty list still adds the node with its array mark, which is how "Lines" gets an empty
// "Children" array.
void values(const PContainerNode& c, const char* key, std::initializer_list<QVariant> list)
{
    PDataNode node;
    node->name = key;
    node.SetAttribute("Type", ArrayType);
    for (const QVariant& v : list)
        node.AddValue(v);
    c.AddNode(node);
}

// Does the work of values() for lists whose length is known only at run time, which an
// initializer_list cannot carry.
void intValues(const PContainerNode& c, const char* key, const std::vector<int>& list)
{
    PDataNode node;
    node->name = key;
    node.SetAttribute("Type", ArrayType);
    for (const int v : list)
        node.AddValue(v);
    c.AddNode(node);
}

// The returned handle refers to the node already in the tree, so whatever the caller adds later
// appears there too. Siblings stand in the order of the calls.
PContainerNode dict(const PContainerNode& parent, const QByteArray& key)
{
    const PContainerNode c(key);
    parent.AddNode(c);
    return c;
}

PContainerNode dictArray(const PContainerNode& parent, const char* key)
{
    const PContainerNode c = dict(parent, key);
    c.SetAttribute("Type", ArrayType);
    return c;
}

// Appends the next numbered container. The name is the count of containers present before the
// call: on an array that holds "0" and "1" the new one is "2". Numbers stay unique as long as no
// element is removed.
PContainerNode element(const PContainerNode& array)
{
    return dict(array, QByteArray::number(qsizetype(array->subContainers.size())));
}

void color(const PContainerNode& parent, const char* key, std::initializer_list<QVariant> argb)
{
    const PContainerNode c = dict(parent, key);
    value(c, "Type", 1);
    values(c, "Values", argb);
}

// Only the justification and the three indents depend on the format. The other values are
// constants shared by the runs and the normal sheet, so a change here alters both.
void paragraphProperties(const PContainerNode& p, const QTextBlockFormat* format)
{
    // doubleProperty gives 0 for a property that is not set, so a block without margins yields the
    // same numbers as a null format.
    const auto number = [&](int property) { return format ? format->doubleProperty(property) : 0.0; };
    value(p, "Justification", format ? JustificationOf(format->alignment()) : 0);
    value(p, "FirstLineIndent", number(QTextFormat::TextIndent));
    value(p, "StartIndent", number(QTextFormat::BlockLeftMargin));
    value(p, "EndIndent", number(QTextFormat::BlockRightMargin));
    value(p, "SpaceBefore", 0.0);
    value(p, "SpaceAfter", 0.0);
    value(p, "AutoHyphenate", true);
    value(p, "HyphenatedWordSize", 6);
    value(p, "PreHyphen", 2);
    value(p, "PostHyphen", 2);
    value(p, "ConsecutiveHyphens", 8);
    value(p, "Zone", 36.0);
    values(p, "WordSpacing", { 0.8, 1.0, 1.33 });
    values(p, "LetterSpacing", { 0.0, 0.0, 0.0 });
    values(p, "GlyphSpacing", { 1.0, 1.0, 1.0 });
    value(p, "AutoLeading", 1.2);
    value(p, "LeadingType", 0);
    value(p, "Hanging", false);
    value(p, "Burasagari", false);
    value(p, "KinsokuOrder", 0);
    value(p, "EveryLineComposer", false);
}

// One style run's properties (format and entry given) or the normal style sheet's (null).
void styleProperties(
    const PContainerNode& s, const QTextCharFormat* format, const PSDFont* entry, double dpiY, const QFont& defaultFont)
{
    const QFont font = format ? format->font() : defaultFont;
    value(s, "Font", entry ? entry->index : 0);
    // Converts points to pixels at the layer's vertical resolution: 12 pt at 144 dpi is stored as
    // 24.
    value(s, "FontSize", format ? font.pointSizeF() * dpiY / 72.0 : defaultFont.pointSizeF());
    // For a run, `synthetic` is a bit set: 1 is italic, 2 is bold and 3 is both. Without a font
    // entry the default font decides, and any weight above Normal counts as bold.
    value(s, "FauxBold", entry ? (entry->synthetic & 2) != 0 : defaultFont.weight() > QFont::Normal);
    value(s, "FauxItalic", entry ? (entry->synthetic & 1) != 0 : defaultFont.style() != QFont::StyleNormal);
    value(s, "AutoLeading", true);
    value(s, "Leading", format ? 0.01 : 0.0);
    value(s, "HorizontalScale", 1.0);
    value(s, "VerticalScale", 1.0);
    value(s, "Tracking", 0);
    value(s, "AutoKerning", true);
    value(s, "Kerning", 0);
    value(s, "BaselineShift", 0.0);
    int caps = 0;
    int baseline = 0;
    if (format) {
        // An unset property reads as 0, which is mixed case here and normal alignment below, so
        // plain text gets 0 for both codes. Other capitalizations, such as all lowercase, also end
        // at 0.
        const int capitalization = format->intProperty(QTextFormat::FontCapitalization);
        caps = capitalization == QFont::AllUppercase ? 2 : capitalization == QFont::SmallCaps ? 1 : 0;
        const int vertical = format->intProperty(QTextFormat::TextVerticalAlignment);
        baseline = vertical == QTextCharFormat::AlignSuperScript ? 1
            : vertical == QTextCharFormat::AlignSubScript        ? 2
                                                                 : 0;
    }
    value(s, "FontCaps", caps);
    value(s, "FontBaseline", baseline);
    value(s, "Underline", font.underline());
    value(s, "Strikethrough", font.strikeOut());
    value(s, "Ligatures", true);
    value(s, "DLigatures", false);
    value(s, "BaselineDirection", format ? 1 : 2);
    value(s, "Tsume", 0.0);
    value(s, "StyleRunAlignment", 2);
    value(s, "Language", 0);
    value(s, "NoBreak", false);
    value(s, "FillFlag", true);
    value(s, "StrokeFlag", false);
    value(s, "FillFirst", false);
    value(s, "YUnderline", 1);
    value(s, "OutlineWidth", 1.0);
    // Black stands unless the run sets a foreground of its own. Only the brush's colour is taken,
    // so a gradient or texture is not carried over.
    QColor fill(Qt::black);
    if (format && format->hasProperty(QTextFormat::ForegroundBrush))
        fill = format->foreground().color();
    color(s, "FillColor", { fill.alphaF(), fill.redF(), fill.greenF(), fill.blueF() });
    color(s, "StrokeColor", { 1.0, 0.0, 0.0, 0.0 });
}

// Each entry is one UTF-16 unit; a character above U+FFFF would have to be given as its two
// surrogates.
QString codePoints(std::initializer_list<char16_t> units)
{
    QString text;
    for (const char16_t u : units)
        text.append(QChar(u));
    return text;
}

void kinsoku(const PContainerNode& set)
{
    const QString listA = codePoints({ 0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x30FC,
        0x2015, 0x2019, 0x201D, 0xFF09, 0x3015, 0xFF3D, 0xFF5D, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x30FD, 0x30FE,
        0x309D, 0x309E, 0x3005, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1,
        0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x309B, 0x309C, 0x003F,
        0x0021, 0x0029, 0x005D, 0x007D, 0x002C, 0x002E, 0x003A, 0x003B, 0x2103, 0x2109, 0x00A2, 0xFF05, 0x2030 });
    // A subset of listA, without the small kana, the long vowel mark U+30FC and the ASCII
    // punctuation, among others. Keep it a subset so that the soft set stays the looser one.
    const QString listB
        = codePoints({ 0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x2019, 0x201D, 0xFF09,
            0x3015, 0xFF3D, 0xFF5D, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x30FD, 0x30FE, 0x309D, 0x309E, 0x3005 });
    // The order matters: the soft set takes the first 11 entries, U+2018 to U+3010, which are
    // opening quotes and brackets. An entry inserted among them would push U+3010 out of that set.
    const QString listC = codePoints({ 0x2018, 0x201C, 0xFF08, 0x3014, 0xFF3B, 0xFF5B, 0x3008, 0x300A, 0x300C, 0x300E,
        0x3010, 0x0028, 0x005B, 0x007B, 0xFFE5, 0xFF04, 0x00A3, 0xFF20, 0x00A7, 0x3012, 0xFF03 });
    const QString keep = codePoints({ 0x2015, 0x2025 });
    const QString hanging = codePoints({ 0x3001, 0x3002, 0x002E, 0x002C });
    const struct
    {
        const char* name;
        QString noStart;
        QString noEnd;
    } sets[] = {
        { "PhotoshopKinsokuHard", listA, listC },
        { "PhotoshopKinsokuSoft", listB, listC.left(11) },
    };
    // The table's order fixes the element names: hard is "0", soft is "1".
    for (const auto& k : sets) {
        const PContainerNode e = element(set);
        value(e, "Name", QString::fromLatin1(k.name));
        value(e, "NoStart", k.noStart);
        value(e, "NoEnd", k.noEnd);
        value(e, "Keep", keep);
        value(e, "Hanging", hanging);
    }
}

// The same constants go into the default run data and into each paragraph run.
void adjustments(const PContainerNode& parent)
{
    const PContainerNode a = dict(parent, "Adjustments");
    values(a, "Axis", { 1.0, 0.0, 1.0 });
    values(a, "XY", { 0.0, 0.0 });
}

} // namespace

int JustificationOf(Qt::Alignment alignment) noexcept
{
    // Compares the whole flag set, so only a bare horizontal flag matches: AlignRight with
    // AlignTop is 0x22 and gives 0.
    switch (int(alignment)) {
    case Qt::AlignRight:
        return 1;
    case Qt::AlignHCenter:
        return 2;
    case Qt::AlignJustify:
        return 6;
    default:
        return 0;
    }
}

// Expects a document in `holder`, and in `runs` a font position for each style format that lies
// within `fonts`. Lengths are written as given, so the caller must keep them parallel to the
// formats.
void BuildEngineData(const PContainerNode& engineData, const sTextRuns& runs, const TextLayerData& holder)
{
    const QFont defaultFont = holder.document->defaultFont();
    // Both sides must be positive for box text; a block of 200 by 0 is written as point text.
    const bool box = holder.blockSize.width > 0 && holder.blockSize.height > 0;

    const PContainerNode engine("EngineDict");
    value(engine, "AntiAlias", holder.antialias ? 3 : 0);
    value(engine, "UseFractionalGlyphWidths", true);
    value(dict(engine, "Editor"), "Text", runs.text);

    const PContainerNode paragraphs = dict(engine, "ParagraphRun");
    intValues(paragraphs, "RunLengthArray", runs.paragraphLengths);
    value(paragraphs, "IsJoinable", 1);
    const PContainerNode paragraphDefault = dict(paragraphs, "DefaultRunData");
    const PContainerNode defaultSheet = dict(paragraphDefault, "ParagraphSheet");
    value(defaultSheet, "DefaultStyleSheet", 0);
    // Stays empty; the values stand in each run's own sheet below.
    dict(defaultSheet, "Properties");
    adjustments(paragraphDefault);
    const PContainerNode paragraphArray = dictArray(paragraphs, "RunArray");
    for (const QTextBlockFormat& format : runs.paragraphFormats) {
        const PContainerNode e = element(paragraphArray);
        const PContainerNode sheet = dict(e, "ParagraphSheet");
        value(sheet, "DefaultStyleSheet", 0);
        paragraphProperties(dict(sheet, "Properties"), &format);
        adjustments(e);
    }

    const PContainerNode styles = dict(engine, "StyleRun");
    intValues(styles, "RunLengthArray", runs.styleLengths);
    value(styles, "IsJoinable", 2);
    dict(dict(dict(styles, "DefaultRunData"), "StyleSheet"), "StyleSheetData");
    const PContainerNode styleArray = dictArray(styles, "RunArray");
    // Walks by index because styleFormats and styleFonts are parallel. With styleFonts 0, 1, 0 the
    // first and third runs share fonts[0].
    for (size_t i = 0; i < runs.styleFormats.size(); ++i) {
        const PContainerNode data = dict(dict(element(styleArray), "StyleSheet"), "StyleSheetData");
        const PSDFont& entry = runs.fonts[size_t(runs.styleFonts[i])];
        styleProperties(data, &runs.styleFormats[i], &entry, holder.dpi.y, defaultFont);
    }

    const PContainerNode grid = dict(engine, "GridInfo");
    value(grid, "GridIsOn", false);
    value(grid, "ShowGrid", false);
    value(grid, "GridSize", 18.0);
    value(grid, "GridLeading", 22.0);
    value(grid, "AlignLineHeightToGridFlags", false);
    color(grid, "GridColor", { 0.0, 0.0, 0.0, 1.0 });
    color(grid, "GridLeadingFillColor", { 0.0, 0.0, 0.0, 1.0 });

    // Written at three levels below, and it must agree with the choice between "BoxBounds" and
    // "PointBase".
    const int shapeType = box ? 1 : 0;
    const PContainerNode rendered = dict(engine, "Rendered");
    value(rendered, "Version", 1);
    const PContainerNode shapes = dict(rendered, "Shapes");
    value(shapes, "WritingDirection", 0);
    const PContainerNode child = element(dictArray(shapes, "Children"));
    value(child, "ShapeType", shapeType);
    value(child, "Procession", 0);
    const PContainerNode lines = dict(child, "Lines");
    value(lines, "WritingDirection", 0);
    values(lines, "Children", {});
    const PContainerNode cookie = dict(dict(child, "Cookie"), "Photoshop");
    value(cookie, "ShapeType", shapeType);
    const PContainerNode base = dict(cookie, "Base");
    value(base, "ShapeType", shapeType);
    values(base, "TransformPoint0", { 1.0, 0.0 });
    values(base, "TransformPoint1", { 0.0, 1.0 });
    values(base, "TransformPoint2", { 0.0, 0.0 });
    const SizeT<int> bounds = holder.BoundsSize();
    // The sides are cast to double so that the array holds one number type throughout.
    if (box)
        values(cookie, "BoxBounds", { 0.0, 0.0, double(bounds.width), double(bounds.height) });
    else
        values(cookie, "PointBase", { 0.0, 0.0 });
    engineData.AddNode(engine);

    const PContainerNode resources("ResourceDict");
    // Each sheet set below holds a single element, "0", which these two indices match.
    value(resources, "TheNormalStyleSheet", 0);
    value(resources, "TheNormalParagraphSheet", 0);
    value(resources, "SuperscriptSize", 0.583);
    value(resources, "SuperscriptPosition", 0.333);
    value(resources, "SubscriptSize", 0.583);
    value(resources, "SubscriptPosition", 0.333);
    value(resources, "SmallCapSize", 0.7);
    kinsoku(dictArray(resources, "KinsokuSet"));
    const PContainerNode mojiKumi = dictArray(resources, "MojiKumiSet");
    // Names count from 1 but elements from 0, so element "0" holds "Photoshop6MojiKumiSet1".
    for (int k = 1; k <= 4; ++k)
        value(element(mojiKumi), "InternalName", QStringLiteral("Photoshop6MojiKumiSet%1").arg(k));
    const PContainerNode paragraphSheet = element(dictArray(resources, "ParagraphSheetSet"));
    value(paragraphSheet, "Name", QStringLiteral("Normal RGB"));
    value(paragraphSheet, "DefaultStyleSheet", 0);
    paragraphProperties(dict(paragraphSheet, "Properties"), nullptr);
    const PContainerNode styleSheet = element(dictArray(resources, "StyleSheetSet"));
    value(styleSheet, "Name", QStringLiteral("Normal RGB"));
    styleProperties(dict(styleSheet, "StyleSheetData"), nullptr, nullptr, holder.dpi.y, defaultFont);
    const PContainerNode fontSet = dictArray(resources, "FontSet");
    for (const PSDFont& f : runs.fonts) {
        // Named by the entry's own index, not by element(), because "Font" in a style run stores
        // that same index. The two match even if the table is not in index order.
        const PContainerNode e = dict(fontSet, QByteArray::number(f.index));
        value(e, "Name", f.name);
        value(e, "Script", 0);
        value(e, "FontType", 1);
        value(e, "Synthetic", f.synthetic);
    }
    engineData.AddNode(resources);
}

} // namespace Nuvra::Document::FileFormat
