/*
 * Each connection collects bytes in `serve` until a whole request is there, then hands it to
 * `answer` and sends back the result. Inside `answer` the test calls one of the Verify methods,
 * which passes the request to one long-lived Python process as a line of JSON and copies its
 * verdict into the request. The request is recorded after that, so `requests` holds the verdict
 * too. The sockets are driven by signals, so the thread that owns the mock needs a running event
 * loop while a client talks to it.
 */
#pragma once

#include "support/testpaths.h"

// A scripted stand-in for an OAuth 1.0a web service on 127.0.0.1, for the publishers' tests. It
// listens as one or more hosts (each a port of its own), counts and records every request, checks
// every signature with oauthlib (through tests/support/oauth1verify.py) and reads multipart bodies
// with a strict parser. The test answers each request in `answer`.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Nuvra::Test {

struct MockFormPart
{
    QByteArray name;
    QByteArray fileName;
    // Tells filename="" from no filename at all; `fileName` is empty in both cases.
    bool hasFileName = false;
    QByteArray contentType;
    QByteArray data;
};

// Filled in two steps: `serve` sets the host, method, URL, headers and body, and `ask` sets the
// last three fields. Until a Verify method has run, the request counts as unsigned, with no
// protocol items.
struct MockRequest
{
    QString host; // the label of the host that received it
    QByteArray method;
    QUrl url;
    // A header sent twice keeps its last value, as each insert replaces the one before.
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
    QJsonObject oauth; // the protocol items that the signature covered
    bool signatureValid = false;
    QString signatureError;
};

// Built by position in `Refuse`, `RedirectToCallback` and `serve`, so the order of the fields
// matters: a new one belongs at the end.
struct MockAnswer
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/plain";
    QByteArray location; // a redirect's target
    bool hangUp = false; // answers with no HTTP at all
};

// Strict multipart/form-data (RFC 7578): the boundary of the header, CRLF everywhere, every part
// with a Content-Disposition of form-data and a quoted name, the closing delimiter last and nothing
// after it. Empty on success, else what was wrong.
inline QString ParseMultipart(const QByteArray& contentType, const QByteArray& body, QList<MockFormPart>& parts)
{
    // After an error the list still holds the parts read before the fault, so look at the returned
    // text first.
    parts.clear();
    const QByteArray prefix = "multipart/form-data; boundary=";
    if (!contentType.startsWith(prefix))
        return QStringLiteral("content type ") + QString::fromLatin1(contentType);
    const QByteArray boundary = contentType.mid(prefix.size());
    // RFC 2046 allows a boundary of 1 to 70 characters.
    if (boundary.isEmpty() || boundary.size() > 70)
        return QStringLiteral("bad boundary");
    const QByteArray delimiter = "--" + boundary;
    if (!body.startsWith(delimiter + "\r\n"))
        return QStringLiteral("body does not open with the boundary");
    const QByteArray separator = "\r\n" + delimiter;
    // Just past the opening delimiter and its CRLF: with boundary "abc" the delimiter "--abc" has
    // 5 bytes, so the first part header starts at 7.
    qsizetype pos = delimiter.size() + 2;
    for (;;) {
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return QStringLiteral("part without a blank line");
        MockFormPart part;
        bool disposition = false;
        // The slice stops before the CRLF that ends the last header, so "A: x\r\nB: y" splits into
        // "A: x\r" and "B: y".
        const QList<QByteArray> lines = body.mid(pos, headEnd - pos).split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Every line but the last ends in CR before the split's LF.
            const bool last = i + 1 == lines.size();
            if (!last && !lines[i].endsWith('\r'))
                return QStringLiteral("bare LF in a part header");
            const QByteArray header = last ? lines[i] : lines[i].chopped(1);
            if (header.contains('\r'))
                return QStringLiteral("bare CR in a part header");
            const qsizetype colon = header.indexOf(':');
            if (colon <= 0)
                return QStringLiteral("malformed part header ") + QString::fromLatin1(header);
            const QByteArray name = header.left(colon).trimmed().toLower();
            const QByteArray value = header.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                if (!value.startsWith("form-data; name=\""))
                    return QStringLiteral("disposition ") + QString::fromLatin1(value);
                // 17 is the length of `form-data; name="`, so the search starts at the first
                // character of the name.
                const qsizetype nameEnd = value.indexOf('"', 17);
                if (nameEnd < 0)
                    return QStringLiteral("unterminated name");
                part.name = value.mid(17, nameEnd - 17);
                const QByteArray rest = value.mid(nameEnd + 1);
                if (!rest.isEmpty()) {
                    // The opening `; filename="` has 12 characters and the closing quote makes 13.
                    // Without the size test the 12 characters alone would pass, their one quote
                    // serving as both opening and closing. A tail of exactly 13 is an empty file
                    // name.
                    if (!rest.startsWith("; filename=\"") || !rest.endsWith('"') || rest.size() < 13)
                        return QStringLiteral("disposition tail ") + QString::fromLatin1(rest);
                    part.fileName = rest.mid(12, rest.size() - 13);
                    if (part.fileName.contains('"'))
                        return QStringLiteral("unescaped quote in a file name");
                    part.hasFileName = true;
                }
                disposition = true;
            } else if (name == "content-type") {
                part.contentType = value;
            } else {
                return QStringLiteral("unexpected part header ") + QString::fromLatin1(name);
            }
        }
        if (!disposition)
            return QStringLiteral("part without a disposition");
        const qsizetype dataStart = headEnd + 4;
        // The CRLF before a delimiter belongs to the delimiter and not to the data. Data that ends
        // in a line break keeps its own, and an empty part gives dataEnd == dataStart.
        const qsizetype dataEnd = body.indexOf(separator, dataStart);
        if (dataEnd < 0)
            return QStringLiteral("part without a closing boundary");
        part.data = body.mid(dataStart, dataEnd - dataStart);
        parts.append(part);
        pos = dataEnd + separator.size();
        // Compares the whole rest of the body, so neither an epilogue nor a missing final CRLF is
        // accepted.
        if (body.mid(pos) == "--\r\n")
            return QString();
        if (body.mid(pos, 2) != "\r\n")
            return QStringLiteral("garbage after a boundary");
        pos += 2;
    }
}

class OAuth1Mock
{
public:
    QString consumerKey;
    QString consumerSecret;
    // The secret of every token the service has handed out.
    QMap<QString, QString> tokenSecrets;
    // In order of completion. A request is appended after `answer` returns, so `Count` called from
    // within `answer` does not include the current one.
    QList<MockRequest> requests;
    // Takes the request by reference so that a Verify call can write its verdict into what is
    // recorded. While it is unset, each request gets a 404.
    std::function<MockAnswer(MockRequest&)> answer;

    OAuth1Mock(const QString& key, const QString& secret)
        : consumerKey(key)
        , consumerSecret(secret)
    {
        checker.start(
            QStringLiteral("/usr/bin/python3"), { Nuvra::Test::testPath("data", u"/../support/oauth1verify.py") });
        // The result is kept because EXPECT_TRUE does not stop the test: `ask` then fails at once
        // with a clear message rather than waiting for a process that never ran.
        checkerStarted = checker.waitForStarted(30000);
        EXPECT_TRUE(checkerStarted) << "python3 with oauthlib (python3-oauthlib) is needed";
    }
    ~OAuth1Mock()
    {
        // Closing its input tells the checker that no more queries come. The wait gives it time to
        // exit, as destroying a running QProcess kills it.
        checker.closeWriteChannel();
        checker.waitForFinished(10000);
    }

    // Listens as another host; its root URL ("http://127.0.0.1:port").
    QString AddHost(const QString& label)
    {
        auto server = std::make_unique<QTcpServer>();
        // Port 0 lets the system pick a free port, so hosts and parallel test runs do not collide.
        EXPECT_TRUE(server->listen(QHostAddress::LocalHost, 0));
        QTcpServer* raw = server.get();
        QObject::connect(raw, &QTcpServer::newConnection, raw, [this, raw, label] {
            // One newConnection signal may stand for several waiting clients, so the queue is
            // drained.
            while (QTcpSocket* socket = raw->nextPendingConnection()) {
                QObject::connect(
                    socket, &QTcpSocket::readyRead, socket, [this, socket, label] { serve(socket, label); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        const QString root = QStringLiteral("http://127.0.0.1:%1").arg(raw->serverPort());
        // `serve` looks the root up by label to build the request's URL, so each host needs a
        // label of its own; a repeated one would replace the earlier root.
        roots.insert(label, root);
        servers.push_back(std::move(server));
        return root;
    }
    QString Root(const QString& label) const { return roots.value(label); }
    QStringList Authorities() const
    {
        QStringList all;
        for (const QString& root : roots)
            all << QUrl(root).authority();
        return all;
    }
    int Count(const QString& label, const QString& path = QString()) const
    {
        int n = 0;
        // The path is compared without its query, so "/a" also counts "/a?x=1".
        for (const MockRequest& request : requests)
            if (request.host == label && (path.isEmpty() || request.url.path() == path))
                ++n;
        return n;
    }

    // Checks the Authorization header's signature over the URL and a form body.
    bool Verify(MockRequest& request)
    {
        QJsonObject query = baseQuery(request);
        query.insert(QStringLiteral("authorization"), QString::fromLatin1(request.headers.value("authorization")));
        query.insert(QStringLiteral("content_type"), QString::fromLatin1(request.headers.value("content-type")));
        query.insert(QStringLiteral("body"), QString::fromUtf8(request.body));
        return ask(query, request);
    }
    // Checks the Authorization header's signature over a form body whose values may be binary.
    bool VerifyBinaryForm(MockRequest& request)
    {
        QJsonObject query = baseQuery(request);
        query.insert(QStringLiteral("authorization"), QString::fromLatin1(request.headers.value("authorization")));
        // Latin-1 maps each byte to one character, U+0000 to U+00FF, so binary values survive the
        // trip through JSON. Decoding as UTF-8 would replace invalid sequences and change the text
        // that was signed.
        query.insert(QStringLiteral("form_body"), QString::fromLatin1(request.body));
        return ask(query, request);
    }
    // Checks a signature over the given items (a form whose fields carry the protocol items).
    bool Verify(MockRequest& request, const QList<QPair<QString, QString>>& items, const QString& signature)
    {
        QJsonObject query = baseQuery(request);
        QJsonArray params;
        // Pairs in an array, not an object, keep the order and any repeated names.
        for (const auto& [name, value] : items)
            params.append(QJsonArray { name, value });
        query.insert(QStringLiteral("params"), params);
        query.insert(QStringLiteral("signature"), signature);
        return ask(query, request);
    }
    // A refusal; a failed signature over a token the service gave out (or over none) is noted in
    // `badSignatures`, as the client signed it wrongly.
    MockAnswer Refuse(MockRequest& request, QStringList& badSignatures, const QByteArray& body) const
    {
        // Comes from the checker's reply, so a Verify method has to run before this; otherwise the
        // token is empty and the request is noted as badly signed.
        const QString token = OAuthItem(request, "oauth_token");
        if (!request.signatureValid && (token.isEmpty() || tokenSecrets.contains(token)))
            badSignatures << request.url.path() + QStringLiteral(": ") + request.signatureError;
        return { 401, body, "application/json", {}, false };
    }
    // The authorisation page's redirect back to the client's callback.
    static MockAnswer RedirectToCallback(const QString& callback, const QString& token, const QString& verifier)
    {
        QUrl back(callback);
        QUrlQuery items;
        items.addQueryItem(QStringLiteral("oauth_token"), token);
        items.addQueryItem(QStringLiteral("oauth_verifier"), verifier);
        back.setQuery(items);
        return { 302, {}, "text/plain", back.toEncoded(), false };
    }
    QString OAuthItem(const MockRequest& request, const char* name) const
    {
        return request.oauth.value(QLatin1String(name)).toString();
    }

private:
    QJsonObject baseQuery(const MockRequest& request) const
    {
        QJsonObject secrets;
        // The whole table goes along with each query, so a token added while answering one request
        // is known when the next is checked.
        for (auto it = tokenSecrets.begin(); it != tokenSecrets.end(); ++it)
            secrets.insert(it.key(), it.value());
        return { { QStringLiteral("method"), QString::fromLatin1(request.method) },
            { QStringLiteral("uri"), QString::fromUtf8(request.url.toEncoded()) },
            { QStringLiteral("consumer_key"), consumerKey }, { QStringLiteral("consumer_secret"), consumerSecret },
            { QStringLiteral("secrets"), secrets } };
    }

    bool ask(const QJsonObject& query, MockRequest& request)
    {
        if (!checkerStarted) {
            request.signatureError = QStringLiteral("no signature checker");
            return false;
        }
        // Compact JSON contains no raw line breaks, so the newline marks the end of the query.
        checker.write(QJsonDocument(query).toJson(QJsonDocument::Compact) + '\n');
        // A read may bring only part of the line, hence the loop. The wait blocks this thread
        // without running the event loop, and the 30 seconds apply to each wait, not to the whole
        // reply.
        while (!checker.canReadLine())
            if (!checker.waitForReadyRead(30000)) {
                request.signatureError = QStringLiteral("the checker did not answer: ")
                    + QString::fromUtf8(checker.readAllStandardError());
                return false;
            }
        // A reply that is not a JSON object yields an empty one, which reads as an invalid
        // signature with no error text.
        const QJsonObject reply = QJsonDocument::fromJson(checker.readLine()).object();
        request.oauth = reply.value(QStringLiteral("oauth")).toObject();
        request.signatureValid = reply.value(QStringLiteral("valid")).toBool();
        request.signatureError = reply.value(QStringLiteral("error")).toString();
        return request.signatureValid;
    }

    void serve(QTcpSocket* socket, const QString& label)
    {
        // readyRead can fire for any fragment, so the bytes gather here per socket and the head is
        // parsed afresh on each call until the request is complete.
        QByteArray& buffer = buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        MockRequest request;
        request.host = label;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line's CRLF CRLF: a head of 100 bytes with a Content-Length of 20
        // needs 124 bytes.
        if (buffer.size() < headEnd + 4 + length)
            return;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        // The request line carries only the path and query; the host's root in front gives the
        // absolute URL that the signature is checked against.
        request.url = QUrl::fromEncoded(roots.value(label).toLatin1() + requestLine.value(1));
        request.body = buffer.mid(headEnd + 4, length);
        // `buffer` refers into the hash, so the body has to be copied out before the entry goes.
        buffers.remove(socket);

        const MockAnswer reply = answer ? answer(request) : MockAnswer { 404, {}, "text/plain", {}, false };
        requests.append(request);
        if (reply.hangUp) {
            // Not HTTP: the client gives up without a status (an abort alone would be retried).
            socket->write("SSH-2.0-not-a-web-server\r\n\r\n");
            // Closes only once the pending bytes are written, so the client still receives them.
            socket->disconnectFromHost();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Mock\r\nContent-Type: " + reply.contentType
            + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
        if (!reply.location.isEmpty())
            head += "Location: " + reply.location + "\r\n";
        socket->write(head + "\r\n" + reply.body);
        socket->disconnectFromHost();
    }

    QProcess checker;
    bool checkerStarted = false;
    std::vector<std::unique_ptr<QTcpServer>> servers;
    QMap<QString, QString> roots;
    QHash<QTcpSocket*, QByteArray> buffers;
};

} // namespace Nuvra::Test
