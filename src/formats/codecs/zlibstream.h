#pragma once

// One zlib stream (RFC 1950) between a codec and its owner, with the compressed bytes moving in
// blocks of a fixed size. Reading hands every byte read ahead but not used back to the owner when
// the stream ends, so that the owner stands right behind the stream; writing passes each block to
// the owner as soon as it is produced.
//
// zlib's failures throw FileFormatError with zlib's text and leave no zlib state behind; a failed
// read of the owner throws "Read error!". The owner outlives the stream; one thread uses it.

#include <zlib.h>

#include <memory>

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {

class ZlibStream
{
public:
    enum class Mode { Closed, Inflating, Ended, Deflating };

    ZlibStream(BaseReadWrite* owner, int blockBytes);
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;
    // Ends an open stream without writing anything.
    ~ZlibStream();

    Mode mode() const noexcept { return m_mode; }

    void OpenInflate();
    // Up to count bytes into out; fewer when the stream or the owner's data ended first (the
    // stream then stays Ended). The bytes produced.
    int Inflate(unsigned char* out, int count);
    // After the caller took all the data it wanted: reads the stream's end (the last code and the
    // check value, which hold no data, and which the caller's last row may not have reached), checks
    // it, gives the read-ahead back and closes. Stops early at data beyond what was taken or at the
    // end of the owner's data. True when the stream ended, check value and all, right after the
    // data taken.
    bool FinishInflate();

    // level: 0 to 9, -1 for zlib's default.
    void OpenDeflate(int level);
    // Compresses count bytes; with finish, also ends and closes the stream. The bytes written to
    // the owner during the call.
    int Deflate(const unsigned char* data, int count, bool finish);

    // Ends the stream at once, without reading or writing.
    void Close() noexcept;

private:
    // Refills the input from the owner when it is used up; false at the end of the owner's data.
    bool fillInput();
    void giveBackInput();
    int writeBlock();
    [[noreturn]] void fail(int result);

    BaseReadWrite* m_owner;
    int m_blockBytes;
    std::unique_ptr<unsigned char[]> m_block;
    z_stream m_stream {};
    Mode m_mode = Mode::Closed;
};

} // namespace Codecs

} // namespace Nuvra::Document::FileFormat
