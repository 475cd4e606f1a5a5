#pragma once

// The network of the publishing dialogs: requests leave over https only (loopback excepted, for the
// sign-in redirect), redirects never lower the transport, and a URL taken from a reply is opened
// only when it is https on one of the service's hosts.

#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>

namespace Nuvra::Publish {

// https anywhere, or http to 127.0.0.1, ::1 or localhost.
bool IsAllowedRequestUrl(const QUrl& url);
bool IsLoopbackUrl(const QUrl& url);
// https on one of the hosts or on a sub-domain of one.
bool IsServiceUrl(const QUrl& url, const QStringList& hosts);

class PublishNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit PublishNetworkAccessManager(QObject* parent = nullptr);

protected:
    // A refused URL is sent nowhere: its reply fails with QNetworkReply::ProtocolUnknownError.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override;
};

} // namespace Nuvra::Publish
