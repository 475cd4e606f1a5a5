/*
 * Checks which profile FileFormatBase::VerificationProfile settles on for a given colour space.
 * Inputs are copies of the registry's standard profiles, some with edited tags, or come from the
 * built-in sRGB creator. The call takes the profile pointer by reference, and the test then
 * compares pointers, not contents: equality with the registry's object means replaced, equality
 * with the case's own object means kept. That works only while copies are separate objects from
 * the registry's.
 */
#include "formats/fileformatbase.h"
#include "formats/profilematch.h"

#include "cmm/math/gammatable.h"
#include "cmm/xform/managercmm.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_verificationprofile {

using namespace Nuvra::CMM;
using namespace Nuvra::DataStorage;
using Nuvra::Document::FileFormat::FileFormatBase;
using Nuvra::Document::FileFormat::ProfilePtr;

ProfilePtr standard(ColorSpace space)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    return registry->Get(registry->ProfileName(space));
}

// A deep copy of the standard profile of the space, changed by `edit`.
ProfilePtr copyOf(ColorSpace space, const std::function<void(cProfile&)>& edit = {})
{
    // Copying comes first because the registry hands out a shared pointer: an edit through it
    // would change the standard profile that the expectations use, and returning it unchanged
    // would make replaced and kept look the same.
    ProfilePtr copy(new cProfile(*standard(space)));
    if (edit)
        edit(*copy);
    return copy;
}

void setGamma(cProfile& profile, float gamma)
{
    cGammaTable curve;
    curve.Build(256, 1, &gamma);
    // All three channels get the same curve, so the copy departs from the standard profile in tone
    // response while its colorants stay as they were.
    for (icTagSignature sig : { icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag })
        profile.SetTag(sig, curve);
}

// The profile is replaced by the registry's standard one exactly when its content is that
// profile's or its colour space does not fit; what its description says does not matter.
TEST(VerificationProfile, ComparesContentNotDescriptions)
{
    struct Case
    {
        const char* name;
        ProfilePtr profile;
        ColorSpace space;
        bool replaced;
    };
    const Case cases[] = {
        { "copy of standard sRGB", copyOf(CsRGB), CsRGB, true },
        { "copy of standard sRGB described otherwise",
            copyOf(CsRGB, [](cProfile& p) { p.SetTag(icSigProfileDescriptionTag, "My monitor"); }), CsRGB, true },
        { "new sRGB from the built-in creator", cProfile::Create_sRGB(), CsRGB, true },
        { "other primaries described as sRGB",
            copyOf(CsRGB,
                [](cProfile& p) {
                    p.SetTag(icSigProfileDescriptionTag, "sRGB wide gamut");
                    p.SetTag(icSigRedColorantTag, sCIEXYZ { 0.6097f, 0.3111f, 0.0195f });
                }),
            CsRGB, false },
        { "gamma 2.2 described as sRGB",
            copyOf(CsRGB,
                [](cProfile& p) {
                    p.SetTag(icSigProfileDescriptionTag, "sRGB");
                    setGamma(p, 2.2f);
                }),
            CsRGB, false },
        { "RGB profile on CMYK data", cProfile::Create_sRGB(), CsCMYK, true },
        { "copy of the CMYK profile", copyOf(CsCMYK), CsCMYK, true },
        { "copy of the gray profile", copyOf(CsGray), CsGray, true },
        { "copy of the Lab profile", copyOf(CsLab), CsLab, true },
        { "indexed space is left alone", cProfile::Create_sRGB(), CsIndexed, false },
        { "no space is left alone", cProfile::Create_sRGB(), CsNone, false },
    };
    for (const Case& c : cases) {
        // The call may reseat this pointer, so it gets a local one and c.profile still names the
        // input object for the kept cases.
        ProfilePtr profile = c.profile;
        FileFormatBase::VerificationProfile(profile, c.space);
        if (c.replaced)
            EXPECT_EQ(profile, standard(c.space)) << c.name;
        else
            EXPECT_EQ(profile, c.profile) << c.name;
    }
}

TEST(VerificationProfile, NullProfileStaysNull)
{
    ProfilePtr none;
    FileFormatBase::VerificationProfile(none, CsRGB);
    EXPECT_FALSE(none);
}

} // namespace test_verificationprofile
