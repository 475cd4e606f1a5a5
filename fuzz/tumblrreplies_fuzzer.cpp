// The Tumblr publisher's reply handling in each of its states: any status and body must be read
// without a crash, and every failure leaves the dialog where the user can sign in again.

#include "publisherreplies.h"

#include "publish/tumblr/tumblrpublisher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Nuvra::Publish::TumblrPublisher;
    return Nuvra::Fuzz::fuzzReplies<TumblrPublisher>("Tumblr", TumblrPublisher::Published + 1, data, size);
}
