// The type-tool block of a text layer as written (the engine-data text and the descriptors) and
// read back by our own reader: placement, runs, styles, paragraph keys and the fixed sheets.

#include "psdtextfixtures.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace test_psdenginedata {

using namespace Nuvra;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Detail::PointT;
using Nuvra::Detail::SizeT;
using Nuvra::Test::charFormat;
using Nuvra::Test::engineDict;
using Nuvra::Test::makeHolder;
using Nuvra::Test::paragraphProperties;
using Nuvra::Test::styleData;
using Nuvra::Test::writtenTree;

// Descriptor reals are doubles; the engine data's are read as floats.
std::vector<double> numbers(const PDataNode& node)
{
    std::vector<double> out;
    for (const QVariant& v : node->values)
        out.push_back(v.toDouble());
    return out;
}

// Engine-data expectations are spelled as float literals. Reading through toFloat lets values such
// as 0.8F and 1.33F match exactly, where widening them to double and comparing with 0.8 would
// fail.
std::vector<float> floats(const PDataNode& node)
{
    std::vector<float> out;
    for (const QVariant& v : node->values)
        out.push_back(v.toFloat());
    return out;
}

// Gives the first value of the node only. Nodes that hold several values, such as run lengths or a
// transform, go through floats or numbers instead. Descriptor keys are matched with their padding,
// so the text key is "Txt " with the trailing space.
QVariant valueAt(const PContainerNode& c, const char* key)
{
    return c.GetDataNode(QByteArray(key)).GetValue(0);
}

// The two runs differ in weight alone, which is enough to split the text into two style runs and
// to need two fonts, while the text stays one paragraph.
TEST(PsdEngineData, RunsFontsAndSizes)
{
    const SharedPtr<Nuvra::Test::Holder> h = makeHolder(
        { { "ab", charFormat("Liberation Sans", 12) }, { "cd", charFormat("Liberation Sans", 12, QFont::Bold) } }, {},
        { 300.0, 300.0 });
    const PContainerNode tree = writtenTree(*h, { 10, 20 });
    const PContainerNode engine = engineDict(tree);
    EXPECT_EQ(valueAt(engine.FindContainer("Editor"), "Text").toString(), "abcd");
    EXPECT_EQ(valueAt(tree.FindContainer("TxLr"), "Txt ").toString(), "abcd");
    // The single paragraph has four characters but length 5, because the paragraph's end counts as
    // one more character. The text values above are compared without that mark.
    EXPECT_EQ(floats(engine.FindContainer("ParagraphRun").GetDataNode(QByteArray("RunLengthArray"))),
        (std::vector<float> { 5 }));
    // The end mark belongs to the last run: "ab" gives 2, "cd" plus the mark gives 3. Both length
    // arrays therefore add up to the same 5.
    EXPECT_EQ(floats(engine.FindContainer("StyleRun").GetDataNode(QByteArray("RunLengthArray"))),
        (std::vector<float> { 2, 3 }));
    // 12 points at 300 dots per inch are 50 pixels; the normal sheet keeps the default font's points.
    EXPECT_DOUBLE_EQ(valueAt(styleData(tree, 0), "FontSize").toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(valueAt(styleData(tree, 1), "FontSize").toDouble(), 50.0);
    // The run sheets and this sheet both start from 12 points, so 50 against 12 shows that only
    // the run's size is scaled by the resolution.
    const PContainerNode normal = tree.FindContainer("TxLr/EngineData/ResourceDict/StyleSheetSet/[0]/StyleSheetData");
    EXPECT_DOUBLE_EQ(valueAt(normal, "FontSize").toDouble(), 12.0);
    EXPECT_EQ(valueAt(normal, "BaselineDirection").toInt(), 2);
    // Font is an index into the FontSet checked below: run 0 points at LiberationSans and run 1 at
    // LiberationSans-Bold. The two must be kept in step when the order of fonts changes.
    EXPECT_EQ(valueAt(styleData(tree, 0), "Font").toInt(), 0);
    EXPECT_EQ(valueAt(styleData(tree, 1), "Font").toInt(), 1);
    EXPECT_EQ(valueAt(styleData(tree, 1), "FauxBold").toBool(), false) << "the bold face is installed";
    // The type is checked and not just the value, because the reader tells a boolean from a number
    // here: test_psdtextlayers.cpp refuses a layer with AutoLeading false but accepts one with the
    // number 0.
    EXPECT_EQ(valueAt(styleData(tree, 0), "AutoLeading").typeId(), QMetaType::Bool);
    const PContainerNode fonts = tree.FindContainer("TxLr/EngineData/ResourceDict/FontSet");
    // Stops the test before the second font is fetched by position.
    ASSERT_EQ(fonts->subContainers.size(), 2u);
    EXPECT_EQ(valueAt(fonts.GetSubContainer(0), "Name").toString(), "LiberationSans");
    EXPECT_EQ(valueAt(fonts.GetSubContainer(1), "Name").toString(), "LiberationSans-Bold");
    EXPECT_EQ(valueAt(fonts.GetSubContainer(1), "Synthetic").toInt(), 0);
    EXPECT_EQ(valueAt(fonts.GetSubContainer(1), "FontType").toInt(), 1);
}

// Each case writes a document of a single run and reads run 0 back. The formats share family and
// size, so a differing key comes from the one property the case sets.
TEST(PsdEngineData, StyleKeys)
{
    QTextCharFormat red = charFormat("DejaVu Sans", 10, QFont::Normal, false, QColor(255, 0, 0));
    QTextCharFormat upper = charFormat("DejaVu Sans", 10);
    upper.setFontCapitalization(QFont::AllUppercase);
    QTextCharFormat small = charFormat("DejaVu Sans", 10);
    small.setFontCapitalization(QFont::SmallCaps);
    QTextCharFormat super = charFormat("DejaVu Sans", 10);
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTextCharFormat sub = charFormat("DejaVu Sans", 10);
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    QTextCharFormat lined = charFormat("DejaVu Sans", 10);
    lined.setFontUnderline(true);
    lined.setFontStrikeOut(true);
    // Medium italic is expected to come out with both faux flags set. In RunsFontsAndSizes the
    // installed bold face leaves FauxBold false, so these expectations depend on which faces the
    // test machine has.
    const QTextCharFormat faux = charFormat("DejaVu Sans", 10, QFont::Medium, true);
    const QTextCharFormat plain = charFormat("DejaVu Sans", 10);
    const struct
    {
        const char* what;
        QTextCharFormat format;
        // Alpha comes first, then red, green and blue: opaque red is 1, 1, 0, 0 and opaque black
        // is 1, 0, 0, 0.
        std::vector<float> fill;
        // Small capitals are written as 1 and all capitals as 2. The reader's tests expect only
        // code 2 to come back as capitals; code 1 is read as mixed case.
        int caps;
        // 0 is normal, 1 superscript and 2 subscript, the same codes the reader's tests set by
        // hand.
        int baseline;
        bool underline;
        bool strike;
        bool fauxBold;
        bool fauxItalic;
    } cases[] = {
        { "opaque red", red, { 1, 1, 0, 0 }, 0, 0, false, false, false, false },
        { "no brush is opaque black", plain, { 1, 0, 0, 0 }, 0, 0, false, false, false, false },
        { "all capitals", upper, { 1, 0, 0, 0 }, 2, 0, false, false, false, false },
        { "small capitals", small, { 1, 0, 0, 0 }, 1, 0, false, false, false, false },
        { "superscript", super, { 1, 0, 0, 0 }, 0, 1, false, false, false, false },
        { "subscript", sub, { 1, 0, 0, 0 }, 0, 2, false, false, false, false },
        { "underlined and struck out", lined, { 1, 0, 0, 0 }, 0, 0, true, true, false, false },
        { "faux bold and italic", faux, { 1, 0, 0, 0 }, 0, 0, false, false, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SharedPtr<Nuvra::Test::Holder> h = makeHolder({ { "Text", c.format } });
        const PContainerNode tree = writtenTree(*h, { 0, 0 });
        const PContainerNode s = styleData(tree, 0);
        EXPECT_EQ(floats(s.FindContainer("FillColor").GetDataNode(QByteArray("Values"))), c.fill);
        EXPECT_EQ(valueAt(s.FindContainer("FillColor"), "Type").toInt(), 1);
        EXPECT_EQ(valueAt(s, "FontCaps").toInt(), c.caps);
        EXPECT_EQ(valueAt(s, "FontBaseline").toInt(), c.baseline);
        EXPECT_EQ(valueAt(s, "Underline").toBool(), c.underline);
        EXPECT_EQ(valueAt(s, "Strikethrough").toBool(), c.strike);
        EXPECT_EQ(valueAt(s, "FauxBold").toBool(), c.fauxBold);
        EXPECT_EQ(valueAt(s, "FauxItalic").toBool(), c.fauxItalic);
        // The same small leading is expected whatever the format. The comparison allows for
        // rounding because 0.01 has no exact float.
        EXPECT_FLOAT_EQ(valueAt(s, "Leading").toFloat(), 0.01F);
        // Run sheets carry direction 1, while the normal sheet checked in RunsFontsAndSizes
        // carries 2.
        EXPECT_EQ(valueAt(s, "BaselineDirection").toInt(), 1);
    }
}

TEST(PsdEngineData, JustificationCodes)
{
    const struct
    {
        const char* what;
        // The expected code belongs to the complete alignment value: plain right gives 1, but
        // right combined with a vertical flag is expected to give 0, like left.
        Qt::Alignment alignment;
        // False leaves the block format without any alignment property, which is a different input
        // from an explicit left although both give code 0.
        bool set;
        int code;
    } cases[] = {
        { "left", Qt::AlignLeft, true, 0 },
        { "right", Qt::AlignRight, true, 1 },
        { "centre", Qt::AlignHCenter, true, 2 },
        { "justified", Qt::AlignJustify, true, 6 },
        { "right with a vertical flag", Qt::AlignRight | Qt::AlignVCenter, true, 0 },
        { "none", Qt::Alignment(), false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTextBlockFormat block;
        if (c.set)
            block.setAlignment(c.alignment);
        // The three indents have different values so that a swap between first-line, start and end
        // indent shows up as a failure.
        block.setTextIndent(3.5);
        block.setLeftMargin(2.0);
        block.setRightMargin(1.0);
        // makeHolder gives both blocks the same block format, so both paragraph runs have to carry
        // the same properties.
        const SharedPtr<Nuvra::Test::Holder> h = makeHolder({ { "one\ntwo", charFormat("DejaVu Sans", 10) } }, block);
        const PContainerNode tree = writtenTree(*h, { 0, 0 });
        for (int run = 0; run < 2; ++run) {
            const PContainerNode p = paragraphProperties(tree, run);
            EXPECT_EQ(valueAt(p, "Justification").toInt(), c.code);
            EXPECT_FLOAT_EQ(valueAt(p, "FirstLineIndent").toFloat(), 3.5F);
            EXPECT_FLOAT_EQ(valueAt(p, "StartIndent").toFloat(), 2.0F);
            EXPECT_FLOAT_EQ(valueAt(p, "EndIndent").toFloat(), 1.0F);
            // In paragraph properties AutoLeading is a factor, whereas the key of the same name in
            // a style sheet is a boolean.
            EXPECT_FLOAT_EQ(valueAt(p, "AutoLeading").toFloat(), 1.2F);
            EXPECT_EQ(floats(p.GetDataNode(QByteArray("WordSpacing"))), (std::vector<float> { 0.8F, 1.0F, 1.33F }));
        }
    }
}

// Point text is anchored at its first baseline: left, right or centre of the block by the first
// block's alignment, turned and scaled with the layer.
TEST(PsdEngineData, TransformOfPointAndBoxText)
{
    const double pi = 3.141592653589793;
    const struct
    {
        const char* what;
        Qt::Alignment alignment;
        float angle;
        double scaleX;
        SizeT<int> box;
        // The expected transform from W, H and b (the first baseline).
        std::function<std::vector<double>(double W, double H, double b)> expected;
    } cases[] = {
        { "left", Qt::AlignLeft, 0, 1, {},
            [](double, double, double b) {
                // The six values a, b, c, d, tx, ty map a text point to (a*x + c*y + tx, b*x + d*y
                // + ty). The text's origin lies on the first baseline, so the block's top is at y
                // = -b, and ty = 20 + b puts that top at 20.
                return std::vector<double> { 1, 0, 0, 1, 10, 20 + b };
            } },
        { "right", Qt::AlignRight, 0, 1, {},
            [](double W, double, double b) {
                // Right-aligned text runs from x = -W to 0, so the anchor has to sit W to the
                // right of the layer's left edge at 10.
                return std::vector<double> { 1, 0, 0, 1, 10 + W, 20 + b };
            } },
        { "centred", Qt::AlignHCenter, 0, 1, {},
            [](double W, double, double b) {
                return std::vector<double> { 1, 0, 0, 1, 10 + W / 2, 20 + b };
            } },
        { "turned a quarter", Qt::AlignLeft, 90, 1, {},
            [](double, double H, double b) {
                // A quarter turn maps (x, y) to (tx - y, ty + x). The block's bottom, y = H - b,
                // becomes the left edge, so tx = 10 + H - b brings it to 10; x starts at 0, so ty
                // is plain 20.
                return std::vector<double> { 0, 1, -1, 0, 10 + H - b, 20 };
            } },
        { "twice as wide, right", Qt::AlignRight, 0, 2, {},
            [](double W, double, double b) {
                // The scale applies to the distance from the anchor too: the left end at x = -W
                // lands at tx - 2 * W, which is 10 when tx is 10 + 2 * W.
                return std::vector<double> { 2, 0, 0, 1, 10 + 2 * W, 20 + b };
            } },
        { "box text ignores the alignment", Qt::AlignRight, 0, 1, { 120, 60 },
            [](double, double, double b) {
                return std::vector<double> { 1, 0, 0, 1, 10, 20 + b };
            } },
        { "turned 30 degrees", Qt::AlignLeft, 30, 1, {},
            [pi](double, double H, double b) {
                // The smallest y is at (0, -b), where the turn gives -c * b; adding 20 + c * b
                // brings the top of the turned block to 20.
                const double c = std::cos(pi / 6), s = std::sin(pi / 6);
                // Corners (0, H - b), (0, -b), (W, -b), (W, H - b): the smallest x is at (0, H - b).
                return std::vector<double> { c, s, -s, c, 10 + s * (H - b), 20 + c * b };
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTextBlockFormat block;
        block.setAlignment(c.alignment);
        SharedPtr<Nuvra::Test::Holder> h
            = makeHolder({ { "Placed text", charFormat("DejaVu Sans", 24) } }, block, { 72, 72 }, c.box);
        // Angle and scale are set on the finished holder, so the block itself is laid out the same
        // way as in the plain cases.
        h.exclusiveData()->angle = c.angle;
        h.exclusiveData()->scaleX = c.scaleX;
        const PContainerNode tree = writtenTree(*h, { 10, 20 });
        // The expected formulas treat these bounds as the size before turning and scaling; the
        // doubled case multiplies the width by 2 itself.
        const SizeT<int> bounds = h->BoundsSize();
        double b = 0;
        if (c.box.width > 0) {
            // Box text has its baseline worked out from font metrics, less the height of a "^",
            // and not from the laid-out line. The metrics use the holder's layout device so that
            // they share the text's resolution.
            const QFontMetricsF m(charFormat("DejaVu Sans", 24).font(), &h->layoutDevice);
            b = m.ascent() + m.leading() - m.tightBoundingRect("^").height();
        } else {
            const QTextLine line = h->document->firstBlock().layout()->lineAt(0);
            b = line.ascent() + line.leading();
        }
        // A zero baseline would make the expected y the same as the block's top, and the anchoring
        // would go untested.
        ASSERT_GT(b, 0.0);
        const std::vector<double> want = c.expected(bounds.width, bounds.height, b);
        const std::vector<double> got = numbers(tree.GetDataNode(QByteArray("Transform")));
        ASSERT_EQ(got.size(), 6u);
        for (size_t k = 0; k < 6; ++k)
            EXPECT_NEAR(got[k], want[k], 1e-9) << "value " << k;
        EXPECT_EQ(numbers(tree.GetDataNode(QByteArray("Rectangle"))), (std::vector<double> { 0, 0, 0, 0 }));
        const PContainerNode cookie = engineDict(tree).FindContainer("Rendered/Shapes/Children/[0]/Cookie/Photoshop");
        // The shape type is 1 for box text and 0 for point text. It is written in three places,
        // which have to agree.
        const int shape = c.box.width > 0 ? 1 : 0;
        EXPECT_EQ(valueAt(cookie, "ShapeType").toInt(), shape);
        EXPECT_EQ(valueAt(cookie.FindContainer("Base"), "ShapeType").toInt(), shape);
        EXPECT_EQ(valueAt(engineDict(tree).FindContainer("Rendered/Shapes/Children/[0]"), "ShapeType").toInt(), shape);
        if (c.box.width > 0) {
            // The bounds start at the origin and end at the box size, 120 by 60. Box text has no
            // values in PointBase, and point text has the origin there.
            EXPECT_EQ(floats(cookie.GetDataNode(QByteArray("BoxBounds"))), (std::vector<float> { 0, 0, 120, 60 }));
            EXPECT_TRUE(cookie.GetDataNode(QByteArray("PointBase"))->values.empty());
        } else {
            EXPECT_EQ(floats(cookie.GetDataNode(QByteArray("PointBase"))), (std::vector<float> { 0, 0 }));
        }
    }
}

TEST(PsdEngineData, FixedItemsAndSheets)
{
    for (const bool antialias : { true, false }) {
        SCOPED_TRACE(antialias ? "anti-aliased" : "sharp");
        SharedPtr<Nuvra::Test::Holder> h = makeHolder({ { "x", charFormat("DejaVu Sans", 10) } });
        h.exclusiveData()->antialias = antialias;
        const PContainerNode tree = writtenTree(*h, { 0, 0 });
        // Only the engine data follows the holder's flag, with 3 for on and 0 for off. The
        // descriptor's AntA value below stays the same in both rounds.
        EXPECT_EQ(valueAt(engineDict(tree), "AntiAlias").toInt(), antialias ? 3 : 0);
        EXPECT_EQ(valueAt(tree.FindContainer("TxLr/AntA"), "Annt").toByteArray(), "antiAliasSharp");
        EXPECT_EQ(valueAt(tree.FindContainer("TxLr/Ornt"), "Ornt").toByteArray(), "Hrzn");
        EXPECT_EQ(valueAt(tree.FindContainer("TxLr/textGridding"), "textGridding").toByteArray(), "None");
        EXPECT_EQ(valueAt(tree.FindContainer("warp/warpStyle"), "warpStyle").toByteArray(), "warpNone");
        EXPECT_EQ(valueAt(tree.FindContainer("warp/warpRotate"), "Ornt").toByteArray(), "Hrzn");
        EXPECT_EQ(valueAt(tree.FindContainer("TxLr"), "TextIndex").toUInt(), 0u);
    }
    const SharedPtr<Nuvra::Test::Holder> h = makeHolder({ { "x", charFormat("DejaVu Sans", 10) } });
    const PContainerNode resources = writtenTree(*h, { 0, 0 }).FindContainer("TxLr/EngineData/ResourceDict");
    const PContainerNode kinsoku = resources.FindContainer("KinsokuSet");
    // Both sets are fetched by position below: entry 0 is the hard one and entry 1 the soft one.
    ASSERT_EQ(kinsoku->subContainers.size(), 2u);
    const struct
    {
        const char* key;
        // List lengths in characters. They catch characters lost or doubled when the lists are
        // encoded and read back, without repeating the lists here.
        qsizetype hard;
        qsizetype soft;
    } lists[] = { { "NoStart", 65, 25 }, { "NoEnd", 21, 11 }, { "Keep", 2, 2 }, { "Hanging", 4, 4 } };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.key);
        EXPECT_EQ(valueAt(kinsoku.GetSubContainer(0), l.key).toString().size(), l.hard);
        EXPECT_EQ(valueAt(kinsoku.GetSubContainer(1), l.key).toString().size(), l.soft);
    }
    // The soft list is the beginning of the hard one: the first 11 of its 21 characters.
    EXPECT_EQ(valueAt(kinsoku.GetSubContainer(0), "NoEnd").toString().left(11),
        valueAt(kinsoku.GetSubContainer(1), "NoEnd").toString());
    EXPECT_EQ(resources.FindContainer("MojiKumiSet")->subContainers.size(), 4u);
    EXPECT_FLOAT_EQ(valueAt(resources, "SmallCapSize").toFloat(), 0.7F);
    EXPECT_FLOAT_EQ(valueAt(resources, "SuperscriptSize").toFloat(), 0.583F);
    EXPECT_EQ(valueAt(resources.FindContainer("ParagraphSheetSet/[0]"), "Name").toString(), "Normal RGB");
    EXPECT_EQ(valueAt(resources.FindContainer("ParagraphSheetSet/[0]/Properties"), "Justification").toInt(), 0);
}

} // namespace test_psdenginedata
