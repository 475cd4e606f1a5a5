#pragma once

#include "datastorage/blend/combinerkernel.h"

namespace Nuvra::DataStorage {

// Screen: the screen of the two premultiplied colours, N = P1 + P2 - P1 P2, which is the
// source-over composite with x1 + x2 - x1 x2 where the layers overlap; never darker than either.
struct internalFuncScreen
{
    static constexpr bool Bounded = false;

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> /*a12*/) noexcept
    {
        using namespace BlendMath;
        const wide_t<W> p1 = mul<W>(x1, a1), p2 = mul<W>(a2k, x2);
        return (p1 + p2) - mul<W>(p2, p1);
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_screen final : public DataProcessing_combiner_fn<internalFuncScreen, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_screen();
};

// Screen kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_screen(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncScreen, DataProcessing_screen)

} // namespace Nuvra::DataStorage
