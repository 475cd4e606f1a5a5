#include "formats/jpeg/jpegmemorydecoder.h"

#include <jerror.h>

#include <utility>

namespace Nuvra::Document::FileFormat {

namespace {

bool failsTheDecode(int code)
{
    // The data ended, or a scan met a marker before its last block: the usual decode refuses both.
    return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_ARITH_BAD_CODE;
}

} // namespace

JpegMemoryDecoder::JpegMemoryDecoder(const jpeg_decompress_struct& header, QByteArray data, unsigned height)
    : m_header(header)
    , m_data(std::move(data))
    , m_height(height)
{
    jpeg_std_error(&m_error);
    m_error.error_exit = &JpegMemoryDecoder::errorExit;
    m_error.emit_message = &JpegMemoryDecoder::emitMessage;
    m_error.output_message = [](j_common_ptr) {};
    m_d.err = &m_error;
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
    call([this] {
        jpeg_mem_src(&m_d, reinterpret_cast<const unsigned char*>(m_data.constData()),
            static_cast<unsigned long>(m_data.size()));
        return 0;
    });
    if (call([this] { return jpeg_read_header(&m_d, TRUE); }) != JPEG_HEADER_OK)
        throw Failed {};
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
    if (m_d.output_width != m_header.output_width || m_d.output_height != m_height
        || m_d.output_components != m_header.output_components)
        throw Failed {};
    m_strict = true;
}

unsigned JpegMemoryDecoder::read(JSAMPARRAY rows, unsigned count)
{
    const unsigned got = call([&] { return jpeg_read_scanlines(&m_d, rows, count); });
    if (got == 0)
        throw Failed {};
    return got;
}

void JpegMemoryDecoder::readRaw(JSAMPIMAGE planes)
{
    const unsigned lines = unsigned(m_d.max_v_samp_factor) * DCTSIZE;
    if (call([&] { return jpeg_read_raw_data(&m_d, planes, lines); }) != lines)
        throw Failed {};
}

void JpegMemoryDecoder::finish()
{
    m_strict = false;
    call([this] { return jpeg_finish_decompress(&m_d); });
}

void JpegMemoryDecoder::errorExit(j_common_ptr cinfo)
{
    std::longjmp(static_cast<JpegMemoryDecoder*>(cinfo->client_data)->m_jump, 1);
}

// Any warning while samples are decoded fails the decode; after them, only what the usual decode
// refuses.
void JpegMemoryDecoder::emitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    auto* self = static_cast<JpegMemoryDecoder*>(cinfo->client_data);
    ++cinfo->err->num_warnings;
    if (self->m_strict || failsTheDecode(cinfo->err->msg_code))
        self->m_failed = true;
}

} // namespace Nuvra::Document::FileFormat
