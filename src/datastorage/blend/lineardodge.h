#pragma once

#include "datastorage/blend/combinerkernel.h"

namespace Nuvra::DataStorage {

// Linear Dodge: B = min(1, x1 + x2), N = a1 a2k B + cross terms. The 8-bit working type forms
// both parts from three-factor products rounded once; the 16-bit one from products of two,
// (a1 B) then x a2k; the float one clamps the sum without a branch, by absolute values.
struct internalFuncPlus
{
    static constexpr bool Bounded = false;

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> /*a12*/) noexcept
    {
        using namespace BlendMath;
        if constexpr (W == TypeFloat) {
            const float s = x1 + x2;
            const float o = __builtin_fabsf(s) + s; // 2 max(s, 0)
            const float b = ((o + 2.0f) - __builtin_fabsf(o + (-2.0f))) * 0.25f; // min(max(s, 0), 1)
            const float t1 = (b * a1) * a2k;
            return crossTerms<W>(x1 * a1, x2 * a2k, a1, a2k) + t1;
        } else {
            const std::uint32_t b = x1 + x2 < Full<W> ? x1 + x2 : Full<W>;
            if constexpr (W == TypeU8)
                return mul3(a1, a2k, b) + crossTerms3(x1, a1, x2, a2k);
            else
                return mul<W>(mul<W>(a1, b), a2k) + crossTerms<W>(mul<W>(x1, a1), mul<W>(x2, a2k), a1, a2k);
        }
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_plus final : public DataProcessing_combiner_fn<internalFuncPlus, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_plus();
};

// Linear Dodge kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_plus(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncPlus, DataProcessing_plus)

} // namespace Nuvra::DataStorage
