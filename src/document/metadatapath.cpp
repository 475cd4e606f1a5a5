/*
 * Turns a path or value name into bytes and trims a path at both ends; names inside the path are
 * not checked here, so "A//B" passes and its empty name is left to the section walk.
 */
#include "document/metadatapath.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <type_traits>

namespace Nuvra::Document {

namespace {

bool isTrimmed(char c)
{
    // ASCII bytes never occur inside a multi-byte UTF-8 character, so trimming byte by byte cannot
    // split one.
    return c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

QByteArray MetaDataKey(QAnyStringView key)
{
    return key.visit([](auto view) -> QByteArray {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            return view.toUtf8();
        else if constexpr (std::is_same_v<decltype(view), QLatin1StringView>)
            return QString(view).toUtf8();
        else
            return view.isNull() ? QByteArray() : QByteArray(view.data(), view.size());
    });
}

std::optional<QByteArray> GetNativeSecName(QAnyStringView path)
{
    const QByteArray bytes = MetaDataKey(path);
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isTrimmed(bytes[begin]))
        ++begin;
    while (end > begin && isTrimmed(bytes[end - 1]))
        --end;
    // Counted in bytes after trimming: " /TMP/" gives begin 2, end 5 and length 3.
    if (end - begin > MaxSectionPathLength) {
        qCritical("Section path of %lld characters is longer than %d\n", static_cast<long long>(end - begin),
            MaxSectionPathLength);
        return std::nullopt;
    }
    return bytes.mid(begin, end - begin);
}

} // namespace Nuvra::Document
