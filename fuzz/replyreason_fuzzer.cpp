// Why a publisher's request failed, read from any status and body: no crash, no hang, and the
// reason is always one line of bounded length that names the HTTP status of a failure.

#include "publish/replyreason.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Nuvra::Publish::ReplyReason;
    if (size < 2)
        return 0;
    const int status = (data[0] << 8 | data[1]) % 600;
    const QByteArray body(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QString reason = ReplyReason::Of({ status, QString::fromUtf8(body.left(80)), QString::fromUtf8(body), body });
    // A message, a status phrase and the words around them, each cut to the limit.
    if (reason.size() > 2 * ReplyReason::MaxReasonLength + 32)
        std::abort();
    for (const QChar c : reason)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            std::abort();
    if (status != 0 && (status < 200 || status >= 300)
        && !reason.contains(QStringLiteral("HTTP ") + QString::number(status)))
        std::abort();
    if (ReplyReason::Shown(QString::fromUtf8(body)).size() > ReplyReason::MaxReasonLength)
        std::abort();
    return 0;
}
