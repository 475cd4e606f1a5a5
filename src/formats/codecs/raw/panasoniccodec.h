#pragma once

// Row codec of Panasonic compressed raw data: 16 KB blocks read backwards bit by bit, in groups of
// 14 samples that share a shift and start from two loaded values (one per column parity).
//
// A block is read as two parts, so that a stream stored with a split starts where the camera
// wrote it: the bytes from the split to the block's end come first in the file, then those before
// the split. Every group takes 128 bits, so a valid stream never reads a field across the block's
// last byte; a read that would (at byte BlockBytes - 1 with bits above it) is refused with
// FileFormatError instead of reading past the block. A block that the file delivers only in part
// serves the bytes that arrived: a field in the missing bytes ends the row like the end of the
// stream, so no row carries bytes of an earlier block. Decoding returns the samples completed
// before the stream ended. The shift carries over between rows; samples are 16 bits with no range
// check, as the format defines.

#include "formats/codecs/basecodec.h"

#include <array>

namespace Nuvra::Document::FileFormat::Codecs {

class PanasonicCodec : public BaseCodec
{
public:
    static constexpr unsigned BlockBytes = 0x4000;
    // Samples sharing the loaded values and shifts.
    static constexpr unsigned GroupSamples = 14;
    // Widest field one request may take: the two bytes read hold 9 bits beyond any offset.
    static constexpr unsigned MaxFieldBits = 9;

    // split: where the block's first part goes (the RW2 reader's 8200 or 0); clamped to BlockBytes.
    PanasonicCodec(BaseReadWrite* owner, unsigned split) noexcept;

    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* out, int count) override;

    // The next n bits (n <= MaxFieldBits); n = 0 starts a new block at the next request and gives 0.
    unsigned GetBits(unsigned n);

private:
    void loadBlock();
    bool delivered(unsigned byte) const noexcept;

    std::array<unsigned char, BlockBytes> buffer {};
    int position = 0;
    const unsigned split;
    // Bytes of the current block that the file delivered: [split, split + tail) and [0, head).
    unsigned tail = BlockBytes;
    unsigned head = 0;
    bool complete = true;
    bool pastBlock = false;
    int shift = 0;
    int predictor[2] {};
    int nonzero[2] {};
};

} // namespace Nuvra::Document::FileFormat::Codecs
