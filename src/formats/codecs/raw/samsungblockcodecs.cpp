/*
 * Turns two block-coded bit streams into rows of 16-bit samples, each a prediction plus a signed
 * difference. Both DecodeRow methods go through startRow, decode into the caller's row and pass it
 * to keepRow, which feeds the predictions of the next two rows, so rows must be decoded from the
 * top down. A row whose decoding throws leaves rowCounter and the kept rows as they were. Reset
 * drops the buffered words but not that row history.
 */
#include "formats/codecs/raw/samsungblockcodecs.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <cstring>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

constexpr int StartLengthFirstRows = 7;
constexpr int StartLength = 4;
// The left prediction of the first block of a row (compression 32768).
constexpr unsigned short FirstBlockPrediction = 128;
constexpr int LeftMode = 7;
// Offsets of the two samples averaged by prediction modes 0 to 6, counted from x - 4.
constexpr int ModeA[7] = { 0, 2, 2, 4, 4, 6, 8 };
// Mode 2 averages columns x - 2 and x; mode 3 takes x twice, and (v + v + 1) >> 1 is v.
constexpr int ModeB[7] = { 0, 2, 4, 4, 6, 6, 8 };
constexpr int MagnitudeSteps[3] = { 0, -2, 2 };
constexpr int LengthSteps[3] = { 0, 1, -1 };

} // namespace

void SamsungBlockCodec::damaged()
{
    throw FileFormatError::translated("Damaged file!");
}

void SamsungBlockCodec::Reset()
{
    discardWords();
}

void SamsungBlockCodec::startRow()
{
    buffer = 0;
    held = 0;
    if (end != at && owner->Position() != devicePosition)
        discardWords();
}

void SamsungBlockCodec::fill()
{
    const unsigned left = end - at;
    // nextWord calls this with at most 3 bytes left, the start of a word cut by the chunk's end,
    // so they must go in front of the new bytes.
    std::memmove(chunk.data(), chunk.data() + at, left);
    at = 0;
    end = left;
    const long long got = owner->ReadBuffer(chunk.data() + end, static_cast<long long>(ChunkBytes - end));
    if (got > 0)
        end += static_cast<unsigned>(got);
    devicePosition = owner->Position();
    if (end < 4)
        throw FileFormatError::translated(ReadErrorText);
}

long long SamsungBlockCodec::streamPosition()
{
    // With the owner at 5000 and 4000 bytes buffered the stream stands at 1000; bits still held
    // from the last word count as used.
    return owner->Position() - static_cast<long long>(end - at);
}

bool SamsungBlockCodec::skipBytes(long long n)
{
    if (n <= static_cast<long long>(end - at)) {
        at += static_cast<unsigned>(n);
        return true;
    }
    // Must come before discardWords, which makes end - at zero: with 10 bytes buffered and n = 14
    // the owner skips 4.
    n -= static_cast<long long>(end - at);
    discardWords();
    return owner->Skip(n);
}

unsigned short SamsungBlockCodec::above(int up, long long x) const
{
    const std::vector<unsigned short>& row = previous[up - 1];
    // A row not yet kept is empty, so this test also catches rows above the first.
    if (x < 0 || x >= static_cast<long long>(row.size()))
        damaged();
    return row[static_cast<size_t>(x)];
}

void SamsungBlockCodec::keepRow(const unsigned short* row, int length)
{
    previous[1].swap(previous[0]);
    previous[0].assign(row, row + length);
    ++rowCounter;
}

int SamsungCodec::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    try {
        decodeRow(row, count);
    } catch (const FileFormatError&) {
        return 0;
    }
    keepRow(row, count);
    return count;
}

void SamsungCodec::decodeRow(unsigned short* out, int count)
{
    startRow();
    int len[4];
    for (int& n : len)
        n = rowCounter < 2 ? StartLengthFirstRows : StartLength;
    for (int t = 0; t < count; t += BlockSize) {
        const bool fromAbove = bits(1) != 0;
        int op[4];
        for (int& o : op)
            o = static_cast<int>(bits(2));
        // No range check here: a length stepped to -1 fails in bits() at the first difference that
        // uses it.
        for (int c = 0; c < 4; ++c) {
            if (op[c] == 1)
                ++len[c];
            else if (op[c] == 2)
                --len[c];
            else if (op[c] == 3)
                len[c] = static_cast<int>(bits(4));
        }
        // Even positions first, then odd ones; the left predictions stay those of the last block.
        for (int pass = 0; pass < 2; ++pass) {
            for (int k = pass; k < BlockSize; k += 2) {
                // Read even when x is past count, so that the fields after it stay in step.
                const int64_t d = signedBits(len[2 * pass + (k >= 8 ? 1 : 0)]);
                const int x = t + k;
                if (x >= count)
                    continue;
                unsigned short prediction;
                if (fromAbove)
                    prediction = above(1 + pass, x);
                else
                    prediction = t == 0 ? FirstBlockPrediction : out[t - 2 + pass];
                out[x] = static_cast<unsigned short>(prediction + d);
            }
        }
    }
}

void SamsungCodec5::Reset()
{
    SamsungBlockCodec::Reset();
    if (!owner->Skip(9))
        throw FileFormatError::translated(ReadErrorText);
    option = owner->GetChar();
    owner->ReadWord();
    initial = owner->ReadWord();
    owner->ReadWord();
}

int SamsungCodec5::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    startRow();
    // Taken after startRow, which may drop buffered bytes and so change the position.
    const long long start = streamPosition();
    int decoded = 0;
    try {
        decoded = decodeRow(row, count);
    } catch (const FileFormatError&) {
        return 0;
    }
    keepRow(row, decoded);
    // Bytes up to the next multiple of 16 from the row's start: a row from 1000 to 1052 gives -52
    // & 15 = 12, and the next starts at 1064.
    const long long skip = (start - streamPosition()) & (RowAlignment - 1);
    if (skip > 0 && !skipBytes(skip))
        return 0;
    return count;
}

// Reads all four codes before any explicit 4-bit length. Lengths c and c + 2 share a slot that
// holds the last two values, older first, so each steps from its own previous value: from { 7, 7
// }, code 1 for c = 0 gives 8 and leaves { 7, 8 }, and c = 2 then starts from the 7.
void SamsungCodec5::readLengths()
{
    int codes[4];
    for (int& code : codes)
        code = static_cast<int>(bits(2));
    for (int c = 0; c < 4; ++c) {
        int* pair = lengthSlots[(2 * (rowCounter & 1) + (c & 1)) % 3];
        lengths[c] = codes[c] < 3 ? pair[0] + LengthSteps[codes[c]] : static_cast<int>(bits(4));
        pair[0] = pair[1];
        pair[1] = lengths[c];
    }
}

unsigned short SamsungCodec5::predict(const unsigned short* row, int t, int x, int mode) const
{
    const int r = rowCounter;
    if (mode == LeftMode || r < 2)
        return t == 0 ? initial : row[t - 2 + (x & 1)];
    // The row one above is read shifted by one column towards the row's own colour pattern.
    const bool oneUp = (x & 1) == (r & 1);
    const long long shift = oneUp ? 1 - 2 * (r & 1) : 0;
    // Row 2, x = 10, mode 2: shift is 1 and base 7, so columns 9 and 11 of the row one above are
    // averaged. The table offsets are even, so both columns have the same parity.
    const long long base = static_cast<long long>(x) - 4 + shift;
    const int up = oneUp ? 1 : 2;
    return static_cast<unsigned short>((above(up, base + ModeA[mode]) + above(up, base + ModeB[mode]) + 1) >> 1);
}

int SamsungCodec5::decodeRow(unsigned short* out, int count)
{
    const int start = rowCounter < 2 ? StartLengthFirstRows : StartLength;
    for (auto& pair : lengthSlots)
        pair[0] = pair[1] = start;
    int mode = LeftMode;
    long long magnitude = 0;
    int t = 0;
    for (; t + BlockSize - 1 < count; t += BlockSize) {
        if ((option & 4) == 0 && t % 64 == 0) {
            const int i = static_cast<int>(bits(2));
            magnitude = i == 3 ? bits(12) : magnitude + MagnitudeSteps[i];
        }
        // Either one bit picks mode 7 or 3, or a 1 bit keeps the last block's mode and a 0 bit
        // brings a new one.
        if (option & 2)
            mode = LeftMode - 4 * static_cast<int>(bits(1));
        else if (bits(1) == 0)
            mode = static_cast<int>(bits(3));
        if ((option & 1) || bits(1) == 0)
            readLengths();
        const int parity = rowCounter & 1;
        if (mode == LeftMode || rowCounter < 2) {
            // The block's samples all predict from the last two before it: the common case, taken
            // without the per-sample mode test.
            const unsigned short left[2] = { t == 0 ? initial : out[t - 2], t == 0 ? initial : out[t - 1] };
            for (int c = 0; c < BlockSize; ++c) {
                // Even rows fill columns 0, 2 to 14 and then 1, 3 to 15; the parity bit swaps the
                // two halves on odd rows. x stays within t to t + 15.
                const int x = t + ((((c & 7) << 1) ^ (c >> 3)) ^ parity);
                const int64_t d = signedBits(lengths[c >> 2]);
                out[x] = static_cast<unsigned short>(left[x & 1] + magnitude + d * (2 * magnitude + 1));
            }
            continue;
        }
        for (int c = 0; c < BlockSize; ++c) {
            const int x = t + ((((c & 7) << 1) ^ (c >> 3)) ^ parity);
            const unsigned short prediction = predict(out, t, x, mode);
            const int64_t d = signedBits(lengths[c >> 2]);
            // Differences count in steps of 2 * magnitude + 1: magnitude 2 and d = 3 add 2 + 15 =
            // 17, while magnitude 0 adds d itself.
            out[x] = static_cast<unsigned short>(prediction + magnitude + d * (2 * magnitude + 1));
        }
    }
    return t;
}

} // namespace Nuvra::Document::FileFormat::Codecs
