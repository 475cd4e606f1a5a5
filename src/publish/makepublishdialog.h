#pragma once

// The one place that knows which publisher serves which name of the share menu, so that the
// main window needs none of the publishers' headers.

#include <QtCore/QString>

class QWidget;

namespace Nuvra::Publish {

class PublishDialog;

// The publish dialog for a service name of the share menu ("Facebook", "Twitter", "Flickr",
// "Tumblr", "Google+", "Dropbox"), owned by parent; null for a name no publisher serves.
PublishDialog* MakePublishDialog(const QString& service, QWidget* parent);

} // namespace Nuvra::Publish
