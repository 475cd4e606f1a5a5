#pragma once

// TIFF Deflate (compressions 8 and 32946): one zlib stream per strip or tile. Decoding inflates
// straight into the caller's row from 4096-byte chunks of the device and, at the end of the
// stream, hands the over-read bytes back so the device stands right after the stream. zlib's
// failures throw FileFormatError with zlib's own (untranslated) message.

#include "formats/codecs/tiffcodec.h"

#include <zlib.h>

namespace Nuvra::Document::FileFormat::Codecs {

class TiffZipCodec : public TiffCodec
{
public:
    // Compressed bytes read from or written to the device at once.
    static constexpr int ChunkSize = 4096;

    enum State { Inflating = 0, InflatingData = 1, InflateEnded = 2, Deflating = 3, DeflatingData = 4, Idle = 5 };

    explicit TiffZipCodec(TiffFileStruct* file);

    std::shared_ptr<TiffCodec> NewEncoder(TiffFileStruct* file) const override;
    ~TiffZipCodec() override;

    void Reset() override;
    int FlushData() override;
    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int EncodeRow(const unsigned char* row, int count) override;

    State state() const noexcept { return zipState; }

private:
    [[noreturn]] void fail() const;
    // Gives the stream's unread input back to the device, last byte first.
    void returnInput();
    void endStream();
    int writeChunk(int bytes);

    unsigned char zipBuffer[ChunkSize] = {};
    z_stream zipStream {};
    State zipState = Idle;
};

} // namespace Nuvra::Document::FileFormat::Codecs
