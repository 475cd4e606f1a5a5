/*
 * Plays the server side of HTTP on a free local port, within the event loop of the thread it lives
 * in, so a test must keep that loop running for anything to be answered. Bytes are gathered per
 * socket until a request is complete, then the request is recorded, routed to the sign-in page,
 * the token endpoint or the test's handler, and answered once before the connection closes. The
 * sign-in page stores the challenge that the token endpoint later checks, so the two must be
 * visited in that order.
 */
#pragma once

// A scripted web service on 127.0.0.1 for the publishers' tests: every request is recorded (method,
// path, query, headers, the body or, for large bodies, its size and digest) and answered by the
// test's handler. An OAuth 2 authorisation page and token endpoint are built in: the page
// redirects to the client's redirect URI with a code and the client's state (or a wrong or missing
// state, as the test asks), and the token endpoint checks the PKCE verifier.

#include <QtCore/QCryptographicHash>
#include <QtCore/QHash>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>

namespace Nuvra::Test {

struct ServiceRequest
{
    QByteArray method;
    QString path;
    QUrlQuery query;
    // The target as it was sent, still percent-encoded, for tests that check the encoding itself;
    // path holds the parsed form.
    QString rawTarget;
    // A name sent twice keeps its last value, since insert replaces.
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body; // whole when at most KeptBody bytes
    qint64 bodySize = 0;
    QByteArray bodyDigest; // SHA-1 of the whole body
    // The name must be given in lower case to match; an absent header gives an empty array.
    QByteArray header(const char* name) const { return headers.value(QByteArray(name)); }
};

struct ServiceReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    // Closes the connection without an answer: the reply has no HTTP status.
    bool silent = false;
    // Answers this much later, so that replies can arrive out of order.
    int delayMs = 0;
};

class ScriptedService : public QObject
{
    Q_OBJECT

public:
    // 1048576 bytes. A body one byte longer is recorded, and shown to the handler, with an empty
    // body field, so large uploads are checked by bodySize and bodyDigest.
    static constexpr qint64 KeptBody = 1 << 20;
    enum StateMode { EchoState, WrongState, NoState };

    // Answers every request but the built-in sign-in; unset: 404.
    std::function<ServiceReply(const ServiceRequest&)> handler;
    // In the order the requests were completed, sign-in and silent ones included.
    QList<ServiceRequest> requests;
    QString authorizePath = QStringLiteral("/oauth2/authorize");
    QString tokenPath = QStringLiteral("/oauth2/token");
    QString token = QStringLiteral("T0KEN-7d2e9a-bearer-only");
    QString refreshToken;
    QString code = QStringLiteral("C0DE-5150");
    StateMode stateMode = EchoState;
    QString sentState;
    QString challenge;
    QString challengeMethod;
    bool verifierMatched = false;
    int tokenRequests = 0;

    ScriptedService()
    {
        // Port 0 lets the system choose a free port, so services can run side by side; base()
        // reads the port back.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // A client may leave before its request is complete, and this drops the bytes it
                // left behind. The pointer serves only as a key here, as the socket is already
                // being destroyed.
                connect(socket, &QObject::destroyed, this, [this, socket] { pending.remove(socket); });
            }
        });
    }

    ~ScriptedService() override
    {
        // The connections go while the table they update still exists.
        qDeleteAll(server.findChildren<QTcpSocket*>());
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

    // Compares the path alone, without the query, and returns copies.
    QList<ServiceRequest> requestsTo(const QString& path) const
    {
        QList<ServiceRequest> found;
        for (const ServiceRequest& r : requests)
            if (r.path == path)
                found.append(r);
        return found;
    }

    static ServiceReply json(const QByteArray& body, int status = 200, int delayMs = 0)
    {
        return { status, body, "application/json", {}, false, delayMs };
    }

private:
    // Bytes of one unfinished request. headEnd is the offset of the blank line that ends the head,
    // or -1 until it has arrived; length stays 0 when no Content-Length is sent.
    struct Incoming
    {
        QByteArray data;
        qsizetype headEnd = -1;
        qint64 length = 0;
    };

    // Runs at each readyRead, so a request may take many calls. For "POST /a HTTP/1.1",
    // "Content-Length: 5" and the body "hello", headEnd is 35 and the request is complete at 35 +
    // 4 + 5 = 44 bytes.
    void serve(QTcpSocket* socket)
    {
        Incoming& in = pending[socket];
        in.data += socket->readAll();
        if (in.headEnd < 0) {
            in.headEnd = in.data.indexOf("\r\n\r\n");
            if (in.headEnd < 0)
                return;
            for (const QByteArray& line : in.data.left(in.headEnd).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    in.length = line.mid(15).trimmed().toLongLong();
        }
        if (in.data.size() < in.headEnd + 4 + in.length)
            return;

        ServiceRequest request;
        const QList<QByteArray> lines = in.data.left(in.headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.rawTarget = QString::fromLatin1(requestLine.value(1));
        const QUrl target(base() + request.rawTarget);
        request.path = target.path();
        request.query = QUrlQuery(target);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const QByteArray body = in.data.mid(in.headEnd + 4, in.length);
        request.bodySize = body.size();
        request.bodyDigest = QCryptographicHash::hash(body, QCryptographicHash::Sha1);
        if (body.size() <= KeptBody)
            request.body = body;
        // Ends the life of the reference in, so everything needed from it has been copied out by
        // now.
        pending.remove(socket);
        // Recorded before the reply is made, so a handler already finds the current request last
        // in the list.
        requests.append(request);

        ServiceReply reply;
        // The sign-in paths are matched first; the handler never sees them unless the test changes
        // these paths.
        if (request.path == authorizePath)
            reply = authorize(request);
        else if (request.path == tokenPath)
            reply = exchange(request);
        else if (handler)
            reply = handler(request);
        else
            reply = { 404, QByteArray(), "text/plain", {}, false };
        if (reply.silent) {
            if (reply.delayMs > 0)
                QTimer::singleShot(reply.delayMs, socket, [socket] { socket->abort(); });
            else
                socket->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status)
            + " Scripted\r\nContent-Type: " + reply.contentType
            + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        const QByteArray answer = head + "\r\n" + reply.body;
        // With the socket as context, the answer is dropped if the socket is destroyed first.
        // Other requests are served during the delay, so a reply held for 200 ms arrives after a
        // quick one asked for later. disconnectFromHost sends what is still buffered before it
        // closes.
        QTimer::singleShot(reply.delayMs, socket, [socket, answer] {
            socket->write(answer);
            socket->disconnectFromHost();
        });
    }

    // Stands for a user who consents at once: the answer is a 302 back to the client's redirect
    // URI. The state and challenge are kept for the test and for exchange(), and each new visit
    // overwrites them.
    ServiceReply authorize(const ServiceRequest& request)
    {
        sentState = request.query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        challenge = request.query.queryItemValue(QStringLiteral("code_challenge"));
        challengeMethod = request.query.queryItemValue(QStringLiteral("code_challenge_method"));
        QUrl back(request.query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("code"), code);
        // The state was decoded fully, so it is encoded again: a literal "%41" in it would
        // otherwise come back as "A". NoState adds no item.
        if (stateMode == EchoState)
            query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(sentState)));
        else if (stateMode == WrongState)
            query.addQueryItem(QStringLiteral("state"), QStringLiteral("not-the-one-sent"));
        back.setQuery(query);
        return { 302, QByteArray(), "text/html", { { "Location", back.toEncoded() } }, false };
    }

    // Handles both grants and counts every attempt, refused ones too.
    ServiceReply exchange(const ServiceRequest& request)
    {
        ++tokenRequests;
        const QUrlQuery form(QString::fromUtf8(request.body));
        if (form.queryItemValue(QStringLiteral("grant_type")) == QLatin1String("refresh_token")) {
            // With refreshToken left empty, each refresh is refused with invalid_grant, as for a
            // session that has ended.
            const bool ok = !refreshToken.isEmpty()
                && form.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded) == refreshToken;
            return ok ? json("{\"access_token\": \"" + token.toLatin1() + "\", \"expires_in\": 3600}")
                      : json("{\"error\": \"invalid_grant\"}", 400);
        }
        const QByteArray verifier = form.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded).toLatin1();
        // The S256 rule of PKCE: the challenge is the unpadded base64url form of the verifier's
        // SHA-256, 43 characters for 32 bytes. The method the client named is only recorded, in
        // challengeMethod.
        verifierMatched = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                              .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
            == challenge.toLatin1();
        // A wrong code gets the same refusal as a wrong verifier; verifierMatched tells the two
        // apart.
        if (!verifierMatched || form.queryItemValue(QStringLiteral("code")) != code)
            return json("{\"error\": \"invalid_grant\"}", 400);
        QByteArray answer = "{\"access_token\": \"" + token.toLatin1() + "\", \"token_type\": \"bearer\"";
        // A refresh token is handed out only when the test has set one.
        if (!refreshToken.isEmpty())
            answer += ", \"refresh_token\": \"" + refreshToken.toLatin1() + "\"";
        return json(answer + "}");
    }

    QTcpServer server;
    QHash<QTcpSocket*, Incoming> pending;
};

} // namespace Nuvra::Test
