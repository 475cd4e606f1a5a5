/*
 * Decides which URLs may be requested and which may be opened. The manager applies the first rule
 * itself, in createRequest, where its requests are made; IsServiceUrl is a separate check that
 * callers must make before they open a URL.
 */
#include "publish/publishnetwork.h"

#include <QtCore/QtDebug>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkRequest>

namespace Nuvra::Publish {

bool IsLoopbackUrl(const QUrl& url)
{
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    // Only a literal address parses; other host names give a null address and are not looked up.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool IsAllowedRequestUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && IsLoopbackUrl(url));
}

bool IsServiceUrl(const QUrl& url, const QStringList& hosts)
{
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host().toLower();
    for (const QString& allowed : hosts) {
        const QString bare = allowed.toLower();
        // The added dot keeps "badexample.com" from matching "example.com", while
        // "api.example.com" does.
        if (!bare.isEmpty() && (host == bare || host.endsWith(QLatin1Char('.') + bare)))
            return true;
    }
    return false;
}

PublishNetworkAccessManager::PublishNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
{
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QNetworkReply* PublishNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request, QIODevice* data)
{
    if (IsAllowedRequestUrl(request.url()))
        return QNetworkAccessManager::createRequest(op, request, data);
    qCritical("Refused a request that would leave without https: %s", qPrintable(request.url().toDisplayString()));
    QNetworkRequest refused(request);
    // No handler knows this scheme, so the caller still gets a reply object that fails in the
    // usual way, not a null pointer.
    refused.setUrl(QUrl(QStringLiteral("refused:")));
    return QNetworkAccessManager::createRequest(op, refused, data);
}

} // namespace Nuvra::Publish
