/*
 * Models one publishing dialog as a state machine, whose current step sits in `state` and is
 * changed through SetState. Browser sign-in reports back through OnAuthorizationCode or
 * OnSignInFailed, and network answers arrive in OnReplyFinished, with the Retrieve methods taking
 * the reply text. What is loaded ends up in `pages`, where a page holds its own albums and its own
 * token, so an upload target is a page together with one of its albums.
 */
#pragma once

// Publishing to Facebook: sign-in in the browser, the granted permissions, the user's albums and
// the pages the user may post to with their albums, a new album on demand (private unless the
// user chooses wider), and the photo upload with its message.

#include "publish/browserpublisher.h"

#include <QtCore/QHash>

#include <vector>

class QComboBox;

namespace Nuvra::Publish {

class FacebookPublisher : public BrowserPublisher
{
    Q_OBJECT

public:
    enum ePublisherState {
        PreparingImage = 0,
        LoginNeeded = 1,
        CheckingUser = 2,
        CheckingPermissions = 3,
        SigningIn = 4,
        LoadingAlbums = 5,
        LoadingPageAlbums = 6,
        LoadingPages = 7,
        CreatingAlbum = 8,
        Ready = 9,
        Uploading = 10,
        PermissionsNeeded = 11,
        Published = 12,
    };

    // Each value is one bit, so a set of grants fits the `permissions` mask: PublicProfile,
    // PublishActions and UserPhotos together make 1 + 2 + 4 = 7. A new permission must take an
    // unused power of two, the next being 32; a value such as 17 would read as PublicProfile plus
    // PublishPages.
    enum ePermission {
        PublicProfile = 1,
        PublishActions = 2,
        UserPhotos = 4,
        ManagePages = 8,
        PublishPages = 16,
    };

    struct AlbumItem
    {
        QString name;
        QString id; // empty: a separator
    };

    struct PageItem
    {
        QString name;
        QString id;
        QString accessToken;
        std::vector<AlbumItem> albums;
    };

    // The service's addresses and the application's identifier; tests point them at a stand-in.
    struct Endpoints
    {
        QString appId = QStringLiteral("604118273951276");
        QString graphBase = QStringLiteral("https://graph.facebook.com/v2.9");
        QString authorizeUrl = QStringLiteral("https://www.facebook.com/dialog/oauth");
        QString tokenUrl = QStringLiteral("https://graph.facebook.com/v2.9/oauth/access_token");
        QString photoPage = QStringLiteral("https://www.facebook.com/photo.php");
        QString cookieDomain = QStringLiteral("facebook.com");
        QStringList linkHosts { QStringLiteral("facebook.com") };
    };

    explicit FacebookPublisher(QWidget* parent = nullptr);

    void SetEndpoints(const Endpoints& endpoints);
    ePublisherState State() const { return state; }
    QString PhotoLink() const { return photoLink; }
    // Hands out a reference to the live vector, not a copy. Iterators and references into it
    // become invalid once the list is reloaded or grows.
    const std::vector<PageItem>& Pages() const { return pages; }

public slots:
    void reset() override;

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnSignOut() override;
    virtual void OnPageComboChanged(int index);

protected:
    void OnAuthorizationCode(const QString& code) override;
    void OnSignInFailed(const QString& error) override;

    void SetState(const ePublisherState& s);
    void SetError(const QString& text, const QString& reason = QString());
    void AskLogin();
    void GetPermissions();
    void GetPagesList();
    void GetPageAlbumsList(const QString& id, const QString& token);
    void CreateAlbum(const QString& name);
    void UploadImage(const QString& albumId);
    bool RetrieveUsername(const QString& reply);
    bool RetrievePermissions(const QString& reply);
    void RetrievePages(const QString& reply);
    void RetrieveAlbums(const QString& pageId, const QString& reply, bool toFirst);

private:
    bool pagesOn() const;
    int currentPage() const;
    QNetworkReply* graphGet(const QString& path, const QString& token, const QueryPairs& query = {});
    void readReply(const QString& albumsOf, int status, const QString& text);

    Endpoints endpoints;
    QString accessToken;
    QString photoLink;
    QString lastAlbum;
    // The hash holds bare pointers and does not own the replies. Take an entry out before its
    // reply is deleted, because a later reply may be allocated at the same address and would then
    // be matched to the wrong page.
    QHash<QNetworkReply*, QString> pendingAlbumRequests; // reply -> page id
    QString lastPage;
    ePublisherState state = LoginNeeded;
    quint32 permissions = 0;
    bool rerequest = false;
    bool freshToken = false;
    std::vector<PageItem> pages;
    QComboBox* pageCombo = nullptr;
    QComboBox* privacyCombo = nullptr;
};

} // namespace Nuvra::Publish
