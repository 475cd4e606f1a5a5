#include "formats/codecs/nuvralossycodec.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

constexpr int Side = NuvraLossyCodec::TileSide;
constexpr int Block = NuvraLossyCodec::BlockSide;
constexpr int Elements = NuvraLossyCodec::TileElements;

// 16 + 4d up to the diagonal d = 6, then 10 + 5d, at most 100.
constexpr std::array<unsigned, Block * Block> makeQuantizers()
{
    std::array<unsigned, Block * Block> q {};
    for (int u = 0; u < Block; ++u)
        for (int v = 0; v < Block; ++v) {
            const int d = u + v;
            const int value = d <= 6 ? 16 + 4 * d : 10 + 5 * d;
            q[std::size_t(u * Block + v)] = unsigned(value < 100 ? value : 100);
        }
    return q;
}

constexpr std::array<unsigned, Block* Block> Quantizers = makeQuantizers();

// Where coefficient byte k of the stream stands in the work matrix: first the anti-diagonals
// 0..15 of every block, then the diagonals 16..30 of every block, each from its lowest horizontal
// frequency up; blocks row by row.
constexpr std::array<unsigned short, Elements> makeScan()
{
    std::array<unsigned short, Elements> scan {};
    std::size_t k = 0;
    for (int high = 0; high < 2; ++high)
        for (int by = 0; by < Side; by += Block)
            for (int bx = 0; bx < Side; bx += Block)
                for (int d = high ? Block : 0; d < (high ? 2 * Block - 1 : Block); ++d)
                    for (int v = high ? d - (Block - 1) : 0; v <= (high ? Block - 1 : d); ++v)
                        scan[k++] = static_cast<unsigned short>((by + d - v) * Side + bx + v);
    return scan;
}

constexpr std::array<unsigned short, Elements> Scan = makeScan();

NuvraLossyCodec::Basis makeBasis(bool transposed)
{
    NuvraLossyCodec::Basis basis {};
    for (int s = 0; s < Block; ++s)
        for (int f = 0; f < Block; ++f) {
            const double value
                = f == 0 ? 0.25 : std::cos(double((2 * s + 1) * f) * std::numbers::pi / 32.0) * 0.3535533905932738;
            (transposed ? basis[std::size_t(f)][std::size_t(s)] : basis[std::size_t(s)][std::size_t(f)]) = float(value);
        }
    return basis;
}

// Samples onto the 8-bit scale, centred on 0; out-of-range floats (NaN as 0) clamp first.
float levelShift(unsigned char s)
{
    return float(s) - 128.0f;
}

float levelShift(unsigned short s)
{
    return float(s) / 257.0f - 128.0f;
}

float levelShift(float s)
{
    s = !(s >= 0.0f) ? 0.0f : s > 1.0f ? 1.0f : s;
    return s * 255.0f - 128.0f;
}

float levelShift(double s)
{
    s = !(s >= 0.0) ? 0.0 : s > 1.0 ? 1.0 : s;
    return float(s * 255.0 - 128.0);
}

// Truncated towards zero, then clamped: clamping first gives the same and never converts a value
// that the integer cannot hold.
void store(float v, unsigned char& out)
{
    const float x = v + 128.0f;
    out = x <= 0.0f ? 0 : x >= 255.0f ? 255 : static_cast<unsigned char>(x);
}

void store(float v, unsigned short& out)
{
    const float x = (v + 128.0f) * 257.0f;
    out = x <= 0.0f ? 0 : x >= 65535.0f ? 65535 : static_cast<unsigned short>(x);
}

float unitSample(float v)
{
    const float x = (v + 128.0f) / 255.0f;
    return x <= 0.0f ? 0.0f : x >= 1.0f ? 1.0f : x;
}

void store(float v, float& out)
{
    out = unitSample(v);
}

void store(float v, double& out)
{
    out = unitSample(v);
}

// Halves away from zero, saturated to a signed byte. Saturating before the truncation gives the
// same byte and lets both run without branches; coefficients are finite (samples are clamped).
unsigned char quantized(float c)
{
    const float shifted = c + std::copysign(0.5f, c);
    const float saturated = std::min(std::max(shifted, -128.0f), 127.0f);
    return static_cast<unsigned char>(static_cast<signed char>(static_cast<int>(saturated)));
}

void requireTile(int count)
{
    if (count != Elements)
        qFatal("NuvraLossyCodec: %d samples asked, a tile has %d\n", count, Elements);
}

} // namespace

const NuvraLossyCodec::Basis NuvraLossyCodec::DCT = makeBasis(false);
const NuvraLossyCodec::Basis NuvraLossyCodec::ODCT = makeBasis(true);

unsigned NuvraLossyCodec::Quantizer(int u, int v) noexcept
{
    return Quantizers[std::size_t(u * Block + v)];
}

NuvraLossyCodec::NuvraLossyCodec(BaseReadWrite* owner)
    : NuvraZipCodec(owner)
    , m_coefficients(Elements)
{
}

// Each output is summed over its own index in ascending order, one product at a time, as the
// format defines it; the loops run over sixteen outputs at once so that the compiler can keep them
// in vector registers without changing a single sum. The intermediate stands row by row in the
// transpose matrix (pass 1 output index across), so that both passes read it contiguously.
void NuvraLossyCodec::EncodeDCT()
{
    for (int by = 0; by < Side; by += Block)
        for (int bx = 0; bx < Side; bx += Block) {
            float* b = m_work.data() + by * Side + bx;
            float* t = m_transpose.data() + by * Side + bx;
            // T[v][y] = sum over x of B[y][x] ODCT[v][x], stored at t[y][v].
            for (int y = 0; y < Block; ++y) {
                std::array<float, Block> sum {};
                for (int x = 0; x < Block; ++x) {
                    const float sample = b[y * Side + x];
                    const std::array<float, Block>& basis = DCT[std::size_t(x)];
                    for (int v = 0; v < Block; ++v)
                        sum[std::size_t(v)] += sample * basis[std::size_t(v)];
                }
                std::copy(sum.begin(), sum.end(), t + y * Side);
            }
            // F[u][v] = sum over y of T[v][y] ODCT[u][y], divided by the table.
            for (int u = 0; u < Block; ++u) {
                std::array<float, Block> sum {};
                for (int y = 0; y < Block; ++y) {
                    const float basis = ODCT[std::size_t(u)][std::size_t(y)];
                    const float* row = t + y * Side;
                    for (int v = 0; v < Block; ++v)
                        sum[std::size_t(v)] += row[v] * basis;
                }
                for (int v = 0; v < Block; ++v)
                    b[u * Side + v] = sum[std::size_t(v)] / float(Quantizers[std::size_t(u * Block + v)]);
            }
        }
}

void NuvraLossyCodec::DecodeDCT()
{
    for (int by = 0; by < Side; by += Block)
        for (int bx = 0; bx < Side; bx += Block) {
            float* b = m_work.data() + by * Side + bx;
            float* t = m_transpose.data() + by * Side + bx;
            for (int u = 0; u < Block; ++u)
                for (int v = 0; v < Block; ++v)
                    b[u * Side + v] *= float(Quantizers[std::size_t(u * Block + v)]);
            // P[x][u] = sum over v of G[u][v] DCT[x][v], stored at t[u][x].
            for (int u = 0; u < Block; ++u) {
                std::array<float, Block> sum {};
                for (int v = 0; v < Block; ++v) {
                    const float coefficient = b[u * Side + v];
                    const std::array<float, Block>& basis = ODCT[std::size_t(v)];
                    for (int x = 0; x < Block; ++x)
                        sum[std::size_t(x)] += coefficient * basis[std::size_t(x)];
                }
                std::copy(sum.begin(), sum.end(), t + u * Side);
            }
            // b[y][x] = sum over u of P[x][u] DCT[y][u].
            for (int y = 0; y < Block; ++y) {
                std::array<float, Block> sum {};
                for (int u = 0; u < Block; ++u) {
                    const float basis = DCT[std::size_t(y)][std::size_t(u)];
                    const float* row = t + u * Side;
                    for (int x = 0; x < Block; ++x)
                        sum[std::size_t(x)] += row[x] * basis;
                }
                std::copy(sum.begin(), sum.end(), b + y * Side);
            }
        }
}

template <class T> int NuvraLossyCodec::encodeTile(const T* tile, int count)
{
    requireTile(count);
    for (int i = 0; i < Elements; ++i)
        m_work[std::size_t(i)] = levelShift(tile[i]);
    EncodeDCT();
    for (std::size_t k = 0; k < std::size_t(Elements); ++k)
        m_coefficients[k] = quantized(m_work[Scan[k]]);
    return NuvraZipCodec::EncodeRow(m_coefficients.data(), Elements);
}

template <class T> int NuvraLossyCodec::decodeTile(T* tile, int count)
{
    requireTile(count);
    const int got = NuvraZipCodec::DecodeRow(m_coefficients.data(), Elements);
    if (got < Elements)
        return got;
    for (std::size_t k = 0; k < std::size_t(Elements); ++k)
        m_work[Scan[k]] = float(static_cast<signed char>(m_coefficients[k]));
    DecodeDCT();
    for (int i = 0; i < Elements; ++i)
        store(m_work[std::size_t(i)], tile[i]);
    return Elements;
}

int NuvraLossyCodec::DecodeRow(unsigned char* row, int count)
{
    return decodeTile(row, count);
}

int NuvraLossyCodec::DecodeRow(unsigned short* row, int count)
{
    return decodeTile(row, count);
}

int NuvraLossyCodec::DecodeRow(float* row, int count)
{
    return decodeTile(row, count);
}

int NuvraLossyCodec::DecodeRow(double* row, int count)
{
    return decodeTile(row, count);
}

int NuvraLossyCodec::EncodeRow(const unsigned char* row, int count)
{
    return encodeTile(row, count);
}

int NuvraLossyCodec::EncodeRow(const unsigned short* row, int count)
{
    return encodeTile(row, count);
}

int NuvraLossyCodec::EncodeRow(const float* row, int count)
{
    return encodeTile(row, count);
}

int NuvraLossyCodec::EncodeRow(const double* row, int count)
{
    return encodeTile(row, count);
}

} // namespace Nuvra::Document::FileFormat::Codecs
