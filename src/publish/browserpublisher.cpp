#include "publish/browserpublisher.h"

#include "publish/jsonitem.h"
#include "publish/publishnetwork.h"
#include "publish/querytext.h"

#include "style/stylemanager.h"

#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

namespace Nuvra::Publish {

BrowserPublisher::BrowserPublisher(QWidget* parent)
    : PublishDialog(parent)
{
    connect(&signIn, &BrowserSignIn::Authorized, this, [this](const QueryPairs& items) {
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
        if (c != QLatin1Char('\\') || i + 1 >= escaped.size()) {
            out += c;
            continue;
        }
        const QChar e = escaped[++i];
        switch (e.unicode()) {
        case 'b': out += QLatin1Char('\b'); break;
        case 'f': out += QLatin1Char('\f'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'u': {
            bool ok = false;
            const ushort unit = i + 4 < escaped.size() ? escaped.mid(i + 1, 4).toUShort(&ok, 16) : 0;
            if (ok) {
                out += QChar(unit);
                i += 4;
            } else {
                out += QLatin1String("\\u");
            }
            break;
        }
        default: out += e; // \" \\ \/ and anything unknown stand for themselves
        }
    }
    return out;
}

QString BrowserPublisher::MemberText(const JsonItem* item, const QString& name)
{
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

bool BrowserPublisher::StartBrowserSignIn(const QString& authorizeUrl, const QString& clientId,
    const QString& scope, const QString& callbackPath, const QueryPairs& extra)
{
    if (!signIn.Listen(callbackPath))
        return false;
    const QUrl url = signIn.OAuth2AuthorizationUrl(authorizeUrl, clientId, scope, extra);
    // The authorisation page is a configured address: loopback in tests, the service's site else.
    if (!IsServiceUrl(url, serviceHosts) && !IsLoopbackUrl(url)) {
        qCritical("Refused to open %s: not https on the service's hosts", qPrintable(url.toDisplayString()));
        signIn.Cancel();
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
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
    const QSize base = ready ? QSize(450, 280) : signingIn ? QSize(1024, 700) : QSize(300, 100);
    resize(int(base.width() * scale), int(base.height() * scale));
}

bool BrowserPublisher::WaitForImage()
{
    return WaitSaving();
}

} // namespace Nuvra::Publish
