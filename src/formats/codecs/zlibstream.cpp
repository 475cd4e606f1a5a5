/*
 * Drives one z_stream through a single block, which holds compressed input when inflating and
 * compressed output when deflating. The mode tells whether zlib state exists: Inflating and
 * Deflating own some that Close must end, Closed and Ended own none. Reading pulls blocks in
 * through fillInput and returns the surplus through giveBackInput; writing empties the block
 * through writeBlock. A zlib error in a running stream goes through fail, which closes the stream
 * before it throws.
 */
#include "formats/codecs/zlibstream.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <QtCore/QtGlobal>

namespace Nuvra::Document::FileFormat::Codecs {

ZlibStream::ZlibStream(BaseReadWrite* owner, int blockBytes)
    : m_owner(owner)
    , m_blockBytes(blockBytes)
    , m_block(new unsigned char[std::size_t(blockBytes)]())
{
}

ZlibStream::~ZlibStream()
{
    Close();
}

void ZlibStream::Close() noexcept
{
    if (m_mode == Mode::Inflating)
        inflateEnd(&m_stream);
    else if (m_mode == Mode::Deflating)
        deflateEnd(&m_stream);
    // Makes a repeated Close harmless, since zlib's state must be ended only once.
    m_mode = Mode::Closed;
}

void ZlibStream::fail(int result)
{
    // zlib leaves the text out for some failures (no memory at the start); its code still names them.
    const QString message = QString::fromLatin1(m_stream.msg ? m_stream.msg : zError(result));
    Close();
    throw FileFormatError(message);
}

void ZlibStream::OpenInflate()
{
    Close();
    // The zeroed allocator fields make zlib use its own allocation functions.
    m_stream = z_stream {};
    m_stream.next_in = m_block.get();
    m_stream.avail_in = 0;
    const int result = inflateInit(&m_stream);
    // The mode is still Closed here, so a failed start leaves nothing for Close to end.
    if (result != Z_OK)
        throw FileFormatError(QString::fromLatin1(m_stream.msg ? m_stream.msg : zError(result)));
    m_mode = Mode::Inflating;
}

bool ZlibStream::fillInput()
{
    // Input left from the previous row must be used up first; a new read would overwrite it.
    if (m_stream.avail_in > 0)
        return true;
    const long long got = m_owner->ReadBuffer(m_block.get(), m_blockBytes);
    if (got < 0) {
        Close();
        throw FileFormatError::translated(ReadErrorText);
    }
    m_stream.next_in = m_block.get();
    m_stream.avail_in = unsigned(got);
    return got > 0;
}

void ZlibStream::giveBackInput()
{
    // Last byte first, so that the owner delivers them in stream order again: of 7, 8, 9 the 9
    // goes back first.
    while (m_stream.avail_in > 0)
        m_owner->ungetChar(m_stream.next_in[--m_stream.avail_in]);
}

int ZlibStream::Inflate(unsigned char* out, int count)
{
    if (m_mode != Mode::Inflating || count <= 0)
        return 0;
    m_stream.next_out = out;
    m_stream.avail_out = unsigned(count);
    // The space is tested first, so a full row reads no further block. The stream's end may then
    // still be unread, which FinishInflate handles.
    while (m_stream.avail_out > 0 && fillInput()) {
        const int result = inflate(&m_stream, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) {
            giveBackInput();
            inflateEnd(&m_stream);
            // Leaving Inflating keeps Close from ending the same zlib state a second time.
            m_mode = Mode::Ended;
            break;
        }
        if (result != Z_OK)
            fail(result);
    }
    return count - int(m_stream.avail_out);
}

bool ZlibStream::FinishInflate()
{
    if (m_mode != Mode::Inflating) {
        const bool ended = m_mode == Mode::Ended;
        Close();
        return ended;
    }
    // The end holds no data: a byte of output means the stream goes on beyond what was asked.
    bool ended = false;
    unsigned char sink = 0;
    while (fillInput()) {
        m_stream.next_out = &sink;
        m_stream.avail_out = 1;
        const int result = inflate(&m_stream, Z_SYNC_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            fail(result);
        if (result == Z_STREAM_END || m_stream.avail_out == 0) {
            // One call can deliver a surplus byte and the end together, so the end counts only
            // with the sink still empty.
            ended = result == Z_STREAM_END && m_stream.avail_out == 1;
            break;
        }
    }
    giveBackInput();
    Close();
    return ended;
}

void ZlibStream::OpenDeflate(int level)
{
    Close();
    m_stream = z_stream {};
    const int result = deflateInit(&m_stream, level);
    if (result != Z_OK)
        throw FileFormatError(QString::fromLatin1(m_stream.msg ? m_stream.msg : zError(result)));
    m_mode = Mode::Deflating;
}

int ZlibStream::writeBlock()
{
    const long long produced = m_blockBytes - static_cast<long long>(m_stream.avail_out);
    // With a block of 4096 and 4000 bytes still free, 96 are written.
    return produced > 0 ? int(m_owner->WriteBuffer(m_block.get(), produced)) : 0;
}

int ZlibStream::Deflate(const unsigned char* data, int count, bool finish)
{
    if (m_mode != Mode::Deflating)
        qFatal("ZlibStream::Deflate: no stream is being written\n");
    m_stream.next_in = const_cast<unsigned char*>(data);
    m_stream.avail_in = count > 0 ? unsigned(count) : 0u;
    // zlib answers a call that can make no progress with Z_BUF_ERROR, which the loop would take
    // for a failure.
    if (!finish && m_stream.avail_in == 0)
        return 0;
    int written = 0;
    for (;;) {
        m_stream.next_out = m_block.get();
        m_stream.avail_out = unsigned(m_blockBytes);
        const int result = deflate(&m_stream, finish ? Z_FINISH : Z_NO_FLUSH);
        // An error ends the stream: a finishing loop that waited for its end would never stop.
        if (result != Z_OK && result != Z_STREAM_END)
            fail(result);
        written += writeBlock();
        if (finish ? result == Z_STREAM_END : m_stream.avail_out != 0)
            break;
    }
    // Without finish the stream stays open, and zlib may hold back compressed data until later
    // rows or the end.
    if (finish)
        Close();
    return written;
}

} // namespace Nuvra::Document::FileFormat::Codecs
