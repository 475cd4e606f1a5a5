#pragma once

// Publishing to Twitter: the kept token checked against the API, otherwise the OAuth 1.0a sign-in
// in the user's browser; the service's photo size and the characters a photo takes from a status
// come from its configuration, read at most once a day, and the status goes out with the photo as
// a multipart form.

#include "publish/oauth1publisher.h"

#include <QtCore/QSize>

namespace Nuvra::Publish {

class TwitterPublisher : public OAuth1Publisher
{
    Q_OBJECT

public:
    static constexpr int StatusLimit = 140;

    enum ePublisherState {
        PreparingImage = 0,
        LoginNeeded = 1,
        CheckingUser = 2,
        LoadingConfiguration = 3,
        RequestingToken = 4,
        SigningIn = 5,
        GettingAccessToken = 6,
        Ready = 7,
        Uploading = 8,
        Published = 9,
    };

    explicit TwitterPublisher(QWidget* parent = nullptr);

    ePublisherState State() const { return state; }
    QString StatusLink() const { return statusLink; }
    int CharactersReserved() const { return charactersReserved; }
    QSize UploadLimit() const { return QSize(maxUploadWidth, maxUploadHeight); }

    // The status as sent: above the limit less the reserved characters, its first characters and
    // "...", cut on whole characters (a surrogate pair is one).
    static QString FitStatus(const QString& text, int reserved);

    void SetState(const ePublisherState& s);
    // Keeps the failure (with the transport error of a reply that has no status) and enters LoginNeeded.
    void SetError(const QString& text, const QString& reason = QString());
    void RetrieveUsername(const QString& json);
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
    void onConfiguration(const Reply& reply);
    void onRequestToken(const Reply& reply);
    void onAccessToken(const Reply& reply);
    void onUploaded(const Reply& reply);

    QString statusLink;
    int charactersReserved = 25;
    ePublisherState state = LoginNeeded;
    QString apiRoot;
    QString callbackPath;
};

} // namespace Nuvra::Publish
