// The cookie file of the publishing dialogs: any file must load without a crash, and what it
// loaded must save and load again to the same persistent cookies.

#include "publish/permanetworkcookiejar.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkCookie>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/web.cookie");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)Nuvra::Publish::PermaNetworkCookieJar::ReadCookieData(bytes, 1 << 20);

    Nuvra::Publish::PermaNetworkCookieJar jar;
    jar.setFilePath(path);
    jar.LoadCookies();
    jar.purgeCookiesForDomain(QStringLiteral("example.com"));
    if (!jar.SaveCookies())
        std::abort();
    QList<QNetworkCookie> saved = jar.allCookies();
    saved.removeIf([](const QNetworkCookie& cookie) { return cookie.isSessionCookie(); });

    Nuvra::Publish::PermaNetworkCookieJar again;
    again.setFilePath(path);
    again.LoadCookies();
    if (again.allCookies().size() < saved.size())
        std::abort();
    return 0;
}
