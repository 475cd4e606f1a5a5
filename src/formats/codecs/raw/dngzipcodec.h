#pragma once

// Deflate for DNG strips and tiles, with the TIFF horizontal predictor and the DNG byte-wise
// predictors for 2 and 4 interleaved bytes and for floating point.
//
// Each strip or tile is one zlib stream, started lazily after construction or Reset and read in
// ChunkSize pieces from the owner; at its end the bytes read ahead go back to the owner, so the
// device stands right after the stream, and nothing more is delivered until the next Reset.
// Predictors accumulate within rows of rowBytes bytes (the row restarts every rowBytes bytes of
// one call), each value from the one samplesPerPixel (times 2 or 4 for the X2 and X4 forms)
// before it, as TIFF and DNG writers difference them: integer samples wider than a byte add as
// whole samples, 8-bit samples and the byte planes of floating-point rows add as bytes. Integer
// samples are put in the machine's order; floating-point rows are byte planes, most significant
// plane first, rebuilt into samples whatever the predictor.
//
// zlib's failures and a failed device read throw FileFormatError with zlib's (untranslated)
// message. A stream that ends early gives a short result; a floating-point row that arrived only
// in part delivers none of its samples, as its planes are incomplete. An unknown predictor, or a
// predictor over rows of 0 bytes, decodes nothing.

#include "formats/codecs/basecodec.h"

#include <vector>

#include <zlib.h>

namespace Nuvra::Document::FileFormat::Codecs {

class DNGZipCodec : public BaseCodec
{
public:
    // Compressed bytes read from the device at once.
    static constexpr int ChunkSize = 4096;

    enum Predictor : unsigned {
        PredictorNone = 1,
        PredictorHorizontal = 2,
        PredictorFloatingPoint = 3,
        PredictorHorizontalX2 = 34892,
        PredictorHorizontalX4 = 34893,
        PredictorFloatingPointX2 = 34894,
        PredictorFloatingPointX4 = 34895,
    };
    enum State { Initialised = 0, InputRead = 1, StreamEnded = 2, NotInitialised = 5 };

    // Samples per pixel beyond this are taken as this many (the stride of the predictors).
    static constexpr unsigned MaxSamplesPerPixel = 256;

    DNGZipCodec(BaseReadWrite* owner, unsigned predictor, unsigned rowBytes, unsigned samplesPerPixel = 1);
    ~DNGZipCodec() override;

    void Reset() override;
    // Inflates up to count bytes; the bytes produced.
    int Decode(unsigned char* out, int count);

    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;
    int DecodeRow(uint24* row, int count) override;
    int DecodeRow(unsigned int* row, int count) override;
    int DecodeRow(float16* row, int count) override;
    int DecodeRow(float24* row, int count) override;
    int DecodeRow(float* row, int count) override;

    State state() const noexcept { return zipState; }

private:
    [[noreturn]] void fail() const;
    void endStream();
    // Gives the stream's unread input back to the device, last byte first.
    void returnInput();
    // Bytes of `width` each through the byte form into row; whole samples delivered.
    int decodeWide(unsigned char* row, int count, int width);
    // count samples of `width` bytes into the scratch vector through the byte form: the bytes
    // delivered, or -1 when nothing may be decoded.
    int decodePlanes(int count, int width);

    // Adds each integer sample of `width` bytes (machine order) to the one `stride` before it.
    void accumulateSamples(unsigned char* row, int samples, int width) const;

    const unsigned predictor;
    const unsigned rowBytes;
    const unsigned stride; // values between a value and the one it was differenced from
    unsigned char input[ChunkSize] = {};
    z_stream zipStream {};
    State zipState = NotInitialised;
    std::vector<unsigned char> scratch;
};

} // namespace Nuvra::Document::FileFormat::Codecs
