#pragma once

#include "cmm/math/cie.h"
#include "cmm/math/gammatable.h"
#include "cmm/math/gridinterp.h"
#include "cmm/profile/icctypes.h"

#include <QFlags>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Nuvra::CMM {

struct sTagIO;
class cProcessing;
class cProfile;

// Stage bits of a cLUT.
enum eLUT_Flags : unsigned int {
    LUT_HAS_MATRIX = 0x0001, // first matrix (no offset) on channels 0..2; mft1/mft2 matrix
    LUT_HAS_CURVES1 = 0x0002, // curves on the input channels (input tables, A of mAB, B of mBA)
    LUT_HAS_GRID = 0x0004, // grid interpolation
    LUT_HAS_CURVES2 = 0x0008, // curves on the output channels, last stage
    LUT_HAS_MATRIX3 = 0x0400, // input-side matrix plus offset, before the grid (mBA)
    LUT_HAS_CURVES3 = 0x0800, // input-side M curves (mBA)
    LUT_HAS_MATRIX4 = 0x1000, // output-side matrix plus offset, after the grid (mAB)
    LUT_HAS_CURVES4 = 0x2000, // output-side M curves (mAB)
    LUT_LAB_V4_TO_V2_OUT = 0x4000, // outputs 0..2 from the v4 to the v2 16-bit Lab encoding
    LUT_LAB_V2_TO_V4_IN = 0x8000, // inputs 0..2 from the v2 to the v4 16-bit Lab encoding
};

// Options of cLUT::Sample3DGrid.
enum eSampler_Flags : unsigned int {
    SAMPLER_HAS_CURVES1 = 0x2,
    SAMPLER_HAS_CURVES2 = 0x8,
    SAMPLER_INSPECT = 0x40000000,
};
Q_DECLARE_FLAGS(SamplerFlags, eSampler_Flags)
Q_DECLARE_OPERATORS_FOR_FLAGS(SamplerFlags)

// Multi-stage lookup table: up to 16 unsigned 16-bit inputs to up to 16 outputs through optional
// curves, fixed-point matrices and a grid, framed by optional Lab encoding changes.
//
// Stage order of the full evaluation:
//   Lab v2->v4 in, matrix (+gray-axis correction), curves 1, matrix 3 + offset, curves 3,
//   grid, curves 4, matrix 4 + offset, curves 2, Lab v4->v2 out.
//
// A table is usable (IsUsable) when it has an evaluation routine and non-zero channel counts.
// Tables that are inconsistent or too large (more than kMaxChannels channels, grid points other
// than 0..kMaxGridPoints, more than kMaxGridSamples samples, curve sets whose tables are
// empty or of differing lengths) get no evaluation routine and are never allocated.
class cLUT
{
public:
    static constexpr int kMaxChannels = 16;
    static constexpr int kMaxGridPoints = 255;
    static constexpr std::int64_t kMaxGridSamples = std::int64_t(1) << 26;

    // Evaluation routine: in holds the input channels, out receives the output channels.
    using Evaluator = void (cLUT::*)(const unsigned short* in, unsigned short* out) const;
    // Grid evaluator of the interpolator (null without a usable grid).
    using GridEvaluator = cIpol3D::Evaluator;
    // Sampler of Sample3DGrid: returns 0 to stop.
    using Sampler = int (*)(const unsigned short* in, unsigned short* out, void* cargo);

    // Empty table: no stage, identity matrices, zero offsets and channels, 'mft2', precision 2,
    // no evaluation routine.
    cLUT();
    // Table with a zeroed grid of gridPoints per axis (0: no grid) and the given channel counts.
    cLUT(int gridPoints, int inputChannels, int outputChannels, bool tetrahedral);
    // Copies all members; of the curve sets, curves 1 and 3 for the input channels and curves 2
    // and 4 for the output channels.
    cLUT(const cLUT& other);
    cLUT(cLUT&& other) noexcept;
    cLUT& operator=(const cLUT& other);
    cLUT& operator=(cLUT&& other) noexcept;
    ~cLUT();
    void swap(cLUT& other) noexcept;

    // Sets both channel counts; a non-zero point count sets the grid flag and resizes the grid to
    // outputs x points^inputs samples (existing samples kept, new ones 0); 0 removes the grid.
    // A grid beyond the limits is not allocated and leaves the table unusable.
    cLUT& Set3DGrid(int gridPoints, int inputChannels, int outputChannels, bool tetrahedral);
    // set 1 and 3: one table per input channel; sets 2 and 4: one per output channel. Copies the
    // tables and sets the stage bit. Other set numbers only recompute the routines.
    cLUT& SetLinearTable(int set, const cGammaTable* tables);
    void SetTetrahedralCLUT(bool tetrahedral);
    // which: LUT_HAS_MATRIX (offset unused), LUT_HAS_MATRIX3 or LUT_HAS_MATRIX4. An identity
    // matrix (with a zero offset for 3 and 4) clears the stage.
    cLUT& SetMatrix(eLUT_Flags which, const mat33fixed_t& m, const vec3fixed_t& offset);
    // Chooses the grid evaluator and the evaluation routine from the flags.
    void CalcEvaluators();

    // Evaluation; only valid on a usable table.
    void Eval(const unsigned short* in, unsigned short* out) const { (this->*m_evaluator)(in, out); }
    Evaluator GetEvaluator() const { return m_evaluator; }
    bool IsUsable() const { return m_evaluator != nullptr && m_nInputs > 0 && m_nOutputs > 0; }

    // Writes outputCount values of out into the grid node that in hits exactly (1, 3 or 4 inputs).
    // Does nothing for tables with curves 1 or inputs between nodes.
    void PatchLUT(const unsigned short* in, const unsigned short* out, int outputCount, int inputCount);
    // Newton search for the device values (3 inputs, or 3 plus the fixed K of target[3]) whose
    // Lab output comes closest to the Lab target; result receives four values. hint[3] != 0 makes
    // hint[0..2] the start. Returns the remaining colour difference, 0 for an unusable table.
    float EvalReverse(const unsigned short* target, unsigned short* result, const unsigned short* hint) const;
    // Visits every grid node in sample order; the sampler computes or inspects the outputs.
    bool Sample3DGrid(Sampler sampler, void* cargo, QFlags<eSampler_Flags> flags);
    // Sampler options matching this table's curve stages (curves 1 and 2).
    QFlags<eSampler_Flags> SamplerFlags() const
    {
        QFlags<eSampler_Flags> flags;
        if (HasStage(LUT_HAS_CURVES1))
            flags |= SAMPLER_HAS_CURVES1;
        if (HasStage(LUT_HAS_CURVES2))
            flags |= SAMPLER_HAS_CURVES2;
        return flags;
    }

    // --- Tables computed by running transforms ---
    // May install curves 1: the tone response of the neutral axis through the converters,
    // run in order (GRAY/RGB to GRAY/RGB), or the Lab prelinearisation for Lab input.
    void ComputePrelinearizationTables(const cProcessing** converters, int count);
    // Replaces this table by the soft-proof preview table (PCS Lab to the proof device and
    // back), or by an empty table when a transform cannot be built.
    void ComputeSoftProof(const cProfile* proof, icRenderingIntent intent, const cProfile* lab);
    // Replaces this table by the gamut-check table of the gamut profile (addressed by the
    // input profile's device values, or by PCS Lab when input is null), or by an empty table.
    void ComputeGamutWithInput(
        const cProfile* input, const cProfile* gamut, icRenderingIntent intent, const cProfile* lab);
    // Grid samplers of the two tables above; context is the table's own sampling state.
    static int SampleSoftProofNode(const unsigned short in[], unsigned short out[], void* context);
    static int SampleGamutNode(const unsigned short in[], unsigned short out[], void* context);
    // Out-of-gamut value of a gamut-check node from the first and second round-trip colour
    // differences: 0 inside the gamut, growing with the error beyond the threshold; rounded
    // (+0.5, truncated) and clamped to 0..65535, NaN gives 0.
    static unsigned short GamutErrorValue(double dE1, double dE2, double threshold) noexcept;

    // --- Access for the ICC reader and writer, the transforms and the tests ---
    unsigned int Flags() const { return m_flags; }
    bool HasStage(eLUT_Flags bit) const { return (m_flags & bit) != 0; }
    // Sets or clears LUT_LAB_V4_TO_V2_OUT / LUT_LAB_V2_TO_V4_IN (other bits are ignored) and
    // recomputes the routines.
    void SetLabEncoding(unsigned int labBits, bool on);
    bool GrayAxisCorrection() const { return m_grayAxisCorrection != 0; }
    void SetGrayAxisCorrection(bool on) { m_grayAxisCorrection = on ? 1 : 0; }

    int InputChannels() const { return m_nInputs; }
    int OutputChannels() const { return m_nOutputs; }
    int GridPoints() const { return m_ipol.GridPoints(); }
    bool IsTetrahedral() const { return m_ipol.Tetrahedral(); }
    const cIpol3D& Interpolator() const { return m_ipol; }
    GridEvaluator GetGridEvaluator() const { return m_gridEvaluator; }

    // True when the evaluation routine is the grid alone (transforms then call the interpolator directly).
    bool IsBareGrid() const { return m_evaluator == &cLUT::EvalLUT_CLUT; }

    // Grid samples (outputs x points^inputs of them, input 0 slowest).
    const unsigned short* GridData() const { return m_grid.data(); }
    unsigned short* GridData() { return m_grid.data(); }
    std::size_t GridSize() const { return m_grid.size(); }

    // set 1..4; null for any other set. 16 tables each; only the first channel-count are used.
    const cGammaTable* Curves(int set) const;
    // LUT_HAS_MATRIX, LUT_HAS_MATRIX3 or LUT_HAS_MATRIX4 (anything else: the first matrix).
    const mat33fixed_t& Matrix(eLUT_Flags which) const;
    // LUT_HAS_MATRIX3 or LUT_HAS_MATRIX4 (anything else: a zero offset).
    const vec3fixed_t& Offset(eLUT_Flags which) const;

    // ICC tag type the table was read as and is written as ('mft1', 'mft2', 'mAB ', 'mBA ').
    unsigned int TagType() const { return m_tagType; }
    void SetTagType(unsigned int type) { m_tagType = type; }
    // Bytes per grid sample in the version 4 form (1 or 2).
    unsigned int GridPrecision() const { return m_gridPrecision; }
    void SetGridPrecision(unsigned int precision) { m_gridPrecision = precision; }

    // Sample count outputs x points^inputs, or -1 when it is beyond the limits above.
    static std::int64_t GridSampleCount(int gridPoints, int inputChannels, int outputChannels);

    // ICC tag forms; defined with the ICC reader and writer.
    bool Load(sTagIO& io);
    bool Load_8(sTagIO& io);
    bool Load_16(sTagIO& io);
    bool Load_AtoB_V4(sTagIO& io);
    bool Load_BtoA_V4(sTagIO& io);
    bool Save(sTagIO& io) const;
    bool Save_8(sTagIO& io) const;
    bool Save_16(sTagIO& io) const;
    bool Save_AtoB_V4(sTagIO& io) const;
    bool Save_BtoA_V4(sTagIO& io) const;

private:
    bool CurvesConsistent(int set, int channels) const;
    bool IsConsistent() const;

    void EvalLUT_Empty(const unsigned short* in, unsigned short* out) const;
    void EvalLUT_CLUT(const unsigned short* in, unsigned short* out) const;
    void EvalLUT_TL1_CLUT(const unsigned short* in, unsigned short* out) const;
    void EvalLUT_Full(const unsigned short* in, unsigned short* out) const;
    // Fixed-count forms (NI, NO > 0); 0 means the table's own count.
    template <int NI, int NO> void EvalLUT_Empty_XX(const unsigned short* in, unsigned short* out) const;
    template <int NI, int NO> void EvalLUT_TL1_CLUT_XX(const unsigned short* in, unsigned short* out) const;
    template <int NI, int NO> void EvalLUT_Full_XX(const unsigned short* in, unsigned short* out) const;

    unsigned int m_flags = 0;
    unsigned char m_grayAxisCorrection = 0;
    mat33fixed_t m_matrix = mat33fixed_t::Identity();
    int m_nInputs = 0;
    cLinearIpol1D m_ipol1;
    cGammaTable m_curves1[kMaxChannels];
    cIpol3D m_ipol;
    std::vector<unsigned short> m_grid;
    GridEvaluator m_gridEvaluator = nullptr;
    int m_nOutputs = 0;
    cLinearIpol1D m_ipol2;
    cGammaTable m_curves2[kMaxChannels];
    mat33fixed_t m_matrix3 = mat33fixed_t::Identity();
    vec3fixed_t m_offset3;
    cLinearIpol1D m_ipol3;
    cGammaTable m_curves3[kMaxChannels];
    mat33fixed_t m_matrix4 = mat33fixed_t::Identity();
    vec3fixed_t m_offset4;
    cLinearIpol1D m_ipol4;
    cGammaTable m_curves4[kMaxChannels];
    unsigned int m_tagType = icSigLut16Type;
    unsigned int m_gridPrecision = 2;
    Evaluator m_evaluator = nullptr;
};

inline void swap(cLUT& a, cLUT& b) noexcept
{
    a.swap(b);
}

} // namespace Nuvra::CMM
