/*
 * Inflates a strip or tile piece by piece and undoes the differencing its writer applied. Every
 * DecodeRow ends in Decode, which keeps zlib's state and the unread input between calls, so
 * successive calls continue one stream. Byte rows are summed in place, wide integers are swapped
 * to machine order before their sums, and floating-point rows go through `scratch`, where their
 * byte planes are summed and then gathered into samples. Reset drops the stream and whatever input
 * was buffered, so the owner must be positioned before the next decode.
 */
#include "formats/codecs/raw/dngzipcodec.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

// Running byte sums within each row of rowBytes bytes, each byte added to the one `stride` before.
void accumulate(unsigned char* bytes, unsigned length, unsigned rowBytes, unsigned stride)
{
    // The last row may be short, hence the minimum. With stride 3 the bytes 10 20 30 1 2 3 become
    // 10 20 30 11 22 33, and the first `stride` bytes of a row stay as they are.
    for (unsigned start = 0; start < length; start += rowBytes) {
        const unsigned end = start + std::min(rowBytes, length - start);
        for (unsigned i = start + stride; i < end; ++i)
            bytes[i] = static_cast<unsigned char>(bytes[i] + bytes[i - stride]);
    }
}

bool isHorizontal(unsigned predictor)
{
    return predictor == DNGZipCodec::PredictorHorizontal || predictor == DNGZipCodec::PredictorHorizontalX2
        || predictor == DNGZipCodec::PredictorHorizontalX4;
}

// The 0 for other predictors makes the codec's stride 0, which DecodeRow takes as a refusal;
// PredictorNone also gets 0 but is handled before that test.
unsigned lanesOf(unsigned predictor)
{
    switch (predictor) {
    case DNGZipCodec::PredictorHorizontal:
    case DNGZipCodec::PredictorFloatingPoint:
        return 1;
    case DNGZipCodec::PredictorHorizontalX2:
    case DNGZipCodec::PredictorFloatingPointX2:
        return 2;
    case DNGZipCodec::PredictorHorizontalX4:
    case DNGZipCodec::PredictorFloatingPointX4:
        return 4;
    default:
        return 0;
    }
}

// Rebuilds samples of `width` bytes from rows of byte planes, most significant plane first;
// `put(index, value)` stores one. A short last row counts only when the call delivered all it
// asked for (the caller asked for less than a row); otherwise its planes are incomplete.
template <class Put>
int rebuildPlanes(const unsigned char* bytes, unsigned length, bool whole, unsigned rowBytes, unsigned width, Put put)
{
    int samples = 0;
    for (unsigned start = 0; start < length; start += rowBytes) {
        const unsigned piece = std::min(rowBytes, length - start);
        if (piece < rowBytes && !whole)
            break;
        // The planes of a short last row lie closer together, so their distance comes from the
        // piece, not from rowBytes. With width 2 and six bytes a0 a1 a2 b0 b1 b2, perRow is 3 and
        // sample 1 is a1 << 8 | b1.
        const unsigned perRow = piece / width;
        const unsigned char* row = bytes + start;
        for (unsigned j = 0; j < perRow; ++j) {
            uint32_t value = 0;
            for (unsigned p = 0; p < width; ++p)
                value = value << 8 | row[p * perRow + j];
            put(samples++, value);
        }
    }
    return samples;
}

} // namespace

// A samplesPerPixel of 0 counts as 1. Three samples with an X2 predictor give a stride of 2 * 3 =
// 6.
DNGZipCodec::DNGZipCodec(BaseReadWrite* owner, unsigned predictor, unsigned rowBytes, unsigned samplesPerPixel)
    : BaseCodec(owner)
    , predictor(predictor)
    , rowBytes(rowBytes)
    , stride(lanesOf(predictor) * std::clamp(samplesPerPixel, 1u, MaxSamplesPerPixel))
{
}

DNGZipCodec::~DNGZipCodec()
{
    endStream();
}

void DNGZipCodec::fail() const
{
    // zlib may leave msg null, and a failed device read sets none, so the text can be empty.
    throw FileFormatError(QString::fromLatin1(zipStream.msg ? zipStream.msg : ""));
}

void DNGZipCodec::endStream()
{
    // inflateEnd may only run on a stream that inflateInit_ set up; the state tells which, so
    // calling this twice, or before the first decode, does no harm.
    if (zipState != NotInitialised)
        inflateEnd(&zipStream);
    zipStream = z_stream {};
    zipState = NotInitialised;
}

void DNGZipCodec::Reset()
{
    endStream();
}

void DNGZipCodec::returnInput()
{
    for (uInt i = zipStream.avail_in; i > 0; --i)
        owner->ungetChar(zipStream.next_in[i - 1]);
    // Without this the bytes would still count as unread input here although the owner has them
    // back.
    zipStream.avail_in = 0;
}

int DNGZipCodec::Decode(unsigned char* out, int count)
{
    if (zipState == StreamEnded || count <= 0)
        return 0;
    if (zipState == NotInitialised) {
        zipStream = z_stream {};
        zipStream.next_in = input;
        // zlib compares the first character of the version and the structure size with its own,
        // and refuses the stream when either differs.
        if (inflateInit_(&zipStream, "1.2.5", static_cast<int>(sizeof(z_stream))) != Z_OK) {
            const QString message = QString::fromLatin1(zipStream.msg ? zipStream.msg : "");
            // The state is still NotInitialised here, so endStream will not release a stream that
            // was never set up.
            zipStream = z_stream {};
            throw FileFormatError(message);
        }
        zipState = Initialised;
    }
    zipStream.next_out = out;
    zipStream.avail_out = static_cast<uInt>(count);
    const auto produced = [&] { return count - static_cast<int>(zipStream.avail_out); };
    for (;;) {
        // Input left over from the previous call is used up before the device is read again.
        if (zipStream.avail_in == 0) {
            const long long got = owner->ReadBuffer(input, ChunkSize);
            if (got < 0)
                fail();
            // Nothing has ever been read for this stream, so an empty source gives 0 bytes and
            // inflate is not called. Once input has been seen, inflate is still called without new
            // input, as it may hold output that had no room before.
            if (got == 0 && zipState == Initialised)
                return 0;
            if (got > 0)
                zipState = InputRead;
            zipStream.next_in = input;
            zipStream.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&zipStream, Z_SYNC_FLUSH);
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
            fail();
        // No input left before the stream's end: the bytes that did arrive, a short result.
        if (result == Z_BUF_ERROR)
            return produced();
        if (result == Z_STREAM_END) {
            zipState = StreamEnded;
            returnInput();
            return produced();
        }
        // A full output buffer ends the call with the stream still open; the next call goes on
        // from the same zlib state.
        if (zipStream.avail_out == 0)
            return count;
    }
}

int DNGZipCodec::DecodeRow(unsigned char* row, int count)
{
    if (predictor == PredictorNone)
        return Decode(row, count);
    if (stride == 0 || rowBytes == 0)
        return 0;
    // The sums start afresh at row[0], so with a predictor each call has to begin at a row
    // boundary of the data, though it may cover several rows.
    const int got = Decode(row, count);
    if (got > 0)
        accumulate(row, static_cast<unsigned>(got), rowBytes, stride);
    return got;
}

// The low `width` bytes of a 32-bit value are the sample: the sums wrap at the sample's width.
static_assert(std::endian::native == std::endian::little, "samples are summed as little-endian integers");

// Here the stride counts samples, not bytes. For 16-bit samples 0xFFFF followed by a difference of
// 2 gives 0x10001, of which memcpy stores the low two bytes, 1.
void DNGZipCodec::accumulateSamples(unsigned char* row, int samples, int width) const
{
    const auto get = [row, width](int i) {
        uint32_t v = 0;
        std::memcpy(&v, row + std::size_t(i) * width, std::size_t(width));
        return v;
    };
    const auto set
        = [row, width](int i, uint32_t v) { std::memcpy(row + std::size_t(i) * width, &v, std::size_t(width)); };
    const int perRow = int(rowBytes / unsigned(width));
    if (perRow <= 0)
        return;
    for (int start = 0; start < samples; start += perRow) {
        const int end = std::min(samples, start + perRow);
        for (int i = start + int(stride); i < end; ++i)
            set(i, get(i) + get(i - int(stride)));
    }
}

int DNGZipCodec::decodeWide(unsigned char* row, int count, int width)
{
    // Keeps count * width within int.
    if (count <= 0 || count > std::numeric_limits<int>::max() / width)
        return 0;
    // Wide integers add as whole samples in the file's order: bytes first, then the sums.
    const bool wholeSamples = isHorizontal(predictor) && rowBytes != 0;
    const int samples = (wholeSamples ? Decode(row, count * width) : DecodeRow(row, count * width)) / width;
    // The swap has to come before the sums, because a carry must pass from the low byte to the
    // high one. A horizontal predictor with rowBytes 0 took the DecodeRow path above and delivered
    // no samples.
    if (owner->swapsBytes())
        for (int i = 0; i < samples; ++i)
            std::reverse(row + i * width, row + (i + 1) * width);
    if (wholeSamples)
        accumulateSamples(row, samples, width);
    return samples;
}

int DNGZipCodec::DecodeRow(unsigned short* row, int count)
{
    return decodeWide(reinterpret_cast<unsigned char*>(row), count, 2);
}

int DNGZipCodec::DecodeRow(uint24* row, int count)
{
    return decodeWide(reinterpret_cast<unsigned char*>(row), count, 3);
}

int DNGZipCodec::DecodeRow(unsigned int* row, int count)
{
    return decodeWide(reinterpret_cast<unsigned char*>(row), count, 4);
}

int DNGZipCodec::decodePlanes(int count, int width)
{
    // A rowBytes of 0 must stop here: rebuildPlanes advances by rowBytes and would never reach its
    // end.
    if (count <= 0 || count > std::numeric_limits<int>::max() / width || rowBytes == 0)
        return -1;
    scratch.resize(static_cast<size_t>(count) * width);
    return DecodeRow(scratch.data(), count * width);
}

int DNGZipCodec::DecodeRow(float16* row, int count)
{
    const int got = decodePlanes(count, 2);
    if (got <= 0)
        return 0;
    // Comparing `got` with the bytes asked for tells rebuildPlanes whether a short last row was
    // requested or is merely what arrived.
    return rebuildPlanes(scratch.data(), static_cast<unsigned>(got), got == 2 * count, rowBytes, 2,
        [row](int i, uint32_t v) { row[i].bits = static_cast<uint16_t>(v); });
}

int DNGZipCodec::DecodeRow(float24* row, int count)
{
    const int got = decodePlanes(count, 3);
    if (got <= 0)
        return 0;
    return rebuildPlanes(
        scratch.data(), static_cast<unsigned>(got), got == 3 * count, rowBytes, 3, [row](int i, uint32_t v) {
            // Stored least significant byte first, although the planes came most significant
            // first.
            row[i].bytes[0] = static_cast<uint8_t>(v);
            row[i].bytes[1] = static_cast<uint8_t>(v >> 8);
            row[i].bytes[2] = static_cast<uint8_t>(v >> 16);
        });
}

int DNGZipCodec::DecodeRow(float* row, int count)
{
    const int got = decodePlanes(count, 4);
    if (got <= 0)
        return 0;
    // Copies the bit pattern; an assignment would convert the integer's value instead.
    return rebuildPlanes(scratch.data(), static_cast<unsigned>(got), got == 4 * count, rowBytes, 4,
        [row](int i, uint32_t v) { std::memcpy(row + i, &v, sizeof v); });
}

} // namespace Nuvra::Document::FileFormat::Codecs
