// The share menu's names reach their own publisher; any other name makes no dialog.

#include "publish/dropbox/dropboxpublisher.h"
#include "publish/facebook/facebookpublisher.h"
#include "publish/flickr/flickrpublisher.h"
#include "publish/google/picasapublisher.h"
#include "publish/makepublishdialog.h"
#include "publish/tumblr/tumblrpublisher.h"
#include "publish/twitter/twitterpublisher.h"

#include "support/isolatedhome.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace test_makepublishdialog {

using namespace Nuvra::Publish;

TEST(MakePublishDialog, EachMenuNameMakesItsPublisherAndNoOtherNameMakesOne)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    const struct
    {
        const char* name;
        std::function<bool(PublishDialog*)> isExpected; // null: no dialog
    } cases[] = {
        { "Facebook", [](PublishDialog* d) { return dynamic_cast<FacebookPublisher*>(d) != nullptr; } },
        { "Twitter", [](PublishDialog* d) { return dynamic_cast<TwitterPublisher*>(d) != nullptr; } },
        { "Flickr", [](PublishDialog* d) { return dynamic_cast<FlickrPublisher*>(d) != nullptr; } },
        { "Tumblr", [](PublishDialog* d) { return dynamic_cast<TumblrPublisher*>(d) != nullptr; } },
        { "Google+", [](PublishDialog* d) { return dynamic_cast<PicasaPublisher*>(d) != nullptr; } },
        { "Dropbox", [](PublishDialog* d) { return dynamic_cast<DropboxPublisher*>(d) != nullptr; } },
        { "", nullptr },
        { "dropbox", nullptr },
        { "Google", nullptr },
        { "Facebook ", nullptr },
    };
    QWidget parent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PublishDialog> dialog(MakePublishDialog(QString::fromLatin1(c.name), &parent));
        if (!c.isExpected) {
            EXPECT_EQ(dialog, nullptr);
            continue;
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isExpected(dialog.get()));
        EXPECT_EQ(dialog->parentWidget(), &parent);
    }
}

} // namespace test_makepublishdialog
