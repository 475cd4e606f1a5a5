/*
 * Decodes the lossless JPEG data of raw files row by row. Start parses the header segments, checks
 * them and builds the lookups; it keeps a failure as text, which ReadJpegRow throws later. Each
 * row is rebuilt from Huffman-coded differences added to predictions from the left and the row
 * above. Rows must therefore be asked for in order from 0, because the row above is taken from a
 * two-row buffer and the first column from running start values.
 */
#include "document/fileformat/codecs/raw/losslessjpegstream.h"

#include "document/fileformat/basereadwrite.h"
#include "document/fileformat/codecs/huffmantree.h"
#include "document/fileformat/fileformaterror.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

constexpr unsigned short MarkerSoi = 0xFFD8;
constexpr unsigned short MarkerSof3 = 0xFFC3;
constexpr unsigned short MarkerDht = 0xFFC4;
constexpr unsigned short MarkerDri = 0xFFDD;
constexpr unsigned short MarkerSos = 0xFFDA;
constexpr unsigned char MarkerPrefix = 0xFF;
constexpr unsigned char RestartFirst = 0xD0;
constexpr unsigned char RestartLast = 0xDF;
// Bytes of an SOF3 body up to and including the first component's sampling factors.
constexpr unsigned FrameHead = 8;
constexpr int SampleMask = 0xFFFF;
// Sums are kept modulo 65536, where -32768 and 32768 are the same difference.
constexpr int LargestNegativeDifference = -32768;

const char* const DamagedText = "Damaged file!";

// A count of zero or less does nothing, which suits segments that carry no body.
void skipBytes(BaseReadWrite* owner, long long n)
{
    if (n > 0 && !owner->Skip(n))
        throw FileFormatError::translated(ReadErrorText);
}

// JPEG words are big-endian whatever order the surrounding file uses. The destructor puts the
// owner's order back, also when parsing throws.
class ByteOrderGuard
{
public:
    explicit ByteOrderGuard(BaseReadWrite* owner)
        : owner(owner)
        , saved(owner->byteOrder)
    {
        owner->byteOrder = BaseReadWrite::BigEndian;
    }
    ~ByteOrderGuard() { owner->byteOrder = saved; }
    ByteOrderGuard(const ByteOrderGuard&) = delete;
    ByteOrderGuard& operator=(const ByteOrderGuard&) = delete;

private:
    BaseReadWrite* owner;
    unsigned short saved;
};

} // namespace

LosslessJpegStream::LosslessJpegStream(BaseReadWrite* owner, bool oldDng, bool leaf)
    : owner(owner)
    , oldDng(oldDng && !leaf)
    , leaf(leaf)
    , bits(owner, true)
{
}

LosslessJpegStream::~LosslessJpegStream() = default;

bool LosslessJpegStream::ReadJpegHeader()
{
    // Segments are read straight from the owner while row data goes through bits, so bits is
    // rewound before the first marker.
    bits.Rewind();
    trees.clear();
    lookups.clear();
    precision = extraLuma = predictor = components = colours = 0;
    lines = width = 0;
    // With an interval of 1 each row of a leaf stream restarts, unless a DRI segment sets another
    // value.
    restartInterval = 1;
    frameSeen = tableRefused = false;
    usable = false;

    const ByteOrderGuard guard(owner);
    const bool scan = parseSegments();
    if (!tableRefused)
        arrangeTables();
    return scan;
}

bool LosslessJpegStream::parseSegments()
{
    if (owner->ReadWord() != MarkerSoi)
        return false;
    for (;;) {
        const unsigned short marker = owner->ReadWord();
        if ((marker >> 8) != MarkerPrefix)
            return false;
        // The length counts its own two bytes; a smaller value would wrap the subtractions below.
        const unsigned length = owner->ReadWord();
        if (length < 2)
            return false;
        switch (marker) {
        case MarkerSof3:
            readFrame(length);
            break;
        case MarkerDht:
            if (!readTable(length)) {
                // Set here too because readTable can refuse a length before it sets the flag
                // itself.
                tableRefused = true;
                return false;
            }
            break;
        case MarkerSos:
            // The coded rows follow this segment directly, so parsing ends with the owner placed
            // on them.
            return readScan(length);
        case MarkerDri:
            // Two bytes of length and two of interval make 4. Other streams skip the segment like
            // an unknown one.
            if (leaf && length >= 4) {
                restartInterval = owner->ReadWord();
                skipBytes(owner, length - 4);
                break;
            }
            [[fallthrough]];
        default:
            skipBytes(owner, length - 2);
        }
    }
}

void LosslessJpegStream::readFrame(unsigned length)
{
    if (length - 2 < FrameHead) {
        // Too short to hold a frame: it would take the bytes of the next segment.
        frameSeen = false;
        skipBytes(owner, length - 2);
        return;
    }
    precision = owner->GetChar();
    lines = owner->ReadWord();
    width = owner->ReadWord();
    components = owner->GetChar();
    owner->GetChar();
    const unsigned sampling = owner->GetChar();
    // This is the product of both sampling factors minus 1, modulo 4: 0x11 gives 0, 0x21 gives 1
    // and 0x22 gives 3 extra luma samples.
    extraLuma = static_cast<unsigned char>(((sampling >> 4) * sampling + 3) & 3);
    const unsigned total = components + extraLuma;
    // Capped rather than wrapped: 255 components plus 3 would turn into 2 and could pass the limit
    // in check.
    colours = static_cast<unsigned char>(std::min<unsigned>(total, 0xFF));
    frameSeen = true;
    skipBytes(owner, length - 2 - FrameHead);
}

bool LosslessJpegStream::readTable(unsigned length)
{
    if (length < MinTableSegment || length > MaxTableSegment)
        return false;
    // The class and identifier byte is dropped; tables are used in the order they arrive.
    owner->GetChar();
    unsigned char counts[HuffmanNode::MaxCodeLength];
    for (unsigned char& count : counts)
        count = owner->GetChar();
    unsigned char values[HuffmanNode::MaxSymbols] {};
    // 19 is the length word, the identifier byte and the 16 counts. The limits tested above must
    // keep this from wrapping and within the values array.
    const unsigned stored = length - 19;
    for (unsigned k = 0; k < stored; ++k)
        values[k] = owner->GetChar();

    unsigned defined = 0;
    for (unsigned char count : counts)
        defined += count;
    // Refuses codes without a stored value and values above the largest category, before a tree is
    // built from them.
    bool sound = defined <= stored && trees.size() < static_cast<size_t>(MaxTables);
    for (unsigned k = 0; sound && k < defined; ++k)
        sound = values[k] <= MaxCategory;
    std::unique_ptr<HuffmanNode> tree = sound ? HuffmanNode::BuildTree(counts, values) : nullptr;
    if (!tree)
        tableRefused = true;
    else
        trees.push_back(std::shared_ptr<const HuffmanNode>(std::move(tree)));
    // A refused table fails the header but the segment was read whole.
    return !tableRefused;
}

bool LosslessJpegStream::readScan(unsigned length)
{
    std::vector<unsigned char> body(length - 2);
    for (unsigned char& byte : body)
        byte = owner->GetChar();
    if (body.empty())
        return false;
    const size_t ns = body[0];
    // One count byte, two bytes per component and three closing bytes. With two components that
    // makes 8, the predictor is at index 5 and the point transform at index 7.
    if (body.size() < 2 * ns + 4)
        return false;
    predictor = body[2 * ns + 1];
    // The point transform lowers the precision, so 14 bits with a shift of 2 become 12. A result
    // of 0 is turned down by check.
    const int lowered = precision - (body[2 * ns + 3] & 0x0F);
    precision = static_cast<unsigned char>(std::max(lowered, 0));
    return true;
}

void LosslessJpegStream::arrangeTables()
{
    if (trees.empty())
        return;
    // Repeats the last table so that each colour has one, even if the file defines a single table.
    while (trees.size() < static_cast<size_t>(MaxColours))
        trees.push_back(trees.back());
    // The second table must be spread first, because the next loop overwrites slot 1. With one
    // extra luma sample, slots 0 and 1 use the first table and the later slots the second.
    if (extraLuma != 0) {
        for (int k = 2; k < MaxColours; ++k)
            trees[k] = trees[1];
        for (int k = 1; k <= extraLuma; ++k)
            trees[k] = trees[0];
    }
}

QString LosslessJpegStream::check() const
{
    // These limits protect the row decoder: colours index fixed arrays, and precision - 1 is a
    // shift count.
    const bool sound = frameSeen && lines > 0 && width > 0 && components > 0 && colours <= MaxColours && !trees.empty()
        && precision >= 1 && precision <= MaxCategory;
    return sound ? QString() : Translate(DamagedText);
}

void LosslessJpegStream::Start()
{
    usable = false;
    error.clear();
    try {
        error = ReadJpegHeader() ? check() : Translate(DamagedText);
    } catch (const FileFormatError& e) {
        error = e.message();
    }
    if (!error.isEmpty())
        return;
    // Two rows, the current one and the one above, taking turns.
    rows.assign(2 * static_cast<size_t>(SamplesPerRow()), 0);
    // Only the first MaxColours trees are ever used.
    lookups.reserve(MaxColours);
    for (int k = 0; k < MaxColours; ++k)
        lookups.emplace_back(trees[static_cast<size_t>(k)].get(), HuffmanLookup::Leaves::WithoutFirstBranch);
    usable = true;
}

unsigned LosslessJpegStream::GetBits(unsigned n)
{
    if (n == 0)
        return 0;
    if (n > MaxCategory)
        throw FileFormatError::translated(DamagedText);
    return bits.Get(static_cast<int>(n));
}

int LosslessJpegStream::decodeDifference(const HuffmanLookup& table)
{
    // A missing branch decodes as category 0, the difference 0.
    const unsigned n = table.Decode(bits);
    // The largest category normally has no bits after it. In old DNG streams they are there and
    // must be read, or all later codes would be out of step.
    if (n == MaxCategory && !oldDng)
        return LargestNegativeDifference;
    int d = static_cast<int>(GetBits(n));
    // A clear top bit means a negative difference: in category 3, bits 101 give 5, while 010 gives
    // 2 + 1 - 8 = -5.
    if (n > 0 && (d & (1 << (n - 1))) == 0)
        d += 1 - (1 << n);
    return d;
}

void LosslessJpegStream::syncRestart()
{
    // Steps back two bytes in case the marker was already passed, then scans until a marker is
    // found or a read throws.
    const long long position = owner->Position();
    if (position < 2 || !owner->Seek(static_cast<unsigned long long>(position - 2)))
        throw FileFormatError::translated(SeekErrorText);
    unsigned previous = 0;
    for (;;) {
        const unsigned byte = owner->GetChar();
        if (previous == MarkerPrefix && byte >= RestartFirst && byte <= RestartLast)
            return;
        previous = byte;
    }
}

const unsigned short* LosslessJpegStream::ReadJpegRow(unsigned row)
{
    if (!usable)
        throw FileFormatError(error);
    const unsigned c = colours;
    const unsigned n = SamplesPerRow();
    bool restart = row == 0;
    // The product is formed in 64 bits. With width 4000 and interval 8000, rows 0, 2, 4 and so on
    // restart; an interval of 0 leaves only row 0.
    if (leaf && restartInterval != 0)
        restart = static_cast<unsigned long long>(row) * width % restartInterval == 0;
    if (restart) {
        // Prediction starts at half the sample range, 2048 for 12 bits.
        std::fill(std::begin(columnStart), std::end(columnStart), 1u << (precision - 1));
        if (leaf) {
            bits.Rewind();
            if (row != 0)
                syncRestart();
        }
    }

    // Even and odd rows alternate, so a returned row is overwritten two calls later.
    unsigned short* current = rows.data() + (row & 1) * static_cast<size_t>(n);
    const unsigned short* previous = rows.data() + ((row & 1) ^ 1) * static_cast<size_t>(n);
    const HuffmanLookup* tables[MaxColours];
    for (unsigned k = 0; k < c; ++k)
        tables[k] = &lookups[k];
    int luma = 0;
    for (unsigned x = 0, i = 0; x < width; ++x) {
        for (unsigned k = 0; k < c; ++k, ++i) {
            const int d = decodeDifference(*tables[k]);
            int p;
            // Luma samples after the first are predicted from the latest luma sample, which may
            // belong to the same pixel group, and not from one group back.
            if (extraLuma != 0 && k <= extraLuma && (x | k) != 0) {
                p = luma;
            } else if (x > 0) {
                p = current[i - c];
            } else {
                p = static_cast<int>(columnStart[k]);
                // Keeps the first column's value for the row below. A negative difference wraps as
                // unsigned, and the mask still leaves the right 16 bits.
                columnStart[k] = (columnStart[k] + static_cast<unsigned>(d)) & SampleMask;
            }
            // The predictors need a left and an upper neighbour, so the first row and the first
            // column keep the prediction made above.
            if (row > 0 && x > 0) {
                const int rb = previous[i];
                const int rc = previous[i - c];
                switch (predictor) {
                // Predictor 1 is the left neighbour that p already holds. With left 100, above 104
                // and above-left 102, predictor 4 gives 102 and predictor 7 gives 102.
                case 1:
                    break;
                case 2:
                    p = rb;
                    break;
                case 3:
                    p = rc;
                    break;
                case 4:
                    p = p + rb - rc;
                    break;
                case 5:
                    p = p + ((rb - rc) >> 1);
                    break;
                case 6:
                    p = rb + ((p - rc) >> 1);
                    break;
                case 7:
                    p = (p + rb) >> 1;
                    break;
                default:
                    p = 0;
                }
            }
            // Wraps on purpose: prediction 65530 plus difference 10 gives 4.
            const unsigned short sample = static_cast<unsigned short>((p + d) & SampleMask);
            current[i] = sample;
            if (k <= extraLuma)
                luma = sample;
        }
    }
    return current;
}

} // namespace Nuvra::Document::FileFormat::Codecs
