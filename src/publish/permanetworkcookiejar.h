#pragma once

// The cookie jar of the publishing dialogs: the services' persistent sign-in cookies outlive a
// dialog in a small file of the user's data folder, so that a service recognises a user who
// signed in before. Session cookies stay in memory.
//
// The file is an INI store ("jar_ver" 1, "count", "data": each cookie's raw Set-Cookie form as a
// length-prefixed byte array) of mode 0600, replaced atomically on every save. GUI thread only.

#include <QtNetwork/QNetworkCookieJar>

namespace Nuvra::Publish {

class PermaNetworkCookieJar : public QNetworkCookieJar
{
    Q_OBJECT

public:
    static constexpr unsigned FileVersion = 1;

    explicit PermaNetworkCookieJar(QObject* parent = nullptr);

    using QNetworkCookieJar::allCookies;
    using QNetworkCookieJar::setAllCookies;

    // "web.cookie" in the per-user data folder.
    static QString DefaultFilePath();
    QString filePath() const { return m_path; }
    void setFilePath(const QString& path) { m_path = path; }

    // Replaces the jar's cookies by those of the file (none when it is missing or foreign).
    void LoadCookies();
    // Drops expired cookies and writes the persistent ones; false when the file could not be written.
    bool SaveCookies();
    void purgeOldCookies();
    // Removes the cookies that the domain (a bare name such as "example.com") matches by RFC 6265:
    // the domain itself and its sub-domains. An empty domain removes nothing.
    void purgeCookiesForDomain(const QString& domain);

    // The cookies of the file's "data" bytes, at most `count` entries.
    static QList<QNetworkCookie> ReadCookieData(const QByteArray& data, qint64 count);
    static bool DomainMatches(const QString& cookieDomain, const QString& domain);

private:
    QString m_path;
};

} // namespace Nuvra::Publish
