/*
 * Packs rows and tiles of samples into separate zlib streams and reads them back, either through
 * an owner's file or purely in memory. The byte overloads of NuvraZipCodec do the streaming; wider
 * types go through TypedRows and end in those same byte overloads. NuvraZipPredCodec routes full
 * tiles through a buffer of its own to add or drop the header byte. NuvraZipUnits works on plain
 * memory with two zlib states, each started on first use and kept until destruction.
 */
#include "formats/codecs/nuvrazipcodec.h"

#include "formats/basereadwrite.h"
#include "formats/codecs/typedrows.h"

#include <algorithm>
#include <cstring>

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

// The byte overload is called by its qualified name, which switches virtual dispatch off. In a
// NuvraZipPredCodec a virtual call would reach the override, and 2,048 shorts, being 4,096 bytes,
// would be taken there for a full byte tile with a header byte in front.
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

// Inflates header and elements into m_tile and copies only what follows the header, so row stays
// untouched unless at least one byte was delivered.
template <class T> int NuvraZipPredCodec::decodeTile(T* row, int count)
{
    if (count != TileElements)
        return NuvraZipCodec::DecodeRow(row, count);
    // One header byte plus the elements: 4,097 bytes for byte samples, 8,193 for shorts, 16,385
    // for floats and 32,769 for doubles. The buffer grows but does not shrink, so after a wider
    // tile it is longer than this one needs; lengths must come from bytes, not from m_tile.size().
    const int bytes = 1 + TileElements * int(sizeof(T));
    if (m_tile.size() < std::size_t(bytes))
        m_tile.resize(std::size_t(bytes));
    const int got = NuvraZipCodec::DecodeRow(m_tile.data(), bytes);
    if (got <= 0)
        return got;
    // The header is not an element, and the division drops an incomplete last one: 4,000 bytes of
    // a short tile give 3,999 / 2 = 1,999 elements, and a header alone gives 0.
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
    // decodeTile leaves the header byte it read in this same buffer, so the 0 has to be set anew
    // for each tile.
    m_tile[0] = 0;
    std::copy_n(reinterpret_cast<const unsigned char*>(row), std::size_t(bytes - 1), m_tile.data() + 1);
    // The bytes are turned in the copy because row is the caller's and const. For one-byte samples
    // each reversal spans a single byte and changes nothing.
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

NuvraZipUnits::~NuvraZipUnits()
{
    if (m_deflateReady)
        deflateEnd(&m_deflate);
    if (m_inflateReady)
        inflateEnd(&m_inflate);
}

bool NuvraZipUnits::Encode(bool predictor, const unsigned char* bytes, int size, QByteArray& unit)
{
    // The upper limit keeps size + 1 within int and the output bound within uInt.
    if (size <= 0 || size >= (1 << 30))
        return false;
    const unsigned char* input = bytes;
    int n = size;
    if (predictor) {
        m_tile.resize(std::size_t(size) + 1);
        m_tile[0] = 0;
        std::memcpy(m_tile.data() + 1, bytes, std::size_t(size));
        input = m_tile.data();
        n = size + 1;
    }
    // A reset state is a fresh one (zlib promises the same as ending it and starting anew).
    if (!m_deflateReady) {
        m_deflate = z_stream {};
        if (deflateInit(&m_deflate, Z_DEFAULT_COMPRESSION) != Z_OK)
            return false;
        m_deflateReady = true;
    } else if (deflateReset(&m_deflate) != Z_OK) {
        return false;
    }
    // The bound is asked after the init or reset because it depends on the state's settings. With
    // that much room one Z_FINISH call can take all the input and end the stream; unit is then cut
    // to the bytes produced. After a failure here its contents are not a usable stream.
    unit.resize(qsizetype(deflateBound(&m_deflate, uLong(n))));
    m_deflate.next_in = const_cast<unsigned char*>(input);
    m_deflate.avail_in = uInt(n);
    m_deflate.next_out = reinterpret_cast<unsigned char*>(unit.data());
    m_deflate.avail_out = uInt(unit.size());
    if (deflate(&m_deflate, Z_FINISH) != Z_STREAM_END)
        return false;
    unit.resize(qsizetype(m_deflate.total_out));
    return true;
}

bool NuvraZipUnits::Decode(bool predictor, const unsigned char* unit, int unitSize, unsigned char* out, int size)
{
    if (unitSize <= 0 || size <= 0)
        return false;
    // The reset also clears what a damaged unit left behind halfway, so one refused unit does not
    // spoil the next.
    if (!m_inflateReady) {
        m_inflate = z_stream {};
        if (inflateInit(&m_inflate) != Z_OK)
            return false;
        m_inflateReady = true;
    } else if (inflateReset(&m_inflate) != Z_OK) {
        return false;
    }
    m_inflate.next_in = const_cast<unsigned char*>(unit);
    m_inflate.avail_in = uInt(unitSize);
    // One call with room to spare: zlib's fast loop then decodes the whole unit, and a stream that
    // goes on beyond the tile shows in the count.
    const std::size_t header = predictor ? 1 : 0;
    const std::size_t expected = header + std::size_t(size);
    // With predictor and a size of 4,096, expected is 4,097 and the buffer has 4,609 bytes. A
    // stream of 4,100 bytes ends within the spare room and fails on total_out; one larger than the
    // buffer does not reach Z_STREAM_END.
    m_tile.resize(expected + 512);
    m_inflate.next_out = m_tile.data();
    m_inflate.avail_out = uInt(m_tile.size());
    if (inflate(&m_inflate, Z_FINISH) != Z_STREAM_END || m_inflate.total_out != expected)
        return false;
    // Copied only after both checks, so out keeps its contents when the unit is refused.
    std::memcpy(out, m_tile.data() + header, std::size_t(size));
    return true;
}

} // namespace Nuvra::Document::FileFormat::Codecs
