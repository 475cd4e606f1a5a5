#pragma once

#include "datastorage/blend/combinerkernel.h"
#include "datastorage/blend/separableterms.h"

namespace Nuvra::DataStorage {

// Divide: B = x1 / x2, full scale wherever x1 >= x2, so that a black upper colour (and black over
// black) gives full scale without a division; the integer quotient truncates. Composited by
// BlendMath::compositeWith.
struct internalFuncDivide
{
    static constexpr bool Bounded = false;

    template <int W> static BlendMath::wide_t<W> blend(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> x2) noexcept
    {
        using namespace BlendMath;
        if (x1 >= x2)
            return Full<W>;
        if constexpr (W == TypeFloat)
            return x1 / x2; // NaN operands fail the test above and stay NaN
        else
            return x1 * Full<W> / x2; // x2 > x1 >= 0
    }

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> /*a12*/) noexcept
    {
        return BlendMath::compositeWith<W>(blend<W>(x1, x2), x1, a1, x2, a2k);
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_divide final : public DataProcessing_combiner_fn<internalFuncDivide, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_divide();
};

// Divide kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_divide(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncDivide, DataProcessing_divide)

} // namespace Nuvra::DataStorage
