/*
 * Checks the packed integer that describes a pixel layout: the readers that take its fields apart,
 * MakeFormat that packs them, and the sizes, limits and sample order derived from them. One table
 * of codes with their expected fields drives the first test in both directions and is matched by
 * position against the named constants in the second. Later tests build further codes with
 * MakeFormat and the flag bits to reach the limits and the order rules. The last test maps ICC
 * colour space signatures to the number that a code carries in its top field. The tests share no
 * mutable state, so their order does not matter.
 */
#include "cmm/converters/cmmformat.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_cmmformat {

using namespace Nuvra::CMM;

namespace {

// One code with its fields spelled out. Bits 0-2 hold the sample size, 3-6 the colour channels,
// 7-9 the extra channels, 10 and 11 the two order flags, and 16-20 the colour space. RGBA 8 is
// 393369 = 0x60099: 6 << 16, plus 1 << 7, plus 3 << 3, plus 1.
struct CodeCase
{
    const char* layout;
    unsigned code;
    // Zero in codes that name no colour space, such as 10 and 34 at the end of the table.
    int colorSpace;
    int channels;
    int extra;
    // The raw field, which is the bytes per sample except that 0 means a 4-byte float.
    unsigned bytesField;
    bool reversed;
    bool firstToLast;
    // Bytes per pixel, extras included: CMYK alpha 8 gives (4 + 1) * 1 = 5, RGBA float gives (3 +
    // 1) * 4 = 16.
    int pixelSize;
};

// The codes the engine and the pixel storage use, with their fields.
const CodeCase kCodes[] = {
    { "RGB 8", 393241, 6, 3, 0, 1, false, false, 3 },
    { "RGB 16", 393242, 6, 3, 0, 2, false, false, 6 },
    { "RGB float", 393240, 6, 3, 0, 0, false, false, 12 },
    { "RGBA 8", 393369, 6, 3, 1, 1, false, false, 4 },
    { "RGBA 16", 393370, 6, 3, 1, 2, false, false, 8 },
    { "RGBA float", 393368, 6, 3, 1, 0, false, false, 16 },
    { "BGR 8", 394265, 6, 3, 0, 1, true, false, 3 },
    { "BGRA 8", 396441, 6, 3, 1, 1, true, true, 4 },
    { "grey 8", 327689, 5, 1, 0, 1, false, false, 1 },
    { "grey 16", 327690, 5, 1, 0, 2, false, false, 2 },
    { "grey float", 327688, 5, 1, 0, 0, false, false, 4 },
    { "grey alpha 8", 327817, 5, 1, 1, 1, false, false, 2 },
    { "CMYK 8", 524321, 8, 4, 0, 1, false, false, 4 },
    { "CMYK 16", 524322, 8, 4, 0, 2, false, false, 8 },
    { "CMYK float", 524320, 8, 4, 0, 0, false, false, 16 },
    { "CMYK alpha 8", 524449, 8, 4, 1, 1, false, false, 5 },
    { "Lab 8", 262169, 4, 3, 0, 1, false, false, 3 },
    { "Lab 16", 262170, 4, 3, 0, 2, false, false, 6 },
    { "Lab float", 262168, 4, 3, 0, 0, false, false, 12 },
    { "Lab alpha 8", 262297, 4, 3, 1, 1, false, false, 4 },
    { "named colour index", 10, 0, 1, 0, 2, false, false, 2 },
    { "four 16-bit channels", 34, 0, 4, 0, 2, false, false, 8 },
};

} // namespace

TEST(CMMFormat, FieldsOfCodesInUse)
{
    for (const CodeCase& c : kCodes) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(FormatColorSpace(c.code), c.colorSpace);
        EXPECT_EQ(FormatChannels(c.code), c.channels);
        EXPECT_EQ(FormatExtra(c.code), c.extra);
        EXPECT_EQ(FormatBytesField(c.code), c.bytesField);
        EXPECT_EQ(FormatReversed(c.code), c.reversed);
        EXPECT_EQ(FormatFirstToLast(c.code), c.firstToLast);
        EXPECT_FALSE(FormatReserved(c.code));
        EXPECT_FALSE(FormatFlavor(c.code));
        EXPECT_EQ(FormatPixelSize(c.code), c.pixelSize);
        // Input and output are asked separately because they count working slots differently;
        // these codes fit both ways.
        EXPECT_TRUE(FormatSupported(c.code, true));
        EXPECT_TRUE(FormatSupported(c.code, false));
        // Packing the expected fields must give back the exact code, which also catches a stray
        // bit that none of the readers above reports.
        EXPECT_EQ(MakeFormat(c.colorSpace, c.channels, c.extra, c.bytesField, c.reversed, c.firstToLast), c.code);
    }
}

TEST(CMMFormat, NamedConstantsMatchTheTable)
{
    // Compared with kCodes by index, so a constant added here needs its row at the same position
    // there.
    const unsigned named[] = { FMT_RGB_8, FMT_RGB_16, FMT_RGB_FLT, FMT_RGBA_8, FMT_RGBA_16, FMT_RGBA_FLT, FMT_BGR_8,
        FMT_BGRA_8, FMT_GRAY_8, FMT_GRAY_16, FMT_GRAY_FLT, FMT_GRAYA_8, FMT_CMYK_8, FMT_CMYK_16, FMT_CMYK_FLT,
        FMT_CMYKA_8, FMT_Lab_8, FMT_Lab_16, FMT_Lab_FLT, FMT_LabA_8, FMT_NAMED_COLOR_INDEX, FMT_CHANNELS4_16 };
    // Fatal on purpose: with unequal lengths the loop below could index past the end of kCodes.
    ASSERT_EQ(std::size(named), std::size(kCodes));
    for (size_t i = 0; i < std::size(named); ++i)
        EXPECT_EQ(named[i], kCodes[i].code) << kCodes[i].layout;
    // The channel count lands in bits 3 and up with a bytes field of 2 and no colour space: 4 * 8
    // + 2 = 34 and 1 * 8 + 2 = 10.
    EXPECT_EQ(FormatChannels16(4), FMT_CHANNELS4_16);
    EXPECT_EQ(FormatChannels16(1), FMT_NAMED_COLOR_INDEX);
    EXPECT_EQ(FormatChannels16(7), 7u * 8 + 2);
}

TEST(CMMFormat, FieldsAreIndependent)
{
    // Every field at its largest value, one at a time, touches only its own bits.
    EXPECT_EQ(MakeFormat(31, 0, 0, 0), 0x1F0000u);
    EXPECT_EQ(MakeFormat(0, 15, 0, 0), 0x78u);
    EXPECT_EQ(MakeFormat(0, 0, 7, 0), 0x380u);
    EXPECT_EQ(MakeFormat(0, 0, 0, 7), 0x7u);
    EXPECT_EQ(MakeFormat(0, 0, 0, 0, true, false), 0x400u);
    EXPECT_EQ(MakeFormat(0, 0, 0, 0, false, true), 0x800u);
    // Sets bits 0-13 and 16-20, including the reserved and flavour bits. Each reader must mask off
    // its neighbours to return its own maximum.
    const unsigned all = 0x1F3FFFu;
    EXPECT_EQ(FormatColorSpace(all), 31);
    EXPECT_EQ(FormatChannels(all), 15);
    EXPECT_EQ(FormatExtra(all), 7);
    EXPECT_EQ(FormatBytesField(all), 7u);
    EXPECT_TRUE(FormatReserved(all));
    EXPECT_TRUE(FormatFlavor(all));
}

TEST(CMMFormat, UnsupportedCodes)
{
    // Expected support per direction. Colour and extra slots together may not exceed 16, and an
    // input takes at least three colour slots even when it has fewer channels. So 9 + 7 = 16
    // passes, 10 + 7 = 17 fails, and grey with 7 extras needs 3 + 7 = 10 slots as input.
    struct Case
    {
        const char* what;
        unsigned code;
        bool input;
        bool output;
    } cases[] = {
        { "bytes field 3", MakeFormat(6, 3, 0, 3), false, false },
        { "bytes field 7", MakeFormat(6, 3, 0, 7), false, false },
        { "reserved bit", FMT_RGB_8 | CMM_RESERVED_BIT, false, false },
        { "flavour bit", FMT_RGB_8 | CMM_FLAVOR, false, false },
        { "15 colour + 1 extra fills 16 slots", MakeFormat(0, 15, 1, 2), true, true },
        { "14 colour + 2 extra fills 16 slots", MakeFormat(0, 14, 2, 2), true, true },
        { "15 colour + 2 extra is too wide", MakeFormat(0, 15, 2, 2), false, false },
        { "grey + 7 extra: 3 input slots + 7", MakeFormat(5, 1, 7, 1), true, true },
        { "2 colour + 7 extra", MakeFormat(0, 2, 7, 1), true, true },
        { "no colour + 7 extra: input still takes 3 slots", MakeFormat(0, 0, 7, 1), true, true },
        { "10 colour + 7 extra", MakeFormat(0, 10, 7, 1), false, false },
        { "9 colour + 7 extra", MakeFormat(0, 9, 7, 1), true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatSupported(c.code, true), c.input);
        EXPECT_EQ(FormatSupported(c.code, false), c.output);
    }
    // A bytes field that names no sample size yields 0, and the pixel size becomes 0 with it.
    EXPECT_EQ(FormatSampleSize(MakeFormat(6, 3, 0, 3)), 0);
    EXPECT_EQ(FormatPixelSize(MakeFormat(6, 3, 0, 5)), 0);
    // Grey with alpha shows the difference between the directions: 3 + 1 slots as input, but 1 + 1
    // as output.
    EXPECT_EQ(FormatInputSlots(FMT_GRAYA_8), 4);
    EXPECT_EQ(FormatOutputSlots(FMT_GRAYA_8), 2);
}

// Reversal mirrors the whole pixel, extras included. First to last alone moves the last logical
// sample to the front, while with both flags the front sample of the mirrored pixel moves to the
// end: 3 2 1 0 becomes 2 1 0 3. The rotation applies without extras too, so plain RGB becomes B R
// G.
TEST(CMMFormat, MemoryOrder)
{
    // Logical index of each memory position: colour values in standard order, then extras.
    struct Case
    {
        const char* what;
        unsigned code;
        std::vector<int> logical;
    } cases[] = {
        { "RGBA: R G B A", FMT_RGBA_8, { 0, 1, 2, 3 } },
        { "reversed: A B G R", FMT_RGBA_8 | CMM_REVERSED, { 3, 2, 1, 0 } },
        { "first to last: A R G B", FMT_RGBA_8 | CMM_FIRST_TO_LAST, { 3, 0, 1, 2 } },
        { "both (396441): B G R A", FMT_BGRA_8, { 2, 1, 0, 3 } },
        { "BGR", FMT_BGR_8, { 2, 1, 0 } },
        { "first to last, no extra: B R G", FMT_RGB_8 | CMM_FIRST_TO_LAST, { 2, 0, 1 } },
        { "both, no extra: G R B", FMT_RGB_8 | CMM_ORDER_MASK, { 1, 0, 2 } },
        { "CMYK + alpha reversed", FMT_CMYKA_8 | CMM_REVERSED, { 4, 3, 2, 1, 0 } },
        { "CMYK + alpha first to last", FMT_CMYKA_8 | CMM_FIRST_TO_LAST, { 4, 0, 1, 2, 3 } },
        { "CMYK + alpha both", FMT_CMYKA_8 | CMM_ORDER_MASK, { 3, 2, 1, 0, 4 } },
        { "one sample, both bits", FMT_GRAY_8 | CMM_ORDER_MASK, { 0 } },
        { "grey + alpha reversed", FMT_GRAYA_8 | CMM_REVERSED, { 1, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int k = FormatSamples(c.code);
        ASSERT_EQ(k, int(c.logical.size()));
        std::vector<int> got;
        std::vector<bool> seen(k, false);
        for (int i = 0; i < k; ++i) {
            const int l = FormatLogicalIndex(c.code, i, k);
            got.push_back(l);
            // The range checks must stay ahead of the write to seen, which would otherwise index
            // outside the vector.
            ASSERT_GE(l, 0);
            ASSERT_LT(l, k);
            seen[l] = true;
        }
        EXPECT_EQ(got, c.logical);
        for (int l = 0; l < k; ++l)
            EXPECT_TRUE(seen[l]) << "a permutation covers every logical slot";
    }
}

TEST(CMMFormat, ColorSpaceNumbers)
{
    struct Case
    {
        // Four characters plus the terminator. Trailing spaces belong to the signature, and case
        // counts: "RGB " gives 6, "rgb " gives 0.
        const char sig[5];
        int number;
    } cases[] = {
        { "XYZ ", 3 },
        { "Lab ", 4 },
        { "GRAY", 5 },
        { "RGB ", 6 },
        { "CMY ", 7 },
        { "CMYK", 8 },
        { "YCbr", 9 },
        { "Luv ", 10 },
        { "LuvK", 11 },
        { "HSV ", 12 },
        { "HLS ", 13 },
        { "Yxy ", 14 },
        { "6CLR", 15 },
        { "MCH6", 15 },
        { "7CLR", 16 },
        { "MCH7", 16 },
        { "8CLR", 17 },
        { "MCH8", 17 },
        { "9CLR", 18 },
        { "MCH9", 18 },
        { "ACLR", 19 },
        { "MCHA", 19 },
        { "BCLR", 20 },
        { "MCHB", 20 },
        { "CCLR", 21 },
        { "MCHC", 21 },
        { "DCLR", 22 },
        { "MCHD", 22 },
        { "ECLR", 23 },
        { "MCHE", 23 },
        { "FCLR", 24 },
        { "MCHF", 24 },
        // Two to five colourants and unknown signatures carry no number.
        { "2CLR", 0 },
        { "3CLR", 0 },
        { "4CLR", 0 },
        { "5CLR", 0 },
        { "MCH5", 0 },
        { "abcd", 0 },
        { "rgb ", 0 },
    };
    // For the spaces named by colourant count, the number is that count plus 9, whichever of the
    // two spellings is used: 6CLR and MCH6 give 15, and FCLR with 15 colourants gives 24.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sig);
        const auto sig = icColorSpaceSignature(icMakeSignature(c.sig[0], c.sig[1], c.sig[2], c.sig[3]));
        EXPECT_EQ(ColorSpace_ICC2CMM(sig), c.number);
    }
    // Values that are no signature at all must also fall through to 0.
    EXPECT_EQ(ColorSpace_ICC2CMM(icMaxEnumData), 0);
    EXPECT_EQ(ColorSpace_ICC2CMM(icColorSpaceSignature(0)), 0);
}

} // namespace test_cmmformat
