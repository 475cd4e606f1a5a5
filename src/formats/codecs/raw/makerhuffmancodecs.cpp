/*
 * Turns Huffman-coded difference lengths, and the bits that follow them, into rows of 16-bit
 * samples for three raw formats. Each codec's constructor hands a code tree to setTree, and its
 * DecodeRow passes a difference reader and an output mapping to the shared decodeRow template,
 * which adds the differences to running predictors. The vertical predictors and the row counter
 * persist between calls, so rows must be decoded in order from the first.
 */
#include "formats/codecs/raw/makerhuffmancodecs.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

struct NikonTable
{
    std::array<unsigned char, MakerHuffmanCodec::CountsSize> counts;
    // BuildTree receives bare pointers without sizes, so the counts of a table must not add up to
    // more than these 15 entries.
    std::array<unsigned char, 15> values;
};

// Counts of code lengths 1 to 16, then the leaf values in code order: low nibble the difference
// length, high nibble the low bits the code leaves out.
constexpr NikonTable NikonTables[NikonHuffmanCodec::TableCount] = {
    { { 0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0 },
        { 0x05, 0x04, 0x03, 0x06, 0x02, 0x07, 0x01, 0x00, 0x08, 0x09, 0x0B, 0x0A, 0x0C } },
    { { 0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0 },
        { 0x39, 0x5A, 0x38, 0x27, 0x16, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x0B, 0x0C, 0x0C } },
    { { 0, 1, 4, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0x05, 0x04, 0x06, 0x03, 0x07, 0x02, 0x08, 0x01, 0x09, 0x00, 0x0A, 0x0B, 0x0C } },
    { { 0, 1, 4, 3, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0 },
        { 0x05, 0x06, 0x04, 0x07, 0x08, 0x03, 0x09, 0x02, 0x01, 0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E } },
    { { 0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0 },
        { 0x08, 0x5C, 0x4B, 0x3A, 0x29, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x0D, 0x0E } },
    { { 0, 1, 4, 2, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0x07, 0x06, 0x08, 0x05, 0x09, 0x04, 0x0A, 0x03, 0x0B, 0x0C, 0x02, 0x00, 0x01, 0x0D, 0x0E } },
};

// A tree whose leaves all name at most `maxLength` bits, or null.
std::unique_ptr<HuffmanNode> checkedTree(std::unique_ptr<HuffmanNode> root, unsigned maxLength)
{
    bool sound = root != nullptr;
    const auto visit = [&](const auto& self, const HuffmanNode* node) -> void {
        // A null root ends here too, and once one leaf fails the rest of the walk is cut short.
        if (!node || !sound)
            return;
        if (node->IsLeaf() && node->value > maxLength)
            sound = false;
        self(self, node->child[0].get());
        self(self, node->child[1].get());
    };
    visit(visit, root.get());
    return sound ? std::move(root) : nullptr;
}

// With n = 3, bits 101 stay 5, while 010 becomes 2 + 1 - 8 = -5, so three bits cover -7 to -4 and
// 4 to 7.
int signedBits(uint32_t d, unsigned n)
{
    // Without this exit the shift below would use n - 1 of an unsigned 0, which is undefined.
    if (n == 0)
        return 0;
    int value = static_cast<int>(d);
    if ((d & (1u << (n - 1))) == 0)
        value += 1 - (1 << n);
    return value;
}

} // namespace

MakerHuffmanCodec::MakerHuffmanCodec(BaseReadWrite* owner, HuffmanLookup::Leaves leaves)
    : BaseCodec(owner)
    , bits(owner)
    , leaves(leaves)
{
}

MakerHuffmanCodec::~MakerHuffmanCodec() = default;

void MakerHuffmanCodec::setTree(std::unique_ptr<HuffmanNode> root)
{
    // The lookup is built from the tree just stored, so a replacement goes through here to keep
    // the two in step.
    tree = std::move(root);
    lookup = HuffmanLookup(tree.get(), leaves);
}

int MakerHuffmanCodec::nextDifference()
{
    const unsigned n = nextLength();
    return signedBits(bits.Get(static_cast<int>(n)), n);
}

// Columns 0 and 1 update the vertical pair in place, ready for the next row of that parity; later
// columns chain along the row by column parity. With both entries of the pair at 500, differences
// 3, -2 and 1 give 503, 498 and 504 before map.
template <class Difference, class Map>
int MakerHuffmanCodec::decodeRow(unsigned short* out, int count, unsigned pair, Difference difference, Map map)
{
    if (!tree || count <= 0)
        return 0;
    unsigned short horizontal[2] = {};
    int i = 0;
    try {
        for (; i < count; ++i) {
            const int d = difference();
            if (i < 2) {
                vertical[pair][i] = static_cast<unsigned short>(vertical[pair][i] + d);
                horizontal[i] = vertical[pair][i];
            } else {
                horizontal[i & 1] = static_cast<unsigned short>(horizontal[i & 1] + d);
            }
            out[i] = map(horizontal[i & 1]);
        }
    } catch (const FileFormatError&) {
    }
    // A difference that throws skips the increment, so i counts finished samples alone.
    return i;
}

NikonHuffmanCodec::NikonHuffmanCodec(BaseReadWrite* owner, unsigned table, unsigned splitRow,
    const unsigned short* predictors, const std::vector<unsigned short>& curve)
    : MakerHuffmanCodec(owner, HuffmanLookup::Leaves::WithoutFirstBranch)
    , table(table)
    , splitRow(splitRow)
    , curve(curve)
{
    // The curve must not stay empty, because DecodeRow takes size() - 1 as its largest index.
    if (this->curve.empty()) {
        this->curve.resize(DefaultCurveSize);
        for (unsigned k = 0; k < DefaultCurveSize; ++k)
            this->curve[k] = static_cast<unsigned short>(4 * k);
        vertical[0][0] = vertical[0][1] = vertical[1][0] = vertical[1][1] = DefaultPredictor;
    } else if (predictors) {
        vertical[0][0] = predictors[0];
        vertical[0][1] = predictors[1];
        vertical[1][0] = predictors[2];
        vertical[1][1] = predictors[3];
    }
    setTree(BuildTable(table));
}

std::unique_ptr<HuffmanNode> NikonHuffmanCodec::BuildTable(unsigned index)
{
    if (index >= TableCount)
        return nullptr;
    return HuffmanNode::BuildTree(NikonTables[index].counts.data(), NikonTables[index].values.data());
}

int NikonHuffmanCodec::nextDifference()
{
    const unsigned v = nextLength();
    const unsigned n = v & 0x0F;
    const unsigned s = v >> 4;
    if (n == 0)
        return 0;
    const uint32_t b = bits.Get(static_cast<int>(n > s ? n - s : 0));
    // The s omitted bits are replaced by half their range. Value 0x39 means n = 9 and s = 3, so
    // six bits are read: b = 32 gives (65 << 3) >> 1 = 260, while b = 5 gives 44, whose bit 8 is
    // clear, hence 44 - 512 = -468.
    int d = static_cast<int>(((2 * b + 1) << s) >> 1);
    if ((d & (1 << (n - 1))) == 0)
        d -= (1 << n) - (s == 0 ? 1 : 0);
    return d;
}

int NikonHuffmanCodec::DecodeRow(unsigned short* row, int count)
{
    // The counter advances even when the row comes up short, unlike in the other two codecs.
    const unsigned r = rowCounter++;
    // Row splitRow itself already uses the next table, and 0 means no split.
    if (splitRow != 0 && splitRow == r)
        setTree(BuildTable(++table));
    const int largest = static_cast<int>(curve.size()) - 1;
    return decodeRow(
        row, count, (r + 1) & 1, [this] { return nextDifference(); },
        [this, largest](unsigned short h) {
            // The predictor is read as signed, so a sum that wrapped below zero, such as 0xFFFE =
            // -2, takes the first curve entry and not the last.
            const int index = std::clamp(static_cast<int>(static_cast<short>(h)), 0, largest);
            return curve[static_cast<size_t>(index)];
        });
}

PentaxHuffmanCodec::PentaxHuffmanCodec(
    BaseReadWrite* owner, const std::vector<unsigned char>& counts, const std::vector<unsigned char>& values)
    : MakerHuffmanCodec(owner, HuffmanLookup::Leaves::WithoutFirstBranch)
{
    // Both sizes are checked before BuildTree gets the bare pointers; a short vector leaves the
    // codec without a tree.
    if (counts.size() < CountsSize)
        return;
    const unsigned defined = std::accumulate(counts.begin(), counts.begin() + CountsSize, 0u);
    if (values.size() < defined)
        return;
    setTree(checkedTree(HuffmanNode::BuildTree(counts.data(), values.data()), MaxDifferenceBits));
}

void PentaxHuffmanCodec::Reset()
{
    // The vertical predictors and the row counter are kept, so prediction carries on across a
    // reset.
    bits.Rewind();
}

int PentaxHuffmanCodec::DecodeRow(unsigned short* row, int count)
{
    const int got = decodeRow(
        row, count, rowCounter & 1, [this] { return nextDifference(); }, [](unsigned short h) { return h; });
    // A short row leaves the parity unchanged, and the count > 0 test keeps an empty request from
    // flipping it.
    if (got == count && count > 0)
        ++rowCounter;
    return got;
}

// A pair's position is its difference length: the sixth pair, 2 and 0x8000, is the code 10
// announcing five bits.
const std::vector<unsigned short>& SamsungHuffmanCodec::CodeTable()
{
    static const std::vector<unsigned short> table = {
        6, 0xD000, 5, 0xD800, 4, 0xF000, 4, 0xC000, 3, 0x0000, 2, 0x8000, 2, 0x4000, //
        3, 0x2000, 4, 0xE000, 7, 0xD400, 8, 0xD600, 9, 0xD700, 10, 0xD780, 10, 0xD7C0, //
    };
    return table;
}

SamsungHuffmanCodec::SamsungHuffmanCodec(BaseReadWrite* owner)
    : MakerHuffmanCodec(owner, HuffmanLookup::Leaves::WithoutBranches)
{
    setTree(HuffmanNode::BuildTree(CodeTable()));
}

int SamsungHuffmanCodec::DecodeRow(unsigned short* row, int count)
{
    const int got = decodeRow(
        row, count, rowCounter & 1, [this] { return nextDifference(); }, [](unsigned short h) { return h; });
    if (got == count && count > 0)
        ++rowCounter;
    return got;
}

} // namespace Nuvra::Document::FileFormat::Codecs
