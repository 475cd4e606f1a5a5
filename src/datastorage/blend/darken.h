#pragma once

#include "datastorage/blend/combinerkernel.h"

namespace Nuvra::DataStorage {

// Darken: where both layers are present the darker colour, weighted by both alphas, formed as the
// smaller of the two premultiplied candidates a1 (x2 a2k) and a2k (x1 a1); N = S + that. The 8-bit
// working type forms the candidates and the cross terms from unrounded three-factor products.
struct internalFuncDarken
{
    static constexpr bool Bounded = true;

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> /*a12*/) noexcept
    {
        using namespace BlendMath;
        if constexpr (W == TypeU8) {
            const std::uint32_t upper = mul3(a1, a2k, x2), lower = mul3(a2k, a1, x1);
            return crossTerms3(x1, a1, x2, a2k) + (upper < lower ? upper : lower);
        } else {
            const wide_t<W> p1 = mul<W>(x1, a1), p2 = mul<W>(x2, a2k);
            const wide_t<W> upper = mul<W>(a1, p2), lower = mul<W>(a2k, p1);
            return crossTerms<W>(p1, p2, a1, a2k) + (upper < lower ? upper : lower);
        }
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_darken final : public DataProcessing_combiner_fn<internalFuncDarken, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_darken();
};

// Darken kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_darken(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncDarken, DataProcessing_darken)

} // namespace Nuvra::DataStorage
