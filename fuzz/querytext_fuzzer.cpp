// Query texts of sign-in redirects and form replies, and the \uXXXX decoding of reply texts: any
// input must read without a crash, and a query built from the pairs read, in either encoding, must
// give them back.

#include "publish/querytext.h"

#include <QtCore/QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString unescaped = Nuvra::Publish::UnescapeUtf8(text);
    // Decoding never lengthens the text.
    if (unescaped.size() > text.size())
        std::abort();

    Nuvra::Publish::QueryPairs pairs = Nuvra::Publish::GetQueryItems(text);
    const QUrl url = Nuvra::Publish::MakeQueryUrl(QStringLiteral("https://h.example/p"), pairs);
    // Empty items ("&&") are not written; escapes of bytes that are no UTF-8 cannot come back.
    const auto empty
        = [](const QPair<QString, QString>& pair) { return pair.first.isEmpty() && pair.second.isEmpty(); };
    pairs.removeIf(empty);
    Nuvra::Publish::QueryPairs back = Nuvra::Publish::GetQueryItems(url);
    back.removeIf(empty);
    const bool replaced = std::any_of(pairs.begin(), pairs.end(), [](const QPair<QString, QString>& pair) {
        return pair.first.contains(QChar::ReplacementCharacter) || pair.second.contains(QChar::ReplacementCharacter);
    });
    if (!replaced && back != pairs)
        std::abort();
    (void)Nuvra::Publish::MakeQueryString(pairs);

    // Form encoding: every pair read, encoded again with blanks as "+", reads back the same.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Nuvra::Publish::QueryPairs form = Nuvra::Publish::FormQueryItems(bytes);
    QByteArray encoded;
    bool lossy = false;
    for (const auto& [name, value] : form) {
        if (name.size() + value.size() > bytes.size())
            std::abort(); // decoding never lengthens the text
        lossy = lossy || name.contains(QChar::ReplacementCharacter) || value.contains(QChar::ReplacementCharacter);
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += name.toUtf8().toPercentEncoding(" ").replace(' ', '+') + '='
            + value.toUtf8().toPercentEncoding(" ").replace(' ', '+');
    }
    // Without escapes there is no plus left: every "+" is a blank.
    if (!bytes.contains('%'))
        for (const auto& [name, value] : form)
            if (name.contains(QLatin1Char('+')) || value.contains(QLatin1Char('+')))
                std::abort();
    if (!lossy) {
        Nuvra::Publish::QueryPairs again = Nuvra::Publish::FormQueryItems(encoded);
        if (again != form)
            std::abort();
    }
    return 0;
}
