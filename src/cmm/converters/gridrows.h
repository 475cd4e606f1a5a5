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

} // namespace Nuvra::CMM
