/*
 * Decodes the strips or tiles of a TIFF image into a full plane and, in the same walk, into a
 * reduced preview plane. Processing copies the directory's fields into a layout, and
 * PreviewDecoder then plans one or more passes over the blocks, sizes its buffers and runs the
 * passes. Each block goes from the offsets table through the codec into a buffer of raw elements,
 * then into interleaved pixels, then into the image, and every s-th pixel and row goes into the
 * preview. The read cursor runs on through all passes, so passes must follow the order in which
 * the file stores its planes. Bad geometry, failed seeks and short reads end the decode by
 * exception.
 */
#pragma once

// The body of TiffDecodeWithPreview, included only by the files that instantiate its members.

#include "document/fileformat/tiff/tiffprocessing.h"
#include "document/fileformat/tiff/tiffunpacksteps.h"

#include "datastorage/base/progressdata.h"
#include "datastorage/plane/planeops.h"
#include "document/fileformat/basereadwrite.h"
#include "document/fileformat/codecs/basecodec.h"
#include "document/fileformat/fileformaterror.h"
#include "document/fileformat/progresshelper.h"
#include "document/fileformat/tiff/tifffilestruct.h"
#include "document/fileformat/tiff/tifffloatpredictor.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat {

namespace TiffProcessingDetail {

// A geometry the decode cannot walk, a seek that fails or a row or tile that arrives short.
[[noreturn]] void throwReadError();
// Sizes that the planes' int coordinates and the codec's int counts can hold.
inline constexpr std::uint64_t MaxCount = INT_MAX;
// Tile sides are multiples of this; so previews sample tiles on the image's own grid.
inline constexpr unsigned TileGranule = 16;

// Passes the value through unchanged, so it can wrap a size expression just before a narrowing
// cast. INT_MAX itself is accepted; one more throws.
inline std::uint64_t checkedCount(std::uint64_t value)
{
    if (value > MaxCount)
        throwReadError();
    return value;
}

// ceil(pixels * bits * samples / 8) in 64 bits.
inline std::uint64_t packedBytes(std::uint64_t pixels, unsigned bits, unsigned samples)
{
    // Adding 7 before the division rounds a partial last byte up: 10 pixels of 3 one-bit samples
    // are 30 bits, and (30 + 7) / 8 gives 4 bytes.
    return (pixels * bits * samples + 7) / 8;
}

// Narrows 64-bit edges to int by capping them at INT_MAX. A last tile may end past that limit
// although the image itself fits, and a plain cast would then give a wrong edge. It does not clip
// to the image.
inline DataStorage::RectT<int> clampedRect(
    std::uint64_t left, std::uint64_t top, std::uint64_t right, std::uint64_t bottom)
{
    const auto c = [](std::uint64_t v) { return int(std::min<std::uint64_t>(v, MaxCount)); };
    return DataStorage::RectT<int>(c(left), c(top), c(right), c(bottom));
}

// Selects the unpacking step for a block. The palette kinds turn indices into colours, and
// PaletteAlpha handles the separate alpha plane that follows a plane of indices.
enum class PassKind { Contiguous, Plane, Palette, PaletteAlpha };

// One walk over a set of blocks. Interleaved data needs a single pass; separately stored planes
// need several, which build up the same pixels channel by channel.
struct Pass
{
    PassKind kind;
    unsigned plane; // sample plane read by the pass
    bool loadBack; // completes channels of pixels that earlier passes wrote
    bool preview; // the pass after which the pixels are complete
};

// Holds the state of one decode. The constructor only stores references, so the reader, layout and
// cursor must outlive the object; run does all the work and sets up the members in dependency
// order.
template <class Accessor, DataStorage::ChannelType Target> class PreviewDecoder
{
    using Steps = TiffUnpackSteps<Accessor, Target>;
    using Pixel = typename Steps::Pixel;
    using Element = typename Accessor::Element;

public:
    PreviewDecoder(BaseReadWrite& io, const TiffImageLayout& layout, TiffReadCursor& cursor)
        : m_io(io)
        , m_layout(layout)
        , m_cursor(cursor)
    {
    }

    void run(DataStorage::ColorSpace space, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
        unsigned previewSize, DataStorage::ProgressData* progress)
    {
        // Comes first because the preview size, the plane sizes and the casts to int below rely on
        // sides that are not zero and fit an int.
        checkImageSize();
        m_step = TiffFileStruct::PreviewStep(m_layout.width, m_layout.height, previewSize);
        // Rounds up so that a partial last step still gets a preview pixel: width 10 with step 4
        // gives (10 + 3) / 4 = 3, for columns 0, 4 and 8.
        m_previewWidth = (m_layout.width + m_step - 1) / m_step;
        m_previewHeight = (m_layout.height + m_step - 1) / m_step;
        makePlanes(space, image, preview);
        // Needs the pixel format and alpha flag that makePlanes sets.
        m_rules = Steps::rules(m_layout, space, unsigned(m_format.count()), m_alpha, m_palette);
        // Reset once per decode and not per pass: with separate planes, the second plane's blocks
        // follow the first plane's in the offsets table.
        m_cursor.nextBlock = 0;

        DataStorage::ProgressDataIsolation isolation(progress);
        const ProgressHelper helper(progress);
        const std::vector<Pass> passes = passList();
        // Must run before estimate, which reads the tile counts set by prepareTiles, and after
        // makePlanes, since the buffers are sized by m_channels.
        if (m_layout.tiled)
            prepareTiles();
        else
            prepareStrips();
        helper.setEstimate(estimate());
        for (const Pass& pass : passes) {
            if (m_layout.tiled)
                walkTiles(pass, helper);
            else
                walkStrips(pass, helper);
        }
        releaseBuffers();
        // Without usable alpha the transfer format covers the colour channels only, so no pass
        // writes the planes' alpha channel and it has to be filled here.
        if (!m_alpha) {
            fillOpaque(*m_image);
            fillOpaque(*m_preview);
        }
    }

private:
    void checkImageSize() const
    {
        if (m_layout.width == 0 || m_layout.height == 0 || m_layout.samplesPerPixel == 0)
            throwReadError();
        checkedCount(m_layout.width);
        checkedCount(m_layout.height);
    }

    // Replaces the caller's planes by swapping in new ones; the former contents are destroyed when
    // the locals go out of scope. It also fixes m_format and m_channels, on which the layout of
    // the pixel buffers depends.
    void makePlanes(DataStorage::ColorSpace space, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview)
    {
        const DataStorage::ChannelSet set = DataStorage::ChannelSet::standardChannels(space, true);
        DataStorage::PixelPlane full(set, Target, DataStorage::SizeT<int>(int(m_layout.width), int(m_layout.height)));
        image.swap(full);
        DataStorage::PixelPlane reduced(
            set, Target, DataStorage::SizeT<int>(int(m_previewWidth), int(m_previewHeight)));
        preview.swap(reduced);
        m_image = &image;
        m_preview = &preview;
        // ExtraSamples 0 is not known to be alpha: such a sample is skipped like any other extra.
        m_alpha = m_layout.extraSample == 1 || m_layout.extraSample == 2;
        // The format selects which channels getData and setData move. Its count is the number of
        // interleaved values per pixel in m_pixels, which can be lower than the file's samples per
        // pixel when extra samples are skipped.
        m_format = image.pixelFormat(
            m_alpha ? DataStorage::FilterColor | DataStorage::FilterExtra : DataStorage::FilterColor);
        m_channels = unsigned(m_format.count());
    }

    bool palette() const { return m_layout.photometric == 3; }
    bool contiguous() const { return m_layout.planarConfiguration == 1; }
    // With separate planes a block holds one sample per pixel, whatever the image's total is.
    unsigned samplesPerBlock() const { return contiguous() ? m_layout.samplesPerPixel : 1u; }

    // Orders the passes as the planes lie in the file and marks the one after which the preview
    // can be sampled.
    std::vector<Pass> passList() const
    {
        std::vector<Pass> passes;
        if (palette()) {
            // The preview waits for the alpha pass when alpha is stored in its own plane;
            // otherwise the pixels are complete after the indices are looked up.
            passes.push_back({ PassKind::Palette, 0, false, contiguous() || !m_alpha });
            if (!contiguous() && m_alpha)
                passes.push_back({ PassKind::PaletteAlpha, 1, true, true });
        } else if (contiguous()) {
            passes.push_back({ PassKind::Contiguous, 0, false, true });
        } else {
            // Strips are walked for every channel, tiles for every stored plane.
            const unsigned planes = m_layout.tiled ? m_layout.samplesPerPixel : m_channels;
            // Each plane supplies one channel while setData writes all of them, so loadBack is
            // set. For tiled data with 5 samples and 3 target channels, passes 0 to 4 run, pass 2
            // makes the preview, and 3 and 4 are read but not stored.
            for (unsigned p = 0; p < planes; ++p)
                passes.push_back({ PassKind::Plane, p, true, p + 1 == m_channels });
        }
        return passes;
    }

    int estimate() const
    {
        // Matches the walks, which report one step per tile or one per row. The product is formed
        // in 64 bits and capped for the int that is returned.
        const std::uint64_t perPass = m_layout.tiled ? m_tilesAcross * m_tilesDown : m_layout.height;
        const std::uint64_t passes = contiguous() ? 1u : m_layout.samplesPerPixel;
        return int(std::min<std::uint64_t>(perPass * passes, MaxCount));
    }

    // Sizes the buffers for a single row, since strips are read row by row. A row 10 pixels wide
    // with 3 interleaved 8-bit samples and one-byte elements makes m_blockCount 30.
    void prepareStrips()
    {
        m_blockCount
            = unsigned(checkedCount(packedBytes(m_layout.width, Accessor::bits, samplesPerBlock()) / sizeof(Element)));
        // Guards the row pitch, which walkStrips narrows to unsigned without a further check.
        checkedCount(std::uint64_t(m_layout.width) * m_channels * sizeof(Pixel));
        m_decoded.assign(std::size_t(m_blockCount) + 1, Element());
        m_pixels.assign(std::size_t(m_layout.width) * m_channels, Pixel());
        m_previewPixels.assign(std::size_t(m_previewWidth) * m_channels, Pixel());
    }

    void prepareTiles()
    {
        const unsigned tw = m_layout.tileWidth;
        const unsigned tl = m_layout.tileLength;
        // The zero tests must precede the remainders and the divisions by tw and tl below. Sides
        // off the 16-pixel grid are refused because tile previews are computed with exact
        // divisions by the step.
        if (tw == 0 || tl == 0 || tw % TileGranule != 0 || tl % TileGranule != 0)
            throwReadError();
        const std::uint64_t depth = std::max(m_layout.tileDepth, 1u);
        const std::uint64_t rowBytes = packedBytes(tw, Accessor::bits, samplesPerBlock());
        // Counts all depth slices of a tile, as readBlock fetches the block in one piece; a depth
        // of 0 is taken as 1. The pixel buffer holds only one slice, because walkTiles unpacks
        // just the first tw * tl pixels.
        m_blockCount = unsigned(checkedCount(depth * tl * rowBytes / sizeof(Element)));
        checkedCount(std::uint64_t(tw) * tl * m_channels * sizeof(Pixel));
        m_tilesAcross = (std::uint64_t(m_layout.width) + tw - 1) / tw;
        m_tilesDown = (std::uint64_t(m_layout.height) + tl - 1) / tl;
        m_decoded.assign(std::size_t(m_blockCount) + 1, Element());
        m_pixels.assign(std::size_t(tw) * tl * m_channels, Pixel());
        m_previewPixels.assign(std::size_t(tw / m_step) * (tl / m_step) * m_channels, Pixel());
    }

    void releaseBuffers()
    {
        std::vector<Element>().swap(m_decoded);
        std::vector<Pixel>().swap(m_pixels);
        std::vector<Pixel>().swap(m_previewPixels);
        std::vector<unsigned char>().swap(m_scratch);
    }

    // Seeks to the next block of the offsets table and restarts the codec there.
    void seekNextBlock()
    {
        // Every block needs its own table entry, so a table that is too short for the geometry
        // ends the decode here and is not read past its end.
        if (m_cursor.nextBlock >= m_layout.offsets.size())
            throwReadError();
        // The cursor advances before the seek, so after a failed seek or read it already points
        // past the block that failed.
        const std::uint32_t offset = m_layout.offsets[m_cursor.nextBlock++];
        if (!m_io.Seek(offset))
            throwReadError();
        if (const auto codec = m_io.GetCodec())
            codec->Reset();
    }

    void readBlock()
    {
        // Length of one row within the block, which a tile has many of and a strip read has
        // exactly one of. The floating-point predictor, value 3, works row by row and needs this
        // boundary.
        const std::size_t rowElements = m_layout.tiled
            ? std::size_t(m_layout.tileWidth) * samplesPerBlock()
            : std::size_t(m_blockCount);
        if (!TiffReadBlock(m_io, m_decoded.data(), m_blockCount, m_layout.predictor == 3, rowElements,
                samplesPerBlock(), m_scratch))
            throwReadError();
    }

    // Turns the raw elements into interleaved target pixels. A strip row passes its width for both
    // counts, a tile passes tw * tl and tw, so that per-row work restarts at each tile row.
    void unpack(const Pass& pass, std::size_t pixels, std::size_t rowPixels)
    {
        const Element* decoded = m_decoded.data();
        Pixel* out = m_pixels.data();
        switch (pass.kind) {
        case PassKind::Contiguous:
            Steps::contiguous(m_rules, decoded, pixels, rowPixels, out);
            // The -1 stands for all channels; a plane pass gives its own index, so that channels
            // finished by earlier passes are not converted twice.
            Steps::finish(m_rules, out, pixels, -1);
            break;
        case PassKind::Plane:
            Steps::plane(m_rules, decoded, pixels, rowPixels, pass.plane, out);
            Steps::finish(m_rules, out, pixels, int(pass.plane));
            break;
        case PassKind::Palette:
            Steps::palette(m_rules, decoded, pixels, rowPixels, contiguous(), out);
            break;
        case PassKind::PaletteAlpha:
            Steps::paletteAlpha(m_rules, decoded, pixels, rowPixels, out);
            break;
        }
    }

    // A plane pass beyond the target's channels only keeps the walk through the offsets table.
    bool stores(const Pass& pass) const { return pass.kind != PassKind::Plane || pass.plane < m_channels; }

    void walkStrips(const Pass& pass, const ProgressHelper& helper)
    {
        const unsigned width = m_layout.width;
        const unsigned pitch = unsigned(std::size_t(width) * m_channels * sizeof(Pixel));
        const unsigned previewPitch = unsigned(std::size_t(m_previewWidth) * m_channels * sizeof(Pixel));
        // Starting with a full count forces a seek on the first row of each pass. For 10 rows and
        // 4 rows per strip, seeks happen at rows 0, 4 and 8, and the last strip simply ends after
        // 2 rows.
        m_cursor.rowsInStrip = m_layout.rowsPerStrip;
        unsigned previewRow = 0;
        for (unsigned y = 0; y < m_layout.height; ++y) {
            if (m_cursor.rowsInStrip == m_layout.rowsPerStrip) {
                m_cursor.rowsInStrip = 0;
                seekNextBlock();
            }
            // Reads one row from where the codec stands. Rows of a strip are consecutive codec
            // output, so none may be left out between two seeks.
            readBlock();
            ++m_cursor.rowsInStrip;
            if (stores(pass)) {
                const DataStorage::RectT<int> rect(0, int(y), int(width), int(y) + 1);
                // Fetches the channels written so far before unpack fills in this pass's channel;
                // without it, setData would overwrite them with the values of the previous row
                // left in the buffer.
                if (pass.loadBack)
                    DataStorage::getData(*m_image, rect, m_pixels.data(), pitch, m_format);
                unpack(pass, width, width);
                DataStorage::setData(*m_image, rect, m_pixels.data(), pitch, m_format);
                // Picks rows 0, s, 2s and so on, which is the rounded-up m_previewHeight in total:
                // 10 rows at step 4 give preview rows 0, 1 and 2.
                if (pass.preview && y % m_step == 0) {
                    sampleRow();
                    const DataStorage::RectT<int> previewRect(
                        0, int(previewRow), int(m_previewWidth), int(previewRow) + 1);
                    DataStorage::setData(*m_preview, previewRect, m_previewPixels.data(), previewPitch, m_format);
                    ++previewRow;
                }
            }
            helper.NextStep();
        }
    }

    void walkTiles(const Pass& pass, const ProgressHelper& helper)
    {
        const unsigned tw = m_layout.tileWidth;
        const unsigned tl = m_layout.tileLength;
        const unsigned pitch = unsigned(std::size_t(tw) * m_channels * sizeof(Pixel));
        const unsigned previewPitch = unsigned(std::size_t(tw / m_step) * m_channels * sizeof(Pixel));
        // Counts in 64 bits so that adding a tile side near the top of the range cannot wrap
        // around. Tiles go left to right, then down, as TIFF orders them.
        for (std::uint64_t top = 0; top < m_layout.height; top += tl) {
            for (std::uint64_t left = 0; left < m_layout.width; left += tw) {
                seekNextBlock();
                readBlock();
                if (stores(pass)) {
                    // Spans the whole tile even where it reaches past the image, so the rectangle
                    // keeps matching the full-tile pitch of the buffer.
                    const DataStorage::RectT<int> rect = clampedRect(left, top, left + tw, top + tl);
                    if (pass.loadBack)
                        DataStorage::getData(*m_image, rect, m_pixels.data(), pitch, m_format);
                    unpack(pass, std::size_t(tw) * tl, tw);
                    DataStorage::setData(*m_image, rect, m_pixels.data(), pitch, m_format);
                    if (pass.preview) {
                        sampleTile();
                        // The divisions are exact when the step divides the tile sides. A
                        // 256-pixel tile at left 512 with step 4 lands on preview columns 128 up
                        // to, but not including, 192.
                        const DataStorage::RectT<int> previewRect
                            = clampedRect(left / m_step, top / m_step, (left + tw) / m_step, (top + tl) / m_step);
                        DataStorage::setData(*m_preview, previewRect, m_previewPixels.data(), previewPitch, m_format);
                    }
                }
                helper.NextStep();
            }
        }
    }

    // Pixels 0, s, 2s, ... of the row just unpacked.
    void sampleRow()
    {
        // The last index stays inside the row because the preview width is rounded up: for width
        // 10 and step 4, the source pixels are 0, 4 and 8.
        for (unsigned i = 0; i < m_previewWidth; ++i)
            std::copy_n(m_pixels.data() + std::size_t(i) * m_step * m_channels, m_channels,
                m_previewPixels.data() + std::size_t(i) * m_channels);
    }

    // Tile pixels whose row and column are multiples of s; tile sides are multiples of 16.
    void sampleTile()
    {
        const std::size_t tw = m_layout.tileWidth;
        const std::size_t across = tw / m_step;
        const std::size_t down = m_layout.tileLength / m_step;
        Pixel* out = m_previewPixels.data();
        // Walks the samples in row order and writes them without gaps. With tw 32 and step 4, r =
        // 1 and x = 2 read tile pixel 4 * 32 + 8 = 136.
        for (std::size_t r = 0; r < down; ++r)
            for (std::size_t x = 0; x < across; ++x, out += m_channels)
                std::copy_n(m_pixels.data() + ((r * m_step) * tw + x * m_step) * m_channels, m_channels, out);
    }

    static void fillOpaque(DataStorage::PixelPlane& plane)
    {
        const Pixel opaque = Steps::opaque;
        // A plane without an alpha channel gives null here and is left as it is.
        if (DataStorage::DataChannel* alpha = plane.channelWriteOnly(DataStorage::ChAlpha))
            alpha->fillRect(plane.rect(), &opaque);
    }

    BaseReadWrite& m_io;
    const TiffImageLayout& m_layout;
    TiffReadCursor& m_cursor;
    // Points at the caller's plane, which is not owned; null until makePlanes has run.
    DataStorage::PixelPlane* m_image = nullptr;
    DataStorage::PixelPlane* m_preview = nullptr;
    DataStorage::PixelFormat m_format;
    typename Steps::Rules m_rules;
    // Kept as a member because the rules may point into it, as TiffUnpackRules8 does with
    // palette.data(); it must not change or go away while m_rules is in use.
    typename Steps::PaletteStore m_palette;
    unsigned m_channels = 0;
    bool m_alpha = false;
    unsigned m_step = 1;
    unsigned m_previewWidth = 0;
    unsigned m_previewHeight = 0;
    std::uint64_t m_tilesAcross = 0;
    std::uint64_t m_tilesDown = 0;
    // Elements fetched by one readBlock call: a row for strips, a whole tile with all its depth
    // slices for tiles.
    unsigned m_blockCount = 0;
    std::vector<Element> m_decoded;
    // Interleaved pixels of the current row or tile, m_channels values each; also the buffer that
    // loadBack fills.
    std::vector<Pixel> m_pixels;
    std::vector<Pixel> m_previewPixels;
    std::vector<unsigned char> m_scratch;
};

} // namespace TiffProcessingDetail

// Runs a temporary decoder that lives for this call only. The cursor belongs to the caller, who
// can therefore read the last position even when the decode throws.
template <class Accessor, DataStorage::ChannelType Target>
void TiffDecodeWithPreview(BaseReadWrite& io, const TiffImageLayout& layout, TiffReadCursor& cursor,
    DataStorage::ColorSpace space, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
    unsigned previewSize, DataStorage::ProgressData* progress)
{
    TiffProcessingDetail::PreviewDecoder<Accessor, Target>(io, layout, cursor)
        .run(space, image, preview, previewSize, progress);
}

template <class Accessor, ChannelType Target>
void TiffFileStruct::Processing(
    ColorSpace space, PixelPlane& image, PixelPlane& preview, unsigned previewSize, ProgressData* progress)
{
    TiffImageLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerSample = bitsPerSample;
    layout.samplesPerPixel = samplesPerPixel;
    layout.photometric = int(photometric);
    layout.predictor = predictor;
    layout.planarConfiguration = int(planarConfig);
    layout.sampleFormat = sampleFormat;
    // Only the first extra sample is considered. The -1 for none differs from 0, which in TIFF
    // means an extra sample of unspecified meaning; neither is treated as alpha.
    layout.extraSample = extraSamples.empty() ? -1 : int(extraSamples.front());
    layout.tiled = tiled;
    layout.tileWidth = tileWidth;
    layout.tileLength = tileLength;
    layout.tileDepth = tileDepth;
    layout.rowsPerStrip = rowsPerStrip;
    layout.offsets = offsets;
    layout.colorMap = colorMap;
    TiffReadCursor cursor;
    // The reading position stays in the structure however the decode ends.
    struct KeepCursor
    {
        TiffReadCursor& cursor;
        TiffFileStruct& file;
        ~KeepCursor()
        {
            file.stripIndex = cursor.nextBlock;
            // The row count starts at rowsPerStrip, which TIFF lets be as high as 4294967295 for a
            // single strip, so it is capped before the cast to int.
            file.stripRow = int(std::min<unsigned>(cursor.rowsInStrip, INT_MAX));
        }
    } keep { cursor, *this };
    // The structure is itself the reader passed as io. The call must come after keep is declared,
    // so that its destructor also runs when the decode throws.
    TiffDecodeWithPreview<Accessor, Target>(*this, layout, cursor, space, image, preview, previewSize, progress);
}

} // namespace Nuvra::Document::FileFormat
