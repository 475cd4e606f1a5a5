/*
 * Sets up the PNG save choices and stores them again. The constructor takes them from the settings
 * store when it runs on the application thread, and otherwise keeps the defaults. It then applies
 * the feature choices, derives the lost features and the displayed colour type from them, and
 * creates the panel if asked. StoreSettings writes under the same keys, so the next record starts
 * from the last choices.
 */
#include "formats/png/filesaveoptionspng.h"

#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

// The constructor and StoreSettings share these keys; renaming one makes the user's saved choice
// fall back to its default.
constexpr const char* UsedAlphaKey = "FileOptions/PNG/UsedAlpha";
constexpr const char* UsedProfileKey = "FileOptions/PNG/UsedProfile";
constexpr const char* InterlacedKey = "FileOptions/PNG/Interlaced";
constexpr const char* ResolutionKey = "FileOptions/PNG/Resolution";
constexpr const char* CompressionKey = "FileOptions/PNG/Compression";

} // namespace

FileSaveOptionsPNG::FileSaveOptionsPNG(const FileFormatBase* format, DataStorage::ColorSpace space,
    DataStorage::ChannelType type, BaseCaps present, LostFeatures lost, bool withWidget)
    : FileSaveOptionsBase(format, present, lost)
    , bitDepth(type == DataStorage::TypeU16 ? 16 : 8)
    , colorSpace(space)
{
    bool usedAlpha = true;
    bool usedProfile = true;
    // Without an application object there is no thread to compare with, so that is tested first.
    if (QCoreApplication::instance() && Platform::IsApplicationThread()) {
        const ISettings& settings = Platform::ApplicationSettings::store();
        usedAlpha = settings.value(QLatin1String(UsedAlphaKey), true).toBool();
        usedProfile = settings.value(QLatin1String(UsedProfileKey), true).toBool();
        interlaced = settings.value(QLatin1String(InterlacedKey), false).toBool();
        resolution = settings.value(QLatin1String(ResolutionKey), true).toBool();
        bool ok = false;
        const int level = settings.value(QLatin1String(CompressionKey), DefaultCompression).toInt(&ok);
        // The stored value may have been edited by hand: 12 becomes 9, -3 becomes 0, and text that
        // is no number gives 6.
        compression = ok ? std::clamp(level, 0, MaxCompression) : DefaultCompression;
        screenResolution = Platform::NewDocumentSettings::read(settings).screenResolution;
    }
    // The order matters: the lost features and the colour type are derived from the used features,
    // so those must be set first.
    SetUsedAlpha(usedAlpha);
    SetUsedProfile(usedProfile);
    OptionsToLostFeatures();
    UpdateColorType();
    if (withWidget)
        AttachPanel();
}

void FileSaveOptionsPNG::UpdateColorType()
{
    const bool alpha = presentFeatures.testFlag(CapAlpha) && usedFeatures.testFlag(CapAlpha);
    const bool gray = colorSpace == DataStorage::CsGray;
    // An indexed space wins over alpha and gives type 3. Otherwise gray gives 0, or 4 with alpha,
    // and RGB gives 2, or 6 with alpha.
    colorType = colorSpace == DataStorage::CsIndexed ? ColorTypePalette
        : alpha                                      ? (gray ? ColorTypeGrayAlpha : ColorTypeRGBAlpha)
                                                     : (gray ? ColorTypeGray : ColorTypeRGB);
}

void FileSaveOptionsPNG::StoreSettings(ISettings& settings) const
{
    settings.setValue(QLatin1String(UsedAlphaKey), usedFeatures.testFlag(CapAlpha));
    settings.setValue(QLatin1String(UsedProfileKey), usedFeatures.testFlag(CapProfile));
    settings.setValue(QLatin1String(InterlacedKey), interlaced);
    settings.setValue(QLatin1String(ResolutionKey), resolution);
    settings.setValue(QLatin1String(CompressionKey), compression);
}

} // namespace Nuvra::Document::FileFormat
