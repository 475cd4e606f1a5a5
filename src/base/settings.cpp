/*
 * Defines the settings interface's destructor and instantiates its QSettings forwarder once.
 */
#include "base/settings.h"

namespace Nuvra {

ISettings::~ISettings() = default;

template class TSettings<QSettings>;

} // namespace Nuvra
