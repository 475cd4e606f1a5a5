#pragma once

// What the samples of one decoded TIFF strip row or tile become as interleaved 8- or 16-bit pixels.
//
// The decoders hand over a whole strip row or a whole tile; pixel j of it starts at sample
// j * SamplesPerPixel (contiguous) or j (one sample plane), its rows end to end, and the horizontal
// predictor restarts at every row (every `rowPixels` pixels). A target pixel is `channels` bytes in
// ascending channel code, Alpha last when the image has one.
//
// Order of the work on every sample: predictor sums on the raw n-bit values (modulo 2^n), signed
// samples moved to offset form, scaling to 8 bits (palette indices never scaled), then the colour
// fix-ups of finishPixels: CIELab a* and b* to offset form, WhiteIsZero inverted, associated alpha
// divided out. The steps read nothing outside the decoded samples they are told of and write
// nothing outside `pixels * channels` elements: channels without a sample get 0 (Alpha opaque), and a
// palette index beyond the ColorMap gives black.

#include "document/fileformat/tiff/tiffsamples.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace Nuvra::Document::FileFormat {

// The target pixel is never wider than a PixelFormat.
inline constexpr unsigned TiffMaxChannels = 16;

// Pixel is the target channel type: unsigned char for 8-bit planes, unsigned short for 16-bit ones.
template <class Pixel> struct TiffUnpackRulesT
{
    unsigned samplesPerPixel = 1; // samples of one pixel in a contiguous buffer, extras included
    unsigned channels = 1; // channels of one target pixel, at most TiffMaxChannels
    bool hasAlpha = false; // the last target channel is Alpha, taken from the first extra sample
    bool associatedAlpha = false; // colour stored multiplied by alpha: divided out again
    bool predictor = false; // horizontal differencing to undo
    bool lab = false; // channels 1 and 2 are two's-complement a* and b*
    bool whiteIsZero = false; // channel 0 is stored inverted
    bool signedSamples = false; // two's-complement samples of a colour space without sign
    const Pixel* palette = nullptr; // Red, Green, Blue per ColorMap entry, in the target's range
    std::size_t paletteEntries = 0;
};

using TiffUnpackRules = TiffUnpackRulesT<unsigned char>;
using TiffUnpackRules16 = TiffUnpackRulesT<unsigned short>;

namespace TiffUnpackDetail {

template <class Pixel> Pixel missingChannel(const TiffUnpackRulesT<Pixel>& rules, unsigned channel)
{
    return rules.hasAlpha && channel + 1 == rules.channels ? std::numeric_limits<Pixel>::max() : Pixel(0);
}

// Runs `body(j, first)` over the pixels row by row; `first` is true at the start of every row.
template <class Body> void forEachPixel(std::size_t pixels, std::size_t rowPixels, Body body)
{
    if (rowPixels == 0)
        return;
    for (std::size_t start = 0; start < pixels; start += rowPixels) {
        const std::size_t end = std::min(pixels, start + rowPixels);
        for (std::size_t j = start; j < end; ++j)
            body(j, j == start);
    }
}

} // namespace TiffUnpackDetail

// Every channel of every pixel from its own samples; samples beyond the target pixel are skipped.
template <class Accessor, class Pixel>
void unpackContiguous(const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded,
    std::size_t pixels, std::size_t rowPixels, Pixel* out)
{
    const Accessor samples(decoded);
    const unsigned spp = rules.samplesPerPixel;
    const unsigned count = rules.channels;
    const unsigned stored = std::min(spp, count);
    const unsigned flip = rules.signedSamples ? 1u << (Accessor::bits - 1) : 0u;
    if constexpr (Accessor::bits == 8 * sizeof(Pixel) && sizeof(typename Accessor::Element) == sizeof(Pixel)) {
        if (!rules.predictor && flip == 0 && spp == count) {
            std::memcpy(out, decoded, pixels * count * sizeof(Pixel));
            return;
        }
    }
    unsigned sums[TiffMaxChannels] = {};
    TiffUnpackDetail::forEachPixel(pixels, rowPixels, [&](std::size_t j, bool rowStart) {
        if (rowStart)
            std::fill(sums, sums + TiffMaxChannels, 0u);
        Pixel* pixel = out + j * count;
        const std::size_t first = j * spp;
        for (unsigned k = 0; k < stored; ++k) {
            unsigned v = samples[first + k];
            if (rules.predictor)
                v = sums[k] = (sums[k] + v) & Accessor::maxRaw;
            pixel[k] = static_cast<Pixel>(Accessor::scale(v ^ flip));
        }
        for (unsigned k = stored; k < count; ++k)
            pixel[k] = TiffUnpackDetail::missingChannel(rules, k);
    });
}

// Channel `plane` of every pixel from one sample plane; the other channels are left as they are.
template <class Accessor, class Pixel>
void unpackPlane(const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded, std::size_t pixels,
    std::size_t rowPixels, unsigned plane, Pixel* out)
{
    if (plane >= rules.channels)
        return;
    const Accessor samples(decoded);
    const unsigned count = rules.channels;
    const unsigned flip = rules.signedSamples ? 1u << (Accessor::bits - 1) : 0u;
    unsigned sum = 0;
    TiffUnpackDetail::forEachPixel(pixels, rowPixels, [&](std::size_t j, bool rowStart) {
        if (rowStart)
            sum = 0;
        unsigned v = samples[j];
        if (rules.predictor)
            v = sum = (sum + v) & Accessor::maxRaw;
        out[j * count + plane] = static_cast<Pixel>(Accessor::scale(v ^ flip));
    });
}

// Red, Green and Blue from the ColorMap entry of each pixel's raw index; in contiguous buffers
// with an alpha, Alpha from the sample after the index.
template <class Accessor, class Pixel>
void unpackPalette(const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded, std::size_t pixels,
    std::size_t rowPixels, bool contiguous, Pixel* out)
{
    const Accessor samples(decoded);
    const unsigned count = rules.channels;
    const unsigned stride = contiguous ? rules.samplesPerPixel : 1u;
    const bool alphaSample = contiguous && rules.hasAlpha && rules.samplesPerPixel >= 2;
    unsigned indexSum = 0;
    unsigned alphaSum = 0;
    TiffUnpackDetail::forEachPixel(pixels, rowPixels, [&](std::size_t j, bool rowStart) {
        if (rowStart)
            indexSum = alphaSum = 0;
        Pixel* pixel = out + j * count;
        unsigned index = samples[j * stride];
        if (rules.predictor)
            index = indexSum = (indexSum + index) & Accessor::maxRaw;
        if (index < rules.paletteEntries)
            std::copy_n(rules.palette + std::size_t(index) * 3, 3, pixel);
        else
            std::fill_n(pixel, 3, Pixel(0));
        if (!contiguous || !rules.hasAlpha)
            return;
        if (!alphaSample) {
            pixel[count - 1] = std::numeric_limits<Pixel>::max();
            return;
        }
        unsigned alpha = samples[j * stride + 1];
        if (rules.predictor)
            alpha = alphaSum = (alphaSum + alpha) & Accessor::maxRaw;
        pixel[count - 1] = static_cast<Pixel>(Accessor::scale(alpha));
    });
}

// Alpha of a palette image from its own sample plane, in a pass after the index plane.
template <class Accessor, class Pixel>
void unpackPaletteAlpha(const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded,
    std::size_t pixels, std::size_t rowPixels, Pixel* out)
{
    if (!rules.hasAlpha)
        return;
    const Accessor samples(decoded);
    const unsigned count = rules.channels;
    unsigned sum = 0;
    TiffUnpackDetail::forEachPixel(pixels, rowPixels, [&](std::size_t j, bool rowStart) {
        if (rowStart)
            sum = 0;
        unsigned v = samples[j];
        if (rules.predictor)
            v = sum = (sum + v) & Accessor::maxRaw;
        out[j * count + count - 1] = static_cast<Pixel>(Accessor::scale(v));
    });
}

// The colour fix-ups of images other than palette images, after unpackContiguous (plane -1: every
// channel) or after the unpackPlane of `plane` (only what that plane completes). Associated alpha
// is divided out once the pixel is complete: in the contiguous pass, or in the pass of the alpha
// plane after the earlier planes were read back.
void finishPixels(const TiffUnpackRules& rules, unsigned char* pixels, std::size_t count, int plane);

// The same for 16-bit pixels: a* and b* about 32768, WhiteIsZero Gray inverted; alpha, associated
// or not, is stored as read.
void finishPixels(const TiffUnpackRules16& rules, unsigned short* pixels, std::size_t count, int plane);

// Divides colour stored multiplied by alpha by the pixel's alpha (rounded, clamped); each
// colour channel is scaled about its own neutral value (0, 255 for WhiteIsZero gray, 128 for
// CIELab a* and b*). Pixels with alpha 0 get the neutral values.
void unpremultiplyPixels(const TiffUnpackRules& rules, unsigned char* pixels, std::size_t count);

} // namespace Nuvra::Document::FileFormat
