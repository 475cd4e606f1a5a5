/*
 * Inflates or deflates one long zlib stream across many row calls, in contrast to a stream per
 * row. The first DecodeRow or EncodeRow opens the stream, m_state records its direction and
 * progress, and FlushData or the end of the data closes it. m_buffer holds compressed bytes both
 * ways, as input when reading and output when writing, so FlushData must come between reading and
 * writing with the same object.
 */
#include "formats/codecs/pngzipcodec.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <QtCore/QtGlobal>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

// The zlib interface version the codec is written against; zlib accepts any 1.x library.
constexpr const char* ZlibInterfaceVersion = "1.2.5";
// Window bits of a bare deflate stream.
constexpr int RawWindowBits = -15;

} // namespace

PngZipCodec::PngZipCodec(BaseReadWrite* owner, bool raw, int level)
    : BaseCodec(owner)
    , m_level(level)
    , m_buffer(new unsigned char[BlockBytes]())
    , m_raw(raw)
{
}

// FlushData may still write to the owner, so the owner must outlive the codec. If that write
// throws, the zlib state is still open and is released here; if FlushData had already ended it,
// the state is Idle and nothing is freed twice.
PngZipCodec::~PngZipCodec()
{
    // A writing stream left open is completed; nothing may escape a destructor.
    try {
        FlushData();
    } catch (...) {
        qCritical("PngZipCodec: the compressed stream could not be finished\n");
        if (m_state == State::DeflateReady || m_state == State::Deflating)
            deflateEnd(&m_stream);
        else if (m_state != State::Idle)
            inflateEnd(&m_stream);
    }
}

void PngZipCodec::throwZlibError() const
{
    throw FileFormatError(QString::fromLatin1(m_stream.msg ? m_stream.msg : ""));
}

// No input is set up yet, so the first DecodeRow starts with a read. m_state changes only after
// zlib accepted the stream, which leaves the codec Idle when opening fails.
void PngZipCodec::openInflater()
{
    m_stream = z_stream {};
    m_stream.next_in = m_buffer.get();
    m_stream.avail_in = 0;
    const int result = m_raw ? inflateInit2_(&m_stream, RawWindowBits, ZlibInterfaceVersion, int(sizeof(z_stream)))
                             : inflateInit_(&m_stream, ZlibInterfaceVersion, int(sizeof(z_stream)));
    if (result != Z_OK)
        throwZlibError();
    m_state = State::InflateReady;
}

void PngZipCodec::endInflater()
{
    inflateEnd(&m_stream);
    m_state = State::Idle;
}

// Compressed bytes left in m_buffer after a full row stay there, with next_in and avail_in
// pointing at them, and serve the next call. The stream must therefore not be reopened between
// rows.
int PngZipCodec::DecodeRow(unsigned char* row, int count)
{
    if (count <= 0)
        return 0;
    if (m_state == State::Idle)
        openInflater();
    m_stream.next_out = row;
    m_stream.avail_out = unsigned(count);
    for (;;) {
        if (m_stream.avail_in == 0) {
            const long long got = owner->ReadBuffer(m_buffer.get(), BlockBytes);
            if (got < 0)
                throwZlibError();
            if (m_state != State::Inflating) {
                // No data at all before the first byte of a stream counts as an empty answer, and
                // the inflater stays open. Later an empty read is still passed to inflate, which
                // may hold output it has not delivered yet.
                if (got == 0)
                    return 0;
                m_state = State::Inflating;
            }
            m_stream.next_in = m_buffer.get();
            m_stream.avail_in = unsigned(got);
        }
        const int result = inflate(&m_stream, Z_SYNC_FLUSH);
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
            const QString message = QString::fromLatin1(m_stream.msg ? m_stream.msg : "");
            endInflater();
            throw FileFormatError(message);
        }
        // There is always room for output here, so this result means that the input ran out before
        // the stream's end. The answer is 0 even if part of row was already filled.
        if (result == Z_BUF_ERROR) {
            endInflater();
            return 0;
        }
        // The last row may be short: with count 100 and 40 bytes of room left, 60 is returned.
        // Read-ahead bytes behind the stream's end are dropped, since the next call opens a new
        // inflater with no input.
        if (result == Z_STREAM_END) {
            const int produced = count - int(m_stream.avail_out);
            endInflater();
            return produced;
        }
        if (m_stream.avail_out == 0)
            return count;
    }
}

// m_raw plays no part here: written streams carry the zlib header and check value.
void PngZipCodec::openDeflater()
{
    m_stream = z_stream {};
    if (deflateInit_(&m_stream, m_level, ZlibInterfaceVersion, int(sizeof(z_stream))) != Z_OK)
        throwZlibError();
    m_state = State::DeflateReady;
}

// Hands the filled part of m_buffer to the owner and makes the whole buffer free again, which
// deflate needs before it can go on.
int PngZipCodec::writeBlock()
{
    const long long produced = BlockBytes - static_cast<long long>(m_stream.avail_out);
    int written = 0;
    if (produced > 0)
        written = int(owner->WriteBuffer(m_buffer.get(), produced));
    m_stream.next_out = m_buffer.get();
    m_stream.avail_out = BlockBytes;
    return written;
}

// The result counts the bytes written during this call, which can be 0 because zlib holds input
// back to compress it with later rows. The full stream size is the sum over all rows plus what
// FlushData returns. A count of 0 or less still opens the stream, so FlushData then completes an
// empty one.
int PngZipCodec::EncodeRow(const unsigned char* row, int count)
{
    if (m_state == State::Idle)
        openDeflater();
    int total = 0;
    m_stream.next_in = const_cast<unsigned char*>(row);
    m_stream.avail_in = count > 0 ? unsigned(count) : 0u;
    m_stream.next_out = m_buffer.get();
    m_stream.avail_out = BlockBytes;
    while (m_stream.avail_in > 0) {
        if (deflate(&m_stream, Z_NO_FLUSH) != Z_OK)
            throwZlibError();
        if (m_stream.avail_out == 0)
            total += writeBlock();
    }
    total += writeBlock();
    m_state = State::Deflating;
    return total;
}

int PngZipCodec::FlushData()
{
    switch (m_state) {
    case State::Idle:
        return 0;
    case State::InflateReady:
    case State::Inflating:
        endInflater();
        return 0;
    case State::DeflateReady:
    case State::Deflating:
        break;
    }
    // Z_FINISH answers Z_OK while output is still pending, so the loop empties the buffer and
    // calls again until Z_STREAM_END. The last block is written before the loop is left.
    int total = 0;
    for (;;) {
        m_stream.next_in = nullptr;
        m_stream.avail_in = 0;
        m_stream.next_out = m_buffer.get();
        m_stream.avail_out = BlockBytes;
        const int result = deflate(&m_stream, Z_FINISH);
        // Valid use never fails here; an error ends the stream instead of looping on it.
        if (result != Z_OK && result != Z_STREAM_END) {
            const QString message = QString::fromLatin1(m_stream.msg ? m_stream.msg : "");
            deflateEnd(&m_stream);
            m_state = State::Idle;
            throw FileFormatError(message);
        }
        total += writeBlock();
        if (result == Z_STREAM_END)
            break;
    }
    deflateEnd(&m_stream);
    m_state = State::Idle;
    return total;
}

} // namespace Nuvra::Document::FileFormat::Codecs
