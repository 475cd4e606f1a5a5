#pragma once

// Rows of 8-bit (or 16-bit) RGB pixels through a 3-input, 3-output 16-bit grid by tetrahedral interpolation.
// The node offsets and fractions of the 256 input codes are tabulated once, so a pixel costs the
// interpolation alone. Each result equals cIpol3D::EvalTetrahedral16 on the codes' 16-bit values
// (v x 257), rounded to 8 bits as the pixel converters do.

#include <cstdint>

namespace Nuvra::CMM {

class cIpol3D;

class cTetrahedralRGB8
{
public:
    // Unusable.
    cTetrahedralRGB8() = default;
    // Usable for a tetrahedral interpolator of 3 inputs and 3 outputs with at least 2 points.
    explicit cTetrahedralRGB8(const cIpol3D& ipol);

    bool IsUsable() const noexcept { return m_usable; }

    // Converts count pixels of IN_STEP bytes (3: RGB, 4: RGBA) to pixels of OUT_STEP bytes. An
    // alpha byte is copied when both sides have one and set to 255 when only the output has one.
    // grid is the grid the interpolator was built for; only on a usable object.
    template <int IN_STEP, int OUT_STEP>
    void Convert(const unsigned char* in, unsigned char* out, int count, const unsigned short* grid) const;
    // The same for 16-bit samples, each result equal to EvalTetrahedral16 itself; an alpha is
    // copied or set to 65535.
    template <int IN_STEP, int OUT_STEP>
    void Convert16(const unsigned short* in, unsigned short* out, int count, const unsigned short* grid) const;

private:
    // Per input code: offset of the lower node along the axis, step to the upper node.
    struct Axis
    {
        std::int64_t low[256];
        std::int64_t step[256];
    };
    Axis m_axis[3] = {};
    std::int64_t m_fraction[256] = {};
    // Cells per axis and node stride of each axis (red first).
    int m_domain = 0;
    std::int64_t m_stride[3] = {};
    bool m_usable = false;
};

} // namespace Nuvra::CMM
