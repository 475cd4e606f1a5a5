#pragma once

// The PackBits run-length scheme that TIFF and PSD rows share. A header byte h is a literal of
// h + 1 bytes (0..127), a run of 1 - h copies of the next byte (-127..-1) or nothing (-128).
//
// Decoding stops exactly at the row's end: a packet that reaches beyond it is cut there and the
// rest of the packet stays unread. Encoding writes complete packets only, so that every row can
// be decoded on its own.

#include <algorithm>

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

namespace Codecs::PackBits {

// Longest literal or run of one header.
inline constexpr int MaxRun = 128;

// Fills count bytes of row from the packed bytes that next() hands out one by one; count. The
// source decides what happens when the data ends (it throws).
template <class NextByte> int DecodeRow(unsigned char* row, int count, NextByte&& next)
{
    int produced = 0;
    while (produced < count) {
        const int header = static_cast<signed char>(next());
        if (header == -128)
            continue;
        if (header < 0) {
            const unsigned char value = next();
            const int run = std::min(1 - header, count - produced);
            std::fill_n(row + produced, run, value);
            produced += run;
        } else {
            const int run = std::min(header + 1, count - produced);
            for (int i = 0; i < run; ++i)
                row[produced++] = next();
        }
    }
    return count < 0 ? 0 : count;
}

// Writes count bytes of row packed to owner; the bytes written.
int EncodeRow(BaseReadWrite& owner, const unsigned char* row, int count);

} // namespace Codecs::PackBits

} // namespace Nuvra::Document::FileFormat
