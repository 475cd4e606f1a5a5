#pragma once

// Rows of 8-bit or 16-bit RGB pixels through a 3-input, 3-output 16-bit grid by tetrahedral
// interpolation. Each result equals cIpol3D::EvalTetrahedral16 on the pixel's 16-bit values (an
// 8-bit code v as v x 257, its result rounded to 8 bits as the pixel converters do): the row
// path is a faster way to the same samples, never a different rounding.
//
// Speed comes from three things: the node offsets and fractions of the 256 8-bit codes are
// tabulated once; the grid is copied with each node padded to four samples, so one 64-bit load
// fetches a node and the three outputs are interpolated side by side in vector lanes; and a
// pixel that repeats its left neighbour's colour reuses its result.

#include <cstdint>
#include <vector>

namespace Nuvra::CMM {

class cIpol3D;

class cTetrahedralRows
{
public:
    // Samples per node in the padded copy of the grid.
    static constexpr int kNodeSamples = 4;
    // Largest grid taken (an ICC table stores its point count in one byte); larger grids keep
    // the per-pixel path.
    static constexpr int kMaxGridPoints = 255;

    // Unusable.
    cTetrahedralRows() = default;
    // Usable for a tetrahedral interpolator of 3 inputs and 3 outputs with 2 to kMaxGridPoints points;
    // grid is the interpolator's grid as it will be evaluated (copied here).
    cTetrahedralRows(const cIpol3D& ipol, const unsigned short* grid);

    bool IsUsable() const noexcept { return !m_nodes.empty(); }

    // Converts count pixels of IN_STEP bytes (3: RGB, 4: RGBA) to pixels of OUT_STEP bytes. An
    // alpha byte is copied when both sides have one and set to 255 when only the output has one.
    // Only on a usable object.
    template <int IN_STEP, int OUT_STEP> void Convert(const unsigned char* in, unsigned char* out, int count) const;
    // The same for 16-bit samples; an alpha is copied or set to 65535.
    template <int IN_STEP, int OUT_STEP>
    void Convert16(const unsigned short* in, unsigned short* out, int count) const;

private:
    // Per 8-bit code: offset of the lower node along the axis (in padded samples) and step to
    // the upper node (0 on the last node).
    struct Axis
    {
        std::int32_t low[256];
        std::int32_t step[256];
    };
    Axis m_axis[3] = {};
    std::int32_t m_fraction[256] = {};
    // Cells per axis and padded node stride of each axis (red first).
    int m_domain = 0;
    std::int32_t m_stride[3] = {};
    std::vector<std::uint16_t> m_nodes;
};

} // namespace Nuvra::CMM
