#include "formats/jpeg/jpegrawbands.h"

#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/jpeg/jpegbandstorer.h"
#include "formats/jpeg/jpegmemorydecoder.h"
#include "formats/jpeg/jpegyccrows.h"
#include "formats/progresshelper.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

namespace Nuvra::Document::FileFormat::JpegRawBands {

using namespace DataStorage;
using JpegYcc::Sample;

namespace {

constexpr int Components = 3;
// Rows of one component in one call for the raw rows: a row of blocks at the largest sampling.
constexpr int MaxRowsPerCall = 2 * DCTSIZE;

// Where each component's rows lie in a band's bytes. Where the chroma is subsampled vertically,
// its rows of the band are kept with one row more above and below (the last of the band before,
// the first of the next), since an output row's chroma blends in the chroma row beside it.
struct BandLayout
{
    int maxH = 1;
    int maxV = 1;
    int width = 0;
    int height = 0;
    int chromaWidth = 0;
    int chromaHeight = 0;
    int context = 0;
    std::array<std::size_t, Components> stride {};
    std::array<std::size_t, Components> offset {};
    std::array<int, Components> rows {}; // of a whole band, without the context rows
    std::array<int, Components> vSampling {};
    std::size_t bytes = 0;

    explicit BandLayout(const jpeg_decompress_struct& d)
        : maxH(d.max_h_samp_factor)
        , maxV(d.max_v_samp_factor)
        , width(int(d.output_width))
        , height(int(d.output_height))
        , chromaWidth(int(d.comp_info[1].downsampled_width))
        , chromaHeight(int(d.comp_info[1].downsampled_height))
        , context(d.max_v_samp_factor == 2 ? 1 : 0)
    {
        for (int c = 0; c < Components; ++c) {
            const jpeg_component_info& info = d.comp_info[c];
            vSampling[std::size_t(c)] = info.v_samp_factor;
            stride[std::size_t(c)] = std::size_t(info.width_in_blocks) * DCTSIZE;
            rows[std::size_t(c)] = TileSide * info.v_samp_factor / maxV;
            offset[std::size_t(c)] = bytes;
            bytes += stride[std::size_t(c)] * std::size_t(rows[std::size_t(c)] + (c == 0 ? 0 : 2 * context));
        }
    }
    // Row `row` of the component's rows of the band; for the chroma, -1 is the row above.
    Sample* at(std::vector<JSAMPLE>& band, int c, int row) const
    {
        const int slot = row + (c == 0 ? 0 : context);
        return band.data() + offset[std::size_t(c)] + std::size_t(slot) * stride[std::size_t(c)];
    }
    const Sample* at(const std::vector<JSAMPLE>& band, int c, int row) const
    {
        return at(const_cast<std::vector<JSAMPLE>&>(band), c, row);
    }
};

// Upsamples and converts bands into the plane's red, green and blue channels; used by one thread
// at a time.
class BandConverter
{
public:
    BandConverter(const BandLayout& layout, PixelPlane& plane)
        : m_layout(layout)
        , m_plane(plane)
        , m_rgb(std::size_t(layout.width) * TileSide * Components)
        , m_cb(std::size_t(layout.chromaWidth) * 2 + JpegYcc::RowSlack)
        , m_cr(m_cb.size())
    {
    }

    void store(const std::vector<JSAMPLE>& band, int top, unsigned rows)
    {
        const BandLayout& l = m_layout;
        const std::size_t plane = std::size_t(l.width) * TileSide;
        Sample* const r = m_rgb.data();
        for (int y = 0; y < int(rows); ++y) {
            const Sample* cb = l.at(band, 1, y);
            const Sample* cr = l.at(band, 2, y);
            if (l.maxV == 2) {
                // The output row's chroma row, and the one beside it on its side (itself at the
                // picture's edges); both counted from the band's first chroma row.
                const int row = top + y;
                const int nearest = row / 2;
                const int beside = row % 2 == 0 ? std::max(nearest - 1, 0) : std::min(nearest + 1, l.chromaHeight - 1);
                const int first = top / 2;
                JpegYcc::UpsampleH2V2(
                    l.at(band, 1, nearest - first), l.at(band, 1, beside - first), l.chromaWidth, m_cb.data());
                JpegYcc::UpsampleH2V2(
                    l.at(band, 2, nearest - first), l.at(band, 2, beside - first), l.chromaWidth, m_cr.data());
                cb = m_cb.data();
                cr = m_cr.data();
            } else if (l.maxH == 2) {
                JpegYcc::UpsampleH2(cb, l.chromaWidth, m_cb.data());
                JpegYcc::UpsampleH2(cr, l.chromaWidth, m_cr.data());
                cb = m_cb.data();
                cr = m_cr.data();
            }
            const std::size_t at = std::size_t(y) * std::size_t(l.width);
            JpegYcc::ToRgb(l.at(band, 0, y), cb, cr, l.width, r + at, r + plane + at, r + 2 * plane + at);
        }
        const RectT<int> rect(0, top, l.width, top + int(rows));
        const Channel channels[Components] = { ChRed, ChGreen, ChBlue };
        for (int c = 0; c < Components; ++c)
            setData(*m_plane.channelReadWrite(channels[c]), rect, r + std::size_t(c) * plane, unsigned(l.width));
    }

private:
    const BandLayout& m_layout;
    PixelPlane& m_plane;
    std::vector<Sample> m_rgb; // a band of each channel
    std::vector<Sample> m_cb; // one upsampled row
    std::vector<Sample> m_cr;
};

// Decodes one row of blocks of every component into the band, from luma row `row` of the band on.
void decodeBlockRow(JpegMemoryDecoder& decoder, const BandLayout& l, std::vector<JSAMPLE>& band, int row)
{
    std::array<std::array<JSAMPROW, MaxRowsPerCall>, Components> rows {};
    std::array<JSAMPARRAY, Components> planes {};
    for (int c = 0; c < Components; ++c) {
        const int count = l.vSampling[std::size_t(c)] * DCTSIZE;
        const int first = row * l.vSampling[std::size_t(c)] / l.maxV;
        for (int i = 0; i < count; ++i)
            rows[std::size_t(c)][std::size_t(i)] = l.at(band, c, first + i);
        planes[std::size_t(c)] = rows[std::size_t(c)].data();
    }
    decoder.readRaw(planes.data());
}

// The row below the band's chroma from the next band's first, and the row above the next band's
// from this band's last.
void shareContext(const BandLayout& l, std::vector<JSAMPLE>& band, std::vector<JSAMPLE>& next)
{
    for (int c = 1; c < Components; ++c) {
        const int rows = l.rows[std::size_t(c)];
        std::memcpy(l.at(band, c, rows), l.at(next, c, 0), std::size_t(l.chromaWidth));
        std::memcpy(l.at(next, c, -1), l.at(band, c, rows - 1), std::size_t(l.chromaWidth));
    }
}

void decodeBands(JpegMemoryDecoder& decoder, PixelPlane& plane, bool storeBeside, const ProgressHelper& progress)
{
    const BandLayout l(decoder.state());
    BandConverter converter(l, plane);
    std::optional<JpegBandStorer> storer;
    if (storeBeside) {
        // Without a thread of its own every band is stored here.
        try {
            storer.emplace(plane, [&converter](const std::vector<JSAMPLE>& band, int top, unsigned rows) {
                converter.store(band, top, rows);
            });
        } catch (const std::system_error&) {
            storer.reset();
        }
    }
    const int lines = l.maxV * DCTSIZE;
    std::vector<JSAMPLE> band(l.bytes);
    std::vector<JSAMPLE> next(l.context ? l.bytes : 0);
    int decoded = 0; // luma rows of the band decoded
    // Rows are counted once stored, so that every row counted before a cancel is in the plane; a
    // decode that goes the usual way after all starts its count again.
    int handed = 0; // rows of the band with the storing thread, not counted yet
    const auto count = [&](int rows) {
        for (int y = 0; y < rows; ++y)
            progress.NextStep();
    };
    for (int top = 0; top < l.height;) {
        const int rows = std::min(TileSide, l.height - top);
        for (; decoded < rows; decoded += lines)
            decodeBlockRow(decoder, l, band, decoded);
        decoded = 0;
        const bool more = top + rows < l.height;
        if (l.context && more) {
            decodeBlockRow(decoder, l, next, 0);
            decoded = lines;
            shareContext(l, band, next);
        }
        if (storer) {
            // Returns once the band before is stored.
            storer->hand(band, top, unsigned(rows));
            count(handed);
            handed = rows;
        } else {
            converter.store(band, top, unsigned(rows));
            count(rows);
        }
        if (l.context)
            band.swap(next);
        top += rows;
        progress.ThrowIfCanceled();
    }
    if (storer)
        storer->finish();
    count(handed);
    decoder.finish();
}

bool sampledAs(const jpeg_component_info& info, int h, int v)
{
    return info.h_samp_factor == h && info.v_samp_factor == v;
}

} // namespace

bool MayDecode(const jpeg_decompress_struct& header)
{
    const unsigned long long pixels = static_cast<unsigned long long>(header.output_width) * header.output_height;
    if (pixels < MinPixels || header.output_width < MinWidth || header.num_components != Components
        || header.jpeg_color_space != JCS_YCbCr || header.out_color_space != JCS_RGB || header.data_precision != 8
        || header.quantize_colors || header.raw_data_out || header.buffered_image || header.CCIR601_sampling
        || !header.do_fancy_upsampling || header.scale_num != header.scale_denom
        || header.output_width != header.image_width || header.output_height != header.image_height)
        return false;
    const int h = header.max_h_samp_factor;
    const int v = header.max_v_samp_factor;
    const bool shape = (h == 1 && v == 1) || (h == 2 && v == 1) || (h == 2 && v == 2);
    return shape && sampledAs(header.comp_info[0], h, v) && sampledAs(header.comp_info[1], 1, 1)
        && sampledAs(header.comp_info[2], 1, 1);
}

bool Decode(const jpeg_decompress_struct& header, const QByteArray& data, PixelPlane& plane, bool storeBeside,
    const ProgressHelper& progress)
{
    try {
        JpegMemoryDecoder decoder(header, data, header.output_height);
        decoder.start(true);
        // The stream read again must be the one the header described.
        if (decoder.state().max_v_samp_factor != header.max_v_samp_factor
            || decoder.state().max_h_samp_factor != header.max_h_samp_factor
            || !sampledAs(decoder.state().comp_info[1], 1, 1) || !sampledAs(decoder.state().comp_info[2], 1, 1))
            return false;
        decodeBands(decoder, plane, storeBeside, progress);
    } catch (const JpegMemoryDecoder::Failed&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace Nuvra::Document::FileFormat::JpegRawBands
