#pragma once

// The file that a name typed into a save dialog stands for, for files of one kind: the blanks
// around the name and the dots at its end dropped, and the kind's suffix added when the name does
// not end in it (compared as written: the suffix in capitals is another name). The open dialog of
// that kind lists only names with the suffix, so a file saved under the result is found again.

#include <QtCore/QString>

namespace Nuvra::Platform {

QString SaveNameWithSuffix(const QString& typed, const char* suffix);

} // namespace Nuvra::Platform
