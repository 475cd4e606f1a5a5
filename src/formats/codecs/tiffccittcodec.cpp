// The CCITT fax row expanders: the bit reader, one- and two-dimensional rows as runs, and the
// painting of runs into bilevel rows.

#include "formats/codecs/tiffccittcodec.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"
#include "formats/tiff/tifffilestruct.h"

#include <algorithm>
#include <cstring>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

constexpr std::size_t RunGranularity = 32;
// Runs a row may hold beyond its pixels, and spare places for the closing runs.
constexpr std::size_t ExtraRuns = 2;
// putRun stops at maxRuns, but CLEANUP_RUNS may then append a pending run, a zero run and a
// filler, and fill one more zero run without a check; these places hold them.
constexpr std::size_t SpareRuns = 6;

// Paints pixels from up to but not including to, the first pixel in a byte's top bit. From 5 to 20
// this sets the last 3 bits of byte 0, all of byte 1 and the top 4 bits of byte 2; other pixels
// stay as they are.
void setBits(unsigned char* row, long long from, long long to, bool black)
{
    while (from < to && (from & 7)) {
        const unsigned char bit = static_cast<unsigned char>(0x80 >> (from & 7));
        row[from >> 3] = black ? (row[from >> 3] | bit) : (row[from >> 3] & ~bit);
        ++from;
    }
    if (to - from >= 8) {
        const long long bytes = (to - from) >> 3;
        std::memset(row + (from >> 3), black ? 0xFF : 0x00, std::size_t(bytes));
        from += bytes << 3;
    }
    while (from < to) {
        const unsigned char bit = static_cast<unsigned char>(0x80 >> (from & 7));
        row[from >> 3] = black ? (row[from >> 3] | bit) : (row[from >> 3] & ~bit);
        ++from;
    }
}

} // namespace

TiffCCITTCodec::TiffCCITTCodec(TiffFileStruct* file)
    : TiffCodec(file)
{
}

void TiffCCITTCodec::Reset()
{
    // The run arrays are made for the first block, once the directory has been checked.
    if (runStorage.empty()) {
        if (rowWidth > int(MaxRowWidth))
            throw FileFormatError::translated("Damaged file!");
        // A width of 100 rounds to 128, so maxRuns is 130 and each of the two arrays has 136
        // places.
        const std::size_t rounded
            = (std::size_t(std::max(rowWidth, 1)) + RunGranularity - 1) / RunGranularity * RunGranularity;
        maxRuns = rounded + ExtraRuns;
        runStorage.assign(2 * (maxRuns + SpareRuns), 0);
        // Both pointers lead into the one vector and swapRuns exchanges them, so it must not be
        // resized while they are in use. Later calls keep them in whichever order they are.
        currentRuns = runStorage.data();
        referenceRuns = runStorage.data() + maxRuns + SpareRuns;
    }
    bitAccumulator = 0;
    bitsAvailable = 0;
    paddingBytes = 0;
    // The first row of a block is coded against an all-white row: one white run of the full width.
    referenceRuns[0] = unsigned(rowWidth);
    referenceRuns[1] = 0;
    referenceCount = 2;
    eolSeen = 0;
}

// Peeks at the next n bits without using them up; ClrBits does that. The stream's first bit is the
// lowest in the accumulator, so each new byte goes in above the bits still held.
unsigned TiffCCITTCodec::GetBits(unsigned n)
{
    while (bitsAvailable < n) {
        unsigned char byte = 0;
        try {
            byte = BitReversalTable()[bitOrder[owner->GetChar()]];
        } catch (const FileFormatError&) {
            // A lookup may peek beyond the data's last code.
            if (paddingBytes >= MaxPaddingBytes)
                throw;
            ++paddingBytes;
        }
        bitAccumulator |= unsigned(byte) << bitsAvailable;
        bitsAvailable += 8;
    }
    return bitAccumulator & ((1u << n) - 1);
}

// Needs a GetBits before it that brought in at least n bits.
void TiffCCITTCodec::ClrBits(unsigned n)
{
    bitAccumulator >>= n;
    bitsAvailable -= n;
    // Bits beyond the data were taken as code: the data ended.
    if (paddingBytes > 0 && bitsAvailable < unsigned(8 * paddingBytes))
        throw FileFormatError::translated(ReadErrorText);
}

void TiffCCITTCodec::startRow()
{
    currentCount = 0;
    a0 = 0;
    pendingRun = 0;
    refIndex = 0;
    // refIndex must be 0 by now: b1 becomes the end of the reference row's first white run.
    b1 = nextReference();
    rowEnded = false;
}

long long TiffCCITTCodec::nextReference()
{
    // Past the reference row's runs every run reads as 0 (the reader still counts them, so that
    // a step back returns to the same place).
    const std::size_t index = refIndex++;
    return index < referenceCount ? referenceRuns[index] : 0;
}

// Closes a run of x pixels plus what make-up codes left in pendingRun. a0 moves by x alone, since
// the make-up pixels were added to it when read. A refused run changes nothing. Runs alternate
// from white, so an even currentCount means that the next one is white.
bool TiffCCITTCodec::putRun(long long x)
{
    const long long run = pendingRun + x;
    if (x < 0 || run > rowWidth + 2LL * LongestCode || currentCount >= maxRuns)
        return false;
    currentRuns[currentCount++] = unsigned(run);
    a0 += x;
    pendingRun = 0;
    return true;
}

void TiffCCITTCodec::fill(unsigned char* row)
{
    if (currentCount & 1)
        currentRuns[currentCount++] = 0;
    long long x = 0;
    for (std::size_t i = 0; i < currentCount; ++i) {
        long long run = currentRuns[i];
        if (run > rowWidth - x) {
            run = rowWidth - x;
            // Written back because these runs may serve as the next row's reference.
            currentRuns[i] = unsigned(run);
        }
        setBits(row, x, x + run, i & 1);
        x += run;
    }
}

// Reads white and black runs in turn until the row is full. A bad code or an end-of-line code just
// returns, leaving a short row for CLEANUP_RUNS to complete.
void TiffCCITTCodec::EXPAND1D()
{
    const FaxTableEntry* white = TIFFFaxWhiteTable();
    const FaxTableEntry* black = TIFFFaxBlackTable();
    for (;;) {
        for (bool colourWhite : { true, false }) {
            for (;;) {
                const FaxTableEntry& e = colourWhite ? white[GetBits(FaxWhiteBits)] : black[GetBits(FaxBlackBits)];
                ClrBits(e.width);
                const unsigned terminating = colourWhite ? FaxWhiteTerminating : FaxBlackTerminating;
                const unsigned makeUp = colourWhite ? FaxWhiteMakeUp : FaxBlackMakeUp;
                if (e.state == terminating) {
                    if (!putRun(e.param))
                        return;
                    break;
                }
                if (e.state == makeUp || e.state == FaxExtendedMakeUp) {
                    // A run of 200 comes as make-up 192 and terminating 8: pendingRun holds 192
                    // until putRun(8) stores 200.
                    a0 += e.param;
                    pendingRun += e.param;
                    if (pendingRun > rowWidth + 2LL * LongestCode)
                        return;
                    continue;
                }
                if (e.state == FaxEOL)
                    eolSeen = 1;
                return;
            }
            if (a0 >= rowWidth)
                return;
        }
        // A white and a black run of 0 cover no pixels; dropping the pair keeps the colour order
        // and stops such pairs from filling the array.
        if (currentCount >= 2 && currentRuns[currentCount - 1] == 0 && currentRuns[currentCount - 2] == 0)
            currentCount -= 2;
    }
}

// One run of the given colour for horizontal mode. On false, make-up pixels may remain in
// pendingRun.
bool TiffCCITTCodec::readRun(bool white)
{
    for (;;) {
        const FaxTableEntry& e
            = white ? TIFFFaxWhiteTable()[GetBits(FaxWhiteBits)] : TIFFFaxBlackTable()[GetBits(FaxBlackBits)];
        ClrBits(e.width);
        if (e.state == (white ? FaxWhiteTerminating : FaxBlackTerminating))
            return putRun(e.param);
        if (e.state != (white ? FaxWhiteMakeUp : FaxBlackMakeUp) && e.state != FaxExtendedMakeUp)
            return false;
        a0 += e.param;
        pendingRun += e.param;
        if (pendingRun > rowWidth + 2LL * LongestCode)
            return false;
    }
}

void TiffCCITTCodec::advanceB1()
{
    // Before the first run is stored b1 may equal a0: a reference row that starts black has its
    // first change at 0.
    if (currentCount == 0)
        return;
    const auto at = [this](std::size_t i) -> long long { return i < referenceCount ? referenceRuns[i] : 0; };
    while (b1 <= a0 && b1 < rowWidth) {
        // Only zero runs lie beyond the reference row: b1 cannot move any more.
        if (refIndex >= referenceCount) {
            b1 = rowWidth;
            return;
        }
        // Two runs at a time keep b1 on changes of the same colour. With reference runs 3, 4, 5
        // and a0 = 5, b1 goes from 3 to 12 and passes over 7, a change of the other colour.
        b1 += at(refIndex) + at(refIndex + 1);
        refIndex += 2;
    }
}

void TiffCCITTCodec::EXPAND2D()
{
    const FaxTableEntry* modes = TIFFFaxMainTable();
    while (a0 < rowWidth) {
        const FaxTableEntry& e = modes[GetBits(FaxMainBits)];
        ClrBits(e.width);
        switch (e.state) {
        case FaxPass:
            advanceB1();
            // b1 now stands at the end of the next reference run. The pixels up to there keep the
            // current colour, so they go to pendingRun and no run is stored.
            b1 += nextReference();
            if (b1 < a0)
                return;
            pendingRun += b1 - a0;
            a0 = b1;
            b1 += nextReference();
            break;
        case FaxHorizontal: {
            const bool whiteFirst = (currentCount & 1) == 0;
            if (!readRun(whiteFirst) || !readRun(!whiteFirst))
                return;
            advanceB1();
            break;
        }
        case FaxV0:
        case FaxVR:
            advanceB1();
            if (!putRun(b1 - a0 + (e.state == FaxVR ? static_cast<long long>(e.param) : 0)))
                return;
            // The stored run switched the colour, so b1 moves on by a single run to the next
            // opposite change.
            b1 += nextReference();
            break;
        case FaxVL:
            advanceB1();
            if (!putRun(b1 - a0 - static_cast<long long>(e.param)))
                return;
            // The new a0 lies left of the old b1, so the reference change before it may still be
            // ahead. b1 steps back by the run added last, and advanceB1 moves it on again if
            // needed.
            if (refIndex > 0) {
                --refIndex;
                b1 -= refIndex < referenceCount ? referenceRuns[refIndex] : 0;
            }
            break;
        case FaxExtension:
            putRun(rowWidth - a0);
            return;
        case FaxEOL:
            putRun(rowWidth - a0);
            // Called to bring the bits in for ClrBits; its value is not used.
            GetBits(4);
            ClrBits(4);
            eolSeen = 1;
            return;
        default:
            return;
        }
    }
    if (pendingRun != 0) {
        if (a0 + pendingRun < rowWidth) {
            if (GetBits(1) == 0)
                return;
            ClrBits(1);
        }
        // A pass that reached the row's end left its pixels pending with no code to close them;
        // this stores them.
        putRun(0);
    }
}

// Finds eleven 0 bits, unless an expander has already met the code, then skips any further zeros
// and the closing 1 bit. If the data ends first, the exception ends DecodeRow.
void TiffCCITTCodec::SYNC_EOL()
{
    if (!eolSeen)
        while (GetBits(11) != 0)
            ClrBits(1);
    while (GetBits(8) == 0)
        ClrBits(8);
    while (GetBits(1) == 0)
        ClrBits(1);
    ClrBits(1);
    eolSeen = 0;
}

// Makes the runs add up to rowWidth, whatever the expander left. Width 100 with runs 40, 30, 50
// loses the 50 and gains a white 30.
void TiffCCITTCodec::CLEANUP_RUNS()
{
    const std::size_t capacity = maxRuns + SpareRuns;
    const auto append = [&](long long v) {
        if (currentCount < capacity)
            currentRuns[currentCount++] = unsigned(v);
    };
    if (pendingRun != 0) {
        append(pendingRun);
        pendingRun = 0;
    }
    long long sum = 0;
    for (std::size_t i = 0; i < currentCount; ++i)
        sum += currentRuns[i];
    a0 = sum;
    if (a0 == rowWidth)
        return;
    while (a0 > rowWidth && currentCount > 0)
        a0 -= currentRuns[--currentCount];
    if (a0 < rowWidth) {
        // The filler must be white: after a lone white 40 a black 0 goes first, then 60.
        if (currentCount & 1)
            append(0);
        append(rowWidth - a0);
    } else if (a0 > rowWidth) {
        append(rowWidth);
        append(0);
    }
    a0 = rowWidth;
}

// Must follow fill, which still needs the row in currentRuns.
void TiffCCITTCodec::swapRuns()
{
    std::swap(currentRuns, referenceRuns);
    referenceCount = currentCount;
    currentCount = 0;
}

// Returns the bytes of the complete rows: with 10 bytes a row and the third row failing, 20. Bad
// codes alone do not stop it, since the row is patched to full width.
int TiffCCITTCodec::DecodeRow(unsigned char* row, int count)
{
    if (rowBytes <= 0 || runStorage.empty())
        return 0;
    const int rows = count / rowBytes;
    for (int r = 0; r < rows; ++r) {
        try {
            if (!decodeOneRow(row + std::size_t(r) * rowBytes))
                return r * rowBytes;
        } catch (const FileFormatError&) {
            return r * rowBytes;
        }
    }
    return rows * rowBytes;
}

bool TiffCCITTRLECodec::decodeOneRow(unsigned char* row)
{
    startRow();
    EXPAND1D();
    CLEANUP_RUNS();
    fill(row);
    // Each row starts on a new byte: with 13 bits held, 5 belong to the byte in use and are
    // dropped.
    ClrBits(bitsAvailable % 8);
    return true;
}

void TiffCCITTRLEWCodec::Reset()
{
    TiffCCITTCodec::Reset();
    blockStart = owner->Position();
}

bool TiffCCITTRLEWCodec::decodeOneRow(unsigned char* row)
{
    startRow();
    EXPAND1D();
    CLEANUP_RUNS();
    fill(row);
    ClrBits(bitsAvailable % 8);
    // Rows start on even bytes of the block. The bytes fetched ahead of the codes (whole bytes
    // now) are not yet taken; padding past the data was never fetched.
    const long long ahead = std::max(0, int(bitsAvailable / 8) - paddingBytes);
    // With blockStart 1001, the owner at 1010 and 2 bytes ahead, the next byte is at offset 7,
    // which is odd, so one fill byte must go.
    if (((owner->Position() - ahead - blockStart) & 1) == 0)
        return true;
    // The fill byte is either already in the accumulator or still with the owner.
    if (ahead > 0) {
        ClrBits(8);
    } else {
        // The last row may lack its fill byte: it is complete all the same.
        try {
            owner->GetChar();
        } catch (const FileFormatError&) {
        }
    }
    return true;
}

TiffCCITT_T4Codec::TiffCCITT_T4Codec(TiffFileStruct* file)
    : TiffCCITTCodec(file)
    , t4Options(file->t4Options)
{
}

bool TiffCCITT_T4Codec::decodeOneRow(unsigned char* row)
{
    SYNC_EOL();
    // Without option bit 0 every row is one-dimensional and no reference row is needed.
    if (!(t4Options & 1)) {
        startRow();
        EXPAND1D();
        CLEANUP_RUNS();
        fill(row);
        return true;
    }
    // The bit after the end-of-line code tells how the row is coded: 1 for one-dimensional, 0 for
    // two-dimensional.
    const unsigned oneDimensional = GetBits(1);
    ClrBits(1);
    startRow();
    if (oneDimensional)
        EXPAND1D();
    else
        EXPAND2D();
    CLEANUP_RUNS();
    fill(row);
    // One-dimensional rows are swapped in too, since the next row may refer to them.
    swapRuns();
    return true;
}

bool TiffCCITT_T6Codec::decodeOneRow(unsigned char* row)
{
    startRow();
    EXPAND2D();
    // The end-of-facsimile-block code ends the data.
    if (eolSeen)
        return false;
    CLEANUP_RUNS();
    fill(row);
    swapRuns();
    return true;
}

} // namespace Nuvra::Document::FileFormat::Codecs
