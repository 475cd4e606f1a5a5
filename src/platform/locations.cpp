/*
 * Finds the user's standard folders through Qt and the account's full name through the system's
 * password database. Where Qt names no folder, the getters fall back to the home folder or a path
 * under it, so callers get a path to start from. The name lookup keeps no state: it retries with a
 * growing buffer, then passes the raw comment field on to be cut and decoded.
 */
#include "platform/locations.h"

#include "platform/applicationthread.h"
#include "platform/appvars.h"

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

QString Locations::commonDocuments()
{
    return userDocumentsFolder();
}

QString Locations::currentUserAppDataFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    return folder;
}

QString Locations::userAppDataFolder()
{
    const QString folder = currentUserAppDataFolder() + QLatin1Char('/') + AppVars::companyName() + QLatin1Char('/')
        + AppVars::applicationName();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    return folder;
}

QString Locations::userDesktopFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

QString Locations::userPicturesFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

QString Locations::getRealUserName()
{
    Platform::RequireApplicationThread("The account's name");
    // sysconf gives -1 when it has no hint; cast unchecked, that would become a huge size.
    const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::size_t size = hint > 0 ? std::size_t(hint) : FallbackPasswordEntryBytes;
    for (;;) {
        std::vector<char> buffer(size);
        passwd entry {};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // From the 16 KiB fallback, six doublings reach 1 MiB; ERANGE there ends the loop with an
        // empty name.
        if (error == ERANGE && size < MaxPasswordEntryBytes) {
            size *= 2;
            continue;
        }
        // A missing entry is no error: the call returns 0 and leaves found null. pw_gecos points
        // into buffer, so the text is decoded into a QString before buffer goes.
        return error == 0 && found ? Platform::FullNameFromGecos(found->pw_gecos) : QString();
    }
}

namespace Platform {

QString FullNameFromGecos(const char* gecos)
{
    if (!gecos)
        return {};
    const char* comma = std::strchr(gecos, ',');
    // "Full Name,12,555" gives length 9; a leading comma gives 0, hence an empty name.
    const qsizetype length = comma ? qsizetype(comma - gecos) : qsizetype(std::strlen(gecos));
    return QString::fromUtf8(gecos, length).trimmed();
}

} // namespace Platform

} // namespace Nuvra
