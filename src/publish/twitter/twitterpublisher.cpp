#include "publish/twitter/twitterpublisher.h"

#include "ui_publishui.h"

#include "publish/jsonitem.h"
#include "publish/multipartbody.h"
#include "publish/querytext.h"

#include <QtCore/QDate>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace Nuvra::Publish {

namespace {

const QString kService = QStringLiteral("Twitter");
// The largest photo side the configuration may set.
constexpr int MaxPhotoSide = 16384;

QString translated(const char* text)
{
    return QCoreApplication::translate("Nuvra::Publish", text);
}

QString plainKey(const char* key)
{
    return kService + QLatin1Char('/') + QLatin1String(key);
}

// A JSON number as an integer; 0 when the item is missing or not a number.
int integerOf(const JsonItem* item)
{
    if (!item || item->GetType() != JsonLiteral)
        return 0;
    bool ok = false;
    const int value = item->getValue().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TwitterPublisher::TwitterPublisher(QWidget* parent)
    : OAuth1Publisher(parent, kService)
{
    apiRoot = ServiceSetting(QStringLiteral("root"), QStringLiteral("https://api.twitter.com"));
    callbackPath = ServiceSetting(QStringLiteral("callback_path"), QStringLiteral("/sign-in-with-twitter/"));
    NoteServiceRoots({ apiRoot,
        QStringLiteral("https://") + ServiceSetting(QStringLiteral("status_domain"), QStringLiteral("twitter.com")) });
    credentials.consumerKey = ServiceSetting(QStringLiteral("consumer_key"), QString());
    credentials.consumerSecret = ServiceSetting(QStringLiteral("consumer_secret"), QString());

    charactersReserved = std::clamp(settings.value(plainKey("characters_reserved"), 25).toInt(), 0, StatusLimit - 3);
    const QSize limit = settings.value(plainKey("size_limit"), QSize(0, 0)).toSize();
    maxUploadWidth = std::clamp(limit.width(), 0, MaxPhotoSide);
    maxUploadHeight = std::clamp(limit.height(), 0, MaxPhotoSide);

    WireSignIn([this] { return state == SigningIn; }, [this] { GetAccessToken(); },
        [this](const QString& text, const QString& reason) { SetError(text, reason); });
    SetState(CheckingUser);
}

QString TwitterPublisher::FitStatus(const QString& text, int reserved)
{
    const QList<uint> characters = text.toUcs4();
    const int limit = StatusLimit - reserved;
    if (characters.size() <= limit)
        return text;
    const qsizetype keep = std::max(0, limit - 3);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), keep) + QStringLiteral("...");
}

void TwitterPublisher::SetState(const ePublisherState& s)
{
    state = s;
    static constexpr Look looks[] = { Look::Preparing, Look::LoginNeeded, Look::Connecting, Look::Connecting,
        Look::Connecting, Look::SigningIn, Look::Connecting, Look::Ready, Look::Uploading, Look::Published };
    ShowLook(looks[s], QSize(450, 280), !statusLink.isEmpty(), false);
}

void TwitterPublisher::SetError(const QString& text, const QString& reason)
{
    NoteError(text, reason);
    SetState(LoginNeeded);
}

void TwitterPublisher::RetrieveUsername(const QString& json)
{
    JsonItem item;
    if (!item.Parse(json))
        return;
    const JsonItem* name = item.getMember(QStringLiteral("name"));
    if (name && name->GetType() == JsonString)
        ui->usernameLabel->setText(
            translated("You've signed in as ") + QLatin1Char(' ') + UnescapeUtf8(name->getValue()));
}

void TwitterPublisher::OnShowBegins()
{
    // The kept values are read when the dialog is shown, before this.
    credentials.token = GetSettingValue(kService, QStringLiteral("auth_token"), QString());
    credentials.tokenSecret = GetSettingValue(kService, QStringLiteral("auth_secret"), QString());
    if (maxUploadWidth > 0 && maxUploadHeight > 0)
        StartSaving();
    OnLoginPressed();
}

void TwitterPublisher::OnLoginPressed()
{
    errorText.clear();
    SendSigned(QNetworkAccessManager::GetOperation, apiRoot + QStringLiteral("/1.1/account/verify_credentials.json"),
        OAuthToken);
    SetState(CheckingUser);
}

void TwitterPublisher::requestToken()
{
    if (!StartSignIn(callbackPath)) {
        SetError(QStringLiteral("Can't get token"));
        return;
    }
    SendSigned(QNetworkAccessManager::GetOperation, apiRoot + QStringLiteral("/oauth/request_token"), OAuthCallback);
    SetState(RequestingToken);
}

void TwitterPublisher::GetAccessToken()
{
    SendSigned(QNetworkAccessManager::GetOperation, apiRoot + QStringLiteral("/oauth/access_token"),
        OAuthToken | OAuthCallback | OAuthVerifier);
    SetState(GettingAccessToken);
}

void TwitterPublisher::onUserChecked(const Reply& reply)
{
    if (reply.status == 0) {
        // No answer says nothing about the token: it is kept, and the user sees why.
        SetError(QStringLiteral("Can't reach the service"), reply.reason);
        return;
    }
    if (reply.status != 200) {
        requestToken();
        return;
    }
    RetrieveUsername(reply.text);
    if (settings.value(plainKey("last_update")).toDate() == QDate::currentDate()) {
        SetState(Ready);
        return;
    }
    SendSigned(
        QNetworkAccessManager::GetOperation, apiRoot + QStringLiteral("/1.1/help/configuration.json"), OAuthToken);
    SetState(LoadingConfiguration);
}

void TwitterPublisher::onConfiguration(const Reply& reply)
{
    const bool unset = maxUploadWidth < 1 || maxUploadHeight < 1;
    JsonItem json;
    // Only an object is a configuration: the parser takes any text as a literal.
    if (reply.status == 200 && json.Parse(reply.text) && json.GetType() == JsonObject) {
        charactersReserved = std::clamp(
            integerOf(json.getMember(QStringLiteral("characters_reserved_per_media"))), 0, StatusLimit - 3);
        if (const JsonItem* sizes = json.getMember(QStringLiteral("photo_sizes")))
            if (const JsonItem* large = sizes->getMember(QStringLiteral("large"))) {
                maxUploadWidth = std::clamp(integerOf(large->getMember(QStringLiteral("w"))), 0, MaxPhotoSide);
                maxUploadHeight = std::clamp(integerOf(large->getMember(QStringLiteral("h"))), 0, MaxPhotoSide);
            }
        if (charactersReserved != 0 && maxUploadWidth > 0 && maxUploadHeight > 0) {
            settings.setValue(plainKey("characters_reserved"), charactersReserved);
            settings.setValue(plainKey("size_limit"), QSize(maxUploadWidth, maxUploadHeight));
            settings.setValue(plainKey("last_update"), QDate::currentDate());
            settings.sync();
        }
    }
    if (unset) {
        if (maxUploadWidth < 1 || maxUploadHeight < 1) {
            maxUploadWidth = 1024;
            maxUploadHeight = 2048;
        }
        StartSaving();
    }
    SetState(Ready);
}

void TwitterPublisher::onRequestToken(const Reply& reply)
{
    if (reply.status != 200 || !TakeTokens(reply, false)) {
        SetError(QStringLiteral("Can't get token"), reply.reason);
        return;
    }
    SetState(SigningIn);
    if (!OpenAuthorisation(MakeQueryUrl(
            apiRoot + QStringLiteral("/oauth/authenticate"), { { QStringLiteral("oauth_token"), credentials.token } })))
        SetError(QStringLiteral("Can't get token"));
}

void TwitterPublisher::onAccessToken(const Reply& reply)
{
    if (reply.status != 200 || !TakeTokens(reply, true)) {
        SetError(QStringLiteral("Can't get access token"), reply.reason);
        return;
    }

    PutSettingValue(kService, QStringLiteral("auth_token"), credentials.token);
    PutSettingValue(kService, QStringLiteral("auth_secret"), credentials.tokenSecret);
    OnLoginPressed();
}

void TwitterPublisher::OnUploadPressed()
{
    if (state != Ready)
        return;
    SetState(PreparingImage);
    if (const Encoding encoding = AwaitEncoding(); encoding != Encoding::Done) {
        if (encoding == Encoding::Failed)
            SetError(translated("The image could not be encoded: %1").arg(encodingError()));
        return;
    }
    const QString name = imageTitle.isEmpty() ? QStringLiteral("Image") : imageTitle;
    MultipartBody form;
    form.addField(QStringLiteral("status"), FitStatus(ui->textEdit->toPlainText(), charactersReserved));
    form.addFile(
        QStringLiteral("media[]"), name + QLatin1Char('.') + imageFormat, "application/octet-stream", imageData);
    SendSigned(QNetworkAccessManager::PostOperation, apiRoot + QStringLiteral("/1.1/statuses/update_with_media.json"),
        OAuthToken, {}, form.contentType(), form.body());
    connect(currentReply, &QNetworkReply::uploadProgress, this, &TwitterPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void TwitterPublisher::onUploaded(const Reply& reply)
{
    if (reply.status != 200) {
        SetError(QStringLiteral("Can't upload image"), reply.reason);
        return;
    }
    JsonItem json;
    if (json.Parse(reply.text))
        if (const JsonItem* entities = json.getMember(QStringLiteral("entities")))
            if (const JsonItem* media = entities->getMember(QStringLiteral("media")))
                if (const JsonItem* first = media->getItem(0))
                    if (const JsonItem* url = first->getMember(QStringLiteral("expanded_url"))) {
                        // The address of the status, not of its photo.
                        QString link = url->getValue();
                        const qsizetype photo = link.indexOf(QLatin1String("\\/photo"));
                        if (photo >= 0)
                            link.truncate(photo);
                        statusLink = link.replace(QLatin1String("\\/"), QLatin1String("/"));
                    }
    SetState(Published);
}

void TwitterPublisher::OnEditPressed()
{
    BrowserSignIn::OpenInBrowser(QUrl(statusLink), serviceHosts);
}

void TwitterPublisher::OnSignOut()
{
    ForgetService({ ServiceSetting(QStringLiteral("cookie_domain"), QStringLiteral("twitter.com")) });
    SetState(LoginNeeded);
}

void TwitterPublisher::OnReplyFinished(QNetworkReply* reply)
{
    Reply read;
    if (!TakeCurrentReply(reply, read))
        return;
    switch (state) {
    case CheckingUser:
        onUserChecked(read);
        break;
    case LoadingConfiguration:
        onConfiguration(read);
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
