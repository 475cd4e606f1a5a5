// The Google photo album publisher's reply handling: any status and body (JSON or Atom), in any
// state, ends without a crash in a state of the machine. The first byte picks the state (its top
// bit first signs in a user, so that the album steps have a user id), the second the status, the
// rest is the body; the requests that follow go to a closed loopback port and are never run.

#include "publisherreply.h"

#include "publish/google/picasapublisher.h"

using Nuvra::Publish::PicasaPublisher;

namespace {

class Harness : public PicasaPublisher
{
public:
    Harness()
    {
        Endpoints e;
        const QString closed = QStringLiteral("http://127.0.0.1:9");
        e.authorizeUrl = closed + QStringLiteral("/o/oauth2/auth");
        e.tokenUrl = closed + QStringLiteral("/o/oauth2/token");
        e.userInfoUrl = closed + QStringLiteral("/oauth2/v1/userinfo");
        e.albumFeedPrefix = closed + QStringLiteral("/data/feed/api/user/");
        e.entryPrefix = closed + QStringLiteral("/data/entry/api/user/");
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
    void signInUser()
    {
        feed(RefreshingToken, 200, "{\"access_token\": \"a\"}");
        feed(LoadingUser, 200, "{\"id\": \"1\", \"name\": \"U\"}");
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
        if (data[0] & 0x80)
            dialog.signInUser();
        const QByteArray body(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
        dialog.feed((data[0] & 0x7f) % (PicasaPublisher::Published + 1), publisher_fuzz::statusFrom(data[1]), body);
    }
    publisher_fuzz::dropReleasedReplies();
    return 0;
}
