/*
 * Adapts LosslessJpegStream, which decodes one JPEG row at a time into its own buffer, to the row
 * calls of the readers. Reset parses a header and records its failure in the stream, and the next
 * DecodeRow throws it. The tile form copies all rows in one call, the strip form carries a
 * position within the current row from call to call, and the Leaf form hands out one row per call.
 */
#include "formats/codecs/raw/losslessjpegcodec.h"

#include "formats/fileformaterror.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

template <class T> void copySamples(const unsigned short* from, unsigned n, T* to)
{
    for (unsigned k = 0; k < n; ++k)
        to[k] = static_cast<T>(from[k]);
}

} // namespace

JpegCodec::JpegCodec(BaseReadWrite* owner, bool oldDng)
    : BaseCodec(owner)
    , stream(owner, oldDng, false)
{
}

void JpegCodec::Reset()
{
    stream.Start();
}

template <class T> int TileJpegCodec::decodeTile(T* out, int count)
{
    if (!stream.Usable())
        throw FileFormatError(stream.Error());
    const unsigned n = stream.SamplesPerRow();
    // Multiplied in 64 bits, so a large declared frame cannot wrap round and slip under `count`.
    const unsigned long long total = static_cast<unsigned long long>(stream.Lines()) * n;
    if (count < 0 || total > static_cast<unsigned long long>(count))
        throw FileFormatError::translated("Damaged file!");
    unsigned done = 0;
    try {
        for (unsigned r = 0; r < stream.Lines(); ++r) {
            copySamples(stream.ReadJpegRow(r), n, out + done);
            // Advanced only after a row is copied, so a row that fails midway is not counted.
            done += n;
        }
    } catch (const FileFormatError&) {
    }
    return static_cast<int>(done);
}

int TileJpegCodec::DecodeRow(unsigned short* row, int count)
{
    return decodeTile(row, count);
}

int TileJpegCodec::DecodeRow(unsigned char* row, int count)
{
    return decodeTile(row, count);
}

void StripJpegCodec::Reset()
{
    JpegCodec::Reset();
    current = nullptr;
    // A position at the row's end means no row is at hand, which makes the first DecodeRow fetch
    // row 0.
    readPosition = stream.SamplesPerRow();
    rowCounter = 0;
    failed = false;
}

template <class T> int StripJpegCodec::decodeStrip(T* out, int count)
{
    if (!stream.Usable())
        throw FileFormatError(stream.Error());
    const unsigned n = stream.SamplesPerRow();
    int i = 0;
    try {
        while (!failed && i < count) {
            if (readPosition >= n) {
                if (rowCounter >= stream.Lines())
                    break;
                // Set before the call and cleared after it: a throw skips the clearing, so later
                // calls deliver nothing.
                failed = true;
                current = stream.ReadJpegRow(rowCounter);
                failed = false;
                ++rowCounter;
                readPosition = 0;
            }
            // With rows of 6 samples and `count` 4, the second call takes the last 2 of one row
            // and the first 2 of the next.
            const unsigned take = std::min(static_cast<unsigned>(count - i), n - readPosition);
            copySamples(current + readPosition, take, out + i);
            i += static_cast<int>(take);
            readPosition += take;
        }
    } catch (const FileFormatError&) {
    }
    return i;
}

int StripJpegCodec::DecodeRow(unsigned short* row, int count)
{
    return decodeStrip(row, count);
}

int StripJpegCodec::DecodeRow(unsigned char* row, int count)
{
    return decodeStrip(row, count);
}

LeafJpegCodec::LeafJpegCodec(BaseReadWrite* owner)
    : BaseCodec(owner)
    , stream(owner, false, true)
{
    // A refused header does not throw here but at the first DecodeRow.
    stream.Start();
}

const unsigned short* LeafJpegCodec::ReadJpegRow()
{
    return stream.ReadJpegRow(rowCounter);
}

int LeafJpegCodec::DecodeRow(unsigned short* row, int count)
{
    if (!stream.Usable())
        throw FileFormatError(stream.Error());
    if (rowCounter >= stream.Lines() || count <= 0)
        return 0;
    const unsigned short* samples;
    try {
        samples = ReadJpegRow();
    } catch (const FileFormatError&) {
        return 0;
    }
    // Counted after the row is decoded, so a read error leaves the number unchanged.
    ++rowCounter;
    // Samples beyond `count` are dropped; the next call starts a new JPEG row.
    const unsigned take = std::min(static_cast<unsigned>(count), stream.SamplesPerRow());
    copySamples(samples, take, row);
    return static_cast<int>(take);
}

} // namespace Nuvra::Document::FileFormat::Codecs
