/*
 * Signs in to Facebook, collects the places the user may post to and uploads the image as a photo.
 * The state decides how readReply understands an answer, and each answer starts the next request:
 * user, permissions, own albums, pages, then the albums of each page. Entry 0 of pages is the
 * signed-in user and the others are pages that may be posted to. Album requests can overlap, so
 * they are tracked in a map by reply, while other requests are recognized through currentReply.
 * Errors return to the login prompt, and missing rights lead to a repeated permission request.
 */
#include "publish/facebook/facebookpublisher.h"

#include "publish/jsonitem.h"
#include "publish/multipartbody.h"
#include "publish/querytext.h"
#include "ui_publishui.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

namespace Nuvra::Publish {

namespace {

QString facebookText(const char* text)
{
    return QCoreApplication::translate("Nuvra::Publish", text);
}

const QString kFacebook = QStringLiteral("Facebook");

struct PermissionName
{
    const char* name;
    quint32 bit;
};

// Links the names in the service's answer to the bits kept in permissions. RetrievePermissions
// ignores a granted name that is not listed here.
const PermissionName kPermissionNames[] = {
    { "public_profile", FacebookPublisher::PublicProfile },
    { "publish_actions", FacebookPublisher::PublishActions },
    { "user_photos", FacebookPublisher::UserPhotos },
    { "manage_pages", FacebookPublisher::ManagePages },
    { "publish_pages", FacebookPublisher::PublishPages },
};

// All three must be granted before albums are loaded; if one is missing, the dialog stops at
// PermissionsNeeded.
constexpr quint32 kBasicPermissions
    = FacebookPublisher::PublicProfile | FacebookPublisher::PublishActions | FacebookPublisher::UserPhotos;
// Tested as a pair throughout, so holding just one of the two counts as having no page access.
constexpr quint32 kPagePermissions = FacebookPublisher::ManagePages | FacebookPublisher::PublishPages;

} // namespace

FacebookPublisher::FacebookPublisher(QWidget* parent)
    : BrowserPublisher(parent)
{
    serviceName = kFacebook;
    setWindowTitle(facebookText("%1 Publishing").arg(serviceName));
    SetServiceHosts(endpoints.linkHosts);

    pageCombo = new QComboBox(this);
    pageCombo->setObjectName(QStringLiteral("pageCombo"));
    pageCombo->setIconSize(QSize(0, 0));
    ui->usernameLayout->insertWidget(1, pageCombo);
    ui->textEdit->clear();
    connect(pageCombo, &QComboBox::currentIndexChanged, this, &FacebookPublisher::OnPageComboChanged);

    // A new album is seen by its owner only, unless the user chooses wider.
    privacyCombo = new QComboBox(this);
    privacyCombo->setObjectName(QStringLiteral("privacyCombo"));
    privacyCombo->addItem(facebookText("New album seen by: only me"), QStringLiteral("SELF"));
    privacyCombo->addItem(facebookText("New album seen by: friends"), QStringLiteral("ALL_FRIENDS"));
    privacyCombo->addItem(facebookText("New album seen by: everyone"), QStringLiteral("EVERYONE"));
    ui->contentLayout->insertWidget(ui->contentLayout->indexOf(ui->comboBox) + 1, privacyCombo);
    privacyCombo->hide();
    // The box can be toggled by code in other states too, so the state is checked before the
    // privacy choice is shown.
    connect(ui->albumCheckBox, &QCheckBox::toggled, privacyCombo,
        [this](bool checked) { privacyCombo->setVisible(checked && state == Ready); });
    // Comes last because SetState touches both combo boxes created above.
    SetState(CheckingUser);
}

void FacebookPublisher::SetEndpoints(const Endpoints& values)
{
    endpoints = values;
    SetServiceHosts(endpoints.linkHosts);
}

// More than one entry is required because entry 0 is the user, so an account without usable pages
// gets no page choice even with both rights.
bool FacebookPublisher::pagesOn() const
{
    return (permissions & kPagePermissions) == kPagePermissions && pages.size() > 1;
}

// Falls back to 0 for a missing or out-of-range selection. It returns 0 for an empty list as well,
// so callers must check pages before indexing with it.
int FacebookPublisher::currentPage() const
{
    const int index = pagesOn() ? pageCombo->currentIndex() : 0;
    return index >= 0 && size_t(index) < pages.size() ? index : 0;
}

void FacebookPublisher::SetState(const ePublisherState& s)
{
    state = s;
    const bool ready = s == Ready;
    // The test for empty pages has to come first, since currentPage() gives 0 even when there is
    // no entry 0.
    const bool withAlbums = ready && !pages.empty() && !pages[size_t(currentPage())].albums.empty();
    ShowStateControls({ s == LoginNeeded || s == PermissionsNeeded, ready, s == Published, !photoLink.isEmpty(),
                          s == PreparingImage || s == Uploading, s == SigningIn },
        { ui->textEdit });
    pageCombo->setVisible(ready && pagesOn());
    ui->comboLabel->setVisible(withAlbums);
    ui->comboBox->setVisible(withAlbums);
    ui->albumCheckBox->setVisible(withAlbums);
    privacyCombo->setVisible(withAlbums && ui->albumCheckBox->isChecked());

    if (withAlbums) {
        ui->comboLabel->setText(facebookText("Select album:"));
        // Refills the album list on entering Ready, which drops the selection; the lines below
        // then restore the last used album by name, or take the first row if it is gone.
        OnPageComboChanged(currentPage());
        const int match = lastAlbum.isEmpty() ? -1 : ui->comboBox->findData(lastAlbum, Qt::DisplayRole);
        ui->comboBox->setCurrentIndex(match >= 0 ? match : 0);
    }
    // Replaces the "signed in as" text from RetrieveUsername, since the page combo beside the
    // label now names the publisher.
    if (pagesOn())
        ui->usernameLabel->setText(facebookText("Publish on behalf of "));

    switch (s) {
    case PreparingImage:
        ui->textLabel->setText(facebookText("Preparing image..."));
        break;
    case LoginNeeded:
        ui->textLabel->setText(LoginPrompt());
        break;
    case LoadingPageAlbums:
        break;
    case CreatingAlbum:
    case Uploading:
        ui->textLabel->setText(facebookText("Uploading..."));
        break;
    case Ready:
        ui->textLabel->setText(facebookText("Write something:"));
        break;
    case PermissionsNeeded:
        ui->textLabel->setText(facebookText("The Program requires access to your photo albums and publish "
                                            "permission to upload photos on your behalf"));
        break;
    case Published:
        ui->textLabel->setText(facebookText("Image published. Press 'Show' to check it out"));
        break;
    default:
        ui->textLabel->setText(facebookText("Connecting..."));
        break;
    }
}

// Clearing the pending map makes album replies still on their way stale, so OnReplyFinished drops
// them instead of letting them move the dialog out of LoginNeeded.
void FacebookPublisher::SetError(const QString& text, const QString& reason)
{
    RecordError(text, reason);
    freshToken = false;
    pendingAlbumRequests.clear();
    SetState(LoginNeeded);
}

// Drops the results of the last run and reloads the kept token, choices and permissions from the
// settings. A new token must therefore be stored before this runs, or the old one comes back.
void FacebookPublisher::reset()
{
    PublishDialog::reset();
    errorText.clear();
    photoLink.clear();
    pendingAlbumRequests.clear();
    pages.clear();
    accessToken = GetSettingValue(kFacebook, QStringLiteral("auth_token"), QString());
    lastAlbum = GetSettingValue(kFacebook, QStringLiteral("last_album"), QString());
    lastPage = GetSettingValue(kFacebook, QStringLiteral("last_page"), QStringLiteral("me"));
    permissions = settings.value(QStringLiteral("Facebook/permissions"), 0u).toUInt();
}

// Requests ---------------------------------------------------------------------------------------

QNetworkReply* FacebookPublisher::graphGet(const QString& path, const QString& token, const QueryPairs& query)
{
    // Each call replaces currentReply, so an earlier request that is not in the album map becomes
    // stale.
    currentReply = network->get(BearerRequest(MakeQueryUrl(endpoints.graphBase + path, query), token));
    return currentReply;
}

void FacebookPublisher::AskLogin()
{
    QString scope = QStringLiteral("publish_actions,user_photos");
    // Page rights are requested when nothing is known yet or when both were granted before. A user
    // known to have only the basic rights is not asked for them again.
    if (permissions == 0 || (permissions & kPagePermissions) == kPagePermissions)
        scope += QStringLiteral(",manage_pages,publish_pages");
    QueryPairs extra;
    if (rerequest)
        extra.append({ QStringLiteral("auth_type"), QStringLiteral("rerequest") });
    // Cuts off a request still in flight, so its late answer can't be read as the token answer.
    currentReply = nullptr;
    freshToken = false;
    // Set before the browser starts, because OnAuthorizationCode and OnSignInFailed ignore results
    // in any other state.
    SetState(SigningIn);
    if (!StartBrowserSignIn(
            endpoints.authorizeUrl, endpoints.appId, scope, QStringLiteral("/sign-in-with-facebook/"), extra))
        SetError(QStringLiteral("Can't get access token"));
}

void FacebookPublisher::GetPermissions()
{
    graphGet(QStringLiteral("/me/permissions"), accessToken);
    SetState(CheckingPermissions);
}

void FacebookPublisher::GetPagesList()
{
    graphGet(QStringLiteral("/me/accounts"), accessToken);
    SetState(LoadingPages);
}

void FacebookPublisher::GetPageAlbumsList(const QString& id, const QString& token)
{
    QNetworkReply* reply = graphGet(QLatin1Char('/') + id + QStringLiteral("/albums"), token,
        { { QStringLiteral("fields"), QStringLiteral("can_upload,id,name,type") } });
    // Remembers which page the request was for. When several run at once currentReply holds only
    // the newest, and this map is what keeps the others from being dropped as stale.
    pendingAlbumRequests.insert(reply, id);
}

// Needs a non-empty pages list, which OnUploadPressed checks. The names are held in members here
// and written to the settings only when the service confirms the album.
void FacebookPublisher::CreateAlbum(const QString& name)
{
    const PageItem& page = pages[size_t(currentPage())];
    lastAlbum = name;
    lastPage = page.name;
    const JsonItem privacy { { QStringLiteral("value"), JsonItem(privacyCombo->currentData().toString()) } };
    // The name and the JSON privacy object are encoded separately, so an "&" or "=" inside them
    // can't split the form into extra fields.
    const QByteArray body = "name=" + PercentEncode(name) + "&message=&privacy=" + PercentEncode(privacy.toString());
    QNetworkRequest request = BearerRequest(
        QUrl(endpoints.graphBase + QLatin1Char('/') + page.id + QStringLiteral("/albums")), page.accessToken);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    currentReply = network->post(request, body);
    SetState(CreatingAlbum);
}

void FacebookPublisher::UploadImage(const QString& albumId)
{
    const size_t page = size_t(currentPage());
    SetState(PreparingImage);
    // The index was taken before the wait and is compared with the list after it, so a list that
    // has become shorter ends in an error rather than a bad access.
    if (!WaitForImage() || page >= pages.size()) {
        SetError(QStringLiteral("Can't upload image"), encodingError());
        return;
    }
    MultipartBody form;
    form.addField(QStringLiteral("message"), ui->textEdit->toPlainText());
    form.addField(QStringLiteral("submit"), QStringLiteral("Upload"));
    form.addFile(QStringLiteral("source"),
        (imageTitle.isEmpty() ? QStringLiteral("Image") : imageTitle) + QLatin1Char('.') + imageFormat,
        "image/" + imageFormat.toLatin1(), imageData);
    // Uses the token of the chosen page, so the photo is posted with that page's rights; for entry
    // 0 it is the user's own token.
    QNetworkRequest request = BearerRequest(
        QUrl(endpoints.graphBase + QLatin1Char('/') + albumId + QStringLiteral("/photos")), pages[page].accessToken);
    request.setRawHeader(QByteArrayLiteral("Content-Type"), form.contentType());
    // Built once, so the length in the header and the bytes posted come from the same data.
    const QByteArray body = form.body();
    request.setRawHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
    currentReply = network->post(request, body);
    connect(currentReply, &QNetworkReply::uploadProgress, this, &FacebookPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

// Slots ------------------------------------------------------------------------------------------

void FacebookPublisher::OnShowBegins()
{
    StartSaving();
    // Tries the kept token straight away; the browser opens only if the service refuses it.
    OnLoginPressed();
}

void FacebookPublisher::OnLoginPressed()
{
    if (rerequest) {
        AskLogin();
        // Cleared after AskLogin has read it. If it stayed set, the OnLoginPressed call that
        // follows the token exchange would open the browser again instead of checking the user.
        rerequest = false;
        return;
    }
    // Carried across the reset because the CheckingUser step needs it to tell a refused new token
    // from an expired kept one.
    const bool fresh = freshToken;
    reset();
    freshToken = fresh;
    graphGet(QStringLiteral("/me"), accessToken);
    SetState(CheckingUser);
}

void FacebookPublisher::OnAuthorizationCode(const QString& code)
{
    if (state != SigningIn)
        return;
    if (code.isEmpty()) {
        SetError(QStringLiteral("Can't get access token"));
        return;
    }
    // The state stays SigningIn, so readReply takes the answer to this request as the token
    // answer.
    currentReply = PostCodeExchange(endpoints.tokenUrl, code, endpoints.appId);
}

void FacebookPublisher::OnSignInFailed(const QString& error)
{
    // "access_denied" is the OAuth error for a refused request and gets its own text; other
    // failures share the general one.
    if (state == SigningIn)
        SetError(error.contains(QLatin1String("access_denied")) ? QStringLiteral("Access denied")
                                                                : QStringLiteral("Can't get access token"),
            error);
}

// Fills one row per album entry, separators included, so a row number is also an index into the
// page's albums. OnUploadPressed relies on this, so rows must not be skipped or sorted.
void FacebookPublisher::OnPageComboChanged(int index)
{
    ui->comboBox->clear();
    if (index < 0 || size_t(index) >= pages.size())
        return;
    for (const AlbumItem& album : pages[size_t(index)].albums) {
        if (album.id.isEmpty())
            ui->comboBox->insertSeparator(ui->comboBox->count());
        else
            ui->comboBox->addItem(album.name, album.id);
    }
}

void FacebookPublisher::OnUploadPressed()
{
    if (pages.empty()) {
        SetError(QStringLiteral("Can't upload image"));
        return;
    }
    if (ui->albumCheckBox->checkState() == Qt::Checked) {
        const QString typed = ui->comboBox->currentText();
        CreateAlbum(typed.isEmpty() ? facebookText("New Album") : typed);
        return;
    }
    // Used when no album row applies; the photo is then posted to "/me/photos".
    QString albumId = QStringLiteral("me");
    const PageItem& page = pages[size_t(currentPage())];
    const int index = ui->comboBox->currentIndex();
    // Checks the row against the album list and turns away a separator, which has an empty id.
    if (!page.albums.empty() && index >= 0 && size_t(index) < page.albums.size()
        && !page.albums[size_t(index)].id.isEmpty()) {
        albumId = page.albums[size_t(index)].id;
        PutSettingValue(kFacebook, QStringLiteral("last_album"), page.albums[size_t(index)].name);
    }
    PutSettingValue(kFacebook, QStringLiteral("last_page"), page.name);
    UploadImage(albumId);
}

void FacebookPublisher::OnEditPressed()
{
    OpenServiceLink(QUrl(photoLink));
}

void FacebookPublisher::OnSignOut()
{
    accessToken.clear();
    ForgetService({ endpoints.cookieDomain });
    permissions = 0;
    pendingAlbumRequests.clear();
    SetState(LoginNeeded);
}

// Replies ----------------------------------------------------------------------------------------

bool FacebookPublisher::RetrieveUsername(const QString& reply)
{
    JsonItem json;
    if (!json.Parse(reply) || json.GetType() != JsonObject || MemberText(&json, QStringLiteral("id")).isEmpty())
        return false;
    const QString name = MemberText(&json, QStringLiteral("name"));
    ui->usernameLabel->setText(facebookText("You've signed in as ") + QLatin1Char(' ') + name);
    // Starts the list again with the user as entry 0. Later steps add pages behind it and treat
    // index 0 as the user's own account.
    pages.clear();
    pages.push_back({ name, MemberText(&json, QStringLiteral("id")), accessToken, {} });
    return true;
}

bool FacebookPublisher::RetrievePermissions(const QString& reply)
{
    JsonItem json;
    if (!json.Parse(reply) || json.GetType() != JsonObject)
        return false;
    // Rebuilt from zero, so a right that was withdrawn disappears. If publish_actions is declined
    // and the other basic rights are granted, the result lacks one basic bit and the dialog asks
    // for permissions.
    permissions = 0;
    if (const JsonItem* data = json.getMember(QStringLiteral("data")))
        for (int i = 0; i < data->getItemsNumber(); ++i) {
            const JsonItem* item = data->getItem(i);
            if (MemberText(item, QStringLiteral("status")) != QLatin1String("granted"))
                continue;
            const QString name = MemberText(item, QStringLiteral("permission"));
            for (const PermissionName& known : kPermissionNames)
                if (name == QLatin1String(known.name))
                    permissions |= known.bit;
        }
    // Kept so that AskLogin can choose its scope in a later run, after reset() has read it back.
    settings.setValue(QStringLiteral("Facebook/permissions"), permissions);
    return true;
}

// Replaces the album list of the entry whose id matches, or of entry 0 when toFirst is set. An
// unreadable answer or an unknown id changes nothing.
void FacebookPublisher::RetrieveAlbums(const QString& pageId, const QString& reply, bool toFirst)
{
    JsonItem json;
    if (!json.Parse(reply) || json.GetType() != JsonObject)
        return;
    size_t found = 0;
    while (found < pages.size() && pages[found].id != pageId)
        ++found;
    if (found == pages.size())
        return;
    PageItem& target = pages[toFirst ? 0 : found];
    target.albums.clear();
    // The first row stands for the account itself, with its own id, so there is a target even when
    // no album can be uploaded to.
    target.albums.push_back({ pages[found].name, pages[found].id });
    if (const JsonItem* data = json.getMember(QStringLiteral("data")))
        for (int i = 0; i < data->getItemsNumber(); ++i) {
            const JsonItem* item = data->getItem(i);
            // Keeps the albums that accept uploads and leaves out those of type "app".
            if (item->getMemberValue(QStringLiteral("can_upload")) == QLatin1String("true")
                && MemberText(item, QStringLiteral("type")) != QLatin1String("app"))
                target.albums.push_back(
                    { MemberText(item, QStringLiteral("name")), MemberText(item, QStringLiteral("id")) });
        }
}

void FacebookPublisher::RetrievePages(const QString& reply)
{
    JsonItem json;
    if (!json.Parse(reply) || json.GetType() != JsonObject || pages.empty())
        return;
    // Read before pages are added below, to decide whether a separator is needed. With rows "Ann"
    // and "Holiday" and a page "Shop", the user's list becomes "Ann", "Holiday", separator,
    // "Shop".
    const bool firstHadAlbums = !pages[0].albums.empty();
    bool separated = false;
    QList<QPair<QString, QString>> requests;
    if (const JsonItem* data = json.getMember(QStringLiteral("data")))
        for (int i = 0; i < data->getItemsNumber(); ++i) {
            const JsonItem* item = data->getItem(i);
            const JsonItem* perms = item->getMember(QStringLiteral("perms"));
            // A page counts only if its rights include CREATE_CONTENT; the inner loop stops at the
            // first match, and a page without a rights list is skipped.
            bool mayPost = false;
            for (int p = 0; perms && p < perms->getItemsNumber() && !mayPost; ++p)
                mayPost = JsonText(perms->getItem(p)->getValue()) == QLatin1String("CREATE_CONTENT");
            if (!mayPost)
                continue;
            const PageItem page { MemberText(item, QStringLiteral("name")), MemberText(item, QStringLiteral("id")),
                MemberText(item, QStringLiteral("access_token")), {} };
            if (page.id.isEmpty())
                continue;
            pages.push_back(page);
            if (firstHadAlbums && !separated) {
                pages[0].albums.push_back({ QString(), QString() });
                separated = true;
            }
            // The page is also offered as a row in the user's own list, with the page id in place
            // of an album id.
            pages[0].albums.push_back({ page.name, page.id });
            requests.append({ page.id, page.accessToken });
        }
    for (const auto& [id, token] : requests)
        GetPageAlbumsList(id, token);
    // Clearing and filling the combo would each fire the index signal and refill the album list.
    // With signals blocked, the list is filled once by the direct call at the end.
    const bool blocked = pageCombo->blockSignals(true);
    pageCombo->clear();
    for (const PageItem& page : pages)
        pageCombo->addItem(page.name, page.id);
    // Looks for the last page by its shown name; without a match the user's own entry is selected.
    const int match = lastPage.isEmpty() ? -1 : pageCombo->findData(lastPage, Qt::DisplayRole);
    pageCombo->setCurrentIndex(match >= 0 ? match : 0);
    pageCombo->blockSignals(blocked);
    OnPageComboChanged(pageCombo->currentIndex());
}

void FacebookPublisher::OnReplyFinished(QNetworkReply* reply)
{
    // Deletion waits for the event loop, so the reply can still be read in this method.
    reply->deleteLater();
    const auto pending = pendingAlbumRequests.constFind(reply);
    const bool pageAlbums = pending != pendingAlbumRequests.constEnd();
    // The page id is copied out before the entry is removed, since the iterator is no longer valid
    // afterwards.
    const QString albumsOf = pageAlbums ? pending.value() : QString();
    pendingAlbumRequests.remove(reply);
    if (reply != currentReply && !pageAlbums)
        return; // a stale reply never drives the state
    if (reply == currentReply)
        currentReply = nullptr;
    const int status = ReplyStatus(reply);
    QByteArray body = reply->readAll();
    // Cuts the answer at the first zero byte, so only the text before it reaches the JSON parser.
    if (const qsizetype zero = body.indexOf('\0'); zero >= 0)
        body.truncate(zero);
    const QString text = QString::fromUtf8(body);
    const ReadingReply reading(*this, reply, body);

    // A 403 with one of the codes below means missing rights rather than a failed step. During
    // sign-in it is left to the token branch, which reports it as a sign-in error.
    if (status == 403 && state != SigningIn) {
        JsonItem json;
        if (json.Parse(text) && json.GetType() == JsonObject) {
            bool ok = false;
            const int code
                = BrowserPublisher::MemberText(json.getMember(QStringLiteral("error")), QStringLiteral("code"))
                      .toInt(&ok);
            if (ok && (code == 10 || (code >= 200 && code <= 299))) {
                // Forgets all requests in flight, so that remaining album replies can't replace
                // the permission prompt.
                currentReply = nullptr;
                pendingAlbumRequests.clear();
                // Makes the next login press go straight to AskLogin with auth_type=rerequest.
                rerequest = true;
                SetState(PermissionsNeeded);
                return;
            }
        }
    }
    readReply(albumsOf, status, text);
}

void FacebookPublisher::readReply(const QString& albumsOf, int status, const QString& text)
{
    const bool ok = status == 200;
    switch (state) {
    case SigningIn: {
        JsonItem json;
        const QString token = ok && json.Parse(text) ? MemberText(&json, QStringLiteral("access_token")) : QString();
        if (token.isEmpty()) {
            SetError(QStringLiteral("Can't get access token"));
            return;
        }
        // Has to be stored before OnLoginPressed, which resets the dialog and reads the token back
        // from the settings.
        PutSettingValue(kFacebook, QStringLiteral("auth_token"), token);
        freshToken = true;
        OnLoginPressed();
        return;
    }
    case CheckingUser:
        if (!ok) {
            // An expired or missing kept token opens the sign-in; a fresh one refused, or no
            // answer at all, is an error rather than a sign-in without end.
            if (status == 0 || freshToken)
                SetError(QStringLiteral("Can't get user info"));
            else
                AskLogin();
        } else if (!RetrieveUsername(text)) {
            SetError(QStringLiteral("Can't get user info"));
        } else {
            GetPermissions();
        }
        return;
    case CheckingPermissions:
        if (!ok || !RetrievePermissions(text)) {
            SetError(QStringLiteral("Can't check permissions"));
        } else if ((permissions & kBasicPermissions) == kBasicPermissions) {
            rerequest = false;
            // The request says "me", which would match no entry by id, so the LoadingAlbums branch
            // files the answer under the id of entry 0.
            GetPageAlbumsList(QStringLiteral("me"), accessToken);
            SetState(LoadingAlbums);
        } else {
            rerequest = true;
            SetState(PermissionsNeeded);
        }
        return;
    case LoadingAlbums:
        if (!ok || pages.empty()) {
            SetError(QStringLiteral("Can't get albums"));
            return;
        }
        RetrieveAlbums(pages[0].id, text, true);
        if (pages[0].albums.empty()) {
            SetError(QStringLiteral("Can't get albums"));
            return;
        }
        // Renames the account row added by RetrieveAlbums; its id still points to the user.
        pages[0].albums[0].name = QStringLiteral("NUVRA Software Photos");
        if ((permissions & kPagePermissions) == kPagePermissions)
            GetPagesList();
        else
            SetState(Ready);
        return;
    case LoadingPages:
        if (!ok) {
            SetError(QStringLiteral("Can't get pages"));
            return;
        }
        RetrievePages(text);
        // RetrievePages has already sent the album requests, so an empty map means there is no
        // usable page and nothing to wait for.
        SetState(pendingAlbumRequests.isEmpty() ? Ready : LoadingPageAlbums);
        return;
    case LoadingPageAlbums:
        if (!ok) {
            SetError(QStringLiteral("Can't get page albums"));
            return;
        }
        // The albums are filed under the page the request named, whatever order the replies take.
        RetrieveAlbums(albumsOf, text, false);
        // The entry of this reply is already removed. With two pages the first answer leaves one
        // pending and the state stays; the second empties the map and gives Ready.
        if (pendingAlbumRequests.isEmpty())
            SetState(Ready);
        return;
    case CreatingAlbum: {
        JsonItem json;
        const QString id = ok && json.Parse(text) && json.GetType() == JsonObject
            ? MemberText(&json, QStringLiteral("id"))
            : QString();
        if (id.isEmpty()) {
            SetError(QStringLiteral("Can't create custom album"));
            return;
        }
        // The choice is remembered only now that the album exists, so a failed creation leaves the
        // stored one in place.
        PutSettingValue(kFacebook, QStringLiteral("last_album"), lastAlbum);
        PutSettingValue(kFacebook, QStringLiteral("last_page"), lastPage);
        UploadImage(id);
        return;
    }
    case Uploading: {
        if (!ok) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
        // A 200 answer without a readable id still counts as published. The link then stays empty,
        // and SetState passes that on to the controls, which is why the link is set before the
        // state.
        JsonItem json;
        if (json.Parse(text) && json.GetType() == JsonObject) {
            const QString id = MemberText(&json, QStringLiteral("id"));
            if (!id.isEmpty())
                photoLink = MakeQueryUrl(endpoints.photoPage, { { QStringLiteral("fbid"), id } }).toString();
        }
        SetState(Published);
        return;
    }
    // In the other states no answer is expected, so the reply changes nothing.
    default:
        return;
    }
}

} // namespace Nuvra::Publish
