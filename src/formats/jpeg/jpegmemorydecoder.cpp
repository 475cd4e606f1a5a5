/*
 * Decodes a JPEG stream from memory, given whole or as a list of pieces, with settings taken from
 * a header that was read elsewhere. Construction sets up the library object, start() attaches the
 * source and checks the resulting dimensions, read() or readRaw() is then repeated until the last
 * row, and finish() consumes the tail. Library errors jump back to the frame that armed m_jump,
 * while warnings only set m_failed, which call() tests once the library has returned. The header
 * is held by reference, so it must stay alive until start() is done.
 */
#include "formats/jpeg/jpegmemorydecoder.h"

#include <jerror.h>

#include <algorithm>
#include <utility>

namespace Nuvra::Document::FileFormat {

namespace {

bool failsTheDecode(int code)
{
    // The data ended, or a scan met a marker before its last block: the usual decode refuses both.
    return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_ARITH_BAD_CODE;
}

// The end of the picture, where the pieces run out before it (as the library's memory source).
const JOCTET EndOfImage[] = { 0xFF, JPEG_EOI };

} // namespace

JpegMemoryDecoder::JpegMemoryDecoder(const jpeg_decompress_struct& header, QByteArray data, unsigned height)
    : m_header(header)
    , m_data(std::move(data))
    , m_height(height)
{
    create();
}

JpegMemoryDecoder::JpegMemoryDecoder(
    const jpeg_decompress_struct& header, std::vector<Piece> pieces, QByteArray held, unsigned height)
    : m_header(header)
    , m_data(std::move(held))
    , m_pieces(std::move(pieces))
    , m_height(height)
{
    create();
}

void JpegMemoryDecoder::create()
{
    jpeg_std_error(&m_error);
    m_error.error_exit = &JpegMemoryDecoder::errorExit;
    m_error.emit_message = &JpegMemoryDecoder::emitMessage;
    // The library's own handler prints to standard error; this one keeps the decoder silent.
    m_error.output_message = [](j_common_ptr) {};
    m_d.err = &m_error;
    // Set before creation, since errorExit() finds the decoder through it if creation itself
    // fails.
    m_d.client_data = this;
    if (setjmp(m_jump))
        throw Failed {}; // never created: nothing to destroy
    jpeg_CreateDecompress(&m_d, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    m_created = true;
    m_d.client_data = this;
}

JpegMemoryDecoder::~JpegMemoryDecoder()
{
    if (m_created)
        jpeg_destroy_decompress(&m_d);
}

void JpegMemoryDecoder::start(bool raw)
{
    // Without pieces the byte array is the whole stream. That also holds for the second
    // constructor if it is given an empty list: `held` is then read.
    if (m_pieces.empty()) {
        // The lambda returns 0 because call() stores the result, and jpeg_mem_src has none.
        call([this] {
            jpeg_mem_src(&m_d, reinterpret_cast<const unsigned char*>(m_data.constData()),
                static_cast<unsigned long>(m_data.size()));
            return 0;
        });
    } else {
        m_source.init_source = &JpegMemoryDecoder::initSource;
        m_source.fill_input_buffer = &JpegMemoryDecoder::fillInputBuffer;
        m_source.skip_input_data = &JpegMemoryDecoder::skipInputData;
        m_source.resync_to_restart = &jpeg_resync_to_restart;
        m_source.term_source = &JpegMemoryDecoder::termSource;
        m_nextPiece = 0;
        // An empty buffer makes the library ask fillInputBuffer() for its very first byte.
        m_source.bytes_in_buffer = 0;
        m_source.next_input_byte = nullptr;
        m_d.src = &m_source;
    }
    if (call([this] { return jpeg_read_header(&m_d, TRUE); }) != JPEG_HEADER_OK)
        throw Failed {};
    // Reading the header resets these fields to defaults, and starting the decompression derives
    // the output size from them, so they can only be copied between the two calls.
    m_d.jpeg_color_space = m_header.jpeg_color_space;
    m_d.out_color_space = m_header.out_color_space;
    m_d.dct_method = m_header.dct_method;
    m_d.do_fancy_upsampling = m_header.do_fancy_upsampling;
    m_d.do_block_smoothing = m_header.do_block_smoothing;
    m_d.scale_num = m_header.scale_num;
    m_d.scale_denom = m_header.scale_denom;
    m_d.raw_data_out = raw ? TRUE : FALSE;
    if (!call([this] { return jpeg_start_decompress(&m_d); }))
        throw Failed {};
    // Callers size their rows by these values. The height is compared with m_height rather than
    // with the header's, since the stream may cover only part of the picture's rows.
    if (m_d.output_width != m_header.output_width || m_d.output_height != m_height
        || m_d.output_components != m_header.output_components)
        throw Failed {};
    // From here on samples are decoded, so each warning counts as damage.
    m_strict = true;
}

// May return fewer rows than asked for. No row at all throws, so that a caller looping until its
// last row cannot loop forever.
unsigned JpegMemoryDecoder::read(JSAMPARRAY rows, unsigned count)
{
    const unsigned got = call([&] { return jpeg_read_scanlines(&m_d, rows, count); });
    if (got == 0)
        throw Failed {};
    return got;
}

void JpegMemoryDecoder::readRaw(JSAMPIMAGE planes)
{
    // With a vertical sampling of 2 this is 16 rows. The library reports the full number for the
    // bottom row of blocks too, so 20 picture rows take two calls of 16.
    const unsigned lines = unsigned(m_d.max_v_samp_factor) * DCTSIZE;
    if (call([&] { return jpeg_read_raw_data(&m_d, planes, lines); }) != lines)
        throw Failed {};
}

void JpegMemoryDecoder::finish()
{
    // Past the last row only the codes in failsTheDecode() still matter. The library raises an
    // error if rows are left unread here.
    m_strict = false;
    call([this] { return jpeg_finish_decompress(&m_d); });
}

void JpegMemoryDecoder::initSource(j_decompress_ptr) { }

boolean JpegMemoryDecoder::fillInputBuffer(j_decompress_ptr cinfo)
{
    auto* self = static_cast<JpegMemoryDecoder*>(cinfo->client_data);
    jpeg_source_mgr& source = self->m_source;
    // Empty pieces are passed over, because returning TRUE promises the library at least one byte.
    while (self->m_nextPiece < self->m_pieces.size()) {
        const Piece& piece = self->m_pieces[self->m_nextPiece++];
        if (piece.size > 0) {
            source.next_input_byte = reinterpret_cast<const JOCTET*>(piece.data);
            source.bytes_in_buffer = piece.size;
            return TRUE;
        }
    }
    // The warning reaches emitMessage(), which sets m_failed for this code. The end marker below
    // merely lets the library return to call(), which then throws.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source.next_input_byte = EndOfImage;
    source.bytes_in_buffer = sizeof EndOfImage;
    return TRUE;
}

void JpegMemoryDecoder::skipInputData(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr& source = static_cast<JpegMemoryDecoder*>(cinfo->client_data)->m_source;
    // Past the last piece the end of the picture stays, as in the library's memory source.
    while (count > 0 && source.next_input_byte != EndOfImage) {
        // A skip may cross pieces: with 4 bytes left and 10 to skip, 4 go here and 6 from the next
        // piece. If it ends exactly at a piece's end, the refill is left to the library.
        const std::size_t step = std::min(source.bytes_in_buffer, static_cast<std::size_t>(count));
        source.next_input_byte += step;
        source.bytes_in_buffer -= step;
        count -= static_cast<long>(step);
        if (count > 0)
            fillInputBuffer(cinfo);
    }
}

void JpegMemoryDecoder::termSource(j_decompress_ptr) { }

// The library requires that this never returns. The frame that armed m_jump, in create() or
// call(), must still be active.
void JpegMemoryDecoder::errorExit(j_common_ptr cinfo)
{
    std::longjmp(static_cast<JpegMemoryDecoder*>(cinfo->client_data)->m_jump, 1);
}

// Any warning while samples are decoded fails the decode; after them, only what the usual decode
// refuses.
void JpegMemoryDecoder::emitMessage(j_common_ptr cinfo, int level)
{
    // Levels from 0 up are trace messages; warnings come as -1.
    if (level >= 0)
        return;
    auto* self = static_cast<JpegMemoryDecoder*>(cinfo->client_data);
    ++cinfo->err->num_warnings;
    if (self->m_strict || failsTheDecode(cinfo->err->msg_code))
        self->m_failed = true;
}

} // namespace Nuvra::Document::FileFormat
