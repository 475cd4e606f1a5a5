#include "datastorage/color/pixelformatbridge.h"

#include "cmm/converters/cmmformat.h"
#include "support/criticalcapture.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_pixelformatbridge {

using namespace Nuvra::CMM;
using namespace Nuvra::DataStorage;
using Nuvra::Test::CriticalCapture;

namespace {

PixelFormat makeFormat(const std::vector<Channel>& channels, ChannelType type)
{
    PixelFormat f;
    for (Channel c : channels)
        f.addChannel(c, type);
    return f;
}

std::string describe(const PixelFormat& f)
{
    std::string s;
    for (int i = 0; i < f.count(); ++i)
        s += std::string(i ? "," : "") + channelName(f.descriptor(i).channel) + "/"
            + std::to_string(f.descriptor(i).type);
    return s;
}

// Formats that have a code. The code and format are expected to describe the same memory.
struct EncodeCase
{
    std::vector<Channel> channels;
    ChannelType type;
    std::uint32_t code;
};

const EncodeCase kEncodable[] = {
    { { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, 0x60099 },
    { { ChBlue, ChGreen, ChRed, ChAlpha }, TypeU8, 0x60C99 },
    { { ChAlpha, ChRed, ChGreen, ChBlue }, TypeU8, 0x60899 },
    { { ChAlpha, ChBlue, ChGreen, ChRed }, TypeU8, 0x60499 },
    { { ChRed, ChGreen, ChBlue }, TypeU8, 0x60019 },
    { { ChBlue, ChGreen, ChRed }, TypeU8, 0x60419 },
    { { ChRed, ChGreen, ChBlue }, TypeU16, 0x6001A },
    { { ChRed, ChGreen, ChBlue, ChAlpha }, TypeFloat, 0x60098 },
    { { ChGray }, TypeU8, 0x50009 },
    { { ChGray, ChAlpha }, TypeU16, 0x5008A },
    { { ChAlpha, ChGray }, TypeU16, 0x5088A },
    { { ChL, ChA, ChB }, TypeFloat, 0x40018 },
    { { ChB, ChA, ChL, ChAlpha }, TypeU16, 0x40C9A },
    { { ChCyan, ChMagenta, ChYellow, ChBlack }, TypeFloat, 0x80020 },
    { { ChCyan, ChMagenta, ChYellow, ChBlack, ChAlpha }, TypeU16, 0x800A2 },
    { { ChBlack, ChYellow, ChMagenta, ChCyan }, TypeU8, 0x80421 },
    // Several extras: after standard-order colour, or before reversed colour.
    { { ChRed, ChGreen, ChBlue, ChAlpha, ChMask }, TypeU8, 0x60119 },
    { { ChMask, ChAlpha, ChBlue, ChGreen, ChRed }, TypeU8, 0x60519 },
    { { ChGray, ChAlpha, ChMask, ChSelection }, TypeU8, 0x50189 },
    { { ChRed, ChGreen, ChBlue, ChAlpha, ChMask, ChSelection, ChExtra, ChUser0, Channel(ChUser0 + 1),
          Channel(ChUser0 + 2) },
        TypeU8, 0x60399 },
};

TEST(PixelFormatBridge, EncodesSupportedLayouts)
{
    for (const EncodeCase& c : kEncodable) {
        const PixelFormat f = makeFormat(c.channels, c.type);
        CriticalCapture capture;
        EXPECT_EQ(PixelFormat2CMM_PF(f), c.code) << describe(f);
        EXPECT_EQ(CriticalCapture::count(), 0) << describe(f);
    }
    EXPECT_EQ(PixelFormat2CMM_PF(PixelFormat::qrgbaFormat()), 396441u);
}

// Every code given to a format must make the converters find each colour sample where the
// format keeps it and the extras in the extra slots.
TEST(PixelFormatBridge, EncodedCodeReadsTheFormatsMemory)
{
    for (const EncodeCase& c : kEncodable) {
        const PixelFormat f = makeFormat(c.channels, c.type);
        const std::uint32_t code = PixelFormat2CMM_PF(f);
        ASSERT_NE(code, 0u) << describe(f);
        EXPECT_EQ(FormatPixelSize(code), f.pixelSize()) << describe(f);
        const ChannelSet colour = ChannelSet::standardChannels(f.channels().colorSpace(), false);
        ASSERT_EQ(FormatChannels(code), colour.count());
        const int k = f.count();
        for (int i = 0; i < k; ++i) {
            const int logical = FormatLogicalIndex(code, i, k);
            const Channel ch = f.descriptor(i).channel;
            if (isColorChannel(ch)) {
                int rank = 0;
                for (Channel s : colour) {
                    if (s == ch)
                        break;
                    ++rank;
                }
                EXPECT_EQ(logical, rank) << describe(f) << " position " << i;
            } else {
                EXPECT_GE(logical, colour.count()) << describe(f) << " position " << i;
            }
        }
    }
}

TEST(PixelFormatBridge, RefusesLayoutsWithoutCode)
{
    struct Case
    {
        const char* what;
        PixelFormat format;
    };
    PixelFormat opaque;
    opaque.addChannel(ChRed, 3);
    opaque.addChannel(ChGreen, 3);
    opaque.addChannel(ChBlue, 3);
    const Case cases[] = {
        { "colour out of order", makeFormat({ ChRed, ChBlue, ChGreen }, TypeU8) },
        { "colour not consecutive", makeFormat({ ChRed, ChAlpha, ChGreen, ChBlue }, TypeU8) },
        { "extras on both sides", makeFormat({ ChAlpha, ChRed, ChGreen, ChBlue, ChMask }, TypeU8) },
        { "indexed", makeFormat({ ChIndexed }, TypeU8) },
        { "alpha alone", makeFormat({ ChAlpha }, TypeU8) },
        { "incomplete colour", makeFormat({ ChRed, ChGreen }, TypeU8) },
        { "64-bit float", makeFormat({ ChRed, ChGreen, ChBlue }, TypeDouble) },
        { "opaque elements", opaque },
        // The converters would place these extras elsewhere than the format does.
        { "two extras after reversed colour", makeFormat({ ChBlue, ChGreen, ChRed, ChAlpha, ChMask }, TypeU8) },
        { "two extras before standard colour", makeFormat({ ChAlpha, ChMask, ChRed, ChGreen, ChBlue }, TypeU8) },
        { "two extras before gray", makeFormat({ ChAlpha, ChMask, ChGray }, TypeU16) },
        // The extra-channel field holds at most seven.
        { "eight extras",
            makeFormat({ ChRed, ChGreen, ChBlue, ChAlpha, ChMask, ChSelection, ChExtra, ChUser0, Channel(ChUser0 + 1),
                           Channel(ChUser0 + 2), Channel(ChUser0 + 3) },
                TypeU8) },
    };
    for (const Case& c : cases) {
        CriticalCapture capture;
        EXPECT_EQ(PixelFormat2CMM_PF(c.format), 0u) << c.what;
        EXPECT_EQ(CriticalCapture::count(), 0) << c.what;
    }
}

TEST(PixelFormatBridge, MixedOrEmptyFormatWritesDiagnostic)
{
    PixelFormat mixed;
    mixed.addChannel(ChRed, TypeU8);
    mixed.addChannel(ChGreen, TypeU16);
    mixed.addChannel(ChBlue, TypeU8);
    for (const PixelFormat& f : { mixed, PixelFormat() }) {
        CriticalCapture capture;
        EXPECT_EQ(PixelFormat2CMM_PF(f), 0u);
        EXPECT_EQ(CriticalCapture::count(), 1);
        EXPECT_EQ(
            CriticalCapture::lastText(), QByteArray("Not identical pixel type in Nuvra pixel format not supported\n"));
    }
}

TEST(PixelFormatBridge, DecodesCodes)
{
    struct Case
    {
        std::uint32_t code;
        std::vector<Channel> channels;
        ChannelType type;
    };
    const Case cases[] = {
        { 0x60099, { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8 },
        { 0x60C99, { ChBlue, ChGreen, ChRed, ChAlpha }, TypeU8 },
        { 0x60419, { ChBlue, ChGreen, ChRed }, TypeU8 },
        { 0x60899, { ChAlpha, ChRed, ChGreen, ChBlue }, TypeU8 },
        { 0x60499, { ChAlpha, ChBlue, ChGreen, ChRed }, TypeU8 },
        { 0x6001A, { ChRed, ChGreen, ChBlue }, TypeU16 },
        { 0x5008A, { ChGray, ChAlpha }, TypeU16 },
        { 0x5088A, { ChAlpha, ChGray }, TypeU16 },
        { 0x5048A, { ChAlpha, ChGray }, TypeU16 },
        { 0x50809, { ChGray }, TypeU8 },
        { 0x40018, { ChL, ChA, ChB }, TypeFloat },
        { 0x40C9A, { ChB, ChA, ChL, ChAlpha }, TypeU16 },
        { 0x80022, { ChCyan, ChMagenta, ChYellow, ChBlack }, TypeU16 },
        { 0x80421, { ChBlack, ChYellow, ChMagenta, ChCyan }, TypeU8 },
        // Only a single extra becomes Alpha; other counts give the colour alone.
        { 0x60119, { ChRed, ChGreen, ChBlue }, TypeU8 },
        { 0x80399, { ChCyan, ChMagenta, ChYellow, ChBlack }, TypeU8 },
        // The colour-count field is not read.
        { 0x60009, { ChRed, ChGreen, ChBlue }, TypeU8 },
    };
    for (const Case& c : cases) {
        CriticalCapture capture;
        const PixelFormat f = CMM_PF2PixelFormat(c.code);
        const PixelFormat expected = makeFormat(c.channels, c.type);
        EXPECT_EQ(describe(f), describe(expected)) << std::hex << c.code;
        EXPECT_TRUE(f == expected) << std::hex << c.code;
        EXPECT_EQ(f.pixelSize(), expected.pixelSize()) << std::hex << c.code;
        EXPECT_EQ(CriticalCapture::count(), 0);
    }

    // Offsets and tables follow the rearranged order.
    const PixelFormat bgra = CMM_PF2PixelFormat(0x60C99);
    EXPECT_TRUE(bgra == PixelFormat::qrgbaFormat());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bgra.offset(i), i);
    EXPECT_EQ(bgra.indexOf(ChBlue), 0);
    EXPECT_EQ(bgra.indexOf(ChAlpha), 3);
    const PixelFormat alphaGray = CMM_PF2PixelFormat(0x5088A);
    EXPECT_EQ(alphaGray.offset(1), 2);
    EXPECT_EQ(alphaGray.indexOf(ChGray), 1);
}

TEST(PixelFormatBridge, CodesWithoutFormatDecodeEmpty)
{
    struct Case
    {
        std::uint32_t code;
        int diagnostics;
    };
    const Case cases[] = {
        { 0x62099, 1 }, // flavour
        { 0x6009B, 0 }, // sample type 3
        { 0x6009F, 0 }, // sample type 7
        { 0x70021, 0 }, // CMY
        { 0x30019, 0 }, // XYZ
        { 0x00022, 0 }, // no colour space
        { 0x1F0019, 0 },
    };
    for (const Case& c : cases) {
        CriticalCapture capture;
        const PixelFormat f = CMM_PF2PixelFormat(c.code);
        EXPECT_EQ(f.count(), 0) << std::hex << c.code;
        EXPECT_EQ(f.pixelSize(), 0) << std::hex << c.code;
        EXPECT_EQ(f.commonType(), 0) << std::hex << c.code;
        EXPECT_EQ(CriticalCapture::count(), c.diagnostics) << std::hex << c.code;
        if (c.diagnostics) {
            EXPECT_EQ(CriticalCapture::lastText(), QByteArray("CMM Flavor in color format not supported\n"));
        }
    }
}

TEST(PixelFormatBridge, RoundTrips)
{
    // Formats whose only extra is Alpha come back unchanged.
    for (const EncodeCase& c : kEncodable) {
        const PixelFormat f = makeFormat(c.channels, c.type);
        const int extra = f.count() - ChannelSet::standardChannels(f.channels().colorSpace(), false).count();
        if (extra > 1 || (extra == 1 && !f.hasChannel(ChAlpha)))
            continue;
        EXPECT_TRUE(CMM_PF2PixelFormat(PixelFormat2CMM_PF(f)) == f) << describe(f);
    }
    // The engine's own codes (colour plus at most one extra) come back unchanged.
    for (std::uint32_t code : { FMT_RGB_8, FMT_RGB_16, FMT_RGB_FLT, FMT_RGBA_8, FMT_RGBA_16, FMT_RGBA_FLT, FMT_BGR_8,
             FMT_BGRA_8, FMT_GRAY_8, FMT_GRAY_16, FMT_GRAY_FLT, FMT_GRAYA_8, FMT_CMYK_8, FMT_CMYK_16, FMT_CMYK_FLT,
             FMT_CMYKA_8, FMT_Lab_8, FMT_Lab_16, FMT_Lab_FLT, FMT_LabA_8, 0x60899u, 0x60499u, 0x5088Au })
        EXPECT_EQ(PixelFormat2CMM_PF(CMM_PF2PixelFormat(code)), code) << std::hex << code;
}

} // namespace

} // namespace test_pixelformatbridge
