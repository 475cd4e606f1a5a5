#include "publish/makepublishdialog.h"

#include "publish/dropbox/dropboxpublisher.h"
#include "publish/facebook/facebookpublisher.h"
#include "publish/flickr/flickrpublisher.h"
#include "publish/google/picasapublisher.h"
#include "publish/tumblr/tumblrpublisher.h"
#include "publish/twitter/twitterpublisher.h"

namespace Nuvra::Publish {

PublishDialog* MakePublishDialog(const QString& service, QWidget* parent)
{
    if (service == QLatin1String("Facebook"))
        return new FacebookPublisher(parent);
    if (service == QLatin1String("Twitter"))
        return new TwitterPublisher(parent);
    if (service == QLatin1String("Flickr"))
        return new FlickrPublisher(parent);
    if (service == QLatin1String("Tumblr"))
        return new TumblrPublisher(parent);
    if (service == QLatin1String("Google+"))
        return new PicasaPublisher(parent);
    if (service == QLatin1String("Dropbox"))
        return new DropboxPublisher(parent);
    return nullptr;
}

} // namespace Nuvra::Publish
