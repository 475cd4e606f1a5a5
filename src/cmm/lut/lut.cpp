/*
 * Turns a pixel of 16-bit words into another through optional stages: Lab recoding, matrices,
 * curve sets and an interpolated grid. The setters store stage data and record the stages present
 * in m_flags; CalcEvaluators then validates the table and caches pointers to the routine that fits
 * the flags and channel counts. A null m_evaluator marks a table that cannot be evaluated.
 * Set3DGrid fixes the channel counts, so it has to come before SetLinearTable, which copies as
 * many curves as there are channels. EvalReverse finds inputs by running the table forward
 * repeatedly, while Sample3DGrid and PatchLUT rewrite grid nodes in place.
 */
#include "cmm/lut/lut.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <new>

namespace Nuvra::CMM {

namespace {

// These bits recode words at the ends of the pipeline. CalcEvaluators masks them out when it looks
// for real stages, and SetLabEncoding may change no others.
constexpr unsigned int kLabBits = LUT_LAB_V4_TO_V2_OUT | LUT_LAB_V2_TO_V4_IN;

// 0..65535 onto 0..65536 (16.16 fixed point).
inline std::int32_t toFixed1616(unsigned int v)
{
    // The quotient is 0 up to 32767 and 1 from 32768, so 65535 becomes exactly 65536 (1.0) and
    // 32768 becomes 32769.
    return std::int32_t(v + (v + 0x7FFF) / 0xFFFF);
}

// Back from 16.16, clipped to 0..65535. Arithmetic shift: negative values round toward -inf.
inline unsigned short fromFixed1616(std::int64_t r)
{
    // Undoes toFixed1616 exactly: 65536 gives 65535, 32769 gives 32768, and 32767 stays as it is.
    // A small negative such as -1 is left at -1 by the subtraction and then clipped to 0.
    return ClipToWord(r - ((r + 0x7FFF) >> 16));
}

// Channels 0..2 through a fixed-point matrix and an optional offset. Summed in 64 bits: matrix
// results and offsets read from files may each reach the ends of the 32-bit range.
inline void applyMatrix(unsigned short* v, const mat33fixed_t& m, const vec3fixed_t* offset)
{
    // All three inputs are copied before v is overwritten, because each result depends on all of
    // them.
    vec3fixed_t x;
    x[0] = toFixed1616(v[0]);
    x[1] = toFixed1616(v[1]);
    x[2] = toFixed1616(v[2]);
    const vec3fixed_t r = m * x;
    for (int c = 0; c < 3; ++c) {
        const std::int64_t s = std::int64_t(r[c]) + (offset ? std::int64_t((*offset)[c]) : 0);
        v[c] = fromFixed1616(s);
    }
}

inline unsigned short labV2ToV4(unsigned short v)
{
    // Scales by 257/256, rounded: 0xFF00 becomes 0xFFFF. From 0xFF01 the quotient would be 65536,
    // which wraps to 0 in 16 bits, hence the early cap.
    return v >= 0xFF01 ? 0xFFFF : static_cast<unsigned short>((unsigned(v) * 257 + 128) >> 8);
}

inline unsigned short labV4ToV2(unsigned short v)
{
    // The inverse scale, 256/257 rounded to nearest: 0xFFFF gives 0xFF00. The result cannot exceed
    // 0xFF00, so no cap is needed.
    return static_cast<unsigned short>((unsigned(v) * 256 + 128) / 257);
}

// x in 0..1 quantised to 16 bits, half away from zero; NaN gives 0.
inline unsigned short quantise(float x)
{
    return RoundClipWord(double(x * 65535.0f));
}

inline float clamp01(float v)
{
    if (!(v > 0.0f))
        return 0.0f; // also NaN
    return v > 1.0f ? 1.0f : v;
}

} // namespace

// ---- construction ---------------------------------------------------------------------------

cLUT::cLUT() = default;

cLUT::cLUT(int gridPoints, int inputChannels, int outputChannels, bool tetrahedral)
{
    Set3DGrid(gridPoints, inputChannels, outputChannels, tetrahedral);
}

// Copies just the curves the channel counts call for; the remaining entries stay
// default-constructed. The cached routine pointers can be copied as they are: they are pointers to
// members, applied to the new object's own m_ipol and m_grid at each call.
cLUT::cLUT(const cLUT& other)
    : m_flags(other.m_flags)
    , m_grayAxisCorrection(other.m_grayAxisCorrection)
    , m_matrix(other.m_matrix)
    , m_nInputs(other.m_nInputs)
    , m_ipol1(other.m_ipol1)
    , m_ipol(other.m_ipol)
    , m_grid(other.m_grid)
    , m_gridEvaluator(other.m_gridEvaluator)
    , m_nOutputs(other.m_nOutputs)
    , m_ipol2(other.m_ipol2)
    , m_matrix3(other.m_matrix3)
    , m_offset3(other.m_offset3)
    , m_ipol3(other.m_ipol3)
    , m_matrix4(other.m_matrix4)
    , m_offset4(other.m_offset4)
    , m_ipol4(other.m_ipol4)
    , m_tagType(other.m_tagType)
    , m_gridPrecision(other.m_gridPrecision)
    , m_evaluator(other.m_evaluator)
{
    const int nIn = std::clamp(m_nInputs, 0, kMaxChannels);
    const int nOut = std::clamp(m_nOutputs, 0, kMaxChannels);
    for (int i = 0; i < nIn; ++i) {
        m_curves1[i] = other.m_curves1[i];
        m_curves3[i] = other.m_curves3[i];
    }
    for (int i = 0; i < nOut; ++i) {
        m_curves2[i] = other.m_curves2[i];
        m_curves4[i] = other.m_curves4[i];
    }
}

cLUT::cLUT(cLUT&& other) noexcept
{
    // The source is left with the freshly constructed state of this object, not with a partly
    // moved one.
    swap(other);
}

cLUT& cLUT::operator=(const cLUT& other)
{
    if (this != &other) {
        // The copy is made before anything here changes, so a failed allocation leaves this table
        // as it was. The old contents go away with the local.
        cLUT copy(other);
        swap(copy);
    }
    return *this;
}

cLUT& cLUT::operator=(cLUT&& other) noexcept
{
    if (this != &other) {
        // Going through a temporary frees the old contents here, instead of handing them to the
        // source as a plain swap would.
        cLUT tmp(std::move(other));
        swap(tmp);
    }
    return *this;
}

cLUT::~cLUT() = default;

// Flags, counts, data and the cached routine pointers have to travel together, since
// CalcEvaluators is not run afterwards. A member added to the class must be added here and to the
// copy constructor.
void cLUT::swap(cLUT& other) noexcept
{
    using std::swap;
    swap(m_flags, other.m_flags);
    swap(m_grayAxisCorrection, other.m_grayAxisCorrection);
    swap(m_matrix, other.m_matrix);
    swap(m_nInputs, other.m_nInputs);
    swap(m_ipol1, other.m_ipol1);
    m_ipol.swap(other.m_ipol);
    m_grid.swap(other.m_grid);
    swap(m_gridEvaluator, other.m_gridEvaluator);
    swap(m_nOutputs, other.m_nOutputs);
    swap(m_ipol2, other.m_ipol2);
    swap(m_matrix3, other.m_matrix3);
    swap(m_offset3, other.m_offset3);
    swap(m_ipol3, other.m_ipol3);
    swap(m_matrix4, other.m_matrix4);
    swap(m_offset4, other.m_offset4);
    swap(m_ipol4, other.m_ipol4);
    // Covers the full arrays, not just the channels in use, because the two tables may have
    // different counts.
    for (int i = 0; i < kMaxChannels; ++i) {
        m_curves1[i].swap(other.m_curves1[i]);
        m_curves2[i].swap(other.m_curves2[i]);
        m_curves3[i].swap(other.m_curves3[i]);
        m_curves4[i].swap(other.m_curves4[i]);
    }
    swap(m_tagType, other.m_tagType);
    swap(m_gridPrecision, other.m_gridPrecision);
    swap(m_evaluator, other.m_evaluator);
}

// ---- setters --------------------------------------------------------------------------------

std::int64_t cLUT::GridSampleCount(int gridPoints, int inputChannels, int outputChannels)
{
    // A result of -1 means refused, while 0 is a real count, as for zero grid points with at least
    // one input. For 33 points, 3 inputs and 3 outputs the result is 33 x 33 x 33 x 3 = 107811.
    if (gridPoints < 0 || gridPoints > kMaxGridPoints || inputChannels < 0 || inputChannels > kMaxChannels
        || outputChannels < 0 || outputChannels > kMaxChannels)
        return -1;
    std::int64_t count = outputChannels;
    for (int i = 0; i < inputChannels; ++i) {
        count *= gridPoints; // at most 2^26 x 255 before the check: no overflow
        // Tested after each factor rather than at the end, which is what keeps the running product
        // within 64 bits.
        if (count > kMaxGridSamples)
            return -1;
    }
    return count;
}

// Sets the channel counts even when gridPoints is 0 and no grid is wanted. Curves stored earlier
// are not resized, so after a change of counts they may fail CurvesConsistent until they are set
// again.
cLUT& cLUT::Set3DGrid(int gridPoints, int inputChannels, int outputChannels, bool tetrahedral)
{
    const bool countsOk
        = inputChannels >= 0 && inputChannels <= kMaxChannels && outputChannels >= 0 && outputChannels <= kMaxChannels;
    // Counts the table cannot hold are not stored; the table is left with no channels.
    m_nInputs = countsOk ? inputChannels : 0;
    m_nOutputs = countsOk ? outputChannels : 0;

    if (gridPoints == 0) {
        m_flags &= ~unsigned(LUT_HAS_GRID);
        // Swapping with an empty temporary releases the memory; clear() would keep the capacity.
        std::vector<unsigned short>().swap(m_grid);
        m_ipol = cIpol3D(0, m_nInputs, m_nOutputs, tetrahedral);
    } else {
        // Set before the size is known to be acceptable, and left set on refusal. The flag
        // together with zero grid points is what IsConsistent rejects.
        m_flags |= LUT_HAS_GRID;
        const std::int64_t count = countsOk ? GridSampleCount(gridPoints, inputChannels, outputChannels) : -1;
        bool ok = count >= 0;
        if (ok) {
            try {
                // The zero fill applies to added entries only; samples already in the vector keep
                // their values.
                m_grid.resize(std::size_t(count), 0);
            } catch (const std::bad_alloc&) {
                ok = false;
            }
        }
        if (ok) {
            m_ipol = cIpol3D(gridPoints, m_nInputs, m_nOutputs, tetrahedral);
        } else {
            // Refused: nothing allocated, and the grid stage stays inconsistent so that the
            // table gets no evaluation routine.
            std::vector<unsigned short>().swap(m_grid);
            m_ipol = cIpol3D(0, m_nInputs, m_nOutputs, tetrahedral);
        }
    }
    CalcEvaluators();
    return *this;
}

// Sets 1 and 3 hold one curve per input, sets 2 and 4 one per output, and tables must supply that
// many. An unknown set number or null tables stores nothing.
cLUT& cLUT::SetLinearTable(int set, const cGammaTable* tables)
{
    cGammaTable* dst = nullptr;
    cLinearIpol1D* ipol = nullptr;
    unsigned int bit = 0;
    int n = 0;
    switch (set) {
    case 1:
        dst = m_curves1;
        ipol = &m_ipol1;
        bit = LUT_HAS_CURVES1;
        n = m_nInputs;
        break;
    case 2:
        dst = m_curves2;
        ipol = &m_ipol2;
        bit = LUT_HAS_CURVES2;
        n = m_nOutputs;
        break;
    case 3:
        dst = m_curves3;
        ipol = &m_ipol3;
        bit = LUT_HAS_CURVES3;
        n = m_nInputs;
        break;
    case 4:
        dst = m_curves4;
        ipol = &m_ipol4;
        bit = LUT_HAS_CURVES4;
        n = m_nOutputs;
        break;
    default:
        break;
    }
    if (dst && tables) {
        n = std::clamp(n, 0, kMaxChannels);
        for (int i = 0; i < n; ++i)
            dst[i] = tables[i];
        // Entry counts up to 65535 in practice; a larger table is not addressable by the
        // 16.16 interpolation and is left inconsistent (CurvesConsistent).
        const std::size_t entries = n > 0 ? tables[0].Size() : 0;
        // The first curve's entry count stands for the whole set. If another curve has a different
        // size, CurvesConsistent fails and the table gets no routine.
        ipol->Set(entries <= std::size_t(INT32_MAX) ? int(entries) : 0);
        m_flags |= bit;
    }
    CalcEvaluators();
    return *this;
}

void cLUT::SetTetrahedralCLUT(bool tetrahedral)
{
    if (tetrahedral == m_ipol.Tetrahedral())
        return;
    m_ipol.SetTetrahedral(tetrahedral);
    // The cached grid routine was picked under the previous setting, so it must be picked again.
    // Without a grid no such routine is cached.
    if (m_flags & LUT_HAS_GRID)
        CalcEvaluators();
}

cLUT& cLUT::SetMatrix(eLUT_Flags which, const mat33fixed_t& m, const vec3fixed_t& offset)
{
    // A matrix within 1e-4 of identity is dropped as a stage, small deviations included, so that
    // CalcEvaluators can choose a shorter routine.
    const bool identity = m.IsEqual(mat33fixed_t::Identity(), 1e-4f);
    switch (which) {
    // This stage has no offset: the argument is ignored, and evaluation passes none.
    case LUT_HAS_MATRIX:
        if (identity) {
            if (m_flags & LUT_HAS_MATRIX) {
                m_flags &= ~unsigned(LUT_HAS_MATRIX);
                m_matrix = mat33fixed_t::Identity();
            }
        } else {
            m_flags |= LUT_HAS_MATRIX;
            m_matrix = m;
        }
        break;
    case LUT_HAS_MATRIX3:
    case LUT_HAS_MATRIX4: {
        mat33fixed_t& dm = which == LUT_HAS_MATRIX3 ? m_matrix3 : m_matrix4;
        vec3fixed_t& dof = which == LUT_HAS_MATRIX3 ? m_offset3 : m_offset4;
        // An identity matrix with a non-zero offset still shifts values, so the stage goes only
        // when both are neutral.
        if (identity && offset == vec3fixed_t {}) {
            if (m_flags & which) {
                m_flags &= ~unsigned(which);
                dm = mat33fixed_t::Identity();
                dof = vec3fixed_t {};
            }
        } else {
            m_flags |= which;
            dm = m;
            dof = offset;
        }
        break;
    }
    default:
        break;
    }
    CalcEvaluators();
    return *this;
}

void cLUT::SetLabEncoding(unsigned int labBits, bool on)
{
    // Masking keeps a caller from switching stage flags without supplying the stage's data.
    labBits &= kLabBits;
    if (on)
        m_flags |= labBits;
    else
        m_flags &= ~labBits;
    CalcEvaluators();
}

// ---- accessors ------------------------------------------------------------------------------

const cGammaTable* cLUT::Curves(int set) const
{
    switch (set) {
    case 1:
        return m_curves1;
    case 2:
        return m_curves2;
    case 3:
        return m_curves3;
    case 4:
        return m_curves4;
    default:
        return nullptr;
    }
}

const mat33fixed_t& cLUT::Matrix(eLUT_Flags which) const
{
    if (which == LUT_HAS_MATRIX3)
        return m_matrix3;
    if (which == LUT_HAS_MATRIX4)
        return m_matrix4;
    return m_matrix;
}

const vec3fixed_t& cLUT::Offset(eLUT_Flags which) const
{
    // Static because a reference is returned; it serves the first matrix, which has no offset of
    // its own.
    static const vec3fixed_t zero {};
    if (which == LUT_HAS_MATRIX3)
        return m_offset3;
    if (which == LUT_HAS_MATRIX4)
        return m_offset4;
    return zero;
}

// ---- routine choice -------------------------------------------------------------------------

bool cLUT::CurvesConsistent(int set, int channels) const
{
    // Expects a set number from 1 to 4; any other would select the fourth interpolator and a null
    // curve array.
    const cLinearIpol1D* ipol = set == 1 ? &m_ipol1 : set == 2 ? &m_ipol2 : set == 3 ? &m_ipol3 : &m_ipol4;
    const cGammaTable* curves = Curves(set);
    // Every curve of the set is read with the set's one entry count.
    if (ipol->count < 1 || ipol->count > 65536)
        return false;
    for (int i = 0; i < channels; ++i)
        if (curves[i].Size() != std::size_t(ipol->count))
            return false;
    return true;
}

// Evaluation hands raw pointers to the curves and the grid without their lengths, so the sizes
// must be proved to match here, before a routine is chosen.
bool cLUT::IsConsistent() const
{
    if (m_nInputs < 0 || m_nInputs > kMaxChannels || m_nOutputs < 0 || m_nOutputs > kMaxChannels)
        return false;
    if (m_flags & LUT_HAS_GRID) {
        const int points = m_ipol.GridPoints();
        if (points < 1 || m_ipol.Inputs() != m_nInputs || m_ipol.Outputs() != m_nOutputs)
            return false;
        // Recomputed from the interpolator's points and the table's counts, so a grid vector of
        // any other length is refused.
        const std::int64_t count = GridSampleCount(points, m_nInputs, m_nOutputs);
        if (count < 0 || std::size_t(count) != m_grid.size())
            return false;
    }
    if ((m_flags & LUT_HAS_CURVES1) && !CurvesConsistent(1, m_nInputs))
        return false;
    if ((m_flags & LUT_HAS_CURVES3) && !CurvesConsistent(3, m_nInputs))
        return false;
    if ((m_flags & LUT_HAS_CURVES2) && !CurvesConsistent(2, m_nOutputs))
        return false;
    if ((m_flags & LUT_HAS_CURVES4) && !CurvesConsistent(4, m_nOutputs))
        return false;
    return true;
}

namespace {

// Index of a fixed-count routine: 1, 3 or 4 channels; -1 otherwise.
inline int countIndex(int n)
{
    return n == 1 ? 0 : n == 3 ? 1 : n == 4 ? 2 : -1;
}

} // namespace

void cLUT::CalcEvaluators()
{
    // Cleared first so that each early return below leaves the table marked unusable instead of
    // keeping a routine chosen for its former state.
    m_gridEvaluator = nullptr;
    m_evaluator = nullptr;
    if (!IsConsistent())
        return;
    if (m_flags & LUT_HAS_GRID) {
        m_gridEvaluator = m_ipol.CalcEvaluator();
        if (!m_gridEvaluator)
            return; // input count the interpolator does not support: not usable
    }

    const int ii = countIndex(m_nInputs);
    const int oi = countIndex(m_nOutputs);
    // The templates exist for 1, 3 and 4 channels. With 3 inputs and 4 outputs, ii is 1 and oi is
    // 2, which selects the <3, 4> entry; other counts use the routines that read the counts at run
    // time.
    const bool fixed = ii >= 0 && oi >= 0;

    // Lab bits alone do not count as a stage, and such a table copies its words unchanged. A Lab
    // bit beside a grid fails the exact comparisons below and leads to the full routine, which
    // does the recoding.
    if ((m_flags & ~kLabBits) == 0) {
        static constexpr Evaluator table[3][3] = {
            { &cLUT::EvalLUT_Empty_XX<1, 1>, &cLUT::EvalLUT_Empty_XX<1, 3>, &cLUT::EvalLUT_Empty_XX<1, 4> },
            { &cLUT::EvalLUT_Empty_XX<3, 1>, &cLUT::EvalLUT_Empty_XX<3, 3>, &cLUT::EvalLUT_Empty_XX<3, 4> },
            { &cLUT::EvalLUT_Empty_XX<4, 1>, &cLUT::EvalLUT_Empty_XX<4, 3>, &cLUT::EvalLUT_Empty_XX<4, 4> },
        };
        m_evaluator = fixed ? table[ii][oi] : &cLUT::EvalLUT_Empty;
    } else if (m_flags == LUT_HAS_GRID) {
        m_evaluator = &cLUT::EvalLUT_CLUT;
    } else if (m_flags == (LUT_HAS_GRID | LUT_HAS_CURVES1)) {
        static constexpr Evaluator table[3][3] = {
            { &cLUT::EvalLUT_TL1_CLUT_XX<1, 1>, &cLUT::EvalLUT_TL1_CLUT_XX<1, 3>, &cLUT::EvalLUT_TL1_CLUT_XX<1, 4> },
            { &cLUT::EvalLUT_TL1_CLUT_XX<3, 1>, &cLUT::EvalLUT_TL1_CLUT_XX<3, 3>, &cLUT::EvalLUT_TL1_CLUT_XX<3, 4> },
            { &cLUT::EvalLUT_TL1_CLUT_XX<4, 1>, &cLUT::EvalLUT_TL1_CLUT_XX<4, 3>, &cLUT::EvalLUT_TL1_CLUT_XX<4, 4> },
        };
        m_evaluator = fixed ? table[ii][oi] : &cLUT::EvalLUT_TL1_CLUT;
    } else {
        static constexpr Evaluator table[2][2] = {
            { &cLUT::EvalLUT_Full_XX<3, 3>, &cLUT::EvalLUT_Full_XX<3, 4> },
            { &cLUT::EvalLUT_Full_XX<4, 3>, &cLUT::EvalLUT_Full_XX<4, 4> },
        };
        // This table has no single-channel entries, so indices shift down by one: 3 inputs and 4
        // outputs give table[0][1]. One channel on either side uses the general routine.
        m_evaluator = (ii >= 1 && oi >= 1) ? table[ii - 1][oi - 1] : &cLUT::EvalLUT_Full;
    }
}

// ---- evaluation -----------------------------------------------------------------------------

template <int NI, int NO> void cLUT::EvalLUT_Empty_XX(const unsigned short* in, unsigned short* out) const
{
    // A template count of 0 means that the count is read from the table. Surplus inputs are
    // dropped and surplus outputs set to 0: one input and three outputs give v, 0, 0.
    const int ni = NI > 0 ? NI : m_nInputs;
    const int no = NO > 0 ? NO : m_nOutputs;
    const int n = std::min(ni, no);
    for (int i = 0; i < n; ++i)
        out[i] = in[i];
    for (int i = ni; i < no; ++i)
        out[i] = 0;
}

template <int NI, int NO> void cLUT::EvalLUT_TL1_CLUT_XX(const unsigned short* in, unsigned short* out) const
{
    const int ni = NI > 0 ? NI : m_nInputs;
    unsigned short v[kMaxChannels];
    for (int i = 0; i < ni; ++i)
        v[i] = m_ipol1.Eval016(in[i], m_curves1[i].Data());
    (m_ipol.*m_gridEvaluator)(v, out, m_grid.data());
}

// Runs the flagged stages in this order: Lab recoding, matrix, curves 1, matrix 3, curves 3, grid,
// curves 4, matrix 4, curves 2, Lab recoding. Set 2 comes last among the curves despite its
// number.
template <int NI, int NO> void cLUT::EvalLUT_Full_XX(const unsigned short* in, unsigned short* out) const
{
    const int ni = NI > 0 ? NI : m_nInputs;
    const int no = NO > 0 ? NO : m_nOutputs;
    const unsigned int flags = m_flags;
    // Zeroed so that the three-channel stages read defined values on narrower tables.
    unsigned short v[kMaxChannels] = {};
    unsigned short w[kMaxChannels] = {};

    for (int i = 0; i < ni; ++i)
        v[i] = in[i];
    if (flags & LUT_LAB_V2_TO_V4_IN) {
        v[0] = labV2ToV4(v[0]);
        v[1] = labV2ToV4(v[1]);
        v[2] = labV2ToV4(v[2]);
    }
    if (flags & LUT_HAS_MATRIX) {
        // Takes effect only together with the first matrix. It lowers channels 1 and 2 by 128, so
        // 32896 becomes 32768, and stops at 0 because the unsigned words would otherwise wrap.
        if (m_grayAxisCorrection) {
            v[1] = v[1] >= 128 ? static_cast<unsigned short>(v[1] - 128) : 0;
            v[2] = v[2] >= 128 ? static_cast<unsigned short>(v[2] - 128) : 0;
        }
        applyMatrix(v, m_matrix, nullptr);
    }
    if (flags & LUT_HAS_CURVES1)
        for (int i = 0; i < ni; ++i)
            v[i] = m_ipol1.Eval016(v[i], m_curves1[i].Data());
    if (flags & LUT_HAS_MATRIX3)
        applyMatrix(v, m_matrix3, &m_offset3);
    if (flags & LUT_HAS_CURVES3)
        for (int i = 0; i < ni; ++i)
            v[i] = m_ipol3.Eval016(v[i], m_curves3[i].Data());

    if (flags & LUT_HAS_GRID) {
        (m_ipol.*m_gridEvaluator)(v, w, m_grid.data());
    } else {
        // Without a grid the channels pass straight across; outputs beyond the inputs keep the 0
        // from the initialiser and still go through the later stages.
        const int n = std::min(ni, no);
        for (int i = 0; i < n; ++i)
            w[i] = v[i];
    }

    if (flags & LUT_HAS_CURVES4)
        for (int o = 0; o < no; ++o)
            w[o] = m_ipol4.Eval016(w[o], m_curves4[o].Data());
    if (flags & LUT_HAS_MATRIX4)
        applyMatrix(w, m_matrix4, &m_offset4);
    if (flags & LUT_HAS_CURVES2)
        for (int o = 0; o < no; ++o)
            w[o] = m_ipol2.Eval016(w[o], m_curves2[o].Data());
    if (flags & LUT_LAB_V4_TO_V2_OUT) {
        w[0] = labV4ToV2(w[0]);
        w[1] = labV4ToV2(w[1]);
        w[2] = labV4ToV2(w[2]);
    }
    // The later stages work in w because the three-channel ones may touch entries beyond no,
    // whereas out receives exactly no words.
    for (int o = 0; o < no; ++o)
        out[o] = w[o];
}

void cLUT::EvalLUT_Empty(const unsigned short* in, unsigned short* out) const
{
    EvalLUT_Empty_XX<0, 0>(in, out);
}

void cLUT::EvalLUT_CLUT(const unsigned short* in, unsigned short* out) const
{
    (m_ipol.*m_gridEvaluator)(in, out, m_grid.data());
}

void cLUT::EvalLUT_TL1_CLUT(const unsigned short* in, unsigned short* out) const
{
    EvalLUT_TL1_CLUT_XX<0, 0>(in, out);
}

void cLUT::EvalLUT_Full(const unsigned short* in, unsigned short* out) const
{
    EvalLUT_Full_XX<0, 0>(in, out);
}

// ---- node patching, reverse evaluation, sampling ---------------------------------------------

void cLUT::PatchLUT(const unsigned short* in, const unsigned short* out, int outputCount, int inputCount)
{
    // With input curves in front, the caller's words are not grid positions, so nothing is
    // patched.
    if (m_flags & LUT_HAS_CURVES1)
        return;
    if (!(m_flags & LUT_HAS_GRID) || m_grid.empty())
        return;
    const int index = m_ipol.PatchLUTIndex(in, inputCount);
    // An input count other than the grid's would address some other node.
    if (index < 0 || inputCount != m_nInputs)
        return;
    // Fewer outputs than the table has patch just the first samples of the node; more are ignored.
    const std::size_t n = std::size_t(std::clamp(outputCount, 0, m_nOutputs));
    // The index is an offset into the samples, not a node number. Comparing what remains with n
    // avoids adding the two.
    if (std::size_t(index) > m_grid.size() || m_grid.size() - std::size_t(index) < n)
        return;
    std::copy(out, out + n, m_grid.begin() + index);
}

// Newton search for the three inputs whose Lab output is closest to target. A fourth input is held
// at target[3], so target then needs four words; hint and result need four in any case. Returns
// the remaining colour difference, or 0 with result untouched when the table is unusable.
float cLUT::EvalReverse(const unsigned short* target, unsigned short* result, const unsigned short* hint) const
{
    if (!m_evaluator || m_nInputs == 0 || m_nOutputs == 0) {
        qCritical("cLUT::EvalReverse, LUT is not valid\n");
        return 0.0f;
    }

    sCIELab goal;
    goal.SetFromFixed(target);
    const unsigned short fixedK = m_nInputs == 4 ? target[3] : 0;

    float x[3];
    // A non-zero hint[3] switches the hint on; otherwise the search starts at 0.3 in each channel.
    for (int i = 0; i < 3; ++i)
        x[i] = hint[3] != 0 ? float(hint[i]) / 65535.0f : 0.3f;

    // Working arrays of 16: the table reads and writes as many channels as it has.
    auto evalAt = [&](const float* xs, unsigned short* q, sCIELab& lab) {
        unsigned short inp[kMaxChannels] = {};
        unsigned short outp[kMaxChannels] = {};
        // The quantised words are also handed back, so the error belongs to exactly the words
        // stored in best.
        for (int i = 0; i < 3; ++i)
            inp[i] = q[i] = quantise(xs[i]);
        inp[3] = fixedK;
        Eval(inp, outp);
        lab.SetFromFixed(outp);
    };

    unsigned short best[4] = { 0, 0, 0, fixedK };
    float lastError = 1e20f;
    for (int iter = 0; iter < 30; ++iter) {
        unsigned short q[3];
        sCIELab lab;
        evalAt(x, q, lab);
        const float error = lab.DeltaE(goal);
        // Ends the search as soon as a step brings no improvement. Because best is updated after
        // this test, it still holds the previous, better point.
        if (error >= lastError)
            break;
        lastError = error;
        best[0] = q[0];
        best[1] = q[1];
        best[2] = q[2];

        // Jacobian by forward differences; the evaluation at x is the reference.
        const sCIELab& ref = lab;
        mat33real_t jacobian;
        for (int j = 0; j < 3; ++j) {
            float xn[3] = { x[0], x[1], x[2] };
            // A step of 0.001 is about 65 of the 65535 levels, enough to survive quantising. Near
            // the upper end it goes backwards so that the probe stays within 0..1, and dividing by
            // the signed step keeps the slope right.
            const float step = x[j] < 0.999f ? 0.001f : -0.001f;
            xn[j] += step;
            unsigned short qn[3];
            sCIELab labn;
            evalAt(xn, qn, labn);
            jacobian[0][j] = (labn.L - ref.L) / step;
            jacobian[1][j] = (labn.a - ref.a) / step;
            jacobian[2][j] = (labn.b - ref.b) / step;
        }
        mat33real_t inverse;
        // Without an inverse there is no direction to follow, so the best point so far is the
        // answer.
        if (!jacobian.InverseTo(inverse))
            break;
        vec3real_t d;
        d[0] = lab.L - goal.L;
        d[1] = lab.a - goal.a;
        d[2] = lab.b - goal.b;
        // Solves for the input change that explains the present error, then subtracts it. In one
        // dimension, an L of 52 against a goal of 50 with a slope of 100 lowers x by 0.02.
        const vec3real_t dx = inverse * d;
        for (int j = 0; j < 3; ++j)
            x[j] = clamp01(x[j] - dx[j]);
    }

    for (int i = 0; i < 4; ++i)
        result[i] = best[i];
    return lastError;
}

// Calls sampler once per node with the node's inputs and current outputs, then stores the outputs
// it leaves behind unless SAMPLER_INSPECT is set. Returns false when the sampler returns 0; nodes
// visited before that keep their new values.
bool cLUT::Sample3DGrid(Sampler sampler, void* cargo, QFlags<eSampler_Flags> flags)
{
    if (!(m_flags & LUT_HAS_GRID))
        return true; // no nodes
    const int points = m_ipol.GridPoints();
    const int nIn = m_nInputs;
    const int nOut = m_nOutputs;
    const std::int64_t samples = points >= 1 ? GridSampleCount(points, nIn, nOut) : -1;
    if (samples < 0 || nOut < 1 || std::size_t(samples) != m_grid.size())
        return false; // grid missing or refused: nothing to visit safely
    const std::int64_t nodes = samples / nOut;

    // Curves that were asked for but do not fit the channel counts are skipped without an error,
    // and the nodes are then sampled as if the flag were absent.
    const bool curves1 = flags.testFlag(SAMPLER_HAS_CURVES1) && CurvesConsistent(1, nIn);
    const bool curves2 = flags.testFlag(SAMPLER_HAS_CURVES2) && CurvesConsistent(2, nOut);
    const bool inspect = flags.testFlag(SAMPLER_INSPECT);

    // Node value of each digit: digit x 65535 / (points - 1), rounded half away from zero.
    std::vector<unsigned short> axis(std::size_t(points), 0);
    // A single-point axis stays at 0, which avoids dividing by zero. With 33 points, digit 1 gives
    // (131070 + 32) / 64 = 2048.
    if (points > 1)
        for (int d = 0; d < points; ++d)
            axis[std::size_t(d)] = static_cast<unsigned short>(
                (std::int64_t(d) * 65535 * 2 + (points - 1)) / (2 * std::int64_t(points - 1)));

    int digit[kMaxChannels] = {};
    for (std::int64_t node = 0; node < nodes; ++node) {
        unsigned short in[kMaxChannels] = {};
        unsigned short out[kMaxChannels] = {};
        for (int t = 0; t < nIn; ++t) {
            // The axis value lies behind the first curves. Reversing them gives the table input
            // that lands on this node.
            in[t] = axis[std::size_t(digit[t])];
            if (curves1)
                in[t] = m_ipol1.EvalReverse016(in[t], m_curves1[t].Data());
        }
        unsigned short* samplesAt = m_grid.data() + node * nOut;
        // With curves 2 the sampler sees values as they leave those curves, so its results are
        // taken back through them before being stored.
        for (int o = 0; o < nOut; ++o)
            out[o] = curves2 ? m_ipol2.Eval016(samplesAt[o], m_curves2[o].Data()) : samplesAt[o];

        if (sampler(in, out, cargo) == 0)
            return false;

        if (!inspect)
            for (int o = 0; o < nOut; ++o)
                samplesAt[o] = curves2 ? m_ipol2.EvalReverse016(out[o], m_curves2[o].Data()) : out[o];

        // Next node: the last input varies fastest.
        for (int t = nIn - 1; t >= 0; --t) {
            // Counts like an odometer, in step with node: with two inputs and three points the
            // digits run 00, 01, 02, 10. If the order changed, inputs would be paired with another
            // node's samples.
            if (++digit[t] < points)
                break;
            digit[t] = 0;
        }
    }
    return true;
}

} // namespace Nuvra::CMM
