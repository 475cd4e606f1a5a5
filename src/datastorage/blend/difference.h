#pragma once

#include "datastorage/blend/combinerkernel.h"

namespace Nuvra::DataStorage {

// Difference: |x1 - x2| where both layers are present, formed as N = P1 + P2 - 2 min(a2k P1, a1 P2)
// from the rounded premultiplied colours and the separately rounded cross products (which never
// exceed P1 and P2, so N is never negative); float subtracts the doubled minimum from P1 + P2.
struct internalFuncDifference
{
    static constexpr bool Bounded = false;

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> /*a12*/) noexcept
    {
        using namespace BlendMath;
        const wide_t<W> p1 = mul<W>(x1, a1), p2 = mul<W>(x2, a2k);
        const wide_t<W> q1 = mul<W>(a2k, p1), q2 = mul<W>(a1, p2);
        const wide_t<W> m = q2 < q1 ? q2 : q1;
        if constexpr (W == TypeFloat)
            return (p1 + p2) + -2.0f * m;
        else
            return p1 + p2 - 2u * m;
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_difference final : public DataProcessing_combiner_fn<internalFuncDifference, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_difference();
};

// Difference kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_difference(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncDifference, DataProcessing_difference)

} // namespace Nuvra::DataStorage
