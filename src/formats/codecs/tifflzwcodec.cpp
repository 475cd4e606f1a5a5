#include "formats/codecs/tifflzwcodec.h"

#include "formats/basereadwrite.h"
#include "formats/tiff/tifffilestruct.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <typeinfo>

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
    if (byteBuffer.size() != static_cast<std::size_t>(BufferSize))
        byteBuffer.assign(BufferSize, 0);
    bufferStart = 0;
    bufferEnd = 0;
    readAhead = FirstReadAhead;
    while (bufferEnd < 2) {
        const long long got = owner->ReadBuffer(byteBuffer.data() + bufferEnd, readAhead);
        if (got <= 0)
            readError();
        for (long long i = 0; i < got; ++i)
            byteBuffer[static_cast<std::size_t>(bufferEnd + i)]
                = bitOrder[byteBuffer[static_cast<std::size_t>(bufferEnd + i)]];
        bufferEnd += static_cast<int>(got);
    }
    readAhead = std::min(2 * readAhead, BufferSize);
    const unsigned char first = byteBuffer[0];
    const unsigned char second = byteBuffer[1];
    // The compatible order starts with CLEAR's low byte 00 and its ninth bit in the low bit of the
    // next byte; the TIFF 6.0 order can never start with 00 (its first code is CLEAR, 0x80...).
    oldStyle = first == 0x00 && (second & 0x01) != 0;
    earlyChange = oldStyle ? 0 : 1;
    nextCode = oldStyle ? &TiffLZWCodec::NextCodeOld : &TiffLZWCodec::NextCode;
    if (codeTable.size() != static_cast<std::size_t>(ReservedEntries)) {
        codeTable.assign(ReservedEntries, code_t {});
        for (int i = 0; i < FirstCode; ++i)
            codeTable[static_cast<std::size_t>(i)] = code_t { nullptr, 1, i, i, 0, 0 };
    }
    tableSize = FirstCode;
    pendingBytes = 0;
    partialEntry = nullptr;
    previousEntry = nullptr;
}

void TiffLZWCodec::refill()
{
    const long long got = owner->ReadBuffer(byteBuffer.data(), readAhead);
    if (got <= 0)
        readError();
    bufferStart = 0;
    bufferEnd = static_cast<int>(got);
    if (reverseBits)
        for (int i = 0; i < bufferEnd; ++i)
            byteBuffer[static_cast<std::size_t>(i)] = bitOrder[byteBuffer[static_cast<std::size_t>(i)]];
    readAhead = std::min(2 * readAhead, BufferSize);
}

void TiffLZWCodec::fillBits()
{
    const unsigned char* bytes = byteBuffer.data();
    std::uint64_t bits = bitBuffer;
    int held = bitCount;
    int at = bufferStart;
    const int end = bufferEnd;
    if (oldStyle) {
        for (; held <= 56 && at < end; held += 8)
            bits |= static_cast<std::uint64_t>(bytes[at++]) << held;
    } else {
        for (; held <= 56 && at < end; held += 8)
            bits = (bits << 8) | bytes[at++];
    }
    bitBuffer = bits;
    bitCount = held;
    bufferStart = at;
}

int TiffLZWCodec::NextCode()
{
    if (bitCount < codeWidth) {
        fillBits();
        while (bitCount < codeWidth) {
            refill();
            fillBits();
        }
    }
    bitCount -= codeWidth;
    return static_cast<int>((bitBuffer >> bitCount) & ((1u << codeWidth) - 1));
}

int TiffLZWCodec::NextCodeOld()
{
    if (bitCount < codeWidth) {
        fillBits();
        while (bitCount < codeWidth) {
            refill();
            fillBits();
        }
    }
    const int code = static_cast<int>(bitBuffer & ((1u << codeWidth) - 1));
    bitBuffer >>= codeWidth;
    bitCount -= codeWidth;
    return code;
}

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

// The code loop keeps the bit reader, the table size and the previous entry in locals: the row is
// written through a byte pointer, which would otherwise make the compiler reload every member
// after every byte. The members are brought up to date before anything that uses them.
template <bool OldOrder> int TiffLZWCodec::decodeCodes(unsigned char* row, int produced, int count)
{
    code_t* const table = codeTable.data();
    const unsigned char* bytes = byteBuffer.data();
    std::uint64_t bits = bitBuffer;
    int held = bitCount;
    int at = bufferStart;
    int end = bufferEnd;
    int width = codeWidth;
    int size = tableSize;
    code_t* previous = previousEntry;
    // Where the previous code's string starts in this row; -1 when it began in an earlier call.
    int previousAt = -1;
    const std::uint32_t call = rowCall;
    // The next code is the first after a CLEAR: only a single byte (or another CLEAR, or EOI).
    bool cleared = false;
    const auto save = [&] {
        bitBuffer = bits;
        bitCount = held;
        bufferStart = at;
        codeWidth = width;
        tableSize = size;
        previousEntry = previous;
    };
    while (produced < count) {
        if (held < width) {
            if constexpr (OldOrder) {
                for (; held <= 56 && at < end; held += 8)
                    bits |= static_cast<std::uint64_t>(bytes[at++]) << held;
            } else {
                for (; held <= 56 && at < end; held += 8)
                    bits = (bits << 8) | bytes[at++];
            }
            if (held < width) {
                save();
                do {
                    refill();
                    fillBits();
                } while (bitCount < width);
                bits = bitBuffer;
                held = bitCount;
                at = bufferStart;
                end = bufferEnd;
            }
        }
        int code;
        if constexpr (OldOrder) {
            code = static_cast<int>(bits & ((1u << width) - 1));
            bits >>= width;
            held -= width;
        } else {
            held -= width;
            code = static_cast<int>((bits >> held) & ((1u << width) - 1));
        }
        if (code == Clear) {
            size = FirstCode;
            width = MinCodeWidth;
            cleared = true;
            continue;
        }
        if (code == EndOfInformation) {
            endSeen = true;
            break;
        }
        if (cleared) {
            if (code > 255)
                readError();
            cleared = false;
            previousAt = produced;
            row[produced++] = static_cast<unsigned char>(code);
            previous = &table[code];
            continue;
        }
        if (!previous || code > size)
            readError();
        // A full table takes no more strings: 12-bit codes could not name them.
        if (size < MaxEntries) {
            const int lastByte = code < size ? table[code].firstByte : previous->firstByte;
            // Its string is the previous one and the first byte of this code's, which follows it.
            table[size] = code_t { previous, previous->length + 1, lastByte, previous->firstByte,
                previousAt >= 0 ? call : 0u, previousAt };
            ++size;
            width = std::min(MaxCodeWidth, static_cast<int>(std::bit_width(unsigned(size + earlyChange))));
        } else if (code >= size) {
            readError();
        }
        code_t* const entry = &table[code];
        previous = entry;
        if (code < 256) {
            previousAt = produced;
            row[produced++] = static_cast<unsigned char>(code);
            continue;
        }
        const int room = count - produced;
        const int length = entry->length;
        if (length > room) {
            copyString(entry, 0, room, row + produced);
            partialEntry = entry;
            pendingBytes = room;
            save();
            return count;
        }
        if (entry->call == call)
            copyDelivered(row, entry->at, produced, length, count);
        else
            copyString(entry, 0, length, row + produced);
        entry->call = call;
        entry->at = produced;
        previousAt = produced;
        produced += length;
    }
    save();
    return produced;
}

void TiffLZWCodec::copyDelivered(unsigned char* row, int from, int to, int length, int count)
{
    unsigned char* out = row + to;
    const unsigned char* in = row + from;
    const int distance = to - from;
    if (length <= CopyChunk && distance >= CopyChunk && count - to >= CopyChunk)
        std::memcpy(out, in, CopyChunk); // the bytes past the string are overwritten by the next ones
    else if (distance >= length)
        std::memcpy(out, in, static_cast<std::size_t>(length));
    else
        for (int k = 0; k < length; ++k) // the string repeats its own start: byte by byte, in order
            out[k] = in[k];
}

int TiffLZWCodec::DecodeRow(unsigned char* row, int count)
{
    if (count <= 0)
        return 0;
    // A new row: the strings delivered into earlier ones are gone.
    if (++rowCall == 0) {
        for (code_t& entry : codeTable)
            entry.call = 0;
        rowCall = 1;
    }
    if (endSeen) {
        std::memset(row, 0, static_cast<std::size_t>(count));
        return count;
    }
    int produced = 0;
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
    produced = oldStyle ? decodeCodes<true>(row, produced, count) : decodeCodes<false>(row, produced, count);
    if (produced < count)
        std::memset(row + produced, 0, static_cast<std::size_t>(count - produced));
    return count;
}

void TiffLZWCodec::flushBytes()
{
    if (bufferEnd > 0)
        owner->WriteBuffer(byteBuffer.data(), bufferEnd);
    bufferEnd = 0;
}

namespace {

// The top 32 of the `held` pending bits of `bits`, most significant byte first.
inline void storeWord(unsigned char* out, std::uint64_t bits, int held)
{
    const auto word = static_cast<std::uint32_t>(bits >> held);
    out[0] = static_cast<unsigned char>(word >> 24);
    out[1] = static_cast<unsigned char>(word >> 16);
    out[2] = static_cast<unsigned char>(word >> 8);
    out[3] = static_cast<unsigned char>(word);
}

static_assert(std::has_single_bit(unsigned(TiffLZWCodec::StringSlots)), "slots are found by masking");

// Where the search for the string of `key` starts: a multiplicative hash, as linear probing needs
// keys spread evenly (image rows make strings with neighbouring keys).
inline unsigned firstSlot(std::uint32_t key)
{
    return (key * 0x9E3779B1u) >> (32 - std::countr_zero(unsigned(TiffLZWCodec::StringSlots)));
}

} // namespace

void TiffLZWCodec::putCode(int code)
{
    if (bufferEnd > BufferSize - 4)
        flushBytes();
    bitBuffer = (bitBuffer << codeWidth) | static_cast<unsigned>(code);
    bitCount += codeWidth;
    if (bitCount >= 32) {
        bitCount -= 32;
        storeWord(byteBuffer.data() + bufferEnd, bitBuffer, bitCount);
        bufferEnd += 4;
    }
    outBits += codeWidth;
}

void TiffLZWCodec::clearStrings()
{
    std::fill(stringTable.begin(), stringTable.end(), 0u);
}

void TiffLZWCodec::clearEncoder()
{
    clearStrings();
    ratio = 0;
    inCount = 0;
    outBits = 0;
    putCode(Clear);
    codeWidth = MinCodeWidth;
    maxCode = (1 << MinCodeWidth) - 1;
    freeCode = FirstCode;
}

void TiffLZWCodec::checkRatio()
{
    checkpoint = inCount + CheckGap;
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

// Every byte costs one table search, so the loop keeps the whole encoder state in locals (the
// output goes through a byte pointer, which would otherwise make the compiler reload the members
// after every store) and goes back to the members only for a clear or a ratio check.
int TiffLZWCodec::EncodeRow(const unsigned char* row, int count)
{
    if (count <= 0)
        return 0;
    if (stringTable.size() != static_cast<std::size_t>(StringSlots))
        stringTable.assign(StringSlots, 0u);
    if (byteBuffer.size() != static_cast<std::size_t>(BufferSize))
        byteBuffer.assign(BufferSize, 0);
    int i = 0;
    if (prefixCode == 0xFFFF) {
        clearStrings();
        putCode(Clear);
        prefixCode = row[0];
        ++inCount;
        i = 1;
    }
    std::uint32_t* const table = stringTable.data();
    unsigned char* const out = byteBuffer.data();
    unsigned prefix = prefixCode;
    int counted = inCount;
    std::uint64_t bits = bitBuffer;
    int held = bitCount;
    int end = bufferEnd;
    int width = codeWidth;
    int widest = maxCode;
    int next = freeCode;
    int written = outBits;
    const auto save = [&] {
        prefixCode = static_cast<unsigned short>(prefix);
        inCount = counted;
        bitBuffer = bits;
        bitCount = held;
        bufferEnd = end;
        codeWidth = width;
        maxCode = widest;
        freeCode = static_cast<unsigned short>(next);
        outBits = written;
    };
    const auto load = [&] {
        counted = inCount;
        bits = bitBuffer;
        held = bitCount;
        end = bufferEnd;
        width = codeWidth;
        widest = maxCode;
        next = freeCode;
        written = outBits;
    };
    // Codes at or past this need the slow path: a wider code next, or the table full.
    int threshold = std::min(widest, ClearAtCode - 1);
    if (end > BufferSize - 4) {
        bufferEnd = end;
        flushBytes();
        end = 0;
    }
    for (; i < count; ++i) {
        const unsigned c = row[i];
        ++counted;
        // An entry is its string's key above its 12-bit code; codes are never 0, so an entry minus
        // (key << 12) minus 1 is below MaxEntries - 1 exactly for the entry of this key.
        const std::uint32_t key = (c << 12) | prefix;
        const std::uint32_t keyed = key << 12;
        unsigned slot = firstSlot(key);
        std::uint32_t entry = table[slot];
        std::uint32_t found = entry - keyed - 1;
        while (found >= MaxEntries - 1 && entry != 0) {
            slot = (slot + 1) & (StringSlots - 1);
            entry = table[slot];
            found = entry - keyed - 1;
        }
        // A string found leaves the state as it was; the step is written as selections on `known`
        // rather than an early continue, which keeps the word store below free of branches.
        const bool known = found < MaxEntries - 1;
        const unsigned fresh = known ? 0u : 1u;
        const std::uint64_t emitted = (bits << width) | prefix;
        bits = known ? bits : emitted;
        const int grown = width & -static_cast<int>(fresh);
        held += grown;
        written += grown;
        // A word is stored always and kept only once 32 bits are complete: no branch on the bit
        // count, whose pattern follows the strings.
        const int full = held >= 32 ? 1 : 0;
        held -= 32 * full;
        storeWord(out + end, bits, held);
        end += 4 * full;
        table[slot] = known ? entry : keyed | static_cast<std::uint32_t>(next);
        const int assigned = next;
        next += static_cast<int>(fresh);
        prefix = known ? found + 1 : c;
        if ((fresh & (static_cast<unsigned>(assigned >= threshold) | static_cast<unsigned>(counted >= checkpoint)))
            != 0) {
            if (next == ClearAtCode) {
                save();
                clearEncoder();
                load();
            } else if (assigned >= widest) {
                ++width;
                widest = (1 << width) - 1;
            } else {
                save();
                checkRatio();
                load();
            }
            threshold = std::min(widest, ClearAtCode - 1);
        }
        if (end > BufferSize - 4) {
            bufferEnd = end;
            flushBytes();
            end = 0;
        }
    }
    save();
    return count;
}

int TiffLZWCodec::FlushData()
{
    if (byteBuffer.size() != static_cast<std::size_t>(BufferSize))
        byteBuffer.assign(BufferSize, 0);
    if (prefixCode != 0xFFFF) {
        putCode(prefixCode);
        prefixCode = 0xFFFF;
    }
    putCode(EndOfInformation);
    // Fewer than 32 bits are left: at most four bytes, the last padded with zero bits.
    if (bufferEnd > BufferSize - 4)
        flushBytes();
    for (; bitCount >= 8; bitCount -= 8)
        byteBuffer[static_cast<std::size_t>(bufferEnd++)] = static_cast<unsigned char>(bitBuffer >> (bitCount - 8));
    if (bitCount > 0)
        byteBuffer[static_cast<std::size_t>(bufferEnd++)] = static_cast<unsigned char>(bitBuffer << (8 - bitCount));
    flushBytes();
    bitBuffer = 0;
    bitCount = 0;
    codeWidth = MinCodeWidth;
    // The table is emptied when the next strip starts.
    maxCode = (1 << MinCodeWidth) - 1;
    freeCode = FirstCode;
    checkpoint = CheckGap;
    ratio = 0;
    inCount = 0;
    outBits = 0;
    return 0;
}

std::shared_ptr<TiffCodec> TiffLZWCodec::NewEncoder(TiffFileStruct* file) const
{
    return typeid(*this) == typeid(TiffLZWCodec) ? std::make_shared<TiffLZWCodec>(file) : nullptr;
}

} // namespace Nuvra::Document::FileFormat::Codecs
