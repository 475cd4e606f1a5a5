// The Facebook publisher's reply handling: any status and body, in any state, ends without a
// crash in a state of the machine (see publisherreply.h for the input; signing in gives a user
// with every permission, so that the album and page steps have a user to file under); the
// requests that follow go to a closed loopback port and are never run.

#include "publisherreply.h"

#include "publish/facebook/facebookpublisher.h"

using Nuvra::Publish::FacebookPublisher;

namespace {

class Harness : public publisher_fuzz::ReplyHarness<FacebookPublisher>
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
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    publisher_fuzz::initialize<Harness>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return publisher_fuzz::runOne<Harness>(data, size, FacebookPublisher::Published + 1);
}
