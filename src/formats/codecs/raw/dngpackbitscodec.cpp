/*
 * Unpacks one packed row per call by reading control bytes from the owner until `count` bytes
 * stand in the row, the 16-bit form going through the byte form and then swapping.
 */
#include "formats/codecs/raw/dngpackbitscodec.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <algorithm>
#include <limits>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

constexpr int NoOperation = -128;

} // namespace

int DNGPackBitsCodec::DecodeRow(unsigned char* row, int count)
{
    int produced = 0;
    try {
        while (produced < count) {
            const int control = static_cast<signed char>(owner->GetChar());
            if (control == NoOperation)
                continue;
            // Control -3 repeats the next byte 1 - (-3) = 4 times; control 2 copies the next three
            // bytes as they are.
            if (control < 0) {
                const unsigned char value = owner->GetChar();
                const int run = std::min(1 - control, count - produced);
                std::fill_n(row + produced, run, value);
                produced += run;
            } else {
                const int run = std::min(control + 1, count - produced);
                for (int i = 0; i < run; ++i)
                    row[produced++] = owner->GetChar();
            }
        }
    } catch (const FileFormatError&) {
    }
    return produced;
}

int DNGPackBitsCodec::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0 || count > std::numeric_limits<int>::max() / 2)
        return 0;
    const int bytes = DecodeRow(reinterpret_cast<unsigned char*>(row), 2 * count);
    if (bytes < 1)
        return bytes;
    // The division drops an odd last byte, so only complete samples are swapped and counted.
    const int samples = bytes / 2;
    // A swap turns 0x1234 into 0x3412; the cast discards the bits shifted above 16.
    if (owner->swapsBytes())
        for (int i = 0; i < samples; ++i)
            row[i] = static_cast<unsigned short>(row[i] << 8 | row[i] >> 8);
    return samples;
}

} // namespace Nuvra::Document::FileFormat::Codecs
