/*
 * Checks the channel codes 0 to 24 with their names, and ChannelSet, a set of such codes that also
 * reports its count and its lowest and highest member. The names are tested in both directions,
 * then the set's construction, changes, operators, colour space detection, filtering, iteration
 * and passage through QVariant. A recurring rule is that an empty set reports 0 for both bounds
 * although 0 is itself a valid member, so bounds alone cannot show emptiness. Another is that
 * equal sets are equal byte for byte, however they were built.
 */
#include "datastorage/plane/channelset.h"

#include <QtCore/QMetaType>
#include <QtCore/QVariant>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace test_channelset {

using namespace Nuvra::DataStorage;

namespace {

// Collects the codes in iteration order, so comparing with a sorted vector checks the ascending
// order as well as the content.
std::vector<Channel> members(const ChannelSet& set)
{
    std::vector<Channel> out;
    for (Channel c : set)
        out.push_back(c);
    return out;
}

} // namespace

TEST(ChannelSetNames, NameOfEveryCode)
{
    // The position in the table is the channel code, so the order of the entries matters: "Alpha"
    // at index 13 is code 13.
    const char* const expected[] = {
        "(None)",
        "Gray",
        "Red",
        "Green",
        "Blue",
        "Cyan",
        "Magenta",
        "Yellow",
        "Black",
        "L",
        "A",
        "B",
        "Indexed",
        "Alpha",
        "Mask",
        "Selection",
        "Extra",
        "(UserType0)",
        "(UserType1)",
        "(UserType2)",
        "(UserType3)",
        "(UserType4)",
        "(UserType5)",
        "(UserType6)",
        "(UserType7)",
    };
    for (Channel c = 0; c < ChannelCodeCount; ++c)
        EXPECT_STREQ(channelName(c), expected[c]) << c;
    // 25 is the first code past the table. Codes out of range on either side share one fixed text
    // instead of a null pointer.
    for (Channel c : { -1, 25, 26, INT_MIN, INT_MAX })
        EXPECT_STREQ(channelName(c), "(wrong channel id)") << c;
}

TEST(ChannelSetNames, IdOfNameRoundTripsForEveryCode)
{
    for (Channel c = 0; c < ChannelCodeCount; ++c)
        EXPECT_EQ(channelId(channelName(c)), c) << channelName(c);
}

TEST(ChannelSetNames, IdLooksOnlyAtDistinguishingCharacters)
{
    struct Case
    {
        const char* text;
        Channel id;
    };
    // Only a few positions decide. A lone "A" is 10, and a second character makes it Alpha. After
    // "B" or "G" a third character 'a' selects Black or Gray, otherwise Blue or Green. After '('
    // the character at index 9 must be a digit from 0 to 7, so "(xxxxxxxx3" gives 17 + 3 = 20.
    // Text that ends before a deciding position must still give a result, as "(" and "Bl" do, and
    // the case of the first letter matters.
    const Case cases[] = {
        { "Alpha", 13 },
        { "A", 10 },
        { "Ax", 13 },
        { "Black", 8 },
        { "Blue", 4 },
        { "B", 11 },
        { "Bl", 4 },
        { "Bxa", 8 },
        { "Gray", 1 },
        { "Green", 3 },
        { "G", 3 },
        { "Gr", 3 },
        { "Magenta", 6 },
        { "Mask", 14 },
        { "M", 14 },
        { "Ma", 14 },
        { "(UserType0)", 17 },
        { "(UserType7)", 24 },
        { "(UserType8)", 0 },
        { "(xxxxxxxx3", 20 },
        { "(None)", 0 },
        { "(UserType", 0 },
        { "(", 0 },
        { "(wrong channel id)", 0 },
        { "Cyan", 5 },
        { "C", 5 },
        { "Extra", 16 },
        { "Indexed", 12 },
        { "L", 9 },
        { "Lxyz", 9 },
        { "Red", 2 },
        { "Selection", 15 },
        { "Yellow", 7 },
        { "", 0 },
        { "Zebra", 0 },
        { "red", 0 },
        { "alpha", 0 },
        { "Delta", 0 },
        { "1", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(channelId(c.text), c.id) << '"' << c.text << '"';
    EXPECT_EQ(channelId(nullptr), 0);
}

TEST(ChannelSetNames, ColourChannelsAreOneToTwelve)
{
    // 0 and 13 are the direct neighbours of the colour range; -1 and 25 are no codes at all.
    for (Channel c : { -1, 0, 13, 16, 17, 24, 25 })
        EXPECT_FALSE(isColorChannel(c)) << c;
    for (Channel c = 1; c <= 12; ++c)
        EXPECT_TRUE(isColorChannel(c)) << c;
}

TEST(ChannelSet, DefaultIsEmptyAndAllZero)
{
    const ChannelSet set;
    EXPECT_EQ(set.count(), 0);
    EXPECT_EQ(set.lowest(), 0);
    EXPECT_EQ(set.highest(), 0);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.begin(), set.end());
    // Compares the whole object, so every byte of a default set has to be zero, not just the
    // values the accessors return.
    const unsigned char zero[sizeof(ChannelSet)] = {};
    EXPECT_EQ(std::memcmp(&set, zero, sizeof set), 0);
}

TEST(ChannelSet, ConstructorsAddRepeatsOnceAndIgnoreInvalidCodes)
{
    // The leading 4 is the number of codes that follow, not a member. The repeated ChBlue is
    // stored once, which leaves three members.
    const ChannelSet variadic(4, ChBlue, ChRed, ChBlue, ChAlpha);
    EXPECT_EQ(members(variadic), (std::vector<Channel> { ChRed, ChBlue, ChAlpha }));
    EXPECT_EQ(variadic.count(), 3);
    EXPECT_EQ(variadic.front(), ChRed);
    EXPECT_EQ(variadic.back(), ChAlpha);

    // The count limits how many of the arguments are taken, never more than were passed.
    EXPECT_EQ(members(ChannelSet(2, ChRed, ChGreen, ChBlue)), (std::vector<Channel> { ChRed, ChGreen }));
    // A count of 3 with no codes behind it must not lead to reading arguments that were never
    // passed.
    EXPECT_TRUE(ChannelSet(3).isEmpty());

    // Braces select the list form, which has no leading count. Of the six values, -1, 25 and 100
    // are dropped and the second ChGreen changes nothing.
    const ChannelSet list { ChAlpha, -1, ChGreen, 25, ChGreen, 100 };
    EXPECT_EQ(members(list), (std::vector<Channel> { ChGreen, ChAlpha }));
    EXPECT_EQ(list.count(), 2);

    ChannelSet copy(list);
    EXPECT_EQ(copy, list);
    // Assignment replaces the former content with its bounds: the lowest member goes from ChGreen
    // to ChRed.
    copy = variadic;
    EXPECT_EQ(copy, variadic);
    EXPECT_EQ(copy.lowest(), ChRed);
}

TEST(ChannelSet, RemovingUpdatesBounds)
{
    ChannelSet set { 2, 3, 13 };
    // Taking out a bound means finding the next member: the lowest moves from 2 to 3 while the
    // highest stays 13.
    set.removeChannel(2);
    EXPECT_EQ(set.lowest(), 3);
    EXPECT_EQ(set.highest(), 13);
    // Removing something that is not a member must leave the count alone, otherwise it would no
    // longer match the content.
    set.removeChannel(7); // not a member
    set.removeChannel(-1); // not a code
    set.removeChannel(30);
    EXPECT_EQ(set.count(), 2);
    set.removeChannel(13);
    EXPECT_EQ(set.lowest(), 3);
    EXPECT_EQ(set.highest(), 3);
    // With the last member gone both bounds return to 0, which the comparison with a default set
    // below depends on.
    set.removeChannel(3);
    EXPECT_EQ(set.count(), 0);
    EXPECT_EQ(set.lowest(), 0);
    EXPECT_EQ(set.highest(), 0);
    EXPECT_EQ(set, ChannelSet());
}

TEST(ChannelSet, CodeZeroAsMemberKeepsBoundsRight)
{
    // Skipped pixel-format elements put code 0 into sets; 0 is also the "empty" bound.
    ChannelSet set { 0 };
    // A lowest bound of 0 here means that 0 is a member. Taking it for "empty" would wrongly raise
    // the bound to 5.
    set.addChannel(5);
    EXPECT_EQ(set.lowest(), 0);
    EXPECT_EQ(set.highest(), 5);
    ChannelSet other { 5 };
    other.addChannel(0);
    other.addChannel(3);
    EXPECT_EQ(other.lowest(), 0);
    EXPECT_EQ(other.highest(), 5);
    // 0 leaves while 3 and 5 remain, so the lower bound has to move up to a real member.
    other.removeChannel(0);
    EXPECT_EQ(other.lowest(), 3);
}

TEST(ChannelSet, OperationsMatchAReferenceSet)
{
    // Random add/remove/union/intersection/difference against std::set, checking the bounds
    // and the count after every step.
    unsigned state = 12345;
    // A small linear congruential generator, the same sequence on each run. The unsigned product
    // wraps by definition, and the upper half is used because the low bits of such a generator
    // repeat after short periods. The result lies in 0 to n - 1.
    auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % n);
    };
    ChannelSet set;
    std::set<Channel> ref;
    for (int step = 0; step < 2000; ++step) {
        // 0 adds, 1 removes, 2 unites, 3 intersects and 4 subtracts.
        const int op = next(5);
        if (op <= 1) {
            // Gives -2 to 26, two invalid codes on either side of the valid range.
            const Channel c = next(29) - 2; // includes invalid codes
            if (op == 0) {
                set.addChannel(c);
                // std::set would accept any number, so the reference has to reject invalid codes
                // itself. Erasing needs no such test, as erasing an absent value does nothing.
                if (c >= 0 && c < 25)
                    ref.insert(c);
            } else {
                set.removeChannel(c);
                ref.erase(c);
            }
        } else {
            ChannelSet other;
            std::set<Channel> otherRef;
            for (int k = next(8); k > 0; --k) {
                const Channel c = next(25);
                other.addChannel(c);
                otherRef.insert(c);
            }
            // Built apart from the reference, which is still being read for each code, and copied
            // over it afterwards.
            std::set<Channel> result;
            for (Channel c = 0; c < 25; ++c) {
                const bool a = ref.count(c) != 0, b = otherRef.count(c) != 0;
                if ((op == 2 && (a || b)) || (op == 3 && a && b) || (op == 4 && a && !b))
                    result.insert(c);
            }
            if (op == 2)
                set |= other;
            else if (op == 3)
                set &= other;
            else
                set -= other;
            ref = result;
        }
        // Each step builds on the one before, so the assertions stop at the first difference
        // instead of reporting all that follow from it.
        ASSERT_EQ(set.count(), static_cast<int>(ref.size())) << step;
        ASSERT_EQ(set.lowest(), ref.empty() ? 0 : *ref.begin()) << step;
        // std::set is sorted, so its first and last elements are the expected bounds. An empty
        // reference has neither and stands for 0.
        ASSERT_EQ(set.highest(), ref.empty() ? 0 : *ref.rbegin()) << step;
        ASSERT_EQ(members(set), std::vector<Channel>(ref.begin(), ref.end())) << step;
        for (Channel c = -1; c <= 25; ++c)
            ASSERT_EQ(set.hasChannel(c), ref.count(c) != 0) << step << " " << c;
    }
}

TEST(ChannelSet, IntersectionAndDifferenceRecomputeBounds)
{
    ChannelSet a { 2, 3, 4 };
    // Both bounds must come from the result {3}: 2 and 4 drop out, and 13 was never in the left
    // operand.
    a &= ChannelSet { 3, 13 };
    EXPECT_EQ(members(a), std::vector<Channel> { 3 });
    EXPECT_EQ(a.lowest(), 3);
    EXPECT_EQ(a.highest(), 3);

    ChannelSet b { 2, 3, 4, 13 };
    b -= ChannelSet { 2, 13 };
    EXPECT_EQ(b.lowest(), 3);
    EXPECT_EQ(b.highest(), 4);
    // Both operands are the same object, so the subtraction has to give the empty set even though
    // its right side changes along with the left.
    b -= b;
    EXPECT_EQ(b, ChannelSet());
    EXPECT_EQ(b.lowest(), 0);

    ChannelSet c { 5 };
    c |= ChannelSet { 1, 24 };
    EXPECT_EQ(c.lowest(), 1);
    EXPECT_EQ(c.highest(), 24);
}

TEST(ChannelSet, EqualityIgnoresInsertionOrder)
{
    ChannelSet a, b;
    for (Channel c : { 13, 2, 24, 4 })
        a.addChannel(c);
    // The same codes in reverse order. The byte comparison below shows that no trace of the order
    // is left in the object.
    for (Channel c : { 4, 24, 2, 13 })
        b.addChannel(c);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    b.removeChannel(24);
    EXPECT_NE(a, b);
    // Equal counts are not enough for equality; the members must match.
    EXPECT_NE(ChannelSet { 1 }, ChannelSet { 2 });
}

TEST(ChannelSet, StandardChannelsPerColourSpace)
{
    struct Case
    {
        ColorSpace space;
        bool alpha;
        ChannelSet expected;
    };
    // Alpha is added only to gray, RGB, CMYK and Lab: an indexed set stays {12}, and no colour
    // space stays empty. The values 6 and -1 lie outside the known spaces and also give an empty
    // set.
    const Case cases[] = {
        { CsNone, false, {} },
        { CsNone, true, {} },
        { CsGray, false, { 1 } },
        { CsGray, true, { 1, 13 } },
        { CsRGB, false, { 2, 3, 4 } },
        { CsRGB, true, { 2, 3, 4, 13 } },
        { CsCMYK, false, { 5, 6, 7, 8 } },
        { CsCMYK, true, { 5, 6, 7, 8, 13 } },
        { CsLab, false, { 9, 10, 11 } },
        { CsLab, true, { 9, 10, 11, 13 } },
        { CsIndexed, false, { 12 } },
        { CsIndexed, true, { 12 } },
        { 6, true, {} },
        { -1, true, {} },
    };
    for (const Case& c : cases) {
        const ChannelSet set = ChannelSet::standardChannels(c.space, c.alpha);
        EXPECT_EQ(set, c.expected) << c.space << " " << c.alpha;
        EXPECT_EQ(set.lowest(), c.expected.lowest());
        EXPECT_EQ(set.highest(), c.expected.highest());
        // The sets for 6 and -1 are empty, so the space that was asked for cannot be read back
        // from them.
        if (c.space >= CsGray && c.space <= CsIndexed) {
            EXPECT_EQ(set.colorSpace(), c.space);
        }
    }
}

TEST(ChannelSet, ColourSpaceDetection)
{
    struct Case
    {
        ChannelSet set;
        ColorSpace complete, incomplete;
    };
    // The first result needs every channel of one space, the second only some of them: red and
    // green give CsNone and CsRGB. Colour channels from two spaces give CsNone for both, even when
    // one space is complete. Alpha, mask, extra and user channels have no influence, and without
    // any colour channel both results are CsNone.
    const Case cases[] = {
        { { ChRed, ChGreen, ChBlue, ChAlpha }, CsRGB, CsRGB },
        { { ChRed, ChGreen }, CsNone, CsRGB },
        { { ChRed, ChCyan }, CsNone, CsNone },
        { { ChAlpha }, CsNone, CsNone },
        { {}, CsNone, CsNone },
        { { ChGray, ChAlpha }, CsGray, CsGray },
        { { ChIndexed }, CsIndexed, CsIndexed },
        { { ChGray, ChIndexed }, CsNone, CsNone },
        { { ChRed, ChGreen, ChBlue, ChGray }, CsNone, CsNone },
        { { ChCyan, ChMagenta, ChYellow, ChBlack, ChMask, 20 }, CsCMYK, CsCMYK },
        { { ChCyan, ChBlack }, CsNone, CsCMYK },
        { { ChL, ChA, ChB }, CsLab, CsLab },
        { { ChB, ChExtra }, CsNone, CsLab },
        { { ChL, ChA, ChB, ChIndexed }, CsNone, CsNone },
        { { 0, ChExtra, ChUser7 }, CsNone, CsNone },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set.colorSpace(), c.complete) << testing::PrintToString(members(c.set));
        EXPECT_EQ(c.set.incompleteColorSpace(), c.incomplete) << testing::PrintToString(members(c.set));
    }
}

TEST(ChannelSet, FilterSelectsGroups)
{
    ChannelSet all;
    for (Channel c = 0; c < 25; ++c)
        all.addChannel(c);
    ChannelSet upper = all;
    upper.removeChannel(0);

    // The groups are 1 to 12 for colour, 13 to 16 for extra and 17 to 24 for user codes, so colour
    // and user together give 12 + 8 = 20. Code 0 belongs to none of them.
    EXPECT_EQ(upper.filter(FilterAll), upper);
    EXPECT_EQ(all.filter(FilterAll), upper); // code 0 is never selected
    EXPECT_EQ(all.filter(FilterExtra), (ChannelSet { 13, 14, 15, 16 }));
    EXPECT_EQ(all.filter(FilterExtra).lowest(), 13);
    EXPECT_EQ(all.filter(FilterUser), (ChannelSet { 17, 18, 19, 20, 21, 22, 23, 24 }));
    EXPECT_EQ(all.filter(FilterColor).count(), 12);
    EXPECT_EQ(all.filter(FilterColor | FilterUser).count(), 20);
    EXPECT_TRUE(all.filter(0).isEmpty());
    EXPECT_EQ((ChannelSet { ChRed, ChAlpha }).filter(FilterColor), ChannelSet { ChRed });
}

TEST(ChannelSet, IteratorStartsAtFirstMemberAtOrAfterStart)
{
    const ChannelSet set { 3, 13, 20 };
    struct Case
    {
        int start, position;
    };
    // A start between members moves up to the next one, so 4 gives 13. A negative start acts like
    // 0, and a start past the last member ends at 25, the end position, even when it was 26.
    const Case cases[]
        = { { -5, 3 }, { 0, 3 }, { 3, 3 }, { 4, 13 }, { 14, 20 }, { 20, 20 }, { 21, 25 }, { 25, 25 }, { 26, 25 } };
    for (const Case& c : cases) {
        const ChannelSet::const_iterator it(set, c.start);
        EXPECT_EQ(it.position(), c.position) << c.start;
        if (c.position == 25) {
            EXPECT_EQ(it, set.end()) << c.start;
        }
    }

    ChannelSet::const_iterator it(set, 20);
    ++it;
    EXPECT_EQ(it, set.end());
    ++it; // advancing the end stays at the end
    EXPECT_EQ(it, set.end());

    EXPECT_EQ(members(set), (std::vector<Channel> { 3, 13, 20 }));
    // The first and the last valid code, so the iteration must neither skip 0 nor stop before 24.
    ChannelSet edges { 0, 24 };
    EXPECT_EQ(members(edges), (std::vector<Channel> { 0, 24 }));
}

TEST(ChannelSet, TravelsInsideQVariant)
{
    registerChannelSetMetaType();
    registerChannelSetMetaType(); // repeat is harmless

    // Looking a type up by name works only after it has been registered under exactly this
    // qualified name, so the registration has to come first.
    const QMetaType type = QMetaType::fromName("Nuvra::DataStorage::ChannelSet");
    ASSERT_TRUE(type.isValid());
    EXPECT_EQ(type, QMetaType::fromType<ChannelSet>());

    const ChannelSet set { ChRed, ChGreen, ChBlue, ChAlpha };
    const QVariant v = QVariant::fromValue(set);
    EXPECT_EQ(v.metaType(), type);
    // value() returns a default-constructed set when no conversion exists, so this is settled
    // before the content is compared.
    ASSERT_TRUE(v.canConvert<ChannelSet>());
    const ChannelSet back = v.value<ChannelSet>();
    EXPECT_EQ(back, set);
    EXPECT_EQ(back.lowest(), ChRed);
    EXPECT_EQ(back.highest(), ChAlpha);

    // A variant built from the registered name alone holds an empty set.
    const QVariant fromName(type);
    EXPECT_TRUE(fromName.value<ChannelSet>().isEmpty());
}

} // namespace test_channelset
