// Request signing beside the RFC 2202 vectors and oauthlib's signatures, and the query helpers.

#include "publish/oauth.h"
#include "publish/querytext.h"
#include "support/testpaths.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace test_oauth {

using namespace Nuvra::Publish;

TEST(HmacSha1, Rfc2202Vectors)
{
    struct Case
    {
        QByteArray key;
        QByteArray data;
        const char* digestHex;
    };
    QByteArray counting;
    for (char c = 1; c <= 25; ++c)
        counting += c;
    const Case cases[] = {
        { QByteArray(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00" },
        { "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79" },
        { QByteArray(20, '\xaa'), QByteArray(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3" },
        { counting, QByteArray(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da" },
        { QByteArray(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04" },
        { QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
            "aa4ae5e15272d00e95705637ce8a3b55ed402112" },
        { QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
            "e8e99d0f45237d786d6bbaa7965c7808bbff1a91" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(hmacSha1(c.key, c.data), QByteArray::fromHex(c.digestHex).toBase64()) << c.data.constData();

    // A key longer than a block signs as its digest.
    const QByteArray longKey(65, 'k');
    EXPECT_EQ(
        hmacSha1(longKey, "message"), hmacSha1(QCryptographicHash::hash(longKey, QCryptographicHash::Sha1), "message"));
}

// The header's parameters, name to encoded value.
QMap<QString, QString> headerParameters(const QString& header)
{
    EXPECT_TRUE(header.startsWith(QLatin1String("OAuth "))) << header.toStdString();
    QMap<QString, QString> result;
    static const QRegularExpression pair(QStringLiteral("([A-Za-z_]+)=\"([^\"]*)\""));
    auto it = pair.globalMatch(header);
    while (it.hasNext()) {
        const auto match = it.next();
        result.insert(match.captured(1), match.captured(2));
    }
    result.remove(QStringLiteral("realm"));
    return result;
}

struct SigningCase
{
    const char* name;
    QString method;
    QString url;
    QueryPairs pairs;
    OAuth oauth;
    int flags;
};

TEST(OAuthHeader, EqualsOauthlibWithNonAsciiAndReservedText)
{
    OAuth plain;
    plain.consumerKey = QStringLiteral("key");
    plain.consumerSecret = QStringLiteral("secret");
    plain.callback = QStringLiteral("http://127.0.0.1:50123/callback?x=1&y=2");
    plain.token = QStringLiteral("token");
    plain.verifier = QStringLiteral("verifier");
    OAuth reserved = plain;
    reserved.consumerKey = QStringLiteral("k+y/=&%");
    reserved.consumerSecret = QStringLiteral("s&c=r t%");
    reserved.tokenSecret = QStringLiteral("t&s=+/");
    reserved.token = QStringLiteral("tok en~");
    reserved.verifier = QStringLiteral("vé&ri=fier");

    const SigningCase cases[] = {
        { "request token", QStringLiteral("POST"), QStringLiteral("https://api.example.com/oauth/request_token"), {},
            plain, OAuthCallback },
        { "access token", QStringLiteral("POST"), QStringLiteral("https://api.example.com/oauth/access_token"), {},
            reserved, OAuthToken | OAuthCallback | OAuthVerifier },
        { "token and verifier", QStringLiteral("POST"), QStringLiteral("https://api.example.com/oauth/access_token"),
            {}, reserved, OAuthToken | OAuthVerifier },
        { "body with reserved and non-ASCII text", QStringLiteral("POST"),
            QStringLiteral("https://api.example.com/1.1/statuses/update.json"),
            { { QStringLiteral("status"), QStringLiteral("Grüße & \"Küsse\" = 100% ☀ 😀 a+b/c?d#e") },
                { QStringLiteral("name"), QStringLiteral("z") }, { QStringLiteral("name"), QStringLiteral("a") },
                { QStringLiteral("ünï"), QStringLiteral("~-._") }, { QStringLiteral("zero"), QString() } },
            reserved, OAuthToken },
        { "GET with a query and a host to normalise", QStringLiteral("GET"),
            QStringLiteral("HTTPS://API.Example.COM:443/rest?method=photos.get&extras=a%2Cb&text=%C3%A9t%C3%A9"), {},
            plain, OAuthToken },
        { "flags 0", QStringLiteral("GET"), QStringLiteral("http://127.0.0.1:8080/path/"), {}, plain, 0 },
    };

    QJsonArray input;
    std::vector<QByteArray> ours;
    int index = 0;
    for (const SigningCase& c : cases) {
        const QString nonce = QStringLiteral("{6f1e8a0c-%1-4e4b-9c43-6b0d2a1f9e3a}").arg(1000 + index);
        const qint64 time = 1700000000 + index;
        ++index;
        ours.push_back(GetOAuthHeader(c.pairs, c.url, c.method, c.oauth, c.flags, nonce, time));
        QJsonArray pairs;
        for (const auto& [name, value] : c.pairs)
            pairs.append(QJsonArray { name, value });
        input.append(QJsonObject {
            { "method", c.method },
            { "url", c.url },
            { "pairs", pairs },
            { "consumerKey", c.oauth.consumerKey },
            { "consumerSecret", c.oauth.consumerSecret },
            { "token", c.oauth.token },
            { "tokenSecret", c.oauth.tokenSecret },
            { "callback", c.oauth.callback },
            { "verifier", c.oauth.verifier },
            { "flags", c.flags },
            { "nonce", nonce },
            { "timestamp", QString::number(time) },
        });
    }

    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"), { Nuvra::Test::testPath("data", u"/../publish/oauth_reference.py") });
    ASSERT_TRUE(python.waitForStarted()) << "python3 with oauthlib (python3-oauthlib) is needed";
    python.write(QJsonDocument(input).toJson());
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    const QJsonArray reference = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(reference.size(), qsizetype(std::size(cases)));

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto mine = headerParameters(QString::fromLatin1(ours[i]));
        const auto theirs = headerParameters(reference[qsizetype(i)].toString());
        EXPECT_EQ(mine, theirs) << ours[i].constData() << "\n" << reference[qsizetype(i)].toString().toStdString();
        // The header lists the protocol parameters only, the signature last.
        EXPECT_TRUE(ours[i].contains("\", oauth_signature=\"")) << ours[i].constData();
        EXPECT_FALSE(mine.contains(QStringLiteral("status")));
    }
    const int expectedCount[] = { 7, 9, 8, 7, 7, 6 };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(headerParameters(QString::fromLatin1(ours[i])).size(), expectedCount[i]) << cases[i].name;
}

TEST(OAuthHeader, FreshNonceEveryCall)
{
    OAuth oauth;
    oauth.consumerKey = QStringLiteral("key");
    const QueryPairs params { { QStringLiteral("a"), QStringLiteral("1") } };
    const auto first = headerParameters(QString::fromLatin1(
        GetOAuthHeader(params, QStringLiteral("https://h.example/x"), QStringLiteral("GET"), oauth, OAuthToken)));
    const auto second = headerParameters(QString::fromLatin1(
        GetOAuthHeader(params, QStringLiteral("https://h.example/x"), QStringLiteral("GET"), oauth, OAuthToken)));
    EXPECT_NE(first.value("oauth_nonce"), second.value("oauth_nonce"));
    EXPECT_NE(first.value("oauth_signature"), second.value("oauth_signature"));
    // The braces of the nonce are encoded.
    EXPECT_TRUE(first.value("oauth_nonce").startsWith(QLatin1String("%7B")));
    EXPECT_TRUE(first.value("oauth_nonce").endsWith(QLatin1String("%7D")));
}

TEST(OAuthSignature, SortsTheCallersListByEncodedNameThenValue)
{
    QueryPairs params { { QStringLiteral("b"), QStringLiteral("2") }, { QStringLiteral("a"), QStringLiteral("z") },
        { QStringLiteral("a"), QStringLiteral("é") }, { QStringLiteral("a"), QStringLiteral("y") } };
    GetOAuthSignature(params, QStringLiteral("https://h.example/"), QStringLiteral("POST"), OAuth(), true);
    // "%C3%A9" sorts before "y" once encoded.
    const QueryPairs sorted { { QStringLiteral("a"), QStringLiteral("é") },
        { QStringLiteral("a"), QStringLiteral("y") }, { QStringLiteral("a"), QStringLiteral("z") },
        { QStringLiteral("b"), QStringLiteral("2") } };
    EXPECT_EQ(params, sorted);
    // Already encoded values are taken as they stand.
    QueryPairs encoded { { QStringLiteral("q"), QStringLiteral("a%26b") } };
    QueryPairs raw { { QStringLiteral("q"), QStringLiteral("a&b") } };
    EXPECT_EQ(OAuthBaseString(encoded, QStringLiteral("https://h.example/"), QStringLiteral("POST"), false),
        OAuthBaseString(raw, QStringLiteral("https://h.example/"), QStringLiteral("POST"), true));
    EXPECT_EQ(OAuthBaseString(raw, QStringLiteral("https://h.example/"), QStringLiteral("POST"), true),
        QByteArray("POST&https%3A%2F%2Fh.example%2F&q%3Da%2526b"));
}

TEST(QueryText, BuildsAndReadsQueries)
{
    EXPECT_EQ(MakeQueryString({}), QString());
    EXPECT_EQ(
        MakeQueryString({ { QStringLiteral("a b"), QStringLiteral("c&d=e") }, { QStringLiteral("f"), QString() } }),
        QStringLiteral("a b=c&d=e&f="));

    const QUrl url = MakeQueryUrl(QStringLiteral("https://h.example/p"),
        { { QStringLiteral("q"), QStringLiteral("a b") }, { QStringLiteral("é"), QStringLiteral("1") } });
    EXPECT_EQ(url.host(), QStringLiteral("h.example"));
    EXPECT_EQ(GetQueryItems(url),
        (QueryPairs { { QStringLiteral("q"), QStringLiteral("a b") }, { QStringLiteral("é"), QStringLiteral("1") } }));

    struct Case
    {
        QString text;
        QueryPairs pairs;
    };
    const Case cases[] = {
        { QString(), {} },
        { QStringLiteral("a=1&b=2"), { { "a", "1" }, { "b", "2" } } },
        { QStringLiteral("oauth_token=x%2By&oauth_verifier=%C3%A9"),
            { { "oauth_token", "x+y" }, { "oauth_verifier", "é" } } },
        { QStringLiteral("code=abc&state=s%20t"), { { "code", "abc" }, { "state", "s t" } } },
        { QStringLiteral("empty=&=novalue"), { { "empty", "" }, { "", "novalue" } } },
        { QStringLiteral("flag"), { { "flag", "" } } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetQueryItems(c.text), c.pairs) << c.text.toStdString();
}

TEST(QueryText, UnescapesUtf16Escapes)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        { QStringLiteral("plain"), QStringLiteral("plain") },
        { QStringLiteral("\\u00e9t\\u00C9"), QStringLiteral("étÉ") },
        { QStringLiteral("\\ud83d\\ude00"), QStringLiteral("😀") },
        { QStringLiteral("\\u00g1 \\U00e9"), QStringLiteral("\\u00g1 \\U00e9") },
        { QStringLiteral("\\u005Cu0041"), QStringLiteral("\\u0041") },
        { QStringLiteral("\\\" \\/ \\\\"), QStringLiteral("\\\" \\/ \\\\") },
        { QStringLiteral("end\\u00e"), QStringLiteral("end\\u00e") },
        { QStringLiteral("\\u0000x"), QString(QChar(0)) + QStringLiteral("x") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeUtf8(c.text), c.expected) << c.text.toStdString();
}

} // namespace test_oauth
