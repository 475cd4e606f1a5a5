#pragma once

// What the publishers of the OAuth 1.0a services share: the service's configured endpoints and
// keys, the signed requests, the sign-in in the user's browser with its loopback callback, the
// reading of replies and the form's look in each phase.
//
// A service's endpoints and keys are settings of the publishing settings store, group
// "Services/<service>": the keys and secrets come from configuration and never from the sources,
// and tests point the hosts at loopback stand-ins.

#include "publish/browsersignin.h"
#include "publish/oauth.h"
#include "publish/publishdialog.h"

#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>

#include <functional>

class QComboBox;
class QLabel;

namespace Nuvra::Publish {

class OAuth1Publisher : public PublishDialog
{
    Q_OBJECT

public:
    const OAuth& Credentials() const { return credentials; }

    // A finished reply as the publishers read it.
    struct Reply
    {
        int status = 0; // 0 when the reply carries no HTTP status
        QUrl url;
        QByteArray body;
        QString text; // the body up to its first zero byte, one character per byte
        QString transportError; // set when the request failed below HTTP
        QString reason; // why it failed, as the network or the service said (ReplyReason)
    };
    static Reply ReadReply(QNetworkReply* reply);
    static QString ValueOf(const QueryPairs& items, const char* name);

protected:
    // The phases of the form, shared by the publishers' own states.
    enum class Look { Preparing, LoginNeeded, Connecting, SigningIn, Ready, Uploading, Published };

    OAuth1Publisher(QWidget* parent, const QString& service);

    QString ServiceSetting(const QString& key, const QString& fallback) const;
    // The host of every configured root URL becomes one of the hosts that Show may open.
    void NoteServiceRoots(const QStringList& roots);

    // Shows the widgets of the phase, sizes the dialog and sets the status line. The sizes are the
    // dialog's in Ready; every other phase but SigningIn is 300 x 100.
    void ShowLook(Look look, const QSize& readySize, bool showEdit, bool showCombo);
    // Keeps the failure with its reason; the publisher's SetError enters LoginNeeded afterwards.
    void NoteError(const QString& text, const QString& reason = QString());

    // A request signed in its Authorization header; `signedParams` are the form items of the body
    // when there are any. The reply becomes currentReply.
    QNetworkReply* SendSigned(QNetworkAccessManager::Operation op, const QString& url, int flags,
        const QueryPairs& signedParams = {}, const QByteArray& contentType = {}, const QByteArray& body = {});

    // A POST of a form whose items are given percent-encoded as they travel (binary values among
    // them), signed over those encoded items. The reply becomes currentReply.
    QNetworkReply* PostSignedForm(const QString& url, const QueryPairs& encodedItems);

    // Connects the browser's redirect: while `signingIn` holds, one with a verifier leads to
    // `getAccessToken`, one without or a failed sign-in to `setError("Can't get token", reason)`.
    void WireSignIn(const std::function<bool()>& signingIn, const std::function<void()>& getAccessToken,
        const std::function<void(const QString&, const QString&)>& setError);
    // Forgets earlier tokens (a request token belongs to no user, so it is signed without any
    // secret) and listens for the browser's redirect, which becomes the callback; false when no
    // port opens.
    bool StartSignIn(const QString& path);
    // Opens the service's authorisation page in the browser; the redirect must give back the
    // request token.
    bool OpenAuthorisation(const QUrl& page);
    // Takes "oauth_token" and "oauth_token_secret" from a token reply, the verifier emptied; false
    // when the token, or with `needSecret` either of them, is missing.
    bool TakeTokens(const Reply& reply, bool needSecret);
    // Sign Out: the tokens forgotten, the service's kept values and settings removed, its cookies
    // purged, the sign-in ended.
    void ForgetService(const QStringList& cookieDomains);

    enum class Encoding { Done, Failed, Gone };
    // Waits for the encoded image; Gone when the dialog was closed meanwhile (touch nothing then).
    Encoding AwaitEncoding();
    // The finished reply when it is the current one; every reply is deleted later.
    bool TakeCurrentReply(QNetworkReply* reply, Reply& read);

    // A labelled choice of who sees the upload, below the text; the first item is the most private.
    QComboBox* AddAudienceChoice(const QString& label, const QStringList& items);

    OAuth credentials;
    QLabel* audienceLabel = nullptr;
    QComboBox* audienceBox = nullptr;
};

} // namespace Nuvra::Publish
