// The Dropbox publisher's reply handling: any status and body, in any state, ends without a crash
// in a state of the machine. The first byte picks the state, the second the status, the rest is
// the body; the requests that follow go to a closed loopback port and are never run.

#include "publisherreply.h"

#include "publish/dropbox/dropboxpublisher.h"

using Nuvra::Publish::DropboxPublisher;

namespace {

class Harness : public DropboxPublisher
{
public:
    Harness()
    {
        Endpoints e;
        const QString closed = QStringLiteral("http://127.0.0.1:9");
        e.authorizeUrl = closed + QStringLiteral("/oauth2/authorize");
        e.tokenUrl = closed + QStringLiteral("/oauth2/token");
        e.apiHost = e.uploadHost = e.commitHost = closed;
        SetEndpoints(e);
    }
    void feed(int stateIndex, int status, const QByteArray& body)
    {
        SetState(ePublisherState(stateIndex));
        auto* reply = new publisher_fuzz::FakeReply(QUrl(QStringLiteral("http://127.0.0.1:9/x")), status, body);
        currentReply = reply;
        OnReplyFinished(reply);
        if (State() < PreparingImage || State() > Published)
            std::abort();
    }

protected:
    bool WaitForImage() override
    {
        imageData = QByteArrayLiteral("\xff\xd8 fuzz \xff\xd9");
        imageFormat = QStringLiteral("jpeg");
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    publisher_fuzz::startApplication();
    // The first dialog loads the fonts, once for the whole run.
    {
        Harness dialog;
        dialog.feed(1, 200, QByteArray());
    }
    publisher_fuzz::dropReleasedReplies();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    {
        Harness dialog;
        const QByteArray body(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
        dialog.feed(data[0] % (DropboxPublisher::Published + 1), publisher_fuzz::statusFrom(data[1]), body);
    }
    publisher_fuzz::dropReleasedReplies();
    return 0;
}
