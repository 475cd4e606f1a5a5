#include "formats/codecs/nuvrazipcodec.h"

#include "formats/basereadwrite.h"
#include "formats/codecs/typedrows.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat::Codecs {

NuvraZipCodec::NuvraZipCodec(BaseReadWrite* owner)
    : BaseCodec(owner)
    , m_zip(owner, BlockBytes)
{
}

int NuvraZipCodec::DecodeRow(unsigned char* row, int count)
{
    if (count <= 0)
        return 0;
    m_zip.OpenInflate();
    const int got = m_zip.Inflate(row, count);
    // A tile is whole only with its stream's end and check value right behind it: a stream cut
    // before them, or one that goes on, is damage even when the row came full.
    return m_zip.FinishInflate() ? got : 0;
}

int NuvraZipCodec::EncodeRow(const unsigned char* row, int count)
{
    m_zip.OpenDeflate(Z_DEFAULT_COMPRESSION);
    return m_zip.Deflate(row, count, true);
}

template <class T> int NuvraZipCodec::decodeWide(T* row, int count)
{
    return TypedRows::Decode(row, count, owner->swapsBytes(),
        [this](unsigned char* bytes, int n) { return NuvraZipCodec::DecodeRow(bytes, n); });
}

template <class T, class S> int NuvraZipCodec::encodeWide(const T* row, int count, std::vector<S>& scratch)
{
    return TypedRows::Encode(row, count, owner->swapsBytes(), scratch,
        [this](const unsigned char* bytes, int n) { return NuvraZipCodec::EncodeRow(bytes, n); });
}

int NuvraZipCodec::DecodeRow(unsigned short* row, int count)
{
    return decodeWide(row, count);
}

int NuvraZipCodec::DecodeRow(float* row, int count)
{
    return decodeWide(row, count);
}

int NuvraZipCodec::DecodeRow(double* row, int count)
{
    return decodeWide(row, count);
}

int NuvraZipCodec::EncodeRow(const unsigned short* row, int count)
{
    return encodeWide(row, count, m_scratch16);
}

int NuvraZipCodec::EncodeRow(const float* row, int count)
{
    return encodeWide(row, count, m_scratch32);
}

int NuvraZipCodec::EncodeRow(const double* row, int count)
{
    return encodeWide(row, count, m_scratch64);
}

NuvraZipPredCodec::NuvraZipPredCodec(BaseReadWrite* owner)
    : NuvraZipCodec(owner)
{
}

template <class T> int NuvraZipPredCodec::decodeTile(T* row, int count)
{
    if (count != TileElements)
        return NuvraZipCodec::DecodeRow(row, count);
    const int bytes = 1 + TileElements * int(sizeof(T));
    if (m_tile.size() < std::size_t(bytes))
        m_tile.resize(std::size_t(bytes));
    const int got = NuvraZipCodec::DecodeRow(m_tile.data(), bytes);
    if (got <= 0)
        return got;
    const int elements = (got - 1) / int(sizeof(T));
    std::copy_n(m_tile.data() + 1, std::size_t(elements) * sizeof(T), reinterpret_cast<unsigned char*>(row));
    if (owner->swapsBytes())
        TypedRows::ReverseBytes(row, elements);
    return elements;
}

template <class T> int NuvraZipPredCodec::encodeTile(const T* row, int count)
{
    if (count != TileElements)
        return NuvraZipCodec::EncodeRow(row, count);
    const int bytes = 1 + TileElements * int(sizeof(T));
    if (m_tile.size() < std::size_t(bytes))
        m_tile.resize(std::size_t(bytes));
    m_tile[0] = 0;
    std::copy_n(reinterpret_cast<const unsigned char*>(row), std::size_t(bytes - 1), m_tile.data() + 1);
    if (owner->swapsBytes())
        for (unsigned char* e = m_tile.data() + 1; e < m_tile.data() + bytes; e += sizeof(T))
            std::reverse(e, e + sizeof(T));
    return NuvraZipCodec::EncodeRow(m_tile.data(), bytes);
}

int NuvraZipPredCodec::DecodeRow(unsigned char* row, int count)
{
    return decodeTile(row, count);
}

int NuvraZipPredCodec::DecodeRow(unsigned short* row, int count)
{
    return decodeTile(row, count);
}

int NuvraZipPredCodec::DecodeRow(float* row, int count)
{
    return decodeTile(row, count);
}

int NuvraZipPredCodec::DecodeRow(double* row, int count)
{
    return decodeTile(row, count);
}

int NuvraZipPredCodec::EncodeRow(const unsigned char* row, int count)
{
    return encodeTile(row, count);
}

int NuvraZipPredCodec::EncodeRow(const unsigned short* row, int count)
{
    return encodeTile(row, count);
}

int NuvraZipPredCodec::EncodeRow(const float* row, int count)
{
    return encodeTile(row, count);
}

int NuvraZipPredCodec::EncodeRow(const double* row, int count)
{
    return encodeTile(row, count);
}

} // namespace Nuvra::Document::FileFormat::Codecs
