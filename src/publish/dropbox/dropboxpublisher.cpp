/*
 * Signs the user in to Dropbox, offers the account's folders as a tree with a path field beside
 * it, and hands the chosen or newly created folder to UploadStart. Only the latest request counts:
 * its reply is kept in currentReply, and state tells OnReplyFinished which reader gets the answer.
 * With a kept token the path runs through CheckingUser and LoadingFolders to Ready; without one
 * SigningIn comes first. Tree and path field follow each other, and the tree's selection decides
 * whether an upload can start at once or a folder must be created. SetError leads back to
 * LoginNeeded.
 */
#include "publish/dropbox/dropboxpublisher.h"

#include "publish/jsonitem.h"
#include "ui_publishui.h"

#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

namespace Nuvra::Publish {

namespace {

QString dropboxText(const char* text)
{
    // Texts are looked up in the same context as those of the browser sign-in, so a catalogue
    // entry has to stand under exactly this name.
    return QCoreApplication::translate("Nuvra::Publish", text);
}

// Doubles as the settings group of the token and the last path: changing it would leave the stored
// values unread.
const QString kDropbox = QStringLiteral("Dropbox");

// Depth-first, the item itself first.
QTreeWidgetItem* FindItemByPath(QTreeWidgetItem* item, const QVariant& path)
{
    // Covers a tree without a top-level item as well, so callers may pass topLevelItem(0)
    // unchecked.
    if (!item)
        return nullptr;
    // The full path in UserRole is compared, not the label, since folders in different branches
    // may share a name. The match is exact: "photos" does not find "/Photos".
    if (item->data(0, Qt::UserRole) == path)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindItemByPath(item->child(i), path))
            return found;
    return nullptr;
}

} // namespace

DropboxPublisher::DropboxPublisher(QWidget* parent)
    : BrowserPublisher(parent)
{
    serviceName = kDropbox;
    setWindowTitle(dropboxText("%1 Publishing").arg(serviceName));
    SetServiceHosts(endpoints.linkHosts);

    pathField = new QLineEdit(this);
    pathField->setObjectName(QStringLiteral("pathField"));
    // Inserted at the index of textEdit, the field lands directly before it and takes its place
    // once textEdit is hidden below.
    ui->contentLayout->insertWidget(ui->contentLayout->indexOf(ui->textEdit), pathField);
    connect(pathField, &QLineEdit::textChanged, this, &DropboxPublisher::OnLineEditChanged);

    folderTree = new QTreeWidget(this);
    folderTree->setObjectName(QStringLiteral("folderTree"));
    folderTree->setHeaderHidden(true);
    // Filled before the selection signal is connected, so building the tree does not call
    // OnTreeItemActivated.
    ResetTree();
    ui->contentLayout->addWidget(folderTree);
    connect(folderTree, &QTreeWidget::itemSelectionChanged, this, &DropboxPublisher::OnTreeItemActivated);

    // A link anyone can open is made only when the user asks for it.
    linkCheck = new QCheckBox(dropboxText("Create a link that anyone can open"), this);
    linkCheck->setObjectName(QStringLiteral("linkCheck"));
    ui->contentLayout->addWidget(linkCheck);

    ui->textEdit->hide();
    ui->comboBox->hide();
    // Stays last: SetState passes folderTree, pathField and linkCheck on, so all three must exist
    // by now.
    SetState(LoadingFolders);
}

void DropboxPublisher::SetEndpoints(const Endpoints& values)
{
    endpoints = values;
    // The constructor has already handed over the hosts of the default endpoints; without this
    // call those would stay in force after a change.
    SetServiceHosts(endpoints.linkHosts);
}

void DropboxPublisher::SetState(const ePublisherState& s)
{
    state = s;
    // The fourth flag depends on sharedLink and not on the state. The fifth covers the image
    // preparation and the three upload steps, but neither CreatingFolder nor CreatingLink.
    ShowStateControls({ s == LoginNeeded, s == Ready, s == Published, !sharedLink.isEmpty(),
                          s == PreparingImage || s == StartingUpload || s == AppendingUpload || s == FinishingUpload,
                          s == SigningIn },
        { folderTree, pathField, linkCheck });

    switch (s) {
    case PreparingImage:
        ui->textLabel->setText(dropboxText("Preparing image..."));
        break;
    case LoginNeeded:
        ui->textLabel->setText(LoginPrompt());
        break;
    case CheckingUser:
    case LoadingFolders:
    case SigningIn:
        ui->textLabel->setText(dropboxText("Connecting..."));
        break;
    case Ready:
        ui->textLabel->setText(dropboxText("Upload Directory"));
        break;
    case Published:
        ui->textLabel->setText(dropboxText("Image published. Press 'Show' to check it out"));
        break;
    // Catches the upload steps, and also CreatingFolder and CreatingLink, which have no text of
    // their own.
    default:
        ui->textLabel->setText(dropboxText("Uploading..."));
        break;
    }
}

void DropboxPublisher::SetError(const QString& text, const QString& reason)
{
    // Recorded before the state changes, because SetState asks for LoginPrompt() on the way into
    // LoginNeeded.
    RecordError(text, reason);
    SetState(LoginNeeded);
}

void DropboxPublisher::ResetTree()
{
    // Deletes all items, so no item pointer may be kept across a reset. The root made next must
    // remain top-level item 0, where readFolders and OnLineEditChanged look for it.
    folderTree->clear();
    auto* root = new QTreeWidgetItem(folderTree, QStringList { QStringLiteral("/") });
    root->setData(0, Qt::UserRole, QStringLiteral("/"));
    root->setExpanded(true);
}

// Requests ---------------------------------------------------------------------------------------

QNetworkReply* DropboxPublisher::postJson(const QString& url, const QByteArray& body)
{
    QNetworkRequest request = BearerRequest(QUrl(url), accessToken);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Replaces the reply waited for until now; the older request is not aborted, but its answer
    // will be ignored. The caller must set the matching state before control returns to the event
    // loop, as the reader is chosen by it.
    currentReply = network->post(request, body);
    return currentReply;
}

QNetworkReply* DropboxPublisher::postContent(const QString& url, const QByteArray& argument, const QByteArray& body)
{
    QNetworkRequest request = BearerRequest(QUrl(url), accessToken);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    // JSON with every character outside ASCII escaped, as a header must be.
    request.setRawHeader(QByteArrayLiteral("Dropbox-API-Arg"), argument);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    currentReply = network->post(request, body);
    return currentReply;
}

void DropboxPublisher::GetAccountInfo()
{
    errorText.clear();
    // The call takes no arguments, which is sent as a JSON null.
    postJson(endpoints.apiHost + QStringLiteral("/2/users/get_current_account"), QByteArrayLiteral("null"));
    SetState(CheckingUser);
}

void DropboxPublisher::GetFoldersTree()
{
    errorText.clear();
    // A recursive listing brings subfolders at all depths, and files too; readFolders drops the
    // files and follows the pages.
    const JsonItem body { { QStringLiteral("path"), JsonItem("") }, { QStringLiteral("recursive"), JsonItem(true) } };
    postJson(endpoints.apiHost + QStringLiteral("/2/files/list_folder"), body.toString().toUtf8());
    SetState(LoadingFolders);
}

// Slots ------------------------------------------------------------------------------------------

void DropboxPublisher::OnShowBegins()
{
    StartSaving();
    accessToken = GetSettingValue(kDropbox, QStringLiteral("auth_token"), QString());
    // This token comes from the settings, so readAccount may forget it and start a new sign-in if
    // the service refuses it.
    freshToken = false;
    if (!accessToken.isEmpty())
        GetAccountInfo();
    else
        OnLoginPressed();
}

void DropboxPublisher::OnLoginPressed()
{
    errorText.clear();
    // Disowns a request still under way. Otherwise its late answer would arrive in SigningIn and
    // be read as the token reply.
    currentReply = nullptr;
    SetState(SigningIn);
    if (!StartBrowserSignIn(
            endpoints.authorizeUrl, endpoints.appKey, QString(), QStringLiteral("/sign-in-with-dropbox/")))
        SetError(QStringLiteral("Can't open the sign-in page"));
}

void DropboxPublisher::OnAuthorizationCode(const QString& code)
{
    // A code that arrives after the sign-in was left, for instance through a sign-out, must not
    // start an exchange.
    if (state != SigningIn)
        return;
    if (code.isEmpty()) {
        SetError(QStringLiteral("Unknown error"));
        return;
    }
    // The state stays SigningIn during the exchange; that is what routes the reply to readToken.
    currentReply = PostCodeExchange(endpoints.tokenUrl, code, endpoints.appKey);
}

void DropboxPublisher::OnSignInFailed(const QString& error)
{
    if (state == SigningIn)
        SetError(error.isEmpty() ? QStringLiteral("Unknown error") : error);
}

void DropboxPublisher::OnTreeItemActivated()
{
    const QList<QTreeWidgetItem*> selected = folderTree->selectedItems();
    // Also reached with nothing selected, when OnLineEditChanged clears the selection: the typed
    // text must then stay as it is.
    if (selected.size() != 1)
        return;
    // Without the block, setText would call OnLineEditChanged, which deselects the very item that
    // was just chosen. The earlier blocking state is put back afterwards.
    const bool blocked = pathField->blockSignals(true);
    pathField->setText(selected.front()->data(0, Qt::UserRole).toString());
    pathField->blockSignals(blocked);
}

void DropboxPublisher::OnLineEditChanged(const QString& text)
{
    // Deselecting comes first so that a path without a match leaves nothing selected. With only
    // "/Photos" in the tree, typing "/Photos/New" clears the selection, and OnUploadPressed then
    // creates that folder.
    if (QTreeWidgetItem* current = folderTree->currentItem())
        current->setSelected(false);
    if (QTreeWidgetItem* found = FindItemByPath(folderTree->topLevelItem(0), text)) {
        folderTree->setCurrentItem(found);
        found->setSelected(true);
    }
}

void DropboxPublisher::OnUploadPressed()
{
    const QList<QTreeWidgetItem*> selected = folderTree->selectedItems();
    // A selected item stands for a folder that the service listed, or for the root, so nothing has
    // to be created before the upload.
    if (selected.size() == 1) {
        UploadStart(selected.front()->data(0, Qt::UserRole).toString());
        return;
    }
    uploadPath = pathField->text();
    if (uploadPath.isEmpty()) {
        UploadStart(QStringLiteral("/"));
        return;
    }
    // A typed "Photos" becomes "/Photos"; paths in the tree begin with a slash too.
    if (!uploadPath.startsWith(QLatin1Char('/')))
        uploadPath.prepend(QLatin1Char('/'));
    const JsonItem body { { QStringLiteral("path"), JsonItem(uploadPath) } };
    postJson(endpoints.apiHost + QStringLiteral("/2/files/create_folder"), body.toString().toUtf8());
    SetState(CreatingFolder);
}

void DropboxPublisher::OnEditPressed()
{
    OpenServiceLink(QUrl(sharedLink));
}

void DropboxPublisher::OnSignOut()
{
    accessToken.clear();
    // readFolders adds to whatever the tree holds, so the folders of this account would otherwise
    // mix with those of the next one.
    ResetTree();
    ForgetService({ endpoints.cookieDomain });
    SetState(LoginNeeded);
}

// Replies ----------------------------------------------------------------------------------------

void DropboxPublisher::OnReplyFinished(QNetworkReply* reply)
{
    // Scheduled before the check so that stale replies are freed too. The deletion waits for the
    // event loop, so the reply can still be read below.
    reply->deleteLater();
    if (reply != currentReply)
        return; // a stale reply never drives the state
    // Cleared before the readers run, since they may post the next request and set it anew;
    // clearing it afterwards would make that request's answer look stale.
    currentReply = nullptr;
    const int status = ReplyStatus(reply);
    const QByteArray body = reply->readAll();
    const ReadingReply reading(*this, reply, body);
    switch (state) {
    case SigningIn:
        readToken(status, body);
        break;
    case CheckingUser:
        readAccount(status, body);
        break;
    case LoadingFolders:
        readFolders(status, body);
        break;
    case CreatingFolder:
        readCreatedFolder(status, body);
        break;
    case StartingUpload:
        readChunk(status, body, "UpploadStart Error");
        break;
    case AppendingUpload:
        readChunk(status, body, "UpploadAppend Error");
        break;
    case FinishingUpload:
        readFinish(status, body);
        break;
    case CreatingLink:
        readLink(body);
        break;
    default:
        break;
    }
}

void DropboxPublisher::readToken(int status, const QByteArray& body)
{
    if (status == 0) {
        // The browser's part went well; the network failed the program's own (the reason names it).
        SetError(QStringLiteral("Can't reach the service"));
        return;
    }
    JsonItem json;
    const QString token
        = status == 200 && json.ParseUtf8(body) ? MemberText(&json, QStringLiteral("access_token")) : QString();
    // One check for three failures: a status other than 200, a body that does not parse, and a
    // reply without the token.
    if (token.isEmpty()) {
        SetError(QStringLiteral("Unknown error"));
        return;
    }
    accessToken = token;
    // Must be set before GetAccountInfo, so that a refusal of this token ends in an error and not
    // in another sign-in.
    freshToken = true;
    PutSettingValue(kDropbox, QStringLiteral("auth_token"), token);
    GetAccountInfo();
}

void DropboxPublisher::readAccount(int status, const QByteArray& body)
{
    if (status != 200) {
        // Only a kept token may be refused: a fresh one refused, or no answer at all, would sign
        // in again without end.
        if (status != 0 && !accessToken.isEmpty() && !freshToken) {
            // A token the service no longer takes is forgotten, and the user signs in again.
            accessToken.clear();
            // Removed from the settings as well, or the next OnShowBegins would load the refused
            // token again.
            RemoveSettingValue(kDropbox, QStringLiteral("auth_token"));
            OnLoginPressed();
        } else {
            SetError(QStringLiteral("Can't get account info"));
        }
        return;
    }
    JsonItem json;
    if (!json.ParseUtf8(body) || json.GetType() != JsonObject) {
        SetError(QStringLiteral("Can't get account info"));
        return;
    }
    if (json.getMember(QStringLiteral("error"))) {
        OnLoginPressed();
        return;
    }
    const JsonItem* name = json.getMember(QStringLiteral("name"));
    if (!name) {
        SetError(QStringLiteral("Can't get account info"));
        return;
    }
    ui->usernameLabel->setText(
        dropboxText("You've signed in as ") + QLatin1Char(' ') + MemberText(name, QStringLiteral("display_name")));
    GetFoldersTree();
}

void DropboxPublisher::readFolders(int status, const QByteArray& body)
{
    JsonItem json;
    if (status != 200 || !json.ParseUtf8(body) || json.GetType() != JsonObject) {
        SetError(QStringLiteral("Error during folder tree construction"));
        return;
    }
    if (json.getMember(QStringLiteral("error"))) {
        SetError(QStringLiteral("GettingFolderTree Error"), MemberText(&json, QStringLiteral("error_summary")));
        return;
    }
    // Pages add to the same tree, so folders from earlier pages are found again here.
    QTreeWidgetItem* root = folderTree->topLevelItem(0);
    if (const JsonItem* entries = json.getMember(QStringLiteral("entries")))
        for (int i = 0; i < entries->getItemsNumber(); ++i) {
            const JsonItem* entry = entries->getItem(i);
            if (MemberText(entry, QStringLiteral(".tag")) != QLatin1String("folder"))
                continue;
            // Folders shared with the user without write access, or without any access, are not
            // offered as a target.
            if (const JsonItem* sharing = entry->getMember(QStringLiteral("sharing_info"))) {
                if (sharing->getMemberValue(QStringLiteral("read_only")) == QLatin1String("true")
                    || sharing->getMemberValue(QStringLiteral("no_access")) == QLatin1String("true"))
                    continue;
            }
            const QString path = MemberText(entry, QStringLiteral("path_display"));
            if (path.isEmpty())
                continue;
            // "/Photos/2024" splits into "", "Photos" and "2024". The walk starts at index 1 to
            // pass over the empty part, and creates a parent that has not been listed yet.
            const QStringList parts = path.split(QLatin1Char('/'));
            QTreeWidgetItem* current = root;
            for (qsizetype p = 1; p < parts.size(); ++p) {
                QTreeWidgetItem* child = nullptr;
                for (int c = 0; c < current->childCount() && !child; ++c)
                    if (current->child(c)->text(0) == parts[p])
                        child = current->child(c);
                if (!child) {
                    // Below the root the parent text is empty: its own "/" would turn "/Photos"
                    // into "//Photos".
                    const QString parent = current == root ? QString() : current->data(0, Qt::UserRole).toString();
                    child = new QTreeWidgetItem(current, QStringList { parts[p] });
                    // The path is stored in composed form for exact comparison, while the label
                    // keeps the service's spelling, which later entries are matched against.
                    child->setData(0, Qt::UserRole,
                        (parent + QLatin1Char('/') + parts[p]).normalized(QString::NormalizationForm_C));
                }
                current = child;
            }
        }
    const QString cursor = MemberText(&json, QStringLiteral("cursor"));
    // The state is still LoadingFolders, so the next page comes back to this method. Ready is set
    // only after the last one.
    if (json.getMemberValue(QStringLiteral("has_more")) == QLatin1String("true") && !cursor.isEmpty()) {
        const JsonItem next { { QStringLiteral("cursor"), JsonItem(cursor) } };
        postJson(endpoints.apiHost + QStringLiteral("/2/files/list_folder/continue"), next.toString().toUtf8());
        return;
    }
    settings.beginGroup(kDropbox);
    const QString lastPath = settings.value(QStringLiteral("lastPath")).toString();
    settings.endGroup();
    QTreeWidgetItem* chosen = FindItemByPath(root, lastPath);
    // No remembered path, or one whose folder is gone, falls back to the root.
    if (!chosen)
        chosen = root;
    folderTree->setCurrentItem(chosen);
    chosen->setSelected(true);
    // Called directly because selecting an item that is already selected sends no signal, and the
    // path field would then not be filled.
    OnTreeItemActivated();
    SetState(Ready);
}

void DropboxPublisher::readCreatedFolder(int status, const QByteArray& body)
{
    JsonItem json;
    if (status != 200 || !json.ParseUtf8(body) || json.GetType() != JsonObject) {
        SetError(QStringLiteral("Can't create folder"));
        return;
    }
    if (json.getMember(QStringLiteral("error"))) {
        SetError(QStringLiteral("CreatingFolder Error"), MemberText(&json, QStringLiteral("error_summary")));
        return;
    }
    const QString path = MemberText(&json, QStringLiteral("path_display"));
    if (path.isEmpty()) {
        SetError(QStringLiteral("Can't create folder"));
        return;
    }
    // The upload goes to the path the service reports, not to the typed one, in the same composed
    // form as the paths in the tree.
    UploadStart(path.normalized(QString::NormalizationForm_C));
}

} // namespace Nuvra::Publish
