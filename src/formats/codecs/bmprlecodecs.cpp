#include "formats/codecs/bmprlecodecs.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

constexpr unsigned char EscapeEndOfLine = 0;
constexpr unsigned char EscapeEndOfBitmap = 1;
constexpr unsigned char EscapeDelta = 2;
// A literal followed by a run of this many equal bytes ends before it.
constexpr int RunWorthCoding = 4;
// Shorter literals are written as runs of one.
constexpr int ShortestLiteral = 3;

// Pixel k of a 4-bit row.
void putNibble(unsigned char* row, long long k, unsigned char v)
{
    unsigned char& byte = row[k / 2];
    byte = (k & 1) ? static_cast<unsigned char>((byte & 0xF0) | (v & 0x0F))
                   : static_cast<unsigned char>((byte & 0x0F) | (v << 4));
}

void discard(BaseReadWrite* owner, long long n)
{
    for (long long i = 0; i < n; ++i)
        owner->GetChar();
}

} // namespace

void ConsumeEndOfLine(BaseReadWrite* owner)
{
    const long long position = owner->Position();
    try {
        if (owner->GetChar() == 0 && owner->GetChar() == EscapeEndOfLine)
            return;
    } catch (const FileFormatError&) {
    }
    owner->Seek(static_cast<unsigned long long>(std::max(position, 0LL)));
}

int RLE8::DecodeRow(unsigned char* row, int len)
{
    long long pos = 0;
    if (pendingSkip > 0) {
        const long long n = std::min<long long>(len, pendingSkip);
        std::memset(row, 0, std::size_t(n));
        pos = n;
        pendingSkip -= n;
    }
    bool filledHere = false;
    try {
        while (pos < len) {
            const unsigned char count = owner->GetChar();
            if (count > 0) {
                const unsigned char value = owner->GetChar();
                const long long n = std::min<long long>(count, len - pos);
                std::memset(row + pos, value, std::size_t(n));
                pos += n;
                filledHere = pos == len;
                continue;
            }
            const unsigned char escape = owner->GetChar();
            if (escape == EscapeEndOfLine) {
                std::memset(row + pos, 0, std::size_t(len - pos));
                return len;
            }
            if (escape == EscapeEndOfBitmap)
                return int(pos);
            if (escape == EscapeDelta) {
                const unsigned dx = owner->GetChar();
                const unsigned dy = owner->GetChar();
                const long long skip = dx + (long long)dy * len;
                const long long n = std::min<long long>(skip, len - pos);
                std::memset(row + pos, 0, std::size_t(n));
                pos += n;
                pendingSkip = skip - n;
                filledHere = pos == len;
                continue;
            }
            const long long n = std::min<long long>(escape, len - pos);
            if (owner->ReadBuffer(row + pos, n) != n)
                throw FileFormatError::translated(ReadErrorText);
            pos += n;
            discard(owner, ((escape + 1) & ~1) - n);
            filledHere = pos == len;
        }
    } catch (const FileFormatError&) {
        return int(pos);
    }
    if (filledHere && pendingSkip == 0)
        ConsumeEndOfLine(owner);
    return len;
}

int RLE8::EncodeRow(const unsigned char* row, int len)
{
    int written = 0;
    int pos = 0;
    const auto put = [this](unsigned char c) {
        if (!owner->PutChar(c))
            throw FileFormatError::translated(WriteErrorText);
    };
    while (pos < len) {
        if (pos + 1 < len && row[pos] == row[pos + 1]) {
            int run = 2;
            while (pos + run < len && run < MaxPacket && row[pos + run] == row[pos])
                ++run;
            put(static_cast<unsigned char>(run));
            put(row[pos]);
            pos += run;
            written += 2;
            continue;
        }
        int end = pos;
        while (end < len && end - pos < MaxPacket) {
            const bool runStarts = end + RunWorthCoding - 1 < len
                && std::all_of(
                    row + end + 1, row + end + RunWorthCoding, [&](unsigned char b) { return b == row[end]; });
            if (runStarts && end > pos)
                break;
            ++end;
        }
        const int m = end - pos;
        if (m < ShortestLiteral) {
            put(1);
            put(row[pos]);
            pos += 1;
            written += 2;
            continue;
        }
        put(0);
        put(static_cast<unsigned char>(m));
        for (int i = 0; i < m; ++i)
            put(row[pos + i]);
        written += 2 + m;
        if (m & 1) {
            put(0);
            ++written;
        }
        pos += m;
    }
    put(0);
    put(EscapeEndOfLine);
    return written + 2;
}

int RLE4::DecodeRow(unsigned char* row, int len)
{
    const long long pixels = 2LL * len;
    long long pos = 0;
    if (pendingSkip > 0) {
        const long long n = std::min(pixels, pendingSkip);
        for (long long k = 0; k < n; ++k)
            putNibble(row, k, 0);
        pos = n;
        pendingSkip -= n;
    }
    bool filledHere = false;
    try {
        while (pos < pixels) {
            const unsigned char count = owner->GetChar();
            if (count > 0) {
                const unsigned char value = owner->GetChar();
                const long long n = std::min<long long>(count, pixels - pos);
                for (long long i = 0; i < n; ++i)
                    putNibble(row, pos + i, (i & 1) ? (value & 0x0F) : (value >> 4));
                pos += n;
                filledHere = pos == pixels;
                continue;
            }
            const unsigned char escape = owner->GetChar();
            if (escape == EscapeEndOfLine) {
                for (; pos < pixels; ++pos)
                    putNibble(row, pos, 0);
                return len;
            }
            if (escape == EscapeEndOfBitmap)
                return int(pos / 2);
            if (escape == EscapeDelta) {
                const unsigned dx = owner->GetChar();
                const unsigned dy = owner->GetChar();
                const long long skip = dx + (long long)dy * pixels;
                const long long n = std::min(skip, pixels - pos);
                for (long long k = 0; k < n; ++k)
                    putNibble(row, pos + k, 0);
                pos += n;
                pendingSkip = skip - n;
                filledHere = pos == pixels;
                continue;
            }
            // A literal fills whole 16-bit words: (e + 3) / 4 words.
            const long long n = std::min<long long>(escape, pixels - pos);
            const long long stored = ((escape + 3) & ~3) / 2;
            long long used = 0;
            unsigned char byte = 0;
            for (long long i = 0; i < n; ++i) {
                if (!(i & 1)) {
                    byte = owner->GetChar();
                    ++used;
                }
                putNibble(row, pos + i, (i & 1) ? (byte & 0x0F) : (byte >> 4));
            }
            pos += n;
            discard(owner, stored - used);
            filledHere = pos == pixels;
        }
    } catch (const FileFormatError&) {
        return int(pos / 2);
    }
    if (filledHere && pendingSkip == 0)
        ConsumeEndOfLine(owner);
    return len;
}

} // namespace Nuvra::Document::FileFormat::Codecs
