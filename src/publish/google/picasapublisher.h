#pragma once

// Publishing to Google's photo albums: sign-in in the browser with a kept refresh token, the
// user's name, the album feed, the default album (created when the user uploads into it, private
// unless the user chooses wider) and the photo upload with its description.

#include "publish/browserpublisher.h"

#include <QtCore/QList>

class QCheckBox;
class QDomDocument;

namespace Nuvra::Publish {

class PicasaPublisher : public BrowserPublisher
{
    Q_OBJECT

public:
    enum ePublisherState {
        PreparingImage = 0,
        LoginNeeded = 1,
        RefreshingToken = 2,
        SigningIn = 3,
        ExchangingCode = 4,
        LoadingUser = 5,
        LoadingAlbums = 6,
        CreatingAlbum = 7,
        Ready = 8,
        Uploading = 9,
        Published = 10,
    };

    struct AlbumItem
    {
        QString title;
        QString feedUrl; // on the configured album host, from the album's id
        QString id;
        bool toCreate = false; // the default album, made when the user uploads into it
    };

    // The service's addresses and the application's identifiers; tests point them at a stand-in.
    struct Endpoints
    {
        QString clientId = QStringLiteral("408713926554.apps.googleusercontent.com");
        QString clientSecret = QStringLiteral("Rk4tWq9ZbN2xLm7PvC3hJs8D");
        QString authorizeUrl = QStringLiteral("https://accounts.google.com/o/oauth2/auth");
        QString tokenUrl = QStringLiteral("https://accounts.google.com/o/oauth2/token");
        QString userInfoUrl = QStringLiteral("https://www.googleapis.com/oauth2/v1/userinfo");
        QString albumFeedPrefix = QStringLiteral("https://picasaweb.google.com/data/feed/api/user/");
        QString entryPrefix = QStringLiteral("https://picasaweb.google.com/data/entry/api/user/");
        QString photoPagePrefix = QStringLiteral("https://picasaweb.google.com/photos/");
        QString scope
            = QStringLiteral("https://picasaweb.google.com/data/ https://www.googleapis.com/auth/userinfo.profile");
        QStringList cookieDomains { QStringLiteral("picasaweb.google.com"), QStringLiteral("google.com") };
        QStringList linkHosts { QStringLiteral("google.com") };
    };

    static constexpr const char* DefaultAlbumTitle = "NUVRA Software";

    explicit PicasaPublisher(QWidget* parent = nullptr);

    void SetEndpoints(const Endpoints& endpoints);
    ePublisherState State() const { return state; }
    QString PhotoLink() const { return photoLink; }
    const QList<AlbumItem>& Albums() const { return albums; }

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnSignOut() override;

protected:
    void OnAuthorizationCode(const QString& code) override;
    void OnSignInFailed(const QString& error) override;

    void SetState(const ePublisherState& s);
    void SetError(const QString& text, const QString& reason = QString());
    void ExchangeRefreshToken();
    void ExchangeCode();
    void GetUserInfo();
    void CreateDefaultAlbum();
    void UploadImage(const QString& albumFeedUrl);

private:
    QString albumFeedUrl(const QString& albumId) const;
    QString userFeedUrl() const;
    bool parseXml(const QByteArray& body, QDomDocument& document);
    void readAlbums(const QByteArray& body);
    void readCreatedAlbum(const QByteArray& body);
    void readUpload(const QByteArray& body);
    void readTokens(int status, const QByteArray& body);

    Endpoints endpoints;
    QString authorizationCode;
    QString accessToken;
    QString refreshToken;
    QString defaultAlbumId;
    QString userId;
    QString photoLink;
    QString lastAlbum;
    ePublisherState state = LoginNeeded;
    QList<AlbumItem> albums;
    QCheckBox* publicCheck = nullptr;
};

} // namespace Nuvra::Publish
