// The row converters and the image readers and writer of PngFileStruct: unfiltered rows to
// planes (with widening, palette look-up, transparency, Adam7 placement and reduction) and plane
// rows to the row filter.

#include "formats/png/pngfilestruct.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/codecs/pngzipcodec.h"
#include "formats/fileformaterror.h"
#include "formats/png/pngproxy.h"
#include "formats/progresshelper.h"
#include "formats/samplearrays.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// Maps a pass to the full image: pixel k of pass row r lies at column firstColumn + k * columnStep
// and row firstRow + r * rowStep.
struct Adam7Pass
{
    unsigned firstColumn, firstRow, columnStep, rowStep;
};

// The entries stand in the order in which the passes are stored. passesForScale and refillsRows
// rely on these indices, so the table must not be reordered.
constexpr Adam7Pass Adam7[7] = {
    { 0, 0, 8, 8 },
    { 4, 0, 8, 8 },
    { 0, 4, 4, 8 },
    { 2, 0, 4, 4 },
    { 0, 2, 2, 4 },
    { 1, 0, 2, 2 },
    { 0, 1, 1, 2 },
};

// Counts a started step as a row: height 13 with first row 4 and step 8 gives (13 - 4 + 7) / 8 =
// 2, rows 4 and 12. The comparison comes first because the unsigned subtraction would wrap for a
// height below the first row.
unsigned passRows(const Adam7Pass& pass, unsigned height)
{
    return height > pass.firstRow ? (height - pass.firstRow + pass.rowStep - 1) / pass.rowStep : 0;
}

// Works like passRows. An image 3 pixels wide has no column in the second pass, which starts at
// column 4, so the result is 0 and the callers skip the pass.
unsigned passColumns(const Adam7Pass& pass, unsigned width)
{
    return width > pass.firstColumn ? (width - pass.firstColumn + pass.columnStep - 1) / pass.columnStep : 0;
}

// Passes 1 to this hold every pixel whose column and row are multiples of the scale.
unsigned passesForScale(unsigned scale)
{
    // At scale 4, for example, the first three passes supply columns 0, 4, 8 and so on of rows 0,
    // 4, 8 and so on. Scale 8 falls to the default, as the first pass alone holds every eighth
    // pixel of every eighth row.
    switch (scale) {
    case 1:
        return 7;
    case 2:
        return 5;
    case 4:
        return 3;
    default:
        return 1;
    }
}

// Passes 2, 4 and 6 fill rows that earlier passes have partly stored.
bool refillsRows(unsigned passIndex)
{
    // The index counts from 0, so odd values are the even-numbered passes. Index 1 adds columns 4,
    // 12 and so on to rows 0, 8 and so on, where the first pass has already put columns 0, 8 and
    // so on.
    return passIndex % 2 == 1;
}

// Rounds up so that a last incomplete step keeps its first pixel: size 10 at scale 4 gives 3, for
// pixels 0, 4 and 8.
unsigned reduced(unsigned size, unsigned scale)
{
    return (size + scale - 1) / scale;
}

// Both readers call this when ReadScanLine reports failure. Without interlacing, their handlers
// store the finished rows before the exception leaves.
[[noreturn]] void failTruncated()
{
    throw FileFormatError::translated("Image data is truncated!");
}

// Turns pixel k of an unfiltered row into c plane elements.
template <class T, class A> class PixelConverter
{
public:
    using Raw = typename A::Raw;
    // The opaque alpha value in the element type of the output.
    static constexpr unsigned Max = sizeof(T) == 1 ? 255u : 65535u;

    // The key is used only where alpha is wanted and the colour type has neither a palette nor its
    // own alpha channel. Members are initialised in declaration order and m_key reads m_palette,
    // so m_palette must stay declared before it.
    PixelConverter(PngFileStruct& file, bool alpha)
        : m_file(file)
        , m_alpha(alpha)
        , m_samples(file.samplesPerPixel)
        , m_palette(file.colorType & PngFileStruct::ColorPalette)
        , m_rgb(file.colorSpace == CsRGB)
        , m_key(alpha && !m_palette && !(file.colorType & PngFileStruct::ColorAlpha))
    {
        // Decides what happens to pixels that match the key colour: replacement by the background,
        // or full transparency. Palette pixels never take that path.
        if (!m_palette)
            m_background = file.ReadbKGD();
    }

    // Elements per output pixel, 4 for RGB with alpha and 1 for plain gray. It has to agree with
    // the PixelFormat that the readers pass to setData, or rows would be misread.
    unsigned channels() const { return (m_rgb ? 3u : 1u) + (m_alpha ? 1u : 0u); }

    // 8-bit samples of a colour type that stores its own channels: the unfiltered row's bytes are
    // the pixels.
    bool copiesSamples() const
    {
        // A palette or key needs a look at each pixel, and the sample count must equal the
        // output's channels, as a plain copy can neither add nor drop one.
        return std::is_same_v<A, LoadArray8> && std::is_same_v<T, unsigned char> && !m_palette && !m_key
            && m_samples == channels();
    }

    // Pixels [0, n) of an unfiltered row, pixel k from raw pixel k * step.
    void convertRow(const Raw* raw, unsigned n, unsigned step, T* out) const
    {
        if (step == 1 && copiesSamples()) {
            std::memcpy(out, raw, std::size_t(n) * m_samples * sizeof(T));
            return;
        }
        // With step 4, output pixel 3 comes from raw pixel 12 and starts at element 3 *
        // channels().
        for (unsigned x = 0; x < n; ++x)
            convert(raw, x * step, &out[size_t(x) * channels()]);
    }

    // Here k counts pixels, while A::Get takes a sample index. Palette pixels have one sample, so
    // k serves directly; otherwise it is multiplied by the samples per pixel, and RGBA pixel 2
    // reads samples 8 to 11.
    void convert(const Raw* raw, unsigned k, T* out) const
    {
        if (m_palette)
            convertIndex(A::Get(raw, k), out);
        else if (m_key)
            convertKeyed(raw, k, out);
        else {
            for (unsigned j = 0; j < m_samples; ++j)
                out[j] = T(A::Widen(A::Get(raw, k * m_samples + j)));
        }
    }

private:
    void convertIndex(unsigned index, T* out) const
    {
        // An index without an entry takes entry 0 (black without a palette).
        if (index >= m_file.palette.size())
            index = 0;
        const RGBstruct entry = m_file.palette.empty() ? RGBstruct() : m_file.palette[index];
        T* at = out;
        *at++ = T(entry.red);
        // Without RGB output, the entry's red component alone becomes the pixel's value.
        if (m_rgb) {
            *at++ = T(entry.green);
            *at++ = T(entry.blue);
        }
        // Entries beyond the end of the alpha table are opaque. An index that was reset to 0 above
        // takes the alpha of entry 0 as well as its colour.
        if (m_alpha)
            *at = T(index < m_file.paletteAlpha.size() ? m_file.paletteAlpha[index] : Max);
    }

    // The background value in the image's sample scale, widened like a sample.
    static T widenBackground(unsigned value)
    {
        // Keeps only the bits a sample can hold: for 4-bit samples the mask is 15, so a value of
        // 18 becomes 2 before it is widened.
        constexpr unsigned mask = A::Bits == 16 ? 0xFFFFu : (1u << A::Bits) - 1;
        return T(A::Widen(value & mask));
    }

    // Compares the raw samples before widening, so the key must be in the image's own scale: a
    // 2-bit gray of 3 matches a key of 3, whatever value it widens to. In RGB, all three samples
    // have to match.
    void convertKeyed(const Raw* raw, unsigned k, T* out) const
    {
        const unsigned first = k * m_samples;
        bool match;
        if (m_rgb) {
            const unsigned r = A::Get(raw, first), g = A::Get(raw, first + 1), b = A::Get(raw, first + 2);
            match = r == m_file.transparentRed && g == m_file.transparentGreen && b == m_file.transparentBlue;
            out[0] = T(A::Widen(r));
            out[1] = T(A::Widen(g));
            out[2] = T(A::Widen(b));
        } else {
            const unsigned v = A::Get(raw, first);
            match = v == m_file.transparentGray;
            out[0] = T(A::Widen(v));
        }
        // The alpha element follows the colour elements. It exists here because m_key is set only
        // when alpha is requested.
        T& alpha = out[m_rgb ? 3 : 1];
        alpha = T(Max);
        if (!match)
            return;
        // Without a background the matching pixel keeps its colour and becomes transparent. With
        // one it takes the background colour and stays opaque.
        if (!m_background) {
            alpha = 0;
        } else if (m_rgb) {
            out[0] = widenBackground(m_file.backgroundRed);
            out[1] = widenBackground(m_file.backgroundGreen);
            out[2] = widenBackground(m_file.backgroundBlue);
        } else {
            out[0] = widenBackground(m_file.backgroundGray);
        }
    }

    PngFileStruct& m_file;
    bool m_alpha;
    unsigned m_samples;
    bool m_palette;
    bool m_rgb;
    bool m_key;
    bool m_background = false;
};

// Installs the inflating codec over a proxy of the image data, and a plain codec again when the
// read ends in any way, before the proxy goes.
class InflateScope
{
public:
    // The codec keeps a pointer to m_proxy, so the proxy is built first, in the initialiser list,
    // and the object must live for as long as rows are read.
    explicit InflateScope(PngFileStruct& file)
        : m_file(file)
        , m_proxy(file.device(), file.idatPositions())
    {
        m_file.SetCodec(std::make_shared<Codecs::PngZipCodec>(&m_proxy, file.cgbi, -1));
    }
    // A destructor's body runs before the members are destroyed, so the codec is replaced while
    // m_proxy still exists.
    ~InflateScope() { m_file.SetCodec(std::make_shared<Codecs::BaseCodec>(&m_file)); }
    // A copy would replace the file's codec on its own destruction, while the first object was
    // still in use for reading.
    InflateScope(const InflateScope&) = delete;
    InflateScope& operator=(const InflateScope&) = delete;

private:
    PngFileStruct& m_file;
    PngProxy m_proxy;
};

// Needed after a read without alpha: the readers create their planes with an alpha channel, but
// the format they pass to setData then leaves it out.
template <class T> void fillOpaque(PixelPlane& plane)
{
    const T max = sizeof(T) == 1 ? T(255) : T(65535);
    plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &max);
}

// Whether every tile of the band of tile row `band` is uniform in each of the format's channels:
// the rows of such a band are all alike.
bool uniformBand(const PixelPlane& plane, const PixelFormat& format, int band)
{
    // Tiles are numbered row by row, so the band starts at band * tilesAcross(). A missing channel
    // counts as not uniform, which makes the writer fetch every row.
    for (const Channel code : format.channels()) {
        const DataChannel* channel = plane.channelReadOnly(code);
        if (!channel)
            return false;
        for (int x = 0; x < channel->tilesAcross(); ++x)
            if (!channel->isTileMonotone(band * channel->tilesAcross() + x))
                return false;
    }
    return true;
}

// The right and bottom edges are exclusive, so y to y + 1 covers a single row.
RectT<int> rowRect(unsigned y, unsigned width)
{
    return RectT<int>(0, int(y), int(width), int(y) + 1);
}

// Rows in a band of one tile row: a tile is opened, written and examined for uniformity once per
// band instead of once per row, and a band of whole tiles takes fresh tiles without copying the
// shared zero tile. Rows go into the plane in order; those finished are stored before any failure
// leaves (store() in the handler), as they were when stored one by one.
template <class T> class RowBand
{
public:
    // Matching the tile side keeps each full band aligned to one tile row, since the bands start
    // at row 0.
    static constexpr unsigned Rows = DataStorage::TileSide;

    // An image lower than a tile gets a buffer of its own height, but never fewer than one row.
    // The size of m_band is computed from m_rowElements and m_rows, which must therefore stay
    // declared before it.
    RowBand(PixelPlane& plane, const PixelFormat& format, unsigned width, unsigned channels, unsigned height)
        : m_plane(plane)
        , m_format(format)
        , m_width(width)
        , m_rowElements(std::size_t(width) * channels)
        , m_rows(std::max(1u, std::min(Rows, height)))
        , m_band(m_rowElements * m_rows, T(0))
    {
    }

    // The next row to fill; finished() hands it over.
    T* row() { return m_band.data() + std::size_t(m_filled) * m_rowElements; }
    void finished()
    {
        // Storing as soon as the band is full leaves room for at least one more row whenever row()
        // is called.
        if (++m_filled == m_rows)
            store();
    }
    void store()
    {
        // Makes the closing call after a loop do nothing when the last band was already stored.
        if (m_filled == 0)
            return;
        // Only rows handed over by finished() are stored, so a row that was being filled when a
        // failure came is left out.
        setData(m_plane, RectT<int>(0, int(m_top), int(m_width), int(m_top + m_filled)), m_band.data(),
            unsigned(m_rowElements * sizeof(T)), m_format);
        m_top += m_filled;
        m_filled = 0;
    }

private:
    PixelPlane& m_plane;
    const PixelFormat& m_format;
    unsigned m_width;
    std::size_t m_rowElements;
    unsigned m_rows;
    std::vector<T> m_band;
    unsigned m_top = 0;
    unsigned m_filled = 0;
};

} // namespace

// Fills the full image and its reduced preview from a single run through the data. Rows without
// interlacing go through a RowBand; Adam7 rows are stored one at a time, because later passes come
// back to them.
template <class T, class A>
void PngFileStruct::Processing(
    PixelPlane& image, PixelPlane& preview, unsigned scale, bool alpha, ProgressData* progress)
{
    using Raw = typename A::Raw;
    PixelConverter<T, A> converter(*this, alpha);
    const PixelFormat format(ChannelSet::standardChannels(colorSpace, alpha), channelType);
    const unsigned c = converter.channels();
    const unsigned previewWidth = reduced(width, scale);
    // Counted in Raw elements: samples at 16 bits, packed bytes below that. A 16-bit RGB row of 10
    // pixels has 30. The 1ull makes the product 64 bits wide.
    const unsigned long long rawLength = bitDepth == 16 ? 1ull * width * samplesPerPixel : rowBytes(width);
    std::vector<Raw> raw(rawLength + 1, 0);
    std::vector<T> imageRow(size_t(width) * c, 0);
    std::vector<T> previewRow(size_t(previewWidth) * c, 0);
    const unsigned imageStride = unsigned(imageRow.size() * sizeof(T));
    const unsigned previewStride = unsigned(previewRow.size() * sizeof(T));
    ProgressHelper steps(progress);
    steps.setEstimate(int(height));

    // Copies from imageRow those pixels whose column is a multiple of the scale: at scale 4,
    // column 8 goes to preview column 2 and column 6 is passed over. previewRow keeps its other
    // pixels between calls, which lets Adam7 passes add to a row loaded beforehand.
    auto storePreview = [&](unsigned y, unsigned first, unsigned step, unsigned count) {
        for (unsigned k = 0; k < count; ++k) {
            const unsigned x = first + k * step;
            if (x % scale == 0)
                std::copy_n(&imageRow[size_t(x) * c], c, &previewRow[size_t(x / scale) * c]);
        }
        setData(preview, rowRect(y / scale, previewWidth), previewRow.data(), previewStride, format);
    };

    if (interlaceMethod == 0) {
        RowBand<T> band(image, format, width, c, height);
        try {
            for (unsigned y = 0; y < height; ++y) {
                if (!ReadScanLine(raw.data(), unsigned(rawLength)))
                    failTruncated();
                T* row = band.row();
                converter.convertRow(raw.data(), width, 1, row);
                if (y % scale == 0) {
                    // storePreview reads imageRow, so the row is copied out of the band first.
                    std::copy_n(row, imageRow.size(), imageRow.data());
                    storePreview(y, 0, 1, width);
                }
                band.finished();
                steps.NextStep();
            }
        } catch (...) {
            band.store();
            throw;
        }
        // Stores the last band when the height is not a multiple of the band's rows.
        band.store();
    } else {
        const unsigned needed = passesForScale(scale);
        for (unsigned p = 0; p < 7; ++p) {
            const Adam7Pass& pass = Adam7[p];
            const unsigned rows = passRows(pass, height), columns = passColumns(pass, width);
            // An empty pass has no rows in the data; reading one would consume a row of the next
            // pass.
            if (!rows || !columns)
                continue;
            const unsigned length = unsigned(bitDepth == 16 ? 1ull * columns * samplesPerPixel : rowBytes(columns));
            std::fill(raw.begin(), raw.end(), Raw(0));
            for (unsigned y = pass.firstRow; y < height; y += pass.rowStep) {
                // Setting the row writes its full width, so the pixels of earlier passes must be
                // loaded first or they would be overwritten. The other passes start new rows,
                // whose remaining columns are filled by later passes.
                if (refillsRows(p)) {
                    getData(image, rowRect(y, width), imageRow.data(), imageStride, format);
                    if (p < needed)
                        getData(preview, rowRect(y / scale, previewWidth), previewRow.data(), previewStride, format);
                }
                if (!ReadScanLine(raw.data(), length))
                    failTruncated();
                // In the second pass, pixel 1 goes to column 4 + 1 * 8 = 12.
                for (unsigned k = 0; k < columns; ++k)
                    converter.convert(raw.data(), k, &imageRow[size_t(pass.firstColumn + k * pass.columnStep) * c]);
                setData(image, rowRect(y, width), imageRow.data(), imageStride, format);
                // The passes needed for the preview hold only rows that are multiples of the
                // scale, so y / scale is exact. Later passes would add nothing to it.
                if (p < needed)
                    storePreview(y, pass.firstColumn, pass.columnStep, columns);
                steps.NextStep();
            }
        }
    }
    if (!alpha) {
        fillOpaque<T>(image);
        fillOpaque<T>(preview);
    }
}

// Reads straight into the reduced size, keeping every scale-th pixel and row without ever storing
// the full image. With Adam7 it stops after the passes that hold those pixels.
template <class T, class A>
void PngFileStruct::Processing(PixelPlane& image, unsigned scale, bool alpha, ProgressData* progress)
{
    using Raw = typename A::Raw;
    PixelConverter<T, A> converter(*this, alpha);
    const PixelFormat format(ChannelSet::standardChannels(colorSpace, alpha), channelType);
    const unsigned c = converter.channels();
    const unsigned outWidth = reduced(width, scale), outHeight = reduced(height, scale);
    const unsigned long long rawLength = bitDepth == 16 ? 1ull * width * samplesPerPixel : rowBytes(width);
    std::vector<Raw> raw(rawLength + 1, 0);
    std::vector<T> outRow(size_t(outWidth) * c, 0);
    const unsigned stride = unsigned(outRow.size() * sizeof(T));
    ProgressHelper steps(progress);
    steps.setEstimate(int(outHeight));

    if (interlaceMethod == 0) {
        RowBand<T> band(image, format, outWidth, c, outHeight);
        try {
            for (unsigned r = 0; r < outHeight; ++r) {
                if (!ReadScanLine(raw.data(), unsigned(rawLength)))
                    failTruncated();
                T* row = band.row();
                // Width 10 at scale 4 converts 3 pixels, the last from raw pixel 8, which is still
                // inside the row.
                converter.convertRow(raw.data(), outWidth, scale, row);
                band.finished();
                // The rows between two used rows are read and dropped; none after the last used row.
                for (unsigned skip = 1; skip < scale && r + 1 < outHeight; ++skip) {
                    // The data is one sequential stream and a PNG row may be filtered against the
                    // row above it, so unused rows cannot be jumped over.
                    if (!ReadScanLine(raw.data(), unsigned(rawLength)))
                        failTruncated();
                }
                steps.NextStep();
            }
        } catch (...) {
            band.store();
            throw;
        }
        band.store();
    } else {
        const unsigned needed = passesForScale(scale);
        for (unsigned p = 0; p < needed; ++p) {
            const Adam7Pass& pass = Adam7[p];
            const unsigned rows = passRows(pass, height), columns = passColumns(pass, width);
            if (!rows || !columns)
                continue;
            const unsigned length = unsigned(bitDepth == 16 ? 1ull * columns * samplesPerPixel : rowBytes(columns));
            // Both divisions are exact in the passes used: at scale 2 the second pass starts at 4
            // / 2 = 2 and steps by 8 / 2 = 4.
            const unsigned first = pass.firstColumn / scale, step = pass.columnStep / scale;
            std::fill(raw.begin(), raw.end(), Raw(0));
            for (unsigned y = pass.firstRow; y < height; y += pass.rowStep) {
                // Loads the reduced row so that the columns stored by earlier passes survive the
                // write below.
                if (refillsRows(p))
                    getData(image, rowRect(y / scale, outWidth), outRow.data(), stride, format);
                if (!ReadScanLine(raw.data(), length))
                    failTruncated();
                for (unsigned k = 0; k < columns && first + k * step < outWidth; ++k)
                    converter.convert(raw.data(), k, &outRow[size_t(first + k * step) * c]);
                setData(image, rowRect(y / scale, outWidth), outRow.data(), stride, format);
                steps.NextStep();
            }
        }
    }
    if (!alpha)
        fillOpaque<T>(image);
}

template <class T, class A>
void PngFileStruct::WriteImage(const PixelPlane& plane, bool alpha, int level, ProgressData* progress)
{
    PngProxy proxy(device(), {});
    auto codec = std::make_shared<Codecs::PngZipCodec>(&proxy, false, level);
    SetCodec(codec);
    // However the write ends, the codec goes before the proxy it writes to.
    struct Restore
    {
        // Declared after the proxy and the codec, so it is destroyed first: the file lets go of
        // the codec, then the local pointer does, and the proxy ends last.
        PngFileStruct& file;
        ~Restore() { file.SetCodec(std::make_shared<Codecs::BaseCodec>(&file)); }
    } restore { *this };

    const ColorSpace space = plane.channelSet(FilterColor).colorSpace();
    const PixelFormat format(ChannelSet::standardChannels(space, alpha), plane.commonType());
    const unsigned c = unsigned(format.count());
    std::vector<T> row(size_t(width) * c, 0);
    std::vector<T> gathered(size_t(width) * c, 0);
    const unsigned stride = unsigned(row.size() * sizeof(T));
    ProgressHelper steps(progress);
    steps.setEstimate(int(height));
    // PNG row filters take the row above the first one as zero, and each Adam7 pass starts afresh
    // in the same way, hence the further call after each pass.
    ClearPreviousRow();
    if (interlaceMethod == 0) {
        bool alike = false;
        for (unsigned y = 0; y < height; ++y) {
            // A band of uniform tiles is read once: a huge uniform plane costs its rows' coding only.
            if (y % unsigned(TileSide) == 0)
                alike = uniformBand(plane, format, int(y / unsigned(TileSide)));
            // In a uniform band only the first row is fetched, and the others reuse the buffer.
            // This depends on WriteScanline leaving the contents of row alone.
            if (!alike || y % unsigned(TileSide) == 0)
                getData(plane, rowRect(y, width), row.data(), stride, format);
            WriteScanline(row.data(), unsigned(row.size()));
            steps.NextStep();
        }
        ClearPreviousRow();
    } else {
        for (const Adam7Pass& pass : Adam7) {
            const unsigned columns = passColumns(pass, width);
            if (!passRows(pass, height) || !columns)
                continue;
            for (unsigned y = pass.firstRow; y < height; y += pass.rowStep) {
                getData(plane, rowRect(y, width), row.data(), stride, format);
                // Packs the pass's pixels side by side, as a pass is coded like a small image: the
                // second pass moves columns 4 and 12 to positions 0 and 1.
                for (unsigned k = 0; k < columns; ++k)
                    std::copy_n(&row[size_t(pass.firstColumn + k * pass.columnStep) * c], c, &gathered[size_t(k) * c]);
                WriteScanline(gathered.data(), columns * c);
                steps.NextStep();
            }
            ClearPreviousRow();
        }
    }
    // The flush comes while the codec and proxy are both in place. Then the file and this function
    // give up the codec, and only after that is the proxy closed.
    codec->FlushData();
    SetCodec(std::make_shared<Codecs::BaseCodec>(this));
    codec.reset();
    proxy.close();
}

void PngFileStruct::ReadImage(PixelPlane& image, PixelPlane& preview, unsigned previewSize, ProgressData* progress)
{
    // Comes before the planes are created, as their size is taken from the width and height.
    checkImageSize();
    InflateScope scope(*this);
    const ChannelSet channels = ChannelSet::standardChannels(colorSpace, true);
    // Replaces the caller's plane before any row is read, so rows stored ahead of a failure stay
    // visible to the caller.
    PixelPlane(channels, channelType, SizeT<int>(int(width), int(height))).swap(image);
    const unsigned scale = PreviewScale(previewSize);
    PixelPlane(channels, channelType, SizeT<int>(int(reduced(width, scale)), int(reduced(height, scale))))
        .swap(preview);
    // ReadtRNS is called only when the colour type has no alpha of its own. It has to come before
    // the conversion, which uses the transparency values.
    const bool alpha = (colorType & ColorAlpha) || ReadtRNS();
    switch (bitDepth) {
    case 1:
        Processing<unsigned char, LoadArray1pixel>(image, preview, scale, alpha, progress);
        break;
    case 2:
        Processing<unsigned char, LoadArray2pixel>(image, preview, scale, alpha, progress);
        break;
    case 4:
        Processing<unsigned char, LoadArray4pixel>(image, preview, scale, alpha, progress);
        break;
    case 8:
        Processing<unsigned char, LoadArray8>(image, preview, scale, alpha, progress);
        break;
    default:
        Processing<unsigned short, LoadArray16>(image, preview, scale, alpha, progress);
        break;
    }
}

// Like ReadImage, but the caller gives the scale itself and no full-size plane is created.
void PngFileStruct::ReadScaledImage(PixelPlane& image, unsigned scale, ProgressData* progress)
{
    checkImageSize();
    InflateScope scope(*this);
    const ChannelSet channels = ChannelSet::standardChannels(colorSpace, true);
    PixelPlane(channels, channelType, SizeT<int>(int(reduced(width, scale)), int(reduced(height, scale)))).swap(image);
    const bool alpha = (colorType & ColorAlpha) || ReadtRNS();
    switch (bitDepth) {
    case 1:
        Processing<unsigned char, LoadArray1pixel>(image, scale, alpha, progress);
        break;
    case 2:
        Processing<unsigned char, LoadArray2pixel>(image, scale, alpha, progress);
        break;
    case 4:
        Processing<unsigned char, LoadArray4pixel>(image, scale, alpha, progress);
        break;
    case 8:
        Processing<unsigned char, LoadArray8>(image, scale, alpha, progress);
        break;
    default:
        Processing<unsigned short, LoadArray16>(image, scale, alpha, progress);
        break;
    }
}

// The template's body is in this source file, so other units can link only against the two
// instantiations named here.
template void PngFileStruct::WriteImage<unsigned char, SaveArray8>(const PixelPlane&, bool, int, ProgressData*);
template void PngFileStruct::WriteImage<unsigned short, SaveArray16>(const PixelPlane&, bool, int, ProgressData*);

} // namespace Nuvra::Document::FileFormat
