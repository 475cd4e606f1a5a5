#pragma once

// What the samples of one decoded TIFF strip row or tile become as interleaved 8- or 16-bit pixels.
//
// The decoders hand over a whole strip row or a whole tile; pixel j of it starts at sample
// j * SamplesPerPixel (contiguous) or j (one sample plane), its rows end to end, and the horizontal
// predictor restarts at every row (every `rowPixels` pixels). A target pixel is `channels` bytes in
// ascending channel code, Alpha last when the image has one. A TiffTake says which of the decoded
// pixels are stored and where, so that a reduced decode unpacks only the pixels it keeps through
// the same code as a full one.
//
// Order of the work on every sample: predictor sums on the raw n-bit values (modulo 2^n), signed
// samples moved to offset form, scaling to 8 bits (palette indices never scaled), then the colour
// fix-ups of finishPixels: CIELab a* and b* to offset form, WhiteIsZero inverted, associated alpha
// divided out. The steps read nothing outside the decoded samples they are told of and write
// nothing outside `pixels * channels` elements: channels without a sample get 0 (Alpha opaque), and a
// palette index beyond the ColorMap gives black.

#include "formats/tiff/tiffsamples.h"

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

// The pixels of a decoded buffer (rows of `rowPixels` pixels end to end) that an unpacking stores:
// `columns` pixels every `step` from `firstColumn` of `rows` rows every `step` from `firstRow`,
// into target rows of `targetRowPixels` pixels, taken pixel (c, r) to target pixel
// r * targetRowPixels + c. The predictor's sums still visit every pixel of a taken row up to its
// last taken pixel. Step 1 over all rows and columns is the whole buffer.
struct TiffTake
{
    std::size_t rowPixels = 0;
    std::size_t firstRow = 0;
    std::size_t rows = 0;
    std::size_t firstColumn = 0;
    std::size_t columns = 0;
    std::size_t step = 1;
    std::size_t targetRowPixels = 0;

    // Every pixel of `rows` whole rows, to a target of the same width.
    static constexpr TiffTake whole(std::size_t rows, std::size_t rowPixels) noexcept
    {
        return { rowPixels, 0, rows, 0, rowPixels, 1, rowPixels };
    }
    constexpr bool isWhole() const noexcept
    {
        return step == 1 && firstRow == 0 && firstColumn == 0 && columns == rowPixels && targetRowPixels == rowPixels;
    }
    // Target pixels the take spans, the unused ends of target rows included.
    constexpr std::size_t targetPixels() const noexcept { return rows * targetRowPixels; }
};

namespace TiffUnpackDetail {

template <class Pixel> Pixel missingChannel(const TiffUnpackRulesT<Pixel>& rules, unsigned channel)
{
    return rules.hasAlpha && channel + 1 == rules.channels ? std::numeric_limits<Pixel>::max() : Pixel(0);
}

// One-bit samples of one channel, eight a byte through a table and the ends of each row bit by bit
// (a reduced take bit by bit): a fax page of a few hundred bytes may state millions of them.
inline void unpackBilevel(const unsigned char* bits, const TiffTake& take, unsigned char* out)
{
    struct Table
    {
        unsigned char values[256][8];
        constexpr Table()
            : values()
        {
            for (unsigned b = 0; b < 256; ++b)
                for (unsigned i = 0; i < 8; ++i)
                    values[b][i] = (b >> (7 - i)) & 1 ? 255 : 0;
        }
    };
    static constexpr Table table;
    const auto one = [&](std::size_t bit) { return (bits[bit >> 3] >> (7 - (bit & 7))) & 1 ? 255 : 0; };
    for (std::size_t r = 0; r < take.rows; ++r) {
        std::size_t bit = (take.firstRow + r * take.step) * take.rowPixels + take.firstColumn;
        std::size_t left = take.columns;
        unsigned char* o = out + r * take.targetRowPixels;
        if (take.step != 1) {
            for (; left > 0; --left, bit += take.step)
                *o++ = static_cast<unsigned char>(one(bit));
            continue;
        }
        for (; left > 0 && (bit & 7) != 0; --left, ++bit)
            *o++ = static_cast<unsigned char>(one(bit));
        for (; left >= 8; left -= 8, bit += 8, o += 8)
            std::memcpy(o, table.values[bits[bit >> 3]], 8);
        for (; left > 0; --left, ++bit)
            *o++ = static_cast<unsigned char>(one(bit));
    }
}

// One row of the horizontal predictor with Spp samples a pixel, the sums kept in registers.
template <unsigned Spp, class Pixel> void undoPredictorRow(Pixel* d, const Pixel* s, std::size_t pixels)
{
    Pixel sums[Spp] = {};
    for (std::size_t p = 0; p < pixels; ++p)
        for (unsigned k = 0; k < Spp; ++k)
            d[p * Spp + k] = sums[k] = static_cast<Pixel>(sums[k] + s[p * Spp + k]);
}

// Samples stored as they stand, with the horizontal predictor: each row's sums in one pass, the
// wrap-around of the sample type being the predictor's modulo. `in` may be `out`.
template <class Pixel>
void undoPredictor(Pixel* out, const Pixel* in, std::size_t rows, std::size_t rowSamples, unsigned spp)
{
    for (std::size_t r = 0; r < rows; ++r) {
        const Pixel* s = in + r * rowSamples;
        Pixel* d = out + r * rowSamples;
        if (spp == 3 && rowSamples % 3 == 0) {
            undoPredictorRow<3>(d, s, rowSamples / 3);
            continue;
        }
        if (spp == 4 && rowSamples % 4 == 0) {
            undoPredictorRow<4>(d, s, rowSamples / 4);
            continue;
        }
        const std::size_t first = std::min<std::size_t>(spp, rowSamples);
        for (std::size_t i = 0; i < first; ++i)
            d[i] = s[i];
        for (std::size_t i = first; i < rowSamples; ++i)
            d[i] = static_cast<Pixel>(d[i - spp] + s[i]);
    }
}

// Runs `rowStart()` before every taken row and `body(j, o, store)` over its pixels in order: j the
// decoded pixel, o the target pixel and store whether j is taken. With `everyPixel` (the
// predictor's sums) every pixel of the row up to the last taken one is visited, otherwise only
// the taken ones.
template <class RowStart, class Body>
void forEachTaken(const TiffTake& take, bool everyPixel, RowStart rowStart, Body body)
{
    if (take.columns == 0 || take.step == 0)
        return;
    const std::size_t last = take.firstColumn + (take.columns - 1) * take.step;
    for (std::size_t r = 0; r < take.rows; ++r) {
        const std::size_t row = (take.firstRow + r * take.step) * take.rowPixels;
        std::size_t target = r * take.targetRowPixels;
        rowStart();
        if (!everyPixel || take.step == 1) {
            for (std::size_t x = everyPixel ? 0 : take.firstColumn; x <= last; x += take.step) {
                const bool store = x >= take.firstColumn;
                body(row + x, target, store);
                target += store;
            }
            continue;
        }
        std::size_t next = take.firstColumn;
        for (std::size_t x = 0; x <= last; ++x) {
            const bool store = x == next;
            body(row + x, target, store);
            if (store) {
                ++target;
                next += take.step;
            }
        }
    }
}

// A buffer of `pixels` pixels in rows of `rowPixels`, the last row possibly short, as whole takes.
template <class Unpack> void forWholeRows(std::size_t pixels, std::size_t rowPixels, Unpack unpack)
{
    if (rowPixels == 0)
        return;
    const std::size_t rows = pixels / rowPixels;
    if (rows > 0)
        unpack(TiffTake::whole(rows, rowPixels), std::size_t(0));
    if (const std::size_t rest = pixels % rowPixels) {
        TiffTake tail = TiffTake::whole(1, rowPixels);
        tail.firstRow = rows;
        tail.columns = rest;
        unpack(tail, rows * rowPixels);
    }
}

} // namespace TiffUnpackDetail

// Every channel of every taken pixel from its own samples; samples beyond the target pixel are
// skipped.
template <class Accessor, class Pixel>
void unpackContiguous(
    const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded, const TiffTake& take, Pixel* out)
{
    const Accessor samples(decoded);
    const unsigned spp = rules.samplesPerPixel;
    const unsigned count = rules.channels;
    const unsigned stored = std::min(spp, count);
    const unsigned flip = rules.signedSamples ? 1u << (Accessor::bits - 1) : 0u;
    if constexpr (Accessor::bits == 1 && sizeof(Pixel) == 1) {
        if (spp == 1 && count == 1 && !rules.predictor && flip == 0 && take.step != 0) {
            TiffUnpackDetail::unpackBilevel(decoded, take, out);
            return;
        }
    }
    if constexpr (Accessor::bits == 8 * sizeof(Pixel) && sizeof(typename Accessor::Element) == sizeof(Pixel)) {
        if (flip == 0 && spp == count && take.isWhole()) {
            if (rules.predictor)
                TiffUnpackDetail::undoPredictor(out, decoded, take.rows, take.rowPixels * count, count);
            else
                std::memcpy(out, decoded, take.targetPixels() * count * sizeof(Pixel));
            return;
        }
    }
    unsigned sums[TiffMaxChannels] = {};
    TiffUnpackDetail::forEachTaken(
        take, rules.predictor, [&] { std::fill(sums, sums + TiffMaxChannels, 0u); },
        [&](std::size_t j, std::size_t o, bool store) {
            Pixel* pixel = out + o * count;
            const std::size_t first = j * spp;
            for (unsigned k = 0; k < stored; ++k) {
                unsigned v = samples[first + k];
                if (rules.predictor)
                    v = sums[k] = (sums[k] + v) & Accessor::maxRaw;
                if (store)
                    pixel[k] = static_cast<Pixel>(Accessor::scale(v ^ flip));
            }
            if (store)
                for (unsigned k = stored; k < count; ++k)
                    pixel[k] = TiffUnpackDetail::missingChannel(rules, k);
        });
}

// Channel `plane` of every taken pixel from one sample plane; the other channels are left as they are.
template <class Accessor, class Pixel>
void unpackPlane(const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded, const TiffTake& take,
    unsigned plane, Pixel* out)
{
    if (plane >= rules.channels)
        return;
    const Accessor samples(decoded);
    const unsigned count = rules.channels;
    const unsigned flip = rules.signedSamples ? 1u << (Accessor::bits - 1) : 0u;
    unsigned sum = 0;
    TiffUnpackDetail::forEachTaken(
        take, rules.predictor, [&] { sum = 0; },
        [&](std::size_t j, std::size_t o, bool store) {
            unsigned v = samples[j];
            if (rules.predictor)
                v = sum = (sum + v) & Accessor::maxRaw;
            if (store)
                out[o * count + plane] = static_cast<Pixel>(Accessor::scale(v ^ flip));
        });
}

// Red, Green and Blue from the ColorMap entry of each taken pixel's raw index; in contiguous
// buffers with an alpha, Alpha from the sample after the index.
template <class Accessor, class Pixel>
void unpackPalette(const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded,
    const TiffTake& take, bool contiguous, Pixel* out)
{
    const Accessor samples(decoded);
    const unsigned count = rules.channels;
    const unsigned stride = contiguous ? rules.samplesPerPixel : 1u;
    const bool withAlpha = contiguous && rules.hasAlpha;
    const bool alphaSample = withAlpha && rules.samplesPerPixel >= 2;
    unsigned indexSum = 0;
    unsigned alphaSum = 0;
    TiffUnpackDetail::forEachTaken(
        take, rules.predictor, [&] { indexSum = alphaSum = 0; },
        [&](std::size_t j, std::size_t o, bool store) {
            Pixel* pixel = out + o * count;
            unsigned index = samples[j * stride];
            if (rules.predictor)
                index = indexSum = (indexSum + index) & Accessor::maxRaw;
            unsigned alpha = alphaSample ? samples[j * stride + 1] : Accessor::maxRaw;
            if (alphaSample && rules.predictor)
                alpha = alphaSum = (alphaSum + alpha) & Accessor::maxRaw;
            if (!store)
                return;
            if (index < rules.paletteEntries)
                std::copy_n(rules.palette + std::size_t(index) * 3, 3, pixel);
            else
                std::fill_n(pixel, 3, Pixel(0));
            if (withAlpha)
                pixel[count - 1]
                    = alphaSample ? static_cast<Pixel>(Accessor::scale(alpha)) : std::numeric_limits<Pixel>::max();
        });
}

// Alpha of a palette image from its own sample plane, in a pass after the index plane.
template <class Accessor, class Pixel>
void unpackPaletteAlpha(
    const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded, const TiffTake& take, Pixel* out)
{
    if (!rules.hasAlpha)
        return;
    const Accessor samples(decoded);
    const unsigned count = rules.channels;
    unsigned sum = 0;
    TiffUnpackDetail::forEachTaken(
        take, rules.predictor, [&] { sum = 0; },
        [&](std::size_t j, std::size_t o, bool store) {
            unsigned v = samples[j];
            if (rules.predictor)
                v = sum = (sum + v) & Accessor::maxRaw;
            if (store)
                out[o * count + count - 1] = static_cast<Pixel>(Accessor::scale(v));
        });
}

// The same over `pixels` whole pixels in rows of `rowPixels` (the last row may be short).
template <class Accessor, class Pixel>
void unpackContiguous(const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded,
    std::size_t pixels, std::size_t rowPixels, Pixel* out)
{
    TiffUnpackDetail::forWholeRows(pixels, rowPixels, [&](const TiffTake& take, std::size_t at) {
        unpackContiguous<Accessor>(rules, decoded, take, out + at * rules.channels);
    });
}

template <class Accessor, class Pixel>
void unpackPlane(const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded, std::size_t pixels,
    std::size_t rowPixels, unsigned plane, Pixel* out)
{
    TiffUnpackDetail::forWholeRows(pixels, rowPixels, [&](const TiffTake& take, std::size_t at) {
        unpackPlane<Accessor>(rules, decoded, take, plane, out + at * rules.channels);
    });
}

template <class Accessor, class Pixel>
void unpackPalette(const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded, std::size_t pixels,
    std::size_t rowPixels, bool contiguous, Pixel* out)
{
    TiffUnpackDetail::forWholeRows(pixels, rowPixels, [&](const TiffTake& take, std::size_t at) {
        unpackPalette<Accessor>(rules, decoded, take, contiguous, out + at * rules.channels);
    });
}

template <class Accessor, class Pixel>
void unpackPaletteAlpha(const TiffUnpackRulesT<Pixel>& rules, const typename Accessor::Element* decoded,
    std::size_t pixels, std::size_t rowPixels, Pixel* out)
{
    TiffUnpackDetail::forWholeRows(pixels, rowPixels, [&](const TiffTake& take, std::size_t at) {
        unpackPaletteAlpha<Accessor>(rules, decoded, take, out + at * rules.channels);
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
