/*
 * Builds query strings and URLs from pairs, and splits them again. The list and text overloads
 * convert their argument and hand it to the main ones. The two readers differ on "+":
 * GetQueryItems leaves it alone, FormQueryItems turns it into a blank, so the source of the text
 * decides which to call.
 */
#include "publish/querytext.h"

#include <QtCore/QUrlQuery>

namespace Nuvra::Publish {

QString MakeQueryString(const QueryPairs& pairs)
{
    QString text;
    for (const auto& [name, value] : pairs) {
        // Each pair adds at least "=", so the text is empty only before the first one.
        if (!text.isEmpty())
            text += QLatin1Char('&');
        text += name + QLatin1Char('=') + value;
    }
    return text;
}

QString MakeQueryString(std::initializer_list<QPair<QString, QString>> pairs)
{
    // Naming QueryPairs selects the overload above; the bare list would call this one again.
    return MakeQueryString(QueryPairs(pairs));
}

QUrl MakeQueryUrl(const QString& url, const QueryPairs& pairs)
{
    // QUrlQuery takes a "%" followed by two hex digits as already encoded; the pairs are plain text.
    QueryPairs plain;
    plain.reserve(pairs.size());
    for (const auto& [name, value] : pairs) {
        // Without this, a plain value "50%41" would arrive as "50A"; as "50%2541" it decodes back
        // to what was given.
        plain.append({ QString(name).replace(QLatin1Char('%'), QLatin1String("%25")),
            QString(value).replace(QLatin1Char('%'), QLatin1String("%25")) });
    }
    QUrl result(url);
    QUrlQuery query;
    query.setQueryDelimiters(QLatin1Char('='), QLatin1Char('&'));
    query.setQueryItems(plain);
    result.setQuery(query);
    return result;
}

QUrl MakeQueryUrl(const QString& url, std::initializer_list<QPair<QString, QString>> pairs)
{
    return MakeQueryUrl(url, QueryPairs(pairs));
}

QueryPairs GetQueryItems(const QUrl& url)
{
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

QueryPairs GetQueryItems(const QString& query)
{
    if (query.isEmpty())
        return {};
    // The host is only a carrier that lets QUrl parse the text; nothing is requested from it.
    return GetQueryItems(QUrl(QStringLiteral("http://query.invalid/?") + query));
}

QueryPairs FormQueryItems(const QByteArray& encoded)
{
    QueryPairs pairs;
    // Splitting comes before decoding, so an escaped "%26" or "%3D" stays part of its name or
    // value.
    for (QByteArray text : encoded.split('&')) {
        if (text.isEmpty())
            continue;
        // The blanks first: a "+" that an escape gives is a plus.
        text.replace('+', ' ');
        // Only the first "=" separates: "a=b=c" gives "b=c" for "a", and a lone "a" gets an empty
        // value.
        const qsizetype equals = text.indexOf('=');
        const QByteArray name = equals < 0 ? text : text.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : text.mid(equals + 1);
        pairs.append({ QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
            QString::fromUtf8(QByteArray::fromPercentEncoding(value)) });
    }
    return pairs;
}

QString UnescapeUtf8(const QString& text)
{
    // One pass: the text after a decoded escape is read on from the original.
    const auto isHex = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        if (text[i] == QLatin1Char('\\') && i + 6 <= size && text[i + 1] == QLatin1Char('u') && isHex(text[i + 2])
            && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5])) {
            result += QChar(char16_t(QStringView(text).mid(i + 2, 4).toUInt(nullptr, 16)));
            i += 6;
        } else {
            result += text[i];
            ++i;
        }
    }
    return result;
}

} // namespace Nuvra::Publish
