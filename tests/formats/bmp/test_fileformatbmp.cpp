// The BMP format: files written by ImageMagick and Pillow in every layout they offer load equal to
// their own decode; top-down files equal bottom-up ones; saved files reopen identically (also
// through ImageMagick and Pillow); resolutions, thumbnails and the refusals of damaged headers.

#include "cmm/profile/cprofile.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "document/metadata.h"
#include "formats/bmp/bmpfilestruct.h"
#include "formats/bmp/fileformatbmp.h"
#include "formats/bmp/filesaveoptionsbmp.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace test_fileformatbmp {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

// Runs a program to its end and returns its standard output. The flag is set only for a normal
// exit with code 0 within 60 seconds; a program that can't start also gives false, since
// waitForFinished then fails. The output is returned in either case, so callers check the flag
// before they use it. A null ok is allowed.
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

// Finds an interpreter that can import PIL, or returns an empty string. The search starts
// processes, so its result is kept in a static and runs once per test program.
QString pillowPython()
{
    static const QString found = [] {
        QStringList candidates { QStringLiteral("/usr/bin/python3") };
        const QString inPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!inPath.isEmpty())
            candidates << inPath;
        for (const QString& python : candidates) {
            // The flag is declared anew for each candidate and stays false when the path doesn't
            // exist, so a missing interpreter is passed over without starting anything.
            bool ok = false;
            if (QFile::exists(python))
                runProgram(python, { "-c", "import PIL" }, &ok);
            if (ok)
                return python;
        }
        return QString();
    }();
    return found;
}

// With -c, Python puts the arguments after the script in sys.argv from index 1, so args is either
// "read" and a path, or "write", a mode and a path. Callers check first that pillowPython found
// something.
QByteArray runPillow(const QStringList& args, bool* ok)
{
    return runProgram(pillowPython(), QStringList { "-c", QString::fromLatin1(pillowScript) } + args, ok);
}

// Pillow takes the fourth byte of 32-bit pixels without bit fields for padding, as the format's
// first definition does; we read it as alpha. Such files are compared by colour.
template <typename Bytes> Bytes opaque(Bytes rgba)
{
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. The argument
    // is taken by value, so the caller's pixels keep their alpha.
    for (std::size_t i = 3; i < std::size_t(rgba.size()); i += 4)
        rgba[i] = char(255);
    return rgba;
}

// The outcome of one load. When ok is false, rgba stays empty and error holds the format's
// message; the plane is then of no use to the tests.
struct Loaded
{
    bool ok = false;
    QString error;
    PixelPlane plane;
    std::vector<unsigned char> rgba; // Gray planes repeat their value in R, G and B
};

// Loads a BMP and flattens the plane to RGBA bytes, top row first, the form in which the peers'
// output is compared. The device is handed over unopened. Without a metadata argument a local null
// pointer goes to LoadPlane instead.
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
    // Alpha is asked for even when the file has none, so a pixel has 2 samples for gray and 4 for
    // RGB. The loop below tells the two layouts apart by that count alone.
    const PixelFormat pixel(ChannelSet::standardChannels(space, true), TypeU8);
    const std::size_t n = std::size_t(pixel.count());
    // The cast on the width makes the whole product a size_t, so it can't overflow int for a large
    // plane.
    std::vector<unsigned char> raw(std::size_t(out.plane.width()) * out.plane.height() * n);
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
    // A swirled gradient gives many colours, and (i+j)%7/6 gives seven alpha levels from 0 to 1
    // along the diagonals. The 37 pixel width leaves padding at the end of stored rows: at 24
    // bits, 111 bytes are stored as 112.
    run({ "-size", "37x23", "gradient:red-blue", "-swirl", "90", "(", "+clone", "-fx", "(i+j)%7/6", ")", "-compose",
            "CopyOpacity", "-composite", source },
        &ok);
    ASSERT_TRUE(ok);
    // One layout ImageMagick is asked to write: options go between the source and the output name,
    // and target is the format prefix put before the path, such as "BMP3:".
    struct Case
    {
        const char* name;
        QStringList options;
        const char* target;
        unsigned headerSize; // of the info header ImageMagick writes, 0 where it is not pinned
    };
    // ImageMagick writes V5 whenever the image has a rendering intent, V4 without one.
    const QStringList v4 { "-define", "bmp:format=bmp4", "-intent", "Undefined" };
    const Case cases[] = {
        { "1-bit palette", { "-alpha", "off", "-type", "palette", "-colors", "2" }, "BMP", 0 },
        { "4-bit palette", { "-alpha", "off", "-type", "palette", "-colors", "16" }, "BMP", 0 },
        { "8-bit palette", { "-alpha", "off", "-type", "palette", "-colors", "200" }, "BMP", 0 },
        { "RLE8", { "-alpha", "off", "-type", "palette", "-colors", "200", "-compress", "RLE" }, "BMP3", 40 },
        { "8-bit gray", { "-alpha", "off", "-colorspace", "gray", "-type", "grayscale" }, "BMP3", 40 },
        { "16-bit 565", { "-alpha", "off", "-define", "bmp:subtype=RGB565" }, "BMP", 0 },
        { "16-bit 555", { "-alpha", "off", "-define", "bmp:subtype=RGB555" }, "BMP", 0 },
        { "24-bit V3", { "-alpha", "off", "-type", "truecolor" }, "BMP3", 40 },
        { "24-bit V4", QStringList { "-alpha", "off", "-type", "truecolor" } + v4, "BMP", 108 },
        { "24-bit V5", { "-alpha", "off", "-type", "truecolor" }, "BMP", 124 },
        { "8-bit palette V4", QStringList { "-alpha", "off", "-type", "palette", "-colors", "200" } + v4, "BMP", 108 },
        { "32-bit with alpha", { "-type", "truecoloralpha" }, "BMP", 0 },
        { "32-bit with alpha V4", QStringList { "-type", "truecoloralpha" } + v4, "BMP", 108 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("x.bmp"));
        // The cases share one path, so the old file is removed first; otherwise a run that wrote
        // nothing could leave the previous case's file to be tested.
        QFile::remove(path);
        run(QStringList { source } + c.options + QStringList { QString::fromLatin1(c.target) + ":" + path }, &ok);
        ASSERT_TRUE(ok);
        if (c.headerSize != 0) {
            QFile written(path);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            // The info header's size is its first field, right after the 14-byte file header, so
            // 18 bytes are enough to read it. Without this check a case named V4 could pass on a
            // file with another header.
            const QByteArray head = written.read(18);
            ASSERT_EQ(head.size(), 18);
            unsigned size = 0;
            std::memcpy(&size, head.constData() + 14, 4);
            ASSERT_EQ(size, c.headerSize) << "the peer wrote another header";
        }
        // The peer's decode of its own file is the reference, not the PNG source: palette and
        // 16-bit cases lose colours on writing, and that loss must not count against the loader.
        const QByteArray want = run({ path, "-depth", "8", "rgba:-" }, &ok);
        ASSERT_TRUE(ok);
        const Loaded got = loadFile(path);
        ASSERT_TRUE(got.ok) << got.error.toStdString();
        ASSERT_EQ(got.plane.width(), 37);
        ASSERT_EQ(got.plane.height(), 23);
        // Sizes are compared before memcmp, which reads got.rgba.size() bytes from both sides. For
        // 37 by 23 pixels that is 3404.
        ASSERT_EQ(std::size_t(want.size()), got.rgba.size());
        EXPECT_EQ(std::memcmp(want.constData(), got.rgba.data(), got.rgba.size()), 0);
    }
}

// Same idea as the ImageMagick test, with Pillow writing the file and decoding it. The size 37 by
// 23 is fixed in the script and has to match the numbers asserted here.
TEST(FileFormatBmp, PillowFilesLoadAsItDecodesThem)
{
    if (pillowPython().isEmpty())
        GTEST_SKIP() << "needs Python with Pillow";
    QTemporaryDir dir;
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
        // For "RGBA" Pillow's decode has alpha 255 throughout, so ours is made opaque before the
        // comparison. The other modes are compared with alpha included.
        const std::vector<unsigned char> ours = std::strcmp(mode, "RGBA") == 0 ? opaque(got.rgba) : got.rgba;
        ASSERT_EQ(std::size_t(want.size()), ours.size());
        EXPECT_EQ(std::memcmp(want.constData(), ours.data(), ours.size()), 0);
    }
}

// A small 24-bit file built in code, bottom-up or top-down.
QByteArray file24(bool topDown, int width, int height)
{
    // Rows are padded to a multiple of four bytes: for width 5, (15 + 3) & ~3 is 16, so a 5 by 3
    // file is 54 + 48 = 102 bytes long.
    const int stride = (3 * width + 3) & ~3;
    QByteArray b(54 + stride * height, '\0');
    auto put32 = [&](int at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    // Header fields not set here stay zero, among them compression and resolution. The resolution
    // test relies on that for its default, and the damage cases overwrite fields at these same
    // offsets.
    put32(2, unsigned(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, unsigned(width));
    // A negative height marks the rows as stored from the top. The sign and the row order chosen
    // in the loop below have to agree.
    put32(22, unsigned(topDown ? -height : height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; ++y) {
        // For height 3, image row 0 is stored as row 2 when bottom-up and as row 0 when top-down.
        const int storedRow = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const int at = 54 + storedRow * stride + 3 * x;
            // Stored order is blue, green, red. Each channel depends on x and y in its own way, so
            // a swapped channel or a shifted row changes the result.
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
    // Equality alone would also hold if both images came out upside down, so one pixel is checked
    // against its known colour as well.
    EXPECT_EQ(first.rgba, second.rgba);
    // Pixel (1, 2): blue 10, green 40, red 3; opaque.
    const std::size_t at = (2 * 5 + 1) * 4;
    EXPECT_EQ(first.rgba[at], 3);
    EXPECT_EQ(first.rgba[at + 1], 40);
    EXPECT_EQ(first.rgba[at + 2], 10);
    EXPECT_EQ(first.rgba[at + 3], 255);
}

// A BMP file laid out field by field, for the layouts no installed peer writes and for headers
// whose fields are out of range.
struct Layout
{
    // The 40-byte header is the default. build uses this size to decide which later fields exist
    // in the file, and fields that a shorter header lacks are not written.
    unsigned headerSize = 40;
    int width = 0;
    int height = 0; // negative: top-down
    unsigned short bits = 24;
    unsigned compression = 0;
    std::vector<unsigned> palette; // 0x00RRGGBB
    // Zero stands for the full table of 2^bits entries. It is written as given, without regard to
    // the palette's real length, so a test can make the two disagree.
    unsigned clrUsed = 0;
    unsigned masks[4] = {}; // red, green, blue, alpha: in the header from V3 on, else after it
    unsigned csType = 0;
    // This offset counts from the info header, not from the start of the file, so it is 14 less
    // than the position in the file.
    unsigned profileData = 0; // from the info header's start
    unsigned profileSize = 0;
    QByteArray pixels;
    QByteArray tail; // after the pixels
};

// Stores a value low byte first whatever the host's byte order. It overwrites in place, so the
// array must already reach at + 3.
void put32(QByteArray& b, int at, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Lays out file header, info header, masks, palette, pixels and tail in that order. The array
// starts zeroed up to the pixels, so fields not written here read as zero. Nothing is checked for
// sense, which lets tests build headers with values out of range.
QByteArray build(const Layout& l)
{
    // With a 40-byte header and compression 3, the three masks take 12 bytes between header and
    // palette. The palette, or the pixels when there is none, then start at 14 + 40 + 12 = 66
    // instead of 54.
    const bool masksAfter = l.compression == 3 && l.headerSize == 40;
    const int paletteAt = 14 + int(l.headerSize) + (masksAfter ? 12 : 0);
    const int pixelsAt = paletteAt + 4 * int(l.palette.size());
    QByteArray b(pixelsAt, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, unsigned(pixelsAt));
    put32(b, 14, l.headerSize);
    put32(b, 18, unsigned(l.width));
    put32(b, 22, unsigned(l.height));
    b[26] = 1;
    b[28] = char(l.bits);
    put32(b, 30, l.compression);
    put32(b, 34, unsigned(l.pixels.size()));
    put32(b, 46, l.clrUsed);
    // Both placements start at offset 54: inside a header of 56 bytes or more there are four
    // masks, and directly behind a 40-byte header three, without alpha. Otherwise none is written,
    // as offset 54 then belongs to the palette or the pixels.
    const int masks = l.headerSize >= 56 || masksAfter ? (l.headerSize >= 56 ? 4 : 3) : 0;
    for (int i = 0; i < masks; ++i)
        put32(b, 54 + 4 * i, l.masks[i]);
    if (l.headerSize >= 108)
        put32(b, 70, l.csType);
    if (l.headerSize >= 124) {
        put32(b, 126, l.profileData);
        put32(b, 130, l.profileSize);
    }
    // An entry 0x00RRGGBB written low byte first comes out as blue, green, red, zero, the order of
    // a BMP colour table.
    for (std::size_t i = 0; i < l.palette.size(); ++i)
        put32(b, paletteAt + 4 * int(i), l.palette[i]);
    b += l.pixels;
    b += l.tail;
    // The file size is filled in last, because pixels and tail have to be appended before it is
    // known.
    put32(b, 2, unsigned(b.size()));
    return b;
}

// Uncompressed rows of `bits` per pixel from a pixel function (an index, or the stored value of
// 16-, 24- and 32-bit pixels), stored in the order the height's sign says.
QByteArray rows(int width, int height, unsigned bits, const std::function<unsigned(int, int)>& pixel)
{
    const int h = std::abs(height);
    // The stride comes from the loader's own helper and includes the padding to four bytes.
    const int stride = int(BmpFileStruct::StoredRowBytes(bits, unsigned(width)));
    QByteArray out(stride * h, '\0');
    for (int y = 0; y < h; ++y) {
        // The sign of the height picks the row order here, so callers pass the same signed height
        // that goes into the header.
        char* row = out.data() + (height < 0 ? y : h - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const unsigned v = pixel(x, y);
            if (bits < 8) {
                // The leftmost pixel takes the highest bits of a byte. At 4 bits, x 0 shifts by 4
                // and x 1 by 0; at 1 bit, x 10 lands in the second byte with a shift of 8 - 1 - 2
                // = 5.
                const int shift = 8 - int(bits) - int((unsigned(x) * bits) % 8);
                // Pixels are merged with OR into zeroed bytes, so the value must be below 2^bits;
                // a larger one would spill into the neighbouring pixel. Callers reduce their
                // patterns to that range.
                row[x * int(bits) / 8] = char(row[x * int(bits) / 8] | char(v << shift));
            } else {
                // The low byte goes first, so 0xRRGGBB is stored as blue, green, red.
                for (unsigned k = 0; k < bits / 8; ++k)
                    row[x * int(bits / 8) + int(k)] = char((v >> (8 * k)) & 0xFF);
            }
        }
    }
    return out;
}

// Makes a table of up to 256 different colours: 67 is odd, so i * 67 modulo 256 doesn't repeat
// within 256 entries. A wrong index therefore shows up as a wrong colour.
std::vector<unsigned> colours(unsigned count)
{
    std::vector<unsigned> out;
    // The blue term goes below zero from i 20 on, but unsigned arithmetic wraps modulo 2^32, which
    // 256 divides: 255 - 260 becomes 251.
    for (unsigned i = 0; i < count; ++i)
        out.push_back(((i * 67) % 256) << 16 | ((i * 29 + 40) % 256) << 8 | ((255 - i * 13) % 256));
    return out;
}

QByteArray rle4Bitmap()
{
    // Seven pixels a row, bottom row first: runs of alternating nibbles, literals of odd length
    // padded to a word, a delta within the row and one into the next row, explicit and implied
    // row ends.
    const unsigned char data[] = {
        0x03, 0x12, 0x00, 0x03, 0x34, 0x50, 0x01, 0x67, 0x00, 0x00, // 1 2 1 | 3 4 5 | 6
        0x07, 0xAB, 0x00, 0x00, // a b a b a b a
        0x02, 0xCD, 0x00, 0x02, 0x02, 0x00, 0x03, 0xEF, 0x00, 0x00, // c d, skip 2, e f e
        0x00, 0x05, 0x9A, 0xBC, 0xD0, 0x00, 0x02, 0x12, 0x00, 0x00, // 9 a b c d | 1 2
        0x04, 0x56, 0x00, 0x02, 0x01, 0x01, 0x02, 0x78, 0x00, 0x00, // 5 6 5 6, skip 1 and a row, 7 8
        0x07, 0x33, 0x00, 0x01, // the last row, then the end of the bitmap
    };
    // The length is passed because the data contains zero bytes; a constructor that takes a C
    // string would stop at the first one.
    return QByteArray(reinterpret_cast<const char*>(data), int(sizeof data));
}

// The loader and ImageMagick get the same bytes, one from memory and one from a file, and must
// agree on each pixel. These files are built here, so a mistake in build or rows would reach both
// decoders alike.
TEST(FileFormatBmp, LayoutsNoPeerWritesLoadAsImageMagickDecodesThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        GTEST_SKIP() << "needs ImageMagick's convert";
    const auto pattern = [](int x, int y) { return unsigned(x * 5 + y * 3); };
    const auto rgb565 = [](int x, int y) { return unsigned((x * 3 % 32) << 11 | (y * 9 % 64) << 5 | ((x + y) % 32)); };
    // Blue sits in the low byte and alpha in the high one. Alpha is x * 60 + 15 modulo 256, so it
    // runs 15, 75, 135, 195, 255, 59, 119 across the seven columns and meets the fully opaque
    // value once.
    const auto bgra = [](int x, int y) {
        return unsigned((x * 23) % 256 | ((y * 41) % 256) << 8 | ((x * y) % 256) << 16 | ((x * 60 + 15) % 256) << 24);
    };
    struct Case
    {
        const char* name;
        Layout layout;
    };
    std::vector<Case> cases;
    const int w = 7, h = 6;
    {
        Layout l;
        l.width = w;
        l.height = h;
        l.bits = 4;
        l.compression = 2;
        l.palette = colours(16);
        l.pixels = rle4Bitmap();
        cases.push_back({ "RLE4", l });
    }
    for (unsigned short bits : { 1, 4, 8 }) {
        Layout l;
        l.width = w;
        l.height = -h;
        l.bits = bits;
        l.palette = colours(1u << bits);
        // The index pattern reaches 45, more than 1 and 4 bits can hold, so it is reduced modulo
        // the table's size. The negative height makes rows store the top row first.
        l.pixels = rows(w, l.height, bits, [&](int x, int y) { return pattern(x, y) % (1u << bits); });
        cases.push_back({ bits == 1 ? "1-bit top-down" : bits == 4 ? "4-bit top-down" : "8-bit top-down", l });
    }
    {
        Layout l;
        l.width = w;
        l.height = -h;
        l.bits = 16;
        l.compression = 3;
        // The header stays at 40 bytes here, so build puts these masks behind it. The 32-bit case
        // below has them inside its 108-byte header.
        l.masks[0] = 0xF800;
        l.masks[1] = 0x07E0;
        l.masks[2] = 0x001F;
        l.pixels = rows(w, l.height, 16, rgb565);
        cases.push_back({ "16-bit 565 top-down", l });
    }
    {
        Layout l;
        l.width = w;
        l.height = -h;
        // The mask drops the alpha byte, which a 24-bit pixel has no room for.
        l.pixels = rows(w, l.height, 24, [&](int x, int y) { return bgra(x, y) & 0xFFFFFF; });
        cases.push_back({ "24-bit top-down", l });
    }
    {
        Layout l;
        l.headerSize = 108;
        l.width = w;
        l.height = -h;
        l.bits = 32;
        l.compression = 3;
        l.masks[0] = 0x00FF0000;
        l.masks[1] = 0x0000FF00;
        l.masks[2] = 0x000000FF;
        l.masks[3] = 0xFF000000;
        l.csType = 0x73524742;
        l.pixels = rows(w, l.height, 32, bgra);
        cases.push_back({ "32-bit with alpha, V4, top-down", l });
    }
    {
        Layout l;
        l.headerSize = 124;
        l.width = w;
        l.height = h;
        l.bits = 8;
        l.palette = colours(256);
        l.csType = 0x73524742;
        l.pixels = rows(w, l.height, 8, pattern);
        cases.push_back({ "8-bit V5", l });
    }
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = build(c.layout);
        const QString path = dir.filePath(QStringLiteral("coded.bmp"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing writes out what QFile still holds in its buffer; ImageMagick opens the file next
        // and needs it complete.
        file.close();
        bool ok = false;
        const QByteArray want = run({ path, "-depth", "8", "rgba:-" }, &ok);
        ASSERT_TRUE(ok);
        QBuffer device(&bytes);
        const Loaded got = load(device);
        ASSERT_TRUE(got.ok) << got.error.toStdString();
        ASSERT_EQ(got.plane.width(), w);
        ASSERT_EQ(got.plane.height(), h);
        ASSERT_EQ(std::size_t(want.size()), got.rgba.size());
        EXPECT_EQ(std::memcmp(want.constData(), got.rgba.data(), got.rgba.size()), 0);
    }
}

TEST(FileFormatBmp, ColourTableCountIsCappedAtTheDepth)
{
    // A colours-used field beyond 2^bits: the table ends at 2^bits entries, and the pixels after it
    // are not taken for colours (which would also make a gray table look coloured).
    struct Case
    {
        const char* name;
        unsigned short bits;
        unsigned clrUsed;
        bool gray;
    };
    // The palettes written have exactly 2^bits entries, while the header claims more. With 2^32 -
    // 1 entries of four bytes each, the table's size in bytes no longer fits in 32 bits either.
    const Case cases[] = {
        { "1-bit, 300 colours used", 1, 300, false },
        { "4-bit, 2^32 - 1 colours used", 4, 0xFFFFFFFFu, false },
        { "8-bit gray, 1000 colours used", 8, 1000, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout l;
        l.width = 9;
        l.height = 5;
        l.bits = c.bits;
        l.clrUsed = c.clrUsed;
        // This is the table's true length. The expected colours below are taken from it, whatever
        // clrUsed says.
        const unsigned entries = 1u << c.bits;
        if (c.gray)
            for (unsigned i = 0; i < entries; ++i)
                l.palette.push_back(i * 0x010101u);
        else
            l.palette = colours(entries);
        l.pixels = rows(l.width, l.height, c.bits, [&](int x, int y) { return unsigned(x + 2 * y) % entries; });
        // Enough bytes after the pixels that an uncapped table of a thousand entries would fit.
        l.tail = QByteArray(4096, '\x5A');
        QByteArray bytes = build(l);
        QBuffer device(&bytes);
        const Loaded got = load(device);
        ASSERT_TRUE(got.ok) << got.error.toStdString();
        // Gray is recognised from the table's colours: entry 5 of the gray palette is 0x050505.
        // The third case would load as RGB if entries were also read from the pixels.
        EXPECT_EQ(got.plane.channelSet(FilterColor).colorSpace(), c.gray ? CsGray : CsRGB);
        for (int y = 0; y < l.height; ++y)
            for (int x = 0; x < l.width; ++x) {
                const unsigned colour = l.palette[unsigned(x + 2 * y) % entries];
                const unsigned char* p = &got.rgba[std::size_t(y * l.width + x) * 4];
                EXPECT_EQ(p[0], (colour >> 16) & 0xFF);
                EXPECT_EQ(p[1], (colour >> 8) & 0xFF);
                EXPECT_EQ(p[2], colour & 0xFF);
            }
    }
}

// An unusable profile must not stop the image from loading: each case loads, and the profile
// handed out is either the embedded one or the one a file without any profile gets.
TEST(FileFormatBmp, EmbeddedProfilesOutsideTheFileOrTooLargeAreIgnored)
{
    const QString iccPath = QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc");
    QFile icc(iccPath);
    if (!icc.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "needs colord's profiles";
    const QByteArray profileBytes = icc.readAll();
    // Gives an empty string when there is no profile or no description tag, so the comparisons
    // below never touch a null pointer.
    const auto description = [](const ProfilePtr& profile) {
        const QString* text = profile ? profile->Tag<QString>(CMM::icSigProfileDescriptionTag) : nullptr;
        return text ? text->toStdString() : std::string();
    };
    // The bytes are taken by value because QBuffer needs an array it may modify. The plane is
    // dropped, as this test looks at the profile alone.
    const auto loadProfile = [](QByteArray bytes, ProfilePtr& profile) {
        const FileFormatBMP format;
        QBuffer device(&bytes);
        PixelPlane plane;
        Document::shared_ptr<Document::MetaData> none;
        return format.LoadPlane(&device, plane, profile, none, nullptr, nullptr);
    };
    // The yardstick for the refused cases: the profile LoadPlane returns for a file with a 40-byte
    // header, which has no place for a profile.
    ProfilePtr standard;
    ASSERT_TRUE(loadProfile(file24(false, 5, 3), standard));
    constexpr unsigned long long MaxBytes = BmpFileStruct::MaxProfileBytes;
    struct Case
    {
        const char* name;
        unsigned profileData; // from the info header; 0: right after the pixels
        unsigned profileSize; // 0: the profile's own size
        long long padding; // bytes after the profile
        bool embedded;
    };
    // The wrapping offset plus 14 is 0xFFFFFFFE; with a profile of 0x200 bytes a 32-bit sum would
    // give 0x1FE, which looks like a place inside the file. In the last case the file does hold
    // MaxBytes + 1 bytes from the profile's start, so the cap has to refuse it, not the end of the
    // file.
    const Case cases[] = {
        { "inside the file", 0, 0, 0, true },
        { "starting past the end", 1u << 20, 0, 0, false },
        { "ending past the end", 0, 0, -1, false },
        { "offset that wraps a 32-bit sum", 0xFFFFFFF0u, 0, 0, false },
        { "longer than the cap, all in the file", 0, unsigned(MaxBytes + 1), (long long)MaxBytes, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout l;
        l.headerSize = 124;
        l.width = 5;
        l.height = 3;
        l.csType = 0x4D424544;
        l.pixels = rows(5, 3, 24, [](int x, int y) { return unsigned(x * 40 + y); });
        l.tail = profileBytes;
        // One byte cut from the tail leaves the declared size one past the end of the file, the
        // smallest overrun there is.
        if (c.padding > 0)
            l.tail += QByteArray(int(c.padding), '\0');
        else if (c.padding < 0)
            l.tail.chop(int(-c.padding));
        // A zero in the table is replaced here by the real value. For 5 by 3 pixels at 24 bits the
        // offset is 124 + 48 = 172, which is byte 186 of the file.
        l.profileData = c.profileData ? c.profileData : unsigned(124 + l.pixels.size());
        l.profileSize = c.profileSize ? c.profileSize : unsigned(profileBytes.size());
        ProfilePtr profile;
        ASSERT_TRUE(loadProfile(build(l), profile));
        ASSERT_TRUE(profile);
        // Differing from the default shows that the profile was replaced, and the search in its
        // description shows that it was replaced by the embedded one.
        if (c.embedded) {
            EXPECT_NE(description(profile), description(standard));
            EXPECT_NE(description(profile).find("Adobe"), std::string::npos) << description(profile);
        } else {
            EXPECT_EQ(description(profile), description(standard));
        }
    }
}

// Each case spoils one property of a good 5 by 3 file. The exact message is compared, so a case
// fails if another check refuses the file first, and a change in the order of the loader's checks
// can show up here.
TEST(FileFormatBmp, DamagedHeadersAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(QByteArray&)> damage;
        const char* message;
    };
    auto put32 = [](QByteArray& b, int at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // Truncating to 54 + 16 keeps one of three stored rows. Setting the depth to 8 asks for 256
    // entries, 1024 bytes from offset 54, in a file of 102.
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
                // At 24 bits this single row would need 3 * 2^24 = 50331648 bytes, while the file
                // has 48 bytes of pixels. It is expected to fail as a read error, not as an image
                // that is too large.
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
        // A fresh file for each case, so damage doesn't add up from one to the next.
        QByteArray bytes = file24(false, 5, 3);
        c.damage(bytes);
        QBuffer device(&bytes);
        const Loaded got = load(device);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.error.toStdString(), c.message);
    }
    // Only part of the last stored row missing: it loads.
    QByteArray bytes = file24(false, 5, 3);
    // The last stored row has 15 bytes of pixels and one of padding. Cutting 3 removes the padding
    // and the green and red of its last pixel, and such a file is still accepted, unlike one that
    // lacks whole rows.
    bytes.chop(3);
    QBuffer device(&bytes);
    EXPECT_TRUE(load(device).ok);
}

// Fills a plane with a fixed pattern, one row at a time. Channels are 70 apart, so swapped ones
// don't compare equal. Neighbours in a row differ by 37, so the run-length cases built from it
// contain no repeated pixels.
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
        // The rectangle's lower edge is exclusive: y to y + 1 is a single row, and the row's size
        // serves as the stride.
        setData(plane, RectT<int>(0, y, width, y + 1), row.data(), unsigned(row.size()), format);
    }
    return plane;
}

// Saves through the options the format itself creates for this plane and returns the file's bytes.
// A failed save is reported with the format's message, but the bytes written so far are still
// returned.
QByteArray save(const PixelPlane& plane, bool alpha, bool compress, bool flipped)
{
    const FileFormatBMP format;
    BaseCaps present;
    if (alpha)
        present |= CapAlpha;
    SaveOptionsPtr options = format.CreateNativeSaveOptions(
        plane.channelSet(FilterColor).colorSpace(), TypeU8, plane.size(), present, LostFeatures());
    // The BMP fields exist in the derived options only. The pointer borrows the object; options
    // keeps owning it and is what goes to Save.
    auto* bmp = dynamic_cast<FileSaveOptionsBMP*>(options.get());
    EXPECT_NE(bmp, nullptr);
    bmp->compress = compress;
    bmp->flipped = flipped;
    bmp->data = plane;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The options hold a plain pointer to the local buffer, so Save has to run before this
    // function returns. The buffer is already open for writing at this point.
    bmp->targetDevice = &buffer;
    EXPECT_TRUE(format.Save(options, nullptr)) << format.LastError().toStdString();
    return bytes;
}

TEST(FileFormatBmp, SavedFilesReopenIdentically)
{
    // The peers are optional here: without them the test still checks the header fields and the
    // loader's own round trip, so it isn't skipped.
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
    // Width 5 needs padding in gray, 5 to 8 bytes, and in RGB, 15 to 16. Widths 36 and 13 go
    // through the run-length encoder.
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
        // The header fields below are read at fixed offsets up to byte 28, so the size is checked
        // first.
        ASSERT_GE(bytes.size(), 54);
        int height = 0;
        std::memcpy(&height, bytes.constData() + 22, 4);
        // Run-length data is stored bottom-up, so the height stays positive when compress is set,
        // even with flipped; the third case covers this. Without compression, flipped gives -9.
        EXPECT_EQ(height, c.flipped && !c.compress ? -9 : 9);
        EXPECT_EQ(static_cast<unsigned char>(bytes[28]), c.bits);
        unsigned fileSize = 0;
        std::memcpy(&fileSize, bytes.constData() + 2, 4);
        EXPECT_EQ(fileSize, unsigned(bytes.size()));
        QBuffer device(&bytes);
        const Loaded got = load(device);
        ASSERT_TRUE(got.ok) << got.error.toStdString();
        EXPECT_EQ(got.plane.channelSet(FilterColor).colorSpace(), c.space);
        Loaded original;
        {
            // The source's samples in the same RGBA layout.
            const ColorSpace space = c.space;
            // Unlike in load, alpha is asked for only when the plane has it, so a pixel may have
            // 1, 3 or 4 samples.
            const PixelFormat pixel(ChannelSet::standardChannels(space, c.alpha), TypeU8);
            const std::size_t n = std::size_t(pixel.count());
            std::vector<unsigned char> raw(std::size_t(plane.width()) * plane.height() * n);
            getData(plane, plane.rect(), raw.data(), unsigned(plane.width() * n), pixel);
            for (std::size_t i = 0; i < raw.size() / n; ++i) {
                const unsigned char* p = &raw[i * n];
                // Alpha is the last sample when there is one; without it the pixel counts as
                // opaque, which is what load and the peers give for such files.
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
        // The file is closed before the peers run, so that they find the complete contents on
        // disk.
        out.close();
        // An ASSERT inside the lambda leaves the lambda, not the test, so a failure with one peer
        // doesn't keep the other from being tried.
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
            // Pillow ignores the stored alpha of these 32-bit files, so the expected pixels are
            // made opaque for it. ImageMagick above is compared with the alpha kept.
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
        // The file's resolution fields are zero, and the loader is expected to fall back to 72
        // with unit 2 instead of reporting zero.
        ASSERT_TRUE(load(device, nullptr, &metadata).ok);
        const auto std = metadata->GetSection("/STD");
        EXPECT_DOUBLE_EQ(std->GetValue("XResolution").toDouble(), 72.0);
        EXPECT_EQ(std->GetValue("ResolutionUnit").toInt(), 2);
    }
    // Offsets 38 and 42 hold the horizontal and vertical resolution in pixels per metre, low byte
    // first. 2835 per metre is 28.35 per centimetre, the value expected below with unit 3.
    for (int i = 0; i < 4; ++i) {
        bytes[38 + i] = char((2835 >> (8 * i)) & 0xFF);
        bytes[42 + i] = char((2835 >> (8 * i)) & 0xFF);
    }
    {
        QBuffer device(&bytes);
        QImage thumbnail;
        // The metadata object from the first load is passed again, so this also shows that a
        // second load replaces the values already in it.
        ASSERT_TRUE(load(device, &thumbnail, &metadata).ok);
        const auto std = metadata->GetSection("/STD");
        EXPECT_DOUBLE_EQ(std->GetValue("XResolution").toDouble(), 28.35);
        EXPECT_EQ(std->GetValue("ResolutionUnit").toInt(), 3);
        EXPECT_FALSE(thumbnail.isNull());
    }
    // The results fit the largest power of two that keeps the longer side at 512 or more: 1000 / 2
    // is already below, 1024 / 2 just reaches it, and 5000 / 8 is 625 while 5000 / 16 would be
    // 312. The short side of 10 doesn't hold the factor down.
    EXPECT_EQ(BmpFileStruct::PreviewFactor(1000, 600, 512), 1u);
    EXPECT_EQ(BmpFileStruct::PreviewFactor(1024, 600, 512), 2u);
    EXPECT_EQ(BmpFileStruct::PreviewFactor(5000, 10, 512), 8u);
}

} // namespace test_fileformatbmp
