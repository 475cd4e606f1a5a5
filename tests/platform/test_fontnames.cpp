#include "platform/fontnames.h"

#include <QtGui/QFont>

#include <gtest/gtest.h>

#include <cstdlib>

namespace test_fontnames {

using namespace Nuvra::Platform;

// The program runs with the fonts pinned by data/fonts/fonts.conf (set by CTest before the first
// fontconfig call), so the faces below are exactly those of fonts-dejavu-core and fonts-liberation2.
TEST(FontNames, TheFontsArePinned)
{
    const char* file = std::getenv("FONTCONFIG_FILE");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(QByteArray(file).endsWith("data/fonts/fonts.conf"));
}

TEST(FontNames, FamilyWeightAndSlantSelectTheFaceName)
{
    const struct
    {
        QString family;
        int weight;
        bool italic;
        QString name;
    } cases[] = {
        { "DejaVu Sans", QFont::Normal, false, "DejaVuSans" },
        { "DejaVu Sans", QFont::Bold, false, "DejaVuSans-Bold" },
        // No slanted DejaVu face is installed: the upright one, whose name says nothing of a slant.
        { "DejaVu Sans", QFont::Normal, true, "DejaVuSans" },
        { "Liberation Sans", QFont::Normal, false, "LiberationSans" },
        { "Liberation Sans", QFont::Bold, false, "LiberationSans-Bold" },
        { "Liberation Sans", QFont::Bold, true, "LiberationSans-BoldItalic" },
        { "Liberation Serif", QFont::Normal, true, "LiberationSerif-Italic" },
        { "liberation mono", QFont::Normal, false, "LiberationMono" },
        // fontconfig would answer with a face of another family; the file keeps the user's family.
        { "Minion Pro", QFont::Normal, false, "MinionPro" },
        { "", QFont::Normal, false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString() + " " + std::to_string(c.weight) + (c.italic ? " italic" : ""));
        EXPECT_EQ(PostScriptFontName(c.family, c.weight, c.italic), c.name);
        QFont font(c.family, 12, c.weight, c.italic);
        if (!c.family.isEmpty()) {
            EXPECT_EQ(PostScriptFontName(font), c.name);
        }
    }
}

TEST(FontNames, AFaceNameGivesItsFamilyWeightAndSlant)
{
    const struct
    {
        QString name;
        bool found;
        QString family;
        int weight;
        bool italic;
    } cases[] = {
        { "DejaVuSans", true, "DejaVu Sans", QFont::Normal, false },
        { "DejaVuSans-Bold", true, "DejaVu Sans", QFont::Bold, false },
        { "LiberationSans-Bold", true, "Liberation Sans", QFont::Bold, false },
        { "LiberationSerif-BoldItalic", true, "Liberation Serif", QFont::Bold, true },
        { "LiberationMono-Italic", true, "Liberation Mono", QFont::Normal, true },
        { "MinionPro-Regular", false, "", 0, false },
        // Names are the faces' own: another spelling names no face.
        { "dejavusans", false, "", 0, false },
        { "DejaVu Sans", false, "", 0, false },
        { "", false, "", 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const std::optional<FontFace> face = FontFaceOfPostScriptName(c.name);
        ASSERT_EQ(face.has_value(), c.found);
        if (!face)
            continue;
        EXPECT_EQ(face->family, c.family);
        EXPECT_EQ(face->weight, c.weight);
        EXPECT_EQ(face->italic, c.italic);
        // And back: the face's own name again.
        EXPECT_EQ(PostScriptFontName(face->family, face->weight, face->italic), c.name);
    }
}

} // namespace test_fontnames
