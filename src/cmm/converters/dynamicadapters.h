#pragma once

// The adapters of the dynamic converters: cProcessing::tAdapter over a sample type, a
// converter type (which selects the Lab rules of its set) and a layout key. Each moves one
// pixel between its memory layout and a working pixel; the key is a constant of the type, so
// the loops inside carry no tests of the layout.
//
// Layout keys: bits 10-11 are the order bits of the code; KEY_ONE_CHANNEL marks a
// one-colour-channel input whose value is spread over working slots 0-2 (extras from slot 3);
// KEY_LAB marks the Lab rules for the first three samples.

#include "cmm/converters/cmmformat.h"
#include "cmm/converters/dynamicprocessing.h"
#include "cmm/converters/processingsamples.h"

#include <type_traits>

namespace Nuvra::CMM {

template <unsigned V> struct Int2Type
{
    static constexpr unsigned value = V;
};

inline constexpr unsigned KEY_ONE_CHANNEL = 0x100000;
inline constexpr unsigned KEY_LAB = 0x200000;

// Most samples a code can describe (15 colour + 7 extra); bounds the adapters' scratch pixels.
inline constexpr int CMM_MAX_SAMPLES = 22;

template <class T, class Conv, class Key> struct cProcessing::tAdapter
{
    static constexpr unsigned kKey = Key::value;
    static constexpr unsigned kOrder = kKey & CMM_ORDER_MASK;
    static constexpr bool kLab = (kKey & KEY_LAB) != 0;
    static constexpr bool kOneChannel = (kKey & KEY_ONE_CHANNEL) != 0;
    static constexpr bool kImageSet = Conv::kImageSet;

    static_assert(std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short> || std::is_same_v<T, float>);
    static_assert(!(kLab && kOneChannel));
    // The engine's Lab rules are for CIE float samples only.
    static_assert(!kLab || kImageSet || std::is_same_v<T, float>);

    // Logical index of the sample at memory position i of a pixel of k samples.
    static constexpr int Logical(int i, int k) noexcept { return FormatLogicalIndex(kOrder, i, k); }

    static unsigned short LabToWorking(T v, int logical) noexcept
    {
        if constexpr (kImageSet)
            return Detail::LabToWord(v);
        else
            return logical == 0 ? Detail::CIELabLToWord(v) : Detail::CIELabABToWord(v);
    }
    static T LabFromWorking(unsigned short w, int logical) noexcept
    {
        if constexpr (kImageSet)
            return Detail::LabFromWord<T>(w);
        else
            return logical == 0 ? Detail::CIELabLFromWord(w) : Detail::CIELabABFromWord(w);
    }

    static const void* Unpack(const void* in, unsigned short* values, int k) noexcept
    {
        const T* src = static_cast<const T*>(in);
        if constexpr (kLab) {
            // Logical order first, then L, a, b by the Lab rules and the rest as general samples.
            T scratch[CMM_MAX_SAMPLES];
            k = k < CMM_MAX_SAMPLES ? k : CMM_MAX_SAMPLES;
            for (int i = 0; i < k; ++i)
                scratch[Logical(i, k)] = src[i];
            const int lab = k < 3 ? k : 3;
            for (int j = 0; j < lab; ++j)
                values[j] = LabToWorking(scratch[j], j);
            for (int j = lab; j < k; ++j)
                values[j] = Detail::ToWord(scratch[j]);
        } else if constexpr (kOneChannel) {
            for (int i = 0; i < k; ++i) {
                const int j = Logical(i, k);
                const unsigned short w = Detail::ToWord(src[i]);
                if (j == 0)
                    values[0] = values[1] = values[2] = w;
                else
                    values[j + 2] = w;
            }
        } else {
            for (int i = 0; i < k; ++i)
                values[Logical(i, k)] = Detail::ToWord(src[i]);
        }
        return src + k;
    }

    // The output working pixel holds the colour values from slot 0 and the extras right after
    // them, so a one-channel pack is the general pack of its order.
    static void* Pack(const unsigned short* values, void* out, int k) noexcept
    {
        T* dst = static_cast<T*>(out);
        if constexpr (kLab) {
            T scratch[CMM_MAX_SAMPLES];
            // Codes of larger pixels get no adapter; the cap keeps the scratch pixel in bounds.
            k = k < CMM_MAX_SAMPLES ? k : CMM_MAX_SAMPLES;
            for (int j = 0; j < k; ++j)
                scratch[j] = j < 3 ? LabFromWorking(values[j], j) : Detail::FromWord<T>(values[j]);
            for (int i = 0; i < k; ++i)
                dst[i] = scratch[Logical(i, k)];
        } else {
            for (int i = 0; i < k; ++i)
                dst[i] = Detail::FromWord<T>(values[Logical(i, k)]);
        }
        return dst + k;
    }
};

namespace Detail {

// Layout key of a code for a converter of the given set and direction; false when no adapter
// fits (DynamicLayoutSupported). The sample size is not checked here.
bool DynamicLayoutKey(unsigned code, bool input, bool imageSet, unsigned& key) noexcept;

template <class T, class Conv, unsigned KEY> auto AdapterOf() noexcept
{
    using A = cProcessing::tAdapter<T, Conv, Int2Type<KEY>>;
    if constexpr (Conv::kInput)
        return &A::Unpack;
    else
        return &A::Pack;
}

// The adapter of sample type T and layout key for converter type Conv.
template <class T, class Conv>
auto AdapterByKey(unsigned key) noexcept -> std::conditional_t<Conv::kInput, UnpackFn, PackFn>
{
    constexpr bool labRules = Conv::kImageSet || std::is_same_v<T, float>;
    switch (key) {
    case 0x000:
        return AdapterOf<T, Conv, 0x000>();
    case 0x400:
        return AdapterOf<T, Conv, 0x400>();
    case 0x800:
        return AdapterOf<T, Conv, 0x800>();
    case 0xC00:
        return AdapterOf<T, Conv, 0xC00>();
    case KEY_ONE_CHANNEL | 0x000:
        return AdapterOf<T, Conv, KEY_ONE_CHANNEL | 0x000>();
    case KEY_ONE_CHANNEL | 0x400:
        return AdapterOf<T, Conv, KEY_ONE_CHANNEL | 0x400>();
    case KEY_ONE_CHANNEL | 0x800:
        return AdapterOf<T, Conv, KEY_ONE_CHANNEL | 0x800>();
    case KEY_ONE_CHANNEL | 0xC00:
        return AdapterOf<T, Conv, KEY_ONE_CHANNEL | 0xC00>();
    default:
        break;
    }
    if constexpr (labRules) {
        switch (key) {
        case KEY_LAB | 0x000:
            return AdapterOf<T, Conv, KEY_LAB | 0x000>();
        case KEY_LAB | 0x400:
            return AdapterOf<T, Conv, KEY_LAB | 0x400>();
        case KEY_LAB | 0x800:
            return AdapterOf<T, Conv, KEY_LAB | 0x800>();
        case KEY_LAB | 0xC00:
            return AdapterOf<T, Conv, KEY_LAB | 0xC00>();
        default:
            break;
        }
    }
    return nullptr;
}

} // namespace Detail

} // namespace Nuvra::CMM
