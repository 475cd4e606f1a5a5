#pragma once

#include "datastorage/blend/combinerkernel.h"

namespace Nuvra::DataStorage {

// Color Burn: B = 1 - min(1, (1 - x1) / x2), T = a12 B, N = S + a12 - min(1, (1 - x1) / x2) a12.
// The case is chosen on the rounded premultiplied upper colour P2: where it is 0 (x2 is 0, or
// vanishes under a faint alpha) there is nothing to divide by and T is a12 when the lower colour
// is at full scale as premultiplied (P1 = a1), else 0. The quotient rounds half up.
struct internalFuncColorBurn
{
    static constexpr bool Bounded = false;

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> a12) noexcept
    {
        using namespace BlendMath;
        const wide_t<W> p1 = mul<W>(x1, a1), p2 = mul<W>(x2, a2k);
        const wide_t<W> s = crossTerms<W>(p1, p2, a1, a2k);
        if (isZero<W>(p2))
            return p1 == a1 ? s + a12 : s;
        if constexpr (W == TypeFloat) {
            const float q = (1.0f - x1) / x2;
            const float m = 1.0f < q ? 1.0f : q;
            return (s + a12) - (m * a12 + 0.0f);
        } else {
            // p2 != 0 implies x2 >= 1; the dividend is at most 65535 x 65535 + 32767.
            const std::uint32_t q = ((Full<W> - x1) * Full<W> + x2 / 2u) / x2;
            return s + a12 - mul<W>(q < Full<W> ? q : Full<W>, a12);
        }
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_color_burn final : public DataProcessing_combiner_fn<internalFuncColorBurn, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_color_burn();
};

// Color Burn kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_color_burn(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncColorBurn, DataProcessing_color_burn)

} // namespace Nuvra::DataStorage
