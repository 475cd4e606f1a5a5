#pragma once

#include "datastorage/blend/combinerkernel.h"
#include "datastorage/blend/separableterms.h"

namespace Nuvra::DataStorage {

// Subtract: B = x1 - x2 where the lower colour is the brighter, else 0 (a NaN gives 0), composited
// by BlendMath::compositeWith.
struct internalFuncSubtract
{
    static constexpr bool Bounded = false;

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> /*a12*/) noexcept
    {
        using namespace BlendMath;
        const wide_t<W> b = x1 > x2 ? wide_t<W>(x1 - x2) : wide_t<W>(0);
        return compositeWith<W>(b, x1, a1, x2, a2k);
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_subtract final : public DataProcessing_combiner_fn<internalFuncSubtract, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_subtract();
};

// Subtract kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_subtract(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncSubtract, DataProcessing_subtract)

} // namespace Nuvra::DataStorage
