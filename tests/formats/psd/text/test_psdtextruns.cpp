// A text document cut into the plain text, paragraph runs, style runs and font list of a PSD type
// layer, with the fonts pinned by data/fonts/fonts.conf.

#include "psdtextfixtures.h"

#include "formats/psd/psdtextruns.h"

#include <gtest/gtest.h>

namespace test_psdtextruns {

using namespace Nuvra;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::charFormat;
using Nuvra::Test::makeHolder;
using Nuvra::Test::TextRun;

TEST(PsdTextRuns, TextParagraphAndStyleRuns)
{
    const QTextCharFormat regular = charFormat("Liberation Sans", 12);
    const QTextCharFormat bold = charFormat("Liberation Sans", 12, QFont::Bold);
    const QTextCharFormat red = charFormat("Liberation Sans", 12, QFont::Normal, false, Qt::red);
    const struct
    {
        const char* what;
        std::vector<TextRun> runs;
        QString text;
        std::vector<int> paragraphs;
        std::vector<int> styles;
        size_t fonts;
    } cases[] = {
        { "one block of five characters", { { "Hello", regular } }, "Hello", { 6 }, { 6 }, 1 },
        { "two blocks in one format", { { "ab\ncd", regular } }, "ab\rcd", { 3, 3 }, { 6 }, 1 },
        { "regular then bold", { { "ab", regular }, { "cd", bold } }, "abcd", { 5 }, { 2, 3 }, 2 },
        { "an empty block between two", { { "a\n\nb", regular } }, "a\r\rb", { 2, 1, 2 }, { 5 }, 1 },
        { "runs that differ in colour only share a font", { { "ab", regular }, { "cd", red } }, "abcd", { 5 }, { 2, 3 },
            1 },
        { "a run continues across blocks", { { "ab\nc", regular }, { "d", bold } }, "ab\rcd", { 3, 3 }, { 4, 2 }, 2 },
        { "an empty first block", { { "\nab", regular } }, "\rab", { 1, 3 }, { 4 }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SharedPtr<Nuvra::Test::Holder> h = makeHolder(c.runs);
        const sTextRuns runs = CollectTextRuns(*h->document);
        EXPECT_EQ(runs.text, c.text);
        EXPECT_EQ(runs.paragraphLengths, c.paragraphs);
        EXPECT_EQ(runs.paragraphFormats.size(), c.paragraphs.size());
        EXPECT_EQ(runs.styleLengths, c.styles);
        EXPECT_EQ(runs.styleFormats.size(), c.styles.size());
        EXPECT_EQ(runs.styleFonts.size(), c.styles.size());
        EXPECT_EQ(runs.fonts.size(), c.fonts);
        for (const int index : runs.styleFonts)
            EXPECT_TRUE(index >= 0 && size_t(index) < runs.fonts.size());
        int sum = 0;
        for (const int n : runs.styleLengths)
            sum += n;
        EXPECT_EQ(sum, runs.text.size() + 1);
    }
}

// Synthetic styles are those that the face a font selects lacks: a weight above normal on a
// regular face asks for faux bold, a slant on an upright face for faux italic; a normal weight
// never does (the old scale's 50 read literally would make every run faux bold).
TEST(PsdTextRuns, FontNamesAndSyntheticStyles)
{
    const struct
    {
        const char* family;
        int weight;
        bool italic;
        const char* name;
        int synthetic;
    } cases[] = {
        { "Liberation Sans", QFont::Normal, false, "LiberationSans", 0 },
        { "Liberation Sans", QFont::Bold, false, "LiberationSans-Bold", 0 },
        { "Liberation Sans", QFont::Bold, true, "LiberationSans-BoldItalic", 0 },
        { "Liberation Sans", QFont::Normal, true, "LiberationSans-Italic", 0 },
        // Medium is above normal, and the face it selects is the regular one.
        { "Liberation Sans", QFont::Medium, false, "LiberationSans", 2 },
        { "DejaVu Sans", QFont::Normal, false, "DejaVuSans", 0 },
        { "DejaVu Sans", QFont::Bold, false, "DejaVuSans-Bold", 0 },
        // No slanted DejaVu face is installed.
        { "DejaVu Sans", QFont::Normal, true, "DejaVuSans", 1 },
        { "DejaVu Sans", QFont::Medium, true, "DejaVuSans", 3 },
        { "DejaVu Sans", QFont::Light, false, "DejaVuSans", 0 },
    };
    Nuvra::Test::ensureGuiApplication();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.weight) + (c.italic ? " italic" : ""));
        QFont font(c.family);
        font.setPointSize(12);
        font.setWeight(QFont::Weight(c.weight));
        font.setItalic(c.italic);
        const PSDFont entry = FontEntryOf(font);
        EXPECT_EQ(entry.name, QString::fromLatin1(c.name));
        EXPECT_EQ(entry.synthetic, c.synthetic);
    }
}

// The regular and the faux-bold run of one face name it twice, with their own synthetic values.
TEST(PsdTextRuns, OneNameTwoSyntheticValuesTwoEntries)
{
    const SharedPtr<Nuvra::Test::Holder> h = makeHolder({ { "ab", charFormat("Liberation Sans", 12) },
        { "cd", charFormat("Liberation Sans", 12, QFont::Medium) }, { "ef", charFormat("Liberation Sans", 14) } });
    const sTextRuns runs = CollectTextRuns(*h->document);
    ASSERT_EQ(runs.fonts.size(), 2u);
    EXPECT_EQ(runs.fonts[0].name, "LiberationSans");
    EXPECT_EQ(runs.fonts[0].synthetic, 0);
    EXPECT_EQ(runs.fonts[1].name, "LiberationSans");
    EXPECT_EQ(runs.fonts[1].synthetic, 2);
    EXPECT_EQ(runs.fonts[1].index, 1);
    EXPECT_EQ(runs.styleFonts, (std::vector<int> { 0, 1, 0 }));
}

} // namespace test_psdtextruns
