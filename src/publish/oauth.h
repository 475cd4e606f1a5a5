#pragma once

// OAuth 1.0a request signing with HMAC-SHA1 (RFC 5849, RFC 2104).
//
// Parameter lists hold raw values: every name and value is converted to UTF-8 and percent-encoded
// exactly once while signing (unreserved characters of RFC 3986 stay, every other byte becomes
// %XX), so non-ASCII text and reserved characters sign as the services check them. The URL is
// normalised as RFC 5849 asks (lower-case scheme and host, no default port, no fragment) and the
// items of its query take part in the signature.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace Nuvra::Publish {

using QueryPairs = QList<QPair<QString, QString>>;

struct OAuth
{
    QString consumerKey;
    QString consumerSecret;
    QString callback;
    QString token;
    QString verifier;
    QString tokenSecret;
};

enum eOAuthFlags { OAuthToken = 1, OAuthCallback = 2, OAuthVerifier = 4 };

// The value of the Authorization header for a request with these parameters (which are signed but
// written into the header only when their names begin with "oauth_"). A fresh nonce and the
// current time are used.
QByteArray GetOAuthHeader(
    const QueryPairs& params, const QString& url, const QString& method, const OAuth& oauth, int flags);
// The same with a given nonce and time (seconds since 1970 UTC), for reproducible requests.
QByteArray GetOAuthHeader(const QueryPairs& params, const QString& url, const QString& method, const OAuth& oauth,
    int flags, const QString& nonce, qint64 timestamp);

// The Base64 signature. `params` is sorted in place in the order of the signature base string.
// With encodeValues false the values are taken as already percent-encoded.
QString GetOAuthSignature(
    QueryPairs& params, const QString& url, const QString& method, const OAuth& oauth, bool encodeValues);

// The signature base string of RFC 5849 section 3.4.1, for the same arguments.
QByteArray OAuthBaseString(QueryPairs& params, const QString& url, const QString& method, bool encodeValues);

// Base64 text of the HMAC-SHA1 of the message.
QByteArray hmacSha1(const QByteArray& key, const QByteArray& message);

// UTF-8, then every byte but A-Z a-z 0-9 - . _ ~ as %XX (upper-case digits).
QByteArray PercentEncode(const QString& text);

} // namespace Nuvra::Publish
