#include "base/settingsrootholder.h"

namespace Nuvra {

SettingsRootHolder::SettingsRootHolder(ISettings& settings)
    : m_settings(settings)
{
    QString path = m_settings.group();
    while (!path.isEmpty()) {
        m_settings.endGroup();
        const QString parent = m_settings.group();
        // A group entered as "B/C" is left in one step: record it whole.
        m_left.append(parent.isEmpty() ? path : path.mid(parent.size() + 1));
        if (parent == path)
            break; // a store that cannot leave its group: stop instead of looping
        path = parent;
    }
}

SettingsRootHolder::~SettingsRootHolder()
{
    try {
        for (auto it = m_left.crbegin(); it != m_left.crend(); ++it)
            m_settings.beginGroup(*it);
    } catch (...) {
    }
}

} // namespace Nuvra
