#pragma once

// The common ground of the publishers that sign in with OAuth 2 in the user's browser: the
// authorisation-code flow with PKCE and a state through BrowserSignIn, the token request, bearer
// requests, the reading of replies and the dialog's size per state. Tokens travel only in the
// "Authorization" header, never in a URL.

#include "publish/browsersignin.h"
#include "publish/publishdialog.h"
#include "publish/replyreason.h"

#include <QtNetwork/QNetworkRequest>

class QNetworkReply;

namespace Nuvra::Publish {

class JsonItem;

class BrowserPublisher : public PublishDialog
{
    Q_OBJECT

public:
    explicit BrowserPublisher(QWidget* parent = nullptr);

    // A reply's HTTP status; 0 when it has none (no connection, a refused certificate).
    static int ReplyStatus(QNetworkReply* reply);
    // A JSON string's escaped text as plain text: every escape of RFC 8259 decoded.
    static QString JsonText(const QString& escaped);
    // The plain text of a member of a JSON object; empty when absent.
    static QString MemberText(const JsonItem* item, const QString& name);
    // Opens the link in the user's browser only when it is https on one of the service's hosts.
    bool OpenServiceLink(const QUrl& url) const;

protected:
    // Listens for the redirect and opens the authorisation page in the browser; the redirect's
    // code arrives at OnAuthorizationCode, a refusal or a foreign redirect at OnSignInFailed.
    bool StartBrowserSignIn(const QString& authorizeUrl, const QString& clientId, const QString& scope,
        const QString& callbackPath, const QueryPairs& extra = {});
    virtual void OnAuthorizationCode(const QString& code) = 0;
    virtual void OnSignInFailed(const QString& error) = 0;
    // The form that trades the code for a token, with the verifier of the sign-in.
    QNetworkReply* PostCodeExchange(
        const QString& tokenUrl, const QString& code, const QString& clientId, const QString& clientSecret = QString());
    QNetworkRequest BearerRequest(const QUrl& url, const QString& token) const;
    // 450 x 280 when ready, 1024 x 700 while signing in, 300 x 100 otherwise, times the style scale.
    void ResizeForState(bool ready, bool signingIn);
    // Waits for the encoded image (WaitSaving); false when there is none to upload.
    virtual bool WaitForImage();

    // What a state shows of the controls all publishers share.
    struct StateView
    {
        bool login = false;
        bool ready = false;
        bool published = false;
        bool link = false; // Show, once published
        bool progress = false;
        bool signingIn = false;
    };
    void ShowStateControls(const StateView& view, std::initializer_list<QWidget*> readyWidgets);
    // "An error occurred!" with the failure after one, else the prompt to log in.
    QString LoginPrompt() const;
    // Keeps the failure and ends the sign-in and the request waited for. Without a reason of its
    // own, a failure found while a reply is read gives what that reply said.
    void RecordError(const QString& text, const QString& reason = QString());
    // Forgets every kept value of the service, its cookies, the failure and the request waited for.
    void ForgetService(const QStringList& cookieDomains);

    // Marks the reply being read for the failures found in it; the scope ends with the reading.
    class ReadingReply
    {
    public:
        ReadingReply(BrowserPublisher& publisher, QNetworkReply* reply, const QByteArray& body);
        ~ReadingReply();
        ReadingReply(const ReadingReply&) = delete;
        ReadingReply& operator=(const ReadingReply&) = delete;

    private:
        BrowserPublisher& m_publisher;
        ReplyFacts m_facts;
        const ReplyFacts* m_outer;
    };

private:
    const ReplyFacts* m_reading = nullptr;
};

} // namespace Nuvra::Publish
