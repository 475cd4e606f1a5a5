#pragma once

// Row codecs over lossless JPEG streams (codecs/raw/losslessjpegstream.h): the DNG tile and strip
// forms, where each tile or strip is one stream read after a seek and Reset, and the Leaf form,
// one stream with restart intervals read from where the codec is made.
//
// Reset never throws; a stream whose header was refused makes every DecodeRow throw the
// header's FileFormatError ("Damaged file!", or the read error that cut the header short), so no
// row of an earlier stream is ever handed out again. Read errors inside the entropy-coded data
// end decoding with a short result counting only whole JPEG rows (tile), whole delivered samples
// (strip) or nothing (Leaf); the strip form then delivers nothing more until the next Reset.

#include "formats/codecs/basecodec.h"
#include "formats/codecs/raw/losslessjpegstream.h"

namespace Nuvra::Document::FileFormat::Codecs {

class JpegCodec : public BaseCodec
{
public:
    // oldDng: category-16 differences carry 16 bits, as DNG 1.0 writers stored them.
    JpegCodec(BaseReadWrite* owner, bool oldDng);

    // Reads the header of the stream at the owner's position.
    void Reset() override;

    bool ReadJpegHeader() { return stream.ReadJpegHeader(); }
    const unsigned short* ReadJpegRow(int row) { return stream.ReadJpegRow(static_cast<unsigned>(row)); }
    unsigned GetBits(unsigned n) { return stream.GetBits(n); }
    const LosslessJpegStream& Stream() const noexcept { return stream; }

protected:
    LosslessJpegStream stream;
};

// One call decodes the whole tile: every JPEG row, one after another. A tile larger than `count`
// is refused with "Damaged file!" before anything is written; the result is the samples of the
// rows decoded, so a stream smaller than the room is reported short.
class TileJpegCodec : public JpegCodec
{
public:
    using JpegCodec::JpegCodec;

    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;
    // The low 8 bits of each sample.
    int DecodeRow(unsigned char* row, int count) override;

private:
    template <class T> int decodeTile(T* out, int count);
};

// The strip's samples as one stream, `count` at a time, across JPEG row boundaries; the strip
// ends after its last JPEG row.
class StripJpegCodec : public JpegCodec
{
public:
    using JpegCodec::JpegCodec;

    void Reset() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;
    int DecodeRow(unsigned char* row, int count) override;

private:
    template <class T> int decodeStrip(T* out, int count);

    const unsigned short* current = nullptr;
    unsigned readPosition = 0;
    unsigned short rowCounter = 0;
    bool failed = false;
};

class LeafJpegCodec : public BaseCodec
{
public:
    // Reads the header at once from the owner's position.
    explicit LeafJpegCodec(BaseReadWrite* owner);

    // One JPEG row: min(count, samples per row) samples; 0 after the last row or on a read error.
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

    const unsigned short* ReadJpegRow();
    const LosslessJpegStream& Stream() const noexcept { return stream; }

private:
    LosslessJpegStream stream;
    unsigned rowCounter = 0;
};

} // namespace Nuvra::Document::FileFormat::Codecs
