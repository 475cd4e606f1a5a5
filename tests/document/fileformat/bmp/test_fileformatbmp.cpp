// The BMP format: files written by ImageMagick and Pillow in every layout they offer load equal to
// their own decode; top-down files equal bottom-up ones; saved files reopen identically (also
// through ImageMagick and Pillow); resolutions, thumbnails and the refusals of damaged headers.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "document/fileformat/bmp/bmpfilestruct.h"
#include "document/fileformat/bmp/fileformatbmp.h"
#include "document/fileformat/bmp/filesaveoptionsbmp.h"
#include "document/metadata.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace test_fileformatbmp {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

// Runs a program to its end and returns its standard output. A program that cannot start, takes
// over 60 seconds, crashes or exits with a nonzero code sets ok to false. The output is returned
// even then, so callers must look at ok before using it.
QByteArray runProgram(const QString& program, const QStringList& args, bool* ok)
{
    QProcess process;
    process.start(program, args);
    const bool done
        = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = done;
    return process.readAllStandardOutput();
}

// Finds convert through PATH. Tests look for it first, so that a machine without ImageMagick skips
// the comparison instead of failing.
QByteArray run(const QStringList& args, bool* ok = nullptr)
{
    return runProgram(QStringLiteral("convert"), args, ok);
}

// Pillow drives the second peer. The system's interpreter is asked first: a user-level Python
// (a version manager's shim first in PATH) usually lacks the distribution's python3-pil.
const char* const pillowScript = R"(
import sys
from PIL import Image
if sys.argv[1] == 'read':
    sys.stdout.buffer.write(Image.open(sys.argv[2]).convert('RGBA').tobytes())
else:
    mode, path, w, h = sys.argv[2], sys.argv[3], 37, 23
    im = Image.new('RGBA', (w, h))
    im.putdata([((x * 7 + y * 3) % 256, (x * 5) % 256, (y * 11) % 256, (x * y) % 256)
                for y in range(h) for x in range(w)])
    if mode == 'P1':
        im = im.convert('1')
    elif mode == 'P4':
        im = im.convert('RGB').quantize(16)
    elif mode == 'P8':
        im = im.convert('RGB').quantize(200)
    else:
        im = im.convert(mode)
    im.save(path, 'BMP')
)";

QString pillowPython()
{
    // The search runs once per process and its result is kept, an empty one included, because each
    // probe starts an interpreter.
    static const QString found = [] {
        QStringList candidates { QStringLiteral("/usr/bin/python3") };
        const QString inPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!inPath.isEmpty())
            candidates << inPath;
        for (const QString& python : candidates) {
            bool ok = false;
            // A path that does not exist leaves ok false, so the loop moves on to the next
            // candidate.
            if (QFile::exists(python))
                runProgram(python, { "-c", "import PIL" }, &ok);
            if (ok)
                return python;
        }
        // An empty string means that no interpreter could import PIL; callers test for it before
        // they call runPillow.
        return QString();
    }();
    return found;
}

QByteArray runPillow(const QStringList& args, bool* ok)
{
    // With -c, Python puts the arguments after the script into sys.argv from index 1, which is
    // where the script looks for read or write.
    return runProgram(pillowPython(), QStringList { "-c", QString::fromLatin1(pillowScript) } + args, ok);
}

// Pillow takes the fourth byte of 32-bit pixels without bit fields for padding, as the format's
// first definition does; we read it as alpha. Such files are compared by colour.
template <typename Bytes> Bytes opaque(Bytes rgba)
{
    // Index 3 is the first alpha byte and each pixel takes 4 bytes. The argument is a copy, so the
    // caller's pixels keep their alpha.
    for (std::size_t i = 3; i < std::size_t(rgba.size()); i += 4)
        rgba[i] = char(255);
    return rgba;
}

// The result of one load. The pixels in rgba are filled in only when ok is true; after a failure,
// error holds the format's message.
struct Loaded
{
    bool ok = false;
    QString error;
    PixelPlane plane;
    std::vector<unsigned char> rgba; // Gray planes repeat their value in R, G and B
};

// Loads a BMP and flattens it to RGBA bytes, so that gray and colour files can be compared with a
// peer's output in one layout. Callers pass a device they have not opened. Without a metadata
// argument the format receives an empty pointer.
Loaded load(
    QIODevice& device, QImage* thumbnail = nullptr, Document::shared_ptr<Document::MetaData>* metadata = nullptr)
{
    const FileFormatBMP format;
    Loaded out;
    ProfilePtr profile;
    Document::shared_ptr<Document::MetaData> none;
    out.ok = format.LoadPlane(&device, out.plane, profile, metadata ? *metadata : none, thumbnail, nullptr);
    out.error = format.LastError();
    if (!out.ok)
        return out;
    const ColorSpace space = out.plane.channelSet(FilterColor).colorSpace();
    // Alpha is asked for even if the plane has none, so a pixel has 2 samples for gray and 4 for
    // RGB. A file without alpha is expected to read as 255 here.
    const PixelFormat pixel(ChannelSet::standardChannels(space, true), TypeU8);
    const std::size_t n = std::size_t(pixel.count());
    std::vector<unsigned char> raw(std::size_t(out.plane.width()) * out.plane.height() * n);
    // The rows are packed without padding, so the stride is the width times the sample count.
    getData(out.plane, out.plane.rect(), raw.data(), unsigned(out.plane.width() * n), pixel);
    for (std::size_t i = 0; i < raw.size() / n; ++i) {
        const unsigned char* p = &raw[i * n];
        if (n == 2)
            out.rgba.insert(out.rgba.end(), { p[0], p[0], p[0], p[1] });
        else
            out.rgba.insert(out.rgba.end(), { p[0], p[1], p[2], p[3] });
    }
    return out;
}

Loaded loadFile(const QString& path)
{
    QFile file(path);
    return load(file);
}

TEST(FileFormatBmp, ImageMagickFilesLoadAsItDecodesThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        GTEST_SKIP() << "needs ImageMagick's convert";
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.png"));
    bool ok = false;
    // A swirled colour gradient whose alpha runs through seven steps along the diagonals: i + j =
    // 10 leaves 3, and 3/6 is half opaque. The width of 37 makes rows end inside a byte at 1 bit
    // and need padding at 24 bits, where 111 bytes become 112.
    run({ "-size", "37x23", "gradient:red-blue", "-swirl", "90", "(", "+clone", "-fx", "(i+j)%7/6", ")", "-compose",
            "CopyOpacity", "-composite", source },
        &ok);
    ASSERT_TRUE(ok);
    struct Case
    {
        const char* name;
        QStringList options;
        // The format prefix for convert: BMP3 asks for the version 3 header, BMP leaves the choice
        // to ImageMagick.
        const char* target;
    };
    const Case cases[] = {
        { "1-bit palette", { "-alpha", "off", "-type", "palette", "-colors", "2" }, "BMP" },
        { "4-bit palette", { "-alpha", "off", "-type", "palette", "-colors", "16" }, "BMP" },
        { "8-bit palette", { "-alpha", "off", "-type", "palette", "-colors", "200" }, "BMP" },
        { "RLE8", { "-alpha", "off", "-type", "palette", "-colors", "200", "-compress", "RLE" }, "BMP3" },
        { "8-bit gray", { "-alpha", "off", "-colorspace", "gray", "-type", "grayscale" }, "BMP3" },
        { "16-bit 565", { "-alpha", "off", "-define", "bmp:subtype=RGB565" }, "BMP" },
        { "16-bit 555", { "-alpha", "off", "-define", "bmp:subtype=RGB555" }, "BMP" },
        { "24-bit V3", { "-alpha", "off", "-type", "truecolor" }, "BMP3" },
        { "24-bit V5", { "-alpha", "off", "-type", "truecolor" }, "BMP" },
        { "32-bit with alpha", { "-type", "truecoloralpha" }, "BMP" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("x.bmp"));
        // All cases share one path, so the old file goes first and cannot be mistaken for this
        // case's output.
        QFile::remove(path);
        run(QStringList { source } + c.options + QStringList { QString::fromLatin1(c.target) + ":" + path }, &ok);
        ASSERT_TRUE(ok);
        // The reference is ImageMagick's decode of the BMP, not the source picture, because
        // palettes and 16-bit pixels have already lost colours when the file is written.
        const QByteArray want = run({ path, "-depth", "8", "rgba:-" }, &ok);
        ASSERT_TRUE(ok);
        const Loaded got = loadFile(path);
        ASSERT_TRUE(got.ok) << got.error.toStdString();
        ASSERT_EQ(got.plane.width(), 37);
        ASSERT_EQ(got.plane.height(), 23);
        // The sizes must agree before memcmp reads both buffers: 37 x 23 pixels of 4 bytes make
        // 3404.
        ASSERT_EQ(std::size_t(want.size()), got.rgba.size());
        EXPECT_EQ(std::memcmp(want.constData(), got.rgba.data(), got.rgba.size()), 0);
    }
}

TEST(FileFormatBmp, PillowFilesLoadAsItDecodesThem)
{
    if (pillowPython().isEmpty())
        GTEST_SKIP() << "needs Python with Pillow";
    QTemporaryDir dir;
    // P1, P4 and P8 are the script's own labels for 1-bit, 16-colour and 200-colour images; the
    // other names go to Pillow unchanged as modes.
    const char* const modes[] = { "P1", "P4", "P8", "L", "RGB", "RGBA" };
    for (const char* mode : modes) {
        SCOPED_TRACE(mode);
        const QString path = dir.filePath(QStringLiteral("%1.bmp").arg(QLatin1String(mode)));
        bool ok = false;
        runPillow({ "write", QLatin1String(mode), path }, &ok);
        ASSERT_TRUE(ok);
        const QByteArray want = runPillow({ "read", path }, &ok);
        ASSERT_TRUE(ok);
        const Loaded got = loadFile(path);
        ASSERT_TRUE(got.ok) << got.error.toStdString();
        ASSERT_EQ(got.plane.width(), 37);
        ASSERT_EQ(got.plane.height(), 23);
        const std::vector<unsigned char> ours = std::strcmp(mode, "RGBA") == 0 ? opaque(got.rgba) : got.rgba;
        ASSERT_EQ(std::size_t(want.size()), ours.size());
        EXPECT_EQ(std::memcmp(want.constData(), ours.data(), ours.size()), 0);
    }
}

// A small 24-bit file built in code, bottom-up or top-down.
QByteArray file24(bool topDown, int width, int height)
{
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, stored as 16.
    const int stride = (3 * width + 3) & ~3;
    // The headers take 14 + 40 bytes, so a 5 x 3 file has 54 + 48 = 102. The zero fill also stands
    // for no compression, no stated resolution and the row padding.
    QByteArray b(54 + stride * height, '\0');
    auto put32 = [&](int at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, unsigned(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, unsigned(width));
    // A negative height marks a top-down file; the cast to unsigned keeps its two's complement
    // bits for put32.
    put32(22, unsigned(topDown ? -height : height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; ++y) {
        // Bottom-up files store the last image row first: with 3 rows, image row 2 is stored row
        // 0.
        const int storedRow = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const int at = 54 + storedRow * stride + 3 * x;
            // The samples are stored as blue, green, red. Each depends on x and y in its own way,
            // so swapped channels or axes would show.
            b[at] = char(x * 10);
            b[at + 1] = char(y * 20);
            b[at + 2] = char(x + y);
        }
    }
    return b;
}

TEST(FileFormatBmp, TopDownAndBottomUpLoadAlike)
{
    QByteArray up = file24(false, 5, 3), down = file24(true, 5, 3);
    QBuffer a(&up), b(&down);
    const Loaded first = load(a), second = load(b);
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_EQ(first.rgba, second.rgba);
    // Pixel (1, 2): blue 10, green 40, red 3; opaque.
    const std::size_t at = (2 * 5 + 1) * 4;
    // Equality alone would also hold if both files loaded upside down. A pixel of the bottom row
    // settles the direction.
    EXPECT_EQ(first.rgba[at], 3);
    EXPECT_EQ(first.rgba[at + 1], 40);
    EXPECT_EQ(first.rgba[at + 2], 10);
    EXPECT_EQ(first.rgba[at + 3], 255);
}

TEST(FileFormatBmp, DamagedHeadersAreRefused)
{
    struct Case
    {
        const char* name;
        // Changes a valid 5 x 3 file in place. The offsets used are 10 for the start of the
        // pixels, 14 for the header size, 18 for the width, 22 for the height, 28 for the bits per
        // pixel and 30 for the compression.
        std::function<void(QByteArray&)> damage;
        const char* message;
    };
    auto put32 = [](QByteArray& b, int at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // Each case breaks one thing and names the refusal it must meet. Cutting at 54 + 16 leaves one
    // of three rows. At 8 bits a full colour table needs 1024 bytes after byte 54, but the file
    // ends at 102.
    const Case cases[] = {
        { "only the signature", [](QByteArray& b) { b.truncate(2); }, "Read error!" },
        { "negative width", [&](QByteArray& b) { put32(b, 18, unsigned(-5)); }, "Damaged file!" },
        { "zero height", [&](QByteArray& b) { put32(b, 22, 0); }, "Damaged file!" },
        { "huge area", [&](QByteArray& b) { put32(b, 18, 0x7FFFFFFF); }, "Image is too large!" },
        { "2-bit depth", [](QByteArray& b) { b[28] = 2; }, "Unsupported color space!" },
        { "run-length 24-bit", [&](QByteArray& b) { put32(b, 30, 1); }, "Damaged file!" },
        { "pixels cut off mid-image", [](QByteArray& b) { b.truncate(54 + 16); }, "Read error!" },
        { "one row far wider than the file",
            [&](QByteArray& b) {
                // A single row of 2^24 pixels needs about 50 MB, while the file holds 48 pixel
                // bytes. The expected message is the read error, so this area must still pass the
                // size limit that the huge area case exceeds.
                put32(b, 18, 1u << 24);
                put32(b, 22, 1);
            },
            "Read error!" },
        { "pixel offset past the end", [&](QByteArray& b) { put32(b, 10, 100000); }, "Read error!" },
        { "core header", [&](QByteArray& b) { put32(b, 14, 12); }, "Bad File Format" },
        { "colour table past the end", [&](QByteArray& b) { b[28] = 8; }, "Read error!" },
        { "compression 4", [&](QByteArray& b) { put32(b, 30, 4); }, "Unsupported compression: 4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = file24(false, 5, 3);
        c.damage(bytes);
        QBuffer device(&bytes);
        const Loaded got = load(device);
        EXPECT_FALSE(got.ok);
        // The text is compared as well, so a header refused by a different check than the intended
        // one fails the test.
        EXPECT_EQ(got.error.toStdString(), c.message);
    }
    // Only part of the last stored row missing: it loads.
    QByteArray bytes = file24(false, 5, 3);
    // The last stored row is the top image row. Of its 16 bytes this removes the padding byte and
    // two bytes of the last pixel.
    bytes.chop(3);
    QBuffer device(&bytes);
    EXPECT_TRUE(load(device).ok);
}

// Builds an 8-bit plane in which neighbouring pixels and channels differ, so that shifted rows or
// swapped channels change the data. For example x = 1, y = 2, c = 1 gives 37 + 22 + 70 = 129.
PixelPlane makePlane(ColorSpace space, bool alpha, int width, int height)
{
    PixelPlane plane(ChannelSet::standardChannels(space, alpha), TypeU8, SizeT<int>(width, height));
    const PixelFormat format = plane.pixelFormat(alpha ? FilterAll : FilterColor);
    const int n = format.count();
    std::vector<unsigned char> row(std::size_t(width) * n);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < n; ++c)
                row[std::size_t(x * n + c)] = static_cast<unsigned char>((x * 37 + y * 11 + c * 70) % 256);
        // One row buffer is refilled and copied for each line; the target rectangle is one pixel
        // high.
        setData(plane, RectT<int>(0, y, width, y + 1), row.data(), unsigned(row.size()), format);
    }
    return plane;
}

// Saves a plane into memory with the format's own options. CreateNativeSaveOptions picks the
// options from the colour space, depth, size and capabilities, of which only alpha is reported
// here; the BMP fields, the pixels and the target are then filled in before Save.
QByteArray save(const PixelPlane& plane, bool alpha, bool compress, bool flipped)
{
    const FileFormatBMP format;
    BaseCaps present;
    if (alpha)
        present |= CapAlpha;
    SaveOptionsPtr options = format.CreateNativeSaveOptions(
        plane.channelSet(FilterColor).colorSpace(), TypeU8, plane.size(), present, LostFeatures());
    auto* bmp = dynamic_cast<FileSaveOptionsBMP*>(options.get());
    EXPECT_NE(bmp, nullptr);
    bmp->compress = compress;
    bmp->flipped = flipped;
    bmp->data = plane;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The options keep a pointer to the local buffer, so they are used and dropped within this
    // function.
    bmp->targetDevice = &buffer;
    EXPECT_TRUE(format.Save(options, nullptr)) << format.LastError().toStdString();
    return bytes;
}

TEST(FileFormatBmp, SavedFilesReopenIdentically)
{
    // The peers are optional here. Without them the test still runs and compares with our own
    // loader only.
    const bool haveConvert = !QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty();
    const bool havePillow = !pillowPython().isEmpty();
    struct Case
    {
        const char* name;
        ColorSpace space;
        bool alpha;
        bool compress;
        bool flipped;
        int width;
        unsigned short bits;
    };
    // The widths 5, 7 and 13 are not multiples of 4, so the uncompressed rows need padding: 7 RGB
    // pixels take 21 bytes, stored as 24.
    const Case cases[] = {
        { "gray", CsGray, false, false, false, 5, 8 },
        { "gray run-length", CsGray, false, true, false, 36, 8 },
        { "gray run-length ignores top-down", CsGray, false, true, true, 13, 8 },
        { "RGB", CsRGB, false, false, false, 5, 24 },
        { "RGB top-down", CsRGB, false, false, true, 7, 24 },
        { "RGB with alpha", CsRGB, true, false, false, 5, 32 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPlane plane = makePlane(c.space, c.alpha, c.width, 9);
        QByteArray bytes = save(plane, c.alpha, c.compress, c.flipped);
        // The header fields below are read straight from the bytes, so a full header must be there
        // first.
        ASSERT_GE(bytes.size(), 54);
        int height = 0;
        std::memcpy(&height, bytes.constData() + 22, 4);
        // Run-length data can only be stored bottom-up, so the height stays 9 when compress and
        // flipped are both set; otherwise flipped gives -9.
        EXPECT_EQ(height, c.flipped && !c.compress ? -9 : 9);
        EXPECT_EQ(static_cast<unsigned char>(bytes[28]), c.bits);
        unsigned fileSize = 0;
        std::memcpy(&fileSize, bytes.constData() + 2, 4);
        EXPECT_EQ(fileSize, unsigned(bytes.size()));
        QBuffer device(&bytes);
        const Loaded got = load(device);
        ASSERT_TRUE(got.ok) << got.error.toStdString();
        EXPECT_EQ(got.plane.channelSet(FilterColor).colorSpace(), c.space);
        // The expected pixels come from the source plane itself, without going through load() or
        // the file.
        Loaded original;
        {
            // The source's samples in the same RGBA layout.
            const ColorSpace space = c.space;
            const PixelFormat pixel(ChannelSet::standardChannels(space, c.alpha), TypeU8);
            const std::size_t n = std::size_t(pixel.count());
            std::vector<unsigned char> raw(std::size_t(plane.width()) * plane.height() * n);
            getData(plane, plane.rect(), raw.data(), unsigned(plane.width() * n), pixel);
            for (std::size_t i = 0; i < raw.size() / n; ++i) {
                const unsigned char* p = &raw[i * n];
                // Alpha is the last sample of a pixel; without alpha every pixel counts as opaque.
                const unsigned char a = c.alpha ? p[n - 1] : 255;
                if (space == CsGray)
                    original.rgba.insert(original.rgba.end(), { p[0], p[0], p[0], a });
                else
                    original.rgba.insert(original.rgba.end(), { p[0], p[1], p[2], a });
            }
        }
        EXPECT_EQ(got.rgba, original.rgba);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.bmp"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing flushes the file before another process opens it.
        out.close();
        // Compares one peer's decode with the expected pixels. A failed assertion in the lambda
        // leaves only the lambda, so the other peer is still tried.
        const auto expectPeerReads
            = [&](const char* peer, const QByteArray& theirs, bool ok, const std::vector<unsigned char>& want) {
                  SCOPED_TRACE(peer);
                  ASSERT_TRUE(ok);
                  ASSERT_EQ(std::size_t(theirs.size()), want.size());
                  EXPECT_EQ(std::memcmp(theirs.constData(), want.data(), want.size()), 0);
              };
        bool ok = false;
        if (haveConvert) {
            const QByteArray theirs = run({ path, "-depth", "8", "rgba:-" }, &ok);
            expectPeerReads("ImageMagick", theirs, ok, original.rgba);
        }
        if (havePillow) {
            const QByteArray theirs = runPillow({ "read", path }, &ok);
            // ImageMagick has to return the saved alpha, while for Pillow it is replaced by 255
            // before comparing.
            expectPeerReads("Pillow", theirs, ok, c.alpha ? opaque(original.rgba) : original.rgba);
        }
    }
}

TEST(FileFormatBmp, ResolutionsAndThumbnails)
{
    QByteArray bytes = file24(false, 5, 3);
    auto metadata = Document::shared_ptr<Document::MetaData>(new Document::MetaData);
    {
        QBuffer device(&bytes);
        ASSERT_TRUE(load(device, nullptr, &metadata).ok);
        const auto std = metadata->GetSection("/STD");
        // The file states a resolution of 0, so the default of 72 per inch applies; unit 2 means
        // inches.
        EXPECT_DOUBLE_EQ(std->GetValue("XResolution").toDouble(), 72.0);
        EXPECT_EQ(std->GetValue("ResolutionUnit").toInt(), 2);
    }
    // Offsets 38 and 42 hold the horizontal and vertical pixels per metre. 2835 per metre is 28.35
    // per centimetre, which the metadata reports with unit 3, centimetres.
    for (int i = 0; i < 4; ++i) {
        bytes[38 + i] = char((2835 >> (8 * i)) & 0xFF);
        bytes[42 + i] = char((2835 >> (8 * i)) & 0xFF);
    }
    {
        QBuffer device(&bytes);
        QImage thumbnail;
        ASSERT_TRUE(load(device, &thumbnail, &metadata).ok);
        const auto std = metadata->GetSection("/STD");
        EXPECT_DOUBLE_EQ(std->GetValue("XResolution").toDouble(), 28.35);
        EXPECT_EQ(std->GetValue("ResolutionUnit").toInt(), 3);
        EXPECT_FALSE(thumbnail.isNull());
    }
    // The factor is the largest power of two that keeps the longer side at 512 or more: 1000 / 2
    // would be 500, so it stays 1; 1024 / 2 is exactly 512; 5000 / 8 is 625, but 5000 / 16 would
    // be too small.
    EXPECT_EQ(BmpFileStruct::PreviewFactor(1000, 600, 512), 1u);
    EXPECT_EQ(BmpFileStruct::PreviewFactor(1024, 600, 512), 2u);
    EXPECT_EQ(BmpFileStruct::PreviewFactor(5000, 10, 512), 8u);
}

} // namespace test_fileformatbmp
