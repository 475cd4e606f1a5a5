#pragma once

// The lossy tile codec of the native layered format. A 64 x 64 tile is cut into sixteen 16 x 16
// blocks; each block goes through the orthonormal two-dimensional 16-point DCT-II, its
// coefficients are divided by a fixed table that grows with the frequency and rounded to signed
// bytes, the low frequencies of all blocks are stored before the high ones, and the 4,096 bytes
// are deflated as one stream (NuvraZipCodec). There is no quality setting.
//
// Every sample type is coded on the 8-bit scale: a sample is level-shifted to -128..127 (samples
// outside the nominal range, NaN as 0, are clamped first), and a 16-bit or float tile keeps only
// the precision of that scale. Coefficients outside -128..127 are saturated; in-range samples never
// produce any.
//
// One call codes exactly one tile (TileElements samples); a short coefficient stream answers the
// bytes it gave and leaves the caller's tile as it was. Each instance owns its matrices, so a tile
// costs no allocation and instances may run on several threads at once.

#include "formats/codecs/nuvrazipcodec.h"

#include <array>

namespace Nuvra::Document::FileFormat::Codecs {

class NuvraLossyCodec : public NuvraZipCodec
{
public:
    static constexpr int TileSide = 64;
    static constexpr int BlockSide = 16;
    using Basis = std::array<std::array<float, BlockSide>, BlockSide>;

    // DCT[s][f]: sample s of the basis function of frequency f; ODCT is its transpose.
    static const Basis DCT;
    static const Basis ODCT;
    // The divisor of the coefficient of vertical frequency u and horizontal frequency v.
    static unsigned Quantizer(int u, int v) noexcept;

    explicit NuvraLossyCodec(BaseReadWrite* owner);

    using NuvraZipCodec::DecodeRow;
    using NuvraZipCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;
    int DecodeRow(float* row, int count) override;
    int DecodeRow(double* row, int count) override;
    int EncodeRow(const unsigned char* row, int count) override;
    int EncodeRow(const unsigned short* row, int count) override;
    int EncodeRow(const float* row, int count) override;
    int EncodeRow(const double* row, int count) override;

    // The block transforms over the whole work matrix (row-major like the tile): EncodeDCT turns
    // level-shifted samples into coefficients divided by the table, not yet rounded; DecodeDCT
    // turns such coefficients back into level-shifted samples.
    void EncodeDCT();
    void DecodeDCT();
    float* WorkMatrix() noexcept { return m_work.data(); }

private:
    template <class T> int encodeTile(const T* tile, int count);
    template <class T> int decodeTile(T* tile, int count);

    std::vector<unsigned char> m_coefficients;
    std::array<float, TileElements> m_work {};
    std::array<float, TileElements> m_transpose {};
};

} // namespace Nuvra::Document::FileFormat::Codecs
