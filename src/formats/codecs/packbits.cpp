#include "formats/codecs/packbits.h"

#include "formats/basereadwrite.h"

namespace Nuvra::Document::FileFormat::Codecs::PackBits {

int EncodeRow(BaseReadWrite& owner, const unsigned char* row, int count)
{
    int written = 0;
    int p = 0;
    while (p < count) {
        if (p == count - 1) {
            owner.PutChar(0);
            owner.PutChar(row[p]);
            return written + 2;
        }
        if (row[p] == row[p + 1]) {
            int length = 2;
            while (length < MaxRun && p + length < count && row[p + length] == row[p])
                ++length;
            owner.PutChar(static_cast<unsigned char>(1 - length));
            owner.PutChar(row[p]);
            written += 2;
            p += length;
            continue;
        }
        // A literal ends before the next pair of equal bytes, which starts a run.
        int length = 1;
        while (length < MaxRun && p + length < count
            && !(p + length + 1 < count && row[p + length] == row[p + length + 1]))
            ++length;
        owner.PutChar(static_cast<unsigned char>(length - 1));
        owner.WriteBuffer(row + p, length);
        written += 1 + length;
        p += length;
    }
    return written;
}

} // namespace Nuvra::Document::FileFormat::Codecs::PackBits
