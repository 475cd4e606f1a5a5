#pragma once

#include "base/settings.h"

#include <QtCore/QString>

#include <memory>

namespace Nuvra {

// A settings store of its own kept in one file, in the program's XML settings format. The format
// belongs to the application shell, which installs the opener when it is loaded; the layers below
// it reach the format only through here.
using FileSettingsOpener = std::unique_ptr<ISettings> (*)(const QString& path);

void SetFileSettingsOpener(FileSettingsOpener opener) noexcept;
// The store on the file (read now, written when it is destroyed); null when no opener is installed.
std::unique_ptr<ISettings> OpenFileSettings(const QString& path);

} // namespace Nuvra
