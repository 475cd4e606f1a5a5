#pragma once

// Rows of 8-bit or 16-bit pixels through a 3-input, 3-output device link: optional input curves,
// a 16-bit grid, interpolated tetrahedrally or trilinearly, and optional output curves. Each result equals the link's
// own evaluation (cLUT::Eval) on the pixel's 16-bit working values, rounded to the output's
// samples as the pixel converters do: the row path is a faster way to the same samples, never
// a different rounding. Inputs are RGB-like (8-bit code v read as v x 257) or Lab (v x 256, and
// 16-bit Lab rescaled to the working encoding); outputs are RGB-like.
//
// Speed comes from three things: the curves, node offsets and fractions of the 256 8-bit codes
// are tabulated once; the grid is copied with each node padded to four samples, so one 64-bit
// load fetches a node and the three outputs are interpolated side by side in vector lanes; and
// a pixel that repeats its left neighbour's colour reuses its result.

#include "cmm/math/cie.h"
#include "cmm/math/gammatable.h"

#include <cstdint>
#include <vector>

namespace Nuvra::CMM {

class cLUT;

class cGridRows
{
public:
    // Samples per node in the padded copy of the grid.
    static constexpr int kNodeSamples = 4;
    // Largest grid taken (an ICC table stores its point count in one byte).
    static constexpr int kMaxGridPoints = 255;

    // How input samples map to the link's 16-bit working values.
    enum class eInput { RGB, Lab };

    // Unusable.
    cGridRows() = default;
    // Usable for a link of 3 inputs and 3 outputs made of a grid of 2 to kMaxGridPoints points,
    // with or without input and output curves, and nothing else (the link as it will be evaluated: its
    // grid and curves are copied here). inputFormat, the pixel format the rows will mostly come
    // in, only decides what is tabulated: for 16-bit samples through input curves, the curves
    // over all 65536 samples of its encoding.
    explicit cGridRows(const cLUT& link, unsigned inputFormat = 0);

    bool IsUsable() const noexcept { return !m_nodes.empty(); }

    // Converts count pixels of IN_STEP samples (3, or 4 with a trailing alpha) to pixels of
    // OUT_STEP samples. An alpha is copied when both sides have one and set to the largest
    // sample when only the output has one. Only on a usable object.
    template <eInput INPUT, int IN_STEP, int OUT_STEP>
    void Convert(const unsigned char* in, unsigned char* out, int count) const;
    template <eInput INPUT, int IN_STEP, int OUT_STEP>
    void Convert16(const unsigned short* in, unsigned short* out, int count) const;

private:
    friend class cTwoStageRows;

    // Where one input value lands on one axis: offset of the lower node (in padded samples),
    // step to the upper node (0 on the last node) and the 16-bit fraction between them.
    struct AxisPos
    {
        std::int32_t low;
        std::int32_t step;
        std::int32_t fraction;
        std::int32_t unused;
    };

    // Where a working value lands, through the curves and without them.
    AxisPos Locate(int axis, unsigned short word) const;
    AxisPos Position(int axis, unsigned short word) const;
    template <eInput INPUT> AxisPos Locate16(int axis, unsigned short sample) const;

    // Per input encoding, axis and 8-bit code.
    AxisPos m_axis[2][3][256] = {};
    int m_domain = 0;
    bool m_tetrahedral = false;
    // Padded node stride of each axis (input 0 first).
    std::int32_t m_stride[3] = {};
    // Input curves (empty without them) and their interpolation.
    std::vector<unsigned short> m_curves[3];
    cLinearIpol1D m_curveIpol;
    // The curves' results for every 16-bit sample of one encoding (empty when not tabulated).
    std::vector<unsigned short> m_curved16[3];
    eInput m_curved16Input = eInput::RGB;
    // Output curves of every 16-bit grid result, as 16-bit samples and as rounded 8-bit codes
    // (empty without them).
    std::vector<unsigned short> m_output16[3];
    std::vector<unsigned char> m_output8[3];
    std::vector<std::uint16_t> m_nodes;
};

// The Lab companding function f(t) (cube root, linear near 0) at t = i / 4096, i = 0..4096.
const float* LabCompanding() noexcept;

// 16-bit PCS Lab of XYZ over the D50 white (0xFFFF = 1) in the encoding of sCIELab::ToFixed
// (clipped, halves rounded up). f(t) is interpolated in LabCompanding's table, which is small
// enough to stay in the cache: it differs from the cube root by less than 5e-6 (0.005 in a*).
// Inline, as rows of pixels need it.
inline void LabWordsOfRelativeXYZ(const unsigned short* t, unsigned short* lab) noexcept
{
    const float* table = LabCompanding();
    float f[3];
    for (int c = 0; c < 3; ++c) {
        // The position in sixteenths of an entry: 0xFFFF lands on the last entry.
        const std::uint32_t p = std::uint32_t(t[c]) * 4096u * 16u / 0xFFFFu;
        const std::uint32_t i = p >> 4;
        const float low = table[i];
        f[c] = i >= 4096 ? low : low + (table[i + 1] - low) * (float(p & 15u) * 0.0625f);
    }
    const float l = (116.0f * f[1] - 16.0f) * 652.8f;
    const float ab[2] = { (500.0f * (f[0] - f[1]) + 128.0f) * 256.0f, (200.0f * (f[1] - f[2]) + 128.0f) * 256.0f };
    lab[0] = !(l >= 0.0f) ? 0 : l > 65280.0f ? 0xFF00 : static_cast<unsigned short>(double(l) + 0.5);
    for (int i = 0; i < 2; ++i)
        lab[i + 1] = !(ab[i] >= 0.0f) ? 0
            : ab[i] >= 65534.5f       ? 0xFFFF
                                      : static_cast<unsigned short>(double(ab[i]) + 0.5);
}

// Rows of 8-bit or 16-bit RGB pixels to CMYK of the same depth through two stages: a grid to XYZ over the D50 white
// (cGridRows' form of its first link), Lab from it, then a second link of 3 inputs and 4
// outputs made of input curves, a grid and output curves, the output profile's own table.
// Each result equals cXForm::DoTwoStages on the pixel's working values (rounded to 8 bits).
class cTwoStageRows
{
public:
    // Unusable.
    cTwoStageRows() = default;
    // white: the four output samples of an input of 255, 255, 255, or null when white is not
    // pinned.
    // inputFormat as for cGridRows.
    cTwoStageRows(const cLUT& first, const cLUT& second, const unsigned short* white, unsigned inputFormat = 0);

    bool IsUsable() const noexcept { return m_first.IsUsable() && !m_nodes.empty(); }

    // count pixels of IN_STEP samples (3, or 4 with a trailing alpha) to pixels of OUT_STEP
    // samples (4, or 5 with a trailing alpha, copied or set to 255). Only on a usable object.
    template <int IN_STEP, int OUT_STEP> void Convert(const unsigned char* in, unsigned char* out, int count) const;
    // The same for 16-bit samples, the alpha set to 0xFFFF when the input has none.
    template <int IN_STEP, int OUT_STEP> void Convert16(const unsigned short* in, unsigned short* out, int count) const;

private:
    cGridRows::AxisPos Position(int axis, unsigned short word) const;
    // The second link's 16-bit inks of the first link's XYZ.
    std::uint64_t Inks(std::uint64_t xyz) const;

    cGridRows m_first;
    // Second link: its input and output curves (empty without them), evaluated from their few
    // entries; its nodes (four samples each); its output curves over every 16-bit sample with
    // the rounding to 8 bits folded in.
    std::vector<unsigned short> m_curved[3];
    std::vector<std::uint16_t> m_nodes;
    std::vector<unsigned short> m_curves2[4];
    std::vector<unsigned char> m_output8[4];
    int m_domain = 0;
    std::int32_t m_stride[3] = {};
    bool m_tetrahedral = false;
    bool m_pinWhite = false;
    std::uint32_t m_white8 = 0;
    unsigned short m_white16[4] = {};
};

} // namespace Nuvra::CMM
