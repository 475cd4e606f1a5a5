#pragma once

// A decoder of a stream held in memory, with error handling of its own, for the decodes that run
// beside the usual one (strips on threads of their own, the raw component rows): every library
// call is made from call(), which arms the jump first, so the error exit jumps back over the
// library's frames only. Any error, and any warning while samples are decoded, throws Failed; the
// caller then decodes the usual way, which reports damage as it always did.

#include <QtCore/QByteArray>

#include <csetjmp>
#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>
#include <type_traits>
#include <vector>

namespace Nuvra::Document::FileFormat {

class JpegMemoryDecoder
{
public:
    struct Failed
    {
    };

    // Bytes of a stream read in turn, pointing into memory that outlives the decoder.
    struct Piece
    {
        const char* data = nullptr;
        std::size_t size = 0;
    };

    // `height` is the output height the stream must give; the header's settings are copied at
    // start(). Throws Failed when the library cannot be set up.
    JpegMemoryDecoder(const jpeg_decompress_struct& header, QByteArray data, unsigned height);
    // The stream read piece after piece, so that a part of a stream held elsewhere is read where
    // it lies; `held` keeps bytes some pieces point into.
    JpegMemoryDecoder(
        const jpeg_decompress_struct& header, std::vector<Piece> pieces, QByteArray held, unsigned height);
    ~JpegMemoryDecoder();
    JpegMemoryDecoder(const JpegMemoryDecoder&) = delete;
    JpegMemoryDecoder& operator=(const JpegMemoryDecoder&) = delete;

    // Reads the header and starts the decompression with the settings of the header given; with
    // `raw`, the library hands over the component rows as decoded, before any upsampling or
    // colour conversion.
    void start(bool raw = false);
    // Decodes up to `count` rows; at least one.
    unsigned read(JSAMPARRAY rows, unsigned count);
    // Decodes one row of blocks of every component (max_v_samp_factor x DCTSIZE rows) into the
    // rows given; raw only.
    void readRaw(JSAMPIMAGE planes);
    // After the image's last row: reads the rest of the stream to its end.
    void finish();
    unsigned scanline() const noexcept { return m_d.output_scanline; }
    const jpeg_decompress_struct& state() const noexcept { return m_d; }

private:
    template <class F> std::invoke_result_t<F> call(F&& f)
    {
        if (setjmp(m_jump))
            throw Failed {};
        const auto result = f();
        if (m_failed)
            throw Failed {};
        return result;
    }
    [[noreturn]] static void errorExit(j_common_ptr cinfo);
    void create();
    // The source manager of the pieces.
    static void initSource(j_decompress_ptr cinfo);
    static boolean fillInputBuffer(j_decompress_ptr cinfo);
    static void skipInputData(j_decompress_ptr cinfo, long count);
    static void termSource(j_decompress_ptr cinfo);
    static void emitMessage(j_common_ptr cinfo, int level);

    const jpeg_decompress_struct& m_header;
    const QByteArray m_data;
    const std::vector<Piece> m_pieces;
    std::size_t m_nextPiece = 0;
    jpeg_source_mgr m_source {};
    const unsigned m_height;
    jpeg_decompress_struct m_d {};
    jpeg_error_mgr m_error {};
    std::jmp_buf m_jump;
    bool m_created = false;
    bool m_strict = false;
    bool m_failed = false;
};

} // namespace Nuvra::Document::FileFormat
