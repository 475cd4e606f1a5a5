#pragma once

#include "datastorage/blend/combinerkernel.h"

#include <cstdint>

namespace Nuvra::DataStorage {

// Exclusion: x1 + x2 - 2 x1 x2 where both layers are present, N = L + E with the uncovered part
// L (the cross terms, their sum rounded once) and the blended part E = a2k P1 + a1 P2 - 2 P1 P2:
// the cross products rounded each, the doubled product truncated (64-bit in the 16-bit type, where
// it needs 33 bits). In float E adds the negated doubled product to the summed cross products.
struct internalFuncExclusion
{
    static constexpr bool Bounded = false;

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> /*a12*/) noexcept
    {
        using namespace BlendMath;
        const wide_t<W> p1 = mul<W>(x1, a1), p2 = mul<W>(x2, a2k);
        const wide_t<W> l = crossTerms<W>(p1, p2, a1, a2k);
        if constexpr (W == TypeFloat) {
            const float e = ((p2 * -2.0f) * p1) + ((a1 * p2 + 0.0f) + (p1 * a2k + 0.0f));
            return l + e;
        } else {
            const std::uint64_t twice = 2u * std::uint64_t(p1) * p2 / Full<W>;
            const std::int64_t e = std::int64_t(mul<W>(p1, a2k)) + mul<W>(p2, a1) - std::int64_t(twice);
            return l + std::uint32_t(e > 0 ? e : 0); // never negative: the cross products bound the doubled one
        }
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_exclusion final : public DataProcessing_combiner_fn<internalFuncExclusion, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_exclusion();
};

// Exclusion kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_exclusion(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncExclusion, DataProcessing_exclusion)

} // namespace Nuvra::DataStorage
