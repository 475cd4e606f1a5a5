#pragma once

// Sampling state and grid samplers of the black-preserving CMYK to CMYK device link, shared by
// the transform's precalculation and its tests.

#include "cmm/lut/lut.h"
#include "cmm/math/gammatable.h"

#include <cstdint>

namespace Nuvra::CMM {

class cProcessing;

namespace Detail {

// What the black-preserving samplers of one build share.
struct sBlackPreservingCargo
{
    const cProcessing* colorimetric = nullptr; // input CMYK -> output CMYK, the transform's intent
    const cProcessing* lab = nullptr; // input CMYK -> D50 Lab (16-bit)
    cGammaTable kTone; // input K -> output K of the same lightness
    cLinearIpol1D kToneIpol;
    cLUT outputColorimetric; // output CMYK -> PCS of the intent
    const cProcessing* roundTrip = nullptr; // output CMYK -> output CMYK
    std::int32_t maxTAC = 0; // largest ink sum seen through the round trip
};

// Pass 1: raises maxTAC to the ink sum of the node through the round trip; out is untouched.
int SampleTotalAreaCoverage(const unsigned short* in, unsigned short* out, void* cargo);
// Pure K stays pure K through the tone curve; anything else is converted colorimetrically.
int SampleBlackPreservingKOnly(const unsigned short* in, unsigned short* out, void* cargo);
// Keeps K on the tone curve and finds C, M, Y that reproduce the colorimetric Lab with it,
// within the ink limit.
int SampleBlackPreservingKPlane(const unsigned short* in, unsigned short* out, void* cargo);

// Scales C, M, Y down so that the ink sum of out stays within maxTAC; K is kept.
void LimitInk(unsigned short* out, std::int32_t maxTAC) noexcept;

} // namespace Detail
} // namespace Nuvra::CMM
