/*
 * Decides whether pixels need a colour conversion and, if so, wraps a cached transform in a
 * converter. The checks run from cheap to costly: profile identity, the registry's standard
 * profiles, the format codes, and last the transform cache. A null result covers both "not needed"
 * and "not possible".
 */
#include "datastorage/color/processingcmm.h"

#include "cmm/converters/xformprocessing.h"
#include "cmm/xform/managercmm.h"
#include "cmm/xform/xform.h"
#include "datastorage/color/pixelformatbridge.h"

namespace Nuvra::DataStorage {

using Nuvra::CMM::cProfile;

Nuvra::CMM::cProcessing::ptr_t GetProcessingCMM(const PixelFormat& inputFormat, SmartPtr<cProfile> inputProfile,
    const PixelFormat& outputFormat, SmartPtr<cProfile> outputProfile, Nuvra::CMM::icRenderingIntent intent,
    Nuvra::CMM::icRenderingIntent proofIntent, QFlags<Nuvra::CMM::eXForm_Flags> flags)
{
    const ColorSpace inputSpace = inputFormat.channels().colorSpace();
    const ColorSpace outputSpace = outputFormat.channels().colorSpace();
    // Two null profiles in one space mean the same standard profile, so they match here without
    // the registry.
    if (inputSpace == outputSpace && inputProfile == outputProfile)
        return {};

    if ((inputSpace != CsNone && !inputProfile) || (outputSpace != CsNone && !outputProfile)) {
        const cManagerCMM_Profile* registry = ManagerCMM_Profile();
        if (!registry)
            return {}; // past the exit clean-up
        if (inputSpace != CsNone && !inputProfile)
            inputProfile = registry->Get(registry->ProfileName(inputSpace));
        if (outputSpace != CsNone && !outputProfile)
            outputProfile = registry->Get(registry->ProfileName(outputSpace));
    }
    // Asked again because a null profile may just have become the very profile given on the other
    // side.
    if (inputSpace == outputSpace && inputProfile == outputProfile)
        return {};
    if (!inputProfile || !outputProfile)
        return {};

    const std::uint32_t inputCode = PixelFormat2CMM_PF(inputFormat);
    const std::uint32_t outputCode = PixelFormat2CMM_PF(outputFormat);
    if (inputCode == 0 || outputCode == 0)
        return {};

    const cManagerCMM_XForm* cache = ManagerCMM_XForm();
    if (!cache)
        return {};
    const Nuvra::CMM::cXForm::ptr_t xform
        = cache->Get(inputProfile, inputCode, outputProfile, outputCode, {}, intent, proofIntent, flags);
    if (!xform || !xform->IsUsable())
        return {};
    // The local pointer keeps the transform alive while the converter is made from it.
    return GetXFormProcessing(xform.get());
}

} // namespace Nuvra::DataStorage
