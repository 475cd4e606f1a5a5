/*
 * Writes a lens blur mode's presets into a named group of the application's settings store,
 * closing the group again once they are saved.
 */
#include "filters/modes/parvexlensmodes.h"

#include "base/settings.h"
#include "platform/applicationsettings.h"

#include <QtCore/QSettings>

namespace Nuvra::Document::Filters {

void saveLensBlurPresets(const LensBlur& filter, const QString& group)
{
    ISettings& store = Platform::ApplicationSettings::store();
    store.beginGroup(group);
    ISettings& settings = store;
    filter.savePresets(settings);
    store.endGroup();
}

} // namespace Nuvra::Document::Filters
