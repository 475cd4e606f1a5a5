#include "publish/browsersignin.h"

#include "publish/publishnetwork.h"
#include "publish/querytext.h"
#include "publish/replyreason.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrlQuery>
#include <QtCore/QtDebug>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <algorithm>

namespace Nuvra::Publish {

namespace {

QString randomText(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString valueOf(const QueryPairs& items, const char* name)
{
    for (const auto& [key, value] : items)
        if (key == QLatin1String(name))
            return value;
    return QString();
}

QString translated(const char* text)
{
    return QCoreApplication::translate("Nuvra::Publish", text);
}

} // namespace

BrowserSignIn::BrowserSignIn(QObject* parent)
    : QObject(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &BrowserSignIn::onTimeLimit);
}

BrowserSignIn::~BrowserSignIn()
{
    m_done = true;
}

bool BrowserSignIn::Listen(const QString& path)
{
    Cancel();
    m_done = false;
    m_path = path;
    m_redirectUri.clear();
    // A new sign-in: nothing of an earlier one is accepted.
    m_state.clear();
    m_requestToken.clear();
    m_server = new QTcpServer(this);
    m_server->setMaxPendingConnections(4);
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        qCritical("Cannot listen for the sign-in redirect: %s", qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QTcpServer::newConnection, this, &BrowserSignIn::onConnection);
    // Kept after the listener closes: the token request names it again.
    m_redirectUri = QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(m_path);
    m_limit.start(m_timeLimit);
    return true;
}

bool BrowserSignIn::IsListening() const
{
    return m_server && m_server->isListening();
}

QString BrowserSignIn::RedirectUri() const
{
    return m_redirectUri;
}

QString BrowserSignIn::CodeChallenge(const QString& verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QUrl BrowserSignIn::OAuth2AuthorizationUrl(
    const QString& authorizeUrl, const QString& clientId, const QString& scope, const QueryPairs& extra)
{
    // 48 random bytes give a verifier of 64 characters (43 to 128 are allowed).
    m_verifier = randomText(48);
    m_state = randomText(24);
    QueryPairs pairs { { QStringLiteral("response_type"), QStringLiteral("code") },
        { QStringLiteral("client_id"), clientId }, { QStringLiteral("redirect_uri"), RedirectUri() },
        { QStringLiteral("state"), m_state }, { QStringLiteral("code_challenge"), CodeChallenge(m_verifier) },
        { QStringLiteral("code_challenge_method"), QStringLiteral("S256") } };
    if (!scope.isEmpty())
        pairs.append({ QStringLiteral("scope"), scope });
    pairs += extra;
    return MakeQueryUrl(authorizeUrl, pairs);
}

QByteArray BrowserSignIn::TokenRequestBody(
    const QString& code, const QString& clientId, const QString& clientSecret) const
{
    QueryPairs pairs { { QStringLiteral("grant_type"), QStringLiteral("authorization_code") },
        { QStringLiteral("code"), code }, { QStringLiteral("redirect_uri"), RedirectUri() },
        { QStringLiteral("client_id"), clientId }, { QStringLiteral("code_verifier"), m_verifier } };
    if (!clientSecret.isEmpty())
        pairs.append({ QStringLiteral("client_secret"), clientSecret });
    QByteArray body;
    for (const auto& [name, value] : pairs) {
        if (!body.isEmpty())
            body += '&';
        body += PercentEncode(name) + '=' + PercentEncode(value);
    }
    return body;
}

bool BrowserSignIn::OpenInBrowser(const QUrl& url, const QStringList& hosts)
{
    if (!IsServiceUrl(url, hosts) && !(IsLoopbackUrl(url) && IsAllowedRequestUrl(url))) {
        qCritical("Refused to open %s: not https on the service's hosts", qPrintable(url.toDisplayString()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void BrowserSignIn::Cancel()
{
    finish();
}

QUrl BrowserSignIn::RequestTarget(const QByteArray& head)
{
    const qsizetype end = head.indexOf("\r\n");
    if (end <= 0 || !head.contains("\r\n\r\n"))
        return QUrl();
    const QList<QByteArray> parts = head.left(end).split(' ');
    if (parts.size() != 3 || parts[0] != "GET" || !parts[1].startsWith('/') || !parts[2].startsWith("HTTP/1."))
        return QUrl();
    const QUrl url(QStringLiteral("http://127.0.0.1") + QString::fromLatin1(parts[1]), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

void BrowserSignIn::onConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        // Ours, not the server's: the answer still goes out when the listener closes.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A connection that sends nothing useful does not hold the listener.
        QTimer::singleShot(RequestTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

void BrowserSignIn::answer(QTcpSocket* socket, const QByteArray& status, const QString& text)
{
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Lentiko</title></head><body><p>"
        + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body);
    // Closes once the answer is out; from here on the socket is no longer "connected".
    socket->disconnectFromHost();
}

BrowserSignIn::Redirect BrowserSignIn::classify(const QueryPairs& items, QString& refusal) const
{
    const QString error = ReplyReason::Shown(valueOf(items, "error"));
    const QString description = ReplyReason::Shown(valueOf(items, "error_description"));
    refusal = description.isEmpty() ? error : error + QStringLiteral(": ") + description;
    if (!m_requestToken.isEmpty()) {
        // OAuth 1.0a: the request token stands for the state; a denial gives it back as "denied".
        const bool ours = valueOf(items, "oauth_token") == m_requestToken;
        if (ours && error.isEmpty() && !valueOf(items, "oauth_verifier").isEmpty())
            return Redirect::Granted;
        if (ours || valueOf(items, "denied") == m_requestToken) {
            if (refusal.isEmpty())
                refusal = QStringLiteral("denied");
            return Redirect::Refused;
        }
        return Redirect::Foreign;
    }
    if (m_state.isEmpty() || valueOf(items, "state") != m_state)
        return Redirect::Foreign;
    if (!error.isEmpty())
        return Redirect::Refused;
    if (valueOf(items, "code").isEmpty()) {
        refusal = translated("no authorisation code");
        return Redirect::Refused;
    }
    return Redirect::Granted;
}

void BrowserSignIn::onReadable(QTcpSocket* socket)
{
    if (socket->state() != QAbstractSocket::ConnectedState) {
        // Answered: anything more the browser sends is read and dropped, so that the close does
        // not reset the connection before the browser has read the answer.
        socket->readAll();
        return;
    }
    // Everything read so far stays on the socket until the head is complete.
    const QByteArray head = socket->peek(MaxRequestBytes + 1);
    if (head.size() > MaxRequestBytes) {
        socket->readAll();
        answer(socket, "431 Request Header Fields Too Large", translated("The request was too large."));
        return;
    }
    if (!head.contains("\r\n\r\n"))
        return;
    socket->readAll();
    const QUrl target = RequestTarget(head);
    if (target.isEmpty()) {
        answer(socket, "400 Bad Request", translated("Bad request."));
        return;
    }
    if (target.path() != m_path) {
        answer(socket, "404 Not Found", translated("Not found."));
        return;
    }
    // A redirect's query is in form encoding: "The+user+denied" is "The user denied".
    const QueryPairs items = FormQueryItems(target.query(QUrl::FullyEncoded).toLatin1());
    QString refusal;
    const Redirect redirect = classify(items, refusal);
    if (m_done) {
        // A second click, or a second connection of the browser, after the end: this sign-in's own
        // redirect sees the page that ended it, anything else that it is over. Nothing is reported.
        if (redirect == Redirect::Foreign)
            answer(socket, "404 Not Found", translated("This sign-in has already ended. You can close this window."));
        else
            answer(socket, "200 OK", m_endPage);
        return;
    }
    switch (redirect) {
    case Redirect::Foreign:
        // Not this sign-in's redirect (a stale one, or a probe): it changes nothing.
        answer(socket, "404 Not Found", translated("This is not the sign-in that Lentiko is waiting for."));
        return;
    case Redirect::Refused:
        m_endPage = translated("Sign-in was not completed. You can close this window.");
        answer(socket, "200 OK", m_endPage);
        finish(socket);
        emit Failed(translated("The service refused the sign-in: %1").arg(refusal));
        return;
    case Redirect::Granted:
        // Only the browser's part is done: the program still trades the code for a token, and it
        // is the program that tells whether that worked.
        m_endPage = translated("The sign-in in the browser is done. Return to Lentiko: it shows whether the "
                               "sign-in worked. You can close this window.");
        answer(socket, "200 OK", m_endPage);
        finish(socket);
        emit Authorized(items);
        return;
    }
}

void BrowserSignIn::onTimeLimit()
{
    if (m_done || !m_server)
        return;
    finish();
    // The count is worked out apart: the catalogue scanner loses its way in template arguments
    // inside the call.
    const int minutes = int(std::max<qint64>(std::chrono::ceil<std::chrono::minutes>(m_timeLimit).count(), 1));
    emit Failed(QCoreApplication::translate(
        "Nuvra::Publish", "The sign-in was not completed within %n minute(s).", nullptr, minutes));
}

void BrowserSignIn::finish(QTcpSocket* ending)
{
    if (!m_done && !ending)
        m_endPage = translated("Sign-in was not completed. You can close this window.");
    m_done = true;
    m_limit.stop();
    if (m_server) {
        // Connections that the system has accepted but not handed over yet would be reset by the
        // close: they are taken first and answered like the others. Polling, never waiting.
        for (int round = 0; round < 4 && m_server->waitForNewConnection(0); ++round)
            onConnection();
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    // A connection that has sent nothing (a browser opens one ahead) has nothing to be answered;
    // it is closed once the answer that ended the sign-in is out, so that it goes after that page.
    if (ending && ending->state() != QAbstractSocket::UnconnectedState)
        connect(ending, &QTcpSocket::disconnected, this, &BrowserSignIn::closeIdle);
    else
        closeIdle();
}

void BrowserSignIn::closeIdle()
{
    // Only the connections of the sign-in that ended: a new one may have begun meanwhile.
    if (!m_done)
        return;
    for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0)
            socket->disconnectFromHost();
}

} // namespace Nuvra::Publish
