#pragma once

// Row codecs of Canon raw data: the lossless JPEG sample stream of CR2 files, decoded from the
// Huffman tables its reader has already read, and the block-coded data of CRW files with
// built-in tables and optional 2-bit low parts.
//
// Both read bits most significant first, each 0xFF byte followed by one discarded byte, and walk
// their trees one bit at a time (a missing branch decodes as 0). What a file gives them is checked
// before any sample is decoded: a CR2 table body whose records run past its end, list more than
// MaxSymbols values, are no prefix code or name a category above MaxCategory; more colours than
// MaxColours or than the tables serve; a width of 0 or above MaxWidth; a CRW width of 0 or a
// low-bit area past the file's end. Such a codec throws "Damaged file!" from every DecodeRow, so
// no sample of it is ever delivered. A stream that ends early ends the request: the result counts
// the samples delivered before it, and a row or block left half decoded is never delivered later.
// Predictors run modulo 2^16 (only their low 16 bits reach a sample, so long rows cannot
// overflow them); samples have no range check, as the format defines.

#include "formats/codecs/basecodec.h"
#include "formats/codecs/raw/readahead.h"

#include <QtCore/QString>

#include <array>
#include <memory>
#include <vector>

namespace Nuvra::Document::FileFormat {

class HuffmanNode;

namespace Codecs {

// What the next 8 bits of the stream decode to in one tree: a leaf (or a missing branch, value 0)
// reached within them, or the node after all 8, from which the walk goes on bit by bit.
class CanonCodeTable
{
public:
    static constexpr unsigned IndexBits = 8;

    struct Entry
    {
        const HuffmanNode* node = nullptr;
        unsigned short value = 0;
        unsigned char bits = 0;
        bool done = false;
    };

    explicit CanonCodeTable(const HuffmanNode* root);

    const HuffmanNode* Root() const noexcept { return root; }
    const Entry& operator[](unsigned index) const noexcept { return entries[index]; }

private:
    const HuffmanNode* root;
    std::array<Entry, 1u << IndexBits> entries {};
};

// The JPEG bit reader of the Canon codecs; bytes are read ahead of use (readahead.h).
class CanonBitReader
{
public:
    // Longest field one request may take.
    static constexpr unsigned MaxBits = 16;

    explicit CanonBitReader(BaseReadWrite* owner) noexcept
        : bytes(owner)
    {
    }
    // Forgets the bits held and the bytes read ahead.
    void Clear() noexcept
    {
        buffer = count = 0;
        bytes.Discard();
    }
    // n <= MaxBits; a short stream throws the owner's "Read error!".
    unsigned GetBits(unsigned n);
    // The leaf value the next code reaches in the table's tree; 0 for a missing branch.
    unsigned Decode(const CanonCodeTable& table);
    // The signed difference of category n read from the stream.
    int Difference(unsigned n);

private:
    unsigned nextByte();
    // Takes whole bytes already read ahead into the bit buffer, never reading from the owner, so
    // that a code can be looked up 8 bits at a time.
    void topUp() noexcept;

    ReadAhead bytes;
    unsigned buffer = 0;
    int count = 0;
};

class CanonHuffmanCodec : public BaseCodec
{
public:
    static constexpr unsigned MaxColours = 6;
    static constexpr unsigned MaxCategory = 16;
    static constexpr unsigned MaxWidth = 0xFFFF;
    // Bytes of one table record before its values: class and id, then 16 counts.
    static constexpr size_t RecordHead = 17;

    // tables: the DHT body (records of class-and-id byte, 16 counts, values); colours: Nf + S.
    CanonHuffmanCodec(BaseReadWrite* owner, const std::vector<unsigned char>& tables, int initialPredictor,
        unsigned width, unsigned colours, unsigned extraLuma);
    ~CanonHuffmanCodec() override;

    // Clears the bit reader and its bytes read ahead; a row decoded in part before a failure stays
    // undelivered.
    void Reset() override;
    using BaseCodec::DecodeRow;
    // The next `count` samples of the JPEG sample stream, across as many rows as they span.
    int DecodeRow(unsigned short* out, int count) override;
    unsigned GetBits(unsigned n) { return bits.GetBits(n); }

    // Empty when the arguments can be decoded; otherwise the text DecodeRow throws.
    const QString& Error() const noexcept { return error; }

private:
    void readTables(const std::vector<unsigned char>& tables);
    void readScanline();

    CanonBitReader bits;
    const unsigned extraLuma;
    const unsigned colours;
    const unsigned width;
    std::vector<std::unique_ptr<HuffmanNode>> trees;
    std::vector<CanonCodeTable> codeTables;
    std::array<const CanonCodeTable*, MaxColours> choice {};
    std::array<unsigned, MaxColours> rowPredictor {};
    std::array<unsigned, MaxColours> columnStart {};
    std::vector<unsigned short> row;
    size_t position = 0;
    QString error;
};

class CRWHuffmanCodec : public BaseCodec
{
public:
    static constexpr unsigned BlockSamples = 64;
    // Built-in table sets; a higher index takes the last.
    static constexpr unsigned LastTable = 2;
    // Value of both bases at the start of each row.
    static constexpr int RowBase = 512;
    // Low-bit bytes of one block: four 2-bit fields each.
    static constexpr unsigned LowBytesPerBlock = BlockSamples / 4;

    // 10-bit samples.
    CRWHuffmanCodec(BaseReadWrite* owner, unsigned width, unsigned table);
    // 12-bit samples: the low-bit area (height x width / 4 bytes) starts at the owner's position
    // and the Huffman data after it.
    CRWHuffmanCodec(BaseReadWrite* owner, unsigned width, unsigned height, unsigned table);
    ~CRWHuffmanCodec() override;

    // Drops the bytes read ahead, so that the next comes from the owner's position.
    void Reset() override { bits.Clear(); }
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* out, int count) override;
    unsigned GetBits(unsigned n) { return bits.GetBits(n); }

    const QString& Error() const noexcept { return error; }

private:
    void buildTrees(unsigned table);
    void getBuffer();
    void mergeLowBits();

    CanonBitReader bits;
    const unsigned width;
    unsigned long long counter = 0;
    std::unique_ptr<HuffmanNode> firstTree;
    std::unique_ptr<HuffmanNode> otherTree;
    std::unique_ptr<CanonCodeTable> firstTable;
    std::unique_ptr<CanonCodeTable> otherTable;
    std::array<unsigned short, BlockSamples> block {};
    unsigned blockPosition = BlockSamples;
    unsigned carry = 0;
    unsigned base[2] { RowBase, RowBase };
    bool lowBits = false;
    unsigned long long lowOffset = 0;
    bool failed = false;
    QString error;
};

} // namespace Codecs

} // namespace Nuvra::Document::FileFormat
