/*
 * Moves channel rows through one ZlibStream, whose mode decides what a call may do: the first row
 * opens a closed stream for its direction, which then holds until FlushData or Reset closes it.
 * Wider samples are reduced to bytes and end in the byte overloads, which alone pass row data to
 * the stream. The predictor class uses the same byte path, summing after decoding and differencing
 * into scratch memory before encoding. Calls qualified with ZipCodec:: bypass virtual dispatch, so
 * that the differences are not applied twice.
 */
#include "formats/codecs/zipcodec.h"

#include "formats/basereadwrite.h"
#include "formats/codecs/typedrows.h"
#include "formats/fileformaterror.h"

#include <QtCore/QtGlobal>

#include <bit>
#include <climits>
#include <cstdint>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

template <class T> void grow(std::vector<T>& scratch, int count)
{
    // A resize may move the memory, so callers take data() only after this call.
    if (scratch.size() < std::size_t(count))
        scratch.resize(std::size_t(count));
}

} // namespace

ZipCodec::ZipCodec(BaseReadWrite* owner)
    : BaseCodec(owner)
    , m_zip(owner, BlockBytes)
{
}

ZipCodec::~ZipCodec()
{
    // Ending the stream reads or writes through the owner and can throw; an exception leaving a
    // destructor would terminate the program.
    try {
        ZipCodec::FlushData();
    } catch (...) {
        qCritical("ZipCodec: the channel's compressed stream could not be ended\n");
    }
}

void ZipCodec::Reset()
{
    m_zip.Close();
}

int ZipCodec::FlushData()
{
    switch (m_zip.mode()) {
    case ZlibStream::Mode::Deflating:
        return m_zip.Deflate(nullptr, 0, true);
    case ZlibStream::Mode::Inflating:
        // The answer is dropped: data beyond the rows taken is no error here, only a zlib or read
        // failure throws.
        m_zip.FinishInflate();
        return 0;
    case ZlibStream::Mode::Ended:
    case ZlibStream::Mode::Closed:
        m_zip.Close();
        return 0;
    }
    return 0;
}

int ZipCodec::DecodeRow(unsigned char* row, int count)
{
    switch (m_zip.mode()) {
    case ZlibStream::Mode::Ended:
        // Stays 0 until FlushData or Reset; opening again here would take the bytes behind the
        // stream for a new one.
        return 0;
    case ZlibStream::Mode::Deflating:
        qFatal("ZipCodec::DecodeRow: the channel is being written\n");
    case ZlibStream::Mode::Closed:
        m_zip.OpenInflate();
        break;
    case ZlibStream::Mode::Inflating:
        break;
    }
    return m_zip.Inflate(row, count);
}

int ZipCodec::EncodeRow(const unsigned char* row, int count)
{
    switch (m_zip.mode()) {
    case ZlibStream::Mode::Inflating:
    case ZlibStream::Mode::Ended:
        qFatal("ZipCodec::EncodeRow: the channel is being read\n");
    case ZlibStream::Mode::Closed:
        m_zip.OpenDeflate(Z_DEFAULT_COMPRESSION);
        break;
    case ZlibStream::Mode::Deflating:
        break;
    }
    return m_zip.Deflate(row, count, false);
}

int ZipCodec::DecodeRow(unsigned short* row, int count)
{
    // For 4 samples 8 bytes are requested; if only 7 arrive, 7 / 2 = 3 whole samples are reported.
    return TypedRows::Decode(
        row, count, owner->swapsBytes(), [this](unsigned char* bytes, int n) { return ZipCodec::DecodeRow(bytes, n); });
}

int ZipCodec::DecodeRow(float* row, int count)
{
    return TypedRows::Decode(
        row, count, owner->swapsBytes(), [this](unsigned char* bytes, int n) { return ZipCodec::DecodeRow(bytes, n); });
}

int ZipCodec::EncodeRow(const unsigned short* row, int count)
{
    return TypedRows::Encode(row, count, owner->swapsBytes(), scratch16,
        [this](const unsigned char* bytes, int n) { return ZipCodec::EncodeRow(bytes, n); });
}

int ZipCodec::EncodeRow(const float* row, int count)
{
    return TypedRows::Encode(row, count, owner->swapsBytes(), scratch32,
        [this](const unsigned char* bytes, int n) { return ZipCodec::EncodeRow(bytes, n); });
}

ZipPredCodec::ZipPredCodec(BaseReadWrite* owner)
    : ZipCodec(owner)
{
}

int ZipPredCodec::DecodeRow(unsigned char* row, int count)
{
    const int got = ZipCodec::DecodeRow(row, count);
    // Must run upwards, as each sum needs the restored byte before it: 10, 5, 250 becomes 10, 15,
    // 9 (265 modulo 256).
    for (int i = 1; i < got; ++i)
        row[i] = static_cast<unsigned char>(row[i] + row[i - 1]);
    return got;
}

int ZipPredCodec::DecodeRow(unsigned short* row, int count)
{
    const int got = ZipCodec::DecodeRow(row, count);
    // The samples are in native byte order by now, so carries pass correctly between their two
    // bytes.
    for (int i = 1; i < got; ++i)
        row[i] = static_cast<unsigned short>(row[i] + row[i - 1]);
    return got;
}

int ZipPredCodec::DecodeRow(float* row, int count)
{
    if (count <= 0 || count > INT_MAX / 4)
        return 0;
    grow(scratch8, 4 * count);
    unsigned char* planes = scratch8.data();
    const int got = ZipCodec::DecodeRow(planes, 4 * count);
    for (int i = 1; i < got; ++i)
        planes[i] = static_cast<unsigned char>(planes[i] + planes[i - 1]);
    // Only samples whose least significant byte, in the last plane, arrived are whole.
    const int whole = got - 3 * count;
    // With count 4 and 14 of 16 bytes decoded, whole is 14 - 12 = 2; below 3 * count it is zero or
    // negative and no sample is stored.
    for (int i = 0; i < whole; ++i) {
        // Shifts make the result independent of the machine's byte order, so swapsBytes is not
        // asked: 3F, 80, 00, 00 gives 1.0.
        const std::uint32_t bits = std::uint32_t(planes[i]) << 24 | std::uint32_t(planes[count + i]) << 16
            | std::uint32_t(planes[2 * count + i]) << 8 | std::uint32_t(planes[3 * count + i]);
        row[i] = std::bit_cast<float>(bits);
    }
    return whole > 0 ? whole : 0;
}

int ZipPredCodec::EncodeRow(const unsigned char* row, int count)
{
    // Keeps row[0] from being read in an empty row; the base call still opens a closed stream.
    if (count <= 0)
        return ZipCodec::EncodeRow(row, count);
    grow(scratch8, count);
    unsigned char* out = scratch8.data();
    out[0] = row[0];
    for (int i = 1; i < count; ++i)
        out[i] = static_cast<unsigned char>(row[i] - row[i - 1]);
    return ZipCodec::EncodeRow(out, count);
}

int ZipPredCodec::EncodeRow(const unsigned short* row, int count)
{
    if (count <= 0 || count > INT_MAX / 2)
        return ZipCodec::EncodeRow(row, count);
    grow(scratch16, count);
    unsigned short* out = scratch16.data();
    out[0] = row[0];
    for (int i = 1; i < count; ++i)
        out[i] = static_cast<unsigned short>(row[i] - row[i - 1]);
    // Swapping comes after the subtraction, which needs native values. The byte overload then
    // takes the row as it is; the 16-bit one would swap it again.
    if (owner->swapsBytes())
        TypedRows::ReverseBytes(out, count);
    return ZipCodec::EncodeRow(reinterpret_cast<const unsigned char*>(out), 2 * count);
}

int ZipPredCodec::EncodeRow(const float* row, int count)
{
    // Checked before 4 * count can overflow.
    if (count < 0 || count > INT_MAX / 4)
        throw FileFormatError::translated(WriteErrorText);
    grow(scratch8, 4 * count);
    unsigned char* planes = scratch8.data();
    for (int i = 0; i < count; ++i) {
        const auto bits = std::bit_cast<std::uint32_t>(row[i]);
        planes[i] = static_cast<unsigned char>(bits >> 24);
        planes[count + i] = static_cast<unsigned char>(bits >> 16);
        planes[2 * count + i] = static_cast<unsigned char>(bits >> 8);
        planes[3 * count + i] = static_cast<unsigned char>(bits);
    }
    // Runs downwards so that planes[i - 1] is still the original byte; upwards, it would already
    // be a difference.
    for (int i = 4 * count - 1; i > 0; --i)
        planes[i] = static_cast<unsigned char>(planes[i] - planes[i - 1]);
    return ZipCodec::EncodeRow(planes, 4 * count);
}

} // namespace Nuvra::Document::FileFormat::Codecs
