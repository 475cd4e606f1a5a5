#pragma once

// Query strings from name and value pairs and back, and the decoding of the \uXXXX escapes in text
// taken from JSON replies.

#include "publish/oauth.h"

#include <QtCore/QUrl>

#include <initializer_list>

namespace Nuvra::Publish {

// Joins "name=value" with "&"; nothing is encoded.
QString MakeQueryString(const QueryPairs& pairs);
QString MakeQueryString(std::initializer_list<QPair<QString, QString>> pairs);
// The URL with these query items; QUrl encodes them.
QUrl MakeQueryUrl(const QString& url, const QueryPairs& pairs);
QUrl MakeQueryUrl(const QString& url, std::initializer_list<QPair<QString, QString>> pairs);
// The decoded items of a query text ("a=1&b=2") or of a URL's query.
QueryPairs GetQueryItems(const QString& query);
QueryPairs GetQueryItems(const QUrl& url);
// The items of an encoded query in form encoding, as a redirect to us carries them: "+" is a blank
// and "%2B" a plus; escapes that are no UTF-8 become replacement characters.
QueryPairs FormQueryItems(const QByteArray& encoded);
// Every backslash, "u" and four hexadecimal digits becomes that UTF-16 code unit; a decoded
// character is never decoded again.
QString UnescapeUtf8(const QString& text);

} // namespace Nuvra::Publish
