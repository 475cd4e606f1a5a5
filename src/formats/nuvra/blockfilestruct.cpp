/*
 * Reads one block of a file by shifting positions by the block's start and bounding reads before
 * the parent gets them. Views nest, so a call climbs through the parents, each adding its start.
 * Scalars pass needBytes, which throws at the end, and buffers pass boundedRead, which shortens
 * the count. On top of these, ReadTable lists the entries of a record, FindFirst and FindNth pick
 * one, and the constructor taking a TableElement opens a view over it.
 */
#include "formats/nuvra/blockfilestruct.h"

#include "formats/codecs/basecodec.h"
#include "formats/fileformaterror.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace Nuvra::Document::FileFormat {

using namespace NuvraFormat;

BlockFileStruct::BlockFileStruct(BaseReadWrite* parent, unsigned long long start, unsigned long long size)
    : BaseReadWrite(parent->device(), LittleEndian)
    , m_parent(parent)
{
    const long long parentSize = parent->Size();
    if (parentSize <= 0 || size == 0)
        throw FileFormatError::translated(InvalidBlockSizeText);
    const unsigned long long whole = static_cast<unsigned long long>(parentSize);
    // The start is settled first because the size depends on it. In a parent of 100 bytes, start
    // 90 with size 50 gives 10 bytes from 90; start 500 gives the single byte at 99.
    m_start = std::min(whole - 1, start);
    m_size = std::min(whole - m_start, size);
    // Views over views add their starts up to a device position.
    Seek(0);
}

// A negative base or offset, or a sum beyond long long, is turned into the largest start, which
// the other constructor pulls back to the parent's last byte. The view then holds one byte, and
// wider scalar reads throw. An element of length 0 throws at once.
BlockFileStruct::BlockFileStruct(BlockFileStruct& parent, long long base, const TableElement& element)
    : BlockFileStruct(&parent,
        base < 0 || element.offset < 0 || element.offset > std::numeric_limits<long long>::max() - base
            ? std::numeric_limits<unsigned long long>::max()
            : static_cast<unsigned long long>(base + element.offset),
        static_cast<unsigned long long>(element.length))
{
}

BlockFileStruct::~BlockFileStruct() = default;

long long BlockFileStruct::Size()
{
    return static_cast<long long>(m_size);
}

long long BlockFileStruct::Position()
{
    // Derived from the parent and not stored, so it can be negative or beyond the size after
    // another view has moved the device. Remaining and needBytes check for both.
    return m_parent->Position() - static_cast<long long>(m_start);
}

bool BlockFileStruct::Seek(unsigned long long pos)
{
    // The end itself is refused as a target, although reading the last byte leaves the position
    // there. A refused seek moves nothing.
    if (pos >= m_size)
        return false;
    return m_parent->Seek(pos + m_start);
}

long long BlockFileStruct::Remaining()
{
    const long long pos = Position();
    if (pos < 0 || static_cast<unsigned long long>(pos) > m_size)
        return 0;
    return static_cast<long long>(m_size) - pos;
}

void BlockFileStruct::needBytes(unsigned long long count)
{
    const long long pos = Position();
    // The count is compared with the bytes left instead of being added to the position, so a huge
    // count cannot wrap around and pass.
    if (pos < 0 || static_cast<unsigned long long>(pos) > m_size
        || count > m_size - static_cast<unsigned long long>(pos))
        throw FileFormatError::translated(ReadBeyondText);
}

template <class T> T BlockFileStruct::boundedValue()
{
    // Checked before the parent reads, so a value that does not fit throws without moving the
    // position.
    needBytes(sizeof(T));
    T value;
    if constexpr (sizeof(T) == 1)
        value = m_parent->GetChar();
    else if constexpr (std::is_same_v<T, unsigned short>)
        value = m_parent->ReadWord();
    else if constexpr (std::is_same_v<T, unsigned int>)
        value = m_parent->ReadLong();
    else if constexpr (std::is_same_v<T, unsigned long long>)
        value = m_parent->ReadLongLong();
    else if constexpr (std::is_same_v<T, float>)
        value = m_parent->ReadFloat();
    else
        value = m_parent->ReadDouble();
    return value;
}

unsigned char BlockFileStruct::GetChar()
{
    return boundedValue<unsigned char>();
}

unsigned short BlockFileStruct::ReadWord()
{
    return boundedValue<unsigned short>();
}

unsigned int BlockFileStruct::ReadLong()
{
    return boundedValue<unsigned int>();
}

unsigned long long BlockFileStruct::ReadLongLong()
{
    return boundedValue<unsigned long long>();
}

float BlockFileStruct::ReadFloat()
{
    return boundedValue<float>();
}

double BlockFileStruct::ReadDouble()
{
    return boundedValue<double>();
}

template <class T> long long BlockFileStruct::boundedRead(T* data, long long count)
{
    if (count <= 0)
        return m_parent->ReadBuffer(data, count);
    // Counts are in elements and only whole ones are delivered: with 7 bytes left, a read of
    // unsigned short yields at most 3.
    const long long fit = Remaining() / static_cast<long long>(sizeof(T));
    return m_parent->ReadBuffer(data, std::min(count, fit));
}

long long BlockFileStruct::ReadBuffer(unsigned char* data, long long count)
{
    return boundedRead(data, count);
}

long long BlockFileStruct::ReadBuffer(unsigned short* data, long long count)
{
    return boundedRead(data, count);
}

long long BlockFileStruct::ReadBuffer(uint24* data, long long count)
{
    return boundedRead(data, count);
}

long long BlockFileStruct::ReadBuffer(unsigned int* data, long long count)
{
    return boundedRead(data, count);
}

long long BlockFileStruct::ReadBuffer(unsigned long long* data, long long count)
{
    return boundedRead(data, count);
}

long long BlockFileStruct::ReadBuffer(float16* data, long long count)
{
    return boundedRead(data, count);
}

long long BlockFileStruct::ReadBuffer(float24* data, long long count)
{
    return boundedRead(data, count);
}

long long BlockFileStruct::ReadBuffer(float* data, long long count)
{
    return boundedRead(data, count);
}

long long BlockFileStruct::ReadBuffer(double* data, long long count)
{
    return boundedRead(data, count);
}

long long BlockFileStruct::ReadBuffer(unsigned char* data, long long count, unsigned long long& pos)
{
    if (pos >= m_size)
        return 0;
    // The parent gets a shifted copy of the position; the caller's own advances only by the bytes
    // delivered and stays put on failure.
    unsigned long long parentPos = pos + m_start;
    const long long got
        = m_parent->ReadBuffer(data, std::min<long long>(count, static_cast<long long>(m_size - pos)), parentPos);
    if (got > 0)
        pos += static_cast<unsigned long long>(got);
    return got;
}

// The table is found from the view's end: entries, CRC, then a size word that counts the entries
// and the CRC but not itself. In a view of 100 bytes with one 8-byte entry, the word at 96 is 12,
// the entry starts at 84 and the CRC stands at 92.
BlockFileStruct::Table BlockFileStruct::ReadTable()
{
    if (m_size < 8)
        throw FileFormatError::translated(ReadBeyondText);
    Seek(m_size - 4);
    unsigned n = ReadLong();
    // The table cannot reach before the view: the entries then stand where the size word says.
    // The size counts at least the CRC; a smaller one is no table (a block cut short).
    if (n < 4)
        throw FileFormatError::translated(DamagedFileText);
    if (static_cast<unsigned long long>(n) + 4 > m_size)
        throw FileFormatError::translated(ReadBeyondText);
    Seek(m_size - n - 4);
    Table table;
    unsigned long long crc = crc32(0L, Z_NULL, 0);
    unsigned long long sum = 0;
    unsigned char raw[12];
    bool outOfRange = false;
    // The CRC covers the entries as stored, so the values read are split into bytes again, low
    // byte first.
    auto feed = [&](unsigned long long v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            raw[i] = static_cast<unsigned char>(v >> (8 * i));
        crc = crc32(crc, raw, uInt(bytes));
    };
    while (n > 4) {
        const unsigned word = ReadLong();
        feed(word, 4);
        unsigned long long length = 0;
        if (word & LongEntryBit) {
            length = ReadLongLong();
            feed(length, 8);
            n -= 12; // wraps on a size word that is no sum of entries: the bound then ends the loop
        } else {
            length = ReadLong();
            feed(length, 4);
            n -= 8;
        }
        // Offsets stay within what a signed 64-bit position holds (judged after the CRC, so that a
        // changed byte reads as the CRC error it is).
        if (length > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) - sum)
            outOfRange = true;
        // Offsets are not stored but summed from the lengths before: lengths 10, 20 and 5 give
        // offsets 0, 10 and 30.
        table.push_back({ word & TagBits, static_cast<long long>(sum), static_cast<long long>(length) });
        sum += length;
    }
    if (table.empty())
        crc = 0;
    const unsigned stored = ReadLong();
    if (stored != static_cast<unsigned>(crc))
        throw FileFormatError::translated(CrcErrorText);
    if (outOfRange)
        throw FileFormatError::translated(DamagedFileText);
    return table;
}

QString BlockFileStruct::ReadText()
{
    QString text;
    // Ends without a terminator too, as ReadWord throws at the view's end.
    for (;;) {
        const unsigned short unit = ReadWord();
        if (unit == 0)
            return text;
        text.append(QChar(unit));
    }
}

QByteArray BlockFileStruct::ReadByteArray()
{
    QByteArray bytes;
    for (;;) {
        const unsigned char c = GetChar();
        if (c == 0)
            return bytes;
        bytes.append(char(c));
    }
}

QString BlockFileStruct::ReadTextBlock()
{
    SetCodec(MakeNuvraCodec(CodecZipPredictor, this));
    const unsigned bytes = ReadLong();
    const unsigned n = bytes / 2;
    // zlib expands at most about 1032 : 1; a count beyond that, or beyond the limit, is damage.
    const unsigned long long reachable = static_cast<unsigned long long>(Remaining()) * 1032ull + 64ull;
    // Must come before the vector is allocated, since the count is from the file. With 10 bytes
    // remaining, at most 10384 bytes of text are accepted.
    if (bytes > MaxTextBlockBytes || bytes > reachable)
        throw FileFormatError::translated(DamagedFileText);
    if (n == 0)
        return QString();
    std::vector<unsigned short> units(n);
    const int got = ReadDecoded(units.data(), n);
    // A short decode gives an empty string, not the part that was read, so the caller cannot tell
    // it from empty text.
    if (got != int(n))
        return QString();
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(n));
}

const BlockFileStruct::TableElement* BlockFileStruct::FindFirst(const Table& table, unsigned tag)
{
    return FindNth(table, tag, 0);
}

const BlockFileStruct::TableElement* BlockFileStruct::FindNth(const Table& table, unsigned tag, int k)
{
    for (const TableElement& e : table)
        if (e.tag == tag && k-- == 0)
            return &e;
    return nullptr;
}

} // namespace Nuvra::Document::FileFormat
