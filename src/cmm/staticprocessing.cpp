#include "cmm/staticprocessing.h"

#include "cmm/xform.h"

#include <QtCore/QtGlobal>

#include <array>
#include <cstring>

namespace Nuvra::CMM {

template <class IN, class OUT>
void tStaticProcessor<IN, OUT>::_Do(const void* in, void* out, int count, const cXForm* transform) const
{
    if (count <= 0)
        return;
    const cXForm::Routine routine = transform->Evaluator();
    if (!routine)
        return;

    // The transform may write up to four values (alarm colour, white cut-off) and its profile's
    // channel count; a full working pixel each side keeps every write inside.
    unsigned short inPixel[CMM_WORKING_PIXEL_SIZE] = {};
    unsigned short outPixel[CMM_WORKING_PIXEL_SIZE] = {};

    // Images repeat colours in runs (flat areas, gradients): a pixel whose colour equals the
    // previous one reuses its result. The routine is a pure function of the colour slots, so the
    // output is the same as evaluating every pixel.
    constexpr int kColourSlots = IN::kInputAlphaSlot;
    unsigned short lastColour[kColourSlots];

    const auto* src = static_cast<const typename IN::sample_t*>(in);
    auto* dst = static_cast<typename OUT::sample_t*>(out);
    for (int i = 0; i < count; ++i) {
        IN::Unpack(src, inPixel);
        if (i == 0 || std::memcmp(lastColour, inPixel, sizeof lastColour) != 0) {
            std::memcpy(lastColour, inPixel, sizeof lastColour);
            (transform->*routine)(inPixel, outPixel);
        }
        [&]<std::size_t... E>(std::index_sequence<E...>)
        {
            ((outPixel[OUT::kOutputAlphaSlot + int(E)]
                 = int(E) < IN::kExtra ? inPixel[IN::kInputAlphaSlot + int(E)] : 0xFFFF),
                ...);
        }
        (std::make_index_sequence<std::size_t(OUT::kExtra)>());
        OUT::Pack(outPixel, dst);
        src += IN::kSamples;
        dst += OUT::kSamples;
    }
}

} // namespace Nuvra::CMM

namespace Nuvra::DataStorage {

using Nuvra::CMM::cProcessing;
using Nuvra::CMM::cXForm;
using Nuvra::CMM::MakeFormat;

template <unsigned IN, unsigned OUT>
tDefCMMProcessing<IN, OUT>::tDefCMMProcessing(const cXForm& xform)
    : cProcessing(xform, xform)
{
}

template <unsigned IN, unsigned OUT> void tDefCMMProcessing<IN, OUT>::Do(const void* in, void* out, int count) const
{
    this->_Do(in, out, count, &XForm());
}

namespace {

// ---- the member table ------------------------------------------------------------------------
// Static layouts are indexed by sample type (float, 8-bit, 16-bit = bytes field), colour space
// (Lab, Gray, RGB, CMYK) and alpha.

constexpr int kSpaces[4]
    = { Nuvra::CMM::CMMCS_Lab, Nuvra::CMM::CMMCS_Gray, Nuvra::CMM::CMMCS_RGB, Nuvra::CMM::CMMCS_CMYK };
constexpr int kSpaceChannels[4] = { 3, 1, 3, 4 };

constexpr unsigned StaticLayout(unsigned bytes, int space, bool alpha)
{
    return MakeFormat(kSpaces[space], kSpaceChannels[space], alpha ? 1 : 0, bytes);
}

// Sample-type pairs (bytes fields of input and output) with general converters.
constexpr unsigned kTypePairs[5][2] = { { 2, 2 }, { 2, 1 }, { 1, 2 }, { 1, 1 }, { 0, 0 } };

constexpr int kGeneralCount = 5 * 8 * 8;
constexpr int kTextureCount = 3 * 4 * 2;

// Member i of the general converters: pair i / 64, input layout (i / 8) % 8, output layout i % 8,
// a layout being colour space * 2 + alpha.
constexpr unsigned GeneralInput(int i)
{
    const int layout = (i / 8) % 8;
    return StaticLayout(kTypePairs[i / 64][0], layout / 2, layout % 2 != 0);
}
constexpr unsigned GeneralOutput(int i)
{
    const int layout = i % 8;
    return StaticLayout(kTypePairs[i / 64][1], layout / 2, layout % 2 != 0);
}

constexpr unsigned kBGR8 = 0x60419;
constexpr unsigned kBGRA8 = 0x60C99;
static_assert(kBGR8 == Nuvra::CMM::FMT_BGR_8 && kBGRA8 == Nuvra::CMM::FMT_BGRA_8);

// Texture member i: input layout bytes i / 8, colour space (i / 2) % 4, alpha i % 2.
constexpr unsigned TextureInput(int i)
{
    return StaticLayout(unsigned(i / 8), (i / 2) % 4, i % 2 != 0);
}
constexpr unsigned TextureOutput(int i)
{
    return i % 2 != 0 ? kBGRA8 : kBGR8;
}

using Factory = cProcessing* (*)(const cXForm&);

template <unsigned IN, unsigned OUT> cProcessing* Make(const cXForm& xform)
{
    return new tDefCMMProcessing<IN, OUT>(xform);
}

struct Member
{
    unsigned input;
    unsigned output;
    Factory make;
};

// Instantiates every member: one entry per pair, built from the index functions above.
template <std::size_t... I> constexpr std::array<Member, sizeof...(I)> GeneralTable(std::index_sequence<I...>)
{
    return {
        { { GeneralInput(int(I)), GeneralOutput(int(I)), &Make<GeneralInput(int(I)), GeneralOutput(int(I))> }... }
    };
}
template <std::size_t... I> constexpr std::array<Member, sizeof...(I)> TextureTable(std::index_sequence<I...>)
{
    return {
        { { TextureInput(int(I)), TextureOutput(int(I)), &Make<TextureInput(int(I)), TextureOutput(int(I))> }... }
    };
}

constexpr auto kGeneral = GeneralTable(std::make_index_sequence<kGeneralCount>());
constexpr auto kTexture = TextureTable(std::make_index_sequence<kTextureCount>());

// Index of a static layout in (bytes, space, alpha) form; -1 when the code is none.
constexpr int LayoutIndex(unsigned code, unsigned& bytes)
{
    for (unsigned b = 0; b <= 2; ++b)
        for (int s = 0; s < 4; ++s)
            for (int a = 0; a < 2; ++a)
                if (StaticLayout(b, s, a != 0) == code) {
                    bytes = b;
                    return s * 2 + a;
                }
    return -1;
}

// The general member for a pair; null when there is none.
const Member* FindGeneral(unsigned input, unsigned output)
{
    unsigned inBytes = 0, outBytes = 0;
    const int inLayout = LayoutIndex(input, inBytes);
    const int outLayout = LayoutIndex(output, outBytes);
    if (inLayout < 0 || outLayout < 0)
        return nullptr;
    for (int pair = 0; pair < 5; ++pair) {
        if (kTypePairs[pair][0] == inBytes && kTypePairs[pair][1] == outBytes) {
            const Member& m = kGeneral[std::size_t(pair * 64 + inLayout * 8 + outLayout)];
            return &m;
        }
    }
    return nullptr;
}

// The table and the index arithmetic agree.
constexpr bool TablesConsistent()
{
    for (int i = 0; i < kGeneralCount; ++i) {
        unsigned inBytes = 0, outBytes = 0;
        const int inLayout = LayoutIndex(kGeneral[std::size_t(i)].input, inBytes);
        const int outLayout = LayoutIndex(kGeneral[std::size_t(i)].output, outBytes);
        if (inLayout * 8 + outLayout != i % 64 || kTypePairs[i / 64][0] != inBytes || kTypePairs[i / 64][1] != outBytes)
            return false;
    }
    return true;
}
static_assert(TablesConsistent());

} // namespace

bool IsStaticLayout(unsigned code) noexcept
{
    unsigned bytes = 0;
    return LayoutIndex(code, bytes) >= 0;
}

bool HasStaticProcessing(unsigned inputCode, unsigned outputCode) noexcept
{
    return FindGeneral(inputCode, outputCode) != nullptr;
}

cProcessing::ptr_t MakeStaticProcessing(const cXForm& xform)
{
    const Member* m = FindGeneral(xform.InputFormat(), xform.OutputFormat());
    return m ? cProcessing::ptr_t(m->make(xform)) : cProcessing::ptr_t();
}

unsigned TextureOutputFormat(unsigned inputCode) noexcept
{
    return IsStaticLayout(inputCode) ? (Nuvra::CMM::FormatExtra(inputCode) > 0 ? kBGRA8 : kBGR8) : 0u;
}

cProcessing::ptr_t GetTextureProcessing(const cXForm* xform)
{
    if (!xform || !xform->IsUsable()) {
        qCritical("XForm not valid\n");
        return {};
    }
    // Picked by the input's sample type, colour space and alpha; the transform's output must be
    // the texture layout that member writes, or its buffer would be the wrong size.
    const unsigned input = xform->InputFormat();
    unsigned bytes = 0;
    const int layout = LayoutIndex(input, bytes);
    if (layout < 0)
        return {};
    const Member& m = kTexture[std::size_t(int(bytes) * 8 + layout)];
    if (m.input != input || m.output != xform->OutputFormat())
        return {};
    return cProcessing::ptr_t(m.make(*xform));
}

} // namespace Nuvra::DataStorage
