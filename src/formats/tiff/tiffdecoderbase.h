#pragma once

// What the two TIFF decode drivers (with a preview plane, and straight into a reduced plane) share:
// the checks of the geometry, the target plane and its transfer format, the passes of each layout,
// reading one strip row or tile from the offsets table through the row codec, and handing it to
// the member's unpacking steps. Included only by the files that instantiate the drivers.
//
// Every count a block read asks for and every size a buffer takes is checked against the planes'
// int coordinates first; the offsets table is never indexed past its end. A seek that fails, a
// block that arrives short and a geometry that cannot be walked are "Read error!".

#include "formats/tiff/tiffprocessing.h"
#include "formats/tiff/tiffunpacksteps.h"

#include "base/progressdata.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/basereadwrite.h"
#include "formats/codecs/basecodec.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"
#include "formats/tiff/tifffilestruct.h"
#include "formats/tiff/tifffloatpredictor.h"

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

inline std::uint64_t checkedCount(std::uint64_t value)
{
    if (value > MaxCount)
        throwReadError();
    return value;
}

// ceil(pixels * bits * samples / 8) in 64 bits.
inline std::uint64_t packedBytes(std::uint64_t pixels, unsigned bits, unsigned samples)
{
    return (pixels * bits * samples + 7) / 8;
}

inline DataStorage::RectT<int> clampedRect(
    std::uint64_t left, std::uint64_t top, std::uint64_t right, std::uint64_t bottom)
{
    const auto c = [](std::uint64_t v) { return int(std::min<std::uint64_t>(v, MaxCount)); };
    return DataStorage::RectT<int>(c(left), c(top), c(right), c(bottom));
}

enum class PassKind { Contiguous, Plane, Palette, PaletteAlpha };

struct Pass
{
    PassKind kind;
    unsigned plane; // sample plane read by the pass
    bool loadBack; // completes channels of pixels that earlier passes wrote
    bool preview; // the pass after which the pixels are complete
};

// The directory values of the structure, for the drivers.
TiffImageLayout layoutOf(const TiffFileStruct& file);

// Leaves the reading position in the structure however the decode ends.
class KeepCursor
{
public:
    explicit KeepCursor(TiffFileStruct& file)
        : m_file(file)
    {
    }
    ~KeepCursor()
    {
        m_file.stripIndex = cursor.nextBlock;
        m_file.stripRow = int(std::min<unsigned>(cursor.rowsInStrip, INT_MAX));
    }
    KeepCursor(const KeepCursor&) = delete;
    KeepCursor& operator=(const KeepCursor&) = delete;

    TiffReadCursor cursor;

private:
    TiffFileStruct& m_file;
};

template <class Accessor, DataStorage::ChannelType Target> class DecoderBase
{
protected:
    using Steps = TiffUnpackSteps<Accessor, Target>;
    using Pixel = typename Steps::Pixel;
    using Element = typename Accessor::Element;

    DecoderBase(BaseReadWrite& io, const TiffImageLayout& layout, TiffReadCursor& cursor)
        : m_io(io)
        , m_layout(layout)
        , m_cursor(cursor)
    {
    }

    void checkImageSize() const
    {
        if (m_layout.width == 0 || m_layout.height == 0 || m_layout.samplesPerPixel == 0)
            throwReadError();
        checkedCount(m_layout.width);
        checkedCount(m_layout.height);
    }

    // Replaces `image` by a zeroed plane of `size` with the standard channels of `space` plus
    // Alpha, and takes the transfer format and unpacking rules from it.
    void adoptPlane(DataStorage::ColorSpace space, DataStorage::PixelPlane& image, DataStorage::SizeT<int> size)
    {
        DataStorage::PixelPlane fresh(DataStorage::ChannelSet::standardChannels(space, true), Target, size);
        image.swap(fresh);
        // ExtraSamples 0 is not known to be alpha: such a sample is skipped like any other extra.
        m_alpha = m_layout.extraSample == 1 || m_layout.extraSample == 2;
        m_format = image.pixelFormat(
            m_alpha ? DataStorage::FilterColor | DataStorage::FilterExtra : DataStorage::FilterColor);
        m_channels = unsigned(m_format.count());
        m_rules = Steps::rules(m_layout, space, m_channels, m_alpha, m_palette);
    }

    bool palette() const { return m_layout.photometric == 3; }
    bool contiguous() const { return m_layout.planarConfiguration == 1; }
    unsigned samplesPerBlock() const { return contiguous() ? m_layout.samplesPerPixel : 1u; }

    std::vector<Pass> passList() const
    {
        std::vector<Pass> passes;
        if (palette()) {
            passes.push_back({ PassKind::Palette, 0, false, contiguous() || !m_alpha });
            if (!contiguous() && m_alpha)
                passes.push_back({ PassKind::PaletteAlpha, 1, true, true });
        } else if (contiguous()) {
            passes.push_back({ PassKind::Contiguous, 0, false, true });
        } else {
            // Strips are walked for every channel, tiles for every stored plane.
            const unsigned planes = m_layout.tiled ? m_layout.samplesPerPixel : m_channels;
            for (unsigned p = 0; p < planes; ++p)
                passes.push_back({ PassKind::Plane, p, true, p + 1 == m_channels });
        }
        return passes;
    }

    // The progress estimate: `perPass` steps for every stored plane.
    int estimate(std::uint64_t perPass) const
    {
        const std::uint64_t passes = contiguous() ? 1u : m_layout.samplesPerPixel;
        return int(std::min<std::uint64_t>(perPass * passes, MaxCount));
    }

    // The decoded-row buffer of the strip walk, with its spare element.
    void prepareRowBlock()
    {
        m_blockCount
            = unsigned(checkedCount(packedBytes(m_layout.width, Accessor::bits, samplesPerBlock()) / sizeof(Element)));
        m_decoded.assign(std::size_t(m_blockCount) + 1, Element());
    }

    // The decoded-tile buffer of the tile walk, with its spare element, once the sides are sound.
    void prepareTileBlock()
    {
        const unsigned tw = m_layout.tileWidth;
        const unsigned tl = m_layout.tileLength;
        if (tw == 0 || tl == 0 || tw % TileGranule != 0 || tl % TileGranule != 0)
            throwReadError();
        const std::uint64_t depth = std::max(m_layout.tileDepth, 1u);
        const std::uint64_t rowBytes = packedBytes(tw, Accessor::bits, samplesPerBlock());
        m_blockCount = unsigned(checkedCount(depth * tl * rowBytes / sizeof(Element)));
        m_tilesAcross = (std::uint64_t(m_layout.width) + tw - 1) / tw;
        m_tilesDown = (std::uint64_t(m_layout.height) + tl - 1) / tl;
        m_decoded.assign(std::size_t(m_blockCount) + 1, Element());
    }

    // Rows of target pixels, zeroed, once a row's bytes fit the pitch of a transfer.
    std::vector<Pixel> pixelBuffer(std::uint64_t pixelsPerRow, std::uint64_t rows) const
    {
        checkedCount(pixelsPerRow * m_channels * sizeof(Pixel));
        checkedCount(pixelsPerRow * rows * m_channels * sizeof(Pixel));
        return std::vector<Pixel>(std::size_t(pixelsPerRow * rows * m_channels), Pixel());
    }

    void releaseDecoded()
    {
        std::vector<Element>().swap(m_decoded);
        std::vector<unsigned char>().swap(m_scratch);
    }

    // Seeks to the next block of the offsets table and restarts the codec there.
    void seekNextBlock()
    {
        if (m_cursor.nextBlock >= m_layout.offsets.size())
            throwReadError();
        const std::uint32_t offset = m_layout.offsets[m_cursor.nextBlock++];
        if (!m_io.Seek(offset))
            throwReadError();
        if (const auto codec = m_io.GetCodec())
            codec->Reset();
    }

    void readBlock()
    {
        const std::size_t rowElements
            = m_layout.tiled ? std::size_t(m_layout.tileWidth) * samplesPerBlock() : std::size_t(m_blockCount);
        if (!TiffReadBlock(m_io, m_decoded.data(), m_blockCount, m_layout.predictor == 3, rowElements,
                samplesPerBlock(), m_scratch))
            throwReadError();
    }

    // The taken pixels of the decoded block into `out`, then the colour fix-ups of the pass over
    // the take's target pixels.
    void unpack(const Pass& pass, const TiffTake& take, Pixel* out) const
    {
        const Element* decoded = m_decoded.data();
        const std::size_t pixels = take.targetPixels();
        switch (pass.kind) {
        case PassKind::Contiguous:
            Steps::contiguous(m_rules, decoded, take, out);
            Steps::finish(m_rules, out, pixels, -1);
            break;
        case PassKind::Plane:
            Steps::plane(m_rules, decoded, take, pass.plane, out);
            Steps::finish(m_rules, out, pixels, int(pass.plane));
            break;
        case PassKind::Palette:
            Steps::palette(m_rules, decoded, take, contiguous(), out);
            break;
        case PassKind::PaletteAlpha:
            Steps::paletteAlpha(m_rules, decoded, take, out);
            break;
        }
    }

    // A plane pass beyond the target's channels only keeps the walk through the offsets table.
    bool stores(const Pass& pass) const { return pass.kind != PassKind::Plane || pass.plane < m_channels; }

    // The staging buffer of a strip walk over `width` pixels: one band of up to TileSide rows.
    std::vector<Pixel> bandBuffer(unsigned width, unsigned height) const
    {
        checkedCount(std::uint64_t(width) * m_channels * sizeof(Pixel));
        const std::size_t rows = std::min<unsigned>(height, DataStorage::TileSide);
        return std::vector<Pixel>(std::size_t(width) * m_channels * rows, Pixel());
    }

    // Rows [0, height) of `plane` in bands of one tile row: `row(y, pixels)` fills plane row y, the
    // band is stored as one rectangle, so each tile is opened once per band and channel and its first
    // write covers it whole. A pass that completes channels loads the band back first. The rows done
    // before a failure (or a cancel from the progress) are stored before it leaves, as they were when
    // stored one by one.
    template <class RowFn>
    void walkBands(DataStorage::PixelPlane& plane, unsigned width, unsigned height, const Pass& pass,
        std::vector<Pixel>& band, const ProgressHelper& helper, RowFn&& row)
    {
        const std::size_t rowPixels = std::size_t(width) * m_channels;
        const unsigned pitch = unsigned(rowPixels * sizeof(Pixel));
        const bool store = stores(pass);
        for (unsigned top = 0; top < height; top += DataStorage::TileSide) {
            const unsigned rows = std::min<unsigned>(DataStorage::TileSide, height - top);
            const auto rect
                = [&](unsigned count) { return DataStorage::RectT<int>(0, int(top), int(width), int(top + count)); };
            if (store && pass.loadBack)
                DataStorage::getData(plane, rect(rows), band.data(), pitch, m_format);
            unsigned done = 0;
            try {
                while (done < rows) {
                    row(top + done, band.data() + done * rowPixels);
                    ++done;
                    helper.NextStep();
                }
            } catch (...) {
                if (store)
                    DataStorage::setData(plane, rect(done), band.data(), pitch, m_format);
                throw;
            }
            if (store)
                DataStorage::setData(plane, rect(rows), band.data(), pitch, m_format);
        }
    }

    static void fillOpaque(DataStorage::PixelPlane& plane)
    {
        const Pixel opaque = Steps::opaque;
        if (DataStorage::DataChannel* alpha = plane.channelWriteOnly(DataStorage::ChAlpha))
            alpha->fillRect(plane.rect(), &opaque);
    }

    BaseReadWrite& m_io;
    const TiffImageLayout& m_layout;
    TiffReadCursor& m_cursor;
    DataStorage::PixelFormat m_format;
    typename Steps::Rules m_rules;
    typename Steps::PaletteStore m_palette;
    unsigned m_channels = 0;
    bool m_alpha = false;
    std::uint64_t m_tilesAcross = 0;
    std::uint64_t m_tilesDown = 0;
    unsigned m_blockCount = 0;
    std::vector<Element> m_decoded;
    std::vector<unsigned char> m_scratch;
};

} // namespace TiffProcessingDetail

} // namespace Nuvra::Document::FileFormat
