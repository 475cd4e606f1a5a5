#include "formats/codecs/packbits.h"

#include "formats/basereadwrite.h"

#include <vector>

namespace Nuvra::Document::FileFormat::Codecs::PackBits {

int EncodeRow(BaseReadWrite& owner, const unsigned char* row, int count)
{
    // The row is packed here and handed to the device in one write: a write per run costs more
    // than the packing.
    thread_local std::vector<unsigned char> packed;
    packed.clear();
    packed.reserve(size_t(count) + size_t(count) / MaxRun + 2);
    int p = 0;
    while (p < count) {
        if (p == count - 1) {
            packed.push_back(0);
            packed.push_back(row[p]);
            break;
        }
        if (row[p] == row[p + 1]) {
            int length = 2;
            while (length < MaxRun && p + length < count && row[p + length] == row[p])
                ++length;
            packed.push_back(static_cast<unsigned char>(1 - length));
            packed.push_back(row[p]);
            p += length;
            continue;
        }
        // A literal ends before the next pair of equal bytes, which starts a run.
        int length = 1;
        while (length < MaxRun && p + length < count
            && !(p + length + 1 < count && row[p + length] == row[p + length + 1]))
            ++length;
        packed.push_back(static_cast<unsigned char>(length - 1));
        packed.insert(packed.end(), row + p, row + p + length);
        p += length;
    }
    owner.WriteBuffer(packed.data(), static_cast<long long>(packed.size()));
    return static_cast<int>(packed.size());
}

} // namespace Nuvra::Document::FileFormat::Codecs::PackBits
