#pragma once

// Publishing to Flickr: the kept token checked with "flickr.test.login", otherwise the OAuth 1.0a
// sign-in in the user's browser; the photo goes to the upload endpoint as a multipart form whose
// fields carry the OAuth items and their signature, and its XML answer names the photo.

#include "publish/oauth1publisher.h"

namespace Nuvra::Publish {

class FlickrPublisher : public OAuth1Publisher
{
    Q_OBJECT

public:
    enum ePublisherState {
        PreparingImage = 0,
        LoginNeeded = 1,
        CheckingUser = 2,
        RequestingToken = 3,
        SigningIn = 4,
        GettingAccessToken = 5,
        Ready = 6,
        Uploading = 7,
        Published = 8,
    };

    explicit FlickrPublisher(QWidget* parent = nullptr);

    ePublisherState State() const { return state; }
    QString PhotoPage() const { return photoPage; }

    void SetState(const ePublisherState& s);
    // Keeps the failure (with the transport error of a reply that has no status) and enters LoginNeeded.
    void SetError(const QString& text, const QString& reason = QString());
    void GetAccessToken();

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnSignOut() override;

private:
    void requestToken();
    void onUserChecked(const Reply& reply);
    void onRequestToken(const Reply& reply);
    void onAccessToken(const Reply& reply);
    void onUploaded(const Reply& reply);

    QString photoPage;
    ePublisherState state = LoginNeeded;
    QString apiKey;
    QString siteRoot;
    QString apiRoot;
    QString uploadRoot;
    QString photosRoot;
    QString callbackPath;
};

} // namespace Nuvra::Publish
