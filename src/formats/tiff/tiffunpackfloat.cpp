#include "formats/tiff/tiffunpackfloat.h"

namespace Nuvra::Document::FileFormat {

namespace {

// The float nearest 1/65535: how the pixel storage turns 16-bit values into floats.
constexpr float Inv65535 = 1.0f / 65535.0f;

} // namespace

TiffUnpackRulesFloat TiffUnpackRulesFloatBits(const TiffImageLayout& layout, DataStorage::ColorSpace space,
    unsigned channels, bool alpha, bool floating, unsigned bits, std::vector<float>& palette)
{
    const bool isPalette = layout.photometric == 3;
    const bool lab = space == DataStorage::CsLab;
    TiffUnpackRulesFloat rules;
    rules.samplesPerPixel = layout.samplesPerPixel;
    rules.channels = std::min(channels, TiffMaxChannels);
    rules.hasAlpha = alpha;
    rules.predictor = layout.predictor == 2;
    rules.whiteIsZero = layout.photometric == 0;
    const std::uint64_t topBit = std::uint64_t(1) << (std::clamp(bits, 1u, 64u) - 1);
    // CIELab a* and b* are signed by definition and L* never negative; indices have no sign.
    const bool signedSamples = !floating && layout.sampleFormat == 2 && !lab && !isPalette;
    for (unsigned c = 0; c < rules.channels; ++c) {
        const bool ab = lab && (c == 1 || c == 2);
        if (signedSamples || (ab && !floating))
            rules.flip[c] = topBit;
        if (lab && floating && c <= 2)
            rules.kind[c] = ab ? TiffFloatChannel::LabAB : TiffFloatChannel::LabL;
    }
    palette.clear();
    if (isPalette) {
        palette.reserve(layout.colorMap.size() * 3);
        for (const RGBstruct<unsigned short>& entry : layout.colorMap)
            for (const unsigned short component : { entry.red, entry.green, entry.blue })
                palette.push_back(float(component) * Inv65535);
    }
    rules.palette = palette.data();
    rules.paletteEntries = layout.colorMap.size();
    return rules;
}

} // namespace Nuvra::Document::FileFormat
