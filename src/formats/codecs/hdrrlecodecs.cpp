#include "formats/codecs/hdrrlecodecs.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

constexpr int Components = 4;
constexpr int LiteralLimit = 128;
constexpr unsigned short ScanlineMark = 0x0202;

} // namespace

int NewRleCodec::DecodeRow(unsigned char* row, int len)
{
    int total = 0;
    try {
        owner->ReadWord();
        owner->ReadWord();
        for (int c = 0; c < Components; ++c) {
            int p = c;
            while (p < len) {
                const unsigned char n = owner->GetChar();
                if (n == 0)
                    return total;
                if (n <= LiteralLimit) {
                    for (int k = 0; k < n; ++k) {
                        row[p] = owner->GetChar();
                        if (p + Components >= len && k + 1 < n)
                            return total + k + 1;
                        p += Components;
                        if (total + k + 1 >= len)
                            return len;
                    }
                    total += n;
                } else {
                    const int m = n - LiteralLimit;
                    if (total + m > len)
                        return total;
                    const unsigned char value = owner->GetChar();
                    for (int k = 0; k < m; ++k) {
                        row[p] = value;
                        if (p + Components >= len && k + 1 < m)
                            return total + k + 1;
                        p += Components;
                        if (total + k + 1 >= len)
                            return len;
                    }
                    total += m;
                }
            }
        }
    } catch (const FileFormatError&) {
        return total;
    }
    return len;
}

int NewRleCodec::EncodeRow(const unsigned char* row, int len)
{
    const int w = len / Components;
    int written = 0;
    try {
        owner->WriteWord(ScanlineMark);
        owner->WriteWord(static_cast<unsigned short>(static_cast<short>(w)));
        std::vector<unsigned char> literal;
        const auto put = [this](unsigned char c) {
            if (!owner->PutChar(c))
                throw FileFormatError::translated(WriteErrorText);
        };
        for (int c = 0; c < Components; ++c) {
            const auto b = [&](int j) { return row[c + Components * j]; };
            int j = 0;
            while (j < w) {
                if (j == w - 1) {
                    put(1);
                    put(b(j));
                    written += 2;
                    break;
                }
                if (b(j) == b(j + 1)) {
                    int k = 2;
                    while (j + k < w && b(j + k) == b(j) && k < MaxPacket)
                        ++k;
                    put(static_cast<unsigned char>(LiteralLimit + k));
                    put(b(j));
                    written += 2;
                    j += k;
                    continue;
                }
                int length = 1;
                while (
                    j + length < w && length < MaxPacket && !(j + length + 1 < w && b(j + length) == b(j + length + 1)))
                    ++length;
                put(static_cast<unsigned char>(length));
                for (int k = 0; k < length; ++k)
                    put(b(j + k));
                written += 1 + length;
                j += length;
            }
        }
    } catch (const FileFormatError&) {
        return 0;
    }
    return written;
}

} // namespace Nuvra::Document::FileFormat::Codecs
