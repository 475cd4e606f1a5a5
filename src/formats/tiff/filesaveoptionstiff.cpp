/*
 * Prepares the choices for saving a TIFF and keeps them in the application's settings. The
 * constructor first derives the strip limits from the image size and sample layout, since
 * loadOptions uses them to pick the cut. It then withdraws a stored JPEG choice the image cannot
 * take, which needs the features loadOptions has just set. StoreSettings writes the record back
 * under the same keys.
 */
#include "formats/tiff/filesaveoptionstiff.h"

#include "datastorage/plane/channelset.h"
#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {
constexpr const char* UsedAlphaKey = "FileOptions/Tiff/UsedAlpha";
constexpr const char* UsedProfileKey = "FileOptions/Tiff/UsedProfile";
constexpr const char* UsedExifKey = "FileOptions/Tiff/UsedExif";
constexpr const char* UsedLayersKey = "FileOptions/Tiff/UsedLayers";
constexpr const char* PlanarKey = "FileOptions/Tiff/Planar";
constexpr const char* QualityKey = "FileOptions/Tiff/Quality";
constexpr const char* CompressionKey = "FileOptions/Tiff/Compression";
constexpr const char* DivisionKey = "FileOptions/Tiff/Division";
constexpr const char* FormatKey = "FileOptions/Tiff/Format";
constexpr const char* TileWidthKey = "FileOptions/Tiff/TileWidth";
constexpr const char* TileHeightKey = "FileOptions/Tiff/TileHeight";
constexpr const char* RowsPerStripKey = "FileOptions/Tiff/RowsPerStrip";

// Both bytes of each mark are equal, so the number is the same whichever byte order it is read in.
// They are the II and MM that CanLoadFile looks for.
constexpr unsigned short LittleEndianOrder = 0x4949;
constexpr unsigned short BigEndianOrder = 0x4D4D;

// A stored number, or the default when the store holds something else.
unsigned storedNumber(const ISettings& settings, const char* key, unsigned fallback)
{
    bool ok = false;
    const qulonglong v = settings.value(QLatin1String(key), fallback).toULongLong(&ok);
    // Too large a number is held at the top of the 32-bit range instead of wrapping to a small
    // one.
    return ok ? unsigned(std::min<qulonglong>(v, 0xFFFFFFFFu)) : fallback;
}
} // namespace

FileSaveOptionsTiff::FileSaveOptionsTiff(const FileFormatBase* format, DataStorage::ColorSpace space,
    DataStorage::ChannelType type, const Nuvra::Detail::SizeT<int>& size, BaseCaps present, LostFeatures lost,
    bool withWidget)
    : FileSaveOptionsBase(format, present, lost)
    , colorSpace(space)
{
    // The width is at least 1 because the row limit divides by it. The product with the height is
    // taken in 64 bits, so large images do not wrap below the whole-image limit.
    const unsigned long long width = unsigned(std::max(size.width, 1));
    const unsigned long long height = unsigned(std::max(size.height, 0));
    wholeImageAllowed = width * height < WholeImagePixels;
    const unsigned channels = std::max(1u, unsigned(DataStorage::ChannelSet::standardChannels(space, true).count()));
    // A positive channel type is itself the number of bytes per sample; for the others elementSize
    // is asked. The same number times 8 becomes bitsPerSample.
    const unsigned sampleBytes = std::max(1u, unsigned(type > 0 ? type : DataStorage::elementSize(type)));
    // Rows that fit one strip: with 4 channels of 4 bytes and a width of 10000, 33554432 / 4 / 4 /
    // 10000 gives 209. A narrower image is held at 320, and 0 means that not even one row fits.
    maxRowsPerStrip = std::min<unsigned>(unsigned(StripBytes / channels / sampleBytes / width), MaxRowsPerStrip);
    stripsAllowed = maxRowsPerStrip != 0;
    loadOptions();
    // Alpha rules out JPEG only if the image has it and the user keeps it, so this must follow
    // loadOptions.
    const bool writesAlpha = present.testFlag(CapAlpha) && usedFeatures.testFlag(CapAlpha);
    if (type == DataStorage::TypeU8 && !writesAlpha)
        enabledCompressions |= EnableJpeg;
    // A JPEG choice remembered from an 8-bit image falls back to no compression when, for example,
    // a 16-bit one is saved.
    if (compression == CompressionJpeg && !(enabledCompressions & EnableJpeg))
        compression = CompressionNone;
    bitsPerSample = static_cast<unsigned short>(sampleBytes * 8);
    if (withWidget)
        AttachPanel();
}

unsigned short FileSaveOptionsTiff::NormalizedCompression(unsigned code) noexcept
{
    switch (code) {
    case CompressionNone:
    case CompressionLZW:
    case CompressionJpeg:
    case CompressionDeflate:
    case CompressionPackBits:
        return static_cast<unsigned short>(code);
    case CompressionDeflateOld:
        return CompressionDeflate;
    default:
        return CompressionNone;
    }
}

void FileSaveOptionsTiff::loadOptions()
{
    // These start as true so that the three features are also set when the store is not read.
    bool usedAlpha = true;
    bool usedProfile = true;
    bool usedExif = true;
    if (QCoreApplication::instance() && Platform::IsApplicationThread()) {
        const ISettings& settings = Platform::ApplicationSettings::store();
        usedAlpha = settings.value(QLatin1String(UsedAlphaKey), true).toBool();
        usedProfile = settings.value(QLatin1String(UsedProfileKey), true).toBool();
        usedExif = settings.value(QLatin1String(UsedExifKey), true).toBool();
        const unsigned planar = storedNumber(settings, PlanarKey, 1) & 0xFFFF;
        // Only 1 and 2 are accepted; a stored 0 or 3 becomes 1.
        planarConfig = static_cast<unsigned short>(planar == 0 || planar > 2 ? 1 : planar);
        jpegQuality = std::min(storedNumber(settings, QualityKey, DefaultQuality), MaxQuality);
        compression = NormalizedCompression(storedNumber(settings, CompressionKey, CompressionNone) & 0xFFFF);
        const unsigned order = storedNumber(settings, FormatKey, LittleEndianOrder) & 0xFFFF;
        byteOrder = order == BigEndianOrder ? BigEndianOrder : LittleEndianOrder;
    }
    SetUsedAlpha(usedAlpha);
    SetUsedProfile(usedProfile);
    SetUsedExif(usedExif);
    // Whole image wins over strips, and strips over tiles: 2000 by 2000 is 4000000 pixels and
    // stays whole, while 3000 by 2000 is cut into strips if a row fits.
    division = wholeImageAllowed ? WholeImage : stripsAllowed ? Strips : Tiles;
    tileWidth = DefaultTileSide;
    tileHeight = DefaultTileSide;
    rowsPerStrip = DefaultRowsPerStrip;
}

void FileSaveOptionsTiff::StoreSettings(ISettings& settings) const
{
    settings.setValue(QLatin1String(UsedAlphaKey), usedFeatures.testFlag(CapAlpha));
    settings.setValue(QLatin1String(UsedProfileKey), usedFeatures.testFlag(CapProfile));
    settings.setValue(QLatin1String(UsedExifKey), usedFeatures.testFlag(CapExif));
    settings.setValue(QLatin1String(UsedLayersKey), usedFeatures.testFlag(CapLayers));
    settings.setValue(QLatin1String(PlanarKey), planarConfig);
    settings.setValue(QLatin1String(QualityKey), jpegQuality);
    settings.setValue(QLatin1String(CompressionKey), compression);
    settings.setValue(QLatin1String(DivisionKey), division);
    settings.setValue(QLatin1String(FormatKey), byteOrder);
    settings.setValue(QLatin1String(TileWidthKey), tileWidth);
    settings.setValue(QLatin1String(TileHeightKey), tileHeight);
    settings.setValue(QLatin1String(RowsPerStripKey), rowsPerStrip);
}

} // namespace Nuvra::Document::FileFormat
