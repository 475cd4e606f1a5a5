#pragma once

// Sign-in in the user's own browser (RFC 8252): the service's page opens in the system browser and
// its redirect comes back to a listener of our own on 127.0.0.1, at a free port. OAuth 2 requests
// carry PKCE with S256 (RFC 7636) and a random state that the redirect must give back; for OAuth
// 1.0a the redirect must give back the request token.
//
// Only the redirect of this sign-in ends it: a request that does not carry the state (or the
// request token) is answered 404 and the listener goes on waiting, so that another process or a
// web page probing loopback ports cannot abort a sign-in, and a refusal ("error=") counts only
// with the state. Every request gets its answer, also the one that ends the sign-in and those that
// come after it on connections the browser opened before (a second click): the browser always
// shows the outcome. The listener gives up after TimeLimit, reporting it as a failure.
// GUI thread only; nothing here waits.

#include "publish/oauth.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include <chrono>

class QTcpServer;
class QTcpSocket;

namespace Nuvra::Publish {

class BrowserSignIn : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRequestBytes = 16 * 1024;
    // How long a browser connection may take to send its request.
    static constexpr int RequestTimeoutMs = 10000;
    // How long a sign-in may take in the browser: time to type a password and a second factor,
    // but a browser that never comes back does not hold the dialog for ever.
    static constexpr std::chrono::minutes TimeLimit { 5 };

    explicit BrowserSignIn(QObject* parent = nullptr);
    ~BrowserSignIn() override;

    // Listens on 127.0.0.1 at a free port, for the time limit; false when no port can be opened.
    bool Listen(const QString& path = QStringLiteral("/callback"));
    // The time limit of the next Listen (TimeLimit unless a test shortens it).
    void SetTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    bool IsListening() const;
    // "http://127.0.0.1:<port><path>" once listening, also after the redirect came.
    QString RedirectUri() const;

    // OAuth 2: the authorisation URL with the client, the redirect, the scope, a new state and the
    // S256 challenge of a new code verifier.
    QUrl OAuth2AuthorizationUrl(
        const QString& authorizeUrl, const QString& clientId, const QString& scope, const QueryPairs& extra = {});
    QString CodeVerifier() const { return m_verifier; }
    QString State() const { return m_state; }
    // The form body that trades the code for a token (the secret only when the service has one).
    QByteArray TokenRequestBody(const QString& code, const QString& clientId, const QString& clientSecret) const;
    // OAuth 1.0a: the redirect must carry this request token.
    void ExpectRequestToken(const QString& token) { m_requestToken = token; }

    // Opens the URL in the user's browser when it is https on one of the hosts (or loopback).
    static bool OpenInBrowser(const QUrl& url, const QStringList& hosts);
    // Stops listening; nothing is reported after it.
    void Cancel();

    static QString CodeChallenge(const QString& verifier);
    // The target of an HTTP request line ("GET /callback?code=x HTTP/1.1"); empty when the bytes
    // hold no complete, well-formed request head.
    static QUrl RequestTarget(const QByteArray& head);

signals:
    // The query items of the redirect: "code" (OAuth 2) or "oauth_token" and "oauth_verifier".
    void Authorized(const Nuvra::Publish::QueryPairs& items);
    // The sign-in ended without a grant; `error` says why, in the user's language.
    void Failed(const QString& error);

private:
    enum class Redirect { Foreign, Granted, Refused };
    Redirect classify(const QueryPairs& items, QString& refusal) const;
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void onTimeLimit();
    void answer(QTcpSocket* socket, const QByteArray& status, const QString& text);
    // Ends the sign-in; `ending` is the connection whose request ended it, if any.
    void finish(QTcpSocket* ending = nullptr);
    void closeIdle();

    QTcpServer* m_server = nullptr;
    QString m_path;
    QString m_redirectUri;
    QString m_verifier;
    QString m_state;
    QString m_requestToken;
    QTimer m_limit;
    std::chrono::milliseconds m_timeLimit = TimeLimit;
    bool m_done = false;
    // What the end of the sign-in showed the browser; its own redirect again sees the same.
    QString m_endPage;
};

} // namespace Nuvra::Publish
