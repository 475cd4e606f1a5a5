/*
 * Checks the converters that choose their sample adapters at run time: each pixel is unpacked into
 * 16-bit working slots, given to a transform and packed into the output layout. The transform is a
 * recording double; without Emit it hands its working values on, with Emit it returns fixed ones,
 * so unpacking and packing can be checked apart. Two converter sets, engine and image, run through
 * the same helpers and differ in how they encode Lab and in whether they hold a reference to the
 * transform. Layouts that no adapter covers must leave the output as it was.
 */
#include "cmm/converters/dynamicadapters.h"
#include "cmm/converters/dynamicprocessing.h"
#include "cmm/xform/xform.h"

#include "cmm/converters/processingtestutil.h"
#include "support/criticalcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace test_processing_dynamic {

using namespace Nuvra::CMM;
using Nuvra::SmartPtr;
using Nuvra::DataStorage::cDefCMMProcessing;
using Nuvra::Test::CriticalCapture;
using Nuvra::Test::RecordXForm;

namespace {

enum class Set { Engine, Image };
const char* SetName(Set s)
{
    return s == Set::Engine ? "engine" : "image";
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Fill value for output buffers. The integer branch cuts 0xA5A5 to the width of T: T(~T(0)) is
// 0xFF for unsigned char, which gives 0xA5, and 0xFFFF for unsigned short, which keeps 0xA5A5.
template <class T> T Sentinel()
{
    if constexpr (std::is_same_v<T, float>)
        return -7.25f;
    else
        return T(0xA5A5 & T(~T(0)));
}

// Builds a fresh converter for each run, so nothing carries over between calls except what x has
// recorded. out must have room for count pixels of x's output format; no size is checked here.
void RunDo(Set set, const RecordXForm& x, const void* in, void* out, int count)
{
    if (set == Set::Engine) {
        const cInternalProcessing proc(x);
        proc.Do(in, out, count);
    } else {
        const cProcessing::ptr_t proc(new cDefCMMProcessing(x));
        proc->Do(in, out, count);
    }
}

// Converts count pixels of in through a converter of the given set for x; the output buffer
// has a guard sample after the last pixel, which must survive.
template <class TOut, class TIn>
std::vector<TOut> Convert(Set set, const RecordXForm& x, const std::vector<TIn>& in, int count = 1)
{
    const int k = FormatSamples(x.OutputFormat());
    // A negative count is taken as zero so that the size does not wrap in the cast to std::size_t;
    // the buffer then holds the guard alone. Two RGBA pixels need 4 * 2 + 1 = 9 samples.
    std::vector<TOut> out(std::size_t(k * (count > 0 ? count : 0)) + 1, Sentinel<TOut>());
    RunDo(set, x, in.data(), out.data(), count);
    EXPECT_EQ(out.back(), Sentinel<TOut>()) << "wrote past the last pixel";
    out.pop_back();
    return out;
}

SmartPtr<RecordXForm> MakeX(unsigned in, unsigned out)
{
    return SmartPtr<RecordXForm>(new RecordXForm(in, out));
}

// Copies n working values from slot first on, as the transform saw them in the given call. Records
// pile up until Reset, so a test that reuses a transform and reads call 0 must Reset first.
std::vector<unsigned short> Slots(const RecordXForm& x, int first, int n, int call = 0)
{
    return { x.Input(call).begin() + first, x.Input(call).begin() + first + n };
}

const Set kSets[] = { Set::Engine, Set::Image };

// Three samples, no colour space: general adapters in both sets.
constexpr unsigned General3(unsigned bytes)
{
    return MakeFormat(0, 3, 0, bytes);
}

} // namespace

// ---- general sample conversions ---------------------------------------------------------------

TEST(ProcessingDynamic, GeneralSamplesUnpack)
{
    for (Set set : kSets) {
        SCOPED_TRACE(SetName(set));
        {
            auto x = MakeX(General3(1), General3(2));
            // 8-bit samples widen by v * 257, which maps 255 exactly onto 65535 and 128 onto
            // 32896.
            Convert<unsigned short>(set, *x, std::vector<unsigned char> { 255, 0, 128 });
            EXPECT_EQ(Slots(*x, 0, 3), (std::vector<unsigned short> { 65535, 0, 32896 }));
        }
        {
            auto x = MakeX(General3(2), General3(2));
            Convert<unsigned short>(set, *x, std::vector<unsigned short> { 65535, 1, 40000 });
            EXPECT_EQ(Slots(*x, 0, 3), (std::vector<unsigned short> { 65535, 1, 40000 }));
        }
        struct FloatCase
        {
            float v[3];
            unsigned short w[3];
        };
        // Floats are scaled by 65535, rounded to nearest and clamped: 0.5 gives 32767.5 and so
        // 32768, 0.25 gives 16383.75 and so 16384. NaN has to end at 0; it fails ordinary range
        // comparisons, so a clamp written without thought for it could let it through to the
        // integer cast.
        const FloatCase floats[] = {
            { { 1.0f, 0.5f, -0.1f }, { 65535, 32768, 0 } },
            { { 2.0f, kNaN, kInf }, { 65535, 0, 65535 } },
            { { -kInf, 1e10f, 0.25f }, { 0, 65535, 16384 } },
            { { 1.0f / 65535.0f, 0.99999994f, -0.0f }, { 1, 65535, 0 } },
        };
        for (const FloatCase& c : floats) {
            auto x = MakeX(General3(0), General3(2));
            Convert<unsigned short>(set, *x, std::vector<float>(c.v, c.v + 3));
            EXPECT_EQ(Slots(*x, 0, 3), (std::vector<unsigned short>(c.w, c.w + 3))) << c.v[0] << " " << c.v[1];
        }
    }
}

TEST(ProcessingDynamic, GeneralSamplesPack)
{
    for (Set set : kSets) {
        SCOPED_TRACE(SetName(set));
        auto x8 = MakeX(General3(2), General3(1));
        // Narrowing to 8 bits rounds: 129 still gives 0 and 130 gives 1, close to half of 257.
        // Below, 32767 / 257 = 127.498 must give 127. The input pixel is zero because Emit decides
        // what gets packed.
        x8->Emit({ 129, 130, 32896 });
        EXPECT_EQ(Convert<unsigned char>(set, *x8, std::vector<unsigned short>(3)),
            (std::vector<unsigned char> { 0, 1, 128 }));
        x8->Emit({ 65535, 0, 32767 });
        EXPECT_EQ(Convert<unsigned char>(set, *x8, std::vector<unsigned short>(3)),
            (std::vector<unsigned char> { 255, 0, 127 }));

        auto x16 = MakeX(General3(2), General3(2));
        x16->Emit({ 65535, 0, 12345 });
        EXPECT_EQ(Convert<unsigned short>(set, *x16, std::vector<unsigned short>(3)),
            (std::vector<unsigned short> { 65535, 0, 12345 }));

        auto xf = MakeX(General3(2), General3(0));
        xf->Emit({ 65535, 0, 32768 });
        const auto f = Convert<float>(set, *xf, std::vector<unsigned short>(3));
        EXPECT_EQ(f[0], 1.0f);
        EXPECT_EQ(f[1], 0.0f);
        // The comparison is exact, so the expected value is formed as a product with the
        // reciprocal; a plain division could differ in the last bit.
        EXPECT_EQ(f[2], 32768.0f * (1.0f / 65535.0f));
    }
}

// ---- order bits ---------------------------------------------------------------------------------

TEST(ProcessingDynamic, OrderBitsUnpackAndPack)
{
    struct OrderCase
    {
        bool reversed, firstToLast;
        unsigned char logical[4]; // R G B A read from memory 10 20 30 40
    };
    // To get the logical order, read memory backwards if reversed is set, then move the first
    // sample read to the end if firstToLast is set. With both flags 10 20 30 40 is read as 40 30
    // 20 10 and becomes 30 20 10 40, so red is the third byte.
    const OrderCase cases[] = {
        { false, false, { 10, 20, 30, 40 } },
        { true, false, { 40, 30, 20, 10 } },
        { false, true, { 20, 30, 40, 10 } },
        { true, true, { 30, 20, 10, 40 } },
    };
    const std::vector<unsigned char> memory { 10, 20, 30, 40 };
    for (Set set : kSets) {
        for (const OrderCase& c : cases) {
            SCOPED_TRACE(testing::Message() << SetName(set) << " rev " << c.reversed << " ftl " << c.firstToLast);
            const unsigned code = MakeFormat(CMMCS_RGB, 3, 1, 1, c.reversed, c.firstToLast);
            // To the same layout: the bytes come back as they were.
            auto same = MakeX(code, code);
            // This round trip would also pass if unpacking and packing shared the same wrong
            // order. The recorded slots and the conversion to plain RGBA below rule that out.
            EXPECT_EQ(Convert<unsigned char>(set, *same, memory), memory);
            std::vector<unsigned short> seen;
            for (unsigned char v : c.logical)
                seen.push_back(static_cast<unsigned short>(v * 257u));
            EXPECT_EQ(Slots(*same, 0, 4), seen);
            // To standard RGBA: the logical order.
            auto plain = MakeX(code, FMT_RGBA_8);
            EXPECT_EQ(
                Convert<unsigned char>(set, *plain, memory), std::vector<unsigned char>(c.logical, c.logical + 4));
        }
    }
    // BGRA: B G R A in memory; bit 11 alone: A R G B.
    auto bgra = MakeX(FMT_BGRA_8, FMT_RGBA_8);
    EXPECT_EQ(Convert<unsigned char>(Set::Image, *bgra, std::vector<unsigned char> { 3, 2, 1, 4 }),
        (std::vector<unsigned char> { 1, 2, 3, 4 }));
    auto argb = MakeX(FMT_BGRA_8 & ~CMM_REVERSED, FMT_RGBA_8);
    EXPECT_EQ(Convert<unsigned char>(Set::Image, *argb, std::vector<unsigned char> { 4, 1, 2, 3 }),
        (std::vector<unsigned char> { 1, 2, 3, 4 }));
    // Without extras bit 11 moves the first colour sample to the end.
    auto gbr = MakeX(MakeFormat(CMMCS_RGB, 3, 0, 1, false, true), FMT_RGB_8);
    EXPECT_EQ(Convert<unsigned char>(Set::Image, *gbr, std::vector<unsigned char> { 10, 20, 30 }),
        (std::vector<unsigned char> { 20, 30, 10 }));
}

// ---- extra channels -----------------------------------------------------------------------------

TEST(ProcessingDynamic, ExtrasDroppedCarriedAndFilled)
{
    for (Set set : kSets) {
        SCOPED_TRACE(SetName(set));
        auto drop = MakeX(FMT_RGBA_8, FMT_RGB_8);
        EXPECT_EQ(Convert<unsigned char>(set, *drop, std::vector<unsigned char> { 1, 2, 3, 4 }),
            (std::vector<unsigned char> { 1, 2, 3 }));

        auto fill8 = MakeX(FMT_RGB_8, FMT_RGBA_8);
        // A missing alpha is filled with full scale in the output's own sample type, 255 here and
        // 1.0 for float below. The second pixel shows that the filled sample is counted when the
        // output position advances: its first colour lands at byte 4.
        EXPECT_EQ(Convert<unsigned char>(set, *fill8, std::vector<unsigned char> { 1, 2, 3, 9, 8, 7 }, 2),
            (std::vector<unsigned char> { 1, 2, 3, 255, 9, 8, 7, 255 }));
        auto fillF = MakeX(FMT_RGB_8, FMT_RGBA_FLT);
        EXPECT_EQ(Convert<float>(set, *fillF, std::vector<unsigned char> { 0, 255, 0 })[3], 1.0f);

        // Two input extras to one output extra: the first is carried, converted 8 to 16 bits.
        auto two = MakeX(MakeFormat(CMMCS_RGB, 3, 2, 1), FMT_RGBA_16);
        EXPECT_EQ(Convert<unsigned short>(set, *two, std::vector<unsigned char> { 1, 2, 3, 4, 5 }),
            (std::vector<unsigned short> { 257, 514, 771, 1028 }));

        // One input extra to three output extras: the rest are full scale.
        auto more = MakeX(FMT_RGBA_8, MakeFormat(CMMCS_RGB, 3, 3, 1));
        EXPECT_EQ(Convert<unsigned char>(set, *more, std::vector<unsigned char> { 1, 2, 3, 4 }),
            (std::vector<unsigned char> { 1, 2, 3, 4, 255, 255 }));
    }
}

// ---- one colour channel -------------------------------------------------------------------------

TEST(ProcessingDynamic, GreySpreadsOverThreeSlots)
{
    for (Set set : kSets) {
        SCOPED_TRACE(SetName(set));
        auto grey = MakeX(FMT_GRAY_8, FMT_GRAY_8);
        EXPECT_EQ(Convert<unsigned char>(set, *grey, std::vector<unsigned char> { 200 }),
            (std::vector<unsigned char> { 200 }));
        // One grey sample fills three colour slots with 200 * 257 = 51400, so the transform gets
        // the same input as for a neutral RGB pixel, which the next case compares directly.
        EXPECT_EQ(Slots(*grey, 0, 3), (std::vector<unsigned short> { 51400, 51400, 51400 }));

        auto rgb = MakeX(FMT_RGB_8, FMT_GRAY_8);
        Convert<unsigned char>(set, *rgb, std::vector<unsigned char> { 200, 200, 200 });
        EXPECT_EQ(Slots(*rgb, 0, 3), Slots(*grey, 0, 3));
    }
}

TEST(ProcessingDynamic, GreyWithExtrasInEveryOrder)
{
    // Grey 200 with extras 11 and 22 (logical order grey, e0, e1) laid out in memory per order.
    struct GreyCase
    {
        bool reversed, firstToLast;
        unsigned char memory[3];
    };
    // The same order rule applies to a one-channel pixel. With both flags, 11 200 22 is read
    // backwards as 22 200 11, and moving the first sample to the end gives 200 11 22.
    const GreyCase cases[] = {
        { false, false, { 200, 11, 22 } },
        { true, false, { 22, 11, 200 } },
        { false, true, { 22, 200, 11 } },
        { true, true, { 11, 200, 22 } },
    };
    for (Set set : kSets) {
        for (const GreyCase& c : cases) {
            SCOPED_TRACE(testing::Message() << SetName(set) << " rev " << c.reversed << " ftl " << c.firstToLast);
            const unsigned code = MakeFormat(CMMCS_Gray, 1, 2, 1, c.reversed, c.firstToLast);
            const std::vector<unsigned char> memory(c.memory, c.memory + 3);
            auto x = MakeX(code, code);
            EXPECT_EQ(Convert<unsigned char>(set, *x, memory), memory);
            // Extras start at slot 3, behind the three copies of grey, although the pixel itself
            // has a single colour sample.
            EXPECT_EQ(Slots(*x, 0, 5), (std::vector<unsigned short> { 51400, 51400, 51400, 11 * 257, 22 * 257 }));
            auto plain = MakeX(code, MakeFormat(CMMCS_Gray, 1, 2, 1));
            EXPECT_EQ(Convert<unsigned char>(set, *plain, memory), (std::vector<unsigned char> { 200, 11, 22 }));
        }
    }
}

TEST(ProcessingDynamic, EngineOneChannelPackTakesExtrasFromSlotOne)
{
    // The transform emits four values, but a one-channel output keeps just the first: 7, 8 and 9
    // must not appear. After the 500 comes the input extra 999; the second extra, 888, has no
    // place in this layout.
    auto x = MakeX(MakeFormat(0, 3, 2, 2), MakeFormat(CMMCS_Gray, 1, 1, 2));
    x->Emit({ 500, 7, 8, 9 });
    EXPECT_EQ(Convert<unsigned short>(Set::Engine, *x, std::vector<unsigned short> { 1, 2, 3, 999, 888 }),
        (std::vector<unsigned short> { 500, 999 }));

    auto rev = MakeX(MakeFormat(0, 3, 2, 2), MakeFormat(CMMCS_Gray, 1, 2, 2, true));
    rev->Emit({ 500, 7, 8, 9 });
    EXPECT_EQ(Convert<unsigned short>(Set::Engine, *rev, std::vector<unsigned short> { 1, 2, 3, 999, 888 }),
        (std::vector<unsigned short> { 888, 999, 500 }));
}

// ---- Lab ----------------------------------------------------------------------------------------

TEST(ProcessingDynamic, EngineFloatLabIsCIE)
{
    auto x = MakeX(FMT_Lab_FLT, FMT_Lab_16);
    struct LabCase
    {
        float lab[3];
        unsigned short w[3];
    };
    // L* is scaled by 652.8, a* and b* by (v + 128) * 256. So L* 50 gives 32640, a* 0.5 gives
    // 128.5 * 256 = 32896 and b* 50 gives 178 * 256 = 45568. L* stops at 65280, the value for 100,
    // while a* and b* may go on to 65535.
    const LabCase cases[] = {
        { { 100.0f, 0.0f, -128.0f }, { 65280, 32768, 0 } },
        { { 150.0f, 127.99f, 200.0f }, { 65280, 65533, 65535 } },
        { { -5.0f, -200.0f, 127.9961f }, { 0, 0, 65535 } },
        { { kNaN, kNaN, 50.0f }, { 0, 0, 45568 } },
        { { 50.0f, 0.5f, -0.5f }, { 32640, 32896, 32640 } },
    };
    for (const LabCase& c : cases) {
        // Slots reads the first recorded call, so without this Reset the second case would be
        // compared with the values of the first.
        x->Reset();
        Convert<unsigned short>(Set::Engine, *x, std::vector<float>(c.lab, c.lab + 3));
        EXPECT_EQ(Slots(*x, 0, 3), (std::vector<unsigned short>(c.w, c.w + 3))) << c.lab[0] << " " << c.lab[1];
    }

    auto back = MakeX(FMT_Lab_16, FMT_Lab_FLT);
    // The inverse rules must hit these points exactly: 65280 / 652.8 = 100, 32768 / 256 - 128 = 0
    // and 0 / 256 - 128 = -128.
    back->Emit({ 65280, 32768, 0 });
    const auto lab = Convert<float>(Set::Engine, *back, std::vector<unsigned short>(3));
    EXPECT_EQ(lab[0], 100.0f);
    EXPECT_EQ(lab[1], 0.0f);
    EXPECT_EQ(lab[2], -128.0f);

    // 16-bit Lab is the working encoding already; 8-bit Lab takes the general rule.
    auto l16 = MakeX(FMT_Lab_16, FMT_Lab_16);
    EXPECT_EQ(Convert<unsigned short>(Set::Engine, *l16, std::vector<unsigned short> { 65535, 32896, 1 }),
        (std::vector<unsigned short> { 65535, 32896, 1 }));
    EXPECT_EQ(Slots(*l16, 0, 3), (std::vector<unsigned short> { 65535, 32896, 1 }));
    auto l8 = MakeX(FMT_Lab_8, FMT_Lab_16);
    Convert<unsigned short>(Set::Engine, *l8, std::vector<unsigned char> { 128, 255, 0 });
    // 128 * 257 = 32896 is the general rule. The image converter turns the same byte into 128 *
    // 256 = 32768, so the adapters of the two sets cannot be exchanged for Lab.
    EXPECT_EQ(Slots(*l8, 0, 3), (std::vector<unsigned short> { 32896, 65535, 0 }));
}

TEST(ProcessingDynamic, ImageLabEncodings)
{
    // 16-bit: full range onto 65280 and back.
    auto l16 = MakeX(FMT_Lab_16, FMT_Lab_16);
    EXPECT_EQ(Convert<unsigned short>(Set::Image, *l16, std::vector<unsigned short> { 65535, 32896, 0 }),
        (std::vector<unsigned short> { 65535, 32896, 0 }));
    // Unpacking scales by 256 / 257, so 65535 becomes 65280 and 32896 becomes 32768. Packing
    // scales by 257 / 256; a working value above 65280 would then pass 65535 and has to stop
    // there, not wrap to a small number.
    EXPECT_EQ(Slots(*l16, 0, 3), (std::vector<unsigned short> { 65280, 32768, 0 }));
    l16->Emit({ 65280, 65281, 65535 });
    EXPECT_EQ(Convert<unsigned short>(Set::Image, *l16, std::vector<unsigned short>(3)),
        (std::vector<unsigned short> { 65535, 65535, 65535 }));

    // 8-bit: one 256th; 65408 and above pack to 255.
    auto l8 = MakeX(FMT_Lab_8, FMT_Lab_8);
    EXPECT_EQ(Convert<unsigned char>(Set::Image, *l8, std::vector<unsigned char> { 128, 255, 0 }),
        (std::vector<unsigned char> { 128, 255, 0 }));
    EXPECT_EQ(Slots(*l8, 0, 3), (std::vector<unsigned short> { 32768, 65280, 0 }));
    // Packing rounds to the nearest 256th: 65407 + 128 = 65535 still gives 255, but 65408 + 128 =
    // 65536 would give 256, which is 0 in an unsigned char. The loop walks through the whole range
    // that needs the clamp.
    for (unsigned w = 65408; w <= 65535; w += 1) {
        l8->Emit({ static_cast<unsigned short>(w), 65407, 127 });
        ASSERT_EQ(Convert<unsigned char>(Set::Image, *l8, std::vector<unsigned char>(3)),
            (std::vector<unsigned char> { 255, 255, 0 }))
            << w;
    }

    // float: 1.0 = 65280; out-of-range samples clamp.
    auto lf = MakeX(FMT_Lab_FLT, FMT_Lab_FLT);
    Convert<float>(Set::Image, *lf, std::vector<float> { 1.0f, 0.5f, 0.0f });
    EXPECT_EQ(Slots(*lf, 0, 3), (std::vector<unsigned short> { 65280, 32640, 0 }));
    lf->Reset();
    // Input clamps at the end of the 16-bit range, not at 65280: 2.0 * 65280 stops at 65535. In
    // the other direction, a working value above 65280 comes out as 1.0.
    Convert<float>(Set::Image, *lf, std::vector<float> { 2.0f, -1.0f, kNaN });
    EXPECT_EQ(Slots(*lf, 0, 3), (std::vector<unsigned short> { 65535, 0, 0 }));
    lf->Emit({ 65280, 65281, 32640 });
    EXPECT_EQ(Convert<float>(Set::Image, *lf, std::vector<float>(3)), (std::vector<float> { 1.0f, 1.0f, 0.5f }));

    // The extra of a Lab pixel takes the general rule.
    auto la = MakeX(FMT_LabA_8, FMT_LabA_8);
    Convert<unsigned char>(Set::Image, *la, std::vector<unsigned char> { 128, 128, 128, 255 });
    // 128 * 256 = 32768 for the Lab samples but 255 * 257 = 65535 for the alpha. Under the Lab
    // rule an opaque pixel would reach just 65280.
    EXPECT_EQ(Slots(*la, 0, 4), (std::vector<unsigned short> { 32768, 32768, 32768, 65535 }));
}

// Every Unpack and Pack must advance by exactly one pixel of the caller's buffer, whatever the
// order: a run equals the same pixels converted one at a time.
TEST(ProcessingDynamic, LabRunsEqualSinglePixels)
{
    std::mt19937 rng(7);
    constexpr int kPixels = 6;
    struct RunCase
    {
        Set set;
        unsigned bytes;
    };
    // The engine has a Lab rule of its own for floats and treats 8-bit and 16-bit Lab like other
    // samples, so it is listed with float alone.
    const RunCase cases[] = { { Set::Image, 0 }, { Set::Image, 1 }, { Set::Image, 2 }, { Set::Engine, 0 } };
    for (const RunCase& c : cases) {
        for (unsigned order : { 0u, CMM_REVERSED, CMM_FIRST_TO_LAST, CMM_ORDER_MASK }) {
            SCOPED_TRACE(testing::Message() << SetName(c.set) << " bytes " << c.bytes << " order " << order);
            const unsigned code = MakeFormat(CMMCS_Lab, 3, 2, c.bytes) | order;
            const std::size_t k = 5;
            // The argument only names the sample type; its value is not used. An ASSERT in here
            // leaves the lambda and not the test, so the remaining orders and cases still run.
            auto check = [&](auto sample) {
                using T = decltype(sample);
                std::vector<T> in(k * kPixels);
                for (T& v : in) {
                    // Engine floats are CIE values from -80 to 119, image floats run from 0 to 1.
                    // The cast to int has to come before the subtraction, because 5 - 80 in
                    // unsigned arithmetic wraps to a huge number.
                    if constexpr (std::is_same_v<T, float>)
                        v = c.set == Set::Engine ? float(int(rng() % 200) - 80) : float(rng() % 1000) / 999.0f;
                    else
                        v = T(rng());
                }
                auto run = MakeX(code, code);
                const std::vector<T> all = Convert<T>(c.set, *run, in, kPixels);
                ASSERT_EQ(run->Calls(), kPixels);
                for (int p = 0; p < kPixels; ++p) {
                    auto single = MakeX(code, code);
                    const std::vector<T> one(in.begin() + p * k, in.begin() + (p + 1) * k);
                    EXPECT_EQ(
                        Convert<T>(c.set, *single, one), std::vector<T>(all.begin() + p * k, all.begin() + (p + 1) * k))
                        << "pixel " << p;
                    // Helps to place an error: a wrong step in Unpack shows in the recorded input
                    // from pixel 1 on, while a wrong step in Pack shows in the output alone.
                    EXPECT_EQ(single->Input(0), run->Input(p)) << "pixel " << p;
                }
            };
            if (c.bytes == 0)
                check(0.0f);
            else if (c.bytes == 1)
                check((unsigned char)0);
            else
                check((unsigned short)0);
        }
    }
}

// ---- layouts outside the adapters ---------------------------------------------------------------

TEST(ProcessingDynamic, UnsupportedSampleSizeIsReportedAndConvertsNothing)
{
    for (Set set : kSets) {
        for (unsigned bytes = 3; bytes <= 7; ++bytes) {
            SCOPED_TRACE(testing::Message() << SetName(set) << " bytes " << bytes);
            for (bool inputSide : { true, false }) {
                const unsigned bad = MakeFormat(CMMCS_RGB, 3, 0, bytes);
                auto x = MakeX(inputSide ? bad : FMT_RGB_8, inputSide ? FMT_RGB_8 : bad);
                CriticalCapture capture;
                std::vector<unsigned char> in(64, 1), out(64, 0xA5);
                RunDo(set, *x, in.data(), out.data(), 4);
                // One message is expected for the whole run of four pixels, not one per pixel. The
                // number in it is the bytes field of the refused side, whichever side that is.
                EXPECT_EQ(CriticalCapture::all(), QString::asprintf("Unsupported bytes size: %u\n", bytes));
                EXPECT_EQ(x->Calls(), 0);
                EXPECT_EQ(out, std::vector<unsigned char>(64, 0xA5));
            }
        }
    }
}

TEST(ProcessingDynamic, LayoutsWithoutAdapterConvertNothing)
{
    struct Case
    {
        const char* what;
        unsigned in, out;
    };
    // Each refused code needs 17 slots, as 15 + 2 or 14 + 3, one more than an adapter can take.
    // The other side is a plain RGB layout, so the refusal can come from the wide side alone.
    const Case cases[] = {
        { "input beyond 16 slots", MakeFormat(0, 15, 2, 2), FMT_RGB_16 },
        { "14 colour + 3 extra slots", MakeFormat(0, 14, 3, 2), FMT_RGB_16 },
        { "output beyond 16 slots", FMT_RGB_16, MakeFormat(0, 15, 2, 2) },
    };
    for (Set set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << SetName(set) << " " << c.what);
            auto x = MakeX(c.in, c.out);
            std::vector<unsigned short> in(64, 1), out(64, 0xA5A5);
            RunDo(set, *x, in.data(), out.data(), 2);
            EXPECT_EQ(x->Calls(), 0);
            EXPECT_EQ(out, std::vector<unsigned short>(64, 0xA5A5));
        }
    }
    // Lab rules would read an extra as a* or b*: no image adapter for Lab with fewer than
    // three colour channels and extras (the engine reads such 8-bit codes generally).
    for (bool inputSide : { true, false }) {
        const unsigned lab2 = MakeFormat(CMMCS_Lab, 2, 1, 1);
        auto x = MakeX(inputSide ? lab2 : FMT_RGB_8, inputSide ? FMT_RGB_8 : lab2);
        std::vector<unsigned char> in(16, 1), out(16, 0xA5);
        RunDo(Set::Image, *x, in.data(), out.data(), 2);
        EXPECT_EQ(x->Calls(), 0);
        EXPECT_EQ(out, std::vector<unsigned char>(16, 0xA5));
        EXPECT_FALSE(cDefCMMProcessing::Supports(x->InputFormat(), x->OutputFormat()));
    }
    // 14 + 2 = 16 slots still fit, so the limit is inclusive for input and output.
    EXPECT_TRUE(cDefCMMProcessing::Supports(MakeFormat(0, 14, 2, 2), MakeFormat(0, 14, 2, 2)));
}

TEST(ProcessingDynamic, WidestLayoutsStayInsideTheWorkingPixels)
{
    // 14 colour channels in, 7 extras out: the extras come from slots 14..20 of the input side.
    for (Set set : kSets) {
        SCOPED_TRACE(SetName(set));
        auto x = MakeX(MakeFormat(0, 14, 2, 2), MakeFormat(0, 2, 7, 2));
        std::vector<unsigned short> in(16);
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<unsigned short>(100 + i);
        // Samples 0 and 1 become the two output colours. The input extras sit in slots 14 and 15,
        // so 114 and 115 are carried, and the other five of the seven output extras are filled
        // with 65535. The working pixel therefore needs more slots than the 16 a layout may have.
        EXPECT_EQ(Convert<unsigned short>(set, *x, in),
            (std::vector<unsigned short> { 100, 101, 114, 115, 65535, 65535, 65535, 65535, 65535 }));
        auto wide = MakeX(MakeFormat(0, 15, 1, 1), MakeFormat(0, 15, 1, 1));
        std::vector<unsigned char> in8(16);
        for (std::size_t i = 0; i < in8.size(); ++i)
            in8[i] = static_cast<unsigned char>(i * 3);
        EXPECT_EQ(Convert<unsigned char>(set, *wide, in8), in8);
    }
}

TEST(ProcessingDynamic, TwoOrNoColourChannelsCarryTheirExtras)
{
    for (Set set : kSets) {
        SCOPED_TRACE(SetName(set));
        const unsigned two = MakeFormat(0, 2, 1, 1);
        auto x = MakeX(two, two);
        EXPECT_EQ(Convert<unsigned char>(set, *x, std::vector<unsigned char> { 10, 20, 77, 11, 21, 78 }, 2),
            (std::vector<unsigned char> { 10, 20, 77, 11, 21, 78 }));
        EXPECT_EQ(Slots(*x, 0, 2), (std::vector<unsigned short> { 2570, 5140 }));
        auto toRgba = MakeX(MakeFormat(0, 2, 1, 1, true), FMT_RGBA_8);
        // Reversed memory 77 20 10 reads as colours 10 and 20 with the extra 77. Just the alpha is
        // compared, since the third output colour has no input sample behind it.
        EXPECT_EQ(Convert<unsigned char>(set, *toRgba, std::vector<unsigned char> { 77, 20, 10 })[3], 77);

        const unsigned none = MakeFormat(0, 0, 2, 1);
        auto y = MakeX(none, none);
        EXPECT_EQ(Convert<unsigned char>(set, *y, std::vector<unsigned char> { 5, 6 }),
            (std::vector<unsigned char> { 5, 6 }));
    }
}

// ---- Do -------------------------------------------------------------------------------------------

TEST(ProcessingDynamic, CountZeroOrNegativeAndUnusableTransformTouchNothing)
{
    for (Set set : kSets) {
        SCOPED_TRACE(SetName(set));
        auto x = MakeX(FMT_RGBA_8, FMT_RGBA_8);
        // Negative counts are tried as well because a loop that stops only at exactly zero would
        // run far past both buffers.
        for (int count : { 0, -1, -1000 }) {
            std::vector<unsigned char> in(8, 1), out(8, 0xA5);
            RunDo(set, *x, in.data(), out.data(), count);
            EXPECT_EQ(out, std::vector<unsigned char>(8, 0xA5));
        }
        EXPECT_EQ(x->Calls(), 0);
        SmartPtr<RecordXForm> dead(RecordXForm::Unusable(FMT_RGBA_8, FMT_RGBA_8));
        std::vector<unsigned char> in(8, 1), out(8, 0xA5);
        // An unusable transform stops the run even though the count is valid, so unchanged output
        // after Do is a possible result that callers have to expect.
        RunDo(set, *dead, in.data(), out.data(), 2);
        EXPECT_EQ(out, std::vector<unsigned char>(8, 0xA5));
    }
}

TEST(ProcessingDynamic, TransformReference)
{
    auto x = MakeX(FMT_RGB_8, FMT_RGB_8);
    EXPECT_EQ(x->refCount(), 1);
    {
        const cInternalProcessing local(*x);
        // The engine converter takes no reference, so the caller must keep the transform alive for
        // as long as the converter exists. The image converter below takes one, which raises the
        // count to 2.
        EXPECT_EQ(x->refCount(), 1);
        EXPECT_EQ(&local.XForm(), x.get());
        EXPECT_TRUE(local.IsValid());
    }
    cProcessing::ptr_t image(new cDefCMMProcessing(*x));
    EXPECT_EQ(x->refCount(), 2);
    EXPECT_EQ(&image->XForm(), x.get());
    // The converter keeps the transform alive after the caller lets go.
    RecordXForm* raw = x.get();
    // From here on raw is valid only through the reference held by image, and it must not be used
    // after image.reset().
    x.reset();
    EXPECT_EQ(raw->refCount(), 1);
    unsigned char in[3] = { 1, 2, 3 }, out[3] = {};
    image->Do(in, out, 1);
    EXPECT_EQ(raw->Calls(), 1);
    EXPECT_EQ(out[2], 3);
    image.reset();
}

TEST(ProcessingDynamic, AdapterReturnsPositionAfterPixel)
{
    using A = cProcessing::tAdapter<unsigned short, Nuvra::DataStorage::Detail::sInputConv, Int2Type<KEY_LAB | 0xC00>>;
    const unsigned short pixel[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    unsigned short values[16] = {};
    // The last argument is the number of samples in a pixel, so the returned pointer lies exactly
    // five samples on; a run of pixels depends on it to find the next one.
    EXPECT_EQ(A::Unpack(pixel, values, 5), pixel + 5);
    unsigned short out[10] = {};
    EXPECT_EQ(A::Pack(values, out, 5), out + 5);
    EXPECT_EQ(std::vector<unsigned short>(out, out + 5), std::vector<unsigned short>(pixel, pixel + 5));

    using G = cProcessing::tAdapter<float, Nuvra::CMM::Detail::sOutputConv, Int2Type<KEY_ONE_CHANNEL | 0x400>>;
    float f[3] = {};
    const unsigned short w[3] = { 65535, 0, 0 };
    // The grey value is in w[0] but is expected in f[2]: with this key a pixel is packed
    // backwards, and the two extras end up in front of the grey.
    EXPECT_EQ(G::Pack(w, f, 3), f + 3);
    EXPECT_EQ(f[2], 1.0f);
}

} // namespace test_processing_dynamic
