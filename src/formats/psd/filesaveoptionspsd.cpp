/*
 * Builds the save record of a PSD or PSB file from the choices kept in the application settings.
 * The constructor loads four flags, applies them through the SetUsed calls, and only then works
 * out the lost features and, on request, attaches the panel. StoreSettings goes the other way and
 * writes the flags in usedFeatures back. Both directions share the same key constants, so a stored
 * choice is found again by the next record.
 */
#include "formats/psd/filesaveoptionspsd.h"

#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>

namespace Nuvra::Document::FileFormat {

namespace {

constexpr const char* UsedAlphaKey = "FileOptions/PSD/UsedAlpha";
constexpr const char* UsedProfileKey = "FileOptions/PSD/UsedProfile";
constexpr const char* UsedExifKey = "FileOptions/PSD/UsedExif";
constexpr const char* UsedLayersKey = "FileOptions/PSD/UsedLayers";

} // namespace

FileSaveOptionsPSD::FileSaveOptionsPSD(const FileFormatBase* format, DataStorage::ColorSpace space,
    DataStorage::ChannelType type, BaseCaps present, LostFeatures lost, unsigned short version, bool withWidget)
    : FileSaveOptionsBase(format, present, lost)
    , colorSpace(space)
    , version(version)
{
    // These values stand when there is no application object or the caller is on another thread,
    // as the settings store is then not touched. The true passed to value() does the same for a
    // key that was never stored.
    bool usedAlpha = true;
    bool usedProfile = true;
    bool usedExif = true;
    bool usedLayers = true;
    if (QCoreApplication::instance() && Platform::IsApplicationThread()) {
        const ISettings& settings = Platform::ApplicationSettings::store();
        usedAlpha = settings.value(QLatin1String(UsedAlphaKey), true).toBool();
        usedProfile = settings.value(QLatin1String(UsedProfileKey), true).toBool();
        usedExif = settings.value(QLatin1String(UsedExifKey), true).toBool();
        usedLayers = settings.value(QLatin1String(UsedLayersKey), true).toBool();
    }
    SetUsedAlpha(usedAlpha);
    SetUsedProfile(usedProfile);
    SetUsedExif(usedExif);
    SetUsedLayers(usedLayers);
    OptionsToLostFeatures();
    bitsPerSample = static_cast<unsigned short>(SampleBits(type));
    if (withWidget)
        AttachPanel();
}

void FileSaveOptionsPSD::StoreSettings(ISettings& settings) const
{
    settings.setValue(QLatin1String(UsedAlphaKey), usedFeatures.testFlag(CapAlpha));
    settings.setValue(QLatin1String(UsedProfileKey), usedFeatures.testFlag(CapProfile));
    settings.setValue(QLatin1String(UsedExifKey), usedFeatures.testFlag(CapExif));
    settings.setValue(QLatin1String(UsedLayersKey), usedFeatures.testFlag(CapLayers));
}

} // namespace Nuvra::Document::FileFormat
