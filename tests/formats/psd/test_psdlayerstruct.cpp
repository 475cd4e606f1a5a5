// Layer records of PSD files: defaults and sharing of copies, channel ids by colour space, and
// the blend keys read and written.

#include "document/layercombiner.h"
#include "formats/psd/psdlayerstruct.h"

#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

#include <vector>

namespace test_psdlayerstruct {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;
using Nuvra::Document::LayerCombiner;

TEST(PsdLayerStruct, DefaultRecordAndSharingCopies)
{
    const PSDLayerStruct record;
    EXPECT_EQ(record.blendMode, LayerCombiner::Normal);
    EXPECT_EQ(record.opacity, 1.0F);
    EXPECT_EQ(record.grayRanges, (std::array<unsigned char, 8> { 0, 0, 255, 255, 0, 0, 255, 255 }));
    ASSERT_EQ(record.blendingRanges.size(), 4U);
    for (const BlendingRanges& ranges : record.blendingRanges)
        EXPECT_EQ(ranges, (BlendingRanges { { 0, 0, 255, 255 }, { 0, 0, 255, 255 } }));
    EXPECT_FALSE(record.offset.has_value());
    EXPECT_EQ(record.strokeEnabled, 1);
    EXPECT_EQ(record.fillEnabled, 1);
    // Pointers, so that the record's own nodes are tested and not copies of them.
    for (const PContainerNode* node : { &record.textData, &record.solidColor, &record.gradient, &record.vectorStroke })
        EXPECT_TRUE(node->isNew());

    // Copying a record shares its four nodes instead of duplicating them, while each default
    // record makes its own.
    PSDLayerStruct copy = record;
    EXPECT_TRUE(copy.textData.sharesNodeWith(record.textData));
    EXPECT_TRUE(copy.solidColor.sharesNodeWith(record.solidColor));
    EXPECT_TRUE(copy.gradient.sharesNodeWith(record.gradient));
    EXPECT_TRUE(copy.vectorStroke.sharesNodeWith(record.vectorStroke));
    // Two default records do not share.
    const PSDLayerStruct other;
    EXPECT_FALSE(other.textData.sharesNodeWith(record.textData));
}

TEST(PsdLayerStruct, ChannelIdsByColourSpace)
{
    struct Case
    {
        int id;
        ColorSpace space;
        Channel expected;
    };
    // Colour ids count from 0 in the order of the space's channels, and the first id past the last
    // one gives `ChNone`: 1 for gray, 3 for RGB, 4 for CMYK. The negative ids mean the same in
    // gray, RGB, CMYK and Lab, but -1 gives nothing in an indexed image. The largest and smallest
    // 16-bit values check that no id reaches outside a table.
    const Case cases[] = {
        { -3, CsGray, ChExtra },
        { -2, CsGray, ChMask },
        { -1, CsGray, ChAlpha },
        { 0, CsGray, ChGray },
        { 1, CsGray, ChNone },
        { -2, CsRGB, ChMask },
        { 0, CsRGB, ChRed },
        { 1, CsRGB, ChGreen },
        { 2, CsRGB, ChBlue },
        { 3, CsRGB, ChNone },
        { 0, CsCMYK, ChCyan },
        { 1, CsCMYK, ChMagenta },
        { 2, CsCMYK, ChYellow },
        { 3, CsCMYK, ChBlack },
        { 4, CsCMYK, ChNone },
        { -1, CsLab, ChAlpha },
        { 0, CsLab, ChL },
        { 1, CsLab, ChA },
        { 2, CsLab, ChB },
        { 3, CsLab, ChNone },
        { -4, CsRGB, ChNone },
        { 32767, CsRGB, ChNone },
        { -32768, CsCMYK, ChNone },
        { 0, CsNone, ChNone },
        { -1, CsIndexed, ChNone },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PsdChannelCode(c.id, c.space), c.expected) << "id " << c.id << " space " << c.space;
}

struct KeyCase
{
    // Always four characters; short names are padded with spaces, as in "mul ".
    const char* key;
    int mode;
    // False for keys that fall back to Normal, for which `ReadBlendKey` must also give a warning.
    bool known;
};

// Used for reading and for writing. Each mode may have only one row marked known, because the
// writing test expects that row's key back from the mode.
const KeyCase readCases[] = {
    { "pass", LayerCombiner::PassThrough, true },
    { "norm", LayerCombiner::Normal, true },
    { "diss", LayerCombiner::Dissolve, true },
    { "dark", LayerCombiner::Darken, true },
    { "mul ", LayerCombiner::Multiply, true },
    { "idiv", LayerCombiner::ColorBurn, true },
    { "lite", LayerCombiner::Lighten, true },
    { "scrn", LayerCombiner::Screen, true },
    { "div ", LayerCombiner::ColorDodge, true },
    { "lddg", LayerCombiner::LinearDodge, true },
    { "over", LayerCombiner::Overlay, true },
    { "sLit", LayerCombiner::SoftLight, true },
    { "hLit", LayerCombiner::HardLight, true },
    { "diff", LayerCombiner::Difference, true },
    { "smud", LayerCombiner::Exclusion, true },
    { "fsub", LayerCombiner::Subtract, true },
    { "fdiv", LayerCombiner::Divide, true },
    // Linear Burn is not Color Burn: it and the other modes without a function read as Normal.
    { "lbrn", LayerCombiner::Normal, false },
    { "dkCl", LayerCombiner::Normal, false },
    { "lgCl", LayerCombiner::Normal, false },
    { "vLit", LayerCombiner::Normal, false },
    { "lLit", LayerCombiner::Normal, false },
    { "pLit", LayerCombiner::Normal, false },
    { "hMix", LayerCombiner::Normal, false },
    { "hue ", LayerCombiner::Normal, false },
    { "lum ", LayerCombiner::Normal, false },
    { "\0\0\0\0", LayerCombiner::Normal, false },
};

// Global because a Qt message handler is a plain function and has no argument through which to
// pass a list.
QStringList warnings;
void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

TEST(PsdLayerStruct, BlendKeysRead)
{
    for (const KeyCase& c : readCases) {
        // Exactly four bytes are copied, whatever they are, so the key of four zero bytes takes
        // the same path; the fifth byte stays zero as the terminator.
        char key[5] = {};
        std::copy(c.key, c.key + 4, key);
        // Starts as the opposite of the expected value, so a call that never sets it fails.
        bool known = !c.known;
        EXPECT_EQ(BlendModeOfKey(FourCC(key), known), c.mode) << c.key;
        EXPECT_EQ(known, c.known) << c.key;

        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        const int mode = ReadBlendKey(FourCC(key));
        // Put back before the checks, so the test's handler catches messages from this one call
        // only.
        qInstallMessageHandler(previous);
        EXPECT_EQ(mode, c.mode) << c.key;
        if (c.known) {
            EXPECT_TRUE(warnings.isEmpty()) << c.key;
        } else {
            ASSERT_EQ(warnings.size(), 1) << c.key;
            EXPECT_TRUE(warnings.front().contains(FourCCText(FourCC(key)))) << warnings.front().toStdString();
        }
    }
}

TEST(PsdLayerStruct, BlendKeysWritten)
{
    // Every mode with a key writes it and reads it back.
    for (const KeyCase& c : readCases) {
        // Pass-through is left out because its key depends on the second argument, as checked
        // after the loop. The unknown keys have no mode to be written from.
        if (!c.known || c.mode == LayerCombiner::PassThrough)
            continue;
        char key[5] = {};
        std::copy(c.key, c.key + 4, key);
        EXPECT_EQ(BlendKeyOfMode(c.mode, false), FourCC(key)) << c.key;
        EXPECT_EQ(BlendKeyOfMode(c.mode, true), FourCC(key)) << c.key;
    }
    EXPECT_EQ(BlendKeyOfMode(LayerCombiner::PassThrough, false), FourCC("norm"));
    EXPECT_EQ(BlendKeyOfMode(LayerCombiner::PassThrough, true), FourCC("pass"));
    // Codes without a key of their own are written as "norm", negative ones too. Unlike
    // `BlendModeOfKey`, the function has no flag to report this.
    for (const int code : { 0, 4, 13, 24, 33, 44, 99, -1 })
        EXPECT_EQ(BlendKeyOfMode(code, false), FourCC("norm")) << code;
}

TEST(PsdLayerStruct, FourCharacterCodes)
{
    // The first character is the highest byte: '8' is 0x38, so the code starts with 38.
    EXPECT_EQ(FourCC("8BIM"), 0x3842494DU);
    EXPECT_EQ(FourCCText(FourCC("mul ")), QStringLiteral("mul "));
    // Bytes 0x00 and 0xFF cannot be printed and each becomes '?', so such a text does not lead
    // back to its code.
    EXPECT_EQ(FourCCText(0x00FF4142U), QStringLiteral("??AB"));
}

} // namespace test_psdlayerstruct
