// The texture source cache: which format shows a source, colour conversion to the display profile
// (compared with lcms2), the converted copy and its single-value tiles, palettes, hidden channels.
// No OpenGL needed: entries only write texture buffers.

#include "gpu/texturegrid.h"
#include "gpu/texturesource.h"

#include "cmm/profile/cprofile.h"
#include "cmm/xform/managercmm.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"

#include "gpu/gpufixture.h"
#include "support/buildscale.h"
#include "support/lcms2oracle.h"
#include "support/testprofiles.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace test_texturesource {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Nuvra::GPU::cTextureGrid;
using Nuvra::GPU::sTextureCacheEntry;
using ProfilePtr = SmartPtr<CMM::cProfile>;

const PixelFormat& rgb8()
{
    static const PixelFormat f(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8);
    return f;
}

// An RGB pyramid of noise, with its first tile one colour.
std::unique_ptr<DataPyramid> noisyRGB(int w, int h, const ProfilePtr& profile, std::vector<unsigned char>* pixels)
{
    auto pyramid = std::make_unique<DataPyramid>(rgb8(), SizeT<int>(w, h), profile);
    std::vector<unsigned char> data(std::size_t(w) * std::size_t(h) * 3);
    std::mt19937 random(7);
    for (unsigned char& v : data)
        v = static_cast<unsigned char>(random());
    for (int y = 0; y < std::min(h, 64); ++y)
        for (int x = 0; x < std::min(w, 64); ++x) {
            unsigned char* p = &data[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
            p[0] = 200;
            p[1] = 40;
            p[2] = 90;
        }
    setData(*pyramid, RectT<int>(0, 0, w, h), data.data(), unsigned(w * 3), rgb8());
    pyramid->NotifyChanges();
    if (pixels)
        *pixels = std::move(data);
    return pyramid;
}

struct LcmsTransform
{
    LcmsTransform(const ProfilePtr& from, const ProfilePtr& to, cmsUInt32Number in, cmsUInt32Number out)
    {
        const QByteArray a = Nuvra::Test::SaveProfileToBytes(*from);
        const QByteArray b = Nuvra::Test::SaveProfileToBytes(*to);
        pa = cmsOpenProfileFromMem(a.constData(), cmsUInt32Number(a.size()));
        pb = cmsOpenProfileFromMem(b.constData(), cmsUInt32Number(b.size()));
        t = pa && pb ? cmsCreateTransform(pa, in, pb, out, INTENT_PERCEPTUAL, 0) : nullptr;
    }
    ~LcmsTransform()
    {
        if (t)
            cmsDeleteTransform(t);
        if (pa)
            cmsCloseProfile(pa);
        if (pb)
            cmsCloseProfile(pb);
    }
    cmsHPROFILE pa = nullptr, pb = nullptr;
    cmsHTRANSFORM t = nullptr;
};

class TextureSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::gpuApplication();
        wide = Nuvra::Test::CreateWideGamutProfile();
        display = CMM::cProfile::Create_sRGB();
        ASSERT_TRUE(wide && display);
    }
    void TearDown() override { GPU::TextureCacheRegistry().clear(); }

    ProfilePtr wide, display;
};

TEST_F(TextureSource, ConvertedRGBAgreesWithLcms)
{
    std::vector<unsigned char> source;
    auto pyramid = noisyRGB(150, 90, wide, &source);
    sTextureCacheEntry entry(pyramid.get(), ChannelSet { ChRed, ChGreen, ChBlue }, display);
    ASSERT_EQ(entry.textureFormat, GPU::TexBGRX8);
    EXPECT_EQ(entry.outputCode, 0x60419u);
    EXPECT_EQ(entry.mode, GPU::SourceConverted);
    ASSERT_TRUE(entry.converter);
    EXPECT_EQ(entry.converted.levelCount(), pyramid->levelCount()); // every level has its copy

    std::vector<unsigned char> texels(150 * 90 * 4, 0);
    ASSERT_TRUE(entry.GetData(0, RectT<int>(0, 0, 150, 90), texels.data(), 150 * 4));

    LcmsTransform oracle(wide, display, TYPE_RGB_8, TYPE_BGR_8);
    ASSERT_TRUE(oracle.t);
    // Sample pixels inside the display's gamut: clipped colours depend on where each engine clips.
    int worst = 0;
    int samples = 0;
    for (std::size_t i = 0; i < std::size_t(150 * 90); i += 7) {
        unsigned char want[3];
        cmsDoTransform(oracle.t, &source[i * 3], want, 1);
        if (*std::min_element(want, want + 3) < 3 || *std::max_element(want, want + 3) > 252)
            continue;
        ++samples;
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(int(texels[i * 4 + std::size_t(k)]) - int(want[k])));
    }
    EXPECT_GT(samples, 300);
    EXPECT_LE(worst, 1);

    // The single-value source tile became one filled tile of the converted copy.
    const PixelPlane& copy = entry.converted.level(0).plane();
    EXPECT_TRUE(copy.channelReadOnly(ChBlue)->isTileMonotone(0));
    EXPECT_FALSE(copy.channelReadOnly(ChBlue)->isTileMonotone(1));

    // A second read of the same area converts nothing again.
    const long long before = entry.convertedPixels;
    ASSERT_TRUE(entry.GetData(0, RectT<int>(10, 10, 100, 60), texels.data(), 150 * 4));
    EXPECT_EQ(entry.convertedPixels, before);
}

TEST_F(TextureSource, ChangesReconvertOnlyWhereTheSourceChanged)
{
    auto pyramid = noisyRGB(200, 130, wide, nullptr);
    sTextureCacheEntry entry(pyramid.get(), ChannelSet { ChRed, ChGreen, ChBlue }, display);
    std::vector<unsigned char> texels(200 * 130 * 4);
    ASSERT_TRUE(entry.GetData(0, RectT<int>(0, 0, 200, 130), texels.data(), 200 * 4));
    const unsigned char white[3] = { 255, 255, 255 };
    fill(*pyramid, RectT<int>(150, 100, 160, 110), white, rgb8());
    entry.SourcePartialDirty(takeChangeNumber());
    const long long before = entry.convertedPixels;
    ASSERT_TRUE(entry.GetData(0, RectT<int>(0, 0, 200, 130), texels.data(), 200 * 4));
    // One 64 x 64 tile (clipped to the image) is converted again, not the image.
    EXPECT_LE(entry.convertedPixels - before, 64 * 64);
    EXPECT_GT(entry.convertedPixels, before);
    const unsigned char* p = &texels[(std::size_t(105) * 200 + 155) * 4];
    EXPECT_GE(p[0], 254);
    EXPECT_GE(p[1], 254);
    EXPECT_GE(p[2], 254);
}

TEST_F(TextureSource, PreparedRegionsReadAsTheNodesAloneWould)
{
    // The converted copy prepared for a region on several threads, then read node by node, must
    // give what reading the nodes alone gives, with each pixel converted once; with a hidden
    // channel (piece by piece through the neutral pixel) too. The region is uneven: two pieces
    // that share tile rows and a tile column, and a part outside the image.
    auto pyramid = noisyRGB(700, 450, wide, nullptr);
    const std::vector<RectT<int>> nodes = { RectT<int>(0, 0, 128, 128), RectT<int>(128, 0, 256, 128),
        RectT<int>(100, 130, 228, 258), RectT<int>(640, 384, 768, 512) };
    for (const ChannelSet& shown : { ChannelSet { ChRed, ChGreen, ChBlue }, ChannelSet { ChRed, ChGreen } }) {
        SCOPED_TRACE(shown.count());
        sTextureCacheEntry alone(pyramid.get(), shown, display);
        sTextureCacheEntry prepared(pyramid.get(), shown, display);
        ASSERT_EQ(prepared.mode, GPU::SourceConverted);
        tRegion<int> region;
        for (const RectT<int>& node : nodes)
            region.Include(node);
        prepared.PrepareData(0, region);
        const long long converted = prepared.convertedPixels;
        EXPECT_GT(converted, 0);
        for (const RectT<int>& node : nodes) {
            const RectT<int> inside = node & RectT<int>(0, 0, 700, 450);
            std::vector<unsigned char> a(std::size_t(inside.width()) * std::size_t(inside.height()) * 4, 0x11);
            std::vector<unsigned char> b(a.size(), 0x11);
            ASSERT_TRUE(alone.GetData(0, inside, a.data(), unsigned(inside.width() * 4)));
            ASSERT_TRUE(prepared.GetData(0, inside, b.data(), unsigned(inside.width() * 4)));
            EXPECT_TRUE(a == b) << node.left << "," << node.top;
        }
        EXPECT_EQ(prepared.convertedPixels, converted) << "the reads converted nothing again";
        EXPECT_EQ(prepared.convertedPixels, alone.convertedPixels);
        EXPECT_EQ(prepared.uniformTiles, alone.uniformTiles);
    }
}

TEST_F(TextureSource, SameProfileNeedsNoTransform)
{
    std::vector<unsigned char> source;
    auto pyramid = noisyRGB(70, 40, display, &source);
    sTextureCacheEntry entry(pyramid.get(), ChannelSet { ChRed, ChGreen, ChBlue }, display);
    EXPECT_EQ(entry.textureFormat, GPU::TexBGRX8);
    EXPECT_EQ(entry.mode, GPU::SourceDirect);
    EXPECT_FALSE(entry.converter);
    std::vector<unsigned char> texels(70 * 40 * 4);
    ASSERT_TRUE(entry.GetData(0, RectT<int>(0, 0, 70, 40), texels.data(), 70 * 4));
    for (std::size_t i = 0; i < 70 * 40; i += 13) {
        EXPECT_EQ(texels[i * 4], source[i * 3 + 2]);
        EXPECT_EQ(texels[i * 4 + 2], source[i * 3]);
    }
}

TEST_F(TextureSource, CopyOfTheDisplayProfileIsReadDirectly)
{
    // A file's copy of the display profile converts 8-bit samples into themselves: the direct read
    // must give exactly the bytes of the conversion it leaves out. Hidden channels and 16-bit
    // samples keep the conversion.
    const ProfilePtr copy = Nuvra::Test::LoadProfileFromBytes(Nuvra::Test::SaveProfileToBytes(*display));
    ASSERT_TRUE(copy);
    const int w = 150, h = 90;
    std::vector<unsigned char> source;
    auto pyramid = noisyRGB(w, h, copy, &source);
    sTextureCacheEntry entry(pyramid.get(), ChannelSet { ChRed, ChGreen, ChBlue }, display);
    EXPECT_EQ(entry.mode, GPU::SourceDirect);
    EXPECT_FALSE(entry.converter);
    std::vector<unsigned char> texels(std::size_t(w) * h * 4, 0);
    ASSERT_TRUE(entry.GetData(0, RectT<int>(0, 0, w, h), texels.data(), unsigned(w * 4)));

    const QFlags<CMM::eXForm_Flags> flags = ManagerCMM_XForm()->DefaultFlags() | CMM::XFORM_NO_PRECALC;
    const CMM::cXForm::ptr_t xform = ManagerCMM_XForm()->Get(copy, entry.inputCode, display, entry.outputCode, nullptr,
        DefaultRenderingIntent, DefaultRenderingIntent, flags);
    ASSERT_TRUE(xform);
    const CMM::cProcessing::ptr_t converter = GPU::GetXFormForTextures(xform.get());
    ASSERT_TRUE(converter);
    std::vector<unsigned char> converted(std::size_t(w) * h * 3);
    converter->Do(source.data(), converted.data(), w * h);
    int differing = 0;
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i)
        for (std::size_t k = 0; k < 3; ++k)
            differing += texels[i * 4 + k] != converted[i * 3 + k];
    EXPECT_EQ(differing, 0);

    sTextureCacheEntry hidden(pyramid.get(), ChannelSet { ChRed, ChGreen }, display);
    EXPECT_EQ(hidden.mode, GPU::SourceConverted);
    DataPyramid wide16(PixelFormat(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU16), SizeT<int>(w, h), copy);
    sTextureCacheEntry deep(&wide16, ChannelSet { ChRed, ChGreen, ChBlue }, display);
    EXPECT_EQ(deep.mode, GPU::SourceConverted);
}

TEST_F(TextureSource, HiddenBlueWithoutTransformIsWrittenAsZero)
{
    std::vector<unsigned char> source;
    auto pyramid = noisyRGB(40, 30, display, &source);
    sTextureCacheEntry entry(pyramid.get(), ChannelSet { ChRed, ChGreen }, display);
    EXPECT_TRUE(entry.maskColors);
    std::vector<unsigned char> texels(40 * 30 * 4, 0x77);
    ASSERT_TRUE(entry.GetData(0, RectT<int>(0, 0, 40, 30), texels.data(), 40 * 4));
    for (std::size_t i = 0; i < 40 * 30; i += 7) {
        EXPECT_EQ(texels[i * 4], 0);
        EXPECT_EQ(texels[i * 4 + 1], source[i * 3 + 1]);
        EXPECT_EQ(texels[i * 4 + 2], source[i * 3]);
    }
}

TEST_F(TextureSource, HiddenLabChannelReadsAsNeutral)
{
    // Two Lab pyramids: one with noise in b, one whose b holds 0 (128 in 8-bit Lab). Shown without
    // b, the first must look exactly like the second shown whole.
    const PixelFormat lab(ChannelSet { ChL, ChA, ChB }, TypeU8);
    const ProfilePtr labProfile = CMM::cProfile::CreateLab(nullptr);
    ASSERT_TRUE(labProfile);
    const int w = 130, h = 70;
    std::vector<unsigned char> noisy(std::size_t(w) * h * 3), neutral;
    std::mt19937 random(3);
    for (unsigned char& v : noisy)
        v = static_cast<unsigned char>(random());
    for (int y = 0; y < 64; ++y) // one flat tile: converted as one pixel
        for (int x = 0; x < 64; ++x)
            std::memcpy(&noisy[(std::size_t(y) * w + std::size_t(x)) * 3], "\x90\x70\x20", 3);
    neutral = noisy;
    for (std::size_t i = 2; i < neutral.size(); i += 3)
        neutral[i] = 128;
    DataPyramid hidden(lab, SizeT<int>(w, h), labProfile);
    DataPyramid whole(lab, SizeT<int>(w, h), labProfile);
    setData(hidden, RectT<int>(0, 0, w, h), noisy.data(), unsigned(w * 3), lab);
    setData(whole, RectT<int>(0, 0, w, h), neutral.data(), unsigned(w * 3), lab);

    sTextureCacheEntry shown(&hidden, ChannelSet { ChL, ChA }, display);
    sTextureCacheEntry reference(&whole, ChannelSet { ChL, ChA, ChB }, display);
    ASSERT_EQ(shown.mode, GPU::SourceConverted);
    ASSERT_EQ(shown.hidden, ChannelSet { ChB });
    std::vector<unsigned char> a(std::size_t(w) * h * 4, 0), b(std::size_t(w) * h * 4, 0);
    ASSERT_TRUE(shown.GetData(0, RectT<int>(0, 0, w, h), a.data(), unsigned(w * 4)));
    ASSERT_TRUE(reference.GetData(0, RectT<int>(0, 0, w, h), b.data(), unsigned(w * 4)));
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i % 4 != 3) {
            ASSERT_EQ(a[i], b[i]) << "byte " << i;
        }
    EXPECT_GE(shown.uniformTiles, 1);
    EXPECT_TRUE(shown.converted.level(0).plane().channelReadOnly(ChBlue)->isTileMonotone(0));
}

TEST_F(TextureSource, GreyWithAlphaIsLuminanceAlpha)
{
    DataPyramid pyramid(PixelFormat(ChannelSet { ChGray, ChAlpha }, TypeU8), SizeT<int>(20, 20), wide);
    const unsigned char pixel[2] = { 30, 200 };
    fill(pyramid, RectT<int>(0, 0, 20, 20), pixel, PixelFormat(ChannelSet { ChGray, ChAlpha }, TypeU8));
    sTextureCacheEntry entry(&pyramid, ChannelSet { ChGray, ChAlpha }, display);
    EXPECT_EQ(entry.textureFormat, GPU::TexLuminanceAlpha8);
    EXPECT_FALSE(entry.xform);
    unsigned char out[2] = {};
    ASSERT_TRUE(entry.GetData(0, RectT<int>(5, 5, 6, 6), out, 2));
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[1], 200);
}

TEST_F(TextureSource, OneInkChannelShowsDark)
{
    const PixelFormat cmyk(ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack }, TypeU16);
    DataPyramid pyramid(cmyk, SizeT<int>(16, 16), CMM::cProfile::Create_CMYK());
    const unsigned short ink[4] = { 65535, 0, 0, 0 };
    fill(pyramid, RectT<int>(0, 0, 16, 16), ink, cmyk);
    const unsigned short some[4] = { 1000, 0, 0, 0 };
    fill(pyramid, RectT<int>(0, 0, 1, 1), some, cmyk);
    sTextureCacheEntry entry(&pyramid, ChannelSet { ChCyan }, display);
    EXPECT_EQ(entry.textureFormat, GPU::TexLuminance8);
    unsigned char out[2] = {};
    ASSERT_TRUE(entry.GetData(0, RectT<int>(0, 0, 2, 1), out, 2));
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[0], (65535 - 1000 + 127) / 257);
    EXPECT_EQ(GPU::InvertedInkToGrey("\xFF", TypeU8), 0);
    const float nan = std::nanf("");
    EXPECT_EQ(GPU::InvertedInkToGrey(&nan, TypeFloat), 255);
}

TEST_F(TextureSource, IndexedSourcesConvertTheirPaletteInItsByteOrder)
{
    auto* table = new DataPalette;
    table->count = 2;
    table->entries[0] = 0xFFE01020u; // strongly red: a swap of red and blue would show
    table->entries[1] = 0x80103050u;
    DataPyramid pyramid(SharedPtr<DataPalette>(table), SizeT<int>(8, 4), wide);
    const unsigned char one = 1;
    fill(pyramid, RectT<int>(4, 0, 8, 4), &one, PixelFormat(ChannelSet { ChIndexed }, TypeU8));
    sTextureCacheEntry entry(&pyramid, ChannelSet { ChIndexed }, display);
    ASSERT_EQ(entry.textureFormat, GPU::TexBGRA8);
    ASSERT_EQ(entry.mode, GPU::SourcePalette);
    unsigned words[8] = {};
    ASSERT_TRUE(entry.GetData(0, RectT<int>(0, 0, 8, 1), words, 32));
    EXPECT_LE(entry.convertedPixels, 256); // the palette, not the pixels

    LcmsTransform oracle(wide, display, TYPE_RGB_8, TYPE_RGB_8);
    ASSERT_TRUE(oracle.t);
    for (int i : { 0, 5 }) {
        const unsigned e = table->entries[i == 0 ? 0 : 1];
        const unsigned char in[3] = { static_cast<unsigned char>(e >> 16), static_cast<unsigned char>(e >> 8),
            static_cast<unsigned char>(e) };
        unsigned char want[3];
        cmsDoTransform(oracle.t, in, want, 1);
        const unsigned got = words[i];
        EXPECT_NEAR(int((got >> 16) & 0xFF), want[0], 1) << i;
        EXPECT_NEAR(int((got >> 8) & 0xFF), want[1], 1) << i;
        EXPECT_NEAR(int(got & 0xFF), want[2], 1) << i;
        EXPECT_EQ(got >> 24, e >> 24) << i;
    }
}

TEST_F(TextureSource, UnshowableSourcesReadNothing)
{
    DataPyramid pyramid; // no levels, no channels
    Nuvra::Test::MessageCapture<QtWarningMsg> capture;
    sTextureCacheEntry entry(&pyramid, ChannelSet { ChRed, ChGreen, ChBlue }, display);
    EXPECT_TRUE(capture.contains(QStringLiteral("Unsupported channel set format")));
    EXPECT_EQ(entry.textureFormat, GPU::TexNone);
    unsigned char out[64];
    EXPECT_FALSE(entry.GetData(0, RectT<int>(0, 0, 8, 8), out, 8));
}

TEST_F(TextureSource, MaskAndSelectionShowTheMask)
{
    DataPyramid pyramid(PixelFormat(ChannelSet { ChMask, ChSelection }, TypeU8), SizeT<int>(8, 8), nullptr);
    const unsigned char pixel[2] = { 77, 11 };
    fill(pyramid, RectT<int>(0, 0, 8, 8), pixel, PixelFormat(ChannelSet { ChMask, ChSelection }, TypeU8));
    sTextureCacheEntry entry(&pyramid, ChannelSet { ChMask, ChSelection }, display);
    ASSERT_EQ(entry.textureFormat, GPU::TexAlpha8);
    unsigned char out = 0;
    ASSERT_TRUE(entry.GetData(0, RectT<int>(3, 3, 4, 4), &out, 1));
    EXPECT_EQ(out, 77);
}

TEST_F(TextureSource, GridsOfOnePyramidShareTheirEntry)
{
    auto pyramid = noisyRGB(100, 100, wide, nullptr);
    cTextureGrid first, second;
    const ChannelSet set { ChRed, ChGreen, ChBlue };
    ASSERT_TRUE(first.InitCache(pyramid.get(), set, display));
    ASSERT_TRUE(second.InitCache(pyramid.get(), set, display));
    EXPECT_EQ(first.cacheEntry(), second.cacheEntry());
    EXPECT_EQ(GPU::TextureCacheRegistry().size(), 1u);
    EXPECT_FALSE(first.DirectCopy());
    first.ResetCacheEntry();
    EXPECT_EQ(GPU::TextureCacheRegistry().size(), 1u); // still used by the second
    second.ResetCacheEntry();
    EXPECT_TRUE(GPU::TextureCacheRegistry().empty());
}

namespace {

constexpr int ChangingSide = 1536;
#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer the rounds look for races on the same paths; the other builds compare the
// pictures of all of them.
constexpr int ChangingRounds = 10;
#else
constexpr int ChangingRounds = 100;
#endif
constexpr int FrameLevel = 3;
constexpr int FrameNode = 64;
constexpr int FrameReadThreads = 4;
// The frame starts at one of these steps of the finer reader's run (as long as its last one).
constexpr int FrameStartSteps = 16;
// A reduction on its own thread that has not reported by then hangs.
constexpr qint64 ReductionHangMs = 60000;

// A level's texels as a frame fills them: the entry prepares the level (its reductions on a
// thread of their own, taken over by the prepare after they have reported), then every node is
// prepared here and read on several threads at once, as the grid reads a batch.
std::vector<unsigned char> frameTexels(sTextureCacheEntry& entry, int level)
{
    const PyramidLevel& l = entry.pyramid->level(level);
    std::mutex lock;
    std::condition_variable reported;
    int reports = 0;
    const std::function<void()> onReduced = [&] {
        std::lock_guard<std::mutex> guard(lock);
        ++reports;
        reported.notify_all();
    };
    for (int seen = 0;; ++seen) {
        if (entry.PrepareData(level, tRegion<int>(l.rect()), &lock, onReduced).isEmpty())
            break;
        std::unique_lock<std::mutex> guard(lock);
        if (!reported.wait_for(guard, std::chrono::milliseconds(Nuvra::Test::scaledMs(ReductionHangMs)),
                [&] { return reports > seen; })) {
            ADD_FAILURE() << "the reduction did not report";
            return {};
        }
    }
    std::vector<RectT<int>> nodes;
    for (int y = 0; y < l.height(); y += FrameNode)
        for (int x = 0; x < l.width(); x += FrameNode)
            nodes.push_back(RectT<int>(x, y, x + FrameNode, y + FrameNode) & l.rect());
    std::vector<int> paths;
    for (const RectT<int>& r : nodes)
        paths.push_back(entry.PrepareRead(level, r));
    const unsigned pitch = unsigned(l.width() * 4);
    std::vector<unsigned char> texels(std::size_t(pitch) * std::size_t(l.height()));
    std::vector<std::thread> threads;
    for (int i = 0; i < FrameReadThreads; ++i)
        threads.emplace_back([&, i] {
            for (std::size_t n = std::size_t(i); n < nodes.size(); n += FrameReadThreads)
                entry.ReadData(paths[n], level, nodes[n],
                    texels.data() + std::size_t(nodes[n].top) * pitch + std::size_t(nodes[n].left) * 4, pitch);
        });
    for (std::thread& t : threads)
        t.join();
    return texels;
}

// Every level above the base, read whole on this thread.
std::vector<std::vector<unsigned char>> levelsAbove(const DataPyramid& p)
{
    std::vector<std::vector<unsigned char>> levels;
    for (int k = 1; k < p.levelCount(); ++k) {
        const PyramidLevel& l = p.level(k);
        levels.emplace_back(std::size_t(l.width()) * std::size_t(l.height()) * 3);
        getData(l, l.rect(), levels.back().data(), unsigned(l.width() * 3), rgb8());
    }
    return levels;
}

} // namespace

// The base changes in every tile between rounds. While one thread reads level 1, a frame fills
// the textures of level 3, its reductions on a thread of their own: a reduction that took a finer
// tile valid by its bit, before its pixels were put in, would show the earlier picture. The
// texels, and every level, are what one thread's reads of the same base give.
TEST_F(TextureSource, FrameOfAChangingBaseBesideAReaderOfAFinerLevel)
{
    const SizeT<int> size(ChangingSide, ChangingSide);
    const ChannelSet shown { ChRed, ChGreen, ChBlue };
    DataPyramid pyramid(rgb8(), size, display);
    sTextureCacheEntry entry(&pyramid, shown, display);
    ASSERT_EQ(entry.mode, GPU::SourceDirect);
    // Every reduction the frame needs runs on a thread of its own.
    entry.backgroundTiles = 0;
    std::vector<unsigned char> base(std::size_t(ChangingSide) * ChangingSide * 3);
    std::uint32_t random = 11;
    int wrongRounds = 0;
    std::string firstWrong;
    long long readerUs[2] = {}; // the last run of each shape, in microseconds
    for (int round = 1; round <= ChangingRounds; ++round) {
        for (unsigned char& v : base) {
            random = random * 1103515245u + 12345u;
            v = static_cast<unsigned char>(random >> 16);
        }
        DataPyramid reference(rgb8(), size, display);
        setData(reference, reference.level(0).rect(), base.data(), unsigned(ChangingSide * 3), rgb8());
        sTextureCacheEntry one(&reference, shown, display);
        const PyramidLevel& r = reference.level(FrameLevel);
        std::vector<unsigned char> expected(std::size_t(r.width()) * std::size_t(r.height()) * 4);
        ASSERT_TRUE(one.GetData(FrameLevel, r.rect(), expected.data(), unsigned(r.width() * 4)));

        setData(pyramid, pyramid.level(0).rect(), base.data(), unsigned(ChangingSide * 3), rgb8());
        pyramid.NotifyChanges();
        // Whole, all its tiles computed at once, or a tile row at a time.
        const int shape = round % 2;
        long long spent = 0;
        std::thread finer([&pyramid, &spent, shape] {
            const auto start = std::chrono::steady_clock::now();
            const PyramidLevel& l = pyramid.level(1);
            const int rows = shape ? 1 : l.tilesDown();
            std::vector<unsigned char> bytes(
                std::size_t(l.width()) * 64 * 3 * std::size_t(rows == 1 ? l.tilesDown() : 1));
            for (int row = 0; row < rows; ++row) {
                const int top = rows == 1 ? 0 : row * 64;
                const RectT<int> band(0, top, l.width(), rows == 1 ? l.height() : std::min(l.height(), top + 64));
                getData(l, band, bytes.data(), unsigned(l.width() * 3), rgb8());
            }
            spent = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                        .count();
        });
        // Spread over the reader's run, whose channels are computed one after the other.
        std::this_thread::sleep_for(
            std::chrono::microseconds(readerUs[shape] * (round / 2 * 7 % FrameStartSteps) / FrameStartSteps));
        const std::vector<unsigned char> texels = frameTexels(entry, FrameLevel);
        finer.join();
        readerUs[shape] = spent;
        const bool levelsRight = levelsAbove(pyramid) == levelsAbove(reference);
        if ((texels != expected || !levelsRight) && wrongRounds++ == 0)
            firstWrong = "round " + std::to_string(round) + (levelsRight ? ", the texels" : ", a level");
    }
    EXPECT_EQ(wrongRounds, 0) << "rounds unlike the one thread's reads of " << ChangingRounds << ", the first "
                              << firstWrong;
}

} // namespace test_texturesource
