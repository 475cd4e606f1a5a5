#pragma once

// Feeds a publisher's reply handling: the first input byte picks the state, the next two the HTTP
// status (none for 0), the rest is the body. A fake reply carries them in as the current reply.
// The service's hosts point at a closed loopback port and the offscreen platform opens no browser,
// so nothing leaves the machine. scripts/fuzz.sh runs these with fuzz/publisherreplies.supp: the
// platform's font caches live until the process ends.

#include "quietmessages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Nuvra::Fuzz {

class FakeReply : public QNetworkReply
{
public:
    FakeReply(const QByteArray& body, int status)
        : m_body(body)
    {
        setUrl(QUrl(QStringLiteral("http://127.0.0.1:1/fuzz")));
        if (status > 0)
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        else
            setError(QNetworkReply::ConnectionRefusedError, QStringLiteral("refused"));
        open(QIODevice::ReadOnly);
        setFinished(true);
    }
    void abort() override { }
    qint64 bytesAvailable() const override { return m_body.size() - m_pos + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = qMin(max, qint64(m_body.size()) - m_pos);
        std::memcpy(data, m_body.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_pos = 0;
};

// The application, a private home and the service's hosts on a closed port, once per process.
inline void setUpPublisherFuzzing(const char* service)
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvra-fuzz-no-bus");
    qInstallMessageHandler(quietMessages);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = { name, nullptr };
    static QApplication app(argc, argv);
    QSettings settings(QSettings::UserScope, QStringLiteral("NUVRA"), QStringLiteral("Publish"));
    for (const char* key : { "site", "api", "upload", "photos", "root" })
        settings.setValue(QStringLiteral("Services/%1/%2").arg(QLatin1String(service), QLatin1String(key)),
            QStringLiteral("http://127.0.0.1:1"));
    settings.sync();
}

struct ReplyInput
{
    int state = 0;
    int status = 0;
    QByteArray body;
};

inline ReplyInput readReplyInput(const uint8_t* data, size_t size)
{
    ReplyInput input;
    if (size < 3)
        return input;
    input.state = data[0];
    input.status = (data[1] << 8 | data[2]) % 600;
    input.body = QByteArray(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    return input;
}

// Lets the requests that the handling sent fail against the closed port, and deletes the replies.
inline void settleEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The publisher with a way in for the fake reply: the state is set, the reply handled, and a dialog
// that fell back to Login must say why.
template <class Publisher> class ReplyProbe : public Publisher
{
public:
    void feed(const ReplyInput& input, int states)
    {
        const auto state = typename Publisher::ePublisherState(input.state % states);
        this->SetState(state);
        auto* reply = new FakeReply(input.body, input.status);
        this->currentReply = reply;
        this->OnReplyFinished(reply);
        if (this->State() == Publisher::LoginNeeded && this->ErrorText().isEmpty() && state != Publisher::LoginNeeded)
            std::abort();
    }
};

template <class Publisher> int fuzzReplies(const char* service, int states, const uint8_t* data, size_t size)
{
    static bool ready = (setUpPublisherFuzzing(service), true);
    (void)ready;
    static ReplyProbe<Publisher> probe;
    probe.feed(readReplyInput(data, size), states);
    settleEvents();
    return 0;
}

} // namespace Nuvra::Fuzz
