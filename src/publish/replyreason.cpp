#include "publish/replyreason.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringDecoder>
#include <QtCore/QUrlQuery>
#include <QtCore/QXmlStreamReader>
#include <QtNetwork/QNetworkReply>

namespace Nuvra::Publish {

namespace {

// How many XML elements are looked at before the search gives up.
constexpr int MaxXmlElements = 256;

QString textOf(const QJsonValue& value)
{
    return value.isString() ? value.toString().trimmed() : QString();
}

QString fromObject(const QJsonObject& object, int depth, bool top);

// An "error" or "errors" member: a text, an object that describes the error, or a list of them.
QString fromErrorValue(const QJsonValue& value, int depth)
{
    if (depth > ReplyReason::MaxDepth)
        return QString();
    if (value.isString())
        return value.toString().trimmed();
    if (value.isObject())
        return fromObject(value.toObject(), depth, false);
    if (value.isArray() && !value.toArray().isEmpty())
        return fromErrorValue(value.toArray().first(), depth + 1);
    return QString();
}

QString fromObject(const QJsonObject& object, int depth, bool top)
{
    // OAuth's code with its description: "invalid_grant: Code was already redeemed."
    const QString code = textOf(object.value(QLatin1String("error")));
    const QString description = textOf(object.value(QLatin1String("error_description")));
    if (!code.isEmpty() || !description.isEmpty())
        return code.isEmpty() ? description : description.isEmpty() ? code : code + QStringLiteral(": ") + description;
    for (const char* key : { "error_summary", "error_message" })
        if (const QString text = textOf(object.value(QLatin1String(key))); !text.isEmpty())
            return text;
    for (const char* key : { "error", "errors" })
        if (const QString text = fromErrorValue(object.value(QLatin1String(key)), depth + 1); !text.isEmpty())
            return text;
    // A success body may carry a "message" of its own: at the top it counts only in a failure.
    if (!top || object.value(QLatin1String("stat")).toString() == QLatin1String("fail"))
        for (const char* key : { "message", "msg", "detail", "title" })
            if (const QString text = textOf(object.value(QLatin1String(key))); !text.isEmpty())
                return text;
    const QJsonObject meta = object.value(QLatin1String("meta")).toObject();
    const int status = meta.value(QLatin1String("status")).toInt(200);
    if (top && (status < 200 || status >= 300))
        return textOf(meta.value(QLatin1String("msg")));
    return QString();
}

QString fromJson(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject())
        return fromObject(document.object(), 0, true);
    if (document.isArray() && !document.array().isEmpty() && document.array().first().isObject())
        return fromObject(document.array().first().toObject(), 1, true);
    return QString();
}

// An "err" element's "msg", an "error" element's own text or its "internalReason" or "message",
// else an HTML page's title. No entity that a document type declares is ever expanded.
QString fromXml(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    int depth = 0;
    int elements = 0;
    int errorDepth = 0; // of the "error" element being read, 0 outside one
    QString errorText;
    QString title;
    while (!xml.atEnd() && elements < MaxXmlElements) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            if (!xml.entityDeclarations().isEmpty())
                return QString();
            break;
        case QXmlStreamReader::StartElement: {
            ++depth;
            ++elements;
            const QStringView name = xml.name();
            if (name == QLatin1String("err")) {
                const QString message = xml.attributes().value(QLatin1String("msg")).toString().trimmed();
                if (!message.isEmpty())
                    return message;
            } else if (name == QLatin1String("error") && errorDepth == 0) {
                errorDepth = depth;
                errorText.clear();
            } else if (errorDepth > 0
                && (name == QLatin1String("internalReason") || name == QLatin1String("message"))) {
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                --depth;
                if (!text.isEmpty())
                    return text;
            } else if (name.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0 && title.isEmpty()) {
                title = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                --depth;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (errorDepth > 0 && depth == errorDepth)
                errorText += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (depth == errorDepth) {
                errorDepth = 0;
                if (!errorText.trimmed().isEmpty())
                    return errorText.trimmed();
            }
            --depth;
            break;
        default:
            break;
        }
    }
    return title;
}

QString fromForm(const QByteArray& body)
{
    const QUrlQuery form(QString::fromUtf8(body.trimmed()));
    const QString problem = form.queryItemValue(QStringLiteral("oauth_problem"), QUrl::FullyDecoded).trimmed();
    const QString advice = form.queryItemValue(QStringLiteral("oauth_problem_advice"), QUrl::FullyDecoded).trimmed();
    return advice.isEmpty() ? problem : problem + QStringLiteral(": ") + advice;
}

// The first line of a body that is UTF-8 text without control characters; else nothing. A form
// ("name=value&...") is no message: it may hold the values of a request.
QString fromPlainText(const QByteArray& body)
{
    if (body.contains('=') && !body.contains(' '))
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(body);
    if (decoder.hasError())
        return QString();
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\r')
            && c != QLatin1Char('\t'))
            return QString();
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            return line.trimmed().toString();
    return QString();
}

// The message in the body; a line of plain text counts only when `plainText` allows it.
QString messageIn(const QByteArray& body, bool plainText)
{
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty())
        return QString();
    QString message;
    if (trimmed.startsWith('{') || trimmed.startsWith('['))
        message = fromJson(trimmed);
    else if (trimmed.startsWith('<'))
        message = fromXml(trimmed);
    else if (trimmed.contains("oauth_problem="))
        message = fromForm(trimmed);
    else if (plainText)
        message = fromPlainText(trimmed);
    return ReplyReason::Shown(message);
}

} // namespace

ReplyFacts ReplyReason::FactsOf(QNetworkReply* reply, const QByteArray& body)
{
    ReplyFacts facts;
    facts.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    facts.phrase = QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    if (facts.status == 0 && reply->error() != QNetworkReply::NoError)
        facts.transportError = reply->errorString();
    facts.body = body;
    return facts;
}

QString ReplyReason::Of(const ReplyFacts& facts)
{
    if (facts.status == 0)
        return Shown(facts.transportError.isEmpty()
                ? QCoreApplication::translate("Nuvra::Publish", "The service sent no answer.")
                : facts.transportError);
    // A success answer is plain text of its own (a form of tokens, say); only its error marks speak.
    const bool success = facts.status >= 200 && facts.status < 300;
    const QString message = messageIn(facts.body.left(MaxSearchedBytes), !success);
    if (success)
        return message;
    QString http = QStringLiteral("HTTP ") + QString::number(facts.status);
    if (const QString phrase = Shown(facts.phrase); !phrase.isEmpty())
        http += QLatin1Char(' ') + phrase;
    return message.isEmpty() ? http : message + QStringLiteral(" (") + http + QLatin1Char(')');
}

QString ReplyReason::Shown(const QString& text)
{
    // Runs of white space become one blank; control and format characters go.
    QString line;
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            blank = !line.isEmpty();
            continue;
        }
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        if (blank)
            line += QLatin1Char(' ');
        blank = false;
        line += c;
        if (line.size() > MaxReasonLength)
            break;
    }
    if (line.size() <= MaxReasonLength)
        return line;
    qsizetype keep = MaxReasonLength - 1;
    if (line.at(keep).isLowSurrogate())
        --keep;
    return line.left(keep) + QChar(0x2026);
}

} // namespace Nuvra::Publish
