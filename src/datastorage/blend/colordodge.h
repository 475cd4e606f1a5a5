#pragma once

#include "datastorage/blend/combinerkernel.h"

namespace Nuvra::DataStorage {

// Color Dodge: B = min(1, x1 / (1 - x2)) while the upper colour is below full scale as seen
// through its alpha (P2 < a2k), else 1 where the premultiplied lower colour is not 0 and 0 where
// it is; N = S + a1 a2k B (8-bit: one rounded three-factor product; 16-bit: a12 x B). The
// division by 1 - x2 is only reached below full scale. The quotient rounds half up.
struct internalFuncColorDodge
{
    static constexpr bool Bounded = false;

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> a12) noexcept
    {
        using namespace BlendMath;
        const wide_t<W> p1 = mul<W>(x1, a1), p2 = mul<W>(x2, a2k);
        const wide_t<W> t2 = crossTerms<W>(p1, p2, a1, a2k);
        if constexpr (W == TypeFloat) {
            if (a2k > p2) {
                const float q = x1 / (1.0f - x2);
                return t2 + (a12 * (1.0f < q ? 1.0f : q) + 0.0f);
            }
            return p1 != 0.0f ? a12 + t2 : p2 * (1.0f - a1) + 0.0f;
        } else {
            if (p2 < a2k) {
                const std::uint32_t d = Full<W> - x2; // not 0: p2 < a2k implies x2 below full scale
                std::uint32_t b = (x1 * Full<W> + d / 2u) / d;
                b = b < Full<W> ? b : Full<W>;
                return (W == TypeU8 ? mul3(a1, a2k, b) : mul<W>(a12, b)) + t2;
            }
            return p1 != 0 ? a12 + t2 : t2;
        }
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_color_dodge final : public DataProcessing_combiner_fn<internalFuncColorDodge, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_color_dodge();
};

// Color Dodge kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_color_dodge(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncColorDodge, DataProcessing_color_dodge)

} // namespace Nuvra::DataStorage
