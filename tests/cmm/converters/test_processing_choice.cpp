/*
 * Checks how GetXFormProcessing picks a converter for a transform: a compiled-in template for
 * common format pairs, the general run-time converter for the rest, or null with a critical
 * message. The recording transform from the test utility stands in wherever only the format codes
 * matter, and CriticalCapture collects the messages reported while it is in scope. Reference
 * counts show that a converter keeps its transform alive and that a refusal leaves nothing behind.
 * The last test runs real transforms through both kinds of converter and compares the output
 * bytes.
 */
#include "cmm/converters/dynamicprocessing.h"
#include "cmm/converters/staticprocessing.h"
#include "cmm/converters/xformprocessing.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"

#include "cmm/converters/processingtestutil.h"
#include "support/criticalcapture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace test_processing_choice {

using namespace Nuvra::CMM;
using namespace Nuvra::DataStorage;
using Nuvra::SmartPtr;
using Nuvra::Test::CriticalCapture;
using Nuvra::Test::RecordXForm;

namespace {

// The returned pointer holds the sole reference, which is the baseline for the counts checked
// below.
SmartPtr<RecordXForm> MakeX(unsigned in, unsigned out)
{
    return SmartPtr<RecordXForm>(new RecordXForm(in, out));
}

enum class Kind { Static, Dynamic };

struct ChoiceCase
{
    unsigned in, out;
    Kind kind;
};

// In the static rows both sides are float or both are integer, in plain sample order, with at most
// one extra channel, and in RGB, grey, CMYK or Lab. Each dynamic row departs from that in some
// way; 0x60119, for example, has 2 in the extra field (2 << 7 = 0x100).
const ChoiceCase kChoices[] = {
    { 0x60099, 0x80021, Kind::Static }, // 8-bit RGBA to 8-bit CMYK
    { 0x6001A, 0x50089, Kind::Static }, // 16-bit RGB to 8-bit grey and alpha
    { 0x60018, 0x60098, Kind::Static }, // float to float
    { 0x800A2, 0x4001A, Kind::Static }, // 16-bit CMYK and alpha to 16-bit Lab
    { 0x40019, 0x5008A, Kind::Static }, // 8-bit Lab to 16-bit grey and alpha
    { 0x60019, 0x60018, Kind::Dynamic }, // 8-bit to float
    { 0x40018, 0x4001A, Kind::Dynamic }, // float to 16-bit
    { 0x60C99, 0x60019, Kind::Dynamic }, // BGRA in
    { 0x60019, 0x60419, Kind::Dynamic }, // BGR out
    { 0x60099, 0x60C99, Kind::Dynamic }, // BGRA out
    { 0x60819, 0x60019, Kind::Dynamic }, // bit 11 alone
    { 0x60119, 0x60019, Kind::Dynamic }, // two extra channels
    { 0x60019, 0x60119, Kind::Dynamic }, { 0x0000A, 0x6001A, Kind::Dynamic }, // named-colour index
    { 0x00022, 0x80022, Kind::Dynamic }, // no colour space
    { 0x70019, 0x60019, Kind::Dynamic }, // CMY is no static layout
};

} // namespace

TEST(ProcessingChoice, StaticForCommonPairsElseDynamic)
{
    for (const ChoiceCase& c : kChoices) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.in << " -> 0x" << c.out);
        auto x = MakeX(c.in, c.out);
        CriticalCapture capture;
        const cProcessing::ptr_t p = GetXFormProcessing(x.get());
        ASSERT_TRUE(p);
        // Falling back to the dynamic converter is a normal choice and must not report anything.
        EXPECT_EQ(CriticalCapture::count(), 0);
        EXPECT_EQ(&p->XForm(), x.get());
        // The static templates do not derive from cDefCMMProcessing, so this cast tells the two
        // kinds apart.
        const bool dynamic = dynamic_cast<const cDefCMMProcessing*>(p.get()) != nullptr;
        EXPECT_EQ(dynamic, c.kind == Kind::Dynamic);
    }
    // The static converter is the member of exactly that pair.
    auto x = MakeX(0x60099, 0x80021);
    const cProcessing::ptr_t p = GetXFormProcessing(x.get());
    using Member = tDefCMMProcessing<0x60099, 0x80021>;
    // The formats are template arguments, so the cast succeeds only for a converter made for this
    // very pair.
    EXPECT_NE(dynamic_cast<const Member*>(p.get()), nullptr);
}

TEST(ProcessingChoice, Refusals)
{
    struct Refusal
    {
        unsigned in, out;
        const char* message;
    };
    const Refusal cases[] = {
        { 0x60019 | CMM_RESERVED_BIT, 0x60019, "Pixel format not supported\n" },
        { 0x60019, 0x60019 | CMM_RESERVED_BIT, "Pixel format not supported\n" },
        { 0x60019 | CMM_FLAVOR, 0x60019, "Pixel format not supported\n" },
        { 0x60099, 0x80021 | CMM_FLAVOR, "Pixel format not supported\n" },
        { 0x60C99 | CMM_FLAVOR, 0x60019, "Pixel format not supported\n" },
        // Beyond the 16-value working pixel, and Lab rules over extra channels.
        { MakeFormat(0, 15, 2, 2), 0x6001A, "Pixel format not supported\n" },
        { 0x6001A, MakeFormat(0, 15, 2, 2), "Pixel format not supported\n" },
        { MakeFormat(CMMCS_Lab, 2, 1, 1), 0x60019, "Pixel format not supported\n" },
    };
    for (const Refusal& r : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << r.in << " -> 0x" << r.out);
        auto x = MakeX(r.in, r.out);
        CriticalCapture capture;
        EXPECT_FALSE(GetXFormProcessing(x.get()));
        // The message must appear exactly once, since several would be joined into one longer
        // string.
        EXPECT_EQ(CriticalCapture::all(), r.message);
        // Back to the test's own reference: a refused transform is not retained.
        EXPECT_EQ(x->refCount(), 1);
    }
    // The second code carries the flavour bit, which alone would be refused for its format.
    // Getting only the other message shows that the transform's validity is tested first.
    for (unsigned code : { 0x60019u, 0x60019u | CMM_FLAVOR }) {
        SmartPtr<RecordXForm> dead(RecordXForm::Unusable(code, 0x60019));
        CriticalCapture capture;
        EXPECT_FALSE(GetXFormProcessing(dead.get()));
        EXPECT_EQ(CriticalCapture::all(), "XForm not valid\n");
    }
    CriticalCapture capture;
    EXPECT_FALSE(GetXFormProcessing(nullptr));
    // A default-constructed transform is refused just like a null pointer; the expected text below
    // joins the two messages with a bar.
    const SmartPtr<cXForm> empty(new cXForm());
    EXPECT_FALSE(GetXFormProcessing(empty.get()));
    EXPECT_EQ(CriticalCapture::all(), "XForm not valid\n|XForm not valid\n");
}

// A bytes field of 3 (0x6001B) is not refused like the flag bits above: the caller gets a message
// and also a converter, whose Do leaves the output alone and never runs the transform.
TEST(ProcessingChoice, UnsupportedSampleSizeGoesToTheDynamicConverter)
{
    auto x = MakeX(0x6001B, 0x60019);
    CriticalCapture capture;
    const cProcessing::ptr_t p = GetXFormProcessing(x.get());
    ASSERT_TRUE(p);
    EXPECT_EQ(CriticalCapture::all(), "Unsupported bytes size: 3\n");
    // The nines are a marker: any write by Do would replace them.
    unsigned char in[8] = {}, out[3] = { 9, 9, 9 };
    p->Do(in, out, 1);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 3), (std::vector<unsigned char> { 9, 9, 9 }));
    EXPECT_EQ(x->Calls(), 0);
}

TEST(ProcessingChoice, EveryCallMakesANewConverter)
{
    // One input code leads to the static converter and the other, with both order flags set, to
    // the dynamic one.
    for (unsigned in : { 0x60099u, 0x60C99u }) {
        auto x = MakeX(in, 0x80021);
        const cProcessing::ptr_t a = GetXFormProcessing(x.get());
        const cProcessing::ptr_t b = GetXFormProcessing(x.get());
        ASSERT_TRUE(a && b);
        EXPECT_NE(a.get(), b.get());
        // One reference from x and one from each live converter.
        EXPECT_EQ(x->refCount(), 3);
    }
}

// With a real transform, the static and the dynamic converter of a pair give the same pixels.
TEST(ProcessingChoice, RealTransformStaticAndDynamicAgree)
{
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    const cProfile::ptr_t lab = cProfile::CreateLab(nullptr);
    ASSERT_TRUE(srgb && lab);
    struct Pair
    {
        // Borrowed pointers; srgb and lab own the profiles until the test ends.
        const cProfile* in;
        unsigned inCode;
        const cProfile* out;
        unsigned outCode;
    };
    const Pair pairs[] = {
        { srgb.get(), FMT_RGBA_8, lab.get(), 0x4009A },
        { lab.get(), FMT_Lab_16, srgb.get(), FMT_RGB_8 },
        { srgb.get(), FMT_RGB_FLT, srgb.get(), FMT_RGBA_FLT },
    };
    std::mt19937 rng(3);
    for (const Pair& pr : pairs) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << pr.inCode << " -> 0x" << pr.outCode);
        const SmartPtr<cXForm> x(
            new cXForm(pr.in, pr.inCode, pr.out, pr.outCode, icRenderingIntent(0), {}, nullptr, icRenderingIntent(0)));
        ASSERT_TRUE(x->IsUsable());
        const cProcessing::ptr_t stat = GetXFormProcessing(x.get());
        ASSERT_TRUE(stat);
        // Confirms that the pair really takes the static path; otherwise the comparison would set
        // the dynamic converter against itself.
        ASSERT_EQ(dynamic_cast<const cDefCMMProcessing*>(stat.get()), nullptr);
        // Built directly, because the factory would choose the static converter for this pair.
        const cProcessing::ptr_t dyn(new cDefCMMProcessing(*x));
        constexpr int kPixels = 32;
        std::vector<unsigned char> in(std::size_t(FormatPixelSize(pr.inCode) * kPixels));
        // Float samples are drawn from 0 to 1 in steps of 0.001, since random bytes could form
        // NaNs or infinities. Integer samples may take any bit pattern.
        if (FormatBytesField(pr.inCode) == 0) {
            for (std::size_t i = 0; i < in.size(); i += 4) {
                const float v = float(rng() % 1001) / 1000.0f;
                // Copies the bytes because the buffer holds unsigned char, not float objects.
                std::memcpy(&in[i], &v, 4);
            }
        } else {
            for (unsigned char& b : in)
                b = static_cast<unsigned char>(rng());
        }
        std::vector<unsigned char> a(std::size_t(FormatPixelSize(pr.outCode) * kPixels)), b(a.size());
        stat->Do(in.data(), a.data(), kPixels);
        dyn->Do(in.data(), b.data(), kPixels);
        // An exact byte comparison, for float output too: both converters must do the same
        // arithmetic, not merely come close.
        EXPECT_EQ(a, b);
    }
}

} // namespace test_processing_choice
