#pragma once

// The body of TiffDecodeScaled, included only by the files that instantiate its members.
//
// Strips: every taken row (0, s, 2s, ...) is decoded and unpacked at its taken pixels; the s - 1
// rows after it pass through the codec unpacked; nothing below the last taken row is read. Tiles
// are walked in the file's order, and a tile's taken pixels are those whose image column and row
// are multiples of s, so every scale takes the same pixels as the strips, whether or not it
// divides the tile sides; a tile holding none of them is not read.

#include "formats/tiff/tiffdecoderbase.h"

namespace Nuvra::Document::FileFormat {

namespace TiffProcessingDetail {

// ceil(a / b) for b > 0.
inline std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b)
{
    return (a + b - 1) / b;
}

template <class Accessor, DataStorage::ChannelType Target> class ScaledDecoder : private DecoderBase<Accessor, Target>
{
    using Base = DecoderBase<Accessor, Target>;
    using Base::m_channels;
    using Base::m_cursor;
    using Base::m_format;
    using Base::m_layout;
    using typename Base::Pixel;

public:
    ScaledDecoder(BaseReadWrite& io, const TiffImageLayout& layout, TiffReadCursor& cursor)
        : Base(io, layout, cursor)
    {
    }

    void run(DataStorage::ColorSpace space, DataStorage::PixelPlane& image, unsigned scale,
        DataStorage::ProgressData* progress)
    {
        this->checkImageSize();
        m_scale = std::max(scale, 1u);
        m_width = unsigned(ceilDiv(m_layout.width, m_scale));
        m_height = unsigned(ceilDiv(m_layout.height, m_scale));
        this->adoptPlane(space, image, DataStorage::SizeT<int>(int(m_width), int(m_height)));
        m_image = &image;
        m_cursor.nextBlock = 0;

        DataStorage::ProgressDataIsolation isolation(progress);
        const ProgressHelper helper(progress);
        const std::vector<Pass> passes = this->passList();
        if (m_layout.tiled)
            prepareTiles();
        else
            prepareStrips();
        helper.setEstimate(this->estimate(m_layout.tiled ? this->m_tilesAcross * this->m_tilesDown : m_height));
        for (const Pass& pass : passes) {
            if (m_layout.tiled)
                walkTiles(pass, helper);
            else
                walkStrips(pass, helper);
        }
        this->releaseDecoded();
        std::vector<Pixel>().swap(m_staging);
        if (!this->m_alpha)
            Base::fillOpaque(image);
    }

private:
    void prepareStrips()
    {
        this->prepareRowBlock();
        m_stagingWidth = m_width;
        m_staging = this->bandBuffer(m_width, m_height);
    }

    // The staging tile holds the most taken pixels a tile can have: ceil(side / s) a side.
    void prepareTiles()
    {
        this->prepareTileBlock();
        m_stagingWidth = unsigned(ceilDiv(m_layout.tileWidth, m_scale));
        m_staging = this->pixelBuffer(m_stagingWidth, ceilDiv(m_layout.tileLength, m_scale));
    }

    unsigned pitch() const { return unsigned(std::size_t(m_stagingWidth) * m_channels * sizeof(Pixel)); }

    // Strips of one plane: ceil(H / RowsPerStrip), one when RowsPerStrip is 0 or reaches H.
    std::uint64_t stripsPerPlane() const
    {
        const unsigned rows = m_layout.rowsPerStrip;
        return rows == 0 || rows >= m_layout.height ? 1u : ceilDiv(m_layout.height, rows);
    }

    // A later plane's pass starts at that plane's first strip: the pass before it may have stopped
    // above its plane's last strip.
    void startPlane(const Pass& pass)
    {
        if (pass.kind == PassKind::Plane || pass.kind == PassKind::PaletteAlpha)
            m_cursor.nextBlock = unsigned(std::min<std::uint64_t>(pass.plane * stripsPerPlane(), UINT_MAX));
        m_cursor.rowsInStrip = m_layout.rowsPerStrip;
    }

    // One strip row through the codec, opening the next strip when the current one is done.
    void readStripRow()
    {
        if (m_cursor.rowsInStrip == m_layout.rowsPerStrip) {
            m_cursor.rowsInStrip = 0;
            this->seekNextBlock();
        }
        this->readBlock();
        ++m_cursor.rowsInStrip;
    }

    // The s - 1 rows after a taken row pass through the codec before the next one is read.
    void walkStrips(const Pass& pass, const ProgressHelper& helper)
    {
        startPlane(pass);
        const TiffTake take { m_layout.width, 0, 1, 0, m_width, m_scale, m_width };
        const bool store = this->stores(pass);
        this->walkBands(*m_image, m_width, m_height, pass, m_staging, helper, [&](unsigned y, Pixel* pixels) {
            if (y > 0)
                for (unsigned dropped = 1; dropped < m_scale; ++dropped)
                    readStripRow();
            readStripRow();
            if (store)
                this->unpack(pass, take, pixels);
        });
    }

    // Taken image coordinates in [from, to) of one side: reduced coordinates [first, end).
    struct Span
    {
        std::uint64_t first;
        std::uint64_t end;
    };
    Span takenIn(std::uint64_t from, std::uint64_t to, std::uint64_t size) const
    {
        return { ceilDiv(from, m_scale), ceilDiv(std::min(to, size), m_scale) };
    }

    void walkTiles(const Pass& pass, const ProgressHelper& helper)
    {
        const std::uint64_t tw = m_layout.tileWidth;
        const std::uint64_t tl = m_layout.tileLength;
        for (std::uint64_t top = 0; top < m_layout.height; top += tl) {
            const Span rows = takenIn(top, top + tl, m_layout.height);
            for (std::uint64_t left = 0; left < m_layout.width; left += tw) {
                const Span columns = takenIn(left, left + tw, m_layout.width);
                if (rows.first < rows.end && columns.first < columns.end) {
                    this->seekNextBlock();
                    this->readBlock();
                    if (this->stores(pass))
                        storeTile(pass, rows, columns, left, top);
                } else {
                    skipBlock();
                }
                helper.NextStep();
            }
        }
    }

    // A tile without a taken pixel keeps its place in the offsets table unread.
    void skipBlock()
    {
        if (m_cursor.nextBlock >= m_layout.offsets.size())
            throwReadError();
        ++m_cursor.nextBlock;
    }

    void storeTile(const Pass& pass, const Span& rows, const Span& columns, std::uint64_t left, std::uint64_t top)
    {
        const TiffTake take { m_layout.tileWidth, std::size_t(rows.first * m_scale - top),
            std::size_t(rows.end - rows.first), std::size_t(columns.first * m_scale - left),
            std::size_t(columns.end - columns.first), m_scale, m_stagingWidth };
        const DataStorage::RectT<int> rect = clampedRect(columns.first, rows.first, columns.end, rows.end);
        if (pass.loadBack)
            DataStorage::getData(*m_image, rect, m_staging.data(), pitch(), m_format);
        this->unpack(pass, take, m_staging.data());
        DataStorage::setData(*m_image, rect, m_staging.data(), pitch(), m_format);
    }

    DataStorage::PixelPlane* m_image = nullptr;
    unsigned m_scale = 1;
    unsigned m_width = 0;
    unsigned m_height = 0;
    unsigned m_stagingWidth = 0;
    std::vector<Pixel> m_staging;
};

} // namespace TiffProcessingDetail

template <class Accessor, DataStorage::ChannelType Target>
void TiffDecodeScaled(BaseReadWrite& io, const TiffImageLayout& layout, TiffReadCursor& cursor,
    DataStorage::ColorSpace space, DataStorage::PixelPlane& image, unsigned scale, DataStorage::ProgressData* progress)
{
    TiffProcessingDetail::ScaledDecoder<Accessor, Target>(io, layout, cursor).run(space, image, scale, progress);
}

template <class Accessor, ChannelType Target>
void TiffFileStruct::Processing(ColorSpace space, PixelPlane& image, unsigned scale, ProgressData* progress)
{
    const TiffImageLayout layout = TiffProcessingDetail::layoutOf(*this);
    TiffProcessingDetail::KeepCursor keep(*this);
    TiffDecodeScaled<Accessor, Target>(*this, layout, keep.cursor, space, image, scale, progress);
}

} // namespace Nuvra::Document::FileFormat
