#pragma once

#include "baseprocessing.h"
#include "elementtraits.h"

namespace Nuvra::DataStorage {

// R = A + (B - A) x M x k: moves from A (mask 0) toward B (full mask, k = 1). Arguments A, B, M.
// The working type is the widest of A, B and M; the pair type the wider of A and B. With a full
// coefficient or a uniform mask the interpolation runs in the pair type.
template <int R, int A, int B, int M>
class DataProcessing_ipol3 final : public BaseDataProcessing
{
public:
    static constexpr int PairType = widerType(A, B);
    static constexpr int WorkType = widerType(PairType, M);
    using Work = elem_t<WorkType>;

    // What CheckMonotone hands to the next Process call; Process resets it to General.
    enum PieceCase : int {
        General = 0,     // mask product with the coefficient, interpolation in the working type
        FullCoeff = 1,   // the coefficient is full: the mask interpolates in the pair type
        UniformMask = 2, // one mask product for the piece, interpolation in the pair type
    };

    DataProcessing_ipol3();

    void SetCoeff(float value) override;
    int ArgumentType(unsigned index) const override;
    bool AlwaysCheckMonotone() const override;

    using BaseDataProcessing::CheckMonotone;
    using BaseDataProcessing::Process;
    int CheckMonotone(const void* a, const void* b, const void* m) const override;
    void Process(void* r, const void* a, const void* b, const void* m, const SizeT<int>& size,
                 int tile) const override;

    // The coefficient clamped to 0..1 in the working type.
    Work typedCoeff() const noexcept { return m_typedCoeff; }
    int pieceCase() const noexcept { return m_pieceCase; }

private:
    Work m_typedCoeff;
    mutable int m_pieceCase = General;
};

// The colour of a mixture of two colour-and-alpha sources under a mask scaled by the coefficient:
// colours weighted by their alphas are interpolated and divided by the interpolated alpha.
// Arguments: colour A, alpha A (both of type A), colour B, alpha B (both of type B), mask.
// The result never leaves the range between the two colours, each converted to R.
template <int R, int A, int B, int M>
class DataProcessing_ipol5 final : public BaseDataProcessing
{
public:
    static constexpr bool FloatWork = R == TypeFloat || A == TypeFloat || B == TypeFloat || M == TypeFloat;
    static constexpr int WorkType = FloatWork ? TypeFloat : TypeU16;
    static constexpr int AlphaType = widerType(A, B);

    DataProcessing_ipol5() : BaseDataProcessing(1.0f) {}

    int ArgumentType(unsigned index) const override;

    using BaseDataProcessing::CheckMonotone;
    using BaseDataProcessing::Process;
    int CheckMonotone(const void* colorA, const void* alphaA, const void* colorB, const void* alphaB,
                      const void* mask) const override;
    void Process(void* r, const void* colorA, const void* alphaA, const void* colorB, const void* alphaB,
                 const void* mask, const SizeT<int>& size, int tile) const override;
};

ProcessingPtr GetDataProcessing_ipol3(int r, int a, int b, int m);
ProcessingPtr GetDataProcessing_ipol5(int r, int a, int b, int m);

// All 81 tuples of each are instantiated in processingipol.cpp.
#define NUVRA_IPOL_M(R, A, B) \
    extern template class DataProcessing_ipol3<R, A, B, TypeU8>; \
    extern template class DataProcessing_ipol3<R, A, B, TypeU16>; \
    extern template class DataProcessing_ipol3<R, A, B, TypeFloat>; \
    extern template class DataProcessing_ipol5<R, A, B, TypeU8>; \
    extern template class DataProcessing_ipol5<R, A, B, TypeU16>; \
    extern template class DataProcessing_ipol5<R, A, B, TypeFloat>;
#define NUVRA_IPOL_B(R, A) NUVRA_IPOL_M(R, A, TypeU8) NUVRA_IPOL_M(R, A, TypeU16) NUVRA_IPOL_M(R, A, TypeFloat)
#define NUVRA_IPOL_A(R) NUVRA_IPOL_B(R, TypeU8) NUVRA_IPOL_B(R, TypeU16) NUVRA_IPOL_B(R, TypeFloat)
NUVRA_IPOL_A(TypeU8)
NUVRA_IPOL_A(TypeU16)
NUVRA_IPOL_A(TypeFloat)
#undef NUVRA_IPOL_A
#undef NUVRA_IPOL_B
#undef NUVRA_IPOL_M

} // namespace Nuvra::DataStorage
