/*
 * Sets up the choices for saving a layered file and remembers two of them, profile and Exif,
 * between saves. The constructor reads both from the settings, sets the feature flags and derives
 * the lost features from them; StoreSettings writes the two flags back under the same keys.
 */
#include "formats/nuvra/filesaveoptionsnuvra.h"

#include "document/metadata.h"
#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>

namespace Nuvra::Document::FileFormat {

namespace {

constexpr const char* UsedProfileKey = "FileOptions/Nuvra/UsedProfile";
constexpr const char* UsedExifKey = "FileOptions/Nuvra/UsedExif";

} // namespace

FileSaveOptionsNuvra::FileSaveOptionsNuvra(const FileFormatBase* format, DataStorage::ColorSpace space,
    DataStorage::ChannelType type, BaseCaps present, LostFeatures lost, bool withWidget)
    : FileSaveOptionsBase(format, present, lost)
    , colorSpace(space)
{
    bool usedProfile = true;
    bool usedExif = true;
    // The instance is tested first, so without an application object the thread is not queried and
    // the settings are not touched.
    if (QCoreApplication::instance() && Platform::IsApplicationThread()) {
        const ISettings& settings = Platform::ApplicationSettings::store();
        usedProfile = settings.value(QLatin1String(UsedProfileKey), true).toBool();
        usedExif = settings.value(QLatin1String(UsedExifKey), true).toBool();
    }
    SetUsedProfile(usedProfile);
    SetUsedExif(usedExif);
    SetUsedLayers(true);
    SetUsedNuvraSpecific(true);
    SetUsedAlpha(true);
    // Must follow the setters above, because it works from the flags they set.
    OptionsToLostFeatures();
    bitsPerSample = static_cast<unsigned short>(SampleBits(type));
    if (withWidget)
        AttachPanel();
}

void FileSaveOptionsNuvra::StoreSettings(ISettings& settings) const
{
    settings.setValue(QLatin1String(UsedProfileKey), usedFeatures.testFlag(CapProfile));
    settings.setValue(QLatin1String(UsedExifKey), usedFeatures.testFlag(CapExif));
}

} // namespace Nuvra::Document::FileFormat
