// The Dropbox publisher's reply handling: any status and body, in any state, ends without a crash
// in a state of the machine (see publisherreply.h for the input); the requests that follow go to a
// closed loopback port and are never run.

#include "publisherreply.h"

#include "publish/dropbox/dropboxpublisher.h"

using Nuvra::Publish::DropboxPublisher;

namespace {

class Harness : public publisher_fuzz::ReplyHarness<DropboxPublisher>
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
    // A signed-in account with a listed folder.
    void signInUser()
    {
        feed(CheckingUser, 200, "{\"name\": {\"display_name\": \"U\"}}");
        feed(LoadingFolders, 200, "{\"entries\": [{\".tag\": \"folder\", \"path_display\": \"/a\"}]}");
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
    return publisher_fuzz::runOne<Harness>(data, size, DropboxPublisher::Published + 1);
}
