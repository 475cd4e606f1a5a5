// 8-bit sRGB to the built-in CMYK profile through the image converter against lcms2's transicc
// (floating point, unoptimised) on the tones where one grid through the CMYK table missed most:
// dark, saturated mid tones near the table's bends.

#include "cmm/converters/cmmformat.h"
#include "cmm/converters/xformprocessing.h"
#include "cmm/profile/builtinprofiles.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"
#include "support/jpegtools.h"
#include "support/testprofiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <vector>

namespace test_xform_transicc {

using namespace Nuvra::CMM;

// Both engines get the same tones and the same two profiles, and their ink values are compared on
// the 0 to 255 scale, in tone order with four inks per tone.
TEST(XFormTransicc, RGB8ToCMYK8WorstTonesWithinACode)
{
    InitBuiltinProfileResources();
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    const cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    ASSERT_TRUE(srgb && cmyk);
    // Has to outlive the transicc run below, since its destructor deletes the directory with both
    // profiles.
    QTemporaryDir dir;
    const QString srgbPath = dir.filePath(QStringLiteral("srgb.icc"));
    const QString cmykPath = dir.filePath(QStringLiteral("cmyk.icc"));
    ASSERT_TRUE(Nuvra::Test::writeFile(srgbPath, Nuvra::Test::SaveProfileToBytes(*srgb)));
    ASSERT_TRUE(Nuvra::Test::writeFile(cmykPath, Nuvra::Test::SaveProfileToBytes(*cmyk)));

    using Tone = std::array<unsigned char, 3>;
    // Each tone is three contiguous bytes, so the vector's storage can be passed to the converter
    // as packed FMT_RGB_8 pixels.
    const std::vector<Tone> tones = {
        { 95, 40, 60 }, // 10 codes off through one grid
        { 66, 3, 30 },
        { 80, 42, 33 },
        { 64, 20, 20 },
        { 70, 90, 40 },
        { 100, 64, 128 },
        { 128, 40, 60 },
        { 40, 70, 96 },
        { 160, 120, 80 },
        { 200, 60, 30 },
        { 230, 230, 240 },
        { 128, 128, 128 },
    };
    // The perceptual intent here has to agree with -t0 in the transicc call, or the two results
    // would not be comparable.
    const cXForm::ptr_t xf(
        new cXForm(srgb.get(), FMT_RGB_8, cmyk.get(), FMT_CMYK_8, icPerceptual, {}, nullptr, icAbsoluteColorimetric));
    ASSERT_TRUE(xf->IsUsable());
    const cProcessing::ptr_t conv = Nuvra::DataStorage::GetXFormProcessing(xf.get());
    ASSERT_TRUE(conv);
    std::vector<unsigned char> ours(tones.size() * 4);
    conv->Do(tones.data(), ours.data(), int(tones.size()));

    // A missing tool fails the test instead of skipping it.
    ASSERT_TRUE(Nuvra::Test::haveTool(QStringLiteral("transicc")))
        << "transicc is missing (liblcms2-utils, see scripts/setup.sh)";
    std::ostringstream input;
    // Without the int casts the stream would write the bytes as characters, not as decimal
    // numbers.
    for (const Tone& t : tones)
        input << int(t[0]) << ' ' << int(t[1]) << ' ' << int(t[2]) << '\n';
    // -v0 keeps descriptive text out of the output, which is parsed below as bare numbers.
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(QStringLiteral("transicc"),
        { QStringLiteral("-t0"), QStringLiteral("-v0"), QStringLiteral("-i") + srgbPath,
            QStringLiteral("-o") + cmykPath },
        QByteArray::fromStdString(input.str()));
    ASSERT_TRUE(run.ok) << run.err.toStdString();
    std::istringstream values(run.out.toStdString());
    std::vector<double> theirs;
    // Scales 0..100 to 0..255, so 40 percent becomes 102. Reading stops at the first token that is
    // not a number.
    for (double v; values >> v;)
        theirs.push_back(v * 2.55); // ink in percent
    // Catches truncated or unparsable output and keeps theirs[i] in range in the loop.
    ASSERT_EQ(theirs.size(), ours.size());
    // The reference stays unrounded, so 102 against 102.9 passes and 102 against 103.2 fails.
    // Index 5 is ink 1 of tone 1.
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_LE(std::fabs(double(ours[i]) - theirs[i]), 1.0)
            << "tone " << int(tones[i / 4][0]) << "," << int(tones[i / 4][1]) << "," << int(tones[i / 4][2]) << " ink "
            << i % 4 << ": " << int(ours[i]) << " vs " << theirs[i];
}

} // namespace test_xform_transicc
