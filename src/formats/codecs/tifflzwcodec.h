#pragma once

// TIFF LZW (compression 5). Reads the TIFF 6.0 code order (most significant bit first, width
// raised one code early) and the older compatible order (least significant bit first), chosen per
// strip from its first two bytes; writes the TIFF 6.0 order.
//
// The string table links entries by prefix pointers into storage reserved once. An entry also
// remembers where in the row being decoded its string was last delivered, so that a string met
// again in the same row is copied from there in one piece; otherwise delivering it walks the
// chain straight into the caller's row. Hostile streams cannot move or overrun
// it: the table never grows past MaxEntries (12-bit codes cannot name more), a code beyond the
// next free code or a data code right after CLEAR fails the strip with "Read error!".
//
// Compressed bytes pass through a buffer of the codec's own instead of one device call per byte:
// the decoder reads ahead from the strip's start (in growing chunks, so tiny strips read little;
// only the bits of codes it needs must be there, so a stream cut short fails exactly as before),
// and the encoder hands its bytes to the device in large writes, the last ones in FlushData. The
// writer asks the device position only before a strip and after FlushData, so it never sees the
// buffered bytes missing.
//
// The encoder finds its strings in an open-addressing table of one 32-bit word per string. Which
// codes LZW emits depends only on which strings the table holds, never on how they are found, so
// the table's layout does not change one output byte.

#include "formats/codecs/tiffcodec.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class TiffLZWCodec : public TiffCodec
{
public:
    static constexpr int Clear = 256;
    static constexpr int EndOfInformation = 257;
    static constexpr int FirstCode = 258;
    static constexpr int MinCodeWidth = 9;
    static constexpr int MaxCodeWidth = 12;
    // Entries the table may hold: every 12-bit code.
    static constexpr int MaxEntries = 1 << MaxCodeWidth;
    // Storage reserved for the table, so entries never move.
    static constexpr int ReservedEntries = 5119;
    // Slots of the encoder's string table: a power of two, eight times the strings it holds
    // between clears, so searches for strings it lacks mostly stop at the first slot.
    static constexpr int StringSlots = 1 << 15;
    // Input bytes between two measurements of the encoder's ratio.
    static constexpr int CheckGap = 10000;
    // The encoder clears its table when the next free code reaches this.
    static constexpr int ClearAtCode = 4094;
    // Bytes the decoder first reads ahead after Reset; each further read doubles, up to BufferSize.
    static constexpr int FirstReadAhead = 4096;
    // Size of the compressed byte buffer (read ahead or waiting to be written).
    static constexpr int BufferSize = 1 << 16;

    struct code_t
    {
        code_t* prefix = nullptr;
        int length = 1;
        int lastByte = 0;
        int firstByte = 0;
        // The string stands whole at row[at] of the DecodeRow call numbered `call` (0: nowhere).
        std::uint32_t call = 0;
        int at = 0;
    };
    // Bytes a short string is copied with at once, when the row has room for them.
    static constexpr int CopyChunk = 16;

    explicit TiffLZWCodec(TiffFileStruct* file);

    std::shared_ptr<TiffCodec> NewEncoder(TiffFileStruct* file) const override;
    ~TiffLZWCodec() override;

    void Reset() override;
    int FlushData() override;
    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int EncodeRow(const unsigned char* row, int count) override;

    int NextCode();
    int NextCodeOld();

protected:
    code_t* partialEntry = nullptr;
    code_t* previousEntry = nullptr;
    int pendingBytes = 0;
    // Number of the current DecodeRow call, for the entries' delivered strings; never 0.
    std::uint32_t rowCall = 1;
    // Storage for every entry, made once so that entries never move; tableSize are in use.
    std::vector<code_t> codeTable;
    int tableSize = FirstCode;
    std::uint64_t bitBuffer = 0;
    int bitCount = 0;
    int codeWidth = MinCodeWidth;
    int earlyChange = 1;
    bool oldStyle = false;
    bool endSeen = false;
    int (TiffLZWCodec::*nextCode)() = &TiffLZWCodec::NextCode;
    int inCount = 0;
    int outBits = 0;
    int ratio = 0;
    int checkpoint = CheckGap;
    int maxCode = (1 << MinCodeWidth) - 1;
    unsigned short prefixCode = 0xFFFF;
    unsigned short freeCode = FirstCode;
    // The encoder's strings by open addressing, each one word: (byte << 12 | prefix code) << 12 |
    // its code; 0 is an empty slot.
    std::vector<std::uint32_t> stringTable;
    // Compressed bytes read ahead (in file order, fill order undone) or waiting to be written.
    std::vector<unsigned char> byteBuffer;
    int bufferStart = 0;
    int bufferEnd = 0;
    int readAhead = FirstReadAhead;

private:
    // Replaces the consumed read-ahead with the next bytes of the device; throws "Read error!" at
    // its end.
    void refill();
    // Tops the bit buffer up from the read-ahead with as many whole bytes as fit.
    void fillBits();
    // Writes the buffered compressed bytes to the device.
    void flushBytes();
    // Decodes codes into row[produced, count) until it is full (a string cut by its end stays
    // pending) or EOI; the bytes produced.
    template <bool OldOrder> int decodeCodes(unsigned char* row, int produced, int count);
    // Bytes [start, start + n) of the entry's string into out.
    static void copyString(const code_t* entry, int start, int n, unsigned char* out);
    // A string of `length` bytes delivered at row[from] again at row[to] (to > from); bytes past it
    // up to row[count] may be written too.
    static void copyDelivered(unsigned char* row, int from, int to, int length, int count);
    // Appends a code; whole 32-bit words go to the byte buffer, fewer than 32 bits stay pending.
    void putCode(int code);
    void clearStrings();
    void clearEncoder();
    // Measures the ratio at a checkpoint; clears when it has not improved since the last one.
    void checkRatio();
};

} // namespace Nuvra::Document::FileFormat::Codecs
