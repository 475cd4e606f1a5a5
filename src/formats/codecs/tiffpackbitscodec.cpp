#include "formats/codecs/tiffpackbitscodec.h"

#include "formats/basereadwrite.h"
#include "formats/tiff/tifffilestruct.h"

#include <algorithm>
#include <typeinfo>

namespace Nuvra::Document::FileFormat::Codecs {

TiffPackBitsCodec::TiffPackBitsCodec(TiffFileStruct* file)
    : TiffCodec(file)
{
}

int TiffPackBitsCodec::DecodeRow(unsigned char* row, int count)
{
    int produced = 0;
    while (produced < count) {
        const int header = static_cast<signed char>(nextByte());
        if (header == -128)
            continue;
        if (header < 0) {
            const unsigned char value = nextByte();
            const int run = std::min(1 - header, count - produced);
            std::fill_n(row + produced, run, value);
            produced += run;
        } else {
            const int run = std::min(header + 1, count - produced);
            for (int i = 0; i < run; ++i)
                row[produced++] = nextByte();
        }
    }
    return count < 0 ? 0 : count;
}

int TiffPackBitsCodec::EncodeRow(const unsigned char* row, int count)
{
    int written = 0;
    int p = 0;
    while (p < count) {
        if (p == count - 1) {
            owner->PutChar(0);
            owner->PutChar(row[p]);
            return written + 2;
        }
        if (row[p] == row[p + 1]) {
            int length = 2;
            while (length < MaxRun && p + length < count && row[p + length] == row[p])
                ++length;
            owner->PutChar(static_cast<unsigned char>(1 - length));
            owner->PutChar(row[p]);
            written += 2;
            p += length;
            continue;
        }
        int length = 1;
        while (length < MaxRun && p + length < count
            && !(p + length + 1 < count && row[p + length] == row[p + length + 1]))
            ++length;
        owner->PutChar(static_cast<unsigned char>(length - 1));
        owner->WriteBuffer(row + p, length);
        written += 1 + length;
        p += length;
    }
    return written;
}

std::shared_ptr<TiffCodec> TiffPackBitsCodec::NewEncoder(TiffFileStruct* file) const
{
    return typeid(*this) == typeid(TiffPackBitsCodec) ? std::make_shared<TiffPackBitsCodec>(file) : nullptr;
}

} // namespace Nuvra::Document::FileFormat::Codecs
