#include "platform/locations.h"

#include "platform/applicationthread.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Nuvra {

namespace {

// getpwuid_r's buffer starts at the system's hint and doubles while the entry does not fit, up
// to this size: real entries are a few hundred bytes.
constexpr std::size_t MaxPasswordEntryBytes = 1024 * 1024;
constexpr std::size_t FallbackPasswordEntryBytes = 16 * 1024;

} // namespace

QString Locations::userDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString Locations::getRealUserName()
{
    Platform::RequireApplicationThread("The account's name");
    const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::size_t size = hint > 0 ? std::size_t(hint) : FallbackPasswordEntryBytes;
    for (;;) {
        std::vector<char> buffer(size);
        passwd entry {};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && size < MaxPasswordEntryBytes) {
            size *= 2;
            continue;
        }
        return error == 0 && found ? Platform::FullNameFromGecos(found->pw_gecos) : QString();
    }
}

namespace Platform {

QString FullNameFromGecos(const char* gecos)
{
    if (!gecos)
        return {};
    const char* comma = std::strchr(gecos, ',');
    const qsizetype length = comma ? qsizetype(comma - gecos) : qsizetype(std::strlen(gecos));
    return QString::fromUtf8(gecos, length).trimmed();
}

} // namespace Platform

} // namespace Nuvra
