/*
 * Checks how a preset is written to text and read back, and how names for new presets are chosen.
 * A preset holds a name, a version, a type and an ordered list of options, each a numeric code
 * with its value as text. Saving joins these with the long separators {=} and {;}, and loading
 * also accepts the older short ones, = and ;. Most tests build a preset, pass it through the text
 * and look at the record afterwards, including what is left of it when loading fails.
 */
#include "document/filters/basepreset.h"

#include <gtest/gtest.h>

namespace test_basepreset {

using Nuvra::BasePreset;

// The codes are computed at compile time. They appear as decimal numbers in the texts below: sMAn
// is 1934442862 and sMDi is 1934443625.
constexpr unsigned long Angle = BasePreset::code("sMAn");
constexpr unsigned long Distance = BasePreset::code("sMDi");

TEST(BasePreset, OptionCodesPackFourCharactersFirstHigh)
{
    // Each character takes one byte, the first one highest: 115 * 16777216 + 75 * 65536 + 82 * 256
    // + 97 = 1934316129. Stored texts contain these numbers, so another packing would no longer
    // find their options.
    EXPECT_EQ(BasePreset::code("sKRa"), 1934316129ul);
    EXPECT_EQ(BasePreset::code("sKDN"), 1934312526ul);
}

TEST(BasePreset, TextFormRoundTripsAndAlwaysWritesTheCurrentVersion)
{
    BasePreset soft(QStringLiteral("Soft"), 0);
    soft.set(Angle, 45);
    soft.set(Distance, 100);
    QString text;
    soft.saveTo(text);
    EXPECT_EQ(text, QStringLiteral("name{=}Soft{;}version{=}1.1{;}1934442862{=}45{;}1934443625{=}100"));

    // Starts with type 7 so that the check below can tell a type left alone from one reset by
    // loading.
    BasePreset back(7);
    ASSERT_TRUE(back.loadFrom(text));
    EXPECT_EQ(back.name(), QStringLiteral("Soft"));
    EXPECT_EQ(back.version(), QStringLiteral("1.1"));
    ASSERT_EQ(back.options().size(), 2);
    EXPECT_EQ(back.options()[0].key, Angle);
    EXPECT_EQ(back.get(Distance, 0), 100);
    EXPECT_EQ(back.type(), 7) << "the type is not part of the text";

    // The short separators are accepted together with a closing semicolon. The version that was
    // read is kept in the record, but saving writes 1.1.
    BasePreset legacy(0);
    ASSERT_TRUE(legacy.loadFrom(QStringLiteral("name=Soft;version=1.0;1934442862=45;")));
    EXPECT_EQ(legacy.version(), QStringLiteral("1.0"));
    EXPECT_EQ(legacy.get(Angle, 0), 45);
    legacy.saveTo(text);
    EXPECT_TRUE(text.startsWith(QStringLiteral("name{=}Soft{;}version{=}1.1{;}"))) << qPrintable(text);
}

TEST(BasePreset, MalformedTextsAreRefused)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool result;
        const char* nameAfter; // the record's name afterwards
        int optionsAfter;
    };
    // A text refused in its name or version leaves the old record whole. Once these are read the
    // old name and options are gone, so a later broken item returns false but keeps the new name
    // and the options before it: 7 is kept and oops, which has no separator, ends the reading.
    const Case cases[] = {
        { "empty", "", false, "Before", 1 },
        { "single item", "name{=}A", false, "Before", 1 },
        { "wrong order", "version{=}1.1{;}name{=}A", false, "Before", 1 },
        { "empty name", "name{=}{;}version{=}1.1", true, "", 0 },
        { "no options", "name{=}A{;}version{=}1.1", true, "A", 0 },
        { "broken option keeps what came before", "name{=}A{;}version{=}1.1{;}7{=}x{;}oops", false, "A", 1 },
        { "three-part name in a legacy text", "name=A=B;version=1.0;", false, "Before", 1 },
        { "keyword case matters", "Name{=}A{;}version{=}1.1", false, "Before", 1 },
    };
    for (const Case& c : cases) {
        BasePreset preset(QStringLiteral("Before"), 0);
        // One option is present beforehand, so a count of 1 together with the name Before means an
        // untouched record, and a count of 0 means the old options were dropped.
        preset.set(1u, 1);
        EXPECT_EQ(preset.loadFrom(QString::fromUtf8(c.text)), c.result) << c.name;
        EXPECT_EQ(preset.name(), QString::fromUtf8(c.nameAfter)) << c.name;
        EXPECT_EQ(preset.options().size(), c.optionsAfter) << c.name;
    }
}

TEST(BasePreset, ValuesReadAsTheyAreStored)
{
    BasePreset preset(0);
    // Code 9 occurs twice, and the lookup takes the first: abc converts to 0, where the second
    // entry would have given 3.
    ASSERT_TRUE(preset.loadFrom(QStringLiteral("name{=}A{;}version{=}1.1{;}abc{=}5{;}9{=}abc{;}9{=}3")));
    EXPECT_EQ(preset.get(0ul, 1), 5) << "a code that is no number reads as 0";
    EXPECT_EQ(preset.get(9ul, 10), 0) << "a text that is no number gives 0, not the default";
    EXPECT_EQ(preset.get(12ul, 10), 10);
    EXPECT_EQ(preset.get(12ul, true), true);
    EXPECT_EQ(preset.options().size(), 3) << "a repeated code is kept";

    // Three options are loaded already, so code 20 lands at index 3 and code 21 at index 4.
    // Setting 20 again replaces -3 by 8 in place, which leaves five.
    preset.set(20ul, -3);
    preset.set(21ul, true);
    preset.set(20ul, 8);
    EXPECT_EQ(preset.get(20ul, QString()), QStringLiteral("8"));
    EXPECT_EQ(preset.get(21ul, QString()), QStringLiteral("1"));
    EXPECT_EQ(preset.options()[3].key, 20ul) << "set keeps the place of the first setting";
    EXPECT_EQ(preset.options().size(), 5);
}

TEST(BasePreset, NewNamesAreNumberedAndFree)
{
    auto list = [](std::initializer_list<const char*> names) {
        QList<BasePreset> presets;
        for (const char* n : names)
            presets.append(BasePreset(QString::fromUtf8(n), 0));
        return presets;
    };
    struct Case
    {
        const char* given;
        QList<BasePreset> presets;
        const char* expected;
    };
    // A short bracketed ending is cut off before numbering, so Soft (1) becomes Soft and the first
    // free number is 2. The ending (1234) is too long to be cut, and a name that would be empty
    // without its ending is kept whole. A number is added even when the list is empty.
    const Case cases[] = {
        { "Soft", list({ "Soft" }), "Soft (1)" },
        { "Soft (1)", list({ "Soft", "Soft (1)" }), "Soft (2)" },
        { "Wide (ab)", {}, "Wide (1)" },
        { "Name (1234)", {}, "Name (1234) (1)" },
        { " (1)", {}, " (1) (1)" },
        { "100%", list({ "100% (1)" }), "100% (2)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(BasePreset::makeNewName(c.presets, QString::fromUtf8(c.given)), QString::fromUtf8(c.expected))
            << c.given;

    // Occupies each number up to the limit, so the search finds none free and has to end with the
    // marker added to the name as given.
    QList<BasePreset> full;
    for (int n = 1; n <= BasePreset::MaxNewNameNumber; ++n)
        full.append(BasePreset(QStringLiteral("Base (%1)").arg(n), 0));
    EXPECT_EQ(BasePreset::makeNewName(full, QStringLiteral("Base (3)")), QStringLiteral("Base (3) [?]"));
}

TEST(BasePreset, StorableNamesReadBackUnchanged)
{
    const char* names[] = { "a{;}b", "a{=}b", "x;version=1.0;y", "{{;};}", "plain ; and = stay" };
    for (const char* raw : names) {
        // The result is compared with the storable form and not with the raw name, which may have
        // been altered. Cutting {;} out of {{;};} once leaves {;} again, so that name tests more
        // than a single pass.
        const QString name = BasePreset::storableName(QString::fromUtf8(raw));
        BasePreset preset(name, 0);
        preset.set(5ul, 2);
        QString text;
        preset.saveTo(text);
        BasePreset back(0);
        ASSERT_TRUE(back.loadFrom(text)) << raw;
        EXPECT_EQ(back.name(), name) << raw;
        EXPECT_EQ(back.get(5ul, 0), 2) << raw;
    }
    EXPECT_EQ(BasePreset::storableName(QStringLiteral("plain ; and = stay")), QStringLiteral("plain ; and = stay"));
}

} // namespace test_basepreset
