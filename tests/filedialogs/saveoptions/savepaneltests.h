#pragma once

// What the tests of the save-option panels share: the application's settings store in a temporary
// home, emptied and seeded for each case, with the panels registered as the program does; a
// panel's child by name (a failure when it is missing); the warning icon of a feature box; and the
// panel's picture under the build folder.

#include "filedialogs/saveoptions/savepanels.h"
#include "platform/applicationsettings.h"
#include "support/isolatedhome.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace Nuvra::Test {

inline Nuvra::Platform::SettingsStore& freshPanelSettings(
    std::initializer_list<std::pair<const char*, QVariant>> values = {})
{
    ensureIsolatedGuiApplication();
    Document::FileFormat::RegisterSavePanels();
    Nuvra::Platform::SettingsStore& settings = Platform::ApplicationSettings::store();
    settings.clear();
    for (const auto& [key, value] : values)
        settings.setValue(QLatin1String(key), value);
    return settings;
}

template <class T> T* panelChild(QWidget* panel, const char* name)
{
    T* found = panel ? panel->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!found)
        ADD_FAILURE() << "no " << name;
    return found;
}

inline bool hasWarningIcon(const QCheckBox* box)
{
    return !box->icon().isNull();
}

inline void savePanelScreenshot(QWidget* panel, const QString& dir, const QString& name)
{
    QDir().mkpath(dir);
    EXPECT_TRUE(panel->grab().save(dir + QLatin1Char('/') + name));
}

} // namespace Nuvra::Test
