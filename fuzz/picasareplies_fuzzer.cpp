// The Google photo album publisher's reply handling: any status and body (JSON or Atom), in any
// state, ends without a crash in a state of the machine (see publisherreply.h for the input;
// signing in gives a user id for the album steps); the requests that follow go to a closed
// loopback port and are never run.

#include "publisherreply.h"

#include "publish/google/picasapublisher.h"

using Nuvra::Publish::PicasaPublisher;

namespace {

class Harness : public publisher_fuzz::ReplyHarness<PicasaPublisher>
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
    void signInUser()
    {
        feed(RefreshingToken, 200, "{\"access_token\": \"a\"}");
        feed(LoadingUser, 200, "{\"id\": \"1\", \"name\": \"U\"}");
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
    return publisher_fuzz::runOne<Harness>(data, size, PicasaPublisher::Published + 1);
}
