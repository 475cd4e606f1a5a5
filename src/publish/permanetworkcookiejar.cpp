/*
 * Keeps a QNetworkCookieJar in an INI file between runs. Loading checks the file's version, then
 * unpacks a byte array of raw cookies into the jar; saving purges expired cookies, packs the
 * remaining persistent ones the same way and swaps the new file in by rename. The purge methods
 * take a copy of the jar, filter it and write it back when something was removed.
 */
#include "publish/permanetworkcookiejar.h"

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>
#include <QtCore/QtDebug>
#include <QtNetwork/QNetworkCookie>

#include <cstdio>

namespace Nuvra::Publish {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

PermaNetworkCookieJar::PermaNetworkCookieJar(QObject* parent)
    : QNetworkCookieJar(parent)
    , m_path(DefaultFilePath())
{
}

QString PermaNetworkCookieJar::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/web.cookie");
}

// Stops at count entries, at the end of the data or at an entry the stream cannot read, and keeps
// what came before. With count 3 and data holding two entries, two are parsed; a zero or negative
// count gives an empty list.
QList<QNetworkCookie> PermaNetworkCookieJar::ReadCookieData(const QByteArray& data, qint64 count)
{
    QList<QNetworkCookie> cookies;
    QDataStream stream(data);
    for (qint64 read = 0; read < count && !stream.atEnd(); ++read) {
        QByteArray raw;
        stream >> raw;
        if (stream.status() != QDataStream::Ok)
            break;
        cookies += QNetworkCookie::parseCookies(raw);
    }
    return cookies;
}

void PermaNetworkCookieJar::LoadCookies()
{
    if (!QFileInfo(m_path).isFile())
        return;
    QSettings file(m_path, QSettings::IniFormat);
    // A file without the key reads as 0, which differs from FileVersion 1, so the jar keeps what
    // it had, as it does when no file exists.
    if (file.value(QStringLiteral("jar_ver"), 0u).toUInt() != FileVersion)
        return;
    const qint64 count = file.value(QStringLiteral("count"), 0).toLongLong();
    setAllCookies(ReadCookieData(file.value(QStringLiteral("data")).toByteArray(), count));
}

bool PermaNetworkCookieJar::SaveCookies()
{
    purgeOldCookies();
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        qCritical("Cannot create the folder of the cookie file %s", qPrintable(info.absolutePath()));
        return false;
    }
    QList<QNetworkCookie> persistent = allCookies();
    // Filtered from this copy and not from the jar, so the open dialog goes on using its session
    // cookies.
    persistent.removeIf([](const QNetworkCookie& cookie) { return cookie.isSessionCookie(); });
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    for (const QNetworkCookie& cookie : persistent)
        stream << cookie.toRawForm(QNetworkCookie::Full);

    // A new owner-only file beside the old one, renamed over it once written: a failed save leaves
    // the old file, and a damaged old file is never read back into the new one.
    QTemporaryFile temporary(m_path + QStringLiteral(".XXXXXX"));
    // The file has to outlive this object, because it is written by name below and then renamed.
    temporary.setAutoRemove(false);
    if (!temporary.open() || !temporary.setPermissions(kOwnerOnly)) {
        qCritical("Cannot create the cookie file %s", qPrintable(m_path));
        return false;
    }
    const QString written = temporary.fileName();
    temporary.close();
    bool ok;
    {
        // The inner scope destroys the QSettings before the rename, so nothing is written under
        // the temporary name afterwards.
        QSettings file(written, QSettings::IniFormat);
        file.setValue(QStringLiteral("jar_ver"), FileVersion);
        file.setValue(QStringLiteral("count"), int(persistent.size()));
        file.setValue(QStringLiteral("data"), data);
        file.sync();
        ok = file.status() == QSettings::NoError;
    }
    // This rename replaces an existing target in one step, whereas QFile::rename refuses one.
    ok = ok && ::rename(QFile::encodeName(written).constData(), QFile::encodeName(m_path).constData()) == 0;
    if (!ok) {
        QFile::remove(written);
        qCritical("Cannot write the cookie file %s", qPrintable(m_path));
    }
    return ok;
}

void PermaNetworkCookieJar::purgeOldCookies()
{
    QList<QNetworkCookie> cookies = allCookies();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qsizetype removed = cookies.removeIf(
        [&](const QNetworkCookie& cookie) { return !cookie.isSessionCookie() && cookie.expirationDate() < now; });
    if (removed)
        setAllCookies(cookies);
}

bool PermaNetworkCookieJar::DomainMatches(const QString& cookieDomain, const QString& domain)
{
    QString bare = domain.toLower();
    if (bare.startsWith(QLatin1Char('.')))
        bare.remove(0, 1);
    if (bare.isEmpty())
        return false;
    QString host = cookieDomain.toLower();
    if (host.startsWith(QLatin1Char('.')))
        host.remove(0, 1);
    // The dot in front keeps the match on label borders: for example.com, mail.example.com matches
    // and badexample.com does not.
    return host == bare || host.endsWith(QLatin1Char('.') + bare);
}

void PermaNetworkCookieJar::purgeCookiesForDomain(const QString& domain)
{
    QList<QNetworkCookie> cookies = allCookies();
    const qsizetype removed
        = cookies.removeIf([&](const QNetworkCookie& cookie) { return DomainMatches(cookie.domain(), domain); });
    if (removed)
        setAllCookies(cookies);
}

} // namespace Nuvra::Publish
