// The Facebook publisher's reply handling: any status and body, in any state, ends without a
// crash in a state of the machine. The first byte picks the state (its top bit first signs in a
// user with every permission, so that the album and page steps have a user to file under), the
// second the status, the rest is the body; the requests that follow go to a closed loopback port
// and are never run.

#include "publisherreply.h"

#include "publish/facebook/facebookpublisher.h"

using Nuvra::Publish::FacebookPublisher;

namespace {

class Harness : public FacebookPublisher
{
public:
    Harness()
    {
        Endpoints e;
        const QString closed = QStringLiteral("http://127.0.0.1:9");
        e.graphBase = closed + QStringLiteral("/v2.9");
        e.authorizeUrl = closed + QStringLiteral("/dialog/oauth");
        e.tokenUrl = closed + QStringLiteral("/v2.9/oauth/access_token");
        SetEndpoints(e);
    }
    void feed(int stateIndex, int status, const QByteArray& body)
    {
        SetState(ePublisherState(stateIndex));
        auto* reply = new publisher_fuzz::FakeReply(QUrl(QStringLiteral("http://127.0.0.1:9/v2.9/P1/albums")), status, body);
        currentReply = reply;
        OnReplyFinished(reply);
        if (State() < PreparingImage || State() > Published)
            std::abort();
    }
    void signInUser()
    {
        feed(CheckingUser, 200, "{\"name\": \"U\", \"id\": \"U1\"}");
        feed(CheckingPermissions, 200,
            "{\"data\": [{\"permission\": \"public_profile\", \"status\": \"granted\"}, {\"permission\": "
            "\"publish_actions\", \"status\": \"granted\"}, {\"permission\": \"user_photos\", \"status\": "
            "\"granted\"}, {\"permission\": \"manage_pages\", \"status\": \"granted\"}, {\"permission\": "
            "\"publish_pages\", \"status\": \"granted\"}]}");
        feed(LoadingAlbums, 200, "{\"data\": [{\"can_upload\": true, \"id\": \"A1\", \"name\": \"a\"}]}");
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
        dialog.feed((data[0] & 0x7f) % (FacebookPublisher::Published + 1), publisher_fuzz::statusFrom(data[1]), body);
    }
    publisher_fuzz::dropReleasedReplies();
    return 0;
}
