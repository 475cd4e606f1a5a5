/*
 * Decodes and encodes TIFF LZW data a row at a time. Reset() recognises the bit order, then
 * DecodeRow() expands codes through a table whose entries link back to their prefixes, and keeps a
 * string that overruns the row for the next call. EncodeRow() grows an open string across row
 * ends, so FlushData() has to follow the last row to write what is still held. Both directions use
 * the same bit buffer, bit count and code width and must not be mixed within a strip.
 */
#include "document/fileformat/codecs/tifflzwcodec.h"

#include "document/fileformat/basereadwrite.h"
#include "document/fileformat/tiff/tifffilestruct.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

[[noreturn]] void readError()
{
    throw FileFormatError::translated(ReadErrorText);
}

} // namespace

TiffLZWCodec::TiffLZWCodec(TiffFileStruct* file)
    : TiffCodec(file)
{
}

TiffLZWCodec::~TiffLZWCodec() = default;

void TiffLZWCodec::Reset()
{
    codeWidth = MinCodeWidth;
    bitBuffer = 0;
    bitCount = 0;
    endSeen = false;
    const unsigned char first = nextByte();
    const unsigned char second = nextByte();
    owner->Skip(-2);
    // The compatible order starts with CLEAR's low byte 00 and its ninth bit in the low bit of the
    // next byte; the TIFF 6.0 order can never start with 00 (its first code is CLEAR, 0x80...).
    oldStyle = first == 0x00 && (second & 0x01) != 0;
    earlyChange = oldStyle ? 0 : 1;
    nextCode = oldStyle ? &TiffLZWCodec::NextCodeOld : &TiffLZWCodec::NextCode;
    // Prefixes, previousEntry and partialEntry are raw pointers into this vector, so its room is
    // reserved up front; a reallocation in addEntry() would leave them dangling.
    if (codeTable.capacity() < static_cast<std::size_t>(ReservedEntries)) {
        codeTable.reserve(ReservedEntries);
        codeTable.resize(FirstCode);
        for (int i = 0; i < FirstCode; ++i)
            codeTable[static_cast<std::size_t>(i)] = code_t { nullptr, 1, i, i };
    }
    codeTable.resize(FirstCode);
    pendingBytes = 0;
    partialEntry = nullptr;
    previousEntry = nullptr;
}

// Reads a code with its high bit first. The bytes 80 00 at width 9 give 0x8000 >> 7 = 256, and 7
// bits stay for the next code.
int TiffLZWCodec::NextCode()
{
    while (bitCount < codeWidth) {
        bitBuffer = (bitBuffer << 8) | nextByte();
        bitCount += 8;
    }
    bitCount -= codeWidth;
    return static_cast<int>((bitBuffer >> bitCount) & ((1u << codeWidth) - 1));
}

int TiffLZWCodec::NextCodeOld()
{
    while (bitCount < codeWidth) {
        bitBuffer |= static_cast<unsigned>(nextByte()) << bitCount;
        bitCount += 8;
    }
    const int code = static_cast<int>(bitBuffer & ((1u << codeWidth) - 1));
    bitBuffer >>= codeWidth;
    bitCount -= codeWidth;
    return code;
}

// Copies n bytes of the string from offset start. The links run from the last byte to the first,
// so the output is filled backwards: with length 5, start 1 and n 2, bytes 4 and 3 are skipped,
// then bytes 2 and 1 go to out[1] and out[0].
void TiffLZWCodec::copyString(const code_t* entry, int start, int n, unsigned char* out)
{
    int index = entry->length - 1;
    while (index >= start + n) {
        entry = entry->prefix;
        --index;
    }
    while (index >= start) {
        out[index - start] = static_cast<unsigned char>(entry->lastByte);
        entry = entry->prefix;
        --index;
    }
}

void TiffLZWCodec::clearTable()
{
    codeTable.resize(FirstCode);
    codeWidth = MinCodeWidth;
}

TiffLZWCodec::code_t* TiffLZWCodec::addEntry(int code)
{
    const int size = static_cast<int>(codeTable.size());
    if (code > size)
        readError();
    // A full table takes no more strings: 12-bit codes could not name them, and growing would move
    // the entries that prefix pointers hold.
    if (size >= MaxEntries) {
        if (code >= size)
            readError();
        return &codeTable[static_cast<std::size_t>(code)];
    }
    // A code equal to the table size names the entry being made here. Its string is the previous
    // one plus that string's own first byte, so the byte is known before the entry exists.
    const int lastByte = code < size ? codeTable[static_cast<std::size_t>(code)].firstByte : previousEntry->firstByte;
    codeTable.push_back(code_t { previousEntry, previousEntry->length + 1, lastByte, previousEntry->firstByte });
    // With earlyChange 1 the width grows one entry sooner: size 511 gives bit_width(512) = 10,
    // while the compatible order stays at 9 bits until the size is 512.
    codeWidth = std::min(MaxCodeWidth, static_cast<int>(std::bit_width(codeTable.size() + unsigned(earlyChange))));
    return &codeTable[static_cast<std::size_t>(code)];
}

bool TiffLZWCodec::restart(unsigned char* row, int& produced)
{
    int code = Clear;
    while (code == Clear) {
        clearTable();
        code = (this->*nextCode)();
    }
    if (code == EndOfInformation) {
        endSeen = true;
        return false;
    }
    // Only single bytes are defined right after a clear.
    if (code > 255)
        readError();
    row[produced++] = static_cast<unsigned char>(code);
    previousEntry = &codeTable[static_cast<std::size_t>(code)];
    return true;
}

// Returns count for any positive request: once the end code is seen, the rest of the row and later
// rows are zeros until Reset().
int TiffLZWCodec::DecodeRow(unsigned char* row, int count)
{
    if (count <= 0)
        return 0;
    if (endSeen) {
        std::memset(row, 0, static_cast<std::size_t>(count));
        return count;
    }
    int produced = 0;
    // pendingBytes counts the bytes of partialEntry already handed out. A 5-byte string met with
    // room for 3 leaves it at 3, and 2 bytes open the next row.
    if (pendingBytes > 0) {
        const int rest = partialEntry->length - pendingBytes;
        if (rest > count) {
            copyString(partialEntry, pendingBytes, count, row);
            pendingBytes += count;
            return count;
        }
        copyString(partialEntry, pendingBytes, rest, row);
        produced = rest;
        pendingBytes = 0;
        partialEntry = nullptr;
    }
    while (produced < count) {
        const int code = (this->*nextCode)();
        if (code == Clear) {
            if (!restart(row, produced))
                break;
            continue;
        }
        if (code == EndOfInformation) {
            endSeen = true;
            break;
        }
        if (!previousEntry)
            readError();
        code_t* entry = addEntry(code);
        const int room = count - produced;
        if (entry->length > room) {
            copyString(entry, 0, room, row + produced);
            partialEntry = entry;
            pendingBytes = room;
            previousEntry = entry;
            return count;
        }
        copyString(entry, 0, entry->length, row + produced);
        produced += entry->length;
        previousEntry = entry;
    }
    if (produced < count)
        std::memset(row + produced, 0, static_cast<std::size_t>(count - produced));
    return count;
}

void TiffLZWCodec::putCode(int code)
{
    bitBuffer = (bitBuffer << codeWidth) | static_cast<unsigned>(code);
    bitCount += codeWidth;
    // At most 7 bits wait here and a code adds at least 9, so one byte is sure to be full; 7 + 12
    // bits fill two and leave 3.
    owner->PutChar(static_cast<unsigned char>(bitBuffer >> (bitCount - 8)));
    bitCount -= 8;
    if (bitCount >= 8) {
        owner->PutChar(static_cast<unsigned char>(bitBuffer >> (bitCount - 8)));
        bitCount -= 8;
    }
    outBits += codeWidth;
}

void TiffLZWCodec::clearEncoder()
{
    std::fill(hashTable.begin(), hashTable.end(), hash_t {});
    ratio = 0;
    inCount = 0;
    outBits = 0;
    // CLEAR goes out at the old width, which the reader still uses; the width drops after it.
    putCode(Clear);
    codeWidth = MinCodeWidth;
    maxCode = (1 << MinCodeWidth) - 1;
    freeCode = FirstCode;
}

void TiffLZWCodec::encodeByte(unsigned char c)
{
    ++inCount;
    // Codes stay below 4096, so byte and prefix do not overlap in the key and equal keys mean
    // equal strings. A negative key marks a free slot.
    const int key = (static_cast<int>(c) << 12) + prefixCode;
    int h = (static_cast<int>(c) << 5) ^ prefixCode;
    if (h > HashSize - 1)
        h -= HashSize;
    if (hashTable[static_cast<std::size_t>(h)].key == key) {
        prefixCode = hashTable[static_cast<std::size_t>(h)].code;
        return;
    }
    if (hashTable[static_cast<std::size_t>(h)].key >= 0) {
        const int step = h == 0 ? 1 : HashSize - h;
        do {
            h -= step;
            if (h < 0)
                h += HashSize;
            if (hashTable[static_cast<std::size_t>(h)].key == key) {
                prefixCode = hashTable[static_cast<std::size_t>(h)].code;
                return;
            }
        } while (hashTable[static_cast<std::size_t>(h)].key >= 0);
    }
    putCode(prefixCode);
    const int assigned = freeCode;
    hashTable[static_cast<std::size_t>(h)] = hash_t { key, freeCode };
    prefixCode = c;
    ++freeCode;
    if (freeCode == ClearAtCode) {
        clearEncoder();
    } else if (assigned >= maxCode) {
        // At 9 bits maxCode is 511. The reader adds its entries one code later, so when 511 is
        // assigned here it has reached 510 and, by its early change, widens at the same code.
        ++codeWidth;
        maxCode = (1 << codeWidth) - 1;
    } else if (inCount >= checkpoint) {
        checkpoint = inCount + CheckGap;
        // Input bytes per output bit, times 256: 10000 bytes in 40000 bits measure 64. Without a
        // gain since the last check the table starts afresh.
        int measured;
        if (inCount < 0x800000)
            measured = outBits > 0 ? static_cast<int>((static_cast<long long>(inCount) << 8) / outBits) : 0x7FFFFFFF;
        else
            measured = (outBits >> 8) > 0 ? inCount / (outBits >> 8) : 0x7FFFFFFF;
        if (measured <= ratio)
            clearEncoder();
        else
            ratio = measured;
    }
}

int TiffLZWCodec::EncodeRow(const unsigned char* row, int count)
{
    if (hashTable.size() != static_cast<std::size_t>(HashSize))
        hashTable.assign(HashSize, hash_t {});
    int i = 0;
    // 0xFFFF means that no string is open, as after FlushData(); the strip then begins with CLEAR.
    if (prefixCode == 0xFFFF && count > 0) {
        std::fill(hashTable.begin(), hashTable.end(), hash_t {});
        putCode(Clear);
        prefixCode = row[0];
        ++inCount;
        i = 1;
    }
    for (; i < count; ++i)
        encodeByte(row[i]);
    return count < 0 ? 0 : count;
}

int TiffLZWCodec::FlushData()
{
    if (prefixCode != 0xFFFF) {
        putCode(prefixCode);
        prefixCode = 0xFFFF;
    }
    putCode(EndOfInformation);
    // The last bits move to the top of a zero-padded byte; 3 bits are shifted up by 5.
    if (bitCount > 0)
        owner->PutChar(static_cast<unsigned char>(bitBuffer << (8 - bitCount)));
    bitBuffer = 0;
    bitCount = 0;
    codeWidth = MinCodeWidth;
    std::fill(hashTable.begin(), hashTable.end(), hash_t {});
    maxCode = (1 << MinCodeWidth) - 1;
    freeCode = FirstCode;
    checkpoint = CheckGap;
    ratio = 0;
    inCount = 0;
    outBits = 0;
    return 0;
}

} // namespace Nuvra::Document::FileFormat::Codecs
