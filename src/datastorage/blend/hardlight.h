#pragma once

#include "datastorage/blend/combinerkernel.h"
#include "datastorage/blend/separableterms.h"

namespace Nuvra::DataStorage {

// Hard Light: Overlay with the roles of the colours exchanged, the upper colour deciding
// (2 P2 <= a2k multiplies). The 8-bit working type rounds the premultiplied colours and the cross
// terms of two-factor products; the integer types hold the result near the straight hard mix of
// the two colours (hull), so that mid-grey over mid-grey stays mid-grey at tiny alphas.
struct internalFuncHardLight
{
    static constexpr bool Bounded = false;

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> a12) noexcept
    {
        using namespace BlendMath;
        const wide_t<W> p1 = mul<W>(x1, a1), p2 = mul<W>(x2, a2k);
        if constexpr (W == TypeFloat)
            return hardMix<W>(a2k >= p2 + p2, p1, a1, p2, a2k, a12);
        else
            return hardMix<W>(2u * p2 <= a2k, p1, a1, p2, a2k, a12);
    }

    template <int W> static BlendMath::wide_t<W> hull(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> x2) noexcept
    {
        return BlendMath::hardMixOf<W>(x2, x1);
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_hard_light final : public DataProcessing_combiner_fn<internalFuncHardLight, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_hard_light();
};

// Hard Light kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_hard_light(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncHardLight, DataProcessing_hard_light)

} // namespace Nuvra::DataStorage
