// Text layers from the type-tool blocks of PSD files: trees from our writer, changed where a case
// needs it, read by our builder; whole files read back by psd-tools, rewritten by psd-tools' own
// engine-data writer and read again; type that a text layer cannot hold left to the raster path.

#include "psdtextfixtures.h"

#include "datastorage/plane/planeops.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/scenegraph/scenegraph.h"
#include "formats/fileformaterror.h"
#include "formats/psd/fileformatpsd.h"
#include "formats/psd/psdtextruns.h"
#include "platform/tsanannotate.h"
#include "support/planeimage.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QtEndian>
#include <QtGui/QFontInfo>
#include <QtGui/QTextBlock>

#include <gtest/gtest.h>

#include <cmath>

namespace test_psdtextlayers {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Detail::PointT;
using Nuvra::Detail::SizeT;
using Nuvra::Test::charFormat;
using Nuvra::Test::makeHolder;
using Nuvra::Test::paragraphProperties;
using Nuvra::Test::styleData;
using Nuvra::Test::TextRecord;
using Nuvra::Test::writtenTree;

// One style run of the document: its text and format, merged over fragments of equal format.
struct StyleRunOf
{
    QString text;
    QTextCharFormat format;
};

// Blocks are walked in order and their separators are not part of the text, so equal formats merge
// across a paragraph break too: "A\nB" in one format gives the single run "AB". An empty block has
// no fragments and adds nothing.
std::vector<StyleRunOf> runsOf(const QTextDocument& d)
{
    std::vector<StyleRunOf> out;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // The complete character formats are compared, so a property that has no visible
            // effect still starts a new run.
            if (!out.empty() && out.back().format == f.charFormat())
                out.back().text += f.text();
            else
                out.push_back({ f.text(), f.charFormat() });
        }
    return out;
}

// Gives one entry per block in document order, so an index here matches the paragraph run of the
// same index.
std::vector<Qt::Alignment> alignmentsOf(const QTextDocument& d)
{
    std::vector<Qt::Alignment> out;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        out.push_back(b.blockFormat().alignment());
    return out;
}

// The container is a handle to a shared node: adding through a const reference, even a temporary
// one, changes the tree it was found in. The tests count on the added value being the one that is
// read when the writer has already stored the key.
void setValue(const PContainerNode& c, const char* key, const QVariant& v)
{
    c.AddNode(PDataNode(key, v));
}

void setTransform(const PContainerNode& tree, std::initializer_list<double> values)
{
    // Filled by hand because the constructor used in setValue takes a single value, while a
    // transform has six under one name. The order is a, b, c, d, tx, ty.
    PDataNode t;
    t->name = "Transform";
    for (const double v : values)
        t.AddValue(v);
    tree.AddNode(t);
}

// At the default 72 dots per inch a pixel equals a point, so font sizes in the tree can be
// compared directly with point sizes. The layer position handed in is zero, so a resulting offset
// comes from the tree alone.
TextFromType build(const PContainerNode& tree, double dpi = 72.0)
{
    return TextLayerDataFromType(tree, PointT<double>(dpi, dpi), PointT<int>(0, 0));
}

// No box is given to makeHolder, which makes this point text, at makeHolder's default 72 dots per
// inch.
SharedPtr<Nuvra::Test::Holder> pointText(const QString& text, double points, Qt::Alignment alignment = Qt::AlignLeft)
{
    QTextBlockFormat block;
    block.setAlignment(alignment);
    return makeHolder({ { text, charFormat("DejaVu Sans", points) } }, block);
}

// Starts from an upright text written by our writer, replaces justification and transform in the
// tree, and checks how the reader splits the matrix into angle, scales and shear and where it
// places the layer.
TEST(PsdTextLayers, PlacementOfPointText)
{
    const double pi = 3.141592653589793;
    const double c30 = std::cos(pi / 6), s30 = std::sin(pi / 6);
    const struct
    {
        const char* what;
        // The writer's codes: 0 left, 1 right, 2 centred.
        int justification;
        std::vector<double> transform;
        // In degrees. A mirrored matrix is expected as angle 0 with a negative horizontal scale,
        // and not as a half turn with a negative vertical one, although both describe the same
        // matrix.
        double angle;
        double scaleX;
        double scaleY;
        double shear;
    } cases[] = {
        { "identity, left", 0, { 1, 0, 0, 1, 100, 200 }, 0, 1, 1, 0 },
        { "identity, centred", 2, { 1, 0, 0, 1, 100, 200 }, 0, 1, 1, 0 },
        { "identity, right", 1, { 1, 0, 0, 1, 100, 200 }, 0, 1, 1, 0 },
        { "turned 30 degrees", 0, { c30, s30, -s30, c30, 100, 200 }, 30, 1, 1, 0 },
        { "mirrored", 0, { -1, 0, 0, 1, 100, 200 }, 0, -1, 1, 0 },
        // Turned and scaled unevenly: the rows of the matrix are no scales.
        { "turned 30 degrees, twice as wide", 0, { 2 * c30, 2 * s30, -s30, c30, 100, 200 }, 30, 2, 1, 0 },
        { "sheared", 0, { 1, 0, 0.5, 1, 100, 200 }, 0, 1, 1, 0.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SharedPtr<Nuvra::Test::Holder> h = pointText("Point", 24);
        const PContainerNode tree = writtenTree(*h, { 0, 0 });
        setValue(paragraphProperties(tree, 0), "Justification", c.justification);
        setTransform(
            tree, { c.transform[0], c.transform[1], c.transform[2], c.transform[3], c.transform[4], c.transform[5] });
        const TextFromType made = build(tree);
        ASSERT_TRUE(made.holder);
        const Nuvra::Test::Holder& d = *made.holder;
        // The angle gets a wider tolerance than the scales and the shear.
        EXPECT_NEAR(d.angle, c.angle, 1e-4);
        EXPECT_NEAR(d.scaleX, c.scaleX, 1e-9);
        EXPECT_NEAR(d.scaleY, c.scaleY, 1e-9);
        EXPECT_NEAR(d.shearX, c.shear, 1e-9);
        // A skew in the matrix is reported through the horizontal shear alone; the sheared case
        // with 0.5 in the third value gives shearX 0.5 and leaves this one exactly zero.
        EXPECT_EQ(d.shearY, 0.0);
        const double W = d.BoundsSize().width;
        const QFontMetricsF m(d.document->firstBlock().charFormat().font(), &d.layoutDevice);
        // The expected distance from the block's top to the first baseline, taken from the font
        // the reader chose and not from the one that was written.
        const double b = m.ascent() + m.leading();
        // Selects the three identity cases. For turned or mirrored text the layer's corner is not
        // simply the anchor less the baseline, and the sheared case drops out through its third
        // value of 0.5.
        if (c.transform[0] == 1 && c.transform[2] == 0) {
            // How far the anchor lies from the block's left edge: half the width for centred, all
            // of it for right, nothing for left. With the anchor at 100 and a centred block 80
            // wide, the layer starts at 100 - 40 = 60.
            const double a = c.justification == 2 ? W / 2 : c.justification == 1 ? W : 0;
            EXPECT_EQ(made.offset.x, int(std::round(100 - a)));
            EXPECT_EQ(made.offset.y, int(std::round(200 - b)));
        }
    }
}

// The figure of the centred case: 24 points at 72 dots per inch in a block 80 wide, anchored at
// x 100, put the layer at x 60.
TEST(PsdTextLayers, CentredBlockOfEightyPixels)
{
    // A text whose laid-out width is 80 pixels with the pinned fonts.
    SharedPtr<Nuvra::Test::Holder> h;
    // Tries combinations of wide and narrow letters until one is laid out exactly 80 pixels wide.
    // Both loop conditions test the result, so the search ends at the first hit.
    for (int wide = 0; wide < 6 && !h; ++wide)
        for (int narrow = 0; narrow < 40 && !h; ++narrow) {
            const QString text = QString(wide, QLatin1Char('W')) + QString(narrow, QLatin1Char('l'));
            // With no letters of either kind there is nothing to measure.
            if (text.isEmpty())
                continue;
            SharedPtr<Nuvra::Test::Holder> candidate = pointText(text, 24, Qt::AlignHCenter);
            if (candidate->BoundsSize().width == 80)
                h = candidate;
        }
    ASSERT_TRUE(h) << "no text 80 wide";
    // The justification needs no change here: the holder is centred, so the writer already stores
    // code 2.
    const PContainerNode tree = writtenTree(*h, { 0, 0 });
    // Only the anchor matters: an unturned, unscaled matrix with its origin at 100, 200.
    setTransform(tree, { 1, 0, 0, 1, 100, 200 });
    const TextFromType made = build(tree);
    ASSERT_TRUE(made.holder);
    EXPECT_EQ(made.holder->BoundsSize().width, 80);
    // Half of the 80 pixels lies left of the anchor: 100 - 40 = 60. Treating the text as
    // left-aligned would give 100, as right-aligned 20.
    EXPECT_EQ(made.offset.x, 60);
}

TEST(PsdTextLayers, SizesFontsAndCharacterKeys)
{
    const SharedPtr<Nuvra::Test::Holder> h = makeHolder({ { "ab", charFormat("Liberation Sans", 10) } });
    const PContainerNode tree = writtenTree(*h, { 0, 0 });
    // FontSize is in document pixels: 100 at 300 dots per inch are 24 points.
    setValue(styleData(tree, 0), "FontSize", 100.0F);
    {
        // The tree was written at 72 dots per inch and is read at 300. The result follows the
        // resolution given to the reader: 100 * 72 / 300 = 24.
        const TextFromType made = build(tree, 300.0);
        ASSERT_TRUE(made.holder);
        EXPECT_DOUBLE_EQ(runsOf(*made.holder->document).front().format.font().pointSizeF(), 24.0);
    }
    const struct
    {
        const char* what;
        // Receives the sheet of the first style run and the sheet of the default style, so a case
        // can set a key in one, in the other or in both.
        std::function<void(const PContainerNode& style, const PContainerNode& normal)> change;
        std::function<void(const QTextCharFormat&)> check;
    } cases[] = {
        { "FontCaps 1 is mixed case, not small capitals",
            [](const PContainerNode& s, const PContainerNode&) { setValue(s, "FontCaps", 1); },
            [](const QTextCharFormat& f) { EXPECT_EQ(f.fontCapitalization(), QFont::MixedCase); } },
        { "FontCaps 2 is all capitals",
            [](const PContainerNode& s, const PContainerNode&) { setValue(s, "FontCaps", 2); },
            [](const QTextCharFormat& f) { EXPECT_EQ(f.fontCapitalization(), QFont::AllUppercase); } },
        { "superscript", [](const PContainerNode& s, const PContainerNode&) { setValue(s, "FontBaseline", 1); },
            [](const QTextCharFormat& f) { EXPECT_EQ(f.verticalAlignment(), QTextCharFormat::AlignSuperScript); } },
        { "subscript", [](const PContainerNode& s, const PContainerNode&) { setValue(s, "FontBaseline", 2); },
            [](const QTextCharFormat& f) { EXPECT_EQ(f.verticalAlignment(), QTextCharFormat::AlignSubScript); } },
        { "Underline false under an underlined default stays underlined",
            [](const PContainerNode& s, const PContainerNode& n) {
                // The run says false and the default says true, and the text is expected to be
                // underlined. A false in the run therefore does not switch off what the default
                // style turns on.
                setValue(s, "Underline", false);
                setValue(n, "Underline", true);
            },
            [](const QTextCharFormat& f) { EXPECT_EQ(f.underlineStyle(), QTextCharFormat::SingleUnderline); } },
        { "Underline as a number is no boolean",
            [](const PContainerNode& s, const PContainerNode&) { setValue(s, "Underline", 1); },
            [](const QTextCharFormat& f) { EXPECT_EQ(f.underlineStyle(), QTextCharFormat::NoUnderline); } },
        { "Strikethrough", [](const PContainerNode& s, const PContainerNode&) { setValue(s, "Strikethrough", true); },
            [](const QTextCharFormat& f) { EXPECT_TRUE(f.fontStrikeOut()); } },
        { "FauxBold is bold, FauxItalic italic",
            [](const PContainerNode& s, const PContainerNode&) {
                // The run's font is a regular face, so the bold weight and the italic style
                // checked below can only come from these two flags.
                setValue(s, "FauxBold", true);
                setValue(s, "FauxItalic", true);
            },
            [](const QTextCharFormat& f) {
                EXPECT_EQ(f.font().weight(), QFont::Bold);
                EXPECT_EQ(f.font().style(), QFont::StyleItalic);
            } },
        { "a fill colour",
            [](const PContainerNode& s, const PContainerNode&) {
                // Alpha comes first, so 0.5, 0, 0, 1 is blue at half opacity. The colour checked
                // below is given with alpha last.
                PDataNode v;
                v->name = "Values";
                for (const double x : { 0.5, 0.0, 0.0, 1.0 })
                    v.AddValue(x);
                s.FindContainer("FillColor").AddNode(v);
            },
            [](const QTextCharFormat& f) {
                EXPECT_EQ(f.foreground().color().rgba(), QColor::fromRgbF(0, 0, 1, 0.5).rgba());
            } },
        { "no FontSize takes the default style's",
            [](const PContainerNode& s, const PContainerNode& n) {
                // The key has to be gone altogether for the default to apply; a zero would still
                // be a value. The default's 36 pixels are 36 points at 72 dots per inch.
                s->dataNodes.erase(std::remove_if(s->dataNodes.begin(), s->dataNodes.end(),
                                       [](const PDataNode& d) { return d->name == "FontSize"; }),
                    s->dataNodes.end());
                setValue(n, "FontSize", 36.0F);
            },
            [](const QTextCharFormat& f) { EXPECT_DOUBLE_EQ(f.font().pointSizeF(), 36.0); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case, since the changes are made in place and would otherwise carry
        // over into the following cases.
        const PContainerNode fresh = writtenTree(*h, { 0, 0 });
        // The default style is built by hand, empty, and hung under DocumentResources. That is a
        // separate dictionary from ResourceDict, in which RunsFontsAndSizes finds the writer's own
        // normal sheet.
        const PContainerNode normal("StyleSheetData");
        const PContainerNode sheet("[0]");
        sheet.AddNode(normal);
        fresh.FindContainer("TxLr/EngineData")
            .GetOrAddSubContainer("DocumentResources")
            .GetOrAddSubContainer("StyleSheetSet")
            .AddNode(sheet);
        // The default sheet is already part of the tree at this point; because nodes are shared,
        // filling it now still reaches the reader.
        c.change(styleData(fresh, 0), normal);
        const TextFromType made = build(fresh);
        ASSERT_TRUE(made.holder);
        c.check(runsOf(*made.holder->document).front().format);
    }
}

// The font's name in the file is a PostScript name, which the reader has to turn into a family, a
// weight and a style, by looking up an installed face or by taking the name apart.
TEST(PsdTextLayers, FontsByPostScriptName)
{
    const struct
    {
        // When the name is taken apart, words are split at capitals and endings are dropped:
        // "MinionPro-Regular" gives "Minion Pro" and "TimesNewRomanPSMT" gives "Times New Roman".
        // "Bold" and "Italic" after the hyphen set weight and style, while "Oblique" is expected
        // to stay in the family name.
        const char* name;
        const char* family;
        int weight;
        bool italic;
    } cases[] = {
        { "LiberationSans-Bold", "Liberation Sans", QFont::Bold, false },
        { "DejaVuSans", "DejaVu Sans", QFont::Normal, false },
        { "LiberationSerif-Italic", "Liberation Serif", QFont::Normal, true },
        // No installed face carries these names: the family is derived from the name.
        { "MinionPro-Regular", "Minion Pro", QFont::Normal, false },
        { "TimesNewRomanPSMT", "Times New Roman", QFont::Normal, false },
        { "ArialMT", "Arial", QFont::Normal, false },
        { "Helvetica-BoldOblique", "Helvetica Oblique", QFont::Bold, false },
        { "Garamond-Italic", "Garamond", QFont::Normal, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedPtr<Nuvra::Test::Holder> h = pointText("Name", 12);
        const PContainerNode tree = writtenTree(*h, { 0, 0 });
        // Renames the font at index 0, the entry that the text's only style run refers to.
        setValue(tree.FindContainer("TxLr/EngineData/ResourceDict/FontSet/[0]"), "Name", QString::fromLatin1(c.name));
        // Keeps the run's own flag out of the result, so that the weight checked below comes from
        // the name.
        setValue(styleData(tree, 0), "FauxBold", false);
        const TextFromType made = build(tree);
        ASSERT_TRUE(made.holder);
        // The document's default font is expected to follow the file's font as well, not just the
        // format of the run checked at the end.
        const QFont font = made.holder->document->defaultFont();
        // QFont reports the family that was asked for, not the one it falls back to, so this works
        // for families that are not installed.
        EXPECT_EQ(font.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(font.style() != QFont::StyleNormal, c.italic);
        EXPECT_EQ(runsOf(*made.holder->document).front().format.font().family(), QString::fromLatin1(c.family));
    }
}

TEST(PsdTextLayers, AntiAliasAndBoxText)
{
    const struct
    {
        const char* what;
        // The engine data holds a number; 3 and 1 both mean on and 0 means off.
        QVariant antialias; // invalid: the key removed
        bool wanted;
    } cases[] = {
        { "3", 3, true },
        { "1", 1, true },
        { "0", 0, false },
        { "absent keeps the holder's own", QVariant(), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A box with both sides above zero makes this box text, so the reader has to bring back
        // its size as well as the flag.
        const SharedPtr<Nuvra::Test::Holder> h
            = makeHolder({ { "Boxed", charFormat("DejaVu Sans", 12) } }, {}, { 72, 72 }, SizeT<int>(90, 50));
        const PContainerNode tree = writtenTree(*h, { 0, 0 });
        const PContainerNode engine = tree.FindContainer("TxLr/EngineData/EngineDict");
        // An invalid variant stands for no key at all, so the key is taken out of the tree;
        // storing an empty value would test something else.
        if (c.antialias.isValid())
            setValue(engine, "AntiAlias", c.antialias);
        else
            engine->dataNodes.erase(std::remove_if(engine->dataNodes.begin(), engine->dataNodes.end(),
                                        [](const PDataNode& d) { return d->name == "AntiAlias"; }),
                engine->dataNodes.end());
        const TextFromType made = build(tree);
        ASSERT_TRUE(made.holder);
        EXPECT_EQ(made.holder->antialias, c.wanted);
        EXPECT_EQ(made.holder->blockSize, SizeT<int>(90, 50));
        // The box's width also has to reach the document as its text width, otherwise the lines
        // would not wrap inside the box.
        EXPECT_EQ(made.holder->document->textWidth(), 90.0);
    }
}

TEST(PsdTextLayers, ParagraphsFromCarriageReturns)
{
    // Written with two paragraphs so that the tree has two paragraph runs, whose justifications
    // can then be set separately.
    const SharedPtr<Nuvra::Test::Holder> h = makeHolder({ { "A\nB", charFormat("DejaVu Sans", 12) } });
    const PContainerNode tree = writtenTree(*h, { 0, 0 });
    // The text as other writers store it: a carriage return after the last paragraph too.
    setValue(tree.FindContainer("TxLr/EngineData/EngineDict/Editor"), "Text", QStringLiteral("A\rB\r"));
    // The codes differ from each other and from left, so a paragraph that took its neighbour's
    // properties or the default would be noticed.
    setValue(paragraphProperties(tree, 0), "Justification", 1);
    setValue(paragraphProperties(tree, 1), "Justification", 2);
    const TextFromType made = build(tree);
    ASSERT_TRUE(made.holder);
    const QTextDocument& d = *made.holder->document;
    // The last carriage return ends paragraph "B" and does not open a third, empty one.
    EXPECT_EQ(d.toPlainText(), "A\nB");
    EXPECT_EQ(d.blockCount(), 2);
    EXPECT_EQ(alignmentsOf(d), (std::vector<Qt::Alignment> { Qt::AlignRight, Qt::AlignHCenter }));
}

// Type that a text layer cannot show is refused, and the record stays a raster layer.
TEST(PsdTextLayers, TypeATextLayerCannotHoldIsRefused)
{
    // Stores the enumeration value as bytes, the form in which the reader's trees hold such
    // values, as the checks in FixedItemsAndSheets show.
    const auto enumValue = [](const PContainerNode& tree, const char* path, const char* key, const char* value) {
        tree.FindContainer(path).AddNode(PDataNode(key, QByteArray(value)));
    };
    const struct
    {
        const char* what;
        // Edits a freshly written tree in place. Neighbouring cases mark the limits: a horizontal
        // scale of 1.2 is refused but 1.005 is near enough to 1, and AutoLeading is refused as the
        // boolean false but not as the number 0.
        std::function<void(const PContainerNode&)> change;
        bool refused;
    } cases[] = {
        { "as written", [](const PContainerNode&) {}, false },
        { "vertical", [&](const PContainerNode& t) { enumValue(t, "TxLr/Ornt", "Ornt", "Vrtc"); }, true },
        { "warped", [&](const PContainerNode& t) { enumValue(t, "warp/warpStyle", "warpStyle", "warpArc"); }, true },
        { "no orientation", [](const PContainerNode& t) { t.FindContainer("TxLr/Ornt")->dataNodes.clear(); }, false },
        { "AutoLeading false", [](const PContainerNode& t) { setValue(styleData(t, 0), "AutoLeading", false); }, true },
        { "AutoLeading as the number 0", [](const PContainerNode& t) { setValue(styleData(t, 0), "AutoLeading", 0); },
            false },
        { "horizontal scale 1.2", [](const PContainerNode& t) { setValue(styleData(t, 0), "HorizontalScale", 1.2F); },
            true },
        { "vertical scale 0.5", [](const PContainerNode& t) { setValue(styleData(t, 0), "VerticalScale", 0.5F); },
            true },
        { "horizontal scale 1.005",
            [](const PContainerNode& t) { setValue(styleData(t, 0), "HorizontalScale", 1.005F); }, false },
        { "baseline shifts that differ",
            [](const PContainerNode& t) {
                // Needs two style runs, which is why the holder below has a regular and a bold
                // part. A shift of 0 against 2 cannot be shown by one text layer.
                setValue(styleData(t, 0), "BaselineShift", 0.0F);
                setValue(styleData(t, 1), "BaselineShift", 2.0F);
            },
            true },
        { "no font",
            [](const PContainerNode& t) {
                // The style runs keep their font indices, but these no longer point at an entry.
                t.FindContainer("TxLr/EngineData/ResourceDict/FontSet")->subContainers.clear();
            },
            true },
        { "empty text",
            [](const PContainerNode& t) {
                // A lone paragraph mark is what remains of a text without characters, and it
                // counts as empty.
                setValue(t.FindContainer("TxLr/EngineData/EngineDict/Editor"), "Text", QString("\r"));
            },
            true },
        { "a paragraph run without its sheet",
            [](const PContainerNode& t) {
                // The run itself stays and its length entry too; only the sheet inside it goes.
                t.FindContainer("TxLr/EngineData/EngineDict/ParagraphRun/RunArray/[0]")->subContainers.clear();
            },
            true },
        { "a style run without its sheet",
            [](const PContainerNode& t) {
                // The second run is the one emptied, so a reader that looked only at the first
                // would wrongly accept the layer.
                t.FindContainer("TxLr/EngineData/EngineDict/StyleRun/RunArray/[1]")->subContainers.clear();
            },
            true },
        { "neither box nor point",
            [](const PContainerNode& t) {
                // This removes ShapeType, BoxBounds and PointBase together. The shape type also
                // stored in the nested Base and in the shape itself is not enough to accept the
                // text.
                t.FindContainer("TxLr/EngineData/EngineDict/Rendered/Shapes/Children/[0]/Cookie/Photoshop")
                    ->dataNodes.clear();
            },
            true },
        { "a font size beyond any page", [](const PContainerNode& t) { setValue(styleData(t, 0), "FontSize", 1e9F); },
            true },
        { "a transform that flattens the text",
            [](const PContainerNode& t) {
                // The first two values are zero, so the horizontal axis shrinks to a point and
                // leaves neither an angle nor a width to recover.
                setTransform(t, { 0, 0, 0, 1, 0, 0 });
            },
            true },
        { "a transform far beyond the page",
            [](const PContainerNode& t) {
                // A scale of a million can be inverted without trouble but would ask for an
                // enormous layer.
                setTransform(t, { 1e6, 0, 0, 1, 0, 0 });
            },
            true },
        { "nothing",
            [](const PContainerNode& t) {
                // Even the root is emptied, so none of the paths the reader follows leads
                // anywhere; it has to refuse without failing.
                t->subContainers.clear();
                t->dataNodes.clear();
            },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two formats give two style runs, which the cases that compare runs or empty the second
        // one depend on.
        const SharedPtr<Nuvra::Test::Holder> h = makeHolder(
            { { "ab", charFormat("DejaVu Sans", 12) }, { "cd", charFormat("DejaVu Sans", 12, QFont::Bold) } });
        const PContainerNode tree = writtenTree(*h, { 0, 0 });
        c.change(tree);
        // The builder signals a refusal by returning no holder, not by throwing.
        EXPECT_EQ(!build(tree).holder, c.refused);
    }
}

// First hands the block reader a length that is too small, then does the same to the length field
// inside a complete file.
TEST(PsdTextLayers, ABlockShorterThanItsContentsIsDamaged)
{
    const SharedPtr<Nuvra::Test::Holder> h = pointText("Short", 12);
    QByteArray payload = TypeToolPayload(*h, { 0, 0 });
    // The number of bytes taken off the length, so the last value leaves a block of a single byte
    // and the first one cuts only the tail.
    for (const qsizetype cut : { qsizetype(20), payload.size() / 2, payload.size() - 1 }) {
        SCOPED_TRACE(cut);
        // The buffer still holds the entire payload; only the length passed on is short. The
        // reader therefore has to stop at the stated length and cannot rely on running out of
        // data.
        QBuffer buffer(&payload);
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct file(&buffer, 1);
        PSDLayerStruct record;
        try {
            file.ReadLayerTextData(record, unsigned(payload.size() - cut));
            // Reached only when the call returns normally, which means the cut went unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message(), "Damaged file!");
        }
    }

    // And in a whole file: the load fails with that text.
    QTemporaryDir folder;
    QByteArray bytes = Nuvra::Test::textLayerFile({ 200, 100 }, { { "Short", pointText("Short", 12), { 5, 5 } } });
    // The block starts with the signature "8BIM" and the key "TySh", eight bytes together,
    // followed by its length as a big-endian 32-bit number. That is why the length is read and
    // written at offset 8.
    const qsizetype at = bytes.indexOf("8BIMTySh");
    ASSERT_GT(at, 0);
    const unsigned length = qFromBigEndian<quint32>(bytes.constData() + at + 8);
    // Only the length field changes. The forty bytes stay in the file and now lie beyond the
    // block's stated end.
    qToBigEndian<quint32>(length - 40, bytes.data() + at + 8);
    ASSERT_TRUE(Nuvra::Test::writeFile(folder.filePath("short.psd"), bytes));
    // The device is handed over unopened; opening it is left to LoadData.
    QFile device(folder.filePath("short.psd"));
    FileFormatPSD format;
    format.OptionFlags = FileFormatPSD::KeepLayerKinds;
    snapshots_t snapshots;
    EXPECT_FALSE(format.LoadData(&device, snapshots, nullptr));
    // The load turns the reader's exception into a false result and keeps its text in LastError,
    // so the text is looked for inside a possibly longer message.
    EXPECT_TRUE(format.LastError().contains("Damaged file!")) << format.LastError().toStdString();
}

struct FileLayer
{
    QString name;
    // Points into the document and does not own the layer, so the document has to outlive this
    // entry.
    const TextLayer* layer = nullptr;
};

// Looks at the root's direct children only and does not enter groups, which is enough for files
// made by textLayerFile. The type check comes before the cast, since other layer kinds may sit
// beside the text layers.
std::vector<FileLayer> textLayersOf(const DocumentData& doc)
{
    std::vector<FileLayer> out;
    for (const shared_ptr<Layer>& child : doc.GetRoot()->Children()) {
        const Layer* layer = child.get();
        if (layer->LayerType() == eTextLayer)
            out.push_back({ layer->Name(), static_cast<const TextLayer*>(layer) });
    }
    return out;
}

// Returns null and fills the error when the load fails or does not give exactly one snapshot. In
// the second case LoadData itself succeeded, so the error text may be empty.
shared_ptr<DocumentData> load(const QString& path, QString& error)
{
    QFile device(path);
    FileFormatPSD format;
    format.OptionFlags = FileFormatPSD::KeepLayerKinds;
    snapshots_t snapshots;
    if (!format.LoadData(&device, snapshots, nullptr) || snapshots.snapshots.size() != 1) {
        error = format.LastError();
        return {};
    }
    // The returned pointer shares ownership, so the document lives on when the snapshots and the
    // format object go out of scope here.
    return snapshots.snapshots[0].document;
}

// The three layers of the file tests: left point text in two runs, centred point text turned by
// 30 degrees, and box text of two paragraphs with a red bold run.
std::vector<TextRecord> fileLayers()
{
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    SharedPtr<Nuvra::Test::Holder> turned = makeHolder({ { "Turned", charFormat("Liberation Serif", 20) } }, centred);
    // The angle is set after the text is laid out; it turns the layer and leaves the runs
    // unchanged.
    turned.exclusiveData()->angle = 30;
    // The names have to be unique, because the tests look layers up by name. The box layer spans x
    // 200 to 360 and y 20 to 90, inside the 400 by 200 pages the tests use.
    return {
        { "Point",
            makeHolder({ { "Plain ", charFormat("DejaVu Sans", 18) },
                { "bold", charFormat("DejaVu Sans", 18, QFont::Bold) } }),
            { 20, 30 } },
        { "Turned", turned, { 60, 90 } },
        { "Box",
            makeHolder({ { "First line\n", charFormat("Liberation Sans", 14) },
                           { "red", charFormat("Liberation Sans", 14, QFont::Bold, false, Qt::red) },
                           { " second", charFormat("Liberation Sans", 14) } },
                {}, { 72, 72 }, SizeT<int>(160, 70)),
            { 200, 20 } },
    };
}

TEST(PsdTextLayers, OurFileReadByPsdToolsAndByUs)
{
    QTemporaryDir folder;
    // Kept for the entire test: the holders are the expectation for both readers below.
    const std::vector<TextRecord> layers = fileLayers();
    const QString path = folder.filePath("text.psd");
    ASSERT_TRUE(Nuvra::Test::writeFile(path, Nuvra::Test::textLayerFile({ 400, 200 }, layers)));
    const QString error = Nuvra::Test::runTextReference({ "inspect", path, folder.filePath("text.json") });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QJsonArray theirs = QJsonDocument::fromJson(Nuvra::Test::readWholeFile(folder.filePath("text.json"))).array();
    ASSERT_EQ(theirs.size(), 3);
    // The script lists the layers in the order of the records, so index i is the same layer on
    // both sides.
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(layers[size_t(i)].name.toStdString());
        const QJsonObject t = theirs[i].toObject();
        const Nuvra::Test::Holder& h = *layers[size_t(i)].holder;
        // The expected runs are collected from the original document and not from the file.
        const sTextRuns runs = CollectTextRuns(*h.document);
        EXPECT_EQ(t["name"].toString(), layers[size_t(i)].name);
        // The text is stored twice, in the descriptor and in the engine data's editor, and both
        // copies have to match.
        EXPECT_EQ(t["text"].toString(), runs.text);
        EXPECT_EQ(t["editor"].toString(), runs.text);
        std::vector<int> paragraphs, styles;
        for (const QJsonValue v : t["paragraph_lengths"].toArray())
            paragraphs.push_back(v.toInt());
        for (const QJsonValue v : t["style_lengths"].toArray())
            styles.push_back(v.toInt());
        EXPECT_EQ(paragraphs, runs.paragraphLengths);
        EXPECT_EQ(styles, runs.styleLengths);
        const QJsonArray fonts = t["fonts"].toArray();
        // The sizes are checked first because the loop indexes both lists by the same number.
        ASSERT_EQ(size_t(fonts.size()), runs.fonts.size());
        for (qsizetype f = 0; f < fonts.size(); ++f) {
            EXPECT_EQ(fonts[f].toObject()["name"].toString(), runs.fonts[size_t(f)].name);
            EXPECT_EQ(fonts[f].toObject()["synthetic"].toInt(), runs.fonts[size_t(f)].synthetic);
        }
        const QJsonArray styleArray = t["styles"].toArray();
        ASSERT_EQ(size_t(styleArray.size()), runs.styleFormats.size());
        for (qsizetype s = 0; s < styleArray.size(); ++s) {
            const QJsonObject style = styleArray[s].toObject();
            // Document pixels: points at the layer's resolution.
            EXPECT_NEAR(
                style["FontSize"].toDouble(), runs.styleFormats[size_t(s)].font().pointSizeF() * h.dpi.y / 72.0, 1e-4);
            EXPECT_EQ(style["Font"].toInt(), runs.styleFonts[size_t(s)]);
        }
        // The transform psd-tools reads is the one we built.
        PSDLayerStruct record;
        // Same position as textLayerFile used, since the position enters the transform. The
        // descriptor is built again here because the records written to the file are not kept.
        record.offset = QPoint(layers[size_t(i)].position.x, layers[size_t(i)].position.y);
        BuildTextLayerDescriptor(record, h);
        const PDataNode ours = record.textDescriptor.GetDataNode(QByteArray("Transform"));
        const QJsonArray transform = t["transform"].toArray();
        ASSERT_EQ(transform.size(), 6);
        // The transform is stored in doubles, so it has to survive without the loss allowed for
        // the float font sizes above.
        for (int k = 0; k < 6; ++k)
            EXPECT_DOUBLE_EQ(transform[k].toDouble(), ours.GetValue(k).toDouble());
        const QJsonObject shape = t["shape"].toObject();
        // Only the last of the three layers has a box.
        EXPECT_EQ(shape["ShapeType"].toInt(), i == 2 ? 1 : 0);
        EXPECT_EQ(t["orientation"].toString(), "Hrzn");
    }

    // Our reader: the same text, runs, fonts, sizes, alignment, and offset within a pixel.
    QString loadError;
    const shared_ptr<DocumentData> doc = load(path, loadError);
    ASSERT_TRUE(doc) << loadError.toStdString();
    const std::vector<FileLayer> read = textLayersOf(*doc);
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The document's layers are listed top first; the records bottom first.
        const TextRecord& wrote = layers[i];
        const auto found
            = std::find_if(read.begin(), read.end(), [&](const FileLayer& l) { return l.name == wrote.name; });
        ASSERT_NE(found, read.end()) << wrote.name.toStdString();
        SCOPED_TRACE(wrote.name.toStdString());
        const Nuvra::Test::Holder& back = *found->layer->DataHolder();
        EXPECT_EQ(back.document->toPlainText(), wrote.holder->document->toPlainText());
        const std::vector<StyleRunOf> a = runsOf(*wrote.holder->document);
        const std::vector<StyleRunOf> b = runsOf(*back.document);
        // Stops before the loop reads past the shorter list.
        ASSERT_EQ(a.size(), b.size());
        for (size_t r = 0; r < a.size(); ++r) {
            EXPECT_EQ(a[r].text, b[r].text);
            EXPECT_EQ(a[r].format.font().family(), b[r].format.font().family());
            // Sizes pass through the file as float pixels and are turned back into points, hence a
            // small tolerance where family and weight are compared exactly.
            EXPECT_NEAR(a[r].format.font().pointSizeF(), b[r].format.font().pointSizeF(), 1e-3);
            EXPECT_EQ(a[r].format.font().weight(), b[r].format.font().weight());
            EXPECT_EQ(a[r].format.foreground().color().rgba(), b[r].format.foreground().color().rgba());
        }
        const std::vector<Qt::Alignment> wantAlign = alignmentsOf(*wrote.holder->document);
        std::vector<Qt::Alignment> gotAlign = alignmentsOf(*back.document);
        // No alignment reads back as left.
        for (size_t k = 0; k < wantAlign.size() && k < gotAlign.size(); ++k)
            if (!wantAlign[k] && gotAlign[k] == Qt::AlignLeft)
                gotAlign[k] = Qt::Alignment();
        EXPECT_EQ(gotAlign, wantAlign);
        EXPECT_EQ(back.blockSize, wrote.holder->blockSize);
        EXPECT_NEAR(back.angle, wrote.holder->angle, 1e-3);
        // The file holds the anchor on the baseline, so the reader works the corner out again from
        // the text's own metrics and rounds it to whole pixels; a difference of one is accepted.
        EXPECT_LE(std::abs(found->layer->Offset().x - wrote.position.x), 1);
        EXPECT_LE(std::abs(found->layer->Offset().y - wrote.position.y), 1);
    }
}

// Vertical text and runs scaled sideways stay raster layers of the pixels the file stores.
TEST(PsdTextLayers, TypeThatCannotBeTextStaysPixels)
{
    QTemporaryDir folder;
    // textLayerFile renders into these same holders, so after the call their rasters are the
    // pixels stored in the file.
    const std::vector<TextRecord> layers = fileLayers();
    const QString path = folder.filePath("pixels.psd");
    // The callback runs after the descriptor is built and before the record is written. Its index
    // counts the records in the order of the layers, so 0 is "Point" and 2 is "Box".
    const QByteArray bytes = Nuvra::Test::textLayerFile({ 400, 200 }, layers, [](PSDLayerStruct& record, size_t index) {
        if (index == 0)
            record.textDescriptor.FindContainer("TxLr/Ornt").AddNode(PDataNode("Ornt", QByteArray("Vrtc")));
        if (index == 2)
            // The tree as built names array elements by position alone.
            setValue(record.textDescriptor.FindContainer(
                         "TxLr/EngineData/EngineDict/StyleRun/RunArray/1/StyleSheet/StyleSheetData"),
                "HorizontalScale", 1.2);
    });
    ASSERT_TRUE(Nuvra::Test::writeFile(path, bytes));
    QString loadError;
    const shared_ptr<DocumentData> doc = load(path, loadError);
    ASSERT_TRUE(doc) << loadError.toStdString();
    for (size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(layers[i].name.toStdString());
        const Layer* found = nullptr;
        for (const shared_ptr<Layer>& child : doc->GetRoot()->Children())
            if (child->Name() == layers[i].name)
                found = child.get();
        ASSERT_TRUE(found);
        // The untouched layer is the control: it shows that the other two fall back because of
        // their own changes and that one refusal does not affect the remaining layers.
        if (i == 1) {
            EXPECT_EQ(found->LayerType(), eTextLayer);
            continue;
        }
        ASSERT_EQ(found->LayerType(), eRasterLayer);
        const PixelPlane& stored = layers[i].holder->raster;
        const PixelPlane& read = static_cast<const RasterLayer*>(found)->RasterPlane();
        // Equal sizes are required before the pixels are compared, because both buffers below are
        // sized from the stored plane.
        ASSERT_EQ(read.size(), stored.size());
        // Exact here, unlike for text layers: a raster layer takes the record's own rectangle and
        // nothing is worked out from font metrics.
        EXPECT_EQ(found->Offset().x, layers[i].position.x);
        EXPECT_EQ(found->Offset().y, layers[i].position.y);
        for (const Channel code : { ChAlpha, ChRed, ChGreen, ChBlue }) {
            std::vector<unsigned char> a(size_t(stored.width()) * size_t(stored.height()));
            std::vector<unsigned char> b(a.size());
            // The last argument is the row length; with the plane's own width the rows are packed
            // without gaps, which is what the buffer's size allows for.
            getData(*stored.channelReadOnly(code), stored.rect(), a.data(), unsigned(stored.width()));
            getData(*read.channelReadOnly(code), read.rect(), b.data(), unsigned(read.width()));
            EXPECT_EQ(a, b) << "channel " << int(code);
        }
    }
}

// psd-tools writes the engine data again with its own writer after changing sizes, runs and
// justification; our reader follows every change.
TEST(PsdTextLayers, EngineDataRewrittenByPsdTools)
{
    QTemporaryDir folder;
    const std::vector<TextRecord> layers = fileLayers();
    const QString path = folder.filePath("text.psd");
    ASSERT_TRUE(Nuvra::Test::writeFile(path, Nuvra::Test::textLayerFile({ 400, 200 }, layers)));
    const QString changed = folder.filePath("changed.psd");
    // The script reads the first file and writes the changed copy to the second path, so the
    // original stays as it was.
    const QString error = Nuvra::Test::runTextReference({ "rewrite", path, changed });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QString loadError;
    const shared_ptr<DocumentData> doc = load(changed, loadError);
    ASSERT_TRUE(doc) << loadError.toStdString();
    const std::vector<FileLayer> read = textLayersOf(*doc);
    ASSERT_EQ(read.size(), 3u);
    for (const TextRecord& wrote : layers) {
        SCOPED_TRACE(wrote.name.toStdString());
        const auto found
            = std::find_if(read.begin(), read.end(), [&](const FileLayer& l) { return l.name == wrote.name; });
        ASSERT_NE(found, read.end());
        const Nuvra::Test::Holder& back = *found->layer->DataHolder();
        const sTextRuns before = CollectTextRuns(*wrote.holder->document);
        const sTextRuns after = CollectTextRuns(*back.document);
        EXPECT_EQ(after.text, before.text);
        // The script moves one character from the last run to the first, which keeps the total.
        // "Plain " and "bold" with its end mark have lengths 6 and 5 and become 7 and 4.
        std::vector<int> lengths = before.styleLengths;
        // A layer with a single run, such as "Turned", has no neighbour to take a character from
        // and keeps its length.
        if (lengths.size() >= 2) {
            lengths.front() += 1;
            lengths.back() -= 1;
        }
        // Runs of equal format that the move made neighbours would merge; these stay apart.
        EXPECT_EQ(after.styleLengths, lengths);
        ASSERT_EQ(after.styleFormats.size(), before.styleFormats.size());
        // The script adds 10 to the stored sizes, which are pixels. These layers are at 72 dots
        // per inch, so the difference is also 10 points.
        for (size_t r = 0; r < before.styleFormats.size(); ++r)
            EXPECT_NEAR(
                after.styleFormats[r].font().pointSizeF(), before.styleFormats[r].font().pointSizeF() + 10.0, 1e-3);
        // All paragraphs were set to right, including those that were centred or had no alignment
        // before.
        for (const Qt::Alignment a : alignmentsOf(*back.document))
            EXPECT_EQ(a, Qt::AlignRight);
    }
}

// The document of a text layer read on a load thread belongs to the GUI thread when the load hands
// it over: editing it there raises no warning.
TEST(PsdTextLayers, ReadOnALoadThreadEditedOnTheGuiThread)
{
    // The application has to exist on this thread before the reader thread starts, because the
    // thread that creates it is the GUI thread.
    Nuvra::Test::ensureGuiApplication();
    QTemporaryDir folder;
    const QString path = folder.filePath("text.psd");
    ASSERT_TRUE(Nuvra::Test::writeFile(path, Nuvra::Test::textLayerFile({ 400, 200 }, fileLayers())));
    // Declared outside the thread's function, which captures by reference; both have to outlive
    // the thread.
    shared_ptr<DocumentData> doc;
    QString loadError;
    std::unique_ptr<QThread> reader(QThread::create([&] {
        doc = load(path, loadError);
        // Qt's join is invisible to the thread sanitizer.
        NUVRA_TSAN_RELEASE(&doc);
    }));
    reader->start();
    // wait is the join: until it returns, the document and the error may still be written by the
    // other thread. A load that takes longer than a minute fails the test.
    ASSERT_TRUE(reader->wait(60000));
    // The counterpart of the release at the end of the thread's function; both have to name the
    // same address for the sanitizer to see the order.
    NUVRA_TSAN_ACQUIRE(&doc);
    ASSERT_TRUE(doc) << loadError.toStdString();
    // A message handler is a plain function pointer, so the lambda cannot capture and reaches the
    // list only because it is static. For the same reason it is cleared first: it would keep
    // entries when the test runs again in the same process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
              if (type != QtDebugMsg && type != QtInfoMsg)
                  warnings << m;
          });
    for (const FileLayer& l : textLayersOf(*doc)) {
        QTextDocument* d = l.layer->DataHolder()->document;
        // Qt objects belong to the thread that created them unless they are moved. The document
        // was made on the reader thread, so a match here means the load has moved it.
        EXPECT_EQ(d->thread(), QThread::currentThread());
        QTextCursor cursor(d);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" edited"));
        EXPECT_TRUE(d->toPlainText().endsWith(" edited"));
        // Asking for the size forces a layout, so warnings raised there are caught as well as
        // those from the edit.
        d->documentLayout()->documentSize();
    }
    // Runs while the handler is still installed, so that warnings from events queued by the edits
    // are collected too.
    QCoreApplication::processEvents();
    // The earlier handler is restored before the check, so that messages from the rest of the test
    // go where they normally do.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// Each text layer read back from a saved file, rendered by the scene graph alone, beside the pixels
// the file stores for it as psd-tools reads them.
TEST(PsdTextLayers, Screenshot)
{
    QTemporaryDir folder;
    const std::vector<TextRecord> layers = fileLayers();
    const SizeT<int> size(400, 200);
    // Kept beside the picture: the file it shows.
    const QString path = Nuvra::Test::testPath("screenshots", u"/psd_text_layers.psd");
    // The directory is created first because writeFile opens the file without creating its folder.
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    ASSERT_TRUE(Nuvra::Test::writeFile(path, Nuvra::Test::textLayerFile(size, layers)));
    // Besides the JSON, the script leaves the pixels of each layer in a file named after it with
    // ".layer" and the index, which are read below.
    const QString error = Nuvra::Test::runTextReference({ "inspect", path, folder.filePath("text.json") });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QJsonArray theirs = QJsonDocument::fromJson(Nuvra::Test::readWholeFile(folder.filePath("text.json"))).array();
    QString loadError;
    const shared_ptr<DocumentData> doc = load(path, loadError);
    ASSERT_TRUE(doc) << loadError.toStdString();
    Nuvra::Document::Detail::cSceneGraph graph;
    graph.BuildTree(doc, 0, ActiveLayers(), Nuvra::Document::Detail::cSceneGraph::BuildNew);
    graph.Validate(1);
    // The composite is read only from a validated graph; otherwise it would not yet hold the
    // rendered text.
    ASSERT_TRUE(graph.IsValidated());
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    PixelPlane ours(rgba, TypeU8, size);
    copy(ours, graph.CompositePyramid(), rgba, ours.rect(), PointT<int>(0, 0));
    QImage stored(size.width, size.height, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is cleared before layers are blended onto it.
    stored.fill(Qt::transparent);
    QPainter p(&stored);
    for (qsizetype i = 0; i < theirs.size(); ++i) {
        // Left, top, right, bottom in document pixels; width and height are the differences.
        const QJsonArray box = theirs[i].toObject()["box"].toArray();
        const int w = box[2].toInt() - box[0].toInt();
        const int hgt = box[3].toInt() - box[1].toInt();
        const QByteArray pixels = Nuvra::Test::readWholeFile(folder.filePath("text.json.layer%1").arg(i));
        // Four bytes per pixel. The check has to come before the image is made, because QImage
        // takes the size on trust and would read past a shorter buffer.
        ASSERT_EQ(pixels.size(), qsizetype(w) * hgt * 4);
        // This constructor does not copy: the image reads from the byte array, which therefore has
        // to stay alive until the drawing is done.
        const QImage layer(reinterpret_cast<const uchar*>(pixels.constData()), w, hgt, w * 4, QImage::Format_RGBA8888);
        // The records come bottom first, so drawing in their order stacks the layers as the
        // document does.
        p.drawImage(box[0].toInt(), box[1].toInt(), layer);
    }
    // Painting is finished before the image is handed on.
    p.end();
    // Both pictures are stacked with a margin of 10 around and between them: for 400 by 200 the
    // canvas is 420 by 430 and the second picture starts at y 220.
    Nuvra::Test::writeComposite("psd_text_layers", QSize(size.width + 20, 2 * size.height + 30),
        { { QPoint(10, 10), Nuvra::Test::planeImage(ours) }, { QPoint(10, size.height + 20), stored } });
}

} // namespace test_psdtextlayers
