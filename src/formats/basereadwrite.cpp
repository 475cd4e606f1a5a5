/*
 * Moves single values, arrays and sample rows between memory and a QIODevice, swapping bytes when
 * the file's order differs from the machine's. The typed calls are thin fronts for a few
 * templates: single values end in readExactly, readExactlyAt or writeExactly, which throw on a
 * shortfall, while multi-byte arrays go through readElements and writeElements. Calls that take a
 * position seek there, read, and go back to where the device stood. Rows are handed to the current
 * codec, which starts as one built with a pointer to this reader.
 */
#include "formats/basereadwrite.h"

#include "formats/codecs/basecodec.h"
#include "formats/fileformaterror.h"

#include <QtCore/QFileDevice>
#include <QtCore/QIODevice>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <limits>

namespace Nuvra::Document::FileFormat {

namespace {

constexpr bool HostIsBigEndian = std::endian::native == std::endian::big;

// Reverses the bytes of each of `count` elements of `size` bytes in place.
void reverseElements(void* data, long long count, int size)
{
    // The pointer moves on by size per element, so odd sizes work as well: with size 3, bytes 1 2
    // 3 4 5 6 become 3 2 1 6 5 4. A size of 1 changes nothing.
    auto* bytes = static_cast<unsigned char*>(data);
    for (long long i = 0; i < count; ++i, bytes += size)
        std::reverse(bytes, bytes + size);
}

// The byte size of count elements, or -1 when it cannot be formed.
long long byteSize(long long count, int size)
{
    // Dividing the limit avoids forming a product that overflows. Callers treat -1 and 0 alike, as
    // nothing to transfer.
    if (count < 0 || count > std::numeric_limits<long long>::max() / size)
        return -1;
    return count * size;
}

} // namespace

void FlushWritten(QIODevice* device)
{
    // The cast gives null for a device that is not a file, and the check below then passes without
    // doing anything.
    auto* file = qobject_cast<QFileDevice*>(device);
    if (file && (!file->flush() || file->error() != QFileDevice::NoError))
        throw FileFormatError::translated(WriteErrorText);
}

// The order is normalised here, so a reader starts with one of the two constants whatever the
// caller passed.
BaseReadWrite::BaseReadWrite(QIODevice* device, unsigned short order)
    : byteOrder(order == BigEndian ? BigEndian : LittleEndian)
    , m_device(device)
    , m_codec(std::make_shared<Codecs::BaseCodec>(this))
{
}

// The codec is not shared with the source, because a codec works through the reader it was built
// with and would go on using the other object.
BaseReadWrite::BaseReadWrite(const BaseReadWrite& other)
    : byteOrder(other.byteOrder)
    , m_device(other.m_device)
    , m_codec(std::make_shared<Codecs::BaseCodec>(this))
{
}

BaseReadWrite::~BaseReadWrite() = default;

// Row calls use the pointer without testing it, so it must not be null when rows are read or
// written. A caller that needs the former codec again can keep it from GetCodec.
void BaseReadWrite::SetCodec(std::shared_ptr<Codecs::BaseCodec> codec)
{
    m_codec = std::move(codec);
}

bool BaseReadWrite::swapsBytes() const noexcept
{
    // On a little-endian machine 'II' gives false != false, so no swap, and 'MM' gives true !=
    // false, so a swap. The order is looked up on each call, which lets ByteOrderScope take effect
    // at once.
    return (byteOrder == BigEndian) != HostIsBigEndian;
}

long long BaseReadWrite::Size()
{
    return m_device->size();
}

long long BaseReadWrite::Position()
{
    return m_device->pos();
}

bool BaseReadWrite::Seek(unsigned long long pos)
{
    // The device takes a signed position; without this check a huge offset from a damaged file
    // would turn negative in the cast.
    if (pos > static_cast<unsigned long long>(std::numeric_limits<qint64>::max()))
        return false;
    return m_device->seek(static_cast<qint64>(pos));
}

bool BaseReadWrite::Skip(long long n)
{
    const long long from = Position();
    // Refuses a target before the start or past the largest position. Using -(n + 1) avoids
    // negating the smallest long long, which would overflow. From position 4, a skip of -5 gives 4
    // >= 4 and is refused; from position 5 it gives 4 >= 5, which is false, and lands on 0.
    if (from < 0 || (n < 0 && -(n + 1) >= from) || (n > 0 && n > std::numeric_limits<long long>::max() - from))
        return false;
    return Seek(static_cast<unsigned long long>(from + n));
}

void BaseReadWrite::ungetChar(unsigned char c)
{
    m_device->ungetChar(static_cast<char>(c));
}

void BaseReadWrite::readExactly(void* out, int size)
{
    // A device error returns -1, so this one comparison covers both errors and short reads.
    if (m_device->read(static_cast<char*>(out), size) != size)
        throw FileFormatError::translated(ReadErrorText);
}

void BaseReadWrite::readExactlyAt(void* out, int size, unsigned long long& pos)
{
    const long long back = Position();
    if (!Seek(pos))
        throw FileFormatError::translated(SeekErrorText);
    const qint64 got = m_device->read(static_cast<char*>(out), size);
    // The old position is restored before the result is judged, so a short read that throws also
    // leaves the reader where it was.
    Seek(static_cast<unsigned long long>(back));
    if (got != size)
        throw FileFormatError::translated(ReadErrorText);
    // Reached only after a full read, so successive calls with the same variable walk through
    // consecutive fields.
    pos += static_cast<unsigned long long>(size);
}

void BaseReadWrite::writeExactly(const void* data, long long size)
{
    // A size of zero or less writes nothing and is not an error.
    if (size > 0 && m_device->write(static_cast<const char*>(data), size) != size)
        throw FileFormatError::translated(WriteErrorText);
}

template <class T> T BaseReadWrite::readValue()
{
    T value;
    // The raw bytes land in the value first and are put in order afterwards. For an 'MM' word
    // stored as 12 34, a little-endian machine holds 0x3412 here and 0x1234 after the reversal.
    readExactly(&value, sizeof(T));
    if (swapsBytes())
        reverseElements(&value, 1, sizeof(T));
    return value;
}

template <class T> T BaseReadWrite::readValueAt(unsigned long long& pos)
{
    T value;
    // If this throws, pos has not moved, so the caller still has the offset that failed.
    readExactlyAt(&value, sizeof(T), pos);
    if (swapsBytes())
        reverseElements(&value, 1, sizeof(T));
    return value;
}

unsigned char BaseReadWrite::GetChar()
{
    // For one byte the reversal has no effect, so the shared template serves here too.
    return readValue<unsigned char>();
}

unsigned char BaseReadWrite::GetChar(unsigned long long& pos)
{
    return readValueAt<unsigned char>(pos);
}

unsigned short BaseReadWrite::ReadWord()
{
    return readValue<unsigned short>();
}

unsigned short BaseReadWrite::ReadWord(unsigned long long& pos)
{
    return readValueAt<unsigned short>(pos);
}

unsigned int BaseReadWrite::ReadLong()
{
    return readValue<unsigned int>();
}

unsigned int BaseReadWrite::ReadLong(unsigned long long& pos)
{
    return readValueAt<unsigned int>(pos);
}

unsigned long long BaseReadWrite::ReadLongLong()
{
    return readValue<unsigned long long>();
}

unsigned long long BaseReadWrite::ReadLongLong(unsigned long long& pos)
{
    return readValueAt<unsigned long long>(pos);
}

float BaseReadWrite::ReadFloat()
{
    return readValue<float>();
}

float BaseReadWrite::ReadFloat(unsigned long long& pos)
{
    return readValueAt<float>(pos);
}

double BaseReadWrite::ReadDouble()
{
    return readValue<double>();
}

double BaseReadWrite::ReadDouble(unsigned long long& pos)
{
    return readValueAt<double>(pos);
}

// Reads elements as they lie in the file: sizeof(T) serves as the stored element size, so a
// container type such as uint24 must have no padding.
template <class T> long long BaseReadWrite::readElements(T* data, long long count)
{
    const long long bytes = byteSize(count, sizeof(T));
    if (bytes <= 0)
        return 0;
    const qint64 got = m_device->read(reinterpret_cast<char*>(data), bytes);
    if (got <= 0)
        return 0;
    // Only complete elements are counted and swapped. If 10 bytes arrive for 4-byte elements,
    // whole is 2 and the last 2 bytes stay in the buffer uncounted.
    const long long whole = got / static_cast<long long>(sizeof(T));
    if (sizeof(T) > 1 && swapsBytes())
        reverseElements(data, whole, sizeof(T));
    return whole;
}

long long BaseReadWrite::ReadBuffer(unsigned char* data, long long count)
{
    // A negative count must not reach the device as a length.
    if (count <= 0)
        return 0;
    return m_device->read(reinterpret_cast<char*>(data), count);
}

long long BaseReadWrite::ReadBuffer(unsigned short* data, long long count)
{
    return readElements(data, count);
}

long long BaseReadWrite::ReadBuffer(uint24* data, long long count)
{
    return readElements(data, count);
}

long long BaseReadWrite::ReadBuffer(unsigned int* data, long long count)
{
    return readElements(data, count);
}

long long BaseReadWrite::ReadBuffer(unsigned long long* data, long long count)
{
    return readElements(data, count);
}

long long BaseReadWrite::ReadBuffer(float16* data, long long count)
{
    return readElements(data, count);
}

long long BaseReadWrite::ReadBuffer(float24* data, long long count)
{
    return readElements(data, count);
}

long long BaseReadWrite::ReadBuffer(float* data, long long count)
{
    return readElements(data, count);
}

long long BaseReadWrite::ReadBuffer(double* data, long long count)
{
    return readElements(data, count);
}

long long BaseReadWrite::ReadBuffer(unsigned char* data, long long count, unsigned long long& pos)
{
    const long long back = Position();
    if (!Seek(pos))
        return 0;
    // An empty request still makes the round trip, then returns 0 with pos unchanged.
    const long long got = count > 0 ? m_device->read(reinterpret_cast<char*>(data), count) : 0;
    // Going back comes before the error test, so the current position is restored on failure as
    // well.
    Seek(static_cast<unsigned long long>(back));
    if (got < 0)
        return -1;
    pos += static_cast<unsigned long long>(got);
    return got;
}

QByteArray BaseReadWrite::Read(long long n)
{
    return n > 0 ? m_device->read(n) : QByteArray();
}

QByteArray BaseReadWrite::ReadAll()
{
    return m_device->readAll();
}

template <class T> int BaseReadWrite::writeValue(T value)
{
    // The value is a parameter copy, so it can be reversed in place without touching the caller's
    // data.
    if (swapsBytes())
        reverseElements(&value, 1, sizeof(T));
    writeExactly(&value, sizeof(T));
    return sizeof(T);
}

bool BaseReadWrite::PutChar(unsigned char c)
{
    // Failure leaves as an exception from writeExactly, so true is the only result.
    writeValue(c);
    return true;
}

int BaseReadWrite::WriteWord(unsigned short v)
{
    return writeValue(v);
}

int BaseReadWrite::WriteLong(unsigned int v)
{
    return writeValue(v);
}

int BaseReadWrite::WriteLongLong(unsigned long long v)
{
    return writeValue(v);
}

int BaseReadWrite::WriteFloat(float v)
{
    return writeValue(v);
}

int BaseReadWrite::WriteDouble(double v)
{
    return writeValue(v);
}

template <class T> long long BaseReadWrite::writeElements(const T* data, long long count)
{
    const long long bytes = byteSize(count, sizeof(T));
    if (bytes <= 0)
        return 0;
    if (!swapsBytes()) {
        // With matching order the memory image is already the file image, so the array goes out in
        // one call.
        writeExactly(data, bytes);
        return bytes;
    }
    // Swapped data goes through the virtual single-value writers, so an override of WriteWord, for
    // example, sees each element. Each of them swaps its own copy, which leaves the array intact.
    // If one throws, the elements before it have already been handed to the device.
    for (long long i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<T, unsigned short>)
            WriteWord(data[i]);
        else if constexpr (std::is_same_v<T, unsigned int>)
            WriteLong(data[i]);
        else if constexpr (std::is_same_v<T, unsigned long long>)
            WriteLongLong(data[i]);
        else if constexpr (std::is_same_v<T, float>)
            WriteFloat(data[i]);
        else
            WriteDouble(data[i]);
    }
    // Counts bytes, not elements, unlike readElements: three unsigned shorts give 6.
    return bytes;
}

long long BaseReadWrite::WriteBuffer(const unsigned char* data, long long count)
{
    if (count <= 0)
        return 0;
    writeExactly(data, count);
    return count;
}

long long BaseReadWrite::WriteBuffer(const unsigned short* data, long long count)
{
    return writeElements(data, count);
}

long long BaseReadWrite::WriteBuffer(const unsigned int* data, long long count)
{
    return writeElements(data, count);
}

long long BaseReadWrite::WriteBuffer(const unsigned long long* data, long long count)
{
    return writeElements(data, count);
}

long long BaseReadWrite::WriteBuffer(const float* data, long long count)
{
    return writeElements(data, count);
}

long long BaseReadWrite::WriteBuffer(const double* data, long long count)
{
    return writeElements(data, count);
}

long long BaseReadWrite::WriteBuffer(const char* text)
{
    if (!text)
        return 0;
    long long written = 0;
    // Characters go through the virtual PutChar one at a time. The text "AB" writes three bytes,
    // the last one zero, and returns 3.
    for (const char* c = text; *c; ++c, ++written)
        PutChar(static_cast<unsigned char>(*c));
    PutChar(0);
    return written + 1;
}

template <class T> int BaseReadWrite::decode(T* row, unsigned count)
{
    // The codec takes a signed count, and a larger value would become negative in the cast.
    if (count > static_cast<unsigned>(INT_MAX))
        return 0;
    return m_codec->DecodeRow(row, static_cast<int>(count));
}

int BaseReadWrite::ReadDecoded(unsigned char* row, unsigned count)
{
    return decode(row, count);
}

int BaseReadWrite::ReadDecoded(unsigned short* row, unsigned count)
{
    return decode(row, count);
}

int BaseReadWrite::ReadDecoded(uint24* row, unsigned count)
{
    return decode(row, count);
}

int BaseReadWrite::ReadDecoded(unsigned int* row, unsigned count)
{
    return decode(row, count);
}

int BaseReadWrite::ReadDecoded(unsigned long long* row, unsigned count)
{
    return decode(row, count);
}

int BaseReadWrite::ReadDecoded(float16* row, unsigned count)
{
    return decode(row, count);
}

int BaseReadWrite::ReadDecoded(float24* row, unsigned count)
{
    return decode(row, count);
}

int BaseReadWrite::ReadDecoded(float* row, unsigned count)
{
    return decode(row, count);
}

int BaseReadWrite::ReadDecoded(double* row, unsigned count)
{
    return decode(row, count);
}

namespace {

// The writing counterpart of decode, with the same limit on the count; the codec's own result is
// passed back.
template <class T> int encodeThrough(Codecs::BaseCodec& codec, const T* row, unsigned count)
{
    if (count > static_cast<unsigned>(INT_MAX))
        return 0;
    return codec.EncodeRow(row, static_cast<int>(count));
}

} // namespace

int BaseReadWrite::WriteEncoded(const unsigned char* row, unsigned count)
{
    return encodeThrough(*m_codec, row, count);
}

int BaseReadWrite::WriteEncoded(const unsigned short* row, unsigned count)
{
    return encodeThrough(*m_codec, row, count);
}

int BaseReadWrite::WriteEncoded(const float* row, unsigned count)
{
    return encodeThrough(*m_codec, row, count);
}

int BaseReadWrite::WriteEncoded(const double* row, unsigned count)
{
    return encodeThrough(*m_codec, row, count);
}

} // namespace Nuvra::Document::FileFormat
