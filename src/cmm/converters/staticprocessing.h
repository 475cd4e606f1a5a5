#pragma once

// Pixel converters compiled for one fixed pair of CMM pixel-format codes. The layouts are
// constants of the type, so unpacking and packing are straight-line code: per pixel the only
// call is the transform's evaluation routine.
//
// Members: 320 general converters (Lab, Gray, RGB, CMYK, each without or with one trailing
// alpha, for the sample-type pairs 16->16, 16->8, 8->16, 8->8 and float->float) and 24 texture
// converters (every static layout to 8-bit BGR, or to BGRA when the input has alpha). Each is
// instantiated once, in the slice of its sample-type pair (staticconverters*.cpp); use the
// factories below to make one.

#include "cmm/converters/cmmformat.h"
#include "cmm/converters/processingsamples.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Nuvra::CMM {

class cXForm;

// The fields of a code as compile-time constants.
template <unsigned CODE> struct tColorFormat
{
    static constexpr unsigned kCode = CODE;
    static constexpr unsigned kBytesField = FormatBytesField(CODE);
    static constexpr int kChannels = FormatChannels(CODE);
    static constexpr int kExtra = FormatExtra(CODE);
    static constexpr int kSamples = FormatSamples(CODE);
    static constexpr int kColorSpace = FormatColorSpace(CODE);
    static constexpr bool kReversed = FormatReversed(CODE);
    static constexpr bool kFirstToLast = FormatFirstToLast(CODE);

    static_assert(kBytesField <= 2, "unsupported sample size");
    using sample_t = std::conditional_t<kBytesField == 0, float,
        std::conditional_t<kBytesField == 1, unsigned char, unsigned short>>;
};

// Conversion loop over an input converter type and an output converter type (both empty).
template <class IN, class OUT> struct tStaticProcessor : IN, OUT
{
    // Converts count pixels through transform; reads no object state.
    void _Do(const void* in, void* out, int count, const cXForm* transform) const;
};

} // namespace Nuvra::CMM

namespace Nuvra::DataStorage {

namespace Detail {

// Slot rules and sample encodings of one code.
template <unsigned CODE> struct tCommonConv : Nuvra::CMM::tColorFormat<CODE>
{
    using F = Nuvra::CMM::tColorFormat<CODE>;
    using sample_t = typename F::sample_t;
    static constexpr bool kLab = F::kColorSpace == Nuvra::CMM::CMMCS_Lab;
    static constexpr bool kHasAlpha = F::kExtra > 0;
    // First extra slot of the input working pixel (grey spreads over slots 0-2) and of the
    // output working pixel.
    static constexpr int kInputAlphaSlot = F::kChannels > 3 ? F::kChannels : 3;
    static constexpr int kOutputAlphaSlot = F::kChannels;

    static_assert(F::kChannels >= 1 && kInputAlphaSlot + F::kExtra <= Nuvra::CMM::CMM_WORKING_PIXEL_SIZE);
    static_assert(!kLab || F::kChannels == 3);

    // Logical index (colour values, then extras) of memory position I.
    template <int I> static constexpr int kLogical = Nuvra::CMM::FormatLogicalIndex(CODE, I, F::kSamples);

    static unsigned short ToWorking(sample_t v, bool colour) noexcept
    {
        if constexpr (kLab)
            return colour ? Nuvra::CMM::Detail::LabToWord(v) : Nuvra::CMM::Detail::ToWord(v);
        else
            return Nuvra::CMM::Detail::ToWord(v);
    }
    static sample_t FromWorking(unsigned short w, bool colour) noexcept
    {
        if constexpr (kLab)
            return colour ? Nuvra::CMM::Detail::LabFromWord<sample_t>(w) : Nuvra::CMM::Detail::FromWord<sample_t>(w);
        else
            return Nuvra::CMM::Detail::FromWord<sample_t>(w);
    }
};

// Unpacks one pixel of CODE into an input working pixel.
template <unsigned CODE> struct InputConvDo
{
    using C = tCommonConv<CODE>;

    static void Unpack(const typename C::sample_t* in, unsigned short* w) noexcept
    {
        UnpackSamples(in, w, std::make_index_sequence<std::size_t(C::kSamples)>());
    }

private:
    template <std::size_t... I>
    static void UnpackSamples(const typename C::sample_t* in, unsigned short* w, std::index_sequence<I...>) noexcept
    {
        (UnpackSample<int(I)>(in, w), ...);
    }
    template <int I> static void UnpackSample(const typename C::sample_t* in, unsigned short* w) noexcept
    {
        constexpr int j = C::template kLogical<I>;
        if constexpr (j >= C::kChannels) {
            w[C::kInputAlphaSlot + j - C::kChannels] = C::ToWorking(in[I], false);
        } else if constexpr (C::kChannels == 1) {
            w[0] = w[1] = w[2] = C::ToWorking(in[I], true);
        } else {
            w[j] = C::ToWorking(in[I], true);
        }
    }
};

// Packs an output working pixel into one pixel of CODE.
template <unsigned CODE> struct OutputConvDo
{
    using C = tCommonConv<CODE>;

    static void Pack(const unsigned short* w, typename C::sample_t* out) noexcept
    {
        PackSamples(w, out, std::make_index_sequence<std::size_t(C::kSamples)>());
    }

private:
    template <std::size_t... I>
    static void PackSamples(const unsigned short* w, typename C::sample_t* out, std::index_sequence<I...>) noexcept
    {
        (PackSample<int(I)>(w, out), ...);
    }
    template <int I> static void PackSample(const unsigned short* w, typename C::sample_t* out) noexcept
    {
        constexpr int j = C::template kLogical<I>;
        out[I] = C::FromWorking(w[j], j < C::kChannels);
    }
};

template <unsigned CODE> struct tInputConv : tCommonConv<CODE>, InputConvDo<CODE>
{
};

template <unsigned CODE> struct tOutputConv : tCommonConv<CODE>, OutputConvDo<CODE>
{
};

} // namespace Detail

// The static converter of one (input code, output code) pair; holds a counted reference to its
// transform, which must have been built for exactly these codes.
template <unsigned IN, unsigned OUT>
class tDefCMMProcessing : public Nuvra::CMM::cProcessing,
                          public Nuvra::CMM::tStaticProcessor<Detail::tInputConv<IN>, Detail::tOutputConv<OUT>>
{
public:
    explicit tDefCMMProcessing(const Nuvra::CMM::cXForm& xform);
    void Do(const void* in, void* out, int count) const override;
};

// ---- the family ----------------------------------------------------------------------------------

// True for the 24 static layouts (Lab, Gray, RGB, CMYK in standard order; float, 8-bit or 16-bit;
// without or with one trailing extra channel).
bool IsStaticLayout(unsigned code) noexcept;
// True when one of the 320 general converters takes exactly this pair.
bool HasStaticProcessing(unsigned inputCode, unsigned outputCode) noexcept;
// A new general static converter for the transform's pair of codes; null when there is none.
// The transform's usability is the caller's to check.
Nuvra::CMM::cProcessing::ptr_t MakeStaticProcessing(const Nuvra::CMM::cXForm& xform);

// Output code of the texture converter for an input layout: 8-bit BGRA (0x60C99) when the input
// has an extra channel, 8-bit BGR (0x60419) otherwise; 0 when no texture converter reads that
// input (only the 24 static layouts are read).
unsigned TextureOutputFormat(unsigned inputCode) noexcept;
// A new texture converter for a transform built from a static layout to
// TextureOutputFormat(input); null (no converter fits the transform's codes) otherwise, and
// null with "XForm not valid\n" for a missing or unusable transform.
Nuvra::CMM::cProcessing::ptr_t GetTextureProcessing(const Nuvra::CMM::cXForm* xform);

} // namespace Nuvra::DataStorage
