#pragma once

#include "datastorage/blend/combinerkernel.h"
#include "datastorage/blend/separableterms.h"

namespace Nuvra::DataStorage {

// Overlay: the hard mix decided by the lower colour, from the premultiplied colours: where the
// lower layer is at most half as bright as its alpha (2 P1 <= a1) twice the product, elsewhere the
// doubled screen (see BlendMath::hardMix). The integer types hold the result near the straight
// hard mix of the two colours (hull), which the premultiplied colours lose at tiny alphas.
struct internalFuncOverlay
{
    static constexpr bool Bounded = false;

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> a12) noexcept
    {
        using namespace BlendMath;
        const wide_t<W> p1 = mul<W>(x1, a1), p2 = mul<W>(x2, a2k);
        if constexpr (W == TypeFloat)
            return hardMix<W>(a1 >= p1 + p1, p1, a1, p2, a2k, a12);
        else
            return hardMix<W>(2u * p1 <= a1, p1, a1, p2, a2k, a12);
    }

    template <int W> static BlendMath::wide_t<W> hull(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> x2) noexcept
    {
        return BlendMath::hardMixOf<W>(x1, x2);
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_overlay final : public DataProcessing_combiner_fn<internalFuncOverlay, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_overlay();
};

// Overlay kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_overlay(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncOverlay, DataProcessing_overlay)

} // namespace Nuvra::DataStorage
