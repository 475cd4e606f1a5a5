/*
 * Runs the browser-based OAuth 2 sign-in for publishing dialogs and supplies the helpers they use
 * around it. Sign-in starts by listening for the redirect and opening the authorisation page; the
 * redirect comes back as a signal, which is passed to the subclass as a code or an error. The
 * subclass then trades the code for a token through the same sign-in object and sends bearer
 * requests. While a reply is being read, a scoped object publishes its facts, so a failure
 * recorded in that time can explain itself from them.
 */
#include "publish/browserpublisher.h"

#include "publish/jsonitem.h"
#include "publish/publishnetwork.h"
#include "publish/querytext.h"

#include "ui_publishui.h"

#include "style/stylemanager.h"

#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

namespace Nuvra::Publish {

BrowserPublisher::BrowserPublisher(QWidget* parent)
    : PublishDialog(parent)
{
    connect(&signIn, &BrowserSignIn::Authorized, this, [this](const QueryPairs& items) {
        // Stays empty when the redirect carries no such pair, so OnAuthorizationCode must cope
        // with an empty code; of duplicates the first wins.
        QString code;
        for (const auto& [name, value] : items)
            if (name == QLatin1String("code")) {
                code = value;
                break;
            }
        OnAuthorizationCode(code);
    });
    connect(&signIn, &BrowserSignIn::Failed, this, [this](const QString& error) { OnSignInFailed(error); });
}

int BrowserPublisher::ReplyStatus(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString BrowserPublisher::JsonText(const QString& escaped)
{
    QString out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped[i];
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= escaped.size()) {
            out += c;
            continue;
        }
        // Consuming the escaped character here keeps a doubled backslash followed by n from being
        // read as a line break: it gives one backslash and then a plain n.
        const QChar e = escaped[++i];
        switch (e.unicode()) {
        case 'b':
            out += QLatin1Char('\b');
            break;
        case 'f':
            out += QLatin1Char('\f');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'u': {
            bool ok = false;
            const ushort unit = i + 4 < escaped.size() ? escaped.mid(i + 1, 4).toUShort(&ok, 16) : 0;
            if (ok) {
                out += QChar(unit);
                i += 4;
            } else {
                // Too few or malformed digits keep the escape visible; what follows the u is then
                // copied as ordinary text.
                out += QLatin1String("\\u");
            }
            break;
        }
        default:
            out += e; // \" \\ \/ and anything unknown stand for themselves
        }
    }
    return out;
}

QString BrowserPublisher::MemberText(const JsonItem* item, const QString& name)
{
    // A null item reads like an absent member, so the result of a failed lookup can be passed in
    // unchecked.
    if (!item)
        return QString();
    const JsonItem* member = item->getMember(name);
    return member ? JsonText(member->getValue()) : QString();
}

bool BrowserPublisher::OpenServiceLink(const QUrl& url) const
{
    if (!IsServiceUrl(url, serviceHosts)) {
        qCritical("Refused to open %s: not https on the service's hosts", qPrintable(url.toDisplayString()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool BrowserPublisher::StartBrowserSignIn(const QString& authorizeUrl, const QString& clientId, const QString& scope,
    const QString& callbackPath, const QueryPairs& extra)
{
    // Listening comes first, so that the redirect finds a listener however quickly the browser
    // answers.
    if (!signIn.Listen(callbackPath))
        return false;
    // The authorisation page is a configured address: loopback in tests, the service's site else.
    if (!OpenSignInPage(signIn.OAuth2AuthorizationUrl(authorizeUrl, clientId, scope, extra))) {
        // Without a page no redirect will come, so the pending sign-in is dropped before failure
        // is reported.
        signIn.Cancel();
        return false;
    }
    return true;
}

QNetworkReply* BrowserPublisher::PostCodeExchange(
    const QString& tokenUrl, const QString& code, const QString& clientId, const QString& clientSecret)
{
    QNetworkRequest request { QUrl(tokenUrl) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return network->post(request, signIn.TokenRequestBody(code, clientId, clientSecret));
}

QNetworkRequest BrowserPublisher::BearerRequest(const QUrl& url, const QString& token) const
{
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8());
    return request;
}

void BrowserPublisher::ResizeForState(bool ready, bool signingIn)
{
    const double scale = Style::StyleManager::StyleScale();
    // Ready wins over signing in when both are set. Fractions are cut off: at scale 1.25 the ready
    // size 450 x 280 becomes 562 x 350.
    const QSize base = ready ? QSize(450, 280) : signingIn ? QSize(1024, 700) : QSize(300, 100);
    resize(int(base.width() * scale), int(base.height() * scale));
}

void BrowserPublisher::ShowStateControls(const StateView& view, std::initializer_list<QWidget*> readyWidgets)
{
    ui->btnLogin->setVisible(view.login);
    for (QWidget* widget : { static_cast<QWidget*>(ui->btnUpload), static_cast<QWidget*>(ui->pixmapLabel),
             static_cast<QWidget*>(ui->usernameLabel), static_cast<QWidget*>(ui->btnSignOut) })
        widget->setVisible(view.ready);
    for (QWidget* widget : readyWidgets)
        widget->setVisible(view.ready);
    ui->btnEdit->setText(QCoreApplication::translate("Nuvra::Publish", "Show"));
    ui->btnEdit->setVisible(view.published && view.link);
    ui->btnFinish->setText(QCoreApplication::translate("Nuvra::Publish", "Close"));
    ui->btnFinish->setVisible(view.published);
    ui->btnCancel->setVisible(!view.published);
    ui->progressBar->setVisible(view.progress);
    ui->textLabel->setVisible(!view.signingIn);
    ResizeForState(view.ready, view.signingIn);
    SetWebView(view.signingIn);
}

QString BrowserPublisher::LoginPrompt() const
{
    return errorText.isEmpty()
        ? QCoreApplication::translate("Nuvra::Publish", "Press 'Login' to log in %1").arg(serviceName)
        : FailureText();
}

void BrowserPublisher::RecordError(const QString& text, const QString& reason)
{
    // An explicit reason takes precedence; the reply's own is used only inside a ReadingReply
    // scope.
    KeepFailure(text, reason.isEmpty() && m_reading ? ReplyReason::Of(*m_reading) : reason);
    currentReply = nullptr;
}

BrowserPublisher::ReadingReply::ReadingReply(BrowserPublisher& publisher, QNetworkReply* reply, const QByteArray& body)
    : m_publisher(publisher)
    , m_facts(ReplyReason::FactsOf(reply, body))
    , m_outer(publisher.m_reading)
{
    // An outer reading is back in force when this one ends: waiting for the image runs events.
    publisher.m_reading = &m_facts;
}

BrowserPublisher::ReadingReply::~ReadingReply()
{
    // Scopes nest like a stack and must end in reverse order, because m_reading points into the
    // scope object itself.
    m_publisher.m_reading = m_outer;
}

void BrowserPublisher::ForgetService(const QStringList& cookieDomains)
{
    RemoveSettingValue(serviceName, QString());
    for (const QString& domain : cookieDomains)
        PurgeCookiesForDomain(domain);
    // With the failure cleared, LoginPrompt shows the invitation to log in again.
    errorText.clear();
    signIn.Cancel();
    currentReply = nullptr;
}

bool BrowserPublisher::WaitForImage()
{
    return WaitSaving();
}

} // namespace Nuvra::Publish
