// The Dropbox upload session: a start call with the first chunk, append calls, the commit, and the
// shared link when the user asked for one.

#include "publish/dropbox/dropboxpublisher.h"

#include "publish/jsonitem.h"
#include "ui_publishui.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QCheckBox>

#include <algorithm>

namespace Nuvra::Publish {

namespace {

// Builds the position marker shared by append and finish. The cast to int loses nothing as long as
// the image passed the size check in UploadStart.
JsonItem uploadCursor(const QString& sessionId, qint64 offset)
{
    return JsonItem { { QStringLiteral("session_id"), JsonItem(sessionId) },
        { QStringLiteral("offset"), JsonItem(int(offset)) } };
}

} // namespace

// Encodes the image if needed, resets the session fields and sends the first chunk. Both failures
// return before any request is made, so no session is left open by them.
void DropboxPublisher::UploadStart(const QString& folder)
{
    SetState(PreparingImage);
    if (!WaitForImage()) {
        SetError(QStringLiteral("Can't upload image"), encodingError());
        return;
    }
    // Offsets are 32-bit in the session's JSON.
    if (imageData.size() > std::numeric_limits<int>::max() - ChunkSize) {
        SetError(QStringLiteral("Can't upload image"));
        return;
    }
    settings.setValue(QStringLiteral("Dropbox/lastPath"), folder);
    // The root folder becomes an empty prefix to avoid a double slash: "/" with title "Cat" and
    // format "jpg" gives "/Cat.jpg", and "/Trips" gives "/Trips/Cat.jpg".
    uploadPath = (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/')
        + (imageTitle.isEmpty() ? QStringLiteral("Image") : imageTitle) + QLatin1Char('.') + imageFormat;
    totalSize = imageData.size();
    offset = 0;
    sessionId.clear();
    QNetworkReply* reply = postContent(endpoints.uploadHost + QStringLiteral("/2/files/upload_session/start"),
        QByteArrayLiteral("{\"close\": false}"), imageData.left(ChunkSize));
    connect(reply, &QNetworkReply::uploadProgress, this, &DropboxPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(StartingUpload);
}

// Sends the slice at the current offset. mid() stops at the end of the data, so the last slice may
// be shorter than a chunk. The offset itself moves only in readChunk, once the service has
// accepted the slice.
void DropboxPublisher::UploadAppend()
{
    const JsonItem argument { { QStringLiteral("cursor"), uploadCursor(sessionId, offset) } };
    QNetworkReply* reply = postContent(endpoints.uploadHost + QStringLiteral("/2/files/upload_session/append_v2"),
        argument.toAsciiString(), imageData.mid(offset, ChunkSize));
    connect(reply, &QNetworkReply::uploadProgress, this, &DropboxPublisher::OnUploadProgress);
    SetState(AppendingUpload);
}

void DropboxPublisher::UploadFinish()
{
    // The cursor takes totalSize rather than offset, because offset has moved by whole chunks and
    // may be past the real end.
    const JsonItem argument { { QStringLiteral("cursor"), uploadCursor(sessionId, totalSize) },
        { QStringLiteral("commit"),
            JsonItem { { QStringLiteral("path"), JsonItem(uploadPath) },
                { QStringLiteral("autorename"), JsonItem(true) } } } };
    postContent(endpoints.commitHost + QStringLiteral("/2/files/upload_session/finish"), argument.toAsciiString(),
        QByteArray());
    SetState(FinishingUpload);
}

void DropboxPublisher::GetShareLink(const QString& path)
{
    const JsonItem body { { QStringLiteral("path"), JsonItem(path) },
        { QStringLiteral("settings"), JsonItem { { QStringLiteral("requested_visibility"), JsonItem("public") } } } };
    postJson(
        endpoints.apiHost + QStringLiteral("/2/sharing/create_shared_link_with_settings"), body.toString().toUtf8());
    SetState(CreatingLink);
}

// bytesSent counts from zero for each chunk, so the offset of the chunks already accepted is added
// to it.
void DropboxPublisher::OnUploadProgress(qint64 bytesSent, qint64)
{
    qint64 total = totalSize;
    qint64 done = offset;
    qint64 sent = bytesSent;
    // All three values shrink together to keep their ratio. With 60000000 bytes in total, 52428800
    // done and 7571200 sent, one pass gives 6000000, 5242880 and 757120, which fills the bar
    // exactly.
    while (total >= 8000001) {
        total /= 10;
        done /= 10;
        sent /= 10;
    }
    if (ui->progressBar->maximum() != total)
        ui->progressBar->setMaximum(int(total));
    ui->progressBar->setValue(int(std::min(done + sent, total)));
}

// Handles the answers to both start and append; prefix is the error text shown when the service
// names a reason.
void DropboxPublisher::readChunk(int status, const QByteArray& body, const char* prefix)
{
    JsonItem json;
    // An accepted append answers "null"; the start answers an object.
    if (status != 200 || !json.ParseUtf8(body) || (state == StartingUpload && json.GetType() != JsonObject)) {
        SetError(QStringLiteral("Can't upload image"));
        return;
    }
    if (json.GetType() == JsonObject && json.getMember(QStringLiteral("error"))) {
        SetError(QString::fromLatin1(prefix), MemberText(&json, QStringLiteral("error_summary")));
        return;
    }
    if (state == StartingUpload) {
        sessionId = MemberText(&json, QStringLiteral("session_id"));
        if (sessionId.isEmpty()) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
    }
    // The step is a full chunk even after a short one. For 120000000 bytes the offset goes to
    // 52428800, then 104857600, and the last slice of 15142400 bytes takes it to 157286400, which
    // ends the loop with the commit.
    offset += ChunkSize;
    if (offset < totalSize)
        UploadAppend();
    else
        UploadFinish();
}

void DropboxPublisher::readFinish(int status, const QByteArray& body)
{
    JsonItem json;
    if (status != 200 || !json.ParseUtf8(body) || json.GetType() != JsonObject) {
        SetError(QStringLiteral("Can't upload image"));
        return;
    }
    if (json.getMember(QStringLiteral("error"))) {
        SetError(QStringLiteral("UpploadFinishError"), MemberText(&json, QStringLiteral("error_summary")));
        return;
    }
    // Normalization joins a letter and its separate accent into one character, so "e" followed by
    // U+0301 becomes U+00E9 before the path goes into the link request.
    const QString path = MemberText(&json, QStringLiteral("path_display")).normalized(QString::NormalizationForm_C);
    if (path.isEmpty()) {
        SetError(QStringLiteral("Can't upload image"));
        return;
    }
    if (linkCheck->isChecked())
        GetShareLink(path);
    else
        SetState(Published);
}

// The file is already committed here, so an answer without a link still ends in Published and
// leaves sharedLink as it was.
void DropboxPublisher::readLink(const QByteArray& body)
{
    JsonItem json;
    if (json.ParseUtf8(body) && json.GetType() == JsonObject && json.getMember(QStringLiteral("url")))
        sharedLink = MemberText(&json, QStringLiteral("url"));
    SetState(Published);
}

} // namespace Nuvra::Publish
