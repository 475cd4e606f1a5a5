/*
 * Translates between the numbers a PSD record stores and the codes the document uses: channel ids
 * to channels, and blend keys to combiner modes and back. Both blend directions search one table,
 * so a new mode needs a single row there. The functions keep no state, and input they do not
 * recognise yields a fallback, ChNone or Normal, rather than an error.
 */
#include "formats/psd/psdlayerstruct.h"

#include "document/layercombiner.h"

#include <QtCore/QDebug>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

PSDLayerStruct::PSDLayerStruct()
    : blendingRanges(DefaultBlendingRangeCount)
{
}

Channel PsdChannelCode(int id, ColorSpace space) noexcept
{
    if (space < CsGray || space > CsLab)
        return ChNone;
    switch (id) {
    case -3:
        return ChExtra;
    case -2:
        return ChMask;
    case -1:
        return ChAlpha;
    default:
        break;
    }
    // Rows follow the colour spaces from CsGray to CsLab, columns the file's colour ids, so id 3
    // gives ChBlack in CMYK but ChNone in RGB. The checks before and after the table keep both
    // indexes in 0..3.
    static constexpr Channel colour[4][4] = {
        { ChGray, ChNone, ChNone, ChNone },
        { ChRed, ChGreen, ChBlue, ChNone },
        { ChCyan, ChMagenta, ChYellow, ChBlack },
        { ChL, ChA, ChB, ChNone },
    };
    if (id < 0 || id > 3)
        return ChNone;
    return colour[space - CsGray][id];
}

namespace {

struct BlendKey
{
    unsigned key;
    int mode;
};

// Reading and writing order: the first key of a mode is the one written.
constexpr BlendKey blendKeys[] = {
    { FourCC("pass"), LayerCombiner::PassThrough },
    { FourCC("norm"), LayerCombiner::Normal },
    { FourCC("diss"), LayerCombiner::Dissolve },
    { FourCC("dark"), LayerCombiner::Darken },
    { FourCC("mul "), LayerCombiner::Multiply },
    { FourCC("idiv"), LayerCombiner::ColorBurn },
    { FourCC("lite"), LayerCombiner::Lighten },
    { FourCC("scrn"), LayerCombiner::Screen },
    { FourCC("div "), LayerCombiner::ColorDodge },
    { FourCC("lddg"), LayerCombiner::LinearDodge },
    { FourCC("over"), LayerCombiner::Overlay },
    { FourCC("sLit"), LayerCombiner::SoftLight },
    { FourCC("hLit"), LayerCombiner::HardLight },
    { FourCC("diff"), LayerCombiner::Difference },
    { FourCC("smud"), LayerCombiner::Exclusion },
    { FourCC("fsub"), LayerCombiner::Subtract },
    { FourCC("fdiv"), LayerCombiner::Divide },
};

} // namespace

int BlendModeOfKey(unsigned key, bool& known) noexcept
{
    for (const BlendKey& entry : blendKeys) {
        if (entry.key == key) {
            known = true;
            return entry.mode;
        }
    }
    // Linear Burn, Vivid Light, Hard Mix and the other keys have no blend function here; Normal
    // keeps the layer's pixels visible instead of blending them through a different mode.
    known = false;
    return LayerCombiner::Normal;
}

int ReadBlendKey(unsigned key)
{
    bool known = false;
    const int mode = BlendModeOfKey(key, known);
    if (!known)
        qWarning().noquote()
            << QStringLiteral("Blend mode '%1' is not supported: the layer blends as Normal.").arg(FourCCText(key));
    return mode;
}

unsigned BlendKeyOfMode(int mode, bool inSection) noexcept
{
    // The table would answer 'pass' for this mode wherever it is asked, so the mode is settled
    // before the search.
    if (mode == LayerCombiner::PassThrough)
        return inSection ? FourCC("pass") : FourCC("norm");
    for (const BlendKey& entry : blendKeys) {
        if (entry.mode == mode)
            return entry.key;
    }
    return FourCC("norm");
}

QString FourCCText(unsigned code)
{
    QString text;
    // The first character sits in the top byte, hence the shifts 24, 16, 8, 0: 0x6D756C20 gives
    // "mul ". A byte outside printable ASCII becomes '?', so the text has four characters for any
    // code.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned char c = static_cast<unsigned char>(code >> shift);
        text += (c >= 0x20 && c < 0x7F) ? QChar(c) : QChar('?');
    }
    return text;
}

} // namespace Nuvra::Document::FileFormat
