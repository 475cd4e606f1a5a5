#include "publish/oauth.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>

#include <algorithm>

namespace Nuvra::Publish {

namespace {

constexpr int kHmacBlock = 64;

struct EncodedPair
{
    QByteArray name;
    QByteArray value;
    int index; // into the caller's list
};

// Scheme and host in lower case, default ports dropped, an empty path as "/", no query or fragment.
QByteArray normalisedUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    QString text = scheme + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower();
    const int port = url.port();
    if (port != -1 && !(scheme == QLatin1String("http") && port == 80)
        && !(scheme == QLatin1String("https") && port == 443))
        text += QLatin1Char(':') + QString::number(port);
    const QString path = url.path(QUrl::FullyEncoded);
    text += path.isEmpty() ? QStringLiteral("/") : path;
    return text.toUtf8();
}

} // namespace

QByteArray PercentEncode(const QString& text)
{
    return text.toUtf8().toPercentEncoding();
}

QByteArray hmacSha1(const QByteArray& key, const QByteArray& message)
{
    QByteArray block = key.size() > kHmacBlock ? QCryptographicHash::hash(key, QCryptographicHash::Sha1) : key;
    block.resize(kHmacBlock, '\0');
    QByteArray inner(kHmacBlock, '\x36');
    QByteArray outer(kHmacBlock, '\x5c');
    for (int i = 0; i < kHmacBlock; ++i) {
        inner[i] = char(inner[i] ^ block[i]);
        outer[i] = char(outer[i] ^ block[i]);
    }
    const QByteArray innerDigest = QCryptographicHash::hash(inner + message, QCryptographicHash::Sha1);
    return QCryptographicHash::hash(outer + innerDigest, QCryptographicHash::Sha1).toBase64();
}

QByteArray OAuthBaseString(QueryPairs& params, const QString& url, const QString& method, bool encodeValues)
{
    const QUrl parsed(url);
    std::vector<EncodedPair> encoded;
    encoded.reserve(size_t(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const auto& [name, value] = params[i];
        encoded.push_back({ PercentEncode(name), encodeValues ? PercentEncode(value) : value.toUtf8(), i });
    }
    // The items of the URL's query are signed too (RFC 5849 section 3.4.1.3.1).
    const auto queryItems = QUrlQuery(parsed).queryItems(QUrl::FullyDecoded);
    std::vector<EncodedPair> fromQuery;
    for (const auto& [name, value] : queryItems)
        fromQuery.push_back({ PercentEncode(name), PercentEncode(value), -1 });

    std::vector<EncodedPair> all = encoded;
    all.insert(all.end(), fromQuery.begin(), fromQuery.end());
    const auto byBytes = [](const EncodedPair& a, const EncodedPair& b) {
        return a.name != b.name ? a.name < b.name : a.value < b.value;
    };
    std::stable_sort(all.begin(), all.end(), byBytes);

    // The caller sees its own pairs in the signed order.
    QueryPairs sorted;
    sorted.reserve(params.size());
    for (const EncodedPair& pair : all)
        if (pair.index >= 0)
            sorted.append(params[pair.index]);
    params = sorted;

    QByteArray text;
    for (const EncodedPair& pair : all) {
        if (!text.isEmpty())
            text += '&';
        text += pair.name + '=' + pair.value;
    }
    return method.toUpper().toUtf8() + '&' + normalisedUrl(parsed).toPercentEncoding() + '&' + text.toPercentEncoding();
}

QString GetOAuthSignature(
    QueryPairs& params, const QString& url, const QString& method, const OAuth& oauth, bool encodeValues)
{
    const QByteArray base = OAuthBaseString(params, url, method, encodeValues);
    const QByteArray key = PercentEncode(oauth.consumerSecret) + '&' + PercentEncode(oauth.tokenSecret);
    return QString::fromLatin1(hmacSha1(key, base));
}

QByteArray GetOAuthHeader(const QueryPairs& params, const QString& url, const QString& method, const OAuth& oauth,
    int flags, const QString& nonce, qint64 timestamp)
{
    QueryPairs list = params;
    list.append({ QStringLiteral("oauth_consumer_key"), oauth.consumerKey });
    list.append({ QStringLiteral("oauth_nonce"), nonce });
    list.append({ QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1") });
    list.append({ QStringLiteral("oauth_timestamp"), QString::number(timestamp) });
    list.append({ QStringLiteral("oauth_version"), QStringLiteral("1.0") });
    if (flags & OAuthToken)
        list.append({ QStringLiteral("oauth_token"), oauth.token });
    if (flags & OAuthCallback)
        list.append({ QStringLiteral("oauth_callback"), oauth.callback });
    if (flags & OAuthVerifier)
        list.append({ QStringLiteral("oauth_verifier"), oauth.verifier });

    const QString signature = GetOAuthSignature(list, url, method, oauth, true);
    list.append({ QStringLiteral("oauth_signature"), signature });

    QByteArray header("OAuth ");
    bool first = true;
    for (const auto& [name, value] : list) {
        if (!name.startsWith(QLatin1String("oauth_")))
            continue;
        if (!first)
            header += ", ";
        first = false;
        header += PercentEncode(name) + "=\"" + PercentEncode(value) + '"';
    }
    return header;
}

QByteArray GetOAuthHeader(
    const QueryPairs& params, const QString& url, const QString& method, const OAuth& oauth, int flags)
{
    return GetOAuthHeader(
        params, url, method, oauth, flags, QUuid::createUuid().toString(), QDateTime::currentSecsSinceEpoch());
}

} // namespace Nuvra::Publish
