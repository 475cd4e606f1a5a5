#include "publish/oauth1publisher.h"

#include "ui_publishui.h"

#include "publish/querytext.h"
#include "publish/replyreason.h"
#include "style/stylemanager.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace Nuvra::Publish {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("Nuvra::Publish", text);
}

} // namespace

OAuth1Publisher::OAuth1Publisher(QWidget* parent, const QString& service)
    : PublishDialog(parent)
{
    serviceName = service;
    setWindowTitle(translated("%1 Publishing").arg(serviceName));
}

QString OAuth1Publisher::ServiceSetting(const QString& key, const QString& fallback) const
{
    const QString value = const_cast<OAuth1Publisher*>(this)
                              ->GetSettings()
                              .value(QStringLiteral("Services/%1/%2").arg(serviceName, key))
                              .toString();
    return value.isEmpty() ? fallback : value;
}

void OAuth1Publisher::NoteServiceRoots(const QStringList& roots)
{
    QStringList hosts;
    for (const QString& root : roots) {
        const QString host = QUrl(root).host();
        if (!host.isEmpty() && !hosts.contains(host))
            hosts.append(host);
    }
    SetServiceHosts(hosts);
}

OAuth1Publisher::Reply OAuth1Publisher::ReadReply(QNetworkReply* reply)
{
    Reply read;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    read.status = status.isValid() ? status.toInt() : 0;
    read.url = reply->url();
    read.body = reply->readAll();
    read.reason = ReplyReason::Of(ReplyReason::FactsOf(reply, read.body));
    const qsizetype zero = read.body.indexOf('\0');
    read.text = QString::fromLatin1(zero < 0 ? read.body : read.body.left(zero));
    if (read.status == 0)
        read.transportError = reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                       : translated("The service sent no answer.");
    return read;
}

QString OAuth1Publisher::ValueOf(const QueryPairs& items, const char* name)
{
    for (const auto& [key, value] : items)
        if (key == QLatin1String(name))
            return value;
    return QString();
}

void OAuth1Publisher::ShowLook(Look look, const QSize& readySize, bool showEdit, bool showCombo)
{
    const bool ready = look == Look::Ready;
    const bool published = look == Look::Published;
    ui->btnLogin->setVisible(look == Look::LoginNeeded);
    for (QWidget* widget : { static_cast<QWidget*>(ui->btnUpload), static_cast<QWidget*>(ui->textEdit),
             static_cast<QWidget*>(ui->pixmapLabel), static_cast<QWidget*>(ui->usernameLabel),
             static_cast<QWidget*>(ui->btnSignOut) })
        widget->setVisible(ready);
    if (audienceBox) {
        audienceLabel->setVisible(ready);
        audienceBox->setVisible(ready);
    }
    ui->btnEdit->setText(translated("Show"));
    ui->btnEdit->setVisible(published && showEdit);
    ui->btnFinish->setText(translated("Close"));
    ui->btnFinish->setVisible(published);
    ui->btnCancel->setVisible(!published);
    ui->progressBar->setVisible(look == Look::Preparing || look == Look::Uploading);
    ui->textLabel->setVisible(look != Look::SigningIn);
    ui->comboLabel->setVisible(ready && showCombo);
    ui->comboBox->setVisible(ready && showCombo);

    QSize size(300, 100);
    if (ready)
        size = readySize;
    else if (look == Look::SigningIn)
        size = QSize(1024, 700);
    const double scale = Style::StyleManager::StyleScale();
    resize(int(size.width() * scale), int(size.height() * scale));
    SetWebView(look == Look::SigningIn);

    switch (look) {
    case Look::Preparing:
        ui->textLabel->setText(translated("Preparing image..."));
        break;
    case Look::LoginNeeded:
        // The failure is named below the notice, so that the user knows what went wrong.
        ui->textLabel->setText(
            errorText.isEmpty() ? translated("Press 'Login' to log in %1").arg(serviceName) : FailureText());
        break;
    case Look::Connecting:
        ui->textLabel->setText(translated("Connecting..."));
        break;
    case Look::SigningIn:
        break;
    case Look::Ready:
        ui->textLabel->setText(translated("Write something:"));
        break;
    case Look::Uploading:
        ui->textLabel->setText(translated("Uploading..."));
        break;
    case Look::Published:
        ui->textLabel->setText(translated("Image published. Press 'Show' to check it out"));
        break;
    }
}

void OAuth1Publisher::NoteError(const QString& text, const QString& reason)
{
    KeepFailure(text, reason);
}

QNetworkReply* OAuth1Publisher::SendSigned(QNetworkAccessManager::Operation op, const QString& url, int flags,
    const QueryPairs& signedParams, const QByteArray& contentType, const QByteArray& body)
{
    const bool post = op == QNetworkAccessManager::PostOperation;
    const QString method = post ? QStringLiteral("POST") : QStringLiteral("GET");
    QNetworkRequest request { QUrl(url) };
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setRawHeader("Authorization", GetOAuthHeader(signedParams, url, method, credentials, flags));
    if (post) {
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        currentReply = network->post(request, body);
    } else {
        currentReply = network->get(request);
    }
    return currentReply;
}

QNetworkReply* OAuth1Publisher::PostSignedForm(const QString& url, const QueryPairs& encodedItems)
{
    // The protocol items are encoded here like the form's, so that one signing pass takes all as
    // they travel.
    QueryPairs list = encodedItems;
    const QueryPairs protocol { { QStringLiteral("oauth_consumer_key"), credentials.consumerKey },
        { QStringLiteral("oauth_nonce"), QUuid::createUuid().toString(QUuid::WithoutBraces) },
        { QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1") },
        { QStringLiteral("oauth_timestamp"), QString::number(QDateTime::currentSecsSinceEpoch()) },
        { QStringLiteral("oauth_token"), credentials.token },
        { QStringLiteral("oauth_version"), QStringLiteral("1.0") } };
    for (const auto& [name, value] : protocol)
        list.append({ name, QString::fromLatin1(PercentEncode(value)) });
    const QString signature = GetOAuthSignature(list, url, QStringLiteral("POST"), credentials, false);
    QByteArray header("OAuth ");
    for (const auto& [name, value] : protocol)
        header += name.toLatin1() + "=\"" + PercentEncode(value) + "\", ";
    header += "oauth_signature=\"" + PercentEncode(signature) + '"';

    QByteArray body;
    for (const auto& [name, value] : encodedItems) {
        if (!body.isEmpty())
            body += '&';
        body += name.toLatin1() + '=' + value.toLatin1();
    }
    QNetworkRequest request { QUrl(url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setRawHeader("Authorization", header);
    currentReply = network->post(request, body);
    return currentReply;
}

void OAuth1Publisher::WireSignIn(const std::function<bool()>& signingIn, const std::function<void()>& getAccessToken,
    const std::function<void(const QString&, const QString&)>& setError)
{
    connect(&signIn, &BrowserSignIn::Authorized, this,
        [this, signingIn, getAccessToken, setError](const QueryPairs& items) {
            if (!signingIn())
                return;
            credentials.token = ValueOf(items, "oauth_token");
            credentials.verifier = ValueOf(items, "oauth_verifier");
            if (credentials.verifier.isEmpty())
                setError(QStringLiteral("Can't get token"), QString());
            else
                getAccessToken();
        });
    connect(&signIn, &BrowserSignIn::Failed, this, [signingIn, setError](const QString& reason) {
        if (signingIn())
            setError(QStringLiteral("Can't get token"), reason);
    });
}

bool OAuth1Publisher::StartSignIn(const QString& path)
{
    credentials.token.clear();
    credentials.tokenSecret.clear();
    credentials.verifier.clear();
    if (!signIn.Listen(path))
        return false;
    credentials.callback = signIn.RedirectUri();
    return true;
}

bool OAuth1Publisher::OpenAuthorisation(const QUrl& page)
{
    signIn.ExpectRequestToken(credentials.token);
    return OpenSignInPage(page);
}

bool OAuth1Publisher::TakeTokens(const Reply& reply, bool needSecret)
{
    const QueryPairs items = GetQueryItems(reply.text);
    credentials.verifier.clear();
    credentials.token = ValueOf(items, "oauth_token");
    credentials.tokenSecret = ValueOf(items, "oauth_token_secret");
    return !credentials.token.isEmpty() && (!needSecret || !credentials.tokenSecret.isEmpty());
}

void OAuth1Publisher::ForgetService(const QStringList& cookieDomains)
{
    credentials.token.clear();
    credentials.tokenSecret.clear();
    credentials.verifier.clear();
    RemoveSettingValue(serviceName, QString());
    for (const QString& domain : cookieDomains)
        PurgeCookiesForDomain(domain);
    errorText.clear();
    signIn.Cancel();
}

OAuth1Publisher::Encoding OAuth1Publisher::AwaitEncoding()
{
    QPointer<OAuth1Publisher> alive(this);
    const bool encoded = WaitSaving();
    if (!alive)
        return Encoding::Gone;
    return encoded ? Encoding::Done : Encoding::Failed;
}

bool OAuth1Publisher::TakeCurrentReply(QNetworkReply* reply, Reply& read)
{
    reply->deleteLater();
    if (reply != currentReply)
        return false;
    currentReply = nullptr;
    read = ReadReply(reply);
    return true;
}

QComboBox* OAuth1Publisher::AddAudienceChoice(const QString& label, const QStringList& items)
{
    audienceLabel = new QLabel(label, this);
    audienceLabel->setObjectName(QStringLiteral("audienceLabel"));
    audienceBox = new QComboBox(this);
    audienceBox->setObjectName(QStringLiteral("audienceBox"));
    audienceBox->addItems(items);
    audienceBox->setCurrentIndex(0);
    const int at = ui->contentLayout->indexOf(ui->privacyCheckBox);
    ui->contentLayout->insertWidget(at, audienceBox);
    ui->contentLayout->insertWidget(at, audienceLabel);
    return audienceBox;
}

} // namespace Nuvra::Publish
