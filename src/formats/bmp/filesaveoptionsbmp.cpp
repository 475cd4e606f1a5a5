#include "formats/bmp/filesaveoptionsbmp.h"

#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>

namespace Nuvra::Document::FileFormat {

namespace {

constexpr const char* UsedAlphaKey = "FileOptions/BMP/UsedAlpha";
constexpr const char* CompressKey = "FileOptions/BMP/Compress";
constexpr const char* FlippedKey = "FileOptions/BMP/Flipped";

} // namespace

FileSaveOptionsBMP::FileSaveOptionsBMP(const FileFormatBase* format, DataStorage::ColorSpace space,
    DataStorage::ChannelType, BaseCaps present, LostFeatures lost, bool withWidget)
    : FileSaveOptionsBase(format, present, lost)
    , compressionAllowed(space == DataStorage::CsGray)
{
    bool usedAlpha = true;
    if (QCoreApplication::instance() && Platform::IsApplicationThread()) {
        const ISettings& settings = Platform::ApplicationSettings::store();
        usedAlpha = settings.value(QLatin1String(UsedAlphaKey), true).toBool();
        compress = settings.value(QLatin1String(CompressKey), false).toBool();
        flipped = settings.value(QLatin1String(FlippedKey), false).toBool();
        screenResolution = Platform::NewDocumentSettings::read(settings).screenResolution;
    }
    SetUsedAlpha(usedAlpha);
    OptionsToLostFeatures();
    if (withWidget)
        AttachPanel();
}

void FileSaveOptionsBMP::OptionsToLostFeatures()
{
    FileSaveOptionsBase::OptionsToLostFeatures();
    UpdateBitDepth();
    if (!compressionAllowed)
        compress = false;
}

void FileSaveOptionsBMP::UpdateBitDepth()
{
    const bool alpha = presentFeatures.testFlag(CapAlpha) && usedFeatures.testFlag(CapAlpha);
    bitDepth = compressionAllowed ? 8 : alpha ? 32 : 24;
}

void FileSaveOptionsBMP::StoreSettings(ISettings& settings) const
{
    settings.setValue(QLatin1String(UsedAlphaKey), usedFeatures.testFlag(CapAlpha));
    settings.setValue(QLatin1String(CompressKey), compress);
    settings.setValue(QLatin1String(FlippedKey), flipped);
}

} // namespace Nuvra::Document::FileFormat
