#pragma once

#include "datastorage/blend/blendarithmetic.h"
#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/elementtraits.h"

namespace Nuvra::DataStorage {

// What every separable blend kernel offers beyond the engine's operation: the inverted flag,
// with which a kernel blends the complements of the colours and complements its result (the
// combiners set it for the modes that CMYK planes blend inverted).
class CombinerKernelBase : public BaseDataProcessing
{
public:
    using BaseDataProcessing::BaseDataProcessing;

    bool inverted() const noexcept { return m_inverted; }
    // Set before the kernel is handed to a driver, never while it runs.
    void setInverted(bool on) noexcept { m_inverted = on; }

private:
    bool m_inverted = false;
};

// Sets the inverted flag of a kernel that a separable blend factory made; any other operation is
// the caller's error (fatal).
void SetCombinerInverted(BaseDataProcessing& kernel, bool inverted);

// The frame of the separable blend kernels (Darken to Divide): composites an upper colour x2 with
// alpha or mask a2, scaled by the coefficient k, over a lower colour x1 with alpha a1, and writes
// the result colour:
//   a2k = a2 k,  a12 = a1 a2k,  alpha = a1 + a2k - a12,  colour = N / alpha (full scale when N >= alpha)
// where the mode's blend function Func forms the numerator N, the result colour premultiplied by
// alpha. Operands: result R, x1, a1, x2, a2 (channel-type codes; a1 shares x1's type). Only the
// colour is written: the caller unites the alphas afterwards.
//
// Everything is computed in the working type, the widest of the argument types (R takes no
// part), with the exact roundings of BlendMath; a float result stored into an integer channel is
// saturated to 0..1 first. Where the upper layer does not reach (a2 k is 0) the result is x1
// converted straight into R, exactly as the driver's copy of a uniformly transparent upper tile,
// so a pixel keeps its colour whatever the tiling. Modes whose result lies between the two colours
// (Func::Bounded) are held there against rounding; modes with a Func::hull blend value are held
// between the two colours and that value in the integer working types.
//
// No state changes while the kernel runs: one configured kernel may serve several drivers at once.
template <class Func, int R, int X1, int A1, int X2, int A2>
class DataProcessing_combiner_fn : public CombinerKernelBase
{
    static_assert(X1 == A1, "the lower colour and alpha share one type");

public:
    static constexpr int WorkType = widerType(widerType(X1, X2), A2);
    using Work = elem_t<WorkType>;

    DataProcessing_combiner_fn();

    // Stores k in coeff and k clamped to 0..1 in the working type (NaN gives 0).
    void SetCoeff(float k) override;
    int ArgumentType(unsigned index) const override;
    // True at zero coefficient: every piece is then a copy of x1.
    bool AlwaysCheckMonotone() const override;

    using BaseDataProcessing::CheckMonotone;
    using BaseDataProcessing::Process;
    // 1 (the piece is x1) at zero coefficient or a uniform a2 of 0; -1 when all four tiles are
    // uniform; else 0.
    int CheckMonotone(const void* x1, const void* a1, const void* x2, const void* a2) const override;
    void Process(void* r, const void* x1, const void* a1, const void* x2, const void* a2, const SizeT<int>& size,
        int tile) const override;

    Work workCoeff() const noexcept { return m_workCoeff; }

private:
    Work m_workCoeff;
};

// The factory body shared by the separable modes: x1 and a1 of different types is the caller's
// error (fatal); a code other than -1, -2, -3 reports "( R, X1, X2 ) unsupported parameters type"
// and gives null, which the caller must test before using the kernel.
template <template <int, int, int, int> class Op>
ProcessingPtr makeCombinerKernel(int r, int x1, int a1, int x2, int a2)
{
    if (x1 != a1) {
        qFatal("Assert x1 channelType same as a1 channelType\n");
        return ProcessingPtr();
    }
    return tGetDataProcessing4<Op>(r, x1, x2, a2);
}

// Declares and defines the 81 instances of a mode (its class template over its blend function):
// NUVRA_COMBINER_EXTERN in the mode's header, NUVRA_COMBINER_INSTANTIATE in one file per lower
// type, so that the three files compile side by side and the factory compiles none of them.
#define NUVRA_COMBINER_DECLARE_(Func, Mode, R, X, X2, A2)                                                              \
    extern template class DataProcessing_combiner_fn<Func, R, X, X, X2, A2>;                                           \
    extern template class Mode<R, X, X, X2, A2>;
#define NUVRA_COMBINER_EXTERN(Func, Mode)                                                                              \
    NUVRA_ENGINE_EACH3_(NUVRA_COMBINER_DECLARE_, Func, Mode, TypeU8)                                                   \
    NUVRA_ENGINE_EACH3_(NUVRA_COMBINER_DECLARE_, Func, Mode, TypeU16)                                                  \
    NUVRA_ENGINE_EACH3_(NUVRA_COMBINER_DECLARE_, Func, Mode, TypeFloat)
#define NUVRA_COMBINER_DEFINE_(Func, Mode, X, R, X2, A2)                                                               \
    template class DataProcessing_combiner_fn<Func, R, X, X, X2, A2>;                                                  \
    template class Mode<R, X, X, X2, A2>;
#define NUVRA_COMBINER_INSTANTIATE(Func, Mode, X) NUVRA_ENGINE_EACH3_(NUVRA_COMBINER_DEFINE_, Func, Mode, X)

} // namespace Nuvra::DataStorage
