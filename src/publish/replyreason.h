#pragma once

// Why a request of a publisher failed, in the words the user is shown: the network's own error when
// no HTTP answer came, else the service's message taken from the body with the HTTP status beside
// it. The services answer errors in a few shapes, all read here: JSON ("error" with
// "error_description", "error_summary", an "error" or "errors" object or list with a "message",
// "msg", "detail" or "title", "stat": "fail" with a "message", "meta" with a "msg"), XML (an "err"
// element's "msg", an "error" element's text or "internalReason", an HTML page's title), a form
// ("oauth_problem") or, from a failure status only, a line of plain text that is not a form.
// Every text from outside is cut to MaxReasonLength characters on one line, so that no reply can
// flood the dialog, and a body is searched only up to MaxSearchedBytes. Plain functions of their
// input, any thread.

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QNetworkReply;

namespace Nuvra::Publish {

struct ReplyFacts
{
    int status = 0; // 0 when no HTTP answer came
    QString phrase; // the reason phrase of the status line
    QString transportError; // the network's error text when no answer came
    QByteArray body;
};

class ReplyReason
{
public:
    static constexpr qsizetype MaxReasonLength = 300;
    static constexpr qsizetype MaxSearchedBytes = 64 * 1024;
    // How deep the JSON and XML searches go into nested values.
    static constexpr int MaxDepth = 4;

    // The facts of a finished reply whose body was read already.
    static ReplyFacts FactsOf(QNetworkReply* reply, const QByteArray& body);
    // The network's error without an answer; with one, the service's message and "HTTP <status>",
    // or, for a success status, only what the body marks as an error (often nothing).
    static QString Of(const ReplyFacts& facts);
    // Outside text made fit to show: one line of at most MaxReasonLength characters.
    static QString Shown(const QString& text);
};

} // namespace Nuvra::Publish
