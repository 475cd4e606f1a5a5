#pragma once

// The zlib codec of PNG image data: whole scanlines (filter byte and row bytes) in and out of one
// zlib stream that spans the whole image.
//
// The owner delivers (reading) or collects (writing) the concatenated payloads of the image-data
// chunks; the codec knows nothing of chunks or filters. One instance serves one direction for one
// image. Compressed bytes move in blocks of BlockBytes; rows are inflated straight into the
// caller's buffer and deflated straight from it. Every zlib failure is a FileFormatError carrying
// zlib's own text; data that ends before a row is complete gives 0 for that row, never an
// exception, so that the caller can name the damage itself.

#include "formats/codecs/basecodec.h"

#include <zlib.h>

#include <memory>

namespace Nuvra::Document::FileFormat::Codecs {

class PngZipCodec : public BaseCodec
{
public:
    // Compressed bytes read ahead from, or collected for, the owner in one call.
    static constexpr int BlockBytes = 4096;

    // raw: the data is a bare deflate stream without zlib header (reading only); level: 0 to 9 or
    // -1 for zlib's default (writing only).
    PngZipCodec(BaseReadWrite* owner, bool raw, int level);
    ~PngZipCodec() override;

    // Ends the stream: a writing stream is finished and written out (the bytes written); a reading
    // one is closed (0).
    int FlushData() override;

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    // The bytes produced: count for a whole row, 0 when the data ended first.
    int DecodeRow(unsigned char* row, int count) override;
    // The compressed bytes written to the owner during this call (often 0).
    int EncodeRow(const unsigned char* row, int count) override;

private:
    enum class State { Idle, InflateReady, Inflating, DeflateReady, Deflating };

    void openInflater();
    void openDeflater();
    void endInflater();
    // Writes the produced part of the block; the owner's result.
    int writeBlock();
    [[noreturn]] void throwZlibError() const;

    int m_level;
    z_stream m_stream {};
    std::unique_ptr<unsigned char[]> m_buffer;
    bool m_raw;
    State m_state = State::Idle;
};

} // namespace Nuvra::Document::FileFormat::Codecs
