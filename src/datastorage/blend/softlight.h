#pragma once

#include "datastorage/blend/combinerkernel.h"

#include <cmath>

namespace Nuvra::DataStorage {

// Soft Light: the soft-light operator of SVG compositing on premultiplied colours (Dca = P1,
// Da = a1, Sca = P2, Sa = a2k) with the straight lower colour m = x1. Every working type forms the
// term and the numerator in single precision, in the order written; the integer types bring their
// values in by the rounded reciprocal of full scale and round the numerator back to an integer
// once (halves up) before the frame's integer division.
struct internalFuncSoftLight
{
    static constexpr bool Bounded = false;

    // The soft-light term: A where 2 Sca <= Sa, else B (the polynomial) where 4 Dca <= Da, else C
    // (the square root of the straight lower colour).
    static float term(float m, float da, float dca, float sa, float sca) noexcept
    {
        const float s2 = sca + sca;
        if (sa >= s2)
            return (((1.0f - m) * (s2 - sa)) + sa) * dca;
        const float p = dca * sa;
        const float q = (s2 - sa) * da;
        if (da >= dca * 4.0f) {
            const float m4 = m * 4.0f;
            const float u = (m4 + 1.0f) * m4;
            const float v = (m + (-1.0f)) * u;
            const float w = (m * 7.0f) + v;
            return p + (w * q);
        }
        return p + (q * (std::sqrt(m) - m));
    }

    template <int W>
    static BlendMath::wide_t<W> numerator(BlendMath::wide_t<W> x1, BlendMath::wide_t<W> a1, BlendMath::wide_t<W> x2,
        BlendMath::wide_t<W> a2k, BlendMath::wide_t<W> /*a12*/) noexcept
    {
        if constexpr (W == TypeFloat) {
            const float dca = x1 * a1, sca = x2 * a2k;
            const float t = term(x1, a1, dca, a2k, sca);
            return (((1.0f - a2k) * dca + (1.0f - a1) * sca) + 0.0f) + t;
        } else {
            constexpr float unit = W == TypeU8 ? c255 : c65535;
            constexpr float full = W == TypeU8 ? 255.0f : 65535.0f;
            const float m = float(x1) * unit, da = float(a1) * unit, sa = float(a2k) * unit;
            const float dca = m * da, sca = (float(x2) * unit) * sa;
            const float t = term(m, da, dca, sa, sca);
            const float n = (((1.0f - da) * sca) + (dca * (1.0f - sa))) + t;
            const float v = n * full + 0.5f; // n is never negative
            return v > 0.0f ? BlendMath::wide_t<W>(v) : 0u;
        }
    }
};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_soft_light final : public DataProcessing_combiner_fn<internalFuncSoftLight, R, X1, A1, X2, A2>
{
public:
    // Defined with the instances, so that the factory compiles none of them.
    DataProcessing_soft_light();
};

// Soft Light kernels for the result, x1, a1, x2 and a2 codes (see makeCombinerKernel).
ProcessingPtr GetDataProcessing_soft_light(int r, int x1, int a1, int x2, int a2);

NUVRA_COMBINER_EXTERN(internalFuncSoftLight, DataProcessing_soft_light)

} // namespace Nuvra::DataStorage
