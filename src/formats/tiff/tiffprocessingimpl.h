/*
 * Decodes a TIFF image in one go into a full-size plane and a smaller preview plane. The run fixes
 * the sampling step, creates both planes, sizes the buffers and then walks the strips or tiles
 * once per pass. Each walk moves the shared cursor to the next block and decodes it; when the pass
 * stores, the samples are unpacked into a pixel buffer, and a pass that feeds the preview copies
 * pixels at the step's spacing from that same buffer. The preview therefore needs no second read
 * of the file. The entry points at the end supply the layout and the cursor.
 */
#pragma once

// The body of TiffDecodeWithPreview, included only by the files that instantiate its members.

#include "formats/rowbandwriter.h"
#include "formats/tiff/tiffdecoderbase.h"

#include <optional>

namespace Nuvra::Document::FileFormat {

namespace TiffProcessingDetail {

// Does not own the planes it fills: m_image and m_preview point at the caller's objects and stay
// null until makePlanes has run, so the walks must come after it.
template <class Accessor, DataStorage::ChannelType Target> class PreviewDecoder : private DecoderBase<Accessor, Target>
{
    using Base = DecoderBase<Accessor, Target>;
    using Base::m_channels;
    using Base::m_format;
    using Base::m_layout;
    using typename Base::Pixel;

public:
    PreviewDecoder(BaseReadWrite& io, const TiffImageLayout& layout, TiffReadCursor& cursor)
        : Base(io, layout, cursor)
    {
    }

    void run(DataStorage::ColorSpace space, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
        unsigned previewSize, DataStorage::ProgressData* progress)
    {
        // Has to come first, because the sums and int casts that follow do no range check of their
        // own.
        this->checkImageSize();
        m_step = TiffFileStruct::PreviewStep(m_layout.width, m_layout.height, previewSize);
        // Rounded up so that an incomplete last step still yields a pixel: 10 columns at step 4
        // make 3 preview columns, taken from columns 0, 4 and 8.
        m_previewWidth = (m_layout.width + m_step - 1) / m_step;
        m_previewHeight = (m_layout.height + m_step - 1) / m_step;
        makePlanes(space, image, preview);
        // Set once and not for each pass, so a later pass carries on with the blocks where the
        // previous one left the cursor.
        this->m_cursor.nextBlock = 0;

        DataStorage::ProgressDataIsolation isolation(progress);
        const ProgressHelper helper(progress);
        const std::vector<Pass> passes = this->passList();
        if (m_layout.tiled)
            prepareTiles();
        else
            prepareStrips();
        // For a tiled image the estimate is made in tiles, matching the one NextStep that
        // walkTiles makes per tile.
        helper.setEstimate(this->estimate(m_layout.tiled ? this->m_tilesAcross * this->m_tilesDown : m_layout.height));
        for (const Pass& pass : passes) {
            if (m_layout.tiled)
                walkTiles(pass, helper);
            else
                walkStrips(pass, helper);
        }
        // Filling the alpha needs none of the decode buffers, so their memory goes first.
        releaseBuffers();
        // Must follow the last pass, since the passes write to the same planes.
        if (!this->m_alpha) {
            Base::fillOpaque(*m_image);
            Base::fillOpaque(*m_preview);
        }
    }

private:
    void makePlanes(DataStorage::ColorSpace space, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview)
    {
        this->adoptPlane(space, image, DataStorage::SizeT<int>(int(m_layout.width), int(m_layout.height)));
        // Built aside and swapped in, so a failure while creating it leaves the caller's preview
        // as it was; the old contents go when this function returns.
        DataStorage::PixelPlane reduced(DataStorage::ChannelSet::standardChannels(space, true), Target,
            DataStorage::SizeT<int>(int(m_previewWidth), int(m_previewHeight)));
        preview.swap(reduced);
        m_image = &image;
        m_preview = &preview;
    }

    void prepareStrips()
    {
        this->prepareRowBlock();
        m_pixels = this->bandBuffer(m_layout.width, m_layout.height);
        // Called for its check alone: the result is dropped, and walkStrips later narrows the same
        // product to unsigned without looking again.
        checkedCount(std::uint64_t(m_previewWidth) * m_channels * sizeof(Pixel)); // the preview rows' pitch
    }

    void prepareTiles()
    {
        this->prepareTileBlock();
        m_pixels = this->pixelBuffer(m_layout.tileWidth, m_layout.tileLength);
        // Both divisions are exact, as the step is at most 8: a 256 by 256 tile at step 8 needs 32
        // by 32 preview pixels.
        m_previewPixels = this->pixelBuffer(m_layout.tileWidth / m_step, m_layout.tileLength / m_step);
    }

    void releaseBuffers()
    {
        this->releaseDecoded();
        // Swapping with an empty temporary gives the memory back at once; clear() would keep the
        // capacity.
        std::vector<Pixel>().swap(m_pixels);
        std::vector<Pixel>().swap(m_previewPixels);
    }

    // Preview rows are sampled from the completed image rows and collected in a band of their own.
    void walkStrips(const Pass& pass, const ProgressHelper& helper)
    {
        const unsigned width = m_layout.width;
        TiffReadCursor& cursor = this->m_cursor;
        // Makes the first row of every pass look like the end of a strip, so that a block is
        // sought at once. With 16 rows a strip and 40 rows, blocks are sought at rows 0, 16 and
        // 32, and the short last strip does not upset the next pass.
        cursor.rowsInStrip = m_layout.rowsPerStrip;
        const bool store = this->stores(pass);
        std::optional<RowBandWriter> previewRows;
        if (store && pass.preview)
            previewRows.emplace(
                *m_preview, m_format, unsigned(std::size_t(m_previewWidth) * m_channels * sizeof(Pixel)));
        try {
            this->walkBands(*m_image, width, m_layout.height, pass, m_pixels, helper, [&](unsigned y, Pixel* pixels) {
                if (cursor.rowsInStrip == m_layout.rowsPerStrip) {
                    cursor.rowsInStrip = 0;
                    this->seekNextBlock();
                }
                this->readBlock();
                ++cursor.rowsInStrip;
                // Rows the pass does not store are still read, which keeps the cursor in step for
                // the passes after it.
                if (!store)
                    return;
                this->unpack(pass, TiffTake::whole(1, width), pixels);
                // Image row y becomes preview row y / m_step: at step 4, rows 0, 4 and 8 become 0,
                // 1 and 2.
                if (previewRows && y % m_step == 0)
                    sampleRow(pixels, reinterpret_cast<Pixel*>(previewRows->row(int(y / m_step))));
            });
        } catch (...) {
            // When decoding fails midway, the preview rows sampled so far are still handed over
            // before the exception goes on to the caller.
            if (previewRows)
                previewRows->flush();
            throw;
        }
        if (previewRows)
            previewRows->flush();
    }

    void walkTiles(const Pass& pass, const ProgressHelper& helper)
    {
        const unsigned tw = m_layout.tileWidth;
        const unsigned tl = m_layout.tileLength;
        // Distance between rows in the tile buffer, which stays a full tile width even where the
        // tile sticks out of the image.
        const unsigned pitch = unsigned(std::size_t(tw) * m_channels * sizeof(Pixel));
        const unsigned previewPitch = unsigned(std::size_t(tw / m_step) * m_channels * sizeof(Pixel));
        // The counters are 64-bit so that stepping past the last edge cannot wrap around and
        // restart the loop.
        for (std::uint64_t top = 0; top < m_layout.height; top += tl) {
            for (std::uint64_t left = 0; left < m_layout.width; left += tw) {
                this->seekNextBlock();
                this->readBlock();
                if (this->stores(pass)) {
                    const DataStorage::RectT<int> rect = clampedRect(left, top, left + tw, top + tl);
                    // The write below stores whole pixels, so a pass with loadBack first fetches
                    // what the plane holds; channels that unpack leaves alone then go back
                    // unchanged.
                    if (pass.loadBack)
                        DataStorage::getData(*m_image, rect, m_pixels.data(), pitch, m_format);
                    this->unpack(pass, TiffTake::whole(tl, tw), m_pixels.data());
                    DataStorage::setData(*m_image, rect, m_pixels.data(), pitch, m_format);
                    if (pass.preview) {
                        sampleTile();
                        // The tile's corner divides evenly by the step: a tile at column 256 lands
                        // at preview column 64 when the step is 4.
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
    void sampleRow(const Pixel* row, Pixel* out) const
    {
        // The last column read, (m_previewWidth - 1) * m_step, lies inside the row because the
        // preview width was rounded up from it.
        for (unsigned i = 0; i < m_previewWidth; ++i)
            std::copy_n(row + std::size_t(i) * m_step * m_channels, m_channels, out + std::size_t(i) * m_channels);
    }

    // Tile pixels whose row and column are multiples of s; tile sides are multiples of 16.
    void sampleTile()
    {
        // Samples the whole tile, including any part beyond the image, into tightly packed rows
        // whose length matches previewPitch in walkTiles.
        const std::size_t tw = m_layout.tileWidth;
        const std::size_t across = tw / m_step;
        const std::size_t down = m_layout.tileLength / m_step;
        Pixel* out = m_previewPixels.data();
        for (std::size_t r = 0; r < down; ++r)
            for (std::size_t x = 0; x < across; ++x, out += m_channels)
                std::copy_n(m_pixels.data() + ((r * m_step) * tw + x * m_step) * m_channels, m_channels, out);
    }

    DataStorage::PixelPlane* m_image = nullptr;
    DataStorage::PixelPlane* m_preview = nullptr;
    unsigned m_step = 1;
    unsigned m_previewWidth = 0;
    unsigned m_previewHeight = 0;
    std::vector<Pixel> m_pixels;
    std::vector<Pixel> m_previewPixels;
};

} // namespace TiffProcessingDetail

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
    const TiffImageLayout layout = TiffProcessingDetail::layoutOf(*this);
    // Must outlive the decode, because the decoder is handed a reference to its cursor.
    TiffProcessingDetail::KeepCursor keep(*this);
    TiffDecodeWithPreview<Accessor, Target>(*this, layout, keep.cursor, space, image, preview, previewSize, progress);
}

} // namespace Nuvra::Document::FileFormat
