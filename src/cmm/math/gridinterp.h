#pragma once

// Interpolation in the multidimensional 16-bit grid of a colour lookup table. The grid itself
// belongs to the caller: node (k0, ..., kn-1) starts at entry k0 x stride[n-1] + ... +
// kn-1 x stride[0] and holds nOutputs consecutive values; input 0 varies slowest.

#include <cstdint>

namespace Nuvra::CMM {

class cIpol3D
{
public:
    // Intermediate results of the recursive evaluators hold at most this many outputs.
    static constexpr int MaxOutputs = 16;
    static constexpr int MaxInputs = 8;

    using Evaluator
        = void (cIpol3D::*)(const unsigned short* in, unsigned short* out, const unsigned short* grid) const;

    cIpol3D() = default;
    cIpol3D(int gridPoints, int inputs, int outputs, bool tetrahedral);

    void swap(cIpol3D& other) noexcept;

    // The evaluator for the input count: 1, 3 (trilinear or tetrahedral) and 4 to 8 inputs.
    // Other counts are logged and give nullptr, as do output counts outside 1..16.
    Evaluator CalcEvaluator() const;

    void Eval1Input(const unsigned short* in, unsigned short* out, const unsigned short* grid) const;
    void Eval3Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const;
    void EvalTetrahedral16(const unsigned short* in, unsigned short* out, const unsigned short* grid) const;
    void Eval4Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const;
    void Eval5Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const;
    void Eval6Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const;
    void Eval7Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const;
    void Eval8Inputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const;

    // Grid entry index of the node that the input hits exactly (1, 3 or 4 channels), else -1.
    int PatchLUTIndex(const unsigned short in[], int channels) const;

    int GridPoints() const { return nGridPoints; }
    int Inputs() const { return nInputs; }
    int Outputs() const { return nOutputs; }
    int Domain() const { return domain; }
    int Stride(int i) const { return stride[i]; }
    bool Tetrahedral() const { return tetrahedral; }
    void SetTetrahedral(bool on) { tetrahedral = on; }

private:
    template <int N> void EvalNInputs(const unsigned short* in, unsigned short* out, const unsigned short* grid) const;

    int32_t nGridPoints = 0;
    int32_t nInputs = 0;
    int32_t nOutputs = 0;
    int32_t domain = 0;
    int32_t stride[8] = {};
    bool tetrahedral = false;
};

inline void swap(cIpol3D& a, cIpol3D& b) noexcept
{
    a.swap(b);
}

} // namespace Nuvra::CMM
