#include "formats/codecs/raw/canoncodecs.h"

#include "formats/basereadwrite.h"
#include "formats/codecs/huffmantree.h"
#include "formats/fileformaterror.h"

#include <QtCore/QtGlobal>

#include <algorithm>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

const char* const DamagedText = "Damaged file!";
constexpr unsigned char MarkerPrefix = 0xFF;
constexpr unsigned SampleMask = 0xFFFF;
// Leaf values of the CRW trees: the end of a block after its first sample, and a skipped position.
constexpr unsigned EndOfBlock = 0x00;
constexpr unsigned SkipPosition = 0xFF;

template <size_t N> struct TableSet
{
    unsigned char counts[HuffmanNode::MaxCodeLength];
    unsigned char values[N];
};

// Per table index: the tree of the first sample's difference ...
const TableSet<13> FirstTables[CRWHuffmanCodec::LastTable + 1]
    = { { { 0x00, 0x01, 0x04, 0x02, 0x03, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 },
            { 0x04, 0x03, 0x05, 0x06, 0x02, 0x07, 0x01, 0x08, 0x09, 0x00, 0x0A, 0x0B, 0xFF } },
          { { 0x00, 0x02, 0x02, 0x03, 0x01, 0x01, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 },
              { 0x03, 0x02, 0x04, 0x01, 0x05, 0x00, 0x06, 0x07, 0x09, 0x08, 0x0A, 0x0B, 0xFF } },
          { { 0x00, 0x00, 0x06, 0x03, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 },
              { 0x06, 0x05, 0x07, 0x04, 0x08, 0x03, 0x09, 0x02, 0x00, 0x0A, 0x01, 0x0B, 0xFF } } };

// ... and of the others: (zero run << 4 | category), 0x00 ending the block, 0xF0 sixteen zeros.
const TableSet<162> OtherTables[CRWHuffmanCodec::LastTable + 1]
    = { { { 0x00, 0x02, 0x02, 0x02, 0x01, 0x04, 0x02, 0x01, 0x02, 0x05, 0x01, 0x01, 0x00, 0x00, 0x00, 0x8B },
            { 0x03, 0x04, 0x02, 0x05, 0x01, 0x06, 0x07, 0x08, 0x12, 0x13, 0x11, 0x14, 0x09, 0x15, 0x22, 0x00, 0x21,
                0x16, 0x0A, 0xF0, 0x23, 0x17, 0x24, 0x31, 0x32, 0x18, 0x19, 0x33, 0x25, 0x41, 0x34, 0x42, 0x35, 0x51,
                0x36, 0x37, 0x38, 0x29, 0x79, 0x26, 0x1A, 0x39, 0x56, 0x57, 0x28, 0x27, 0x52, 0x55, 0x58, 0x43, 0x76,
                0x59, 0x77, 0x54, 0x61, 0xF9, 0x71, 0x78, 0x75, 0x96, 0x97, 0x49, 0xB7, 0x53, 0xD7, 0x74, 0xB6, 0x98,
                0x47, 0x48, 0x95, 0x69, 0x99, 0x91, 0xFA, 0xB8, 0x68, 0xB5, 0xB9, 0xD6, 0xF7, 0xD8, 0x67, 0x46, 0x45,
                0x94, 0x89, 0xF8, 0x81, 0xD5, 0xF6, 0xB4, 0x88, 0xB1, 0x2A, 0x44, 0x72, 0xD9, 0x87, 0x66, 0xD4, 0xF5,
                0x3A, 0xA7, 0x73, 0xA9, 0xA8, 0x86, 0x62, 0xC7, 0x65, 0xC8, 0xC9, 0xA1, 0xF4, 0xD1, 0xE9, 0x5A, 0x92,
                0x85, 0xA6, 0xE7, 0x93, 0xE8, 0xC1, 0xC6, 0x7A, 0x64, 0xE1, 0x4A, 0x6A, 0xE6, 0xB3, 0xF1, 0xD3, 0xA5,
                0x8A, 0xB2, 0x9A, 0xBA, 0x84, 0xA4, 0x63, 0xE5, 0xC5, 0xF3, 0xD2, 0xC4, 0x82, 0xAA, 0xDA, 0xE4, 0xF2,
                0xCA, 0x83, 0xA3, 0xA2, 0xC3, 0xEA, 0xC2, 0xE2, 0xE3 } },
          { { 0x00, 0x02, 0x02, 0x01, 0x04, 0x01, 0x04, 0x01, 0x03, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x8C },
              { 0x02, 0x03, 0x01, 0x04, 0x05, 0x12, 0x11, 0x06, 0x13, 0x07, 0x08, 0x14, 0x22, 0x09, 0x21, 0x00, 0x23,
                  0x15, 0x31, 0x32, 0x0A, 0x16, 0xF0, 0x24, 0x33, 0x41, 0x42, 0x19, 0x17, 0x25, 0x18, 0x51, 0x34, 0x43,
                  0x52, 0x29, 0x35, 0x61, 0x39, 0x71, 0x62, 0x36, 0x53, 0x26, 0x38, 0x1A, 0x37, 0x81, 0x27, 0x91, 0x79,
                  0x55, 0x45, 0x28, 0x72, 0x59, 0xA1, 0xB1, 0x44, 0x69, 0x54, 0x58, 0xD1, 0xFA, 0x57, 0xE1, 0xF1, 0xB9,
                  0x49, 0x47, 0x63, 0x6A, 0xF9, 0x56, 0x46, 0xA8, 0x2A, 0x4A, 0x78, 0x99, 0x3A, 0x75, 0x74, 0x86, 0x65,
                  0xC1, 0x76, 0xB6, 0x96, 0xD6, 0x89, 0x85, 0xC9, 0xF5, 0x95, 0xB4, 0xC7, 0xF7, 0x8A, 0x97, 0xB8, 0x73,
                  0xB7, 0xD8, 0xD9, 0x87, 0xA7, 0x7A, 0x48, 0x82, 0x84, 0xEA, 0xF4, 0xA6, 0xC5, 0x5A, 0x94, 0xA4, 0xC6,
                  0x92, 0xC3, 0x68, 0xB5, 0xC8, 0xE4, 0xE5, 0xE6, 0xE9, 0xA2, 0xA3, 0xE3, 0xC2, 0x66, 0x67, 0x93, 0xAA,
                  0xD4, 0xD5, 0xE7, 0xF8, 0x88, 0x9A, 0xD7, 0x77, 0xC4, 0x64, 0xE2, 0x98, 0xA5, 0xCA, 0xDA, 0xE8, 0xF3,
                  0xF6, 0xA9, 0xB2, 0xB3, 0xF2, 0xD2, 0x83, 0xBA, 0xD3 } },
          { { 0x00, 0x00, 0x06, 0x02, 0x01, 0x03, 0x03, 0x02, 0x05, 0x01, 0x02, 0x02, 0x08, 0x0A, 0x00, 0x75 },
              { 0x04, 0x05, 0x03, 0x06, 0x02, 0x07, 0x01, 0x08, 0x09, 0x12, 0x13, 0x14, 0x11, 0x15, 0x0A, 0x16, 0x17,
                  0xF0, 0x00, 0x22, 0x21, 0x18, 0x23, 0x19, 0x24, 0x32, 0x31, 0x25, 0x33, 0x38, 0x37, 0x34, 0x35, 0x36,
                  0x39, 0x79, 0x57, 0x58, 0x59, 0x28, 0x56, 0x78, 0x27, 0x41, 0x29, 0x77, 0x26, 0x42, 0x76, 0x99, 0x1A,
                  0x55, 0x98, 0x97, 0xF9, 0x48, 0x54, 0x96, 0x89, 0x47, 0xB7, 0x49, 0xFA, 0x75, 0x68, 0xB6, 0x67, 0x69,
                  0xB9, 0xB8, 0xD8, 0x52, 0xD7, 0x88, 0xB5, 0x74, 0x51, 0x46, 0xD9, 0xF8, 0x3A, 0xD6, 0x87, 0x45, 0x7A,
                  0x95, 0xD5, 0xF6, 0x86, 0xB4, 0xA9, 0x94, 0x53, 0x2A, 0xA8, 0x43, 0xF5, 0xF7, 0xD4, 0x66, 0xA7, 0x5A,
                  0x44, 0x8A, 0xC9, 0xE8, 0xC8, 0xE7, 0x9A, 0x6A, 0x73, 0x4A, 0x61, 0xC7, 0xF4, 0xC6, 0x65, 0xE9, 0x72,
                  0xE6, 0x71, 0x91, 0x93, 0xA6, 0xDA, 0x92, 0x85, 0x62, 0xF3, 0xC5, 0xB2, 0xA4, 0x84, 0xBA, 0x64, 0xA5,
                  0xB3, 0xD2, 0x81, 0xE5, 0xD3, 0xAA, 0xC4, 0xCA, 0xF2, 0xB1, 0xE4, 0xD1, 0x83, 0x63, 0xEA, 0xC3, 0xE2,
                  0x82, 0xF1, 0xA3, 0xC2, 0xA1, 0xC1, 0xE3, 0xA2, 0xE1 } } };

} // namespace

unsigned CanonBitReader::nextByte()
{
    const unsigned byte = bytes.Next();
    if (byte == MarkerPrefix)
        bytes.Next();
    return byte;
}

unsigned CanonBitReader::GetBits(unsigned n)
{
    if (n == 0)
        return 0;
    if (n > MaxBits)
        qFatal("CanonBitReader::GetBits: %u bits asked, at most %u", n, MaxBits);
    // At most 7 bits stay over, so the buffer never holds more than 23.
    while (count < static_cast<int>(n)) {
        buffer = buffer << 8 | nextByte();
        count += 8;
    }
    count -= static_cast<int>(n);
    return (buffer >> count) & ((1u << n) - 1);
}

CanonCodeTable::CanonCodeTable(const HuffmanNode* root)
    : root(root)
{
    for (unsigned index = 0; index < entries.size(); ++index) {
        Entry& entry = entries[index];
        const HuffmanNode* node = root;
        for (unsigned depth = 0; depth < IndexBits && !entry.done; ++depth) {
            node = node->child[(index >> (IndexBits - 1 - depth)) & 1].get();
            entry.bits = static_cast<unsigned char>(depth + 1);
            if (!node || !(node->child[0] || node->child[1])) {
                entry.value = node ? node->value : 0;
                entry.done = true;
            }
        }
        entry.node = node;
    }
}

void CanonBitReader::topUp() noexcept
{
    // At most 24 bits held before a byte is added: the 32-bit buffer keeps every one.
    while (count <= 24 && bytes.Buffered() > 0) {
        const unsigned byte = bytes.Peek(0);
        const unsigned take = byte == MarkerPrefix ? 2 : 1;
        if (bytes.Buffered() < take)
            return;
        for (unsigned k = 0; k < take; ++k)
            bytes.Next();
        buffer = buffer << 8 | byte;
        count += 8;
    }
}

unsigned CanonBitReader::Decode(const CanonCodeTable& table)
{
    if (count < static_cast<int>(CanonCodeTable::IndexBits))
        topUp();
    const HuffmanNode* node = table.Root();
    if (count >= static_cast<int>(CanonCodeTable::IndexBits)) {
        const auto& entry = table[(buffer >> (count - static_cast<int>(CanonCodeTable::IndexBits))) & 0xFF];
        count -= entry.bits;
        if (entry.done)
            return entry.value;
        node = entry.node;
    }
    // Near the stream's end, and for codes longer than the table's bits, one bit at a time.
    while (node->child[0] || node->child[1]) {
        node = node->child[GetBits(1)].get();
        if (!node)
            return 0;
    }
    return node->value;
}

int CanonBitReader::Difference(unsigned n)
{
    if (n == 0)
        return 0;
    int d = static_cast<int>(GetBits(n));
    if ((d & (1 << (n - 1))) == 0)
        d += 1 - (1 << n);
    return d;
}

CanonHuffmanCodec::CanonHuffmanCodec(BaseReadWrite* owner, const std::vector<unsigned char>& tables,
    int initialPredictor, unsigned width, unsigned colours, unsigned extraLuma)
    : BaseCodec(owner)
    , bits(owner)
    , extraLuma(extraLuma)
    , colours(colours)
    , width(width)
{
    columnStart.fill(static_cast<unsigned>(initialPredictor));
    readTables(tables);
    // Colours up to the extra luma ones take the first tree, the others the second.
    const bool sound = !trees.empty() && colours >= 1 && colours <= MaxColours && width >= 1 && width <= MaxWidth
        && (colours <= extraLuma + 1 || trees.size() >= 2);
    if (!sound) {
        error = Translate(DamagedText);
        return;
    }
    codeTables.reserve(trees.size());
    for (const auto& tree : trees)
        codeTables.emplace_back(tree.get());
    for (unsigned c = 0; c < colours; ++c)
        choice[c] = &codeTables[c <= extraLuma ? 0 : 1];
    row.assign(static_cast<size_t>(colours) * width, 0);
    position = row.size();
}

CanonHuffmanCodec::~CanonHuffmanCodec() = default;

void CanonHuffmanCodec::readTables(const std::vector<unsigned char>& tables)
{
    size_t at = 0;
    while (at < tables.size()) {
        if (tables.size() - at < RecordHead) {
            trees.clear();
            return;
        }
        const unsigned char* counts = tables.data() + at + 1;
        size_t defined = 0;
        for (unsigned k = 0; k < HuffmanNode::MaxCodeLength; ++k)
            defined += counts[k];
        const unsigned char* values = counts + HuffmanNode::MaxCodeLength;
        const bool sound = defined <= tables.size() - at - RecordHead
            && std::all_of(values, values + defined, [](unsigned char v) { return v <= MaxCategory; });
        std::unique_ptr<HuffmanNode> tree = sound ? HuffmanNode::BuildTree(counts, values) : nullptr;
        if (!tree) {
            trees.clear();
            return;
        }
        trees.push_back(std::move(tree));
        at += RecordHead + defined;
    }
}

void CanonHuffmanCodec::Reset()
{
    bits.Clear();
}

void CanonHuffmanCodec::readScanline()
{
    unsigned luma = 0;
    const size_t samples = row.size();
    for (size_t p = 0; p < samples; p += colours) {
        for (unsigned c = 0; c < colours; ++c) {
            const unsigned d = static_cast<unsigned>(bits.Difference(bits.Decode(*choice[c])));
            if ((p != 0 || c != 0) && extraLuma != 0 && c <= extraLuma) {
                rowPredictor[c] = luma + d;
            } else if (p != 0) {
                rowPredictor[c] += d;
            } else {
                columnStart[c] += d;
                rowPredictor[c] = columnStart[c];
            }
            const unsigned short sample = static_cast<unsigned short>(rowPredictor[c] & SampleMask);
            row[p + c] = sample;
            if (c <= extraLuma)
                luma = sample;
        }
    }
}

int CanonHuffmanCodec::DecodeRow(unsigned short* out, int count)
{
    if (!error.isEmpty())
        throw FileFormatError(error);
    int delivered = 0;
    while (delivered < count) {
        if (position == row.size()) {
            try {
                readScanline();
            } catch (const FileFormatError&) {
                return delivered;
            }
            position = 0;
        }
        const size_t n = std::min(static_cast<size_t>(count - delivered), row.size() - position);
        std::copy_n(row.data() + position, n, out + delivered);
        position += n;
        delivered += static_cast<int>(n);
    }
    return delivered;
}

CRWHuffmanCodec::CRWHuffmanCodec(BaseReadWrite* owner, unsigned width, unsigned table)
    : BaseCodec(owner)
    , bits(owner)
    , width(width)
{
    buildTrees(table);
    if (width == 0)
        error = Translate(DamagedText);
}

CRWHuffmanCodec::CRWHuffmanCodec(BaseReadWrite* owner, unsigned width, unsigned height, unsigned table)
    : BaseCodec(owner)
    , bits(owner)
    , width(width)
    , lowBits(true)
{
    buildTrees(table);
    const long long start = owner->Position();
    // In 64 bits: a product that would wrap names a place past any file, which the seek refuses.
    const unsigned long long area = static_cast<unsigned long long>(height) * width / 4;
    if (width == 0 || start < 0 || !owner->Seek(static_cast<unsigned long long>(start) + area)) {
        error = Translate(DamagedText);
        return;
    }
    lowOffset = static_cast<unsigned long long>(start);
}

CRWHuffmanCodec::~CRWHuffmanCodec() = default;

void CRWHuffmanCodec::buildTrees(unsigned table)
{
    const unsigned t = std::min(table, LastTable);
    firstTree = HuffmanNode::BuildTree(FirstTables[t].counts, FirstTables[t].values);
    otherTree = HuffmanNode::BuildTree(OtherTables[t].counts, OtherTables[t].values);
    if (!firstTree || !otherTree)
        qFatal("CRWHuffmanCodec: built-in table %u is no prefix code", t);
    firstTable = std::make_unique<CanonCodeTable>(firstTree.get());
    otherTable = std::make_unique<CanonCodeTable>(otherTree.get());
}

void CRWHuffmanCodec::getBuffer()
{
    int difference[BlockSamples] {};
    for (unsigned i = 0; i < BlockSamples; ++i) {
        const unsigned v = bits.Decode(i == 0 ? *firstTable : *otherTable);
        if (i > 0 && v == EndOfBlock)
            break;
        if (v == SkipPosition)
            continue;
        i += v >> 4;
        const unsigned n = v & 0x0F;
        if (n != 0) {
            const int d = bits.Difference(n);
            if (i < BlockSamples)
                difference[i] = d;
        }
    }
    carry += static_cast<unsigned>(difference[0]);
    difference[0] = static_cast<int>(carry);
    for (unsigned k = 0; k < BlockSamples; ++k) {
        if (counter++ % width == 0)
            base[0] = base[1] = RowBase;
        base[k & 1] += static_cast<unsigned>(difference[k]);
        block[k] = static_cast<unsigned short>(base[k & 1] & SampleMask);
    }
    if (lowBits)
        mergeLowBits();
}

void CRWHuffmanCodec::mergeLowBits()
{
    unsigned char low[LowBytesPerBlock];
    unsigned long long at = lowOffset;
    if (owner->ReadBuffer(low, LowBytesPerBlock, at) != LowBytesPerBlock)
        throw FileFormatError::translated(ReadErrorText);
    // Each byte serves four samples, its lowest two bits the first.
    for (unsigned k = 0; k < BlockSamples; ++k) {
        const unsigned field = (low[k / 4] >> (2 * (k % 4))) & 3;
        block[k] = static_cast<unsigned short>((block[k] << 2 | field) & SampleMask);
    }
    lowOffset += LowBytesPerBlock;
}

int CRWHuffmanCodec::DecodeRow(unsigned short* out, int count)
{
    if (!error.isEmpty())
        throw FileFormatError(error);
    int delivered = 0;
    while (delivered < count && !failed) {
        if (blockPosition == BlockSamples) {
            try {
                getBuffer();
            } catch (const FileFormatError&) {
                // The bit position inside the block is lost: nothing after it can be decoded.
                failed = true;
                break;
            }
            blockPosition = 0;
        }
        const unsigned n = std::min(static_cast<unsigned>(count - delivered), BlockSamples - blockPosition);
        std::copy_n(block.data() + blockPosition, n, out + delivered);
        blockPosition += n;
        delivered += static_cast<int>(n);
    }
    return delivered;
}

} // namespace Nuvra::Document::FileFormat::Codecs
