/*
 * Drives an album upload over OAuth 2.0 as a state machine: network steps keep their reply in
 * `currentReply` and set the state by which OnReplyFinished reads the answer. The refresh token
 * brings an access token, then the user's id, then the album feed, and the dialog is Ready; a
 * refused refresh token goes through the browser and a code exchange into the same chain. An
 * upload goes straight to the chosen album, or first creates the default one and continues from
 * that reply. Tokens and user data come as JSON, albums and photos as Atom. SetError returns to
 * LoginNeeded, where a login starts again from the refresh token.
 */
#include "publish/google/picasapublisher.h"

#include "publish/jsonitem.h"
#include "publish/multipartbody.h"
#include "publish/oauth.h"
#include "ui_publishui.h"

#include "platform/appvars.h"

#include <QtCore/QXmlStreamReader>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTextEdit>

namespace Nuvra::Publish {

namespace {

QString picasaText(const char* text)
{
    return QCoreApplication::translate("Nuvra::Publish", text);
}

// Besides being the displayed name, this is the group under which the refresh token and both album
// settings are kept. Changing it would make the values users have already saved unreachable.
const QString kGoogle = QStringLiteral("Google+");

// The "entry" elements of an Atom document, each as its child elements' texts by qualified name
// (the first of each name), and whether they stood in a "feed".
struct AtomEntries
{
    QList<QHash<QString, QString>> entries;
    bool inFeed = false;
    QString error;
};

// After a syntax error, the entries read before it are still in the result, so callers test
// `error` before they use them.
AtomEntries readAtom(const QByteArray& body)
{
    AtomEntries out;
    QXmlStreamReader xml(body);
    // With namespaces off, a name is simply the text as written. Entries can be looked up by keys
    // such as "gphoto:id", and a prefix that is not declared raises no error.
    xml.setNamespaceProcessing(false);
    // Stays -1 until a feed is met. With the feed as root it becomes 1, so entries at depth 2 are
    // taken and deeper ones are passed over.
    int feedDepth = -1;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = xml.qualifiedName();
        if (name == QLatin1String("feed") && feedDepth < 0) {
            feedDepth = depth;
            out.inFeed = true;
            continue;
        }
        // In a feed only its own entries count; without one, the first entry is the document's.
        const bool wanted = feedDepth >= 0 ? depth == feedDepth + 1 : out.entries.isEmpty();
        if (name != QLatin1String("entry") || !wanted)
            continue;
        QHash<QString, QString> entry;
        // Walks the direct children of the entry: readElementText consumes each child up to its
        // end tag, and the loop stops at the end of the entry itself. Text inside nested elements
        // is skipped, so an author element yields its own direct text and not the name within it.
        while (xml.readNextStartElement()) {
            const QString child = xml.qualifiedName().toString();
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
            if (!entry.contains(child))
                entry.insert(child, text);
        }
        --depth; // readNextStartElement consumed the entry's end
        out.entries.append(entry);
    }
    if (xml.hasError())
        out.error
            = QStringLiteral("XML Syntax error line %1, column %2:\n").arg(xml.lineNumber()).arg(xml.columnNumber())
            + xml.errorString();
    return out;
}

// Escapes the angle brackets, the ampersand and the double quote, but leaves the single quote as
// it is. That suits element text, which is how the callers use it; it would not do for an
// attribute in single quotes.
QByteArray xmlText(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

PicasaPublisher::PicasaPublisher(QWidget* parent)
    : BrowserPublisher(parent)
{
    serviceName = kGoogle;
    setWindowTitle(picasaText("%1 Publishing").arg(serviceName));
    SetServiceHosts(endpoints.linkHosts);
    // A new album is seen by its owner only, unless the user chooses wider.
    publicCheck = new QCheckBox(picasaText("Anyone can see the new album"), this);
    publicCheck->setObjectName(QStringLiteral("publicCheck"));
    ui->contentLayout->insertWidget(ui->contentLayout->indexOf(ui->comboBox) + 1, publicCheck);
    publicCheck->hide();
    // Rows of the box and items of `albums` share their index. The signal also arrives while the
    // box is being cleared, with index -1, hence the range check before the list is accessed.
    connect(ui->comboBox, &QComboBox::currentIndexChanged, publicCheck, [this](int index) {
        publicCheck->setVisible(state == Ready && index >= 0 && index < albums.size() && albums[index].toCreate);
    });
    SetState(RefreshingToken);
}

void PicasaPublisher::SetEndpoints(const Endpoints& values)
{
    endpoints = values;
    // The constructor has already passed on the default hosts, so a change of endpoints has to
    // hand them over again.
    SetServiceHosts(endpoints.linkHosts);
}

// Valid only once LoadingUser has filled `userId`; before that it is the bare prefix. Encoding the
// id keeps a slash in it from adding a path segment.
QString PicasaPublisher::userFeedUrl() const
{
    return endpoints.albumFeedPrefix + QString::fromLatin1(PercentEncode(userId));
}

// User 42 and album 7 give the prefix followed by 42/albumid/7. The result is also the data of a
// row in the box, and SetState finds the default album by comparing these strings, so both must be
// built here.
QString PicasaPublisher::albumFeedUrl(const QString& albumId) const
{
    return userFeedUrl() + QStringLiteral("/albumid/") + QString::fromLatin1(PercentEncode(albumId));
}

void PicasaPublisher::SetState(const ePublisherState& s)
{
    state = s;
    const bool ready = s == Ready;
    // Whether `photoLink` is empty is read at this moment, so the link must be set before the
    // state changes to Published.
    ShowStateControls({ s == LoginNeeded, ready, s == Published, !photoLink.isEmpty(),
                          s == PreparingImage || s == Uploading, s == SigningIn },
        { ui->textEdit });
    ui->comboLabel->setVisible(ready && !albums.isEmpty());
    ui->comboBox->setVisible(ready && !albums.isEmpty());
    publicCheck->setVisible(false);

    if (ready && !albums.isEmpty()) {
        ui->comboLabel->setText(picasaText("Select album:"));
        // The box is refilled at each entry into Ready, so changes made to `albums` meanwhile show
        // up here.
        ui->comboBox->clear();
        for (const AlbumItem& album : albums)
            ui->comboBox->addItem(album.title, album.feedUrl);
        // The selection falls back in steps: the album last used, found by title, then the default
        // album, found by its feed address, then row 0. With "Trips" as last album in row 2, row 2
        // is chosen; if it has been renamed since, the default album is tried.
        int index = ui->comboBox->findData(lastAlbum, Qt::DisplayRole);
        if (index < 0 && !defaultAlbumId.isEmpty())
            index = ui->comboBox->findData(albumFeedUrl(defaultAlbumId), Qt::UserRole);
        ui->comboBox->setCurrentIndex(index >= 0 ? index : 0);
        const int current = ui->comboBox->currentIndex();
        // Set directly and not left to the signal: after filling, row 0 is already current, and
        // setting the same index again emits nothing.
        publicCheck->setVisible(current >= 0 && albums[current].toCreate);
    }

    switch (s) {
    case PreparingImage:
        ui->textLabel->setText(picasaText("Preparing image..."));
        break;
    case LoginNeeded:
        ui->textLabel->setText(LoginPrompt());
        break;
    case SigningIn:
        break;
    case Ready:
        ui->textLabel->setText(picasaText("Write something:"));
        break;
    case Uploading:
        ui->textLabel->setText(picasaText("Uploading..."));
        break;
    case Published:
        ui->textLabel->setText(picasaText("Image published. Press 'Show' to check it out"));
        break;
    default:
        ui->textLabel->setText(picasaText("Connecting..."));
        break;
    }
}

void PicasaPublisher::SetError(const QString& text, const QString& reason)
{
    // The error is recorded before the state changes, because SetState asks LoginPrompt for its
    // text as soon as it enters LoginNeeded.
    RecordError(text, reason);
    SetState(LoginNeeded);
}

// Requests ---------------------------------------------------------------------------------------

void PicasaPublisher::ExchangeRefreshToken()
{
    // An empty refresh token, as on first use, is sent like any other. The answer then brings no
    // access token, which is what opens the browser sign-in.
    QNetworkRequest request { QUrl(endpoints.tokenUrl) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Each value is percent-encoded, since a raw ampersand, plus or equals sign in a token would
    // be misread by a form decoder.
    const QByteArray body = "client_id=" + PercentEncode(endpoints.clientId)
        + "&client_secret=" + PercentEncode(endpoints.clientSecret) + "&refresh_token=" + PercentEncode(refreshToken)
        + "&grant_type=refresh_token";
    currentReply = network->post(request, body);
    SetState(RefreshingToken);
}

void PicasaPublisher::ExchangeCode()
{
    currentReply = PostCodeExchange(endpoints.tokenUrl, authorizationCode, endpoints.clientId, endpoints.clientSecret);
    SetState(ExchangingCode);
}

void PicasaPublisher::GetUserInfo()
{
    currentReply = network->get(BearerRequest(QUrl(endpoints.userInfoUrl), accessToken));
    SetState(LoadingUser);
}

// Posts to the user's feed, which is where a new album is added. The method only starts the job:
// the upload continues in readCreatedAlbum once the answer is there.
void PicasaPublisher::CreateDefaultAlbum()
{
    const QByteArray access = publicCheck->isChecked() ? "public" : "private";
    // The gphoto and media prefixes are declared on the root because elements below use them;
    // without the declarations the document would not be valid namespaced XML.
    const QByteArray entry = "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:media='http://search.yahoo.com/mrss/' "
                             "xmlns:gphoto='http://schemas.google.com/photos/2007'>"
                             "<title type='text'>"
        + xmlText(QString::fromLatin1(DefaultAlbumTitle)) + "</title><gphoto:access>" + access
        + "</gphoto:access><media:group><media:keywords>"
        + xmlText(AppVars::companyName() + QStringLiteral(", ") + AppVars::applicationName())
        + "</media:keywords></media:group>"
          "<category scheme=\"http://schemas.google.com/g/2005#kind\" "
          "term=\"http://schemas.google.com/photos/2007#album\"></category></entry>";
    QNetworkRequest request = BearerRequest(QUrl(userFeedUrl()), accessToken);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/atom+xml"));
    currentReply = network->post(request, entry);
    SetState(CreatingAlbum);
}

void PicasaPublisher::UploadImage(const QString& feedUrl)
{
    SetState(PreparingImage);
    // The encoded image must be complete before the body is put together, as `imageData` is copied
    // into it below.
    if (!WaitForImage()) {
        SetError(QStringLiteral("Can't upload image"), encodingError());
        return;
    }
    const QString name = imageTitle.isEmpty() ? QStringLiteral("Image") : imageTitle;
    const QByteArray entry = "<entry xmlns='http://www.w3.org/2005/Atom'><title>"
        + xmlText(name + QLatin1Char('.') + imageFormat) + "</title><summary>" + xmlText(ui->textEdit->toPlainText())
        + "</summary><category scheme=\"http://schemas.google.com/g/2005#kind\" "
          "term=\"http://schemas.google.com/photos/2007#photo\"/></entry>";
    // A fresh random boundary: no byte run of the image can end a part early.
    const QByteArray boundary = MultipartBody().boundary();
    QByteArray body;
    // The Atom entry has to come first: in multipart/related the first part is the root unless a
    // start parameter names another. The empty line ends the headers of a part, and the trailing
    // dashes on the last boundary close the body.
    body += "--" + boundary + "\r\nContent-Type: application/atom+xml\r\n\r\n" + entry + "\r\n";
    body += "--" + boundary + "\r\nContent-Type: image/" + imageFormat.toLatin1() + "\r\n\r\n";
    body += imageData + "\r\n";
    body += "--" + boundary + "--\r\n";
    QNetworkRequest request = BearerRequest(QUrl(feedUrl), accessToken);
    request.setRawHeader(QByteArrayLiteral("Content-Type"), "multipart/related; boundary=" + boundary);
    request.setRawHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
    currentReply = network->post(request, body);
    connect(currentReply, &QNetworkReply::uploadProgress, this, &PicasaPublisher::OnUploadProgress);
    // Clears what an earlier upload left on the bar before it is shown again.
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

// Slots ------------------------------------------------------------------------------------------

void PicasaPublisher::OnShowBegins()
{
    // The kept values are read before OnLoginPressed, which sends the refresh token at once. The
    // two album values matter later, when Ready picks the selected row.
    refreshToken = GetSettingValue(kGoogle, QStringLiteral("refresh_token"), QString());
    defaultAlbumId = GetSettingValue(kGoogle, QStringLiteral("default_album"), QString());
    lastAlbum = GetSettingValue(kGoogle, QStringLiteral("last_album"), QString());
    StartSaving();
    OnLoginPressed();
}

void PicasaPublisher::OnLoginPressed()
{
    errorText.clear();
    ExchangeRefreshToken();
}

void PicasaPublisher::OnAuthorizationCode(const QString& code)
{
    // A code is accepted only while one is awaited. An answer that comes late, for example after a
    // sign-out, must not restart the exchange.
    if (state != SigningIn)
        return;
    authorizationCode = code;
    if (code.isEmpty())
        SetError(QStringLiteral("authCode is empty"));
    else
        ExchangeCode();
}

void PicasaPublisher::OnSignInFailed(const QString& error)
{
    if (state == SigningIn)
        SetError(error.isEmpty() ? QStringLiteral("authCode is empty") : error);
}

void PicasaPublisher::OnUploadPressed()
{
    // The row index is used directly on `albums`, so the list and the box must stay in the same
    // order. The check covers an empty list and a box without selection.
    const int index = ui->comboBox->currentIndex();
    if (albums.isEmpty() || index < 0 || index >= albums.size()) {
        SetError(QStringLiteral("No album to upload into"));
        return;
    }
    // The title is stored and not the id, because SetState looks the last album up by its
    // displayed text. This works for the album still to be created as well, which has no id yet.
    PutSettingValue(kGoogle, QStringLiteral("last_album"), albums[index].title);
    lastAlbum = albums[index].title;
    if (albums[index].toCreate)
        CreateDefaultAlbum();
    else
        UploadImage(albums[index].feedUrl);
}

void PicasaPublisher::OnEditPressed()
{
    OpenServiceLink(QUrl(photoLink));
}

void PicasaPublisher::OnSignOut()
{
    // With both tokens gone from memory, the next login press sends an empty refresh token and so
    // ends at the browser sign-in.
    accessToken.clear();
    refreshToken.clear();
    ForgetService(endpoints.cookieDomains);
    SetState(LoginNeeded);
}

// Replies ----------------------------------------------------------------------------------------

void PicasaPublisher::OnReplyFinished(QNetworkReply* reply)
{
    // Deletion is deferred to the event loop, so the reply can still be read below, and a stale
    // reply is freed as well.
    reply->deleteLater();
    if (reply != currentReply)
        return; // a stale reply never drives the state
    currentReply = nullptr;
    const int status = ReplyStatus(reply);
    const QByteArray body = reply->readAll();
    const ReadingReply reading(*this, reply, body);
    // Status 0 means that no HTTP answer came. Without this test, a dropped connection while
    // refreshing would look like a refused token and send the user to the browser. The states
    // excluded here are not waiting for an answer.
    if (status == 0 && state != PreparingImage && state != LoginNeeded && state != Ready && state != Published) {
        SetError(QStringLiteral("No answer from the service"));
        return;
    }
    switch (state) {
    case RefreshingToken: {
        JsonItem json;
        if (json.ParseUtf8(body) && json.GetType() == JsonObject)
            accessToken = MemberText(&json, QStringLiteral("access_token"));
        if (!accessToken.isEmpty()) {
            GetUserInfo();
            return;
        }
        // A refresh token the service refuses is no failure: the user signs in again.
        authorizationCode.clear();
        // SigningIn is set before the browser starts, because OnAuthorizationCode and
        // OnSignInFailed ignore what arrives in another state.
        SetState(SigningIn);
        if (!StartBrowserSignIn(endpoints.authorizeUrl, endpoints.clientId, endpoints.scope, QStringLiteral("/")))
            SetError(QStringLiteral("Can't open the sign-in page"));
        return;
    }
    case ExchangingCode:
        readTokens(status, body);
        return;
    case LoadingUser: {
        if (status != 200) {
            SetError(QStringLiteral("Can't get user info"));
            return;
        }
        JsonItem json;
        if (!json.ParseUtf8(body) || json.GetType() != JsonObject) {
            SetError(QStringLiteral("Error in json structure"));
            return;
        }
        // The body is checked too, so an error object delivered with status 200 is not taken for a
        // user.
        if (json.getMember(QStringLiteral("error"))) {
            SetError(QStringLiteral("API returned an error"));
            return;
        }
        userId = MemberText(&json, QStringLiteral("id"));
        // The id is part of the album addresses, so without one the next request would go to the
        // bare prefix.
        if (userId.isEmpty()) {
            SetError(QStringLiteral("Can't get user info"));
            return;
        }
        ui->usernameLabel->setText(
            picasaText("You've signed in as ") + QLatin1Char(' ') + MemberText(&json, QStringLiteral("name")));
        currentReply = network->get(BearerRequest(QUrl(userFeedUrl()), accessToken));
        SetState(LoadingAlbums);
        return;
    }
    case LoadingAlbums:
        if (status != 200)
            SetError(QStringLiteral("Can't get albums"));
        else
            readAlbums(body);
        return;
    case CreatingAlbum:
        // Creating an album and uploading a photo must answer 201, Created; a plain 200 counts as
        // failure here, unlike in the reading steps.
        if (status != 201)
            SetError(QStringLiteral("Can't create default album"));
        else
            readCreatedAlbum(body);
        return;
    case Uploading:
        if (status != 201)
            SetError(QStringLiteral("Can't upload image"));
        else
            readUpload(body);
        return;
    default:
        return;
    }
}

void PicasaPublisher::readTokens(int status, const QByteArray& body)
{
    JsonItem json;
    if (status == 200 && json.ParseUtf8(body) && json.GetType() == JsonObject) {
        accessToken = MemberText(&json, QStringLiteral("access_token"));
        refreshToken = MemberText(&json, QStringLiteral("refresh_token"));
    } else {
        // A bad status, unreadable JSON and a missing token all leave `accessToken` empty, so the
        // one test below covers them.
        accessToken.clear();
    }
    if (accessToken.isEmpty()) {
        SetError(QStringLiteral("Can't exchange code"));
        return;
    }
    PutSettingValue(kGoogle, QStringLiteral("refresh_token"), refreshToken);
    GetUserInfo();
}

void PicasaPublisher::readAlbums(const QByteArray& body)
{
    const AtomEntries atom = readAtom(body);
    if (!atom.error.isEmpty()) {
        SetError(atom.error);
        return;
    }
    albums.clear();
    bool found = false;
    if (atom.inFeed)
        for (const auto& entry : atom.entries) {
            const QString id = entry.value(QStringLiteral("gphoto:id"));
            const QString title = entry.value(QStringLiteral("title"));
            if (!found && !defaultAlbumId.isEmpty() && id == defaultAlbumId)
                found = true;
            if (title == QLatin1String(DefaultAlbumTitle)) {
                found = true;
                // The default album is recognised by title when no id is kept, for instance after
                // the settings were lost. An entry with that title and id 7 then makes 7 the kept
                // id, and later showings find the album by id even if it has been renamed.
                if (defaultAlbumId.isEmpty() && !id.isEmpty()) {
                    defaultAlbumId = id;
                    PutSettingValue(kGoogle, QStringLiteral("default_album"), id);
                }
            }
            // Albums with a type are the service's own and are not offered.
            if (entry.value(QStringLiteral("gphoto:albumType")).isEmpty() && !id.isEmpty())
                albums.append({ title, albumFeedUrl(id), id, false });
        }
    // Without a default album a placeholder is offered, with no id and no feed address. Nothing is
    // created on the service until the user uploads into it.
    if (!found)
        albums.append({ QString::fromLatin1(DefaultAlbumTitle), QString(), QString(), true });
    SetState(Ready);
}

void PicasaPublisher::readCreatedAlbum(const QByteArray& body)
{
    const AtomEntries atom = readAtom(body);
    if (!atom.error.isEmpty()) {
        SetError(atom.error);
        return;
    }
    const QString id = atom.entries.isEmpty() ? QString() : atom.entries.front().value(QStringLiteral("gphoto:id"));
    // Without an id there is no feed to upload into, so the entry alone does not count as success.
    if (id.isEmpty()) {
        SetError(QStringLiteral("Can't create default album"));
        return;
    }
    defaultAlbumId = id;
    PutSettingValue(kGoogle, QStringLiteral("default_album"), id);
    // The placeholder is replaced in place, keeping its row. Were it left in the list, the next
    // upload into it would create a second album.
    for (AlbumItem& album : albums)
        if (album.toCreate) {
            album = { atom.entries.front().value(QStringLiteral("title")), albumFeedUrl(id), id, false };
            if (album.title.isEmpty())
                album.title = QString::fromLatin1(DefaultAlbumTitle);
        }
    UploadImage(albumFeedUrl(id));
}

void PicasaPublisher::readUpload(const QByteArray& body)
{
    const AtomEntries atom = readAtom(body);
    if (!atom.error.isEmpty()) {
        SetError(atom.error);
        return;
    }
    // Cleared first, so that an answer without an id reaches Published with an empty link and not
    // with that of the previous photo.
    photoLink.clear();
    if (!atom.entries.isEmpty() && atom.entries.front().contains(QStringLiteral("id"))) {
        photoLink = atom.entries.front().value(QStringLiteral("id"));
        // Turns the entry's id into the address of its page. The entry prefix followed by
        // 42/albumid/7/photoid/9 becomes the page prefix followed by 42/albums/7/9.
        photoLink.replace(endpoints.entryPrefix, endpoints.photoPagePrefix);
        photoLink.replace(QStringLiteral("albumid"), QStringLiteral("albums"));
        photoLink.replace(QStringLiteral("photoid/"), QString());
    }
    SetState(Published);
}

} // namespace Nuvra::Publish
