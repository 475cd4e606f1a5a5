/*
 * Drops outer blanks, then end dots, then completes the suffix: with ".ext", " a.. " becomes
 * "a.ext".
 */
#include "platform/savename.h"

namespace Nuvra::Platform {

QString SaveNameWithSuffix(const QString& typed, const char* suffix)
{
    QString name = typed.trimmed();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (!name.endsWith(QLatin1String(suffix)))
        name += QLatin1String(suffix);
    return name;
}

} // namespace Nuvra::Platform
