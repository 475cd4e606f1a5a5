#pragma once

#include "datastorage/blend/combinerkernel.h"

namespace Nuvra::DataStorage {

// Multiply: where both layers are present the product of the colours, never lighter than either;
// T = P1 x P2 from the rounded premultiplied colours, N = S + T.
struct internalFuncMultiply
{
    static constexpr bool Bounded = false;

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> /*a12*/) noexcept
    {
        using namespace BlendMath;
        const wide_t<W> p1 = mul<W>(x1, a1), p2 = mul<W>(x2, a2k);
        return crossTerms<W>(p1, p2, a1, a2k) + mul<W>(p1, p2);
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_multiply final : public DataProcessing_combiner_fn<internalFuncMultiply, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_multiply();
};

// Multiply kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_multiply(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncMultiply, DataProcessing_multiply)

} // namespace Nuvra::DataStorage
