#pragma once

// Shared ground of the publishers' reply harnesses: an offscreen application with its home in a
// temporary folder and no credential store, and a finished reply with a chosen status and body
// that never touched the network.

#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Fontconfig and GLib keep what the first dialog loads until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libglib-2.0.so\n";
}

namespace publisher_fuzz {

class FakeReply : public QNetworkReply
{
public:
    FakeReply(const QUrl& url, int status, const QByteArray& body)
        : m_body(body)
    {
        setUrl(url);
        if (status != 0)
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setFinished(true);
    }
    void abort() override { }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_body.size() - m_pos);
        if (n <= 0)
            return m_pos >= m_body.size() ? -1 : 0;
        std::memcpy(data, m_body.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_pos = 0;
};

// The statuses a service answers with, and any other.
inline int statusFrom(uint8_t byte)
{
    static const int statuses[] = { 0, 200, 201, 301, 302, 400, 401, 403, 404, 409, 500 };
    constexpr int count = int(sizeof statuses / sizeof statuses[0]);
    return byte < count ? statuses[byte] : 100 + byte;
}

inline void startApplication()
{
    static QTemporaryDir home;
    const QByteArray path = home.path().toLocal8Bit();
    setenv("HOME", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/config").constData(), 1);
    setenv("XDG_CACHE_HOME", (path + "/cache").constData(), 1);
    setenv("XDG_DATA_HOME", (path + "/data").constData(), 1);
    setenv("XDG_RUNTIME_DIR", path.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvra-fuzz-no-bus", 1);
    static int argc = 1;
    static char name[] = "publisher_fuzzer";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv);
}

// Deletes the replies the publisher let go of, without running the network.
inline void dropReleasedReplies()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A publisher that takes a reply in a chosen state, and a small encoded image without waiting.
template <class Publisher> class ReplyHarness : public Publisher
{
public:
    using StateValue = typename Publisher::ePublisherState;

    void feed(int stateIndex, int status, const QByteArray& body, const char* url = "http://127.0.0.1:9/x")
    {
        this->SetState(StateValue(stateIndex));
        auto* reply = new FakeReply(QUrl(QString::fromLatin1(url)), status, body);
        this->currentReply = reply;
        this->OnReplyFinished(reply);
        if (this->State() < Publisher::PreparingImage || this->State() > Publisher::Published)
            std::abort();
    }

protected:
    bool WaitForImage() override
    {
        this->imageData = QByteArrayLiteral("\xff\xd8 fuzz \xff\xd9");
        this->imageFormat = QStringLiteral("jpeg");
        return true;
    }
};

// The application, and a first dialog that loads the fonts once for the whole run.
template <class Harness> void initialize()
{
    startApplication();
    {
        Harness dialog;
        dialog.feed(1, 200, QByteArray());
    }
    dropReleasedReplies();
}

// The first byte picks the state (its top bit first signs a user in where the harness can), the
// second the status, the rest is the body.
template <class Harness> int runOne(const uint8_t* data, size_t size, int states)
{
    if (size < 2)
        return 0;
    {
        Harness dialog;
        if (data[0] & 0x80)
            dialog.signInUser();
        const QByteArray body(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
        dialog.feed((data[0] & 0x7f) % states, statusFrom(data[1]), body);
    }
    dropReleasedReplies();
    return 0;
}

} // namespace publisher_fuzz
