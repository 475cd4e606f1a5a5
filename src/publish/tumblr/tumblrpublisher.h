#pragma once

// Publishing to Tumblr: the OAuth 1.0a sign-in in the user's browser, the user's name and blogs
// from "user/info", and a photo post whose image bytes travel percent-encoded in a signed form.

#include "publish/oauth1publisher.h"

namespace Nuvra::Publish {

class TumblrPublisher : public OAuth1Publisher
{
    Q_OBJECT

public:
    // The longest percent-encoded image the service takes.
    static constexpr qsizetype MaxEncodedImage = 10 * 1024 * 1024;

    enum ePublisherState {
        PreparingImage = 0,
        LoginNeeded = 1,
        CheckingUser = 2,
        RequestingToken = 3,
        SigningIn = 4,
        GettingAccessToken = 5,
        LoadingUser = 6,
        Ready = 7,
        Uploading = 8,
        Published = 9,
    };

    explicit TumblrPublisher(QWidget* parent = nullptr);

    ePublisherState State() const { return state; }
    QString PostLink() const { return postLink; }
    QStringList Blogs() const { return blogs; }

    void SetState(const ePublisherState& s);
    // Keeps the failure (with the transport error of a reply that has no status) and enters LoginNeeded.
    void SetError(const QString& text, const QString& reason = QString());
    void GetAccessToken();
    void RetrieveUserdata(const QString& reply);

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnSignOut() override;

private:
    void requestToken();
    void requestUser(ePublisherState next);
    void onUser(const Reply& reply, const char* noBlogs);
    void onRequestToken(const Reply& reply);
    void onAccessToken(const Reply& reply);
    void onPosted(const Reply& reply);

    QString postLink;
    QString lastBlog;
    QStringList blogs;
    ePublisherState state = LoginNeeded;
    QString siteRoot;
    QString apiRoot;
    QString callbackPath;
};

} // namespace Nuvra::Publish
