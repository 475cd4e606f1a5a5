/*
 * Plays both far ends of a sign-in inside the test process, driven by Qt signals, so the caller's
 * event loop must run for anything to be answered. The program opens an authorisation URL, the
 * browser class fetches it, and the service replies with a redirect that leads the browser to the
 * program's own redirect URI. The program then posts the code to the token endpoint, which checks
 * it against what the authorisation request left behind. Public fields on both classes record what
 * happened, for tests to read.
 */
#pragma once

// A stand-in web service on 127.0.0.1 for the sign-in tests: an OAuth 2 authorisation endpoint that
// redirects to the client's redirect URI with a code and the client's state, and a token endpoint
// that trades the code for a token when the PKCE verifier matches the challenge. A stand-in
// browser fetches what the program opens with QDesktopServices::openUrl.

#include <QtCore/QCryptographicHash>
#include <QtCore/QUrlQuery>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace test_publish_support {

class MockService : public QObject
{
    Q_OBJECT

public:
    QString token = QStringLiteral("TOKEN-4f9c2a7e81d3-only-in-the-keyring");
    QString code = QStringLiteral("CODE-31337");
    // Set by each authorisation request and read by the token exchange, so a second authorisation
    // replaces the values the first one left.
    QString challenge;
    QString redirectUri;
    QString challengeMethod;
    bool verifierMatched = false;
    // Counts refused exchanges as well as successful ones.
    int tokenRequests = 0;
    QString lastForm;

    MockService()
    {
        // Port 0 lets the system pick a free port, which base() reads back.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket* socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

private:
    void serve(QTcpSocket* socket)
    {
        // A request can arrive in pieces, so bytes gather per socket and each early return waits
        // for the next readyRead.
        QByteArray& buffer = buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = buffer.left(headEnd);
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        const QByteArray body = buffer.mid(headEnd + 4, length);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        // A request line with no second word gives an empty path and ends in the 404 branch.
        const QUrl target(base() + QString::fromLatin1(requestLine.value(1)));
        const QUrlQuery query(target);
        if (target.path() == QLatin1String("/authorize")) {
            challenge = query.queryItemValue("code_challenge");
            challengeMethod = query.queryItemValue("code_challenge_method");
            redirectUri = query.queryItemValue("redirect_uri", QUrl::FullyDecoded);
            QUrl back(redirectUri);
            // The state goes back still encoded, so an escaped "&" in it cannot split the query.
            // Passing both values to one arg() call keeps percent signs in them from being taken
            // as place markers.
            back.setQuery(
                QStringLiteral("code=%1&state=%2").arg(code, query.queryItemValue("state", QUrl::FullyEncoded)));
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + back.toEncoded()
                + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else if (target.path() == QLatin1String("/token")) {
            ++tokenRequests;
            lastForm = QString::fromUtf8(body);
            const QUrlQuery form(lastForm);
            const QByteArray verifier = form.queryItemValue("code_verifier", QUrl::FullyDecoded).toLatin1();
            // The S256 rule: the 32-byte digest becomes 43 base64url characters without padding.
            // With no earlier authorisation the challenge is empty and cannot match.
            verifierMatched = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                == challenge.toLatin1();
            const bool ok = verifierMatched && form.queryItemValue("code") == code
                && form.queryItemValue("redirect_uri", QUrl::FullyDecoded) == redirectUri;
            const QByteArray json = ok ? "{\"access_token\": \"" + token.toLatin1() + "\", \"token_type\": \"bearer\"}"
                                       : QByteArray("{\"error\": \"invalid_grant\"}");
            socket->write(QByteArray(ok ? "HTTP/1.1 200 OK" : "HTTP/1.1 400 Bad Request")
                + "\r\nContent-Type: application/json\r\nSet-Cookie: visit=remembered; Max-Age=86400; Path=/\r\n"
                  "Content-Length: "
                + QByteArray::number(json.size()) + "\r\nConnection: close\r\n\r\n" + json);
        } else {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
        // Closes only after the pending reply has been written.
        socket->disconnectFromHost();
        // Ends the life of the buffer reference, and keeps a later socket at the same address from
        // inheriting old bytes.
        buffers.remove(socket);
    }

    QTcpServer server;
    QHash<QTcpSocket*, QByteArray> buffers;
};

// Fetches every http URL the program opens, following redirects, as a browser would, and keeps the
// page it ends on.
class StandInBrowser : public QObject
{
    Q_OBJECT

public:
    struct Page
    {
        int status = 0; // 0 when no HTTP answer came
        QByteArray body;
    };
    QList<QUrl> opened;
    // In order of completion, which may differ from the order of opening.
    QList<Page> pages;

    StandInBrowser()
    {
        // The handler is called by name, so open must remain a slot.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~StandInBrowser() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

public slots:
    void open(const QUrl& url)
    {
        opened.append(url);
        // An https URL is recorded but never fetched, so it adds no page.
        if (url.scheme() != QLatin1String("http"))
            return;
        QNetworkReply* reply = network.get(QNetworkRequest(url));
        // By name: Qt frees a functor's slot object on the network's own thread, out of the thread
        // sanitizer's sight.
        connect(reply, SIGNAL(finished()), this, SLOT(keepPage()));
    }

private slots:
    void keepPage()
    {
        // sender() is null unless a signal invoked this slot.
        auto* reply = qobject_cast<QNetworkReply*>(sender());
        if (!reply)
            return;
        // Without an HTTP answer the attribute is invalid and toInt() yields 0.
        pages.append({ reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() });
        // The reply is still emitting its signal here, so deletion waits for the event loop.
        reply->deleteLater();
    }

private:
    QNetworkAccessManager network;
};

} // namespace test_publish_support
