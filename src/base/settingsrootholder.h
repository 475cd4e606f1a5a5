#pragma once

#include "base/settings.h"

#include <QtCore/QStringList>

namespace Nuvra {

// Takes a settings store back to its root group for the guard's lifetime and re-enters the
// caller's open groups, with the same nesting, when it ends.
class SettingsRootHolder : public NotCopyable
{
public:
    explicit SettingsRootHolder(ISettings& settings);
    ~SettingsRootHolder();

private:
    ISettings& m_settings;
    QStringList m_left; // names of the groups left, innermost first
};

} // namespace Nuvra
