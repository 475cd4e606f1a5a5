/*
 * Inflates and deflates row data through a single z_stream, whose phase is tracked in zipState.
 * DecodeRow and EncodeRow open their kind of stream when needed and keep it across calls, with
 * zipBuffer holding the compressed side in both directions. FlushData must follow the last
 * EncodeRow, because it alone finishes the deflate stream.
 */
#include "formats/codecs/tiffzipcodec.h"

#include "formats/basereadwrite.h"
#include "formats/tiff/tifffilestruct.h"

#include <typeinfo>

namespace Nuvra::Document::FileFormat::Codecs {

TiffZipCodec::TiffZipCodec(TiffFileStruct* file)
    : TiffCodec(file)
{
}

TiffZipCodec::~TiffZipCodec()
{
    endStream();
}

void TiffZipCodec::fail() const
{
    // zlib may leave msg null, which must not reach the string conversion.
    throw FileFormatError(QString::fromLatin1(zipStream.msg ? zipStream.msg : ""));
}

void TiffZipCodec::endStream()
{
    // The tests depend on the order of the states: the inflating ones up to InflateEnded, then the
    // deflating ones up to DeflatingData.
    if (zipState <= InflateEnded)
        inflateEnd(&zipStream);
    else if (zipState <= DeflatingData)
        deflateEnd(&zipStream);
    // Zeroed allocator fields make the next init call use zlib's default allocators.
    zipStream = z_stream {};
    zipState = Idle;
}

void TiffZipCodec::Reset()
{
    endStream();
}

void TiffZipCodec::returnInput()
{
    // Goes from the last unread byte to the first, so that they are read again in their stored
    // order.
    for (uInt i = zipStream.avail_in; i > 0; --i)
        owner->ungetChar(bitOrder[zipStream.next_in[i - 1]]);
    zipStream.avail_in = 0;
}

int TiffZipCodec::DecodeRow(unsigned char* row, int count)
{
    // After the stream's end each call returns 0 until the state is reset.
    if (zipState == InflateEnded || count <= 0)
        return 0;
    if (zipState != Inflating && zipState != InflatingData) {
        endStream();
        if (inflateInit_(&zipStream, "1.2.5", static_cast<int>(sizeof(z_stream))) != Z_OK)
            fail();
        zipState = Inflating;
    }
    zipStream.next_out = row;
    zipStream.avail_out = static_cast<uInt>(count);
    for (;;) {
        if (zipStream.avail_in == 0) {
            const long long got = owner->ReadBuffer(zipBuffer, ChunkSize);
            if (got < 0)
                fail();
            // No input at all ends the request here. Once data have been seen, inflate still runs,
            // as it may hold output; with nothing left it reports Z_BUF_ERROR.
            if (got == 0 && zipState == Inflating)
                return 0;
            if (got > 0)
                zipState = InflatingData;
            if (reverseBits)
                for (long long i = 0; i < got; ++i)
                    zipBuffer[i] = bitOrder[zipBuffer[i]];
            zipStream.next_in = zipBuffer;
            zipStream.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&zipStream, Z_SYNC_FLUSH);
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
            fail();
        if (result == Z_BUF_ERROR)
            return 0;
        if (result != Z_STREAM_END) {
            // Room left in the row means that inflate needs more input.
            if (zipStream.avail_out > 0)
                continue;
            return count;
        }
        zipState = InflateEnded;
        // Input was read in chunks and may reach past the stream, so the surplus goes back to
        // owner.
        returnInput();
        return count - static_cast<int>(zipStream.avail_out);
    }
}

int TiffZipCodec::writeChunk(int bytes)
{
    if (bytes > 0)
        owner->WriteBuffer(zipBuffer, bytes);
    return bytes;
}

int TiffZipCodec::EncodeRow(const unsigned char* row, int count)
{
    if (count <= 0)
        return 0;
    if (zipState != Deflating && zipState != DeflatingData) {
        endStream();
        if (deflateInit_(&zipStream, Z_DEFAULT_COMPRESSION, "1.2.5", static_cast<int>(sizeof(z_stream))) != Z_OK)
            fail();
        zipState = Deflating;
    }
    zipStream.next_in = const_cast<unsigned char*>(row);
    zipStream.avail_in = static_cast<uInt>(count);
    int written = 0;
    for (;;) {
        zipStream.next_out = zipBuffer;
        zipStream.avail_out = ChunkSize;
        // Z_BUF_ERROR only says that a full buffer left nothing more to do.
        const int result = deflate(&zipStream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_BUF_ERROR)
            fail();
        const int produced = ChunkSize - static_cast<int>(zipStream.avail_out);
        written += writeChunk(produced);
        // A chunk left partly empty shows that deflate has used all input; a full one may hide
        // more output. The returned count is of compressed bytes and can be 0 while zlib still
        // buffers the row.
        if (produced < ChunkSize) {
            zipState = DeflatingData;
            return written;
        }
    }
}

int TiffZipCodec::FlushData()
{
    int written = 0;
    if (zipState <= InflateEnded) {
        returnInput();
    } else if (zipState <= DeflatingData) {
        int result = Z_OK;
        // Z_FINISH returns Z_OK while output remains, so it is repeated with an empty chunk until
        // the stream ends.
        while (result != Z_STREAM_END) {
            zipStream.next_in = nullptr;
            zipStream.avail_in = 0;
            zipStream.next_out = zipBuffer;
            zipStream.avail_out = ChunkSize;
            result = deflate(&zipStream, Z_FINISH);
            if (result != Z_OK && result != Z_STREAM_END)
                fail();
            written += writeChunk(ChunkSize - static_cast<int>(zipStream.avail_out));
        }
    }
    endStream();
    return written;
}

std::shared_ptr<TiffCodec> TiffZipCodec::NewEncoder(TiffFileStruct* file) const
{
    return typeid(*this) == typeid(TiffZipCodec) ? std::make_shared<TiffZipCodec>(file) : nullptr;
}

} // namespace Nuvra::Document::FileFormat::Codecs
