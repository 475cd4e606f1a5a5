#include "jpegbefore/jpegdecodebefore.h"

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/jpeg/jpegbandstorer.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/progresshelper.h"

#include <QtCore/QFile>

#include <jerror.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace Nuvra::Bench::JpegDecodeBefore {

using namespace DataStorage;
using namespace Document::FileFormat;

namespace {

// As the tree before had them.
constexpr int MaxStrips = 2;
constexpr unsigned long long MinPixels = 1ull << 20;

} // namespace

namespace {

// Thrown out of a strip's decoder when the library failed, or warned where it decodes samples.
struct StripFailed
{
};

// Rows [top, bottom) of the image.
struct Strip
{
    int top;
    int bottom;
};

// The strips cut at tile rows, each half the height of the one above (the last takes what is left).
std::vector<Strip> cutStrips(int height, int count)
{
    const int tileRows = (height + TileSide - 1) / TileSide;
    const int weights = (1 << count) - 1;
    std::vector<Strip> strips;
    int done = 0;
    for (int k = 0; k < count; ++k) {
        done += 1 << (count - 1 - k);
        const int bottom = k + 1 == count ? height : std::min(height, tileRows * done / weights * TileSide);
        strips.push_back({ k == 0 ? 0 : strips.back().bottom, bottom });
    }
    return strips;
}

bool failsTheDecode(int code)
{
    // The data ended, or a scan met a marker before its last block: the usual decode refuses both.
    return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_ARITH_BAD_CODE;
}

// One strip's decoder over the stream in memory, with its own error handling: every library call
// is made from call(), which arms the jump first, so the error exit jumps back over the library's
// frames only.
class StripDecoder
{
public:
    StripDecoder(const jpeg_decompress_struct& header, const QByteArray& data)
        : m_header(header)
        , m_data(data)
    {
        jpeg_std_error(&m_error);
        m_error.error_exit = &StripDecoder::errorExit;
        m_error.emit_message = &StripDecoder::emitMessage;
        m_error.output_message = [](j_common_ptr) {};
        m_d.err = &m_error;
        m_d.client_data = this;
        if (setjmp(m_jump))
            throw StripFailed {}; // never created: nothing to destroy
        jpeg_CreateDecompress(&m_d, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
        m_created = true;
        m_d.client_data = this;
    }
    ~StripDecoder()
    {
        if (m_created)
            jpeg_destroy_decompress(&m_d);
    }
    StripDecoder(const StripDecoder&) = delete;
    StripDecoder& operator=(const StripDecoder&) = delete;

    // Reads the header and starts the decompression with the settings of the header given.
    void start()
    {
        call([this] {
            jpeg_mem_src(&m_d, reinterpret_cast<const unsigned char*>(m_data.constData()),
                static_cast<unsigned long>(m_data.size()));
            return 0;
        });
        if (call([this] { return jpeg_read_header(&m_d, TRUE); }) != JPEG_HEADER_OK)
            throw StripFailed {};
        m_d.jpeg_color_space = m_header.jpeg_color_space;
        m_d.out_color_space = m_header.out_color_space;
        m_d.dct_method = m_header.dct_method;
        m_d.do_fancy_upsampling = m_header.do_fancy_upsampling;
        m_d.do_block_smoothing = m_header.do_block_smoothing;
        m_d.scale_num = m_header.scale_num;
        m_d.scale_denom = m_header.scale_denom;
        if (!call([this] { return jpeg_start_decompress(&m_d); }))
            throw StripFailed {};
        if (m_d.output_width != m_header.output_width || m_d.output_height != m_header.output_height
            || m_d.output_components != m_header.output_components)
            throw StripFailed {};
        m_strict = true;
    }
    // Passes over the next `count` rows.
    void skip(unsigned count)
    {
        if (call([&] { return jpeg_skip_scanlines(&m_d, JDIMENSION(count)); }) != JDIMENSION(count))
            throw StripFailed {};
    }
    // Decodes up to `count` rows; at least one.
    unsigned read(JSAMPARRAY rows, unsigned count)
    {
        const unsigned got = call([&] { return jpeg_read_scanlines(&m_d, rows, count); });
        if (got == 0)
            throw StripFailed {};
        return got;
    }
    // After the image's last row: reads the rest of the stream to its end.
    void finish()
    {
        m_strict = false;
        call([this] { return jpeg_finish_decompress(&m_d); });
    }
    unsigned scanline() const noexcept { return m_d.output_scanline; }

private:
    template <class F> std::invoke_result_t<F> call(F&& f)
    {
        if (setjmp(m_jump))
            throw StripFailed {};
        const auto result = f();
        if (m_failed)
            throw StripFailed {};
        return result;
    }
    [[noreturn]] static void errorExit(j_common_ptr cinfo)
    {
        std::longjmp(static_cast<StripDecoder*>(cinfo->client_data)->m_jump, 1);
    }
    // Any warning while samples are decoded fails the strip; after them, only what the usual
    // decode refuses.
    static void emitMessage(j_common_ptr cinfo, int level)
    {
        if (level >= 0)
            return;
        auto* self = static_cast<StripDecoder*>(cinfo->client_data);
        ++cinfo->err->num_warnings;
        if (self->m_strict || failsTheDecode(cinfo->err->msg_code))
            self->m_failed = true;
    }

    const jpeg_decompress_struct& m_header;
    const QByteArray& m_data;
    jpeg_decompress_struct m_d {};
    jpeg_error_mgr m_error {};
    std::jmp_buf m_jump;
    bool m_created = false;
    bool m_strict = false;
    bool m_failed = false;
};

// What the strips share.
struct Job
{
    const jpeg_decompress_struct& header;
    const QByteArray& data;
    PixelPlane& plane;
    const PixelFormat format;
    const bool invert;
    std::atomic<bool> stop { false };
};

// Decodes the strip a tile row at a time, each stored into the plane on a thread of its own while
// the next is decoded, calling between() after each; false when it stopped early because another
// strip failed. The rows above it are passed over a tile row at a time too, so that a failure
// elsewhere, or data that ends early, stops it soon.
template <class Between> bool decodeStrip(Job& job, const Strip& strip, Between&& between)
{
    const jpeg_decompress_struct& h = job.header;
    const unsigned rowBytes = h.output_width * unsigned(h.output_components);
    std::vector<JSAMPLE> band(std::size_t(rowBytes) * TileSide);
    JSAMPROW rows[TileSide];
    std::optional<JpegBandStorer> storer;
    try {
        storer.emplace(job.plane, job.format, h.output_width, rowBytes, 1);
    } catch (const std::system_error&) {
        storer.reset(); // every band stored here
    }
    StripDecoder decoder(h, job.data);
    decoder.start();
    for (int passed = 0; passed < strip.top; passed += TileSide) {
        if (job.stop)
            return false;
        decoder.skip(unsigned(std::min(TileSide, strip.top - passed)));
    }
    int top = strip.top;
    for (; top < strip.bottom && !job.stop; top += TileSide) {
        for (int i = 0; i < TileSide; ++i)
            rows[i] = band.data() + std::size_t(i) * rowBytes;
        const unsigned count = unsigned(std::min(TileSide, strip.bottom - top));
        for (unsigned filled = 0; filled < count;)
            filled += decoder.read(rows + filled, count - filled);
        if (job.invert)
            for (JSAMPLE& v : band)
                v = static_cast<JSAMPLE>(255 - v);
        if (storer)
            storer->hand(band, top, count);
        else
            setData(job.plane, RectT<int>(0, top, int(h.output_width), top + int(count)), band.data(), rowBytes,
                job.format);
        between();
    }
    if (storer)
        storer->finish();
    if (top < strip.bottom)
        return false;
    if (strip.bottom == int(h.output_height))
        decoder.finish();
    return true;
}

// A strip on its own thread; false when its decoder failed.
bool decodeQuietly(Job& job, const Strip& strip)
{
    try {
        return decodeStrip(job, strip, [] {});
    } catch (...) {
        job.stop = true;
        return false;
    }
}

} // namespace

namespace {

int StripCount(const jpeg_decompress_struct& header)
{
    const unsigned long long pixels = static_cast<unsigned long long>(header.output_width) * header.output_height;
    if (pixels < MinPixels || header.progressive_mode || header.arith_code || header.data_precision != 8
        || header.comps_in_scan != header.num_components || header.quantize_colors || header.raw_data_out
        || header.buffered_image || header.scale_num != header.scale_denom)
        return 1;
    const int tileRows = int((header.output_height + TileSide - 1) / TileSide);
    int count = std::min<int>(MaxStrips, int(std::max(1u, std::thread::hardware_concurrency())));
    while (count > 1 && tileRows < (1 << count) - 1)
        --count;
    return count;
}

bool decodeStrips(const jpeg_decompress_struct& header, const QByteArray& data, PixelPlane& plane,
    const PixelFormat& format, int strips, bool invert, const ProgressHelper& progress)
{
    Job job { header, data, plane, format, invert };
    const std::vector<Strip> cut = cutStrips(int(header.output_height), strips);
    // Written by each thread once, read after it was joined.
    std::vector<char> decoded(cut.size(), 0);
    std::vector<std::thread> threads;
    const auto joinAll = [&] {
        for (std::thread& thread : threads)
            if (thread.joinable())
                thread.join();
    };
    try {
        for (std::size_t k = 1; k < cut.size(); ++k)
            threads.emplace_back([&job, &cut, &decoded, k] { decoded[k] = decodeQuietly(job, cut[k]); });
    } catch (const std::system_error&) {
        job.stop = true;
        joinAll();
        return false;
    }
    bool ok = true;
    try {
        // The first strip here, where a cancel is seen between its tile rows.
        try {
            ok = decodeStrip(job, cut[0], [&] { progress.ThrowIfCanceled(); });
        } catch (const StripFailed&) {
            ok = false;
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        if (!ok)
            job.stop = true;
        for (std::size_t k = 1; k < cut.size(); ++k) {
            threads[k - 1].join();
            ok = ok && decoded[k] != 0;
        }
        // The rows are counted once all are stored, so that every row counted before a cancel is
        // stored, and none is counted twice when the decode goes the usual way after all.
        for (int y = 0; y < int(header.output_height) && ok; ++y)
            progress.NextStep();
    } catch (...) {
        job.stop = true;
        joinAll();
        throw;
    }
    job.stop = true;
    joinAll();
    return ok;
}

} // namespace

PixelPlane Decode(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    file.seek(0);
    JpegFileStruct jpeg(&file, false);
    if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
        return {};
    jpeg_decompress_struct* d = jpeg.decompress();
    jpeg_calc_output_dimensions(d);
    const int strips = StripCount(*d);
    PixelPlane plane;
    if (strips < 2 || d->out_color_space != JCS_RGB)
        return plane; // the tree before decoded this one in one pass, as this tree does
    PixelPlane fresh(
        ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(int(d->output_width), int(d->output_height)));
    plane.swap(fresh);
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeU8);
    if (!decodeStrips(*d, data, plane, format, strips, false, ProgressHelper(nullptr)))
        return {};
    const unsigned char opaque = 255;
    plane.channelReadWrite(ChAlpha)->fillRect(RectT<int>(plane.size()), &opaque);
    jpeg_abort_decompress(d);
    return plane;
}

} // namespace Nuvra::Bench::JpegDecodeBefore
