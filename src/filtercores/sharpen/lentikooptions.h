#pragma once

namespace Nuvra::Document::Filters {

// Options of the sharpening mode: the algorithm half drives the detail restoration, the mixing
// half keeps a percentage of each darkening and lightening change.
struct s_lentikoOpt
{
    struct algOption
    {
        bool DeNoise = true;
        int Radius = 5; // first smoothing
        int RadiusStep = 2; // the second smoothing is Radius + RadiusStep wide
        int SigmaBlur = 1; // regularisation: (SigmaBlur x 0.1)^2
        int DetFine = 20; // gain x 0.1 of the fine detail layer
        int DetCoarse = 20; // gain x 0.1 of the coarse detail layer
    };
    struct mixOption
    {
        int Darken = 80; // percent of each darkening change kept
        int Lighten = 21; // percent of each lightening change kept
    };

    algOption alg;
    mixOption mix;
};

// The ranges the panel offers. Values from settings and presets are read as they stand, so they
// pass through lentikoClampedToPanel before they reach the core: a radius of 10^6 from a damaged
// settings file would otherwise ask for gigabytes of margin.
inline constexpr int LentikoRadiusMin = 1;
inline constexpr int LentikoRadiusMax = 10;
inline constexpr int LentikoSigmaMin = 1;
inline constexpr int LentikoSigmaMax = 10;
inline constexpr int LentikoDetailMin = 0;
inline constexpr int LentikoDetailMax = 50;
inline constexpr int LentikoMixMin = 0;
inline constexpr int LentikoMixMax = 100;
// No panel widget sets RadiusStep; it keeps the default's neighbourhood.
inline constexpr int LentikoRadiusStepMin = 0;
inline constexpr int LentikoRadiusStepMax = 10;

s_lentikoOpt lentikoClampedToPanel(const s_lentikoOpt& options) noexcept;

} // namespace Nuvra::Document::Filters
