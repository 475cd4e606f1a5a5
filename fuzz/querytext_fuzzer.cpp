// Query texts of sign-in redirects and form replies, and the \uXXXX decoding of reply texts: any
// input must read without a crash, and a query built from the pairs read must give them back.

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
    return 0;
}
