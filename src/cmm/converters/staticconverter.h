#pragma once

// The bodies of the static converter templates and the builders of the member slices. Included
// only by the files that instantiate a slice: every member is instantiated in exactly one file.

#include "cmm/converters/staticmembers.h"
#include "cmm/converters/staticprocessing.h"
#include "cmm/xform/xform.h"

#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

namespace Nuvra::CMM {

template <class IN, class OUT>
void tStaticProcessor<IN, OUT>::_Do(const void* in, void* out, int count, const cXForm* transform) const
{
    if (count <= 0)
        return;
    const cXForm::Routine routine = transform->Evaluator();
    if (!routine)
        return;

    // Three channels (RGB-like or Lab in, RGB-like out) of 8-bit or of 16-bit samples through a
    // precalculated device link: whole rows at once, same samples.
    using InSample = typename IN::sample_t;
    if constexpr (std::is_same_v<InSample,
                      typename OUT::sample_t> && !std::is_same_v<InSample, float> && IN::kChannels == 3
        && OUT::kChannels == 3 && !OUT::kLab && IN::kExtra <= 1 && OUT::kExtra <= 1 && !IN::kReversed && !OUT::kReversed
        && !IN::kFirstToLast && !OUT::kFirstToLast) {
        const bool precalc = routine == &cXForm::DoPrecalcTetra16 || routine == &cXForm::DoPrecalc3Inputs
            || routine == &cXForm::DoPrecalc;
        if (precalc && transform->RowPath().IsUsable()) {
            constexpr cGridRows::eInput input = IN::kLab ? cGridRows::eInput::Lab : cGridRows::eInput::RGB;
            const auto* src = static_cast<const InSample*>(in);
            auto* dst = static_cast<InSample*>(out);
            if constexpr (std::is_same_v<InSample, unsigned char>)
                transform->RowPath().template Convert<input, IN::kSamples, OUT::kSamples>(src, dst, count);
            else
                transform->RowPath().template Convert16<input, IN::kSamples, OUT::kSamples>(src, dst, count);
            return;
        }
    }

    // 8-bit or 16-bit RGB to CMYK of the same depth through two stages: whole rows at once, same
    // samples.
    if constexpr (std::is_same_v<InSample,
                      typename OUT::sample_t> && !std::is_same_v<InSample, float> && IN::kChannels == 3
        && OUT::kChannels == 4 && !IN::kLab && !OUT::kLab && IN::kExtra <= 1 && OUT::kExtra <= 1 && !IN::kReversed
        && !OUT::kReversed && !IN::kFirstToLast && !OUT::kFirstToLast) {
        if (routine == &cXForm::DoTwoStages && transform->TwoStageRows().IsUsable()) {
            const auto* src = static_cast<const InSample*>(in);
            auto* dst = static_cast<InSample*>(out);
            if constexpr (std::is_same_v<InSample, unsigned char>)
                transform->TwoStageRows().template Convert<IN::kSamples, OUT::kSamples>(src, dst, count);
            else
                transform->TwoStageRows().template Convert16<IN::kSamples, OUT::kSamples>(src, dst, count);
            return;
        }
    }

    // 8-bit RGB to 8-bit RGB through an exact matrix-shaper transform: its 8-bit tables give the
    // same codes as the routine on the working values (the 8-bit codes times 257), and an 8-bit
    // extra passes as it is (or is 255 when the input has none), as the working pixel would.
    if constexpr (std::is_same_v<InSample,
                      unsigned char> && std::is_same_v<typename OUT::sample_t, unsigned char> && IN::kChannels == 3
        && OUT::kChannels == 3 && !IN::kLab && !OUT::kLab && IN::kExtra <= 1 && OUT::kExtra <= 1) {
        const cMatrixShaper8& tables = transform->DeviceShaper8();
        if (routine == &cXForm::DoMatrixShaper && tables.IsUsable()) {
            // Memory positions of the logical channels (colours, then the extra; -1: none).
            constexpr auto position = []<class C>(C, int logical) {
                int found = -1;
                [&]<std::size_t... I>(std::index_sequence<I...>)
                {
                    ((found = C::template kLogical<int(I)> == logical ? int(I) : found), ...);
                }
                (std::make_index_sequence<std::size_t(C::kSamples)>());
                return found;
            };
            constexpr int r = position(IN {}, 0), g = position(IN {}, 1), b = position(IN {}, 2),
                          a = position(IN {}, 3);
            constexpr int outR = position(OUT {}, 0), outG = position(OUT {}, 1), outB = position(OUT {}, 2),
                          outA = position(OUT {}, 3);
            const auto* src = static_cast<const unsigned char*>(in);
            auto* dst = static_cast<unsigned char*>(out);
            for (int i = 0; i < count; ++i) {
                tables.Evaluate(src[r], src[g], src[b], dst[outR], dst[outG], dst[outB]);
                if constexpr (outA >= 0 && a >= 0)
                    dst[outA] = src[a];
                else if constexpr (outA >= 0)
                    dst[outA] = 255;
                src += IN::kSamples;
                dst += OUT::kSamples;
            }
            return;
        }
    }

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

template <unsigned IN, unsigned OUT>
tDefCMMProcessing<IN, OUT>::tDefCMMProcessing(const Nuvra::CMM::cXForm& xform)
    : Nuvra::CMM::cProcessing(xform, xform)
{
}

template <unsigned IN, unsigned OUT> void tDefCMMProcessing<IN, OUT>::Do(const void* in, void* out, int count) const
{
    this->_Do(in, out, count, &XForm());
}

namespace Detail {

template <unsigned IN, unsigned OUT> Nuvra::CMM::cProcessing* MakeStatic(const Nuvra::CMM::cXForm& xform)
{
    return new tDefCMMProcessing<IN, OUT>(xform);
}

// Instantiates the members of one sample-type pair: one entry per layout pair, built from the
// index functions.
template <int PAIR, std::size_t... I>
constexpr std::array<StaticMember, sizeof...(I)> BuildGeneralSlice(std::index_sequence<I...>)
{
    return { { { GeneralInput(PAIR * kSliceCount + int(I)), GeneralOutput(PAIR * kSliceCount + int(I)),
        &MakeStatic<GeneralInput(PAIR * kSliceCount + int(I)), GeneralOutput(PAIR * kSliceCount + int(I))> }... } };
}
template <int PAIR> constexpr std::array<StaticMember, kSliceCount> BuildGeneralSlice()
{
    return BuildGeneralSlice<PAIR>(std::make_index_sequence<kSliceCount>());
}

template <std::size_t... I>
constexpr std::array<StaticMember, sizeof...(I)> BuildTextureMembers(std::index_sequence<I...>)
{
    return {
        { { TextureInput(int(I)), TextureOutput(int(I)), &MakeStatic<TextureInput(int(I)), TextureOutput(int(I))> }... }
    };
}

// The slice and the lookup's index arithmetic agree.
template <int PAIR> constexpr bool GeneralSliceConsistent(const std::array<StaticMember, kSliceCount>& slice)
{
    for (int i = 0; i < kSliceCount; ++i) {
        unsigned inBytes = 0, outBytes = 0;
        const int inLayout = LayoutIndex(slice[std::size_t(i)].input, inBytes);
        const int outLayout = LayoutIndex(slice[std::size_t(i)].output, outBytes);
        if (inLayout * kLayoutCount + outLayout != i || kTypePairs[PAIR][0] != inBytes
            || kTypePairs[PAIR][1] != outBytes)
            return false;
    }
    return true;
}

} // namespace Detail

} // namespace Nuvra::DataStorage
