/*
 * Checks how guide positions are written as text, one item per position closed by a semicolon,
 * under which key each orientation is stored, and how such values are read back into guidelines.
 */
#include "workspace/guidesmetadata.h"

#include <gtest/gtest.h>

namespace test_guidesmetadata {

using namespace Nuvra::Document;
using Nuvra::DataView::Guideline;

TEST(GuidesMetadata, ItemsAreShortestExactPositions)
{
    EXPECT_EQ(GuideItem(30.0), QStringLiteral("30;"));
    EXPECT_EQ(GuideItem(20.5), QStringLiteral("20.5;"));
    EXPECT_EQ(GuideItem(-0.125), QStringLiteral("-0.125;"));
    EXPECT_STREQ(GuidesKey(Qt::Horizontal), "GuidelinesHorz");
    EXPECT_STREQ(GuidesKey(Qt::Vertical), "GuidelinesVert");
}

TEST(GuidesMetadata, ReadingSkipsWhatIsNoPosition)
{
    struct Case
    {
        const char* name;
        QVariant value;
        std::vector<double> positions;
    };
    const Case cases[] = {
        { "numbers, an empty part and a word", QStringLiteral("10;20.5;;word;"), { 10.0, 20.5 } },
        { "no trailing separator", QStringLiteral("7;8"), { 7.0, 8.0 } },
        { "invalid value", QVariant(), {} },
        { "not finite", QStringLiteral("inf;nan;-inf;3;"), { 3.0 } },
        { "a number stored as such", QVariant(12.25), { 12.25 } },
    };
    for (const Case& c : cases) {
        // The list starts with a vertical guide to show that reading appends instead of replacing.
        // "10;20.5;;word;" therefore ends with three entries, and the positions read start at
        // index 1, which is why the checks use size + 1 and i + 1.
        std::vector<Guideline> out { { 1.0, Qt::Vertical } };
        _InvokeGuides(Qt::Horizontal, c.value, out);
        ASSERT_EQ(out.size(), c.positions.size() + 1) << c.name;
        for (size_t i = 0; i < c.positions.size(); ++i) {
            EXPECT_DOUBLE_EQ(out[i + 1].position, c.positions[i]) << c.name;
            EXPECT_EQ(out[i + 1].orientation, int(Qt::Horizontal)) << c.name;
        }
    }
}

} // namespace test_guidesmetadata
