// The request head that a browser sends to the sign-in listener: any bytes must read without a
// crash, and a target read is always a loopback URL whose query items can be taken in form encoding.

#include "publish/browsersignin.h"
#include "publish/querytext.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray head(reinterpret_cast<const char*>(data), qsizetype(size));
    const QUrl target = Nuvra::Publish::BrowserSignIn::RequestTarget(head);
    if (target.isEmpty())
        return 0;
    if (target.host() != QLatin1String("127.0.0.1") || target.scheme() != QLatin1String("http"))
        std::abort();
    const QByteArray query = target.query(QUrl::FullyEncoded).toLatin1();
    qsizetype decoded = 0;
    for (const auto& [name, value] : Nuvra::Publish::FormQueryItems(query))
        decoded += name.size() + value.size();
    // Decoding never lengthens the text.
    if (decoded > query.size())
        std::abort();
    return 0;
}
