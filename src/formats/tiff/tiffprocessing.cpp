#include "formats/tiff/tiffdecoderbase.h"

namespace Nuvra::Document::FileFormat {

namespace TiffProcessingDetail {

void throwReadError()
{
    throw FileFormatError::translated(ReadErrorText);
}

TiffImageLayout layoutOf(const TiffFileStruct& file)
{
    TiffImageLayout layout;
    layout.width = file.width;
    layout.height = file.height;
    layout.bitsPerSample = file.bitsPerSample;
    layout.samplesPerPixel = file.samplesPerPixel;
    layout.photometric = int(file.photometric);
    layout.predictor = file.predictor;
    layout.planarConfiguration = int(file.planarConfig);
    layout.sampleFormat = file.sampleFormat;
    layout.extraSample = file.extraSamples.empty() ? -1 : int(file.extraSamples.front());
    layout.tiled = file.tiled;
    layout.tileWidth = file.tileWidth;
    layout.tileLength = file.tileLength;
    layout.tileDepth = file.tileDepth;
    layout.rowsPerStrip = file.rowsPerStrip;
    layout.offsets = file.offsets;
    layout.colorMap = file.colorMap;
    return layout;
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

TiffUnpackRules16 TiffUnpackRules16Bit(const TiffImageLayout& layout, DataStorage::ColorSpace space, unsigned channels,
    bool alpha, std::vector<unsigned short>& palette)
{
    const bool isPalette = layout.photometric == 3;
    TiffUnpackRules16 rules;
    rules.samplesPerPixel = layout.samplesPerPixel;
    rules.channels = channels;
    rules.hasAlpha = alpha;
    rules.predictor = layout.predictor == 2;
    rules.lab = space == DataStorage::CsLab;
    rules.whiteIsZero = layout.photometric == 0;
    rules.signedSamples = layout.sampleFormat == 2 && !rules.lab && !isPalette;
    palette.clear();
    if (isPalette) {
        palette.reserve(layout.colorMap.size() * 3);
        for (const RGBstruct<unsigned short>& entry : layout.colorMap)
            palette.insert(palette.end(), { entry.red, entry.green, entry.blue });
    }
    rules.palette = palette.data();
    rules.paletteEntries = layout.colorMap.size();
    return rules;
}

} // namespace Nuvra::Document::FileFormat
