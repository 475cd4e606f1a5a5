/*
 * Fills the choices of a JPEG save record from the settings and writes them back under the same
 * three keys, so that a later record can start from them.
 */
#include "formats/jpeg/filesaveoptionsjpeg.h"

#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {
constexpr const char* QualityKey = "FileOptions/Jpeg/Quality";
constexpr const char* UsedProfileKey = "FileOptions/Jpeg/UsedProfile";
constexpr const char* UsedExifKey = "FileOptions/Jpeg/UsedExif";
} // namespace

FileSaveOptionsJpeg::FileSaveOptionsJpeg(const FileFormatBase* format, DataStorage::ColorSpace space,
    DataStorage::ChannelType, BaseCaps present, LostFeatures lost, bool withWidget)
    : FileSaveOptionsBase(format, present, lost)
{
    bool usedProfile = true;
    bool usedExif = true;
    // Without an application object, or on another thread, the settings are not read and the
    // values set above and the member's initial quality stand.
    if (QCoreApplication::instance() && Platform::IsApplicationThread()) {
        const ISettings& settings = Platform::ApplicationSettings::store();
        usedProfile = settings.value(QLatin1String(UsedProfileKey), true).toBool();
        usedExif = settings.value(QLatin1String(UsedExifKey), true).toBool();
        bool ok = false;
        const long long stored = settings.value(QLatin1String(QualityKey), DefaultQuality).toLongLong(&ok);
        // The clamp works on the signed value before the cast, so a stored -5 becomes 0 rather
        // than a huge unsigned number, 250 becomes 100, and text that is no number gives 90.
        quality = ok ? static_cast<unsigned>(std::clamp<long long>(stored, 0, MaxQuality)) : DefaultQuality;
    }
    SetUsedAlpha(false);
    SetUsedProfile(usedProfile);
    SetUsedExif(usedExif);
    colorCode = space == DataStorage::CsGray ? ColorCodeGray
        : space == DataStorage::CsCMYK       ? ColorCodeCMYK
                                             : ColorCodeRGB;
    if (withWidget)
        AttachPanel();
}

// The colour code is not stored, since the constructor derives it from the colour space.
void FileSaveOptionsJpeg::StoreSettings(ISettings& settings) const
{
    settings.setValue(QLatin1String(QualityKey), quality);
    settings.setValue(QLatin1String(UsedProfileKey), usedFeatures.testFlag(CapProfile));
    settings.setValue(QLatin1String(UsedExifKey), usedFeatures.testFlag(CapExif));
}

} // namespace Nuvra::Document::FileFormat
