#include "formats/jpeg/jpegfilestruct.h"

#include "base/usablecores.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/datachannel.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegbandstorer.h"
#include "formats/jpeg/jpegmarkerparsers.h"
#include "formats/jpeg/jpegrawbands.h"
#include "formats/jpeg/jpegstrips.h"
#include "formats/progresshelper.h"
#include "formats/raw/camerasensor.h"

#include <QtCore/QIODevice>

#include <sys/mman.h>

#include <cstdio> // jerror.h follows jpeglib.h, which needs FILE
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

void JpegFileStruct::DecompressDeleter::operator()(jpeg_decompress_struct* record) const
{
    jpeg_destroy_decompress(record);
    delete record;
}

void JpegFileStruct::CompressDeleter::operator()(jpeg_compress_struct* record) const
{
    jpeg_destroy_compress(record);
    delete record;
}

JpegFileStruct::JpegFileStruct(QIODevice* device, bool)
    : BaseReadWrite(device, BigEndian)
{
    if (!device)
        throw FileFormatError::translated("Can not create JpegFileStruct!");
    initError();
    m_source = std::make_unique<FileJpegSourceMgr>(device);
    createDecompress();
    device->seek(0);
}

JpegFileStruct::JpegFileStruct(BaseReadWrite* file, unsigned offset)
    : BaseReadWrite(nullptr, BigEndian)
{
    if (!file)
        throw FileFormatError::translated("Can not create JpegFileStruct!");
    initError();
    m_source = std::make_unique<ExternalJpegSourceMgr>(file, offset);
    createDecompress();
    file->Seek(offset);
}

JpegFileStruct::JpegFileStruct(QIODevice* device)
    : BaseReadWrite(nullptr, BigEndian)
{
    if (!device)
        throw FileFormatError::translated("Can not create JpegFileStruct!");
    initError();
    m_destination = std::make_unique<FileJpegDestMgr>(device);
    m_compress.reset(new jpeg_compress_struct {});
    m_compress->err = &m_error;
    m_compress->client_data = this;
    // Creation fails only for a library of another version or record size: no jump needed later.
    if (setjmp(m_jump)) {
        delete m_compress.release(); // never created: nothing for jpeg_destroy_compress
        throwLibraryError();
    }
    jpeg_CreateCompress(m_compress.get(), JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
    m_compress->client_data = this;
    m_compress->dest = &m_destination->link.manager;
}

JpegFileStruct::~JpegFileStruct() = default;

void JpegFileStruct::initError()
{
    jpeg_std_error(&m_error);
    m_error.error_exit = &JpegFileStruct::MyErrorExit;
    // Warnings stay silent; the damage that matters is reported by the decode itself.
    m_error.output_message = [](j_common_ptr) {};
    m_error.emit_message = &JpegFileStruct::MyEmitMessage;
}

void JpegFileStruct::MyEmitMessage(j_common_ptr cinfo, int level)
{
    jpeg_error_mgr* err = cinfo->err;
    if (level >= 0)
        return; // trace messages
    ++err->num_warnings;
    // The entropy decoders' word for a scan whose data stopped at a marker before its last block.
    auto* self = static_cast<JpegFileStruct*>(cinfo->client_data);
    if ((err->msg_code == JWRN_HIT_MARKER || err->msg_code == JWRN_ARITH_BAD_CODE) && cinfo->is_decompressor
        && self->m_source)
        self->m_source->markScanCut();
}

void JpegFileStruct::createDecompress()
{
    m_decompress.reset(new jpeg_decompress_struct {});
    m_decompress->err = &m_error;
    m_decompress->client_data = this;
    if (setjmp(m_jump)) {
        delete m_decompress.release(); // never created: nothing for jpeg_destroy_decompress
        throwLibraryError();
    }
    jpeg_CreateDecompress(m_decompress.get(), JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    m_decompress->client_data = this;
    m_decompress->src = &m_source->link.manager;
}

void JpegFileStruct::MyErrorExit(j_common_ptr cinfo)
{
    auto* self = static_cast<JpegFileStruct*>(cinfo->client_data);
    (*cinfo->err->format_message)(cinfo, self->m_message);
    std::longjmp(self->m_jump, 1);
}

void JpegFileStruct::throwLibraryError() const
{
    if (m_destination && m_destination->writeFailed())
        throw FileFormatError::translated(WriteErrorText);
    if (m_source && m_source->searchTooLong())
        throw FileFormatError::translated(BadFileFormatText);
    throw FileFormatError(QString::fromLatin1(m_message));
}

int JpegFileStruct::ReadHeader(bool requireImage, bool collectMarkers)
{
    if (collectMarkers) {
        SetMarkerProcessor(JPEG_APP0 + 1, &ExifMarkerParserMethod);
        SetMarkerProcessor(JPEG_APP0 + 2, &ICCMarkerParserMethod);
        SetMarkerProcessor(JPEG_COM, &ComMarkerParserMethod);
        SetMarkerProcessor(JPEG_APP0 + 13, &App13MarkerParserMethod);
    }
    if (setjmp(m_jump))
        throwLibraryError();
    return jpeg_read_header(m_decompress.get(), requireImage ? TRUE : FALSE);
}

void JpegFileStruct::SetMarkerProcessor(int marker, jpeg_marker_parser_method processor)
{
    if (setjmp(m_jump))
        throwLibraryError();
    jpeg_set_marker_processor(m_decompress.get(), marker, processor);
}

bool JpegFileStruct::StartDecompress()
{
    if (setjmp(m_jump))
        throwLibraryError();
    return jpeg_start_decompress(m_decompress.get()) == TRUE;
}

unsigned JpegFileStruct::ReadScanlines(JSAMPARRAY rows, unsigned count)
{
    if (setjmp(m_jump))
        throwLibraryError();
    return jpeg_read_scanlines(m_decompress.get(), rows, count);
}

bool JpegFileStruct::FinishDecompress()
{
    if (setjmp(m_jump))
        throwLibraryError();
    return jpeg_finish_decompress(m_decompress.get()) == TRUE;
}

namespace {

ColorSpace planeSpaceOf(J_COLOR_SPACE space)
{
    switch (space) {
    case JCS_GRAYSCALE:
        return CsGray;
    case JCS_RGB:
        return CsRGB;
    case JCS_CMYK:
        return CsCMYK;
    default:
        return CsNone;
    }
}

} // namespace

void JpegFileStruct::ReadScaledImage(
    PixelPlane& plane, unsigned scale, bool alpha, unsigned orientation, ProgressData* progress)
{
    jpeg_decompress_struct* d = m_decompress.get();
    if (scale != 1 && scale != 2 && scale != 4 && scale != 8)
        qFatal("JpegFileStruct::ReadScaledImage: scale %u is none of 1, 2, 4, 8", scale);
    // The stored size counts even for a reduced decode: libjpeg keeps whole-image coefficient
    // buffers of progressive streams at their stored size.
    const unsigned long long pixels = static_cast<unsigned long long>(d->image_width) * d->image_height;
    if (d->image_width == 0 || d->image_height == 0 || pixels > MaxDecodedPixels)
        throw FileFormatError::translated(TooLargeText);
    d->scale_num = 1;
    d->scale_denom = scale;
    ProgressHelper helper(progress);
    if (!(scale == 1 && decodeFromMemory(plane, alpha, helper))) {
        StartDecompress();
        helper.setEstimate(static_cast<int>(d->output_height));
        makePlane(plane, alpha);
        storeRows(plane, helper);
        fillAlpha(plane, alpha);
        FinishDecompress();
        if (sourceRanDry())
            throw FileFormatError::translated(PrematureEndText);
    }
    CameraSensor::Rotate(plane, static_cast<unsigned short>(orientation));
}

void JpegFileStruct::makePlane(PixelPlane& plane, bool alpha) const
{
    const jpeg_decompress_struct* d = m_decompress.get();
    const ColorSpace space = planeSpaceOf(d->out_color_space);
    if (space == CsNone)
        throw FileFormatError::translated(UnsupportedColorSpaceText);
    PixelPlane fresh(ChannelSet::standardChannels(space, alpha), TypeU8,
        SizeT<int>(static_cast<int>(d->output_width), static_cast<int>(d->output_height)));
    plane.swap(fresh);
}

void JpegFileStruct::fillAlpha(PixelPlane& plane, bool alpha)
{
    if (!alpha)
        return;
    const unsigned char opaque = 255;
    plane.channelReadWrite(ChAlpha)->fillRect(RectT<int>(plane.size()), &opaque);
}

// A large stream in a file is decoded from memory beside the usual decode where that gains: in
// strips on several threads where its restart markers let a decoder begin at rows of MCUs and the
// process may run on several cores, else, for the common YCbCr samplings, through the raw
// component rows, upsampled, converted and stored beside the decode where another core may run
// that. Anything those decoders do not take through to the end is decoded the usual way, from the
// start.
bool JpegFileStruct::decodeFromMemory(PixelPlane& plane, bool alpha, const ProgressHelper& helper)
{
    jpeg_decompress_struct* d = m_decompress.get();
    if (setjmp(m_jump))
        throwLibraryError();
    jpeg_calc_output_dimensions(d);
    const ColorSpace space = planeSpaceOf(d->out_color_space);
    if (space == CsNone)
        return false;
    const bool raw = JpegRawBands::MayDecode(*d);
    // The cores are counted (a few small files read) only for a stream the strips may take.
    const int cores = JpegStrips::MayDecodeInStrips(*d, JpegStrips::MaxStrips) ? UsableCores() : 0;
    if (cores < 2 && !raw)
        return false;
    QByteArray data;
    if (!m_source->readWhole(data, JpegStrips::MaxStreamBytes))
        return false;
    const JpegStrips::Plan plan = cores >= 2 ? JpegStrips::CutStrips(*d, data, cores) : JpegStrips::Plan();
    if (plan.strips.size() < 2 && !raw)
        return false;
    helper.setEstimate(static_cast<int>(d->output_height));
    makePlane(plane, alpha);
    if (plan.strips.size() >= 2) {
        const PixelFormat format(ChannelSet::standardChannels(space, false), TypeU8);
        if (!JpegStrips::Decode(*d, data, plane, format, plan, space == CsCMYK && d->saw_Adobe_marker, helper))
            return false;
    } else if (!JpegRawBands::Decode(*d, data, plane, helper)) {
        return false;
    }
    fillAlpha(plane, alpha);
    if (setjmp(m_jump))
        throwLibraryError();
    jpeg_abort_decompress(d);
    return true;
}

namespace {

// Bands of this many or more are stored on threads of their own.
constexpr unsigned PipelinedBands = 4;
// Threads that store a band side by side. One keeps up with the decoder, tiles held warm by the
// pool or not; more only added processor time (24 MP: 158 ms against 147 ms beside djpeg's 129 ms).
constexpr int StoringThreads = 1;

} // namespace

// Rows go into the plane a band of one tile row at a time: each tile is then opened, written and
// examined for uniformity once instead of once per row. The rows that arrived are stored before
// any failure leaves, as they were when stored one by one.
void JpegFileStruct::storeRows(PixelPlane& plane, const ProgressHelper& helper)
{
    jpeg_decompress_struct* d = m_decompress.get();
    const ColorSpace space = planeSpaceOf(d->out_color_space);
    const PixelFormat format(ChannelSet::standardChannels(space, false), TypeU8);
    const unsigned rowBytes = d->output_width * static_cast<unsigned>(d->output_components);
    const unsigned bandRows = std::min<unsigned>(DecodeBandRows, d->output_height);
    std::vector<JSAMPLE> band(std::size_t(rowBytes) * bandRows);
    std::vector<JSAMPROW> rows(bandRows);
    const auto pointRows = [&] {
        for (unsigned i = 0; i < bandRows; ++i)
            rows[i] = band.data() + std::size_t(i) * rowBytes;
    };
    pointRows();
    std::optional<JpegBandStorer> storer;
    // Storing beside the decode gains only where another core can run it: on one, its threads
    // would take turns with the decoder and add their switches.
    const int storing = d->output_height / bandRows >= PipelinedBands ? std::min(StoringThreads, UsableCores() - 1) : 0;
    if (storing > 0) {
        // Without a thread of its own every band is stored here.
        try {
            storer.emplace(plane, format, d->output_width, rowBytes, storing);
        } catch (const std::system_error&) {
            storer.reset();
        }
    }
    const bool invert = space == CsCMYK && d->saw_Adobe_marker;
    int bandTop = 0;
    unsigned filled = 0;
    // The last band, and every band after a failure, is stored on this thread once the storer has
    // stored all before it.
    const auto flush = [&] {
        if (storer)
            storer->finish();
        if (filled > 0)
            setData(plane,
                RectT<int>(0, bandTop, static_cast<int>(d->output_width), bandTop + static_cast<int>(filled)),
                band.data(), rowBytes, format);
        bandTop += static_cast<int>(filled);
        filled = 0;
    };
    const auto handOver = [&] {
        if (!storer) {
            flush();
            return;
        }
        storer->hand(band, bandTop, filled);
        pointRows();
        bandTop += static_cast<int>(filled);
        filled = 0;
    };
    try {
        while (d->output_scanline < d->output_height) {
            if (sourceRanDry())
                throw FileFormatError::translated(PrematureEndText);
            unsigned got = ReadScanlines(rows.data() + filled, bandRows - filled);
            if (got == 0)
                throw FileFormatError::translated(PrematureEndText);
            // Of the rows decoded from data that ran out, only the first one counts as arrived.
            if (sourceRanDry())
                got = 1;
            if (invert) {
                JSAMPLE* first = rows[filled];
                for (JSAMPLE* v = first; v != first + std::size_t(got) * rowBytes; ++v)
                    *v = static_cast<JSAMPLE>(255 - *v);
            }
            for (unsigned i = 0; i < got; ++i) {
                ++filled;
                helper.NextStep();
            }
            if (filled == bandRows)
                handOver();
        }
    } catch (...) {
        flush();
        throw;
    }
    flush();
}

long long JpegFileStruct::Position()
{
    return m_source ? m_source->pos() : BaseReadWrite::Position();
}

bool JpegFileStruct::Seek(unsigned long long pos)
{
    if (!m_source)
        return BaseReadWrite::Seek(pos);
    return pos <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())
        && m_source->seek(static_cast<long long>(pos));
}

unsigned char JpegFileStruct::GetChar()
{
    if (!m_source)
        return BaseReadWrite::GetChar();
    unsigned char c = 0;
    if (!m_source->getChar(c))
        throw FileFormatError::translated(ReadErrorText);
    return c;
}

void JpegFileStruct::SetDefaults()
{
    if (setjmp(m_jump))
        throwLibraryError();
    jpeg_set_defaults(m_compress.get());
}

void JpegFileStruct::SetQuality(int quality)
{
    if (setjmp(m_jump))
        throwLibraryError();
    jpeg_set_quality(m_compress.get(), std::clamp(quality, 0, 100), TRUE);
    m_compress->comp_info[0].h_samp_factor = 1;
    m_compress->comp_info[0].v_samp_factor = 1;
}

void JpegFileStruct::StartCompress(int writeAllTables)
{
    if (setjmp(m_jump))
        throwLibraryError();
    jpeg_start_compress(m_compress.get(), writeAllTables ? TRUE : FALSE);
}

void JpegFileStruct::WriteMarker(int marker, const unsigned char* data, unsigned length)
{
    if (setjmp(m_jump))
        throwLibraryError();
    jpeg_write_marker(m_compress.get(), marker, data, length);
}

unsigned JpegFileStruct::WriteScanlines(JSAMPARRAY rows, unsigned count)
{
    if (setjmp(m_jump))
        throwLibraryError();
    return jpeg_write_scanlines(m_compress.get(), rows, count);
}

void JpegFileStruct::FinishCompress()
{
    if (setjmp(m_jump))
        throwLibraryError();
    jpeg_finish_compress(m_compress.get());
}

namespace {

// An array's rows usually lie in one untouched allocation: asking for large pages there saves
// most of the page faults of filling it.
void adviseLargePages(JBLOCKARRAY rows, JDIMENSION across, JDIMENSION down)
{
    for (JDIMENSION r = 1; r < down; ++r)
        if (rows[r] != rows[0] + std::size_t(r) * across)
            return;
    constexpr std::uintptr_t Large = std::uintptr_t(2) << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(rows[0]);
    const std::uintptr_t end = first + std::size_t(down) * across * sizeof(JBLOCK);
    const std::uintptr_t from = (first + Large - 1) & ~(Large - 1);
    const std::uintptr_t to = end & ~(Large - 1);
    if (from < to)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

} // namespace

std::vector<JBLOCKARRAY> JpegFileStruct::StartBlocks()
{
    jpeg_compress_struct* c = m_compress.get();
    const JDIMENSION across = (c->image_width + DCTSIZE - 1) / DCTSIZE;
    const JDIMENSION down = (c->image_height + DCTSIZE - 1) / DCTSIZE;
    // Sized before the jump is armed: only their elements change after it.
    m_blockArrays.assign(std::size_t(std::max(c->num_components, 0)), nullptr);
    std::vector<JBLOCKARRAY> rows(m_blockArrays.size(), nullptr);
    if (setjmp(m_jump))
        throwLibraryError();
    for (std::size_t ci = 0; ci < m_blockArrays.size(); ++ci) {
        const jpeg_component_info& component = c->comp_info[ci];
        if (component.h_samp_factor != 1 || component.v_samp_factor != 1)
            ERREXIT(c, JERR_NOT_COMPILED);
        // All rows at once: the arrays stay in memory and are filled from several threads.
        m_blockArrays[ci]
            = (*c->mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE, FALSE, across, down, down);
    }
    jpeg_write_coefficients(c, m_blockArrays.data());
    for (std::size_t ci = 0; ci < m_blockArrays.size(); ++ci) {
        rows[ci] = (*c->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(c), m_blockArrays[ci], 0, down, TRUE);
        adviseLargePages(rows[ci], across, down);
    }
    return rows;
}

void JpegFileStruct::FinishWithStream(const QByteArray& rest)
{
    if (setjmp(m_jump))
        throwLibraryError();
    m_destination->write(m_compress.get(), reinterpret_cast<const unsigned char*>(rest.constData()), rest.size());
    jpeg_abort_compress(m_compress.get());
}

void JpegFileStruct::SetHuffmanTable(bool dc, int index, const UINT8 (&bits)[17], const UINT8 (&values)[256])
{
    jpeg_compress_struct* c = m_compress.get();
    if (index < 0 || index >= NUM_HUFF_TBLS)
        throw FileFormatError::translated(WriteErrorText);
    if (setjmp(m_jump))
        throwLibraryError();
    JHUFF_TBL*& table = dc ? c->dc_huff_tbl_ptrs[index] : c->ac_huff_tbl_ptrs[index];
    if (!table)
        table = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(c));
    std::memcpy(table->bits, bits, sizeof bits);
    std::memcpy(table->huffval, values, sizeof values);
    table->sent_table = FALSE;
}

void JpegFileStruct::WriteProfile(const unsigned char* data, unsigned size)
{
    if (size == 0)
        return;
    const unsigned markers = (size + IccChunkSize - 1) / IccChunkSize;
    if (markers > 255)
        throw FileFormatError::translated("The colour profile is too large for a JPEG file.");
    static constexpr unsigned char Identifier[12] = "ICC_PROFILE";
    if (setjmp(m_jump))
        throwLibraryError();
    unsigned offset = 0;
    for (unsigned sequence = 1; sequence <= markers; ++sequence) {
        const unsigned chunk = std::min(IccChunkSize, size - offset);
        jpeg_write_m_header(m_compress.get(), JPEG_APP0 + 2, chunk + 14);
        for (unsigned char c : Identifier)
            jpeg_write_m_byte(m_compress.get(), c);
        jpeg_write_m_byte(m_compress.get(), static_cast<int>(sequence));
        jpeg_write_m_byte(m_compress.get(), static_cast<int>(markers));
        for (unsigned i = 0; i < chunk; ++i)
            jpeg_write_m_byte(m_compress.get(), data[offset + i]);
        offset += chunk;
    }
}

} // namespace Nuvra::Document::FileFormat
