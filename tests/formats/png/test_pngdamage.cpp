// The PNG reader on damaged and hostile files: every refusal names its cause, and the files it
// accepts load with the safe reading of what is wrong in them.

#include "support/pngfiles.h"
#include "support/pngload.h"

#include "cmm/xform/managercmm.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_pngdamage {

using namespace Nuvra;
using namespace Nuvra::Test;
using namespace Nuvra::DataStorage;

// Nothing is checked here, because the tests state values that PNG forbids, such as a width of 0
// or a bit depth of 3.
QByteArray Ihdr(uint32_t w, uint32_t h, int depth, int type, int interlace = 0)
{
    return PngChunk("IHDR", PngHeaderData(w, h, depth, type, interlace));
}

QByteArray Iend()
{
    return PngChunk("IEND", QByteArray());
}

// A small image of the given kind with chunks before its data.
PngImage Image(uint32_t w, uint32_t h, int depth, int type, std::vector<uint16_t> samples,
    std::vector<std::pair<std::string, QByteArray>> chunks = {})
{
    // Samples go row by row with one value per channel, not packed into bits: a 2 x 1 RGBA image
    // takes eight values, and a palette image takes indices. Where the list is empty, FillRandom
    // supplies the samples afterwards.
    PngImage image;
    image.width = w;
    image.height = h;
    image.depth = depth;
    image.colorType = type;
    image.samples = std::move(samples);
    image.chunks = std::move(chunks);
    return image;
}

// The head carries the signature, IHDR and whatever stands before the image data. The compressed
// bytes are wrapped as they are, so cut or senseless data still sits in a chunk with a correct CRC
// and has to be noticed by the decoder.
QByteArray WithIdat(const QByteArray& head, const QByteArray& compressed)
{
    return head + PngChunk("IDAT", compressed) + Iend();
}

// The pixels come from FillRandom and form no gradient. Its 40 rows take 40 x (1 + 120) = 4840
// bytes before compression, and random bytes hardly shrink, so a cut at 200 bytes falls inside
// IDAT.
QByteArray RgbRamp()
{
    PngImage image = Image(40, 40, 8, 2, {});
    FillRandom(image, 7);
    return EncodePng(image);
}

TEST(PngDamage, RefusedWithTheirCause)
{
    const QByteArray sig = PngSignature();
    // The rows before compression, each led by its filter byte. They are compressed separately so
    // that a case can cut the stream itself and still wrap it in an intact chunk.
    const QByteArray raw40 = PngRawData([] {
        PngImage image = Image(40, 40, 8, 2, {});
        FillRandom(image, 7);
        return image;
    }());
    const QByteArray data40 = Deflate(raw40);
    // Complete data for one 8-bit grey pixel: a filter byte of 0 and one sample. In the 1 x 1 grey
    // cases the pixel data is therefore in order, and the refusal must come from what the case is
    // named after.
    const QByteArray grey1 = Deflate(QByteArray(2, '\0'));
    // Some limits in numbers. A palette holds at most 256 x 3 = 768 bytes, so 769 is an invalid
    // size, while 767 is below the limit but no multiple of three and is reported as a CRC error.
    // 40000 x 40000 is refused for its 1.6 billion pixels; 20000 x 20000 passes that check, but
    // its one-bit rows need 20000 x 2501 bytes, which a stream of a few bytes can't yield. A chunk
    // length of 0xFFFFFFF0 swallows the IDAT behind it, so that one counts as missing.
    const struct
    {
        const char* name;
        QByteArray file;
        QString error; // a part of the last error text
    } cases[] = {
        { "cut in its image data", WithIdat(sig + Ihdr(40, 40, 8, 2), data40.left(data40.size() / 2)),
            "Image data is truncated!" },
        { "file cut inside IDAT", RgbRamp().left(200), "Missing 'IEND' chunk!" },
        { "16-bit palette", WithIdat(sig + Ihdr(1, 1, 16, 3) + PngChunk("PLTE", QByteArray(3, '\0')), grey1),
            "Invalid bit depth!" },
        { "4-bit RGB", WithIdat(sig + Ihdr(1, 1, 4, 2), grey1), "Invalid bit depth!" },
        { "IHDR of 14 bytes", WithIdat(sig + PngChunk("IHDR", PngHeaderData(1, 1, 8, 0, 0) + "x"), grey1),
            "Damaged file!" },
        { "colour type 5", WithIdat(sig + Ihdr(1, 1, 8, 5), grey1), "Invalid color type!" },
        { "bit depth 3", WithIdat(sig + Ihdr(1, 1, 3, 0), grey1), "Invalid bit depth!" },
        { "width zero", WithIdat(sig + Ihdr(0, 1, 8, 0), grey1), "Image width is zero!" },
        { "height zero", WithIdat(sig + Ihdr(1, 0, 8, 0), grey1), "Image height is zero!" },
        { "width beyond 2^31 - 1", WithIdat(sig + Ihdr(0x80000000u, 1, 8, 0), grey1), "Image is too large!" },
        { "more pixels than the limit", WithIdat(sig + Ihdr(40000, 40000, 8, 0), grey1), "Image is too large!" },
        { "row beyond the codec's reach", WithIdat(sig + Ihdr(0x7FFFFFFFu, 1, 16, 6), grey1), "Image is too large!" },
        { "far too little data for its size", WithIdat(sig + Ihdr(20000, 20000, 1, 0), grey1), "Damaged file!" },
        { "IHDR CRC", WithIdat(sig + PngChunk("IHDR", PngHeaderData(1, 1, 8, 0, 0), true), grey1), "CRC error!" },
        { "PLTE of 769 bytes", WithIdat(sig + Ihdr(1, 1, 8, 3) + PngChunk("PLTE", QByteArray(769, '\0')), grey1),
            "Invalid palette size!" },
        { "PLTE of 767 bytes", WithIdat(sig + Ihdr(1, 1, 8, 3) + PngChunk("PLTE", QByteArray(767, '\0')), grey1),
            "CRC error!" },
        { "no IDAT, no IEND", sig + Ihdr(1, 1, 8, 0), "Missing 'IDAT' chunk!" },
        { "IDAT without IEND", sig + Ihdr(1, 1, 8, 0) + PngChunk("IDAT", grey1), "Missing 'IEND' chunk!" },
        { "ends before IHDR", sig + PngChunk("tEXt", "a\0b").left(10), "Read error!" },
        { "IDAT CRC", sig + Ihdr(1, 1, 8, 0) + PngChunk("IDAT", grey1, true) + Iend(), "CRC error!" },
        { "garbage instead of zlib data", WithIdat(sig + Ihdr(4, 4, 8, 0), QByteArray(40, '\x33')), "" },
        { "iCCP compression method 1",
            WithIdat(sig + Ihdr(1, 1, 8, 0) + PngChunk("iCCP", QByteArray("P\0\1xx", 5)), grey1),
            "Unknown profile compression method!" },
        { "iCCP name without end", WithIdat(sig + Ihdr(1, 1, 8, 0) + PngChunk("iCCP", QByteArray(90, 'n')), grey1),
            "Damaged file!" },
        { "gAMA CRC beside a cHRM that is not sRGB",
            WithIdat(sig + Ihdr(1, 1, 8, 2)
                    + PngChunk("cHRM",
                        Be32(31270) + Be32(32900) + Be32(70000) + Be32(29000) + Be32(21000) + Be32(71000) + Be32(15000)
                            + Be32(6000))
                    + PngChunk("gAMA", Be32(45455), true),
                Deflate(QByteArray(4, '\0'))),
            "CRC error!" },
        { "not a PNG signature", QByteArray("\x89PNG\r\n\x1a\x0b", 8) + Ihdr(1, 1, 8, 0), "Bad File Format" },
        { "huge chunk length before IDAT",
            sig + Ihdr(1, 1, 8, 0) + Be32(0xFFFFFFF0u) + "tEXt" + PngChunk("IDAT", grey1) + Iend(),
            "Missing 'IDAT' chunk!" },
    };
    for (const auto& c : cases) {
        const PngLoadResult loaded = LoadPng(c.file);
        EXPECT_FALSE(loaded.ok) << c.name;
        // Compares only a part of the text. Every string contains the empty one, so a case without
        // an expected text would pass with no message at all; the next check demands that there is
        // one.
        EXPECT_TRUE(loaded.error.contains(c.error)) << c.name << ": " << loaded.error.toStdString();
        if (QString(c.error).isEmpty()) {
            EXPECT_FALSE(loaded.error.isEmpty()) << c.name;
        }
    }
}

using Check = std::function<void(const PngLoadResult&, const std::vector<uint16_t>&)>;

// Builds the eight values of cHRM, each 100000 times the coordinate: white point, red, green,
// blue. Only red varies, the rest is that of sRGB. Chrm(64000, 33000) thus describes sRGB itself,
// and any other red a different space.
QByteArray Chrm(int rx, int ry)
{
    return Be32(31270) + Be32(32900) + Be32(uint32_t(rx)) + Be32(uint32_t(ry)) + Be32(30000) + Be32(60000) + Be32(15000)
        + Be32(6000);
}

// An iCCP chunk whose header states `declared` bytes while the stream inflates to `actual` bytes.
QByteArray IccpStating(uint32_t declared, int actual)
{
    // The first four bytes of an ICC profile state its size, and they are overwritten with the
    // declared one, so actual must be at least 4. IccpStating(200, 8 << 20) claims 200 bytes and
    // inflates to 8 MiB. The rest stays zero, which makes no valid profile.
    QByteArray profile(actual, '\0');
    qToBigEndian(declared, profile.data());
    // The profile name "P", its terminating zero and compression method 0 come before the stream.
    return QByteArray("P\0\0", 3) + Deflate(profile);
}

// The registry's profile for a colour space. The tests compare it with the loaded profile to tell
// whether the colour chunks of a file had an effect.
Document::FileFormat::ProfilePtr Standard(ColorSpace space)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    return registry->Get(registry->ProfileName(space));
}

TEST(PngDamage, AcceptedWithTheSafeReading)
{
    const QByteArray sig = PngSignature();
    // Entry 0 is 10 20 30 and entry 1 is 40 50 60 in hex. No two bytes are equal, so a mixed-up
    // entry or channel shows in the samples.
    const QByteArray twoEntries("\x10\x20\x30\x40\x50\x60", 6);
    QByteArray cgbiFile;
    {
        // Stored as blue, green, red, alpha in a bare deflate stream.
        PngImage image = Image(2, 1, 8, 6, { 3, 2, 1, 200, 30, 20, 10, 100 });
        // CgBI stands before IHDR, so the header isn't the first chunk here. The second argument
        // of Deflate leaves out the zlib wrapper, matching the bare stream.
        cgbiFile = sig + PngChunk("CgBI", Be32(0x50002002)) + Ihdr(2, 1, 8, 6)
            + PngChunk("IDAT", Deflate(PngRawData(image), true)) + Iend();
    }
    QByteArray splitWithEmpty;
    {
        PngImage image = Image(3, 2, 8, 0, { 1, 2, 3, 4, 5, 6 });
        const QByteArray compressed = Deflate(PngRawData(image));
        // The cut after five bytes falls inside the compressed stream, whose zlib header alone
        // takes two. The reader must join the pieces and must not take the empty chunk between
        // them for the end of the data.
        splitWithEmpty = sig + Ihdr(3, 2, 8, 0) + PngChunk("IDAT", compressed.left(5)) + PngChunk("IDAT", QByteArray())
            + PngChunk("IDAT", compressed.mid(5)) + Iend();
    }
    // PNG defines the filter types 0 to 4. This row has type 7, followed by the samples 9, 8 and
    // 7.
    const QByteArray filter7
        = sig + Ihdr(3, 1, 8, 0) + PngChunk("IDAT", Deflate(QByteArray("\x07\x09\x08\x07", 4))) + Iend();
    const struct
    {
        const char* name;
        QByteArray file;
        // Gets the load result and the samples of the plane, pixel by pixel with alpha last: four
        // values for RGB, two for grey. For RGB, s[3] and s[7] are therefore the alphas of the
        // first two pixels.
        Check check;
    } cases[] = {
        { "palette index beyond the palette takes entry 0",
            EncodePng(Image(3, 1, 8, 3, { 1, 5, 255 }, { { "PLTE", twoEntries } })),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // Of the indices 1, 5 and 255 only the first lies in the palette of two; the other
                // two yield entry 0.
                EXPECT_EQ(
                    s, (std::vector<uint16_t> { 0x40, 0x50, 0x60, 255, 0x10, 0x20, 0x30, 255, 0x10, 0x20, 0x30, 255 }));
            } },
        { "palette image without PLTE is black", EncodePng(Image(2, 1, 8, 3, { 0, 9 })),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                EXPECT_EQ(s, (std::vector<uint16_t> { 0, 0, 0, 255, 0, 0, 0, 255 }));
            } },
        { "palette tRNS longer than the palette is ignored",
            EncodePng(Image(2, 1, 8, 3, { 0, 1 }, { { "PLTE", twoEntries }, { "tRNS", QByteArray("\0\0\0", 3) } })),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // Three zero bytes for two entries would make both pixels transparent if they were
                // used.
                EXPECT_EQ(s[3], 255);
                EXPECT_EQ(s[7], 255);
            } },
        { "short palette tRNS: listed entries take it, the others are opaque",
            EncodePng(Image(2, 1, 8, 3, { 0, 1 }, { { "PLTE", twoEntries }, { "tRNS", QByteArray("\x11", 1) } })),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // The single byte belongs to entry 0. Entry 1 has none and stays at 255.
                EXPECT_EQ(s[3], 0x11);
                EXPECT_EQ(s[7], 255);
            } },
        { "grey tRNS of six bytes is ignored", EncodePng(Image(2, 1, 8, 0, { 7, 8 }, { { "tRNS", QByteArray(6, 7) } })),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // A grey key has two bytes; six is the length of an RGB key.
                EXPECT_EQ(s, (std::vector<uint16_t> { 7, 255, 8, 255 }));
            } },
        { "tRNS with a bad CRC counts as absent",
            sig + Ihdr(2, 1, 8, 0) + PngChunk("tRNS", Be16(7), true)
                + PngChunk("IDAT", Deflate(QByteArray("\0\x07\x08", 3))) + Iend(),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // The key would have made the pixel 7 transparent. Unlike a bad CRC in IHDR or
                // IDAT, this one doesn't refuse the file.
                EXPECT_EQ(s, (std::vector<uint16_t> { 7, 255, 8, 255 }));
            } },
        { "bKGD of the wrong length is ignored: the key pixel is transparent",
            EncodePng(Image(2, 1, 8, 0, { 7, 8 }, { { "tRNS", Be16(7) }, { "bKGD", QByteArray(6, '\0') } })),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // The key pixel keeps its grey 7 and loses only its alpha. A usable background
                // would have replaced the grey and left the pixel opaque, as in the next case.
                EXPECT_EQ(s, (std::vector<uint16_t> { 7, 0, 8, 255 }));
            } },
        { "1-bit key grey 1 with background 0: white becomes opaque black",
            EncodePng(Image(2, 1, 1, 0, { 1, 0 }, { { "tRNS", Be16(1) }, { "bKGD", Be16(0) } })),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // The white pixel matches the key and takes the background 0 with full alpha. The
                // second pixel was black from the start, so both end up equal.
                EXPECT_EQ(s, (std::vector<uint16_t> { 0, 255, 0, 255 }));
            } },
        { "1-bit key grey 1 without background: white is transparent",
            EncodePng(Image(2, 1, 1, 0, { 1, 0 }, { { "tRNS", Be16(1) } })),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // The key is compared in the depth of the file: it is 1, while the same pixel is
                // 255 once widened. A comparison after widening would find no match.
                EXPECT_EQ(s, (std::vector<uint16_t> { 255, 0, 0, 255 }));
            } },
        { "RGB key red with background blue",
            EncodePng(Image(2, 1, 8, 2, { 255, 0, 0, 255, 0, 1 },
                { { "tRNS", Be16(255) + Be16(0) + Be16(0) }, { "bKGD", Be16(0) + Be16(0) + Be16(255) } })),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // All three channels must match the key. 255, 0, 0 does and becomes the background
                // blue; 255, 0, 1 differs in blue alone and stays.
                EXPECT_EQ(s, (std::vector<uint16_t> { 0, 0, 255, 255, 255, 0, 1, 255 }));
            } },
        { "low-depth samples widen", EncodePng(Image(3, 1, 2, 0, { 2, 1, 3 })),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // Two bits reach up to 3, so the factor is 255 / 3 = 85: 2 gives 170, 1 gives 85
                // and 3 gives 255.
                EXPECT_EQ(s, (std::vector<uint16_t> { 170, 255, 85, 255, 255, 255 }));
            } },
        { "grey palette ramp loads as Gray",
            EncodePng(Image(2, 1, 2, 3, { 1, 2 }, { { "PLTE", QByteArray("\0\0\0\x55\x55\x55\xaa\xaa\xaa", 9) } })),
            [](const PngLoadResult& r, const std::vector<uint16_t>& s) {
                // Each entry equals its index times 0x55, the value that the index would have as a
                // 2-bit grey sample, so the palette can be dropped.
                EXPECT_EQ(r.plane.channelSet(FilterColor).colorSpace(), CsGray);
                EXPECT_EQ(s, (std::vector<uint16_t> { 0x55, 255, 0xaa, 255 }));
            } },
        { "grey palette with a cHRM chunk loads as RGB",
            EncodePng(Image(1, 1, 2, 3, { 1 },
                { { "cHRM", Chrm(64000, 33000) }, { "PLTE", QByteArray("\0\0\0\x55\x55\x55", 6) } })),
            [](const PngLoadResult& r, const std::vector<uint16_t>&) {
                // The entries form the same kind of grey ramp as in the case above; the cHRM chunk
                // is what keeps the image in RGB.
                EXPECT_EQ(r.plane.channelSet(FilterColor).colorSpace(), CsRGB);
            } },
        { "cHRM is ignored for grey images",
            EncodePng(Image(1, 1, 8, 0, { 9 }, { { "cHRM", Chrm(70000, 29000) }, { "gAMA", Be32(45455) } })),
            [](const PngLoadResult& r, const std::vector<uint16_t>&) { EXPECT_EQ(r.profile, Standard(CsGray)); } },
        { "cHRM of sRGB sets no profile", EncodePng(Image(1, 1, 8, 2, { 1, 2, 3 }, { { "cHRM", Chrm(64000, 33000) } })),
            [](const PngLoadResult& r, const std::vector<uint16_t>&) { EXPECT_EQ(r.profile, Standard(CsRGB)); } },
        { "cHRM with gAMA 0 still gets the sRGB curve",
            EncodePng(Image(1, 1, 8, 2, { 1, 2, 3 }, { { "cHRM", Chrm(70000, 29000) }, { "gAMA", Be32(0) } })),
            [](const PngLoadResult& r, const std::vector<uint16_t>&) {
                ASSERT_TRUE(r.profile);
                // Red at 0.70, 0.29 is not the red of sRGB, so the profile must have been made
                // from the chunk even though the gamma beside it is 0.
                EXPECT_NE(r.profile, Standard(CsRGB));
            } },
        { "cHRM with y = 0 describes no space",
            EncodePng(Image(1, 1, 8, 2, { 1, 2, 3 }, { { "cHRM", Chrm(70000, 0) } })),
            [](const PngLoadResult& r, const std::vector<uint16_t>&) { EXPECT_EQ(r.profile, Standard(CsRGB)); } },
        { "sRGB chunk in a grey file", EncodePng(Image(1, 1, 8, 0, { 1 }, { { "sRGB", QByteArray(1, '\0') } })),
            [](const PngLoadResult& r, const std::vector<uint16_t>&) { EXPECT_EQ(r.profile, Standard(CsGray)); } },
        { "iCCP inflating past its stated size is cut there and refused as a profile",
            EncodePng(Image(1, 1, 8, 2, { 1, 2, 3 }, { { "iCCP", IccpStating(200, 8 << 20) } })),
            [](const PngLoadResult& r, const std::vector<uint16_t>&) { EXPECT_EQ(r.profile, Standard(CsRGB)); } },
        { "iCCP stating more than the profile limit",
            EncodePng(Image(1, 1, 8, 2, { 1, 2, 3 }, { { "iCCP", IccpStating(0xFFFFFFF0u, 1000) } })),
            [](const PngLoadResult& r, const std::vector<uint16_t>&) { EXPECT_EQ(r.profile, Standard(CsRGB)); } },
        { "CgBI: bare deflate data, blue and red swapped", cgbiFile,
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // Blue and red change places: 3, 2, 1 becomes 1, 2, 3. The alphas 200 and 100 stay
                // where they are, and the colours are not rescaled by them.
                EXPECT_EQ(s, (std::vector<uint16_t> { 1, 2, 3, 200, 10, 20, 30, 100 }));
            } },
        { "empty IDAT chunks are passed over", splitWithEmpty,
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                EXPECT_EQ(s, (std::vector<uint16_t> { 1, 255, 2, 255, 3, 255, 4, 255, 5, 255, 6, 255 }));
            } },
        { "filter type 7 is taken unfiltered", filter7,
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                EXPECT_EQ(s, (std::vector<uint16_t> { 9, 255, 8, 255, 7, 255 }));
            } },
        { "unknown critical chunk is skipped", EncodePng(Image(1, 1, 8, 0, { 4 }, { { "ABCD", QByteArray("zz") } })),
            [](const PngLoadResult&, const std::vector<uint16_t>& s) {
                // The upper-case first letter marks the chunk as critical, yet the pixel behind it
                // is still read.
                EXPECT_EQ(s, (std::vector<uint16_t> { 4, 255 }));
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PngLoadResult loaded = LoadPng(c.file);
        // The checks index into the samples, so they run only after a successful load; a refused
        // file ends the test here.
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        c.check(loaded, PlaneSamples(loaded.plane));
    }
}

TEST(PngDamage, ResolutionAndTime)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, QByteArray>> chunks;
        // In dots per inch, while pHYs counts per metre: 2835 x 0.0254 = 72.009. A file without a
        // usable pHYs gets 72; that includes unit 0, which gives only a ratio, and a chunk of the
        // wrong length.
        double resolution;
        // True only for a tIME of exactly seven bytes with a possible date: two for the year, then
        // month, day, hour, minute and second. Month 13 or an eighth byte leaves no time behind.
        bool hasTime;
    } cases[] = {
        { "no pHYs, no tIME", {}, 72.0, false },
        { "pHYs unit 0", { { "pHYs", Be32(5000) + Be32(5000) + QByteArray(1, '\0') } }, 72.0, false },
        { "pHYs 2835 per metre", { { "pHYs", Be32(2835) + Be32(2835) + QByteArray(1, '\1') } }, 72.009, false },
        { "pHYs of 8 bytes", { { "pHYs", Be32(2835) + Be32(2835) } }, 72.0, false },
        { "tIME", { { "tIME", Be16(2024) + QByteArray("\x05\x06\x07\x08\x09", 5) } }, 72.0, true },
        { "tIME month 13", { { "tIME", Be16(2024) + QByteArray("\x0d\x06\x07\x08\x09", 5) } }, 72.0, false },
        { "tIME of 8 bytes", { { "tIME", Be16(2024) + QByteArray("\x05\x06\x07\x08\x09\x00", 6) } }, 72.0, false },
    };
    for (const auto& c : cases) {
        const PngLoadResult loaded = LoadPng(EncodePng(Image(1, 1, 8, 0, { 1 }, c.chunks)));
        ASSERT_TRUE(loaded.ok) << c.name;
        const Document::MetaData& meta = *loaded.metadata;
        EXPECT_NEAR(meta.GetSection("/STD")->GetValue("XResolution").toDouble(), c.resolution, 1e-9) << c.name;
        // 2 stands for inches in TIFF and Exif, and it is expected even where the resolution is
        // the default.
        EXPECT_EQ(meta.GetSection("/STD")->GetValue("ResolutionUnit").toInt(), 2) << c.name;
        EXPECT_EQ(meta.GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("PNG"))
            << c.name;
        // The section is looked for first, since a file without a time need not have it. A missing
        // section and an invalid value both count as no time.
        EXPECT_EQ(
            meta.IsExistSection("/TMP/IFD0") && meta.GetSection("/TMP/IFD0")->GetValue("DateTime").isValid(), c.hasTime)
            << c.name;
    }
}

} // namespace test_pngdamage
