// The unpacking side of the TIFF reader on the generated corpus: every file decodes to libtiff's
// own decoded samples (decompression, predictor and fill order undone by libtiff) turned into
// 8-bit channels by the scaling, palette, CIELab, WhiteIsZero and alpha rules, put upright; and
// the preview is the image sampled every s-th pixel of every s-th row.

#include "document/fileformat/raw/camerasensor.h"
#include "document/fileformat/tiff/tifffilestruct.h"

#include "datastorage/plane/planeops.h"

#include "support/tiffcorpus.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace test_tiffunpackoracle {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;
using Bytes = std::vector<unsigned char>;

// The decoded samples of a file as libtiff delivers them, SamplesPerPixel to a pixel.
struct LibtiffImage
{
    unsigned width = 0, height = 0, spp = 1, bits = 8, photometric = 1;
    unsigned short orientation = 1;
    // The first ExtraSamples value: 1 is alpha already multiplied into the colours, 2 is
    // independent alpha, and -1 means that the file declares no extra samples.
    int alphaKind = -1;
    std::vector<unsigned> samples;
    // Colour map of 16-bit entries, filled for palette files only.
    std::vector<unsigned short> red, green, blue;

    // Samples are interleaved here even when the file stores them in separate planes, so callers
    // need not know the planar layout.
    unsigned at(unsigned x, unsigned y, unsigned c) const { return samples[(std::size_t(y) * width + x) * spp + c]; }
};

// Reads one sample, highest bit first, from a row that starts on a byte boundary. Index 3 at 4
// bits covers bits 12 to 15, the low half of the second byte.
unsigned packedSample(const unsigned char* row, std::size_t index, unsigned bits)
{
    unsigned v = 0;
    for (std::size_t bit = index * bits, end = bit + bits; bit < end; ++bit)
        v = v << 1 | ((row[bit / 8] >> (7 - bit % 8)) & 1);
    return v;
}

// Fills the reference image, returning false if the file does not open or if a tile or scanline
// fails to decode; out may then be partly filled.
bool readLibtiff(const QString& path, LibtiffImage& out)
{
    const auto closer = [](TIFF* t) { TIFFClose(t); };
    // The deleter closes the file on every return path and is not called when opening gave null.
    std::unique_ptr<TIFF, decltype(closer)> tif(TIFFOpen(path.toLocal8Bit().constData(), "r"), closer);
    if (!tif)
        return false;
    uint32_t w = 0, h = 0;
    uint16_t spp = 1, bits = 1, photometric = 1, planar = 1, orientation = 1;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (TIFFGetField(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0)
        out.alphaKind = extra[0];
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (photometric == PHOTOMETRIC_PALETTE && TIFFGetField(tif.get(), TIFFTAG_COLORMAP, &r, &g, &b)) {
        // A colour map has one entry for each possible index, 16 at 4 bits. The arrays belong to
        // libtiff and go away with the handle, so they are copied.
        const std::size_t n = std::size_t(1) << bits;
        out.red.assign(r, r + n);
        out.green.assign(g, g + n);
        out.blue.assign(b, b + n);
    }
    out.width = w;
    out.height = h;
    out.spp = spp;
    out.bits = bits;
    out.photometric = photometric;
    out.orientation = orientation;
    out.samples.assign(std::size_t(w) * h * spp, 0);
    const bool separate = planar == PLANARCONFIG_SEPARATE;
    // Separate planes need one pass per sample with one sample per pixel in each; contiguous data
    // needs a single pass with all of them. For RGB that is 3 passes of 1 or 1 pass of 3.
    const unsigned planes = separate ? spp : 1;
    const unsigned perUnit = separate ? 1 : spp;
    if (TIFFIsTiled(tif.get())) {
        uint32_t tw = 0, tl = 0;
        TIFFGetField(tif.get(), TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &tl);
        Bytes tile(std::size_t(TIFFTileSize(tif.get())) + 4);
        const std::size_t rowBytes = std::size_t(TIFFTileRowSize(tif.get()));
        for (unsigned p = 0; p < planes; ++p)
            for (uint32_t y0 = 0; y0 < h; y0 += tl)
                for (uint32_t x0 = 0; x0 < w; x0 += tw) {
                    if (TIFFReadTile(tif.get(), tile.data(), x0, y0, 0, uint16_t(p)) < 0)
                        return false;
                    // Tiles at the right and bottom edges are stored at full size, so the padding
                    // is clipped: in an image 67 wide with tiles of 32, the third tile supplies
                    // just 3 columns.
                    for (uint32_t y = y0; y < std::min(h, y0 + tl); ++y)
                        for (uint32_t x = x0; x < std::min(w, x0 + tw); ++x)
                            for (unsigned c = 0; c < perUnit; ++c)
                                out.samples[(std::size_t(y) * w + x) * spp + (separate ? p : c)] = packedSample(
                                    tile.data() + (y - y0) * rowBytes, std::size_t(x - x0) * perUnit + c, bits);
                }
        return true;
    }
    Bytes row(std::size_t(TIFFScanlineSize(tif.get())) + 4);
    // Rows are read in ascending order within each plane, because libtiff decodes compressed
    // scanlines sequentially.
    for (unsigned p = 0; p < planes; ++p)
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(tif.get(), row.data(), y, uint16_t(p)) < 0)
                return false;
            for (uint32_t x = 0; x < w; ++x)
                for (unsigned c = 0; c < perUnit; ++c)
                    out.samples[(std::size_t(y) * w + x) * spp + (separate ? p : c)]
                        = packedSample(row.data(), std::size_t(x) * perUnit + c, bits);
        }
    return true;
}

// The stored pixel (x, y) as 8-bit colour channels and Alpha.
Bytes expectedPixel(const LibtiffImage& t, unsigned x, unsigned y)
{
    const unsigned max = (1u << t.bits) - 1;
    // Integer division rounds down, as in the sample accessors: a 4-bit 8 becomes 2040 / 15 = 136.
    const auto scaled = [&](unsigned c) { return static_cast<unsigned char>(t.at(x, y, c) * 255 / max); };
    Bytes p;
    unsigned colours = 0;
    switch (t.photometric) {
    case PHOTOMETRIC_PALETTE: {
        // The index is used as stored, not scaled, and the high byte of each 16-bit map entry is
        // the colour.
        const unsigned index = t.at(x, y, 0);
        p = { static_cast<unsigned char>(t.red[index] >> 8), static_cast<unsigned char>(t.green[index] >> 8),
            static_cast<unsigned char>(t.blue[index] >> 8) };
        // This counts stored samples, not output channels. A palette pixel yields three channels
        // from one sample, so its alpha would be sample 1.
        colours = 1;
        break;
    }
    case PHOTOMETRIC_MINISWHITE:
        p = { static_cast<unsigned char>(255 - scaled(0)) };
        colours = 1;
        break;
    case PHOTOMETRIC_MINISBLACK:
        p = { scaled(0) };
        colours = 1;
        break;
    case PHOTOMETRIC_SEPARATED:
        p = { scaled(0), scaled(1), scaled(2), scaled(3) };
        colours = 4;
        break;
    case PHOTOMETRIC_CIELAB:
        // The a and b samples are signed; flipping the top bit moves zero to the middle, so 0
        // becomes 128 and -1 (0xFF) becomes 127.
        p = { scaled(0), static_cast<unsigned char>(scaled(1) ^ 0x80), static_cast<unsigned char>(scaled(2) ^ 0x80) };
        colours = 3;
        break;
    default:
        p = { scaled(0), scaled(1), scaled(2) };
        colours = 3;
        break;
    }
    // Any other kind of extra sample is not treated as alpha, and the pixel is opaque.
    const bool alpha = t.alphaKind == 1 || t.alphaKind == 2;
    const unsigned char a = alpha ? scaled(colours) : 255;
    // Premultiplied colours are divided by alpha with rounding and capped at 255: colour 64 at
    // alpha 128 gives (16320 + 64) / 128 = 128. Zero alpha is left alone because it cannot be
    // divided by, and 255 would change nothing. Palette colours come from the map, so they are
    // exempt.
    if (t.alphaKind == 1 && a != 0 && a != 255 && t.photometric != PHOTOMETRIC_PALETTE)
        for (unsigned char& c : p)
            c = static_cast<unsigned char>(std::min(255, (c * 255 + a / 2) / a));
    p.push_back(a);
    return p;
}

// Copies the whole plane into tightly packed interleaved bytes, in the plane's own channel order,
// so two results can be compared as plain vectors.
Bytes pixelsOf(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(FilterAll);
    Bytes out(std::size_t(plane.width()) * plane.height() * format.count(), 0);
    getData(plane, plane.rect(), out.data(), unsigned(plane.width() * format.count()), format);
    return out;
}

// An empty error means that reading succeeded; the planes are meaningful only then.
struct Read
{
    PixelPlane image;
    PixelPlane preview;
    QString error;
};

// Turns a failed open, a missing directory and a FileFormatError into text, so the tests can name
// the file at fault. Metadata is read first, since ReadImage runs only after a directory has been
// found.
Read readImage(const QString& path, unsigned previewSize)
{
    Read r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("cannot open");
        return r;
    }
    try {
        TiffFileStruct tiff(&file);
        PContainerNode root;
        if (!tiff.ReadMetaData(root))
            r.error = QStringLiteral("no directory");
        else
            tiff.ReadImage(r.image, r.preview, previewSize, nullptr);
    } catch (const FileFormatError& e) {
        r.error = e.message();
    }
    return r;
}

// The corpus is generated once and shared by the tests, which only read it. If a tool is missing
// nothing is generated, and SetUp skips each test before it reaches the checks on the empty list.
class TiffUnpackOracle : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!Nuvra::Test::TiffCorpus::missingTool().isEmpty())
            return;
        s_dir = std::make_unique<QTemporaryDir>();
        QString error;
        s_files = Nuvra::Test::TiffCorpus::Generate(s_dir->path(), &error);
        s_error = error;
    }
    static void TearDownTestSuite()
    {
        s_files.clear();
        s_dir.reset();
    }
    void SetUp() override
    {
        const QString missing = Nuvra::Test::TiffCorpus::missingTool();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        ASSERT_FALSE(s_files.empty());
    }

    // Owns the directory the corpus was generated into, so it must live until the last test has
    // run; resetting it deletes the files.
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::vector<Nuvra::Test::TiffCorpusFile> s_files;
    static inline QString s_error;
};

TEST_F(TiffUnpackOracle, EveryFileGivesLibtiffsSamplesUpright)
{
    for (const Nuvra::Test::TiffCorpusFile& f : s_files) {
        const std::string name = f.name.toStdString();
        LibtiffImage reference;
        ASSERT_TRUE(readLibtiff(f.path, reference)) << name;
        const Read r = readImage(f.path, 512);
        ASSERT_TRUE(r.error.isEmpty()) << name << ": " << r.error.toStdString();
        const int w = r.image.width(), h = r.image.height();
        Bytes expected;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Maps an upright pixel back to where it is stored, so it takes the stored width
                // and height, not w and h. For orientations that swap the axes, a stored 67 x 45
                // image is read as 45 x 67.
                const auto from = CameraSensor::SourceOf(reference.orientation, x, y, int(reference.width), int(reference.height));
                const Bytes p = expectedPixel(reference, unsigned(from.x), unsigned(from.y));
                expected.insert(expected.end(), p.begin(), p.end());
            }
        EXPECT_EQ(pixelsOf(r.image), expected) << name;
    }
}

// The preview holds the image's pixels whose column and row are multiples of the step; for the
// turned files that holds at the steps that divide the last column and row (2 on 67 x 45).
TEST_F(TiffUnpackOracle, PreviewIsTheImageSampled)
{
    for (const Nuvra::Test::TiffCorpusFile& f : s_files) {
        // Orientation 1 is already upright, so that file is held to every step like the unturned
        // ones.
        const bool turned = f.name.contains(QStringLiteral("orientation")) && !f.name.endsWith(QLatin1Char('1'));
        for (const unsigned previewSize : { 8u, 16u, 33u, 512u }) {
            const std::string name = f.name.toStdString() + " at " + std::to_string(previewSize);
            const Read r = readImage(f.path, previewSize);
            ASSERT_TRUE(r.error.isEmpty()) << name << ": " << r.error.toStdString();
            const int w = r.image.width(), h = r.image.height();
            // The step comes from the reader's own function, so this test checks which pixels are
            // taken, not how the step is chosen.
            const int step = int(TiffFileStruct::PreviewStep(unsigned(w), unsigned(h), previewSize));
            // On 67 x 45 the last column is 66 and the last row 44: step 2 divides both, while
            // step 4 leaves 2 over from 66 and is passed over.
            if (turned && ((w - 1) % step || (h - 1) % step))
                continue;
            // The size rounds up because pixel 0 is always taken: at step 4, 67 columns give 17
            // samples, 0 to 64.
            ASSERT_EQ(r.preview.size(), SizeT<int>((w + step - 1) / step, (h + step - 1) / step)) << name;
            const Bytes image = pixelsOf(r.image);
            const std::size_t n = std::size_t(r.image.pixelFormat(FilterAll).count());
            Bytes sampled;
            for (int y = 0; y < h; y += step)
                for (int x = 0; x < w; x += step) {
                    const auto at = image.begin() + std::ptrdiff_t((std::size_t(y) * w + x) * n);
                    sampled.insert(sampled.end(), at, at + std::ptrdiff_t(n));
                }
            EXPECT_EQ(pixelsOf(r.preview), sampled) << name;
        }
    }
}

} // namespace test_tiffunpackoracle
