#include "publish/tumblr/tumblrpublisher.h"

#include "ui_publishui.h"

#include "publish/jsonitem.h"
#include "publish/querytext.h"

#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace Nuvra::Publish {

namespace {

const QString kService = QStringLiteral("Tumblr");

QString translated(const char* text)
{
    return QCoreApplication::translate("Nuvra::Publish", text);
}

// The host of a blog's "url" as the reply writes it ("https:\/\/name.example.com\/"); empty when
// it names none. Only the host is taken, so that the blog's name cannot reach into the API's path.
QString blogHost(const QString& url)
{
    QString text = url;
    text.replace(QLatin1String("\\/"), QLatin1String("/"));
    QUrl parsed(text, QUrl::StrictMode);
    if (parsed.host().isEmpty() && !text.contains(QLatin1String("://")))
        parsed = QUrl(QStringLiteral("https://") + text, QUrl::StrictMode);
    return parsed.host();
}

} // namespace

TumblrPublisher::TumblrPublisher(QWidget* parent)
    : OAuth1Publisher(parent, kService)
{
    siteRoot = ServiceSetting(QStringLiteral("site"), QStringLiteral("https://www.tumblr.com"));
    apiRoot = ServiceSetting(QStringLiteral("api"), QStringLiteral("https://api.tumblr.com"));
    callbackPath = ServiceSetting(QStringLiteral("callback_path"), QStringLiteral("/sign-in-with-tumblr/"));
    NoteServiceRoots({ siteRoot, apiRoot,
        QStringLiteral("https://") + ServiceSetting(QStringLiteral("blog_domain"), QStringLiteral("tumblr.com")) });
    credentials.consumerKey = ServiceSetting(QStringLiteral("consumer_key"), QString());
    credentials.consumerSecret = ServiceSetting(QStringLiteral("consumer_secret"), QString());

    AddAudienceChoice(
        translated("Who can see it:"), { translated("Only you (a private post)"), translated("Everyone") });

    WireSignIn([this] { return state == SigningIn; }, [this] { GetAccessToken(); },
        [this](const QString& text, const QString& reason) { SetError(text, reason); });
    SetState(CheckingUser);
}

void TumblrPublisher::SetState(const ePublisherState& s)
{
    state = s;
    static constexpr Look looks[] = { Look::Preparing, Look::LoginNeeded, Look::Connecting, Look::Connecting,
        Look::SigningIn, Look::Connecting, Look::Connecting, Look::Ready, Look::Uploading, Look::Published };
    if (s == Ready && !blogs.isEmpty()) {
        ui->comboLabel->setText(translated("Select Blog:"));
        ui->comboBox->clear();
        ui->comboBox->addItems(blogs);
        const int last = blogs.indexOf(lastBlog);
        ui->comboBox->setCurrentIndex(last < 0 ? 0 : last);
    }
    ShowLook(looks[s], QSize(450, 280), !postLink.isEmpty(), !blogs.isEmpty());
}

void TumblrPublisher::SetError(const QString& text, const QString& reason)
{
    NoteError(text, reason);
    SetState(LoginNeeded);
}

void TumblrPublisher::OnShowBegins()
{
    // The kept values are read when the dialog is shown, before this.
    credentials.token = GetSettingValue(kService, QStringLiteral("auth_token"), QString());
    credentials.tokenSecret = GetSettingValue(kService, QStringLiteral("auth_secret"), QString());
    lastBlog = GetSettingValue(kService, QStringLiteral("last_blog"), QString());
    StartSaving();
    OnLoginPressed();
}

void TumblrPublisher::requestUser(ePublisherState next)
{
    SendSigned(QNetworkAccessManager::GetOperation, apiRoot + QStringLiteral("/v2/user/info"), OAuthToken);
    SetState(next);
}

void TumblrPublisher::OnLoginPressed()
{
    errorText.clear();
    requestUser(CheckingUser);
}

void TumblrPublisher::requestToken()
{
    if (!StartSignIn(callbackPath)) {
        SetError(QStringLiteral("Can't get token"));
        return;
    }
    SendSigned(QNetworkAccessManager::GetOperation, siteRoot + QStringLiteral("/oauth/request_token"), OAuthCallback);
    SetState(RequestingToken);
}

void TumblrPublisher::GetAccessToken()
{
    SendSigned(QNetworkAccessManager::GetOperation, siteRoot + QStringLiteral("/oauth/access_token"),
        OAuthToken | OAuthVerifier);
    SetState(GettingAccessToken);
}

void TumblrPublisher::RetrieveUserdata(const QString& reply)
{
    JsonItem json;
    if (!json.Parse(reply))
        return;
    blogs.clear();
    const JsonItem* response = json.getMember(QStringLiteral("response"));
    const JsonItem* user = response ? response->getMember(QStringLiteral("user")) : nullptr;
    if (!user)
        return;
    ui->usernameLabel->setText(translated("You've signed in as ") + QLatin1Char(' ')
        + UnescapeUtf8(user->getMemberValue(QStringLiteral("name"))));
    if (const JsonItem* list = user->getMember(QStringLiteral("blogs")))
        for (int i = 0; i < list->getItemsNumber(); ++i) {
            const QString host = blogHost(list->getItem(i)->getMemberValue(QStringLiteral("url")));
            if (!host.isEmpty())
                blogs.append(host);
        }
}

void TumblrPublisher::onUser(const Reply& reply, const char* noBlogs)
{
    RetrieveUserdata(reply.text);
    if (blogs.isEmpty()) {
        SetError(QString::fromLatin1(noBlogs), reply.reason);
    } else {
        SetState(Ready);
    }
}

void TumblrPublisher::onRequestToken(const Reply& reply)
{
    if (reply.status != 200 || !TakeTokens(reply, false)) {
        SetError(QStringLiteral("Can't get token"), reply.reason);
        return;
    }
    SetState(SigningIn);
    if (!OpenAuthorisation(MakeQueryUrl(
            siteRoot + QStringLiteral("/oauth/authorize"), { { QStringLiteral("oauth_token"), credentials.token } })))
        SetError(QStringLiteral("Can't get token"));
}

void TumblrPublisher::onAccessToken(const Reply& reply)
{
    if (reply.status != 200 || !TakeTokens(reply, true)) {
        SetError(QStringLiteral("Can't get auth token"), reply.reason);
        return;
    }

    PutSettingValue(kService, QStringLiteral("auth_token"), credentials.token);
    PutSettingValue(kService, QStringLiteral("auth_secret"), credentials.tokenSecret);
    requestUser(LoadingUser);
}

void TumblrPublisher::OnUploadPressed()
{
    if (state != Ready)
        return;
    SetState(PreparingImage);
    if (const Encoding encoding = AwaitEncoding(); encoding != Encoding::Done) {
        if (encoding == Encoding::Failed)
            SetError(translated("The image could not be encoded: %1").arg(encodingError()));
        return;
    }
    if (blogs.isEmpty()) {
        SetError(QStringLiteral("No blogs available for posting"));
        return;
    }
    const QString blog = ui->comboBox->currentText();
    lastBlog = blog;
    PutSettingValue(kService, QStringLiteral("last_blog"), blog);

    const QByteArray data = imageData.toPercentEncoding();
    if (data.size() > MaxEncodedImage) {
        SetError(QStringLiteral("url-encoded image data is too big"));
        return;
    }
    // A private post unless the user chose everyone.
    const QueryPairs items { { QStringLiteral("type"), QString::fromLatin1(PercentEncode(QStringLiteral("photo"))) },
        { QStringLiteral("state"), QString::fromLatin1(audienceBox->currentIndex() == 1 ? "published" : "private") },
        { QStringLiteral("caption"), QString::fromLatin1(PercentEncode(ui->textEdit->toPlainText())) },
        { QStringLiteral("data"), QString::fromLatin1(data) } };
    PostSignedForm(apiRoot + QStringLiteral("/v2/blog/") + blog + QStringLiteral("/post"), items);
    connect(currentReply, &QNetworkReply::uploadProgress, this, &TumblrPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void TumblrPublisher::onPosted(const Reply& reply)
{
    if (reply.status != 201) {
        SetError(QStringLiteral("Can't upload image"), reply.reason);
        return;
    }
    JsonItem json;
    if (json.Parse(reply.text))
        if (const JsonItem* response = json.getMember(QStringLiteral("response"))) {
            QString id = response->getMemberValue(QStringLiteral("id"));
            id.replace(QLatin1String("\\/"), QLatin1String("/"));
            // https, so that Show opens it.
            postLink = QStringLiteral("https://") + ui->comboBox->currentText() + QStringLiteral("/post/")
                + QString::fromLatin1(QUrl::toPercentEncoding(id));
        }
    SetState(Published);
}

void TumblrPublisher::OnEditPressed()
{
    BrowserSignIn::OpenInBrowser(QUrl(postLink), serviceHosts);
}

void TumblrPublisher::OnSignOut()
{
    ForgetService({ ServiceSetting(QStringLiteral("cookie_domain"), QStringLiteral("tumblr.com")) });
    SetState(LoginNeeded);
}

void TumblrPublisher::OnReplyFinished(QNetworkReply* reply)
{
    Reply read;
    if (!TakeCurrentReply(reply, read))
        return;
    switch (state) {
    case CheckingUser:
        if (read.status == 200)
            onUser(read, "No blogs aviable");
        else if (read.status == 0) {
            // No answer says nothing about the token: it is kept, and the user sees why.
            SetError(QStringLiteral("Can't reach the service"), read.reason);
        } else
            requestToken();
        break;
    case RequestingToken:
        onRequestToken(read);
        break;
    case GettingAccessToken:
        onAccessToken(read);
        break;
    case LoadingUser:
        onUser(read, "No blogs avilable");
        break;
    case Uploading:
        onPosted(read);
        break;
    default:
        break;
    }
}

} // namespace Nuvra::Publish
