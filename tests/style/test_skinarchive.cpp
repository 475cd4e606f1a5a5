/*
 * Builds small zip archives in memory and feeds them to SkinArchive, which either takes an archive
 * whole or refuses it whole. After a good read, members are found by name without regard to case.
 * After a refusal there are no members, not even from an earlier read, and an error text gives the
 * reason. The rule for member names is also tested by itself, without an archive.
 */
#include "style/skinarchive.h"

#include "zipbytes.h"

#include <gtest/gtest.h>

namespace test_skinarchive {

using Nuvra::Style::SkinArchive;
using Nuvra::Test::makeZip;
using Nuvra::Test::ZipMember;

TEST(SkinArchive, ReadsMembersAndFindsThemWithoutRegardToCase)
{
    SkinArchive archive;
    ASSERT_TRUE(archive.read(
        makeZip({ { "Standard.palette", "<palette/>" }, { "skin/", "" }, { "skin/Mark.png", QByteArray("\x89PNG", 4) },
            { "./skin/dot.svg", "<svg/>" }, { "skin/packed.xml", QByteArray(5000, 'p'), -1, 0, true } })))
        << archive.errorString().toStdString();
    // The folder entry "skin/" counts as a member, which makes five.
    EXPECT_EQ(archive.memberCount(), 5);
    EXPECT_EQ(archive.member("skin/packed.xml"), QByteArray(5000, 'p'));
    EXPECT_TRUE(archive.contains("standard.PALETTE"));
    EXPECT_EQ(archive.member("SKIN/mark.png"), QByteArray("\x89PNG", 4));
    EXPECT_FALSE(archive.contains("skin/missing.png"));
    // A missing member reads as empty, just like an empty one, so contains() is needed to tell the
    // two apart.
    EXPECT_TRUE(archive.member("skin/missing.png").isEmpty());
}

TEST(SkinArchive, RefusesDamagedAndHostileArchivesAsAWhole)
{
    // One archive that must be refused. The reason is a piece of text looked for in the error, so
    // each refusal is tied to its own rule and not to an unrelated failure.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // Placed first in many of the cases, so that a good member has been met before the bad one,
    // and the refusal has to drop it again.
    const ZipMember palette { "Standard.palette", "<palette/>" };
    QList<ZipMember> many;
    // Counting up to and including MaxEntries gives one member more than the limit. Numbers serve
    // as names so that no two are the same, which would be refused for another reason.
    for (int i = 0; i <= SkinArchive::MaxEntries; ++i)
        many.append({ QByteArray::number(i), "" });
    const Case cases[] = {
        { "parent folder", makeZip({ palette, { "../escape.png", "x" } }), "outside" },
        { "parent folder inside", makeZip({ palette, { "skin/../../escape.png", "x" } }), "outside" },
        { "backslash parent", makeZip({ palette, { "skin\\..\\..\\escape.png", "x" } }), "outside" },
        { "absolute", makeZip({ palette, { "/etc/passwd", "x" } }), "outside" },
        { "drive", makeZip({ palette, { "C:/x.png", "x" } }), "outside" },
        { "same name twice", makeZip({ palette, { "standard.PALETTE", "y" } }), "twice" },
        { "truncated member", makeZip({ palette, { "a.png", "abc", 10 } }), "" },
        { "wrong checksum", makeZip({ palette, { "a.png", "abc", -1, 1 } }), "checksum" },
        // The recorded checksum is that of the recorded bytes: only the size check can tell.
        { "deflated member holding more than recorded", makeZip({ palette, { "a.png", "abcdefgh", 3, 0, true } }),
            "larger than recorded" },
        { "stored member holding more than recorded", makeZip({ palette, { "a.png", "abcdefgh", 3, 0, false, 8 } }),
            "larger than recorded" },
        { "deflated member ending early", makeZip({ palette, { "a.png", "abc", 8, 0, true } }), "truncated" },
        { "deflated member cut short", makeZip({ palette, { "a.png", QByteArray(3000, 'q'), -1, 0, true, 4 } }), "" },
        { "member too large", makeZip({ { "a.png", "abc", SkinArchive::MaxEntrySize + 1 } }), "larger than" },
        { "name too long", makeZip({ { QByteArray(SkinArchive::MaxNameLength + 1, 'a'), "x" } }), "longer" },
        { "too many members", makeZip(many), "more than" },
        { "no archive", QByteArray("PK\x03\x04 not really"), "" },
        { "empty file", QByteArray(), "" },
        { "cut directory", makeZip({ palette, { "a.png", "abc" } }).chopped(30), "" },
    };
    for (const Case& c : cases) {
        SkinArchive archive;
        EXPECT_FALSE(archive.read(c.bytes)) << c.name;
        EXPECT_EQ(archive.memberCount(), 0) << c.name;
        EXPECT_FALSE(archive.errorString().isEmpty()) << c.name;
        EXPECT_TRUE(archive.errorString().contains(QLatin1String(c.reason)))
            << c.name << ": " << archive.errorString().toStdString();
    }
    // A refused read leaves nothing of an earlier good one.
    SkinArchive archive;
    // The same object is read twice: the second archive also holds the palette, yet its bad member
    // leaves the object empty.
    ASSERT_TRUE(archive.read(makeZip({ palette })));
    EXPECT_FALSE(archive.read(makeZip({ palette, { "../x", "" } })));
    EXPECT_FALSE(archive.contains("Standard.palette"));
}

TEST(SkinArchive, NamesStayInsideTheSkin)
{
    // Two dots count only as a whole path part: "a..b.png" passes, while "a/.." is refused
    // although it would not leave the skin. A backslash is a separator like a slash, and a leading
    // drive letter and the empty name are refused.
    const std::pair<const char*, bool> cases[]
        = { { "a.png", true }, { "skin/a.png", true }, { "a..b.png", true }, { "./a.png", true }, { "..", false },
              { "a/..", false }, { "/a", false }, { "\\a", false }, { "c:a", false }, { "", false } };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(SkinArchive::isSafeMemberName(QString::fromLatin1(name)), safe) << name;
}

} // namespace test_skinarchive
