#include "publish/permanetworkcookiejar.h"

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QtDebug>
#include <QtNetwork/QNetworkCookie>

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
    // The file is made owner-only before anything is written; the store's atomic replacement keeps
    // the mode of the file it replaces.
    {
        QFile file(m_path);
        if (!file.exists() && !file.open(QIODevice::WriteOnly)) {
            qCritical("Cannot create the cookie file %s", qPrintable(m_path));
            return false;
        }
        file.close();
        if (!file.setPermissions(kOwnerOnly)) {
            qCritical("Cannot restrict the cookie file %s", qPrintable(m_path));
            return false;
        }
    }

    QList<QNetworkCookie> persistent = allCookies();
    persistent.removeIf([](const QNetworkCookie& cookie) { return cookie.isSessionCookie(); });
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    for (const QNetworkCookie& cookie : persistent)
        stream << cookie.toRawForm(QNetworkCookie::Full);

    QSettings file(m_path, QSettings::IniFormat);
    file.clear();
    file.setValue(QStringLiteral("jar_ver"), FileVersion);
    file.setValue(QStringLiteral("count"), int(persistent.size()));
    file.setValue(QStringLiteral("data"), data);
    file.sync();
    if (file.status() != QSettings::NoError) {
        qCritical("Cannot write the cookie file %s", qPrintable(m_path));
        return false;
    }
    return true;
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
