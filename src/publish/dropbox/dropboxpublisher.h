/*
 * Models one publishing run as a chain of requests, with the state naming the answer awaited.
 * UploadStart opens a session with the first chunk, readChunk moves the offset and picks the next
 * append or the commit, and readFinish either ends the run or asks for a link. The session id,
 * offset and total size are shared by these steps, so one chunk travels at a time and an append
 * needs the start's answer first.
 */
#pragma once

// Publishing to Dropbox: sign-in in the browser, the account's name, the folder tree, a typed
// folder created on demand, the upload session in chunks and, when the user asks for one, a
// shared link.

#include "publish/browserpublisher.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Nuvra::Publish {

class DropboxPublisher : public BrowserPublisher
{
    Q_OBJECT

public:
    // readChunk tells a start's answer from an append's by this state alone, so the state must be
    // set before the reply is handled.
    enum ePublisherState {
        PreparingImage = 0,
        LoginNeeded = 1,
        CheckingUser = 2,
        LoadingFolders = 3,
        SigningIn = 4,
        CreatingFolder = 5,
        CreatingLink = 6,
        Ready = 7,
        StartingUpload = 8,
        AppendingUpload = 9,
        FinishingUpload = 10,
        Published = 11,
    };

    // This is 50 MiB (50 * 1024 * 1024). UploadStart also keeps this much room below the int
    // limit, because the offset moves in whole chunks.
    static constexpr qint64 ChunkSize = 52428800;

    // The service's addresses and the application's key; tests point them at a stand-in.
    struct Endpoints
    {
        QString appKey = QStringLiteral("q8w3n5k2v7d1x4m");
        QString authorizeUrl = QStringLiteral("https://www.dropbox.com/oauth2/authorize");
        QString tokenUrl = QStringLiteral("https://api.dropboxapi.com/oauth2/token");
        QString apiHost = QStringLiteral("https://api.dropboxapi.com");
        // Takes the start and append calls, while the finish call goes to commitHost, so the two
        // can be pointed at different servers.
        QString uploadHost = QStringLiteral("https://content.dropboxapi.com");
        QString commitHost = QStringLiteral("https://content.dropboxapi.com");
        QString cookieDomain = QStringLiteral("dropbox.com");
        QStringList linkHosts { QStringLiteral("dropbox.com") };
    };

    explicit DropboxPublisher(QWidget* parent = nullptr);

    void SetEndpoints(const Endpoints& endpoints);
    ePublisherState State() const { return state; }
    QString SharedLink() const { return sharedLink; }

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnUploadProgress(qint64 bytesSent, qint64 bytesTotal) override;
    void OnSignOut() override;
    virtual void OnTreeItemActivated();
    virtual void OnLineEditChanged(const QString& text);

protected:
    void OnAuthorizationCode(const QString& code) override;
    void OnSignInFailed(const QString& error) override;

    void SetState(const ePublisherState& s);
    void SetError(const QString& text, const QString& reason = QString());
    void ResetTree();
    void GetAccountInfo();
    void GetFoldersTree();
    void UploadStart(const QString& folder);
    void UploadAppend();
    void UploadFinish();
    void GetShareLink(const QString& path);

private:
    QNetworkReply* postJson(const QString& url, const QByteArray& body);
    QNetworkReply* postContent(const QString& url, const QByteArray& argument, const QByteArray& body);
    void readToken(int status, const QByteArray& body);
    void readAccount(int status, const QByteArray& body);
    void readFolders(int status, const QByteArray& body);
    void readCreatedFolder(int status, const QByteArray& body);
    void readChunk(int status, const QByteArray& body, const char* prefix);
    void readFinish(int status, const QByteArray& body);
    void readLink(const QByteArray& body);

    Endpoints endpoints;
    QString accessToken;
    QString sharedLink;
    // Built by UploadStart and sent only in the commit; the link is requested for the path the
    // service returns instead.
    QString uploadPath;
    // Empty from UploadStart until the start's answer supplies it; each later cursor carries it.
    QString sessionId;
    bool freshToken = false;
    qint64 totalSize = 0;
    // Where the next chunk begins. After the last chunk it may lie beyond totalSize.
    qint64 offset = 0;
    QTreeWidget* folderTree = nullptr;
    QLineEdit* pathField = nullptr;
    QCheckBox* linkCheck = nullptr;
    ePublisherState state = LoginNeeded;
};

} // namespace Nuvra::Publish
