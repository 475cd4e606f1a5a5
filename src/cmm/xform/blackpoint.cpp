// Black point of a profile, measured by running its darkest colour through small transforms.

#include "cmm/xform/blackpoint.h"

#include "cmm/converters/dynamicprocessing.h"
#include "cmm/math/adaptation.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"

#include <algorithm>

namespace Nuvra::CMM {

namespace {

// Black of version 4 perceptual rendering (the perceptual reference medium), relative to D50.
constexpr sCIEXYZ kPerceptualBlackV4 { 0.00336f, 0.0034731f, 0.00287f };

// Adapts a D50-relative black to the profile's media white.
sCIEXYZ AdaptToMediaWhite(const sCIEXYZ& black, const cProfile& profile)
{
    mat33real_t m;
    if (!AdaptationMatrix(m, D50_XYZ, profile.mediaWhitePoint))
        return black;
    return m * black;
}

// A measured black is kept on the neutral axis and no lighter than L* 50.
sCIEXYZ NeutralBlack(float L)
{
    if (!(L <= 50.0f))
        L = L == L ? 50.0f : 0.0f;
    sCIEXYZ xyz;
    xyz.Set(sCIELab(L, 0.0f, 0.0f));
    return xyz;
}

constexpr QFlags<eXForm_Flags> kMeasureFlags(XFORM_NO_PRECALC);

// Relative colorimetric on a CMYK printer: the darkest colour the perceptual rendering makes,
// seen colorimetrically.
bool BlackOfCmykPrinter(sCIEXYZ& black, const cProfile& profile, bool noAdaptation, const cProfile* lab)
{
    if (!profile.IsIntentSupported(icPerceptual, eUsedAsInput))
        return false;

    const cXForm toDevice(
        lab, FMT_Lab_FLT, &profile, FMT_CMYK_16, icPerceptual, kMeasureFlags, nullptr, icAbsoluteColorimetric);
    const cXForm toLab(&profile, FMT_CMYK_16, lab, FMT_Lab_FLT, icRelativeColorimetric, kMeasureFlags, nullptr,
        icAbsoluteColorimetric);
    if (!toDevice.IsUsable() || !toLab.IsUsable())
        return false;

    const float labBlack[CMM_WORKING_PIXEL_SIZE] = {};
    unsigned short cmyk[CMM_WORKING_PIXEL_SIZE] = {};
    float measured[CMM_WORKING_PIXEL_SIZE] = {};
    cInternalProcessing(toDevice).Do(labBlack, cmyk, 1);
    cInternalProcessing(toLab).Do(cmyk, measured, 1);

    black = NeutralBlack(measured[0]);
    if (!noAdaptation)
        black = AdaptToMediaWhite(black, profile);
    return true;
}

// The black of the darkest colorant of the profile's space, through the intent.
bool BlackOfDarkestColorant(
    sCIEXYZ& black, const cProfile& profile, icRenderingIntent intent, bool noAdaptation, const cProfile* lab)
{
    if (!profile.IsIntentSupported(intent, eUsedAsInput))
        return false;
    const unsigned short* deviceBlack = nullptr;
    const int channels = EndPointsBySpace(profile.colorSpace, nullptr, &deviceBlack);
    if (channels <= 0 || !deviceBlack)
        return false;

    const cXForm toLab(
        &profile, FormatChannels16(channels), lab, FMT_Lab_FLT, intent, kMeasureFlags, nullptr, icAbsoluteColorimetric);
    if (!toLab.IsUsable())
        return false;

    unsigned short device[CMM_WORKING_PIXEL_SIZE] = {};
    std::copy(deviceBlack, deviceBlack + std::min(channels, CMM_WORKING_PIXEL_SIZE), device);
    float measured[CMM_WORKING_PIXEL_SIZE] = {};
    cInternalProcessing(toLab).Do(device, measured, 1);

    black = NeutralBlack(measured[0]);
    if (intent != icAbsoluteColorimetric && !noAdaptation)
        black = AdaptToMediaWhite(black, profile);
    return true;
}

} // namespace

bool DetectBlackPoint(
    sCIEXYZ& black, const cProfile& profile, icRenderingIntent intent, bool noAdaptation, const cProfile* lab)
{
    black = sCIEXYZ();
    sCIEXYZ result;
    bool found = false;

    if ((intent == icPerceptual || intent == icSaturation) && profile.IsVersion4()) {
        if (profile.IsMatrixShaper()) {
            // Matrix-shaper profiles have no perceptual rendering of their own.
            found = BlackOfDarkestColorant(result, profile, icRelativeColorimetric, noAdaptation, lab);
        } else {
            result = noAdaptation ? kPerceptualBlackV4 : AdaptToMediaWhite(kPerceptualBlackV4, profile);
            found = true;
        }
    } else if (intent == icRelativeColorimetric && profile.deviceClass == icSigOutputClass
        && profile.colorSpace == icSigCmykData) {
        found = BlackOfCmykPrinter(result, profile, noAdaptation, lab);
    } else {
        found = BlackOfDarkestColorant(result, profile, intent, noAdaptation, lab);
    }

    if (found)
        black = result;
    return found;
}

} // namespace Nuvra::CMM
