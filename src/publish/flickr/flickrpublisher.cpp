/*
 * Runs the dialog as a state machine: a method sends a request and sets the state that names the
 * awaited answer, and OnReplyFinished routes the reply by that state. Showing the dialog checks
 * the kept token; if it is accepted the dialog is Ready, if refused it goes through request token,
 * browser authorisation and access token first. From Ready the upload is signed, posted as a form
 * and answered in XML. The signed steps share `credentials`, whose token is first the kept one,
 * then the temporary one, then the access token. SetError drops back to LoginNeeded, from where a
 * login press repeats the check.
 */
#include "publish/flickr/flickrpublisher.h"

#include "ui_publishui.h"

#include "publish/jsonitem.h"
#include "publish/multipartbody.h"
#include "publish/querytext.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>
#include <QtCore/QXmlStreamReader>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace Nuvra::Publish {

namespace {

const QString kService = QStringLiteral("Flickr");

// The context string has to match the one the texts are catalogued under; for a text it can't find
// there, translate returns the source text unchanged.
QString translated(const char* text)
{
    return QCoreApplication::translate("Nuvra::Publish", text);
}

// Check `syntaxError` first: the other two may already be filled when the error turns up further
// down the reply.
struct UploadAnswer
{
    QString syntaxError; // set when the reply is not well-formed XML
    QString stat;
    QString photoId;
};

// The "stat" of the root "rsp" and the text of its first "photoid". A document type declaration is
// refused, so that no entity of the reply is ever expanded.
UploadAnswer readUploadAnswer(const QString& text)
{
    UploadAnswer answer;
    QXmlStreamReader reader(text);
    // Counts open elements, so the root is at 1. For an rsp with stat "ok" holding a photoid 123,
    // the root sets `stat` at depth 1, photoid is read at depth 2, and the root's end tag brings
    // the count back to 0. A photoid nested deeper or under another root is ignored.
    int depth = 0;
    bool inRsp = false;
    bool haveId = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            // Raising the error, not just leaving the loop, is what makes hasError true below, so
            // the refusal reaches the caller as a syntax error.
            reader.raiseError(QStringLiteral("A document type declaration is not accepted."));
            break;
        }
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && reader.name() == QLatin1String("rsp")) {
                inRsp = true;
                answer.stat = reader.attributes().value(QLatin1String("stat")).toString();
            } else if (depth == 2 && inRsp && !haveId && reader.name() == QLatin1String("photoid")) {
                haveId = true;
                answer.photoId = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                // readElementText has already consumed the end tag, so the EndElement branch won't
                // see it. Without this step the following siblings would be counted one level too
                // deep.
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // A malformed reply also makes atEnd true, so the loop ends by itself and the error is picked
    // up here.
    if (reader.hasError())
        answer.syntaxError = QStringLiteral("XML Syntax error line %1, column %2:\n")
                                 .arg(reader.lineNumber())
                                 .arg(reader.columnNumber())
            + reader.errorString();
    return answer;
}

} // namespace

FlickrPublisher::FlickrPublisher(QWidget* parent)
    : OAuth1Publisher(parent, kService)
{
    ui->copyrightLabel->setText(QStringLiteral("Flickr and the Flickr logo are trademarks of their owner."));
    apiKey = ServiceSetting(QStringLiteral("api_key"), QString());
    siteRoot = ServiceSetting(QStringLiteral("site"), QStringLiteral("https://www.flickr.com"));
    apiRoot = ServiceSetting(QStringLiteral("api"), QStringLiteral("https://api.flickr.com"));
    uploadRoot = ServiceSetting(QStringLiteral("upload"), QStringLiteral("https://up.flickr.com"));
    photosRoot = ServiceSetting(QStringLiteral("photos"), QStringLiteral("https://www.flickr.com"));
    callbackPath = ServiceSetting(QStringLiteral("callback_path"), QStringLiteral("/sign-in-with-flickr/"));
    NoteServiceRoots({ siteRoot, apiRoot, uploadRoot, photosRoot });

    credentials.consumerKey = apiKey;
    credentials.consumerSecret = ServiceSetting(QStringLiteral("shared_secret"), QString());
    ui->logoLabel->setPixmap(QPixmap(QStringLiteral(":/images/flickr_logo.png")));

    // The order of the choices carries meaning: OnUploadPressed reads the index, with 0 for the
    // user alone, 1 for friends and family and 2 for everyone. Reordering them here without
    // changing it there would publish photos to the wrong audience.
    AddAudienceChoice(translated("Who can see it:"),
        { translated("Only you"), translated("Your friends and family"), translated("Everyone") });

    // Connects the browser sign-in to this class: whether an answer is awaited now, how to go on
    // once it came, and where a failure goes.
    WireSignIn([this] { return state == SigningIn; }, [this] { GetAccessToken(); },
        [this](const QString& text, const QString& reason) { SetError(text, reason); });
    SetState(CheckingUser);
}

void FlickrPublisher::SetState(const ePublisherState& s)
{
    state = s;
    Look look = Look::Connecting;
    switch (s) {
    case PreparingImage:
        look = Look::Preparing;
        break;
    case LoginNeeded:
        look = Look::LoginNeeded;
        break;
    case SigningIn:
        look = Look::SigningIn;
        break;
    case Ready:
        look = Look::Ready;
        break;
    case Uploading:
        look = Look::Uploading;
        break;
    case Published:
        look = Look::Published;
        break;
    // CheckingUser, RequestingToken and GettingAccessToken land here and keep the Connecting look
    // chosen above.
    default:
        break;
    }
    ui->logoLabel->setVisible(s == Ready);
    ui->copyrightLabel->setVisible(s == Ready);
    ShowLook(look, QSize(450, 310), true, false);
}

void FlickrPublisher::SetError(const QString& text, const QString& reason)
{
    NoteError(text, reason);
    SetState(LoginNeeded);
}

// An empty kept token gets no special case. The check is sent anyway, and its refusal starts the
// browser sign-in in onUserChecked.
void FlickrPublisher::OnShowBegins()
{
    // The kept values are read when the dialog is shown, before this.
    credentials.token = GetSettingValue(kService, QStringLiteral("auth_token"), QString());
    credentials.tokenSecret = GetSettingValue(kService, QStringLiteral("auth_secret"), QString());
    StartSaving();
    OnLoginPressed();
}

void FlickrPublisher::OnLoginPressed()
{
    errorText.clear();
    const QueryPairs params { { QStringLiteral("method"), QStringLiteral("flickr.test.login") },
        { QStringLiteral("format"), QStringLiteral("json") }, { QStringLiteral("nojsoncallback"), QStringLiteral("1") },
        { QStringLiteral("api_key"), apiKey } };
    // The same `params` are given for signing and written into the body. An OAuth 1.0 signature
    // covers form-encoded body fields, so a field added to one place and not the other would make
    // the service reject the request.
    SendSigned(QNetworkAccessManager::PostOperation, apiRoot + QStringLiteral("/services/rest"), OAuthToken, params,
        "application/x-www-form-urlencoded", MakeQueryString(params).toLocal8Bit());
    // Setting the state after sending is fine, since the finished signal comes through the event
    // loop, after this method has returned.
    SetState(CheckingUser);
}

// StartSignIn comes first because the request for the token carries the callback; if it fails,
// nothing is sent.
void FlickrPublisher::requestToken()
{
    if (!StartSignIn(callbackPath)) {
        SetError(QStringLiteral("Can't get token"));
        return;
    }
    SendSigned(QNetworkAccessManager::PostOperation, siteRoot + QStringLiteral("/services/oauth/request_token"),
        OAuthCallback, {}, "application/x-www-form-urlencoded");
    SetState(RequestingToken);
}

// Second half of the sign-in, started by the handler wired in the constructor. The request carries
// the temporary token and the verifier, and its answer goes to onAccessToken.
void FlickrPublisher::GetAccessToken()
{
    SendSigned(QNetworkAccessManager::GetOperation, siteRoot + QStringLiteral("/services/oauth/access_token"),
        OAuthToken | OAuthVerifier);
    SetState(GettingAccessToken);
}

void FlickrPublisher::onUserChecked(const Reply& reply)
{
    if (reply.status == 0) {
        // No answer says nothing about the token: it is kept, and the user sees why.
        SetError(QStringLiteral("Can't reach the service"), reply.reason);
        return;
    }
    JsonItem json;
    // Parsing is tried for a 200 only, and "stat" is read only after it succeeded. A 401 therefore
    // counts as a refusal by its status alone, whatever its body holds.
    const bool parsed = reply.status == 200 && json.Parse(reply.text);
    // The service answers a token it no longer accepts with 200 and "stat" "fail".
    if (reply.status != 200 || (parsed && json.getMemberValue(QStringLiteral("stat")) == QLatin1String("fail"))) {
        // The refused token goes from memory and from the settings before the new sign-in, so
        // neither the requests that follow nor the next showing of the dialog picks it up again.
        credentials.token.clear();
        credentials.tokenSecret.clear();
        RemoveSettingValue(kService, QStringLiteral("auth_token"));
        RemoveSettingValue(kService, QStringLiteral("auth_secret"));
        requestToken();
        return;
    }
    if (!parsed)
        return;
    // The name sits three levels down, at user, username, _content. If a level is absent the label
    // keeps its text and the dialog still becomes Ready, as the name is for display only.
    if (const JsonItem* user = json.getMember(QStringLiteral("user")))
        if (const JsonItem* name = user->getMember(QStringLiteral("username")))
            if (const JsonItem* content = name->getMember(QStringLiteral("_content")))
                ui->usernameLabel->setText(
                    translated("You've signed in as ") + QLatin1Char(' ') + UnescapeUtf8(content->getValue()));
    SetState(Ready);
}

void FlickrPublisher::onRequestToken(const Reply& reply)
{
    if (reply.status != 200 || !TakeTokens(reply, false)) {
        SetError(QStringLiteral("Can't get token"), reply.reason);
        return;
    }
    const QUrl page = MakeQueryUrl(siteRoot + QStringLiteral("/services/oauth/authorize"),
        { { QStringLiteral("oauth_token"), credentials.token }, { QStringLiteral("perms"), QStringLiteral("write") } });
    // The state must be SigningIn before the browser opens, because the sign-in handlers ask for
    // exactly that state. If the page can't be opened, SetError moves on to LoginNeeded.
    SetState(SigningIn);
    if (!OpenAuthorisation(page))
        SetError(QStringLiteral("Can't get token"));
}

void FlickrPublisher::onAccessToken(const Reply& reply)
{
    if (reply.status != 200 || !TakeTokens(reply, true)) {
        SetError(QStringLiteral("Can't get access token"), reply.reason);
        return;
    }
    // The reply that brings the access token also names the user, so no further login check is
    // needed before Ready.
    const QString username = ValueOf(GetQueryItems(reply.text), "username");

    PutSettingValue(kService, QStringLiteral("auth_token"), credentials.token);
    PutSettingValue(kService, QStringLiteral("auth_secret"), credentials.tokenSecret);
    ui->usernameLabel->setText(translated("You've signed in as ") + QLatin1Char(' ') + username);
    SetState(Ready);
}

void FlickrPublisher::OnUploadPressed()
{
    if (state != Ready)
        return;
    // Leaving Ready at once makes a second press during the wait return at the check above.
    SetState(PreparingImage);
    if (const Encoding encoding = AwaitEncoding(); encoding != Encoding::Done) {
        // Failed is the one outcome shown as an error; another outcome that isn't Done just
        // returns and leaves the state as it is.
        if (encoding == Encoding::Failed)
            SetError(translated("The image could not be encoded: %1").arg(encodingError()));
        return;
    }

    const QString title = imageTitle.isEmpty() ? QStringLiteral("Image") : imageTitle;
    // Who sees the photo: only the user, friends and family, or everyone.
    const int audience = audienceBox->currentIndex();
    const QString uploadUrl = uploadRoot + QStringLiteral("/services/upload");
    // The audience becomes three flags in the order public, friend, family: index 0 gives 0, 0, 0,
    // index 1 gives 0, 1, 1 and index 2 gives 1, 0, 0. The nonce and timestamp are made afresh for
    // each upload, as OAuth requires of a nonce. The list serves both as input to the signature
    // and as the fields of the form.
    QueryPairs list { { QStringLiteral("title"), title },
        { QStringLiteral("description"), ui->textEdit->toPlainText() }, { QStringLiteral("api_key"), apiKey },
        { QStringLiteral("is_public"), audience == 2 ? QStringLiteral("1") : QStringLiteral("0") },
        { QStringLiteral("is_friend"), audience == 1 ? QStringLiteral("1") : QStringLiteral("0") },
        { QStringLiteral("is_family"), audience == 1 ? QStringLiteral("1") : QStringLiteral("0") },
        { QStringLiteral("oauth_consumer_key"), credentials.consumerKey },
        { QStringLiteral("oauth_nonce"), QString::fromLatin1(PercentEncode(QUuid::createUuid().toString())) },
        { QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1") },
        { QStringLiteral("oauth_token"), credentials.token },
        { QStringLiteral("oauth_timestamp"), QString::number(QDateTime::currentSecsSinceEpoch()) },
        { QStringLiteral("oauth_version"), QStringLiteral("1.0") } };
    // The signature is computed over the list before it is itself appended. A new text field has
    // to be put into the list above this line, or it would travel unsigned. The photo is added to
    // the form later and is not among the signed items.
    const QString signature = GetOAuthSignature(list, uploadUrl, QStringLiteral("POST"), credentials, true);
    list.append({ QStringLiteral("oauth_signature"), signature });

    // The description travels in UTF-8, the form in which it was signed.
    MultipartBody form;
    for (const auto& [name, value] : list)
        form.addField(name, value);
    // A title "Sunset" with the format "png" gives the file name "Sunset.png" and the type
    // "image/png".
    form.addFile(
        QStringLiteral("photo"), title + QLatin1Char('.') + imageFormat, "image/" + imageFormat.toLatin1(), imageData);
    const QByteArray body = form.body();

    QNetworkRequest request { QUrl(uploadUrl) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, form.contentType());
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    currentReply = network->post(request, body);
    connect(currentReply, &QNetworkReply::uploadProgress, this, &FlickrPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

// Success needs three things in turn: HTTP 200, well-formed XML and stat "ok". A 200 whose rsp
// says "fail" passes the first two and is still reported as a failed upload.
void FlickrPublisher::onUploaded(const Reply& reply)
{
    if (reply.status != 200) {
        SetError(QStringLiteral("Can't upload image"), reply.reason);
        return;
    }
    const UploadAnswer answer = readUploadAnswer(reply.text);
    if (!answer.syntaxError.isEmpty()) {
        SetError(answer.syntaxError);
        return;
    }
    if (answer.stat != QLatin1String("ok")) {
        SetError(QStringLiteral("Can't upload image"), reply.reason);
        return;
    }
    photoPage = photosRoot + QStringLiteral("/photos/upload/edit/?ids=") + answer.photoId;
    SetState(Published);
}

void FlickrPublisher::OnEditPressed()
{
    BrowserSignIn::OpenInBrowser(QUrl(photoPage), serviceHosts);
}

void FlickrPublisher::OnSignOut()
{
    // The setting is a list separated by spaces; empty parts are skipped, so a doubled space adds
    // no empty domain.
    ForgetService(ServiceSetting(QStringLiteral("cookie_domains"), QStringLiteral("flickr.com staticflickr.com"))
                      .split(QLatin1Char(' '), Qt::SkipEmptyParts));
    SetState(LoginNeeded);
}

// Once TakeCurrentReply accepts the reply, the state at that moment picks the reader. A new
// request therefore needs its own state and a case here, or its answer falls into the default and
// is dropped.
void FlickrPublisher::OnReplyFinished(QNetworkReply* reply)
{
    Reply read;
    if (!TakeCurrentReply(reply, read))
        return;
    switch (state) {
    case CheckingUser:
        onUserChecked(read);
        break;
    case RequestingToken:
        onRequestToken(read);
        break;
    case GettingAccessToken:
        onAccessToken(read);
        break;
    case Uploading:
        onUploaded(read);
        break;
    default:
        break;
    }
}

} // namespace Nuvra::Publish
