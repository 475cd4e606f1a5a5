#include "document/fileformat/tiff/tiffprocessingimpl.h"

namespace Nuvra::Document::FileFormat {

namespace TiffProcessingDetail {

void throwReadError()
{
    throw FileFormatError::translated(ReadErrorText);
}

} // namespace TiffProcessingDetail

TiffUnpackRules TiffUnpackRules8(const TiffImageLayout& layout, DataStorage::ColorSpace space, unsigned channels,
    bool alpha, std::vector<unsigned char>& palette)
{
    const bool isPalette = layout.photometric == 3;
    TiffUnpackRules rules;
    rules.samplesPerPixel = layout.samplesPerPixel;
    rules.channels = channels;
    rules.hasAlpha = alpha;
    // A palette's colours are not multiplied by anything.
    rules.associatedAlpha = alpha && layout.extraSample == 1 && !isPalette;
    rules.predictor = layout.predictor == 2;
    rules.lab = space == DataStorage::CsLab;
    rules.whiteIsZero = layout.photometric == 0;
    // CIELab a* and b* are signed by definition and L* never negative; indices have no sign.
    rules.signedSamples = layout.sampleFormat == 2 && !rules.lab && !isPalette;
    palette.clear();
    if (isPalette) {
        palette.reserve(layout.colorMap.size() * 3);
        for (const RGBstruct<unsigned short>& entry : layout.colorMap)
            for (const unsigned short component : { entry.red, entry.green, entry.blue })
                palette.push_back(static_cast<unsigned char>(component >> 8));
    }
    rules.palette = palette.data();
    rules.paletteEntries = layout.colorMap.size();
    return rules;
}

} // namespace Nuvra::Document::FileFormat
