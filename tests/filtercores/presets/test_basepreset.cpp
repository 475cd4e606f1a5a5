/*
 * Checks how a preset record stores options by numeric code, how it is written to text and read
 * back, and how a free name is found for a new one. Most text tests start from soft, write it with
 * textOf and load the result into another record, which must then hold the same name and options.
 */
#include "filtercores/presets/basepreset.h"

#include <gtest/gtest.h>

namespace test_basepreset {

using Nuvra::BasePreset;
using Nuvra::presetCode;

namespace {

constexpr unsigned long Angle = presetCode("sMAn");
constexpr unsigned long Distance = presetCode("sMDi");

// Angle goes in before Distance, and the expected text form depends on that order; the
// refused-text test also counts on exactly these two options.
BasePreset soft()
{
    BasePreset preset(QStringLiteral("Soft"), 0);
    preset.set(Angle, 45);
    preset.set(Distance, 100);
    return preset;
}

QString textOf(const BasePreset& preset)
{
    QString text;
    preset.saveTo(text);
    return text;
}

QList<BasePreset> named(std::initializer_list<const char*> names)
{
    QList<BasePreset> list;
    for (const char* name : names)
        list.append(BasePreset(QString::fromUtf8(name), 0));
    return list;
}

} // namespace

TEST(BasePreset, OptionCodesAreFourCharactersFirstHighest)
{
    // The characters are the bytes 73 4B 52 61 in hex; with the first one highest they make
    // 0x734B5261, which is 1934316129.
    EXPECT_EQ(presetCode("sKRa"), 1934316129ul);
    EXPECT_EQ(Angle, 1934442862ul);
    EXPECT_EQ(Distance, 1934443625ul);
}

TEST(BasePreset, NewRecords)
{
    const BasePreset unnamed(3);
    EXPECT_EQ(unnamed.name, "Default");
    EXPECT_EQ(unnamed.version, "1.1");
    EXPECT_EQ(unnamed.type, 3);
    EXPECT_TRUE(unnamed.options.isEmpty());
    EXPECT_EQ(BasePreset(QStringLiteral("Wide"), 0).name, "Wide");
}

TEST(BasePreset, GetAndSetByCode)
{
    BasePreset preset;
    preset.set(7, -3);
    preset.set(8, true);
    preset.set(9, "abc");
    preset.set(10, QStringLiteral("text"));
    EXPECT_EQ(preset.get(7, 10), -3);
    EXPECT_EQ(preset.get(8, QString()), "1");
    EXPECT_TRUE(preset.get(8, false));
    // A string literal converts to bool in preference to QString, so had "abc" been stored as a
    // bool this would read 1.
    EXPECT_EQ(preset.get(9, 10), 0) << "a text that is no number reads as 0, not the default";
    EXPECT_FALSE(preset.get(9, true));
    EXPECT_EQ(preset.get(10, "none"), "text");
    EXPECT_EQ(preset.get(11, 10), 10);
    EXPECT_EQ(preset.get(11, "none"), "none");
    EXPECT_TRUE(preset.get(11, true));
    preset.set(8, false);
    EXPECT_EQ(preset.get(8, QString()), "0");

    // Setting a code again replaces its value in the place of the first setting.
    preset.set(7, 12);
    // Six calls of set used four codes, so four options remain, with 7 still first.
    ASSERT_EQ(preset.options.size(), 4);
    EXPECT_EQ(preset.options[0], BasePreset::KeyAndValue(7, 12));
    EXPECT_EQ(BasePreset::KeyAndValue(1, true).value, "1");
    EXPECT_EQ(BasePreset::KeyAndValue(1, -40).value, "-40");
}

TEST(BasePreset, TextFormOfTheMotionExample)
{
    EXPECT_EQ(textOf(soft()), "name{=}Soft{;}version{=}1.1{;}1934442862{=}45{;}1934443625{=}100");
}

TEST(BasePreset, TextFormRoundTripsAndWritesTheCurrentVersion)
{
    BasePreset original = soft();
    original.set(5, QStringLiteral("50% {x} (2)"));
    // saveTo writes 1.1 whatever this field holds, so the 1.0 must not come back.
    original.version = QStringLiteral("1.0");
    BasePreset read(QStringLiteral("other"), 0);
    ASSERT_TRUE(read.loadFrom(textOf(original)));
    EXPECT_EQ(read.name, original.name);
    EXPECT_EQ(read.version, "1.1");
    EXPECT_EQ(read.options, original.options);
}

// Names and values holding the separators, the legacy marker or the escape itself come back.
TEST(BasePreset, EscapedNamesAndValuesReadBack)
{
    // A text that already looks like an escape, such as \x7b, must return as those four characters
    // and not as a brace.
    const char* const texts[] = { "a{;}b", "a{=}b", "x;version=1.0;y", ";version=1.0;", "back\\slash", "\\x7b", "\\\\",
        "{", "}", "=;", "ends with \\", "" };
    for (const char* text : texts) {
        BasePreset original(QString::fromUtf8(text), 0);
        original.set(1, QString::fromUtf8(text));
        // Makes a separator follow the tested value, which matters for a text that ends in a
        // backslash.
        original.set(2, 4);
        BasePreset read;
        ASSERT_TRUE(read.loadFrom(textOf(original))) << text;
        EXPECT_EQ(read.name, original.name) << text;
        EXPECT_EQ(read.options, original.options) << text;
    }
}

TEST(BasePreset, UnescapeKeepsABackslashThatStartsNoEscape)
{
    // Neither \t nor an \x with a single digit after it counts as an escape, so both stay as they
    // are.
    EXPECT_EQ(BasePreset::unescapeText(QStringLiteral("C:\\temp\\x7")), "C:\\temp\\x7");
    EXPECT_EQ(BasePreset::escapeText(QStringLiteral("a{b;c\\")), "a\\x7bb\\x3bc\\\\");
}

TEST(BasePreset, LegacyFormIsReadWithoutEscapes)
{
    BasePreset read;
    ASSERT_TRUE(read.loadFrom(QStringLiteral("name=Soft;version=1.0;1934442862=45;")));
    EXPECT_EQ(read.name, "Soft");
    EXPECT_EQ(read.version, "1.0");
    ASSERT_EQ(read.options.size(), 1);
    EXPECT_EQ(read.get(Angle, 0), 45);

    // A legacy name holding "=" splits into three parts: no preset.
    BasePreset kept = soft();
    EXPECT_FALSE(kept.loadFrom(QStringLiteral("name=a=b;version=1.0;")));
    EXPECT_EQ(kept.name, "Soft");
}

struct RefusedText
{
    const char* what;
    const char* text;
};

TEST(BasePreset, TextsThatHoldNoPresetLeaveTheRecordAsItWas)
{
    const RefusedText cases[] = {
        { "empty", "" },
        { "single item", "name{=}A" },
        { "wrong order", "version{=}1.1{;}name{=}A" },
        { "keyword case", "Name{=}A{;}version{=}1.1" },
        { "name item in three parts", "name{=}A{=}B{;}version{=}1.1" },
        { "version without value part", "name{=}A{;}version" },
        { "only separators", "{;}{;}{;}" },
    };
    for (const RefusedText& c : cases) {
        BasePreset preset = soft();
        EXPECT_FALSE(preset.loadFrom(QString::fromUtf8(c.text))) << c.what;
        EXPECT_EQ(preset.name, "Soft") << c.what;
        EXPECT_EQ(preset.options.size(), 2) << c.what;
    }
}

TEST(BasePreset, ReadingEdgeCases)
{
    BasePreset preset = soft();
    ASSERT_TRUE(preset.loadFrom(QStringLiteral("name{=}{;}version{=}1.1")));
    EXPECT_EQ(preset.name, "");
    EXPECT_TRUE(preset.options.isEmpty());

    ASSERT_TRUE(preset.loadFrom(QStringLiteral("name{=}A{;}version{=}1.1{;}abc{=}5{;}7{=}x{;}7{=}y")));
    // Unlike set, loadFrom appends a repeated code instead of replacing the earlier value.
    ASSERT_EQ(preset.options.size(), 3);
    EXPECT_EQ(preset.options[0], BasePreset::KeyAndValue(0, 5)) << "a code that is no number reads as 0";
    EXPECT_EQ(preset.get(7, "none"), "x") << "a repeated code keeps both, get sees the first";

    // A bad option item ends reading; what was read before it stays.
    EXPECT_FALSE(preset.loadFrom(QStringLiteral("name{=}A{;}version{=}1.1{;}7{=}x{;}oops")));
    EXPECT_EQ(preset.name, "A");
    ASSERT_EQ(preset.options.size(), 1);
    EXPECT_EQ(preset.options[0], BasePreset::KeyAndValue(7, "x"));
}

struct NewNameCase
{
    const char* given;
    // Only refers to its names. The lists written directly in the table live as long as the table
    // does, so a case copied out to outlive it would dangle.
    std::initializer_list<const char*> list;
    const char* expected;
};

TEST(BasePreset, MakeNewName)
{
    // One to three characters in parentheses at the end are dropped, digits or not, and the first
    // free number from 1 is added. Four characters stay part of the name, and so does a suffix
    // with nothing before it. "x (1)" becomes "x", finds 1 and 2 taken and gives "x (3)".
    const NewNameCase cases[] = {
        { "Soft", { "Soft" }, "Soft (1)" },
        { "Soft (1)", { "Soft", "Soft (1)" }, "Soft (2)" },
        { "Wide (ab)", {}, "Wide (1)" },
        { "Wide (abc)", {}, "Wide (1)" },
        { "Name (1234)", {}, "Name (1234) (1)" },
        { " (1)", {}, " (1) (1)" },
        { "x (1)", { "x (1)", "x (2)", "" }, "x (3)" },
        { "50% (1)", {}, "50% (1)" },
    };
    for (const NewNameCase& c : cases)
        EXPECT_EQ(BasePreset::makeNewName(named(c.list), QString::fromUtf8(c.given)), c.expected) << c.given;
}

TEST(BasePreset, MakeNewNameGivesUpAfterAllNumbersAreTaken)
{
    QList<BasePreset> list;
    for (int n = 1; n <= BasePreset::MaxNewNameNumber; ++n)
        list.append(BasePreset(QStringLiteral("base (%1)").arg(n), 0));
    // The marker is added to the name as given, with its (7), and not to the shortened "base".
    EXPECT_EQ(BasePreset::makeNewName(list, QStringLiteral("base (7)")), "base (7) [?]");
}

} // namespace test_basepreset
