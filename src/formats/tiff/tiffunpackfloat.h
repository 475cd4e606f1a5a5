#pragma once

// What the samples of one decoded TIFF strip row or tile become as interleaved float pixels
// (nominal range 0 to 1): the unpacking of the wide accessors of tiffwidesamples.h.
//
// The buffers are walked as in tiffunpack.h: pixel j starts at sample j * SamplesPerPixel
// (contiguous) or j (one sample plane), the horizontal predictor restarts every row, and a
// TiffTake names the pixels stored. Order of the work on every sample: the predictor sums the raw
// bit patterns modulo 2^bits (the way writers difference them, floating-point patterns included), the top bit of
// signed samples and of integer CIELab a* and b* is flipped to offset form, the pattern becomes a
// float by the accessor's rule, and WhiteIsZero Gray is inverted. Floating-point CIELab is stored
// as L* 0..100 and signed a*, b*; those map to the planes' normalised Lab (L* / 100,
// (a* + 128) / 255), clamped to 0..1 with NaN giving 0. Alpha, associated or not, is stored as read.
// The steps read nothing outside the samples they are told of and write nothing outside the
// take's target pixels: channels without a sample get 0 (Alpha 1), and a palette index
// beyond the ColorMap gives black.

#include "formats/tiff/tiffprocessing.h"
#include "formats/tiff/tiffunpack.h"
#include "formats/tiff/tiffwidesamples.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat {

// How a sample of one target channel becomes its float.
enum class TiffFloatChannel : unsigned char {
    Plain, // the accessor's rule
    LabL, // floating-point L*, 0 to 100
    LabAB, // floating-point a* or b*, signed about 0
};

struct TiffUnpackRulesFloat
{
    unsigned samplesPerPixel = 1; // samples of one pixel in a contiguous buffer, extras included
    unsigned channels = 1; // channels of one target pixel, at most TiffMaxChannels
    bool hasAlpha = false; // the last target channel is Alpha, taken from the first extra sample
    bool predictor = false; // horizontal differencing to undo
    bool whiteIsZero = false; // channel 0 is stored inverted
    std::uint64_t flip[TiffMaxChannels] = {}; // bits flipped before conversion (two's complement to offset)
    TiffFloatChannel kind[TiffMaxChannels] = {};
    const float* palette = nullptr; // Red, Green, Blue per ColorMap entry, 0 to 1
    std::size_t paletteEntries = 0;
};

// The rules of a float target; `palette` receives the ColorMap scaled to 0..1. `floating` tells a
// floating-point member (its CIELab is signed numbers, not bit patterns).
TiffUnpackRulesFloat TiffUnpackRulesFloatBits(const TiffImageLayout& layout, DataStorage::ColorSpace space,
    unsigned channels, bool alpha, bool floating, unsigned bits, std::vector<float>& palette);

namespace TiffUnpackFloatDetail {

// (a* + 128) / 255 puts a* = 0 where the planes keep neutral Lab.
inline constexpr double LabABOffset = 128.0;
inline constexpr double LabABRange = 255.0;
inline constexpr double LabLRange = 100.0;

inline float clampedUnit(double v) noexcept
{
    return TiffWideDetail::clampUnit(v);
}

// The float of target channel `channel` from the raw pattern of its sample.
template <class Accessor> float convert(const TiffUnpackRulesFloat& rules, std::uint64_t raw, unsigned channel) noexcept
{
    raw ^= rules.flip[channel];
    float v;
    if constexpr (Accessor::floating) {
        switch (rules.kind[channel]) {
        case TiffFloatChannel::LabL:
            v = clampedUnit(Accessor::number(raw) / LabLRange);
            break;
        case TiffFloatChannel::LabAB:
            v = clampedUnit((Accessor::number(raw) + LabABOffset) / LabABRange);
            break;
        default:
            v = Accessor::scale(raw);
            break;
        }
    } else {
        v = Accessor::scale(raw);
    }
    if (channel == 0 && rules.whiteIsZero)
        v = 1.0f - v;
    return v;
}

inline float missingChannel(const TiffUnpackRulesFloat& rules, unsigned channel) noexcept
{
    return rules.hasAlpha && channel + 1 == rules.channels ? 1.0f : 0.0f;
}

} // namespace TiffUnpackFloatDetail

// Every channel of every taken pixel from its own samples; samples beyond the target pixel are
// skipped.
template <class Accessor>
void unpackContiguousFloat(
    const TiffUnpackRulesFloat& rules, const typename Accessor::Element* decoded, const TiffTake& take, float* out)
{
    const Accessor samples(decoded);
    const unsigned spp = rules.samplesPerPixel;
    const unsigned count = rules.channels;
    const unsigned stored = std::min(spp, count);
    std::uint64_t sums[TiffMaxChannels] = {};
    TiffUnpackDetail::forEachTaken(
        take, rules.predictor, [&] { std::fill(sums, sums + TiffMaxChannels, std::uint64_t(0)); },
        [&](std::size_t j, std::size_t o, bool store) {
            float* pixel = out + o * count;
            const std::size_t first = j * spp;
            for (unsigned k = 0; k < stored; ++k) {
                std::uint64_t v = samples[first + k];
                if (rules.predictor)
                    v = sums[k] = (sums[k] + v) & Accessor::maxRaw;
                if (store)
                    pixel[k] = TiffUnpackFloatDetail::convert<Accessor>(rules, v, k);
            }
            if (store)
                for (unsigned k = stored; k < count; ++k)
                    pixel[k] = TiffUnpackFloatDetail::missingChannel(rules, k);
        });
}

// Channel `plane` of every taken pixel from one sample plane; the other channels are left as they are.
template <class Accessor>
void unpackPlaneFloat(const TiffUnpackRulesFloat& rules, const typename Accessor::Element* decoded,
    const TiffTake& take, unsigned plane, float* out)
{
    if (plane >= rules.channels)
        return;
    const Accessor samples(decoded);
    const unsigned count = rules.channels;
    std::uint64_t sum = 0;
    TiffUnpackDetail::forEachTaken(
        take, rules.predictor, [&] { sum = 0; },
        [&](std::size_t j, std::size_t o, bool store) {
            std::uint64_t v = samples[j];
            if (rules.predictor)
                v = sum = (sum + v) & Accessor::maxRaw;
            if (store)
                out[o * count + plane] = TiffUnpackFloatDetail::convert<Accessor>(rules, v, plane);
        });
}

// Red, Green and Blue from the ColorMap entry that each taken pixel's sample selects; in
// contiguous buffers with an alpha, Alpha from the sample after the index.
template <class Accessor>
void unpackPaletteFloat(const TiffUnpackRulesFloat& rules, const typename Accessor::Element* decoded,
    const TiffTake& take, bool contiguous, float* out)
{
    const Accessor samples(decoded);
    const unsigned count = rules.channels;
    const unsigned stride = contiguous ? rules.samplesPerPixel : 1u;
    const bool withAlpha = contiguous && rules.hasAlpha;
    const bool alphaSample = withAlpha && rules.samplesPerPixel >= 2;
    std::uint64_t indexSum = 0;
    std::uint64_t alphaSum = 0;
    TiffUnpackDetail::forEachTaken(
        take, rules.predictor, [&] { indexSum = alphaSum = 0; },
        [&](std::size_t j, std::size_t o, bool store) {
            float* pixel = out + o * count;
            std::uint64_t raw = samples[j * stride];
            if (rules.predictor)
                raw = indexSum = (indexSum + raw) & Accessor::maxRaw;
            std::uint64_t alpha = alphaSample ? samples[j * stride + 1] : 0u;
            if (alphaSample && rules.predictor)
                alpha = alphaSum = (alphaSum + alpha) & Accessor::maxRaw;
            if (!store)
                return;
            const unsigned index = Accessor::indexOf(raw);
            if (index < rules.paletteEntries)
                std::copy_n(rules.palette + std::size_t(index) * 3, 3, pixel);
            else
                std::fill_n(pixel, 3, 0.0f);
            if (withAlpha)
                pixel[count - 1] = alphaSample ? Accessor::scale(alpha) : 1.0f;
        });
}

// Alpha of a palette image from its own sample plane, in a pass after the index plane.
template <class Accessor>
void unpackPaletteAlphaFloat(
    const TiffUnpackRulesFloat& rules, const typename Accessor::Element* decoded, const TiffTake& take, float* out)
{
    if (!rules.hasAlpha)
        return;
    const Accessor samples(decoded);
    const unsigned count = rules.channels;
    std::uint64_t sum = 0;
    TiffUnpackDetail::forEachTaken(
        take, rules.predictor, [&] { sum = 0; },
        [&](std::size_t j, std::size_t o, bool store) {
            std::uint64_t v = samples[j];
            if (rules.predictor)
                v = sum = (sum + v) & Accessor::maxRaw;
            if (store)
                out[o * count + count - 1] = Accessor::scale(v);
        });
}

// The same over `pixels` whole pixels in rows of `rowPixels` (the last row may be short).
template <class Accessor>
void unpackContiguousFloat(const TiffUnpackRulesFloat& rules, const typename Accessor::Element* decoded,
    std::size_t pixels, std::size_t rowPixels, float* out)
{
    TiffUnpackDetail::forWholeRows(pixels, rowPixels, [&](const TiffTake& take, std::size_t at) {
        unpackContiguousFloat<Accessor>(rules, decoded, take, out + at * rules.channels);
    });
}

template <class Accessor>
void unpackPlaneFloat(const TiffUnpackRulesFloat& rules, const typename Accessor::Element* decoded, std::size_t pixels,
    std::size_t rowPixels, unsigned plane, float* out)
{
    TiffUnpackDetail::forWholeRows(pixels, rowPixels, [&](const TiffTake& take, std::size_t at) {
        unpackPlaneFloat<Accessor>(rules, decoded, take, plane, out + at * rules.channels);
    });
}

template <class Accessor>
void unpackPaletteFloat(const TiffUnpackRulesFloat& rules, const typename Accessor::Element* decoded,
    std::size_t pixels, std::size_t rowPixels, bool contiguous, float* out)
{
    TiffUnpackDetail::forWholeRows(pixels, rowPixels, [&](const TiffTake& take, std::size_t at) {
        unpackPaletteFloat<Accessor>(rules, decoded, take, contiguous, out + at * rules.channels);
    });
}

template <class Accessor>
void unpackPaletteAlphaFloat(const TiffUnpackRulesFloat& rules, const typename Accessor::Element* decoded,
    std::size_t pixels, std::size_t rowPixels, float* out)
{
    TiffUnpackDetail::forWholeRows(pixels, rowPixels, [&](const TiffTake& take, std::size_t at) {
        unpackPaletteAlphaFloat<Accessor>(rules, decoded, take, out + at * rules.channels);
    });
}

} // namespace Nuvra::Document::FileFormat
