#include "filters/modes/parvexlensmodes.h"

#include "datastorage/base/settings.h"
#include "platform/applicationsettings.h"

#include <QtCore/QSettings>

namespace Nuvra::Document::Filters {

void saveLensBlurPresets(const LensBlur& filter, const QString& group)
{
    QSettings& store = Platform::ApplicationSettings::store();
    store.beginGroup(group);
    TSettings<QSettings> settings(&store);
    filter.savePresets(settings);
    store.endGroup();
}

ParvexTiltShift::ParvexTiltShift()
    : TiltShift(false, true)
{
}

void ParvexTiltShift::px_savePresets()
{
    saveLensBlurPresets(*this, FilterName());
}

ParvexBlurIris::ParvexBlurIris()
    : BlurIris(false, true)
{
}

void ParvexBlurIris::px_savePresets()
{
    saveLensBlurPresets(*this, FilterName());
}

} // namespace Nuvra::Document::Filters
