/*
 * Decodes lossless JPEG: a header parse gathers the frame, Huffman tables and scan parameters,
 * then each row is rebuilt by adding decoded differences to predictions from neighbouring samples.
 * Start runs the parse, checks the result, and only then sizes the row buffers and builds the
 * lookup tables. ReadJpegRow decodes into one half of a two-row buffer while the other half serves
 * as the row above, so rows must be asked for in order from 0. The first column is predicted from
 * `columnStart`, which runs down the rows and is set back at restarts.
 */
#include "formats/codecs/raw/losslessjpegstream.h"

#include "formats/basereadwrite.h"
#include "formats/codecs/huffmantree.h"
#include "formats/fileformaterror.h"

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
constexpr int LargestNegativeDifference = -32768;

const char* const DamagedText = "Damaged file!";

void skipBytes(BaseReadWrite* owner, long long n)
{
    if (n > 0 && !owner->Skip(n))
        throw FileFormatError::translated(ReadErrorText);
}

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
    bits.Rewind();
    // Everything a former header set is cleared first, so a parse that stops early leaves no
    // values of another stream behind.
    trees.clear();
    lookups.clear();
    precision = extraLuma = predictor = components = colours = 0;
    lines = width = 0;
    // An interval of 1 divides every row's position, so a Leaf stream without a DRI segment
    // restarts at each row.
    restartInterval = 1;
    frameSeen = tableRefused = false;
    usable = false;

    // JPEG stores its markers and lengths high byte first, whatever order the owner uses for the
    // rest of the file.
    const ByteOrderScope order(*owner, BaseReadWrite::BigEndian);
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
        const unsigned length = owner->ReadWord();
        // The length counts its own two bytes; a smaller one would wrap the unsigned `length - 2`
        // below.
        if (length < 2)
            return false;
        switch (marker) {
        case MarkerSof3:
            readFrame(length);
            break;
        case MarkerDht:
            if (!readTable(length)) {
                tableRefused = true;
                return false;
            }
            break;
        case MarkerSos:
            return readScan(length);
        case MarkerDri:
            // Four bytes are the length and the interval, so `length - 4` is what remains. Streams
            // that are not Leaf skip the whole segment.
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
    // The component's identifier is read past; only the first component's sampling is used.
    owner->GetChar();
    const unsigned sampling = owner->GetChar();
    // Gives horizontal times vertical factor less one, modulo 4, because the high nibble's share
    // of the product is a multiple of 16. Sampling 0x21 gives (2 * 33 + 3) & 3 = 1, and 0x22 gives
    // (2 * 34 + 3) & 3 = 3.
    extraLuma = static_cast<unsigned char>(((sampling >> 4) * sampling + 3) & 3);
    const unsigned total = components + extraLuma;
    // Held at 255 rather than wrapped: 255 components plus 3 would otherwise become 2 and pass the
    // colour limit in check.
    colours = static_cast<unsigned char>(std::min<unsigned>(total, 0xFF));
    frameSeen = true;
    skipBytes(owner, length - 2 - FrameHead);
}

bool LosslessJpegStream::readTable(unsigned length)
{
    if (length < MinTableSegment || length > MaxTableSegment)
        return false;
    // The table's class and number are dropped: tables serve the colours in the order they arrive.
    owner->GetChar();
    unsigned char counts[HuffmanNode::MaxCodeLength];
    for (unsigned char& count : counts)
        count = owner->GetChar();
    unsigned char values[HuffmanNode::MaxSymbols] {};
    // 19 is the two length bytes, the byte dropped above and the 16 counts.
    const unsigned stored = length - 19;
    for (unsigned k = 0; k < stored; ++k)
        values[k] = owner->GetChar();

    unsigned defined = 0;
    for (unsigned char count : counts)
        defined += count;
    // The counts may define fewer codes than there are value bytes, the rest being ignored, but
    // not more, since those codes would have no stored value.
    bool sound = defined <= stored && trees.size() < static_cast<size_t>(MaxTables);
    // Each value is a number of difference bits, so one above MaxCategory refuses the table.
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
    // The body is the component count, two bytes per component and three closing bytes. For two
    // components the predictor is body[5] and the low nibble of body[7] is the point transform.
    if (body.size() < 2 * ns + 4)
        return false;
    predictor = body[2 * ns + 1];
    const int lowered = precision - (body[2 * ns + 3] & 0x0F);
    // 14 bits with a point transform of 2 leave 12. A transform larger than the precision gives 0,
    // which check refuses.
    precision = static_cast<unsigned char>(std::max(lowered, 0));
    return true;
}

void LosslessJpegStream::arrangeTables()
{
    if (trees.empty())
        return;
    // Repeats the last table so that every possible colour has one, even when the stream sends a
    // single table.
    while (trees.size() < static_cast<size_t>(MaxColours))
        trees.push_back(trees.back());
    // With extra luma the first 1 + extraLuma columns share table 0 and the others table 1. Table
    // 1 must be spread first, since the second loop overwrites its slot: tables A and B with
    // extraLuma 1 end as A A, then B for the rest.
    if (extraLuma != 0) {
        for (int k = 2; k < MaxColours; ++k)
            trees[k] = trees[1];
        for (int k = 1; k <= extraLuma; ++k)
            trees[k] = trees[0];
    }
}

QString LosslessJpegStream::check() const
{
    // Later code leans on these tests: colours index the fixed set of lookups, Start takes trees
    // by index, and restartRow shifts by precision - 1, which must not be negative.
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
    // Room for two rows, the one being decoded and the one above it.
    rows.assign(2 * static_cast<size_t>(SamplesPerRow()), 0);
    // Only the first MaxColours trees are ever used.
    lookups.reserve(MaxColours);
    // The lookups point into `trees`, which therefore has to stay unchanged while rows are
    // decoded.
    for (int k = 0; k < MaxColours; ++k)
        lookups.emplace_back(trees[static_cast<size_t>(k)].get(), HuffmanLookup::Leaves::WithoutFirstBranch);
    // Set last, so rows are refused unless the buffers and lookups are complete.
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

// The code and its difference bits come from the bits held after one refill; codes longer than
// the lookup's reach walk the tree. Consuming both at once fails exactly where consuming them
// one after the other does: at the first bit past the data.
inline int LosslessJpegStream::decodeDifference(const HuffmanLookup& table)
{
    // Asks for the longest table code plus the most difference bits, so that Show below can look
    // at both together.
    bits.Need(HuffmanLookup::LookupBits + static_cast<int>(MaxCategory));
    if (table.RootIsLeaf())
        return decodeLongCode(table);
    const HuffmanLookup::Entry& entry = table[bits.Show(HuffmanLookup::LookupBits)];
    if (entry.length == 0)
        return decodeLongCode(table);
    const unsigned n = entry.value;
    // Category 16 stands for the one difference -32768 and has no bits of its own, unless oldDng
    // says that 16 bits follow.
    if (n == MaxCategory && !oldDng) {
        bits.Skip(entry.length);
        return LargestNegativeDifference;
    }
    if (n == 0) {
        bits.Skip(entry.length);
        return 0;
    }
    if (n > MaxCategory)
        throw FileFormatError::translated(DamagedText);
    const int length = entry.length + static_cast<int>(n);
    // Show returns code and difference as one number; the mask keeps the low n bits, the
    // difference.
    int d = static_cast<int>(bits.Show(length) & ((1u << n) - 1));
    bits.Skip(length);
    // A clear top bit marks a negative difference. With n = 3 the bits 101 are 5, while 010 is 2
    // and becomes 2 + 1 - 8 = -5.
    if ((d & (1 << (n - 1))) == 0)
        d += 1 - (1 << n);
    return d;
}

int LosslessJpegStream::decodeLongCode(const HuffmanLookup& table)
{
    // A missing branch decodes as category 0, the difference 0.
    const unsigned n = table.Decode(bits);
    if (n == MaxCategory && !oldDng)
        return LargestNegativeDifference;
    int d = static_cast<int>(GetBits(n));
    if (n > 0 && (d & (1 << (n - 1))) == 0)
        d += 1 - (1 << n);
    return d;
}

void LosslessJpegStream::syncRestart()
{
    // Steps back two bytes so that a marker already read past is still found.
    const long long position = owner->Position();
    if (position < 2 || !owner->Seek(static_cast<unsigned long long>(position - 2)))
        throw FileFormatError::translated(SeekErrorText);
    unsigned previous = 0;
    // Left only by finding a marker, a 0xFF followed by a byte in the restart range, or by the
    // exception of a failed read.
    for (;;) {
        const unsigned byte = owner->GetChar();
        if (previous == MarkerPrefix && byte >= RestartFirst && byte <= RestartLast)
            return;
        previous = byte;
    }
}

const unsigned short* LosslessJpegStream::ReadJpegRow(unsigned row)
{
    const size_t n = SamplesPerRow();
    // Even rows use the first half of the buffer and odd rows the second. The returned row stays
    // intact while the next one is decoded and is overwritten by the one after that.
    unsigned short* current = rows.data() + (row & 1) * n;
    const unsigned short* previous = rows.data() + ((row & 1) ^ 1) * n;
    decodeRow(row, current, previous);
    return current;
}

void LosslessJpegStream::restartRow(unsigned row)
{
    bool restart = row == 0;
    if (leaf && restartInterval != 0)
        restart = static_cast<unsigned long long>(row) * width % restartInterval == 0;
    if (!restart)
        return;
    // Prediction starts from half the sample range, 8192 for 14 bits.
    std::fill(std::begin(columnStart), std::end(columnStart), 1u << (precision - 1));
    if (leaf) {
        bits.Rewind();
        // Row 0 follows the scan header directly, with no marker to look for.
        if (row != 0)
            syncRestart();
    }
}

// Every column after the first of a row below the first, one loop per predictor.
template <int Predictor> void LosslessJpegStream::decodeRest(unsigned short* current, const unsigned short* previous)
{
    const unsigned c = colours;
    const unsigned n = SamplesPerRow();
    for (unsigned i = c; i < n; i += c) {
        for (unsigned k = 0; k < c; ++k) {
            const int d = decodeDifference(lookups[k]);
            // `ra` is the same colour one pixel to the left, `rb` the one above and `rc` the one
            // above left. Starting at i = c keeps the left index inside the row.
            const int ra = current[i + k - c];
            int p = 0;
            if constexpr (Predictor == 1) {
                p = ra;
            } else if constexpr (Predictor >= 2 && Predictor <= 7) {
                const int rb = previous[i + k];
                const int rc = previous[i + k - c];
                if constexpr (Predictor == 2)
                    p = rb;
                else if constexpr (Predictor == 3)
                    p = rc;
                else if constexpr (Predictor == 4)
                    p = ra + rb - rc;
                else if constexpr (Predictor == 5)
                    p = ra + ((rb - rc) >> 1);
                else if constexpr (Predictor == 6)
                    p = rb + ((ra - rc) >> 1);
                else
                    p = (ra + rb) >> 1;
            }
            // Samples wrap at 16 bits: a prediction of 65530 and a difference of 10 give 4.
            current[i + k] = static_cast<unsigned short>((p + d) & SampleMask);
        }
    }
}

void LosslessJpegStream::decodeRow(unsigned row, unsigned short* current, const unsigned short* previous)
{
    // Must come before any use of the row pointers, as a refused stream has no buffers prepared
    // for it.
    if (!usable)
        throw FileFormatError(error);
    restartRow(row);
    if (extraLuma != 0) {
        decodeWithExtraLuma(row, current, previous);
        return;
    }
    const unsigned c = colours;
    // The first column takes the column-start predictors, which follow it down the rows.
    for (unsigned k = 0; k < c; ++k) {
        const int d = decodeDifference(lookups[k]);
        const int p = static_cast<int>(columnStart[k]);
        // Becomes the sample just decoded, so the first column of the next row is predicted from
        // the one above it. A negative difference wraps in unsigned arithmetic and the mask brings
        // it back into range.
        columnStart[k] = (columnStart[k] + static_cast<unsigned>(d)) & SampleMask;
        current[k] = static_cast<unsigned short>((p + d) & SampleMask);
    }
    // Row 0 has no row above, so it predicts from the left whatever the scan header chose.
    switch (row == 0 ? 1 : predictor) {
    case 1:
        return decodeRest<1>(current, previous);
    case 2:
        return decodeRest<2>(current, previous);
    case 3:
        return decodeRest<3>(current, previous);
    case 4:
        return decodeRest<4>(current, previous);
    case 5:
        return decodeRest<5>(current, previous);
    case 6:
        return decodeRest<6>(current, previous);
    case 7:
        return decodeRest<7>(current, previous);
    default:
        // Any other predictor value predicts 0, so beyond the first column the samples are the
        // differences themselves.
        return decodeRest<0>(current, previous);
    }
}

// Extra luma samples are predicted from the luma sample stored before them.
void LosslessJpegStream::decodeWithExtraLuma(unsigned row, unsigned short* current, const unsigned short* previous)
{
    const unsigned c = colours;
    int luma = 0;
    for (unsigned x = 0, i = 0; x < width; ++x) {
        for (unsigned k = 0; k < c; ++k, ++i) {
            const int d = decodeDifference(lookups[k]);
            int p;
            // Columns 0 to extraLuma hold luma. With extraLuma 1 and four colours, column 1 is
            // predicted from column 0, and column 0 of the next group from column 1 of this one.
            if (k <= extraLuma && (x | k) != 0) {
                p = luma;
            } else if (x > 0) {
                // The remaining columns are predicted from the same column one group back.
                p = current[i - c];
            } else {
                // Reached at the row's start by column 0 and the columns after the luma ones;
                // their running start values follow them down the rows.
                p = static_cast<int>(columnStart[k]);
                columnStart[k] = (columnStart[k] + static_cast<unsigned>(d)) & SampleMask;
            }
            // The first group of a row, and all of row 0, keep the prediction chosen above, since
            // they lack a left or an upper neighbour.
            if (row > 0 && x > 0) {
                const int rb = previous[i];
                const int rc = previous[i - c];
                switch (predictor) {
                case 1:
                    break;
                case 2:
                    p = rb;
                    break;
                case 3:
                    p = rc;
                    break;
                case 4:
                    // `p` still holds the left prediction here, which for luma is the latest luma
                    // sample rather than the one a whole group back.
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
            const unsigned short sample = static_cast<unsigned short>((p + d) & SampleMask);
            current[i] = sample;
            if (k <= extraLuma)
                luma = sample;
        }
    }
}

} // namespace Nuvra::Document::FileFormat::Codecs
