// The Flickr publisher's reply handling in each of its states: any status and body must be read
// without a crash, and every failure leaves the dialog where the user can sign in again.

#include "publisherreplies.h"

#include "publish/flickr/flickrpublisher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Nuvra::Publish::FlickrPublisher;
    return Nuvra::Fuzz::fuzzReplies<FlickrPublisher>("Flickr", FlickrPublisher::Published + 1, data, size);
}
