// Textures: sizes, conversions, mip levels, patterns, scratch buffers, the single-value test and
// the shared single-value textures, on a real (software) OpenGL context.

#include "gpu/growheap.h"
#include "gpu/monotonecache.h"
#include "gpu/texture2d.h"
#include "gpu/texturetools.h"

#include "gpu/gpufixture.h"
#include "support/criticalcapture.h"

#include <QtGui/QColor>

namespace test_texture {

using namespace Nuvra;
using namespace Nuvra::GPU;
using Nuvra::Test::TestView;
using Criticals = Nuvra::Test::MessageCapture<QtCriticalMsg>;

// One pixel in its source format and the bytes it must become, in memory order: BGRA lists blue
// first and alpha last.
struct ConvertCase
{
    const char* name;
    eTexFormat from, to;
    std::vector<unsigned char> in;
    std::vector<unsigned char> want;
};

TEST(TextureTools, ConversionsOfTheTable)
{
    const ConvertCase cases[] = {
        { "alpha to BGRA", TexAlpha8, TexBGRA8, { 0x40 }, { 0xFF, 0xFF, 0xFF, 0x40 } },
        { "luminance to BGRA", TexLuminance8, TexBGRA8, { 0x30 }, { 0x30, 0x30, 0x30, 0xFF } },
        { "luminance alpha to BGRA", TexLuminanceAlpha8, TexBGRA8, { 0x30, 0x80 }, { 0x30, 0x30, 0x30, 0x80 } },
        { "BGRX to BGRA", TexBGRX8, TexBGRA8, { 1, 2, 3, 0 }, { 1, 2, 3, 0xFF } },
        { "luminance to luminance alpha", TexLuminance8, TexLuminanceAlpha8, { 0x30 }, { 0x30, 0xFF } },
        { "alpha to luminance alpha", TexAlpha8, TexLuminanceAlpha8, { 0x40 }, { 0xFF, 0x40 } },
    };
    for (const ConvertCase& c : cases) {
        // Two pixels in a row, the destination pitch with a gap that must stay untouched.
        std::vector<unsigned char> in = c.in;
        in.insert(in.end(), c.in.begin(), c.in.end());
        const int outBytes = TexPixelSize(c.to);
        // For BGRA this is 2 * 4 + 3 = 11 bytes. The 0xEE fill makes a write into the gap visible;
        // the last of its three bytes is the one checked.
        std::vector<unsigned char> out(std::size_t(2 * outBytes + 3), 0xEE);
        ConvertTexture(out.data(), c.to, 2 * outBytes + 3, in.data(), SizeT<int>(2, 1), c.from);
        for (int p = 0; p < 2; ++p)
            for (int b = 0; b < outBytes; ++b)
                EXPECT_EQ(out[std::size_t(p * outBytes + b)], c.want[std::size_t(b)]) << c.name;
        EXPECT_EQ(out.back(), 0xEE) << c.name;
    }
}

// A full 2 x 2 block is averaged with truncation, while a level one pixel wide or high averages
// pairs and rounds up at one half: (4 + 7) / 2 = 5.5 becomes 6, and (10 + 10) / 2 stays 10.
TEST(TextureTools, MipLevelsAverageTruncatedAndRoundOnThinEdges)
{
    const unsigned char square[] = { 1, 2, 3, 5 }; // 2 x 2 luminance
    unsigned char out = 0;
    GenMipMap(&out, 1, square, SizeT<int>(2, 2), TexLuminance8);
    EXPECT_EQ(out, 2); // 11 / 4 truncated
    const unsigned char column[] = { 1, 2 }; // 1 x 2
    GenMipMap(&out, 1, column, SizeT<int>(1, 2), TexLuminance8);
    EXPECT_EQ(out, 2); // mean 1.5 plus one half
    const unsigned char row[] = { 4, 7, 10, 10 }; // 4 x 1
    unsigned char two[2] = {};
    GenMipMap(two, 2, row, SizeT<int>(4, 1), TexLuminance8);
    EXPECT_EQ(two[0], 6);
    EXPECT_EQ(two[1], 10);
}

TEST(TextureTools, PatternCells)
{
    std::vector<unsigned> p(256 * 256);
    const unsigned a = 0xFF111111u, b = 0xFF222222u;
    // The cell size goes down to a power of two, here from 10 to 8, so the colour changes at x = 8
    // and at row 8, index 8 * 256. The first cell takes the second colour.
    FillChess(p.data(), 256, 10, a, b);
    EXPECT_EQ(p[0], b);
    EXPECT_EQ(p[8], a);
    EXPECT_EQ(p[7], b);
    EXPECT_EQ(p[8 * 256], a);
    EXPECT_EQ(p[8 * 256 + 8], b);
    FillChess(p.data(), 256, 1000, a, b); // at most 128
    EXPECT_EQ(p[127], b);
    EXPECT_EQ(p[128], a);
    FillDiagonal(p.data(), 256, 4, a, b);
    EXPECT_EQ(p[0], b); // (0 + 255 - 0) & 4 != 0
    EXPECT_EQ(p[3], b); // (255 - 3) & 4 != 0
    EXPECT_EQ(p[4], a); // (255 - 4) & 4 == 0
    EXPECT_EQ(FloorPowerOfTwo(0, 128), 1);
    EXPECT_EQ(FloorPowerOfTwo(300, 1024), 256);
}

// The pixels are a tightly packed 2 x 2 image. The value is compared only when the code is not
// MonotoneNone, so the 0 in those rows is not checked.
struct MonotoneCase
{
    const char* name;
    eTexFormat format;
    std::vector<unsigned char> pixels; // 2 x 2
    int code;
    unsigned value;
};

// The value packs alpha in the top byte, then red, green and blue: BGRA bytes 1, 2, 3, 255 give
// 0xFF030201. Fully clear pixels of one colour are MonotoneTransparent, and those whose colours
// differ are MonotoneTransparentMixed. RGB565 gives MonotoneNone even when its pixels are equal.
TEST(Monotone, CodesAndKeys)
{
    const MonotoneCase cases[] = {
        { "grey 200", TexLuminance8, { 200, 200, 200, 200 }, MonotoneValue, 0xFFC8C8C8u },
        { "grey differs", TexLuminance8, { 200, 200, 201, 200 }, MonotoneNone, 0 },
        { "alpha 0", TexAlpha8, { 0, 0, 0, 0 }, MonotoneTransparent, 0 },
        { "alpha 9", TexAlpha8, { 9, 9, 9, 9 }, MonotoneValue, 0x09000000u },
        { "grey alpha opaque", TexLuminanceAlpha8, { 7, 9, 7, 9, 7, 9, 7, 9 }, MonotoneValue, 0x09070707u },
        { "grey alpha clear, same", TexLuminanceAlpha8, { 7, 0, 7, 0, 7, 0, 7, 0 }, MonotoneTransparent, 0x00070707u },
        { "grey alpha clear, mixed", TexLuminanceAlpha8, { 7, 0, 5, 0, 7, 0, 7, 0 }, MonotoneTransparentMixed,
            0x00050507u },
        { "BGRA opaque", TexBGRA8, { 1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255 }, MonotoneValue,
            0xFF030201u },
        { "BGRA one pixel off", TexBGRA8, { 1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 4, 255, 1, 2, 3, 255 }, MonotoneNone, 0 },
        { "BGRA clear mixed", TexBGRA8, { 1, 2, 3, 0, 9, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0 }, MonotoneTransparentMixed,
            0x00FFFFFFu },
        { "565 never", TexRGB565, { 1, 2, 1, 2, 1, 2, 1, 2 }, MonotoneNone, 0 },
    };
    for (const MonotoneCase& c : cases) {
        // A start value no case expects, so returning a code without writing the value would fail
        // here.
        unsigned value = 0xDEAD;
        EXPECT_EQ(CheckMonotone(value, c.pixels.data(), SizeT<int>(2, 2), c.format), c.code) << c.name;
        if (c.code != MonotoneNone) {
            EXPECT_EQ(value, c.value) << c.name;
        }
    }
}

// The slots belong to no object of this test, so it relies on finding them free and must hand back
// each buffer it locks.
TEST(GrowHeap, BuffersAreReusedAndAFifthIsTemporary)
{
    unsigned char* a = LockTmpBuffer(1000);
    UnlockTmpBuffer(a);
    unsigned char* again = LockTmpBuffer(500);
    EXPECT_EQ(again, a); // a free buffer large enough is reused
    unsigned char* held[GrowHeapSlots] = { again };
    for (int i = 1; i < GrowHeapSlots; ++i)
        held[i] = LockTmpBuffer(64);
    for (int i = 0; i < GrowHeapSlots; ++i)
        EXPECT_TRUE(GrowHeapLocked(i));
    // Must exist before the next lock, which reports the full heap while still handing out a
    // usable buffer.
    Criticals capture;
    unsigned char* fifth = LockTmpBuffer(128);
    ASSERT_NE(fifth, nullptr);
    EXPECT_TRUE(Criticals::contains(QStringLiteral("Heap is full")));
    std::memset(fifth, 1, 128);
    EXPECT_EQ(GrowHeapTemporaryCount(), 1);
    UnlockTmpBuffer(fifth);
    EXPECT_EQ(GrowHeapTemporaryCount(), 0);
    for (unsigned char* p : held)
        UnlockTmpBuffer(p);
    for (int i = 0; i < GrowHeapSlots; ++i)
        EXPECT_FALSE(GrowHeapLocked(i));
}

// A view whose context is current for the test's texture work.
class TextureTest : public ::testing::Test
{
protected:
    // The view is shown and painted before its context is made current, and gl is fetched last
    // because it comes from that context. A failed assertion here skips the test body but not
    // TearDown, which therefore checks for a context.
    void SetUp() override
    {
        ASSERT_TRUE(Nuvra::Test::showAndPaint(view));
        ASSERT_TRUE(view.MakeCurrentGPU());
        gl = view.gpuContext()->gl();
    }
    void TearDown() override
    {
        if (view.gpuContext()) {
            // Cached textures have to be deleted while their context is current, so this precedes
            // DoneCurrentGPU.
            view.gpuContext()->monotoneCache().Clear();
            view.DoneCurrentGPU();
        }
    }
    // Fills a whole-texture lock with one 32-bit value.
    static void fill(sTexLockInfo& lock, unsigned value)
    {
        // Counts 32-bit words over the pitch, so it suits formats of 4 bytes a pixel. On a
        // little-endian machine 0xFF102030 is stored as 30 20 10 FF: blue, green, red, alpha.
        for (int i = 0; i < lock.rows * lock.pitch / 4; ++i)
            std::memcpy(lock.data + 4 * i, &value, 4);
    }

    TestView view;
    QOpenGLFunctions_2_1* gl = nullptr;
};

// Sides go down to a power of two: 300 to 256 and 100 to 64, while 0 becomes 1. With mip levels
// the count follows the longer side: 256, 128 and so on down to 1 makes 9.
TEST_F(TextureTest, SizesArePowersOfTwo)
{
    cTexture2D t;
    t.Init(300, 100, TexBGRA8, TexClampToEdge, true, TexLinear, TexLinear);
    EXPECT_EQ(t.size(), SizeT<int>(256, 64));
    EXPECT_EQ(t.levels(), 9);
    t.Init(300, 100, TexBGRA8, TexClampToEdge, false, TexLinear, TexLinear);
    EXPECT_EQ(t.levels(), 1);
    t.Init(0, 1, TexBGRA8, TexClampToEdge, false, TexLinear, TexLinear);
    EXPECT_EQ(t.size(), SizeT<int>(1, 1));
}

TEST_F(TextureTest, ReinitialisingTheSameKeepsTheTextureAndItsFilters)
{
    cTexture2D t;
    t.Init(64, 64, TexBGRA8, TexClampToEdge, false, TexLinear, TexLinear);
    sTexLockInfo lock;
    ASSERT_TRUE(t.Lock(lock, 0));
    fill(lock, 0xFF102030u);
    t.Unlock(lock);
    const unsigned name = t.name();
    ASSERT_NE(name, 0u);
    // Size and format are the same, so the texture stays and the nearest filters passed here are
    // ignored; SetFilterMin is what changes them.
    t.Init(64, 64, TexBGRA8, TexClampToEdge, false, TexNearest, TexNearest);
    EXPECT_EQ(t.name(), name);
    EXPECT_EQ(t.filterMin(), TexLinear);
    t.SetFilterMin(TexNearest); // pending until the next bind
    EXPECT_EQ(t.pendingMin(), unsigned(GL_NEAREST));
    // A different height discards the GL texture, and Init alone does not create the next one.
    t.Init(64, 32, TexBGRA8, TexClampToEdge, false, TexNearest, TexNearest);
    EXPECT_FALSE(t.hasHandle());
}

TEST_F(TextureTest, UniformUploadsShareOneTexture)
{
    cTexture2D a, b, c;
    for (cTexture2D* t : { &a, &b, &c }) {
        t->Init(32, 32, TexBGRA8, TexClampToEdge, false, TexNearest, TexNearest);
        sTexLockInfo lock;
        ASSERT_TRUE(t->Lock(lock, 1));
        fill(lock, t == &c ? 0xFF00FF00u : 0xFF336699u);
        t->Unlock(lock);
        EXPECT_EQ(t->uniformCode(), MonotoneValue);
    }
    EXPECT_EQ(a.name(), b.name());
    EXPECT_NE(a.name(), c.name());
    EXPECT_EQ(view.gpuContext()->monotoneCache().Count(), 2u);
    EXPECT_EQ(Nuvra::Test::readTexture(gl, a.name(), 32, 32)[5], 0xFF336699u);

    // Locking one again makes it drop the shared texture: the other keeps its picture.
    const unsigned shared = a.name();
    sTexLockInfo lock;
    ASSERT_TRUE(a.Lock(lock, 0));
    fill(lock, 0xFF000000u);
    // One differing byte makes the picture non-uniform, so it needs a texture of its own. Writing
    // it into the shared one would change b as well.
    lock.data[0] = 1;
    a.Unlock(lock);
    EXPECT_NE(a.name(), shared);
    EXPECT_EQ(a.uniformCode(), 0);
    EXPECT_EQ(b.name(), shared);
    EXPECT_EQ(Nuvra::Test::readTexture(gl, b.name(), 32, 32)[0], 0xFF336699u);

    // Clearing the cache leaves textures that still show a cached one intact.
    view.gpuContext()->monotoneCache().Clear();
    EXPECT_EQ(Nuvra::Test::readTexture(gl, b.name(), 32, 32)[0], 0xFF336699u);
}

TEST_F(TextureTest, TransparentMixedPixelsAreSkipped)
{
    cTexture2D t;
    t.Init(16, 16, TexBGRA8, TexClampToEdge, false, TexNearest, TexNearest);
    sTexLockInfo lock;
    ASSERT_TRUE(t.Lock(lock, 1));
    // Alpha is 0 in all the texels, and the next line changes only the blue of the first from 0x56
    // to 7. The colours then differ without being visible, which yields the mixed code.
    fill(lock, 0x00123456u);
    lock.data[0] = 7;
    t.Unlock(lock);
    EXPECT_EQ(t.uniformCode(), MonotoneTransparentMixed);
}

TEST_F(TextureTest, LuminanceFollowsWhatTheCardAccepts)
{
    tGPUCaps* caps = view.getGPUCaps();
    const bool had = caps->format(TexLuminance8);
    const bool hadLA = caps->format(TexLuminanceAlpha8);
    for (bool withLA : { true, false }) {
        caps->setFormatSupported(TexLuminance8, false);
        caps->setFormatSupported(TexLuminanceAlpha8, withLA);
        cTexture2D t;
        t.Init(4, 4, TexLuminance8, TexClampToEdge, false, TexNearest, TexNearest);
        sTexLockInfo lock;
        ASSERT_TRUE(t.Lock(lock, 0));
        // Luminance falls back to luminance alpha when that is accepted, otherwise to BGRA. The
        // caller still writes one byte a texel, 16 in all, and the wider format is produced on the
        // way to the card.
        EXPECT_EQ(lock.uploadFormat, withLA ? TexLuminanceAlpha8 : TexBGRA8);
        for (int i = 0; i < 16; ++i)
            lock.data[i] = static_cast<unsigned char>(10 * i);
        t.Unlock(lock);
        const std::vector<unsigned> texels = Nuvra::Test::readTexture(gl, t.name(), 4, 4);
        // Grey 30, opaque either way (a luminance texture reads back in red alone).
        EXPECT_EQ(texels[3] & 0xFFFF0000u, 0xFF1E0000u) << withLA;
        if (!withLA) {
            EXPECT_EQ(texels[3], 0xFF1E1E1Eu);
        }
    }
    caps->setFormatSupported(TexLuminance8, had);
    caps->setFormatSupported(TexLuminanceAlpha8, hadLA);
}

TEST_F(TextureTest, SubRectanglesUpdateInPlaceAndMustFit)
{
    cTexture2D t;
    Criticals capture;
    sTexLockInfo lock;
    t.Init(16, 16, TexBGRA8, TexClampToEdge, false, TexNearest, TexNearest);
    // There is no texture to update in part yet: a whole-texture lock and unlock has to come
    // first.
    EXPECT_FALSE(t.Lock(lock, RectT<int>(0, 0, 4, 4), 0));
    EXPECT_TRUE(Criticals::contains(QStringLiteral("Updated texture don't created")));
    ASSERT_TRUE(t.Lock(lock, 0));
    fill(lock, 0xFF000000u);
    t.Unlock(lock);
    // The right edge 20 lies beyond the width of 16, and the lock is refused, not clipped.
    EXPECT_FALSE(t.Lock(lock, RectT<int>(8, 8, 20, 12), 0));
    EXPECT_TRUE(Criticals::contains(QStringLiteral("Invalid locked rectange")));
    ASSERT_TRUE(t.Lock(lock, RectT<int>(4, 2, 6, 3), 0));
    // Right and bottom are exclusive: 4 to 6 is two texels, 8 bytes, in the single row 2. Texel 6
    // of that row must therefore keep its old value.
    EXPECT_EQ(lock.pitch, 8);
    fill(lock, 0xFFABCDEFu);
    t.Unlock(lock);
    const std::vector<unsigned> texels = Nuvra::Test::readTexture(gl, t.name(), 16, 16);
    EXPECT_EQ(texels[2 * 16 + 4], 0xFFABCDEFu);
    EXPECT_EQ(texels[2 * 16 + 5], 0xFFABCDEFu);
    EXPECT_EQ(texels[2 * 16 + 6], 0xFF000000u);
    cTexture2D empty;
    EXPECT_FALSE(empty.Lock(lock, 0));
    EXPECT_TRUE(Criticals::contains(QStringLiteral("Texture not initialized")));
}

TEST_F(TextureTest, SoftwareMipLevelsWhenTheCardHasNoGenerator)
{
    cTexture2D t;
    t.Init(4, 4, TexBGRA8, TexClampToEdge, true, TexLinear, TexLinear);
    ASSERT_EQ(t.levels(), 3);
    sTexLockInfo lock;
    ASSERT_TRUE(t.Lock(lock, 0));
    fill(lock, 0xFF204060u);
    std::memcpy(lock.data, "\x00\x00\x00\xFF", 4); // one black pixel in the top-left 2 x 2 block
    t.Unlock(lock);
    std::vector<unsigned> level1(4, 0);
    gl->glBindTexture(GL_TEXTURE_2D, t.name());
    gl->glGetTexImage(GL_TEXTURE_2D, 1, 0x80E1, 0x8367, level1.data());
    // With the generator (Mesa has it) or in software: the top-left texel is the block's mean.
    EXPECT_EQ(level1[1], 0xFF204060u);
    // The block's blue is 0 once and 0x60 three times: 288 / 4 = 72 with no remainder, so
    // truncating and rounding give the same result.
    EXPECT_EQ(level1[0] & 0xFFu, 0x60u * 3 / 4);
}

TEST_F(TextureTest, ChessboardTexture)
{
    cTexture2D t;
    // Cell size 10 becomes 8 as in FillChess, and the second colour takes the first cell: texel 0
    // is black and texel 8 white.
    ASSERT_TRUE(GenerateChess(t, 10, QColor(Qt::white), QColor(Qt::black)));
    EXPECT_EQ(t.size(), SizeT<int>(256, 256));
    const std::vector<unsigned> texels = Nuvra::Test::readTexture(gl, t.name(), 256, 256);
    EXPECT_EQ(texels[0], 0xFF000000u);
    EXPECT_EQ(texels[8], 0xFFFFFFFFu);
}

} // namespace test_texture
