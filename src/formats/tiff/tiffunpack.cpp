#include "formats/tiff/tiffunpack.h"

namespace Nuvra::Document::FileFormat {

namespace {

// The value a colour channel has where there is no colour: what premultiplication shrinks towards.
unsigned char neutralValue(const TiffUnpackRules& rules, unsigned channel)
{
    if (rules.whiteIsZero && channel == 0)
        return 255;
    if (rules.lab && (channel == 1 || channel == 2))
        return 128;
    return 0;
}

} // namespace

void finishPixels(const TiffUnpackRules& rules, unsigned char* pixels, std::size_t count, int plane)
{
    const unsigned channels = rules.channels;
    const auto completes = [plane](unsigned channel) { return plane < 0 || unsigned(plane) == channel; };
    for (unsigned c = 1; c <= 2; ++c) {
        if (!rules.lab || c >= channels || !completes(c))
            continue;
        for (std::size_t j = 0; j < count; ++j)
            pixels[j * channels + c] ^= 0x80;
    }
    if (rules.whiteIsZero && completes(0)) {
        for (std::size_t j = 0; j < count; ++j)
            pixels[j * channels] = static_cast<unsigned char>(255 - pixels[j * channels]);
    }
    if (rules.associatedAlpha && rules.hasAlpha && completes(channels - 1))
        unpremultiplyPixels(rules, pixels, count);
}

void finishPixels(const TiffUnpackRules16& rules, unsigned short* pixels, std::size_t count, int plane)
{
    const unsigned channels = rules.channels;
    const auto completes = [plane](unsigned channel) { return plane < 0 || unsigned(plane) == channel; };
    for (unsigned c = 1; c <= 2; ++c) {
        if (!rules.lab || c >= channels || !completes(c))
            continue;
        for (std::size_t j = 0; j < count; ++j)
            pixels[j * channels + c] ^= 0x8000;
    }
    if (rules.whiteIsZero && completes(0)) {
        for (std::size_t j = 0; j < count; ++j)
            pixels[j * channels] = static_cast<unsigned short>(65535 - pixels[j * channels]);
    }
}

void unpremultiplyPixels(const TiffUnpackRules& rules, unsigned char* pixels, std::size_t count)
{
    const unsigned channels = rules.channels;
    if (!rules.hasAlpha || channels < 2)
        return;
    const unsigned colours = channels - 1;
    int neutral[TiffMaxChannels] = {};
    for (unsigned c = 0; c < colours; ++c)
        neutral[c] = neutralValue(rules, c);
    for (std::size_t j = 0; j < count; ++j) {
        unsigned char* pixel = pixels + j * channels;
        const int alpha = pixel[colours];
        if (alpha == 255)
            continue;
        // A transparent pixel has no colour left to recover.
        if (alpha == 0) {
            for (unsigned c = 0; c < colours; ++c)
                pixel[c] = static_cast<unsigned char>(neutral[c]);
            continue;
        }
        for (unsigned c = 0; c < colours; ++c) {
            const int offset = int(pixel[c]) - neutral[c];
            const int magnitude = ((offset < 0 ? -offset : offset) * 255 + alpha / 2) / alpha;
            const int value = neutral[c] + (offset < 0 ? -magnitude : magnitude);
            pixel[c] = static_cast<unsigned char>(std::clamp(value, 0, 255));
        }
    }
}

} // namespace Nuvra::Document::FileFormat
