// The Dropbox publisher against a scripted service: sign-in in a stand-in browser, the folder
// tree over two pages, a typed folder created first, the upload session's chunks and progress,
// the shared link only on request, escaped JSON, and every failure ending where the user sees it.

#include "publishertesting.h"

#include "../uilanguage.h"

#include "publish/dropbox/dropboxpublisher.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QTreeWidget>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_publishers {

using Nuvra::Publish::DropboxPublisher;
using Nuvra::Test::ScriptedService;
using Nuvra::Test::ServiceReply;
using Nuvra::Test::ServiceRequest;
using test_publish_support::StandInBrowser;
using test_publish_support::UiLanguage;

// Puts the real Dropbox dialog on a scripted service, with its photo supplied by the test. The
// constructor points the dialog's addresses at the service before anything is shown, and
// WaitForImage hands over the bytes and title a case has set. The protected slots are made public
// so that a case can press Upload, sign out or report progress directly. A case fills the public
// fields first, calls show() to start the sign-in, and then waits on State().
class TestDropbox : public DropboxPublisher
{
public:
    // The space after \xd8 ends the hex escape; a hex digit there would be read as part of the
    // same character. Cases that test chunking replace this short value with patternBytes().
    QByteArray upload = QByteArrayLiteral("\xff\xd8 small jpeg \xff\xd9");
    QString title = QStringLiteral("beach");
    // Minus one means that no value was recorded yet. The progress case relies on it to read the
    // bar at the first append and leave the value alone at the second.
    int barAtSecondChunk = -1;

    explicit TestDropbox(ScriptedService& service)
    {
        // One server plays all the hosts, so the path prefixes tell them apart. A commit sent to
        // the upload host would arrive as /content/2/files/upload_session/finish, which
        // DropboxScript answers with 404, and the case would fail.
        Endpoints e;
        e.authorizeUrl = service.base() + QStringLiteral("/oauth2/authorize");
        e.tokenUrl = service.base() + QStringLiteral("/oauth2/token");
        e.apiHost = service.base() + QStringLiteral("/api");
        e.uploadHost = service.base() + QStringLiteral("/content");
        e.commitHost = service.base() + QStringLiteral("/commit");
        SetEndpoints(e);
        scripted = e;
    }
    using DropboxPublisher::OnEditPressed;
    using DropboxPublisher::OnLoginPressed;
    using DropboxPublisher::OnSignOut;
    using DropboxPublisher::OnUploadPressed;
    using DropboxPublisher::OnUploadProgress;

    // Call it before show(), because the wait for the browser begins with the sign-in that show()
    // starts.
    void shortenSignIn(std::chrono::milliseconds limit) { signIn.SetTimeLimit(limit); }
    // Moves the token request elsewhere while the authorisation page stays on the scripted
    // service, so the browser's part still succeeds and the exchange alone fails. SetEndpoints
    // takes the whole set, hence the copy kept in scripted. Call it before show().
    void tradeCodeAt(const QString& url)
    {
        scripted.tokenUrl = url;
        SetEndpoints(scripted);
    }
    // The lookup goes by object name, so renaming the widget in the dialog makes this return null
    // and the callers, which use the result directly, crash.
    QTreeWidget* tree() { return findChild<QTreeWidget*>(QStringLiteral("folderTree")); }
    QLineEdit* path() { return findChild<QLineEdit*>(QStringLiteral("pathField")); }

protected:
    // The addresses last given to SetEndpoints, kept so that tradeCodeAt can change one and pass
    // the others on unchanged.
    Endpoints scripted;

    // Takes the place of the step that supplies the photo. The format also becomes the file's
    // extension: title "beach" and format "jpeg" are committed as "beach.jpeg". An empty upload
    // returns false, meaning there is no image.
    bool WaitForImage() override
    {
        imageData = upload;
        imageFormat = QStringLiteral("jpeg");
        imageTitle = title;
        return !imageData.isEmpty();
    }
};

// Parses a request body or header that must hold a JSON object. It uses EXPECT because
// GoogleTest's ASSERT macros need a function that returns void. After a parse error the result is
// an empty object, so the comparisons on its fields that follow see missing values.
QJsonObject jsonOf(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.constData();
    return doc.object();
}

// Answers of a well-behaved service; a case replaces some by path.
struct DropboxScript
{
    // Keyed by the exact request path without the host. An entry here wins over the normal answer
    // for that path, on each request to it.
    QHash<QString, ServiceReply> overrides;
    // The create_folder answer reports this path, whatever folder was asked for. A case that types
    // another folder and then checks the committed path has to set it to match; "/New" fits the
    // typed text "New".
    QString createdFolder = QStringLiteral("/New");
    QByteArray linkReply = "{\"url\": \"https://www.dropbox.com/s/k3y/beach.jpeg?dl=0\"}";

    ServiceReply answer(const ServiceRequest& r)
    {
        // The overrides come first so that a case can break a single step while the steps before
        // it still succeed.
        if (overrides.contains(r.path))
            return overrides.value(r.path);
        if (r.path == QLatin1String("/api/2/users/get_current_account"))
            return ScriptedService::json(
                "{\"account_id\": \"dbid:1\", \"name\": {\"display_name\": \"Ren\\u00e9e O\\\"Hara\"}}");
        // The first page holds what the tree must cope with: "/y/photos" arrives before its parent
        // "/y", which comes on the second page, and several folders share the name "photos". The
        // file, the read-only "/ro" and the "/na" without access must not appear. has_more sends
        // the dialog on to the next page with the cursor "page-2".
        if (r.path == QLatin1String("/api/2/files/list_folder"))
            return ScriptedService::json("{\"entries\": ["
                                         "{\".tag\": \"folder\", \"path_display\": \"/x\"},"
                                         "{\".tag\": \"folder\", \"path_display\": \"/x/photos\"},"
                                         "{\".tag\": \"file\", \"path_display\": \"/x/a.jpg\"},"
                                         "{\".tag\": \"folder\", \"path_display\": \"/y/photos\"},"
                                         "{\".tag\": \"folder\", \"path_display\": \"/ro\", \"sharing_info\": "
                                         "{\"read_only\": true}},"
                                         "{\".tag\": \"folder\", \"path_display\": \"/na\", \"sharing_info\": "
                                         "{\"read_only\": false, \"no_access\": true}}"
                                         "], \"cursor\": \"page-2\", \"has_more\": true}");
        // The last page: has_more is false, so the listing ends although a cursor is still given.
        // "/shared" carries sharing_info with read_only false and must be shown, so the mere
        // presence of sharing_info is no reason to hide a folder.
        if (r.path == QLatin1String("/api/2/files/list_folder/continue"))
            return ScriptedService::json("{\"entries\": ["
                                         "{\".tag\": \"folder\", \"path_display\": \"/y\"},"
                                         "{\".tag\": \"folder\", \"path_display\": \"/photos\"},"
                                         "{\".tag\": \"folder\", \"path_display\": \"/photos/photos\"},"
                                         "{\".tag\": \"folder\", \"path_display\": \"/Caf\\u00e9\"},"
                                         "{\".tag\": \"folder\", \"path_display\": \"/shared\", \"sharing_info\": "
                                         "{\"read_only\": false}}"
                                         "], \"cursor\": \"page-3\", \"has_more\": false}");
        if (r.path == QLatin1String("/api/2/files/create_folder"))
            return ScriptedService::json(
                QJsonDocument(QJsonObject { { "path_display", createdFolder } }).toJson(QJsonDocument::Compact));
        if (r.path == QLatin1String("/content/2/files/upload_session/start"))
            return ScriptedService::json("{\"session_id\": \"S-1\"}");
        if (r.path == QLatin1String("/content/2/files/upload_session/append_v2"))
            return ScriptedService::json("null");
        // The commit's arguments travel in the dropbox-api-arg header, not in the body. The answer
        // repeats the requested path, so the file keeps the name the dialog asked for, and a later
        // request for a link can be checked against that same path.
        if (r.path == QLatin1String("/commit/2/files/upload_session/finish")) {
            const QJsonObject arg = QJsonDocument::fromJson(r.header("dropbox-api-arg")).object();
            return ScriptedService::json(
                QJsonDocument(QJsonObject { { "path_display", arg["commit"].toObject()["path"] } })
                    .toJson(QJsonDocument::Compact));
        }
        if (r.path == QLatin1String("/api/2/sharing/create_shared_link_with_settings"))
            return ScriptedService::json(linkReply);
        // A path that the script does not know gets a 404, so a misdirected request becomes an
        // error in the dialog instead of passing unnoticed.
        return { 404, QByteArray(), "text/plain", {}, false };
    }
};

// True in the states where the dialog waits for the user. LoginNeeded counts too, so a failure
// ends the wait at once and the ASSERT on the state after it can print ErrorText() instead of
// running into the time limit. Waiting on this after pressing Upload works because the dialog has
// left Ready by the time it is polled.
bool settled(const TestDropbox& d)
{
    return d.State() == DropboxPublisher::Ready || d.State() == DropboxPublisher::Published
        || d.State() == DropboxPublisher::LoginNeeded;
}

// Lists the direct children as "text=path", for example "photos=/x/photos". The path comes from
// the item's user data, which tells apart folders that show the same name. The item must not be
// null.
QStringList childrenOf(QTreeWidgetItem* item)
{
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i)
        names << item->child(i)->text(0) + QLatin1Char('=') + item->child(i)->data(0, Qt::UserRole).toString();
    return names;
}

// Finds the first direct child with this text and does not search deeper. A null item gives null,
// so a lookup may be fed with the result of another one.
QTreeWidgetItem* childNamed(QTreeWidgetItem* item, const QString& name)
{
    for (int i = 0; item && i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name)
            return item->child(i);
    return nullptr;
}

// Takes one dialog through its whole life, from sign-in to sign-out. GoogleTest skips cases whose
// suite starts with DISABLED_ in a normal run; the last test of this file starts them in a child
// that has its own credential store.
TEST(DISABLED_DropboxPublish, SignsInListsCreatesUploadsAndSignsOut)
{
    Nuvra::Test::ensureGuiApplication();
    // The cases run in one child and share its store, so a token left by an earlier case would let
    // this dialog skip the browser.
    forgetService(QStringLiteral("Dropbox"));
    ScriptedService service;
    DropboxScript script;
    service.handler = [&](const ServiceRequest& r) { return script.answer(r); };
    StandInBrowser browser;
    TestDropbox dialog(service);
    // One byte more than a chunk gives the smallest upload that needs an append: 52428800 bytes go
    // with the start request and 1 byte with the append.
    dialog.upload = patternBytes(DropboxPublisher::ChunkSize + 1);
    // Attached before show() so that the first request is counted too; the comparison of
    // watch.seen with the service's own list depends on that.
    HostWatch watch(&dialog, service.hostAndPort());

    dialog.show();
    // Both conditions are needed. The dialog can be ready before the browser has received its
    // closing page, and the checks below read that page.
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return settled(dialog) && !browser.pages.isEmpty(); }, 60000));
    ASSERT_EQ(dialog.State(), DropboxPublisher::Ready) << dialog.ErrorText().toStdString();
    screenshot(&dialog, QStringLiteral("dropbox-ready"));

    // Sign-in: the browser was sent once, with a state and an S256 challenge that the token
    // request's verifier matched; the token went to the credential store.
    EXPECT_EQ(browser.opened.size(), 1);
    // An ASSERT, because the next lines index the list.
    ASSERT_EQ(browser.pages.size(), 1);
    EXPECT_EQ(browser.pages[0].status, 200);
    EXPECT_TRUE(browser.pages[0].body.contains("Return to Lentiko")) << browser.pages[0].body.constData();
    EXPECT_FALSE(service.sentState.isEmpty());
    EXPECT_EQ(service.challengeMethod, QStringLiteral("S256"));
    EXPECT_TRUE(service.verifierMatched);
    // The store writes in the background, and secret-tool reads it from another process. Without
    // this wait the lookup could run before the token has arrived there.
    settle();
    EXPECT_EQ(secretToolLookup(QStringLiteral("Dropbox"), QStringLiteral("auth_token")), service.token.toUtf8());
    EXPECT_EQ(label(&dialog, "usernameLabel")->text(), QStringLiteral("You've signed in as  Renée O\"Hara"));

    // Two pages; files and read-only shares hidden; folders under their own parents.
    QTreeWidgetItem* root = dialog.tree()->topLevelItem(0);
    ASSERT_EQ(dialog.tree()->topLevelItemCount(), 1);
    // Compares names, paths and order at once. "/y" stands second although its own entry arrived
    // on the second page, and none of "/x/a.jpg", "/ro" and "/na" is in the list.
    EXPECT_EQ(childrenOf(root),
        QStringList({ "x=/x", "y=/y", "photos=/photos", QStringLiteral("Café=/Café"), "shared=/shared" }));
    EXPECT_EQ(childrenOf(childNamed(root, "x")), QStringList({ "photos=/x/photos" }));
    EXPECT_EQ(childrenOf(childNamed(root, "y")), QStringList({ "photos=/y/photos" }));
    EXPECT_EQ(childrenOf(childNamed(root, "photos")), QStringList({ "photos=/photos/photos" }));
    // Exactly one further page is fetched, and it must be asked for with the cursor of the page
    // before it.
    ASSERT_EQ(service.requestsTo("/api/2/files/list_folder/continue").size(), 1);
    EXPECT_EQ(jsonOf(service.requestsTo("/api/2/files/list_folder/continue")[0].body)["cursor"].toString(),
        QStringLiteral("page-2"));
    EXPECT_EQ(dialog.path()->text(), QStringLiteral("/")); // no last folder: the root

    // Typing a listed path selects it; typing "New" selects nothing and creates /New first.
    dialog.path()->setText(QStringLiteral("/x/photos"));
    ASSERT_EQ(dialog.tree()->selectedItems().size(), 1);
    EXPECT_EQ(dialog.tree()->selectedItems()[0]->data(0, Qt::UserRole).toString(), QStringLiteral("/x/photos"));
    dialog.path()->setText(QStringLiteral("New"));
    EXPECT_TRUE(dialog.tree()->selectedItems().isEmpty());
    dialog.OnUploadPressed();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return settled(dialog); }, 120000));
    ASSERT_EQ(dialog.State(), DropboxPublisher::Published) << dialog.ErrorText().toStdString();
    screenshot(&dialog, QStringLiteral("dropbox-published"));

    const QList<ServiceRequest> created = service.requestsTo("/api/2/files/create_folder");
    ASSERT_EQ(created.size(), 1);
    // The typed text had no leading slash; the dialog has to add it, since the path sent is
    // "/New".
    EXPECT_EQ(jsonOf(created[0].body)["path"].toString(), QStringLiteral("/New"));
    const QList<ServiceRequest> starts = service.requestsTo("/content/2/files/upload_session/start");
    const QList<ServiceRequest> appends = service.requestsTo("/content/2/files/upload_session/append_v2");
    const QList<ServiceRequest> finishes = service.requestsTo("/commit/2/files/upload_session/finish");
    ASSERT_EQ(starts.size(), 1);
    ASSERT_EQ(appends.size(), 1);
    ASSERT_EQ(finishes.size(), 1);
    EXPECT_EQ(starts[0].bodySize, DropboxPublisher::ChunkSize);
    // The large chunk is compared by size and SHA-1 digest; the append's single byte is compared
    // directly.
    EXPECT_EQ(starts[0].bodyDigest,
        QCryptographicHash::hash(dialog.upload.left(DropboxPublisher::ChunkSize), QCryptographicHash::Sha1));
    // With close set to false the session stays open, which the append after it needs.
    EXPECT_EQ(jsonOf(starts[0].header("dropbox-api-arg"))["close"], QJsonValue(false));
    EXPECT_EQ(appends[0].body, dialog.upload.right(1));
    const QJsonObject appendArg = jsonOf(appends[0].header("dropbox-api-arg"));
    EXPECT_EQ(appendArg["cursor"].toObject()["session_id"].toString(), QStringLiteral("S-1"));
    // An offset is the number of bytes sent before this request: 52428800 for the append after one
    // full chunk, and 52428801 for the finish, whose own body is empty.
    EXPECT_EQ(appendArg["cursor"].toObject()["offset"].toInteger(), 52428800);
    const QJsonObject finishArg = jsonOf(finishes[0].header("dropbox-api-arg"));
    EXPECT_EQ(finishArg["cursor"].toObject()["offset"].toInteger(), 52428801);
    EXPECT_EQ(finishArg["commit"].toObject()["path"].toString(), QStringLiteral("/New/beach.jpeg"));
    // With autorename Dropbox stores the file under another name when the path is taken, instead
    // of refusing the upload.
    EXPECT_EQ(finishArg["commit"].toObject()["autorename"], QJsonValue(true));
    EXPECT_EQ(finishes[0].bodySize, 0);
    EXPECT_EQ(dialog.GetSettings().value("Dropbox/lastPath").toString(), QStringLiteral("/New"));

    // No link unless asked for: the file stays private, and there is nothing to show.
    EXPECT_TRUE(service.requestsTo("/api/2/sharing/create_shared_link_with_settings").isEmpty());
    EXPECT_FALSE(button(&dialog, "btnEdit")->isVisible());
    EXPECT_TRUE(button(&dialog, "btnFinish")->isVisible());

    // Bearer tokens only; every request went to the service.
    for (const ServiceRequest& r : service.requests) {
        // The token belongs in the Authorization header and must not show up in a request line,
        // where an address can end up in logs.
        EXPECT_FALSE(r.rawTarget.contains(service.token)) << r.rawTarget.toStdString();
        // The authorisation page and the token request lie outside these prefixes and are skipped,
        // because they are made before the dialog has a token.
        if (r.path.startsWith(QLatin1String("/api")) || r.path.startsWith(QLatin1String("/content"))
            || r.path.startsWith(QLatin1String("/commit"))) {
            EXPECT_EQ(r.header("authorization"), "Bearer " + service.token.toUtf8()) << r.path.toStdString();
        }
    }
    EXPECT_EQ(watch.foreign, QStringList());
    // The code-for-token request is included in this count, so it too went through the dialog's
    // own network object and was checked for its host.
    EXPECT_EQ(watch.seen, service.requests.size() - 1); // the authorisation page went to the browser

    // Sign Out empties the service's group in the store and the settings.
    dialog.OnSignOut();
    // Removal from the store also runs in the background, so it must have finished before
    // secret-tool looks for the token.
    settle();
    EXPECT_EQ(dialog.State(), DropboxPublisher::LoginNeeded);
    EXPECT_TRUE(secretToolLookup(QStringLiteral("Dropbox"), QStringLiteral("auth_token")).isEmpty());
    dialog.GetSettings().sync();
    EXPECT_FALSE(dialog.GetSettings().contains("Dropbox/lastPath"));
    EXPECT_EQ(dialog.tree()->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(label(&dialog, "textLabel")->text(), QStringLiteral("Press 'Login' to log in Dropbox"));
    screenshot(&dialog, QStringLiteral("dropbox-signed-out"));
}

// A kept token is checked and used without the browser; one the service refuses is forgotten.
TEST(DISABLED_DropboxPublish, KeptTokenIsUsedOrForgotten)
{
    Nuvra::Test::ensureGuiApplication();
    // Both rounds start from the same kept token. In the first the service accepts it; in the
    // second it refuses it once, and the dialog has to obtain a new one through the browser.
    for (const bool refused : { false, true }) {
        forgetService(QStringLiteral("Dropbox"));
        ScriptedService service;
        DropboxScript script;
        int accountCalls = 0;
        service.handler = [&](const ServiceRequest& r) {
            // The order of the conditions matters: the counter moves only in the round with
            // refusal, and only for account requests. The first such call gets the 401; the
            // second, made with the new token, falls through to the normal script.
            if (r.path == QLatin1String("/api/2/users/get_current_account") && refused && accountCalls++ == 0)
                return ServiceReply { 401, "{\"error_summary\": \"expired_access_token/\"}", "application/json", {},
                    false };
            return script.answer(r);
        };
        StandInBrowser browser;
        {
            // This dialog is not shown; it serves to write the token the way the program does.
            // settle() completes the write before the second dialog reads the store.
            TestDropbox seed(service);
            seed.PutSettingValue(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), QStringLiteral("kept"));
            settle();
        }
        TestDropbox dialog(service);
        dialog.show();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return settled(dialog); }, 60000));
        EXPECT_EQ(dialog.State(), DropboxPublisher::Ready) << dialog.ErrorText().toStdString();
        const QList<ServiceRequest> accounts = service.requestsTo("/api/2/users/get_current_account");
        ASSERT_FALSE(accounts.isEmpty());
        EXPECT_EQ(accounts[0].header("authorization"), QByteArray("Bearer kept"));
        // One visit to the browser after the refusal, none when the kept token was accepted.
        EXPECT_EQ(browser.opened.size(), refused ? 1 : 0) << refused;
        settle();
        // After the refusal the store must hold the new token in place of "kept"; otherwise the
        // next start would meet the same refusal.
        EXPECT_EQ(secretToolLookup(QStringLiteral("Dropbox"), QStringLiteral("auth_token")),
            refused ? service.token.toUtf8() : QByteArray("kept"));
    }
}

// A redirect with a wrong or missing state changes nothing: the browser is told so, nothing is
// stored, and the sign-in goes on waiting until its time limit ends it with the reason.
TEST(DISABLED_DropboxPublish, ForeignRedirectStoresNothing)
{
    Nuvra::Test::ensureGuiApplication();
    for (const auto mode : { ScriptedService::WrongState, ScriptedService::NoState }) {
        forgetService(QStringLiteral("Dropbox"));
        ScriptedService service;
        service.stateMode = mode;
        DropboxScript script;
        service.handler = [&](const ServiceRequest& r) { return script.answer(r); };
        StandInBrowser browser;
        TestDropbox dialog(service);
        // Short enough to keep the test quick, but long enough for the false redirect to arrive
        // first, because the state is expected to be SigningIn still when the browser has its
        // page.
        dialog.shortenSignIn(std::chrono::milliseconds(1500));
        dialog.show();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !browser.pages.isEmpty(); }, 60000));
        EXPECT_EQ(browser.pages[0].status, 404);
        EXPECT_TRUE(browser.pages[0].body.contains("not the sign-in")) << browser.pages[0].body.constData();
        EXPECT_EQ(dialog.State(), DropboxPublisher::SigningIn);
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.State() == DropboxPublisher::LoginNeeded; }, 60000));
        // The state is checked before the code is used, so no code from the false redirect may
        // reach the token address.
        EXPECT_EQ(service.tokenRequests, 0);
        // The limit of 1500 ms is reported as 1 minute. The text reads "minute(s)" because no
        // translation is installed here: Qt then fills in the number but does not choose a plural
        // form.
        EXPECT_EQ(label(&dialog, "textLabel")->text(),
            QStringLiteral("An error occurred!\nThe sign-in was not completed within 1 minute(s)."));
        EXPECT_TRUE(button(&dialog, "btnLogin")->isVisible());
        settle();
        EXPECT_TRUE(secretToolLookup(QStringLiteral("Dropbox"), QStringLiteral("auth_token")).isEmpty());
        // Asks through the dialog as well, so that a token kept anywhere the program itself would
        // look is noticed.
        EXPECT_EQ(
            dialog.GetSettingValue(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), QString()), QString());
    }
}

// No browser opens (the offscreen platform has none): the dialog says so and shows the sign-in
// address to copy, and that address, opened by hand, signs the user in. Cancel ends a sign-in that
// nobody completes, and nothing listens for it afterwards.
TEST(DISABLED_DropboxPublish, WithoutABrowserTheAddressIsShownAndCancelWorks)
{
    Nuvra::Test::ensureGuiApplication();
    // The case rests on a platform that cannot open addresses; on a desktop a real browser would
    // start.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    for (const QString& language : { QStringLiteral("en"), QStringLiteral("de") }) {
        forgetService(QStringLiteral("Dropbox"));
        ScriptedService service;
        DropboxScript script;
        service.handler = [&](const ServiceRequest& r) { return script.answer(r); };
        // Declared before the dialog so that the language is in place when the dialog sets its
        // texts, and remains until the dialog is gone.
        const UiLanguage shown(language);
        TestDropbox dialog(service);
        dialog.show();
        auto* address = dialog.findChild<QLineEdit*>(QStringLiteral("signInAddress"));
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return address->isVisible(); }, 60000));
        EXPECT_EQ(dialog.State(), DropboxPublisher::SigningIn);
        EXPECT_EQ(label(&dialog, "browserLabel")->text(),
            QCoreApplication::translate("Nuvra::Publish", "Your browser could not be opened."));
        EXPECT_EQ(label(&dialog, "addressLabel")->text(),
            QCoreApplication::translate("Nuvra::Publish", "Open this address in a browser to sign in:"));
        // The comparison above would also hold if the translation were missing, since both sides
        // would then be English. The literal proves that the German text was really found.
        if (language == QLatin1String("de")) {
            EXPECT_EQ(
                label(&dialog, "browserLabel")->text(), QStringLiteral("Ihr Browser konnte nicht geöffnet werden."));
        }
        const QUrl page(address->text());
        // The query holds the values of this one sign-in, so the address is compared without it,
        // and the state is looked for separately.
        EXPECT_EQ(page.toString(QUrl::RemoveQuery), service.base() + QStringLiteral("/oauth2/authorize"));
        EXPECT_TRUE(QUrlQuery(page).hasQueryItem(QStringLiteral("state")));
        EXPECT_TRUE(address->isReadOnly());
        EXPECT_TRUE(button(&dialog, "btnCancel")->isVisible());
        screenshot(&dialog, QStringLiteral("dropbox-no-browser-") + language);
        button(&dialog, "btnCopyAddress")->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), address->text());

        // Opened by hand, the address signs the user in, and the browser is told.
        StandInBrowser byHand;
        byHand.open(page);
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return settled(dialog); }, 60000));
        EXPECT_EQ(dialog.State(), DropboxPublisher::Ready) << dialog.ErrorText().toStdString();
        ASSERT_EQ(byHand.pages.size(), 1);
        EXPECT_EQ(byHand.pages[0].status, 200);
        EXPECT_FALSE(address->isVisible());
    }

    forgetService(QStringLiteral("Dropbox"));
    ScriptedService service;
    TestDropbox waiting(service);
    waiting.show();
    auto* address = waiting.findChild<QLineEdit*>(QStringLiteral("signInAddress"));
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return address->isVisible(); }, 60000));
    // The redirect address sits percent-encoded inside the query of the sign-in address. It has to
    // be fully decoded to be usable as an address of its own.
    const QUrl redirect(
        QUrlQuery(QUrl(address->text())).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    // The listener for the redirect must be on the loopback address, where other machines cannot
    // reach it.
    ASSERT_EQ(redirect.host(), QStringLiteral("127.0.0.1"));
    button(&waiting, "btnCancel")->click();
    EXPECT_EQ(waiting.result(), QDialog::Rejected);
    EXPECT_FALSE(waiting.isVisible());
    StandInBrowser late;
    late.open(redirect);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !late.pages.isEmpty(); }, 10000));
    EXPECT_EQ(late.pages[0].status, 0); // nothing listens
}

// A browser that never comes back: the wait ends after the time limit with the reason, and Login
// starts again.
TEST(DISABLED_DropboxPublish, TheWaitForTheBrowserEnds)
{
    Nuvra::Test::ensureGuiApplication();
    for (const QString& language : { QStringLiteral("en"), QStringLiteral("de") }) {
        forgetService(QStringLiteral("Dropbox"));
        ScriptedService service;
        service.authorizePath = QStringLiteral("/nowhere"); // the page never redirects
        StandInBrowser browser;
        const UiLanguage shown(language);
        TestDropbox dialog(service);
        // Less than a minute must still be reported as 1 minute and not as 0; the expected text
        // below is built with the number 1.
        dialog.shortenSignIn(std::chrono::milliseconds(800));
        dialog.show();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.State() == DropboxPublisher::LoginNeeded; }, 60000));
        const QString expected = QCoreApplication::translate("Nuvra::Publish", "An error occurred!") + QLatin1Char('\n')
            + QCoreApplication::translate(
                "Nuvra::Publish", "The sign-in was not completed within %n minute(s).", nullptr, 1);
        EXPECT_EQ(label(&dialog, "textLabel")->text(), expected);
        if (language == QLatin1String("en")) {
            // Here the English texts are installed and supply the singular, so "minute(s)" must
            // not appear. The literal catches a missing plural form, which the translated
            // comparison alone would let through.
            EXPECT_EQ(expected, QStringLiteral("An error occurred!\nThe sign-in was not completed within 1 minute."));
        }
        EXPECT_TRUE(button(&dialog, "btnLogin")->isVisible());
        test_publish_support::expectWholeStatusLine(&dialog);
        screenshot(&dialog, QStringLiteral("dropbox-browser-never-came-back-") + language);
        button(&dialog, "btnLogin")->click();
        // Checked without running the event loop in between, so the click itself has to start the
        // new sign-in and open the browser a second time.
        EXPECT_EQ(dialog.State(), DropboxPublisher::SigningIn);
        EXPECT_EQ(browser.opened.size(), 2);
    }
}

// Sends 150,000,000 bytes and checks the position, size and content of each chunk as well as the
// progress shown. The bar must count over the whole upload, not start again with each chunk.
TEST(DISABLED_DropboxPublish, LargeImageInThreeChunksWithProgress)
{
    Nuvra::Test::ensureGuiApplication();
    forgetService(QStringLiteral("Dropbox"));
    ScriptedService service;
    DropboxScript script;
    // The handler needs the dialog, but the dialog is built later because it needs the service.
    // Until the pointer is set, the handler only answers.
    TestDropbox* watched = nullptr;
    service.handler = [&](const ServiceRequest& r) {
        // 1,000,000 bytes into the second chunk.
        if (r.path == QLatin1String("/content/2/files/upload_session/append_v2") && watched
            && watched->barAtSecondChunk < 0) {
            // Reports progress as the network would, counted from the start of this chunk. The bar
            // is read straight afterwards, before real progress signals can move it.
            watched->OnUploadProgress(1000000, 0);
            watched->barAtSecondChunk = watched->findChild<QProgressBar*>("progressBar")->value();
        }
        return script.answer(r);
    };
    StandInBrowser browser;
    TestDropbox dialog(service);
    watched = &dialog;
    dialog.upload = patternBytes(150000000);
    // Without a title the file is expected to be called "Image", giving "/Image.jpeg" in the root
    // folder.
    dialog.title.clear();
    dialog.show();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return settled(dialog); }, 60000));
    ASSERT_EQ(dialog.State(), DropboxPublisher::Ready);
    dialog.OnUploadPressed();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return settled(dialog); }, 180000));
    ASSERT_EQ(dialog.State(), DropboxPublisher::Published) << dialog.ErrorText().toStdString();

    const QList<ServiceRequest> starts = service.requestsTo("/content/2/files/upload_session/start");
    const QList<ServiceRequest> appends = service.requestsTo("/content/2/files/upload_session/append_v2");
    const QList<ServiceRequest> finishes = service.requestsTo("/commit/2/files/upload_session/finish");
    ASSERT_EQ(starts.size(), 1);
    ASSERT_EQ(appends.size(), 2);
    ASSERT_EQ(finishes.size(), 1);
    struct Chunk
    {
        const ServiceRequest& request;
        qint64 offset, size;
    };
    // The offsets are running sums: 0, then 52428800, then 2 x 52428800 = 104857600. What remains
    // for the last chunk is 150000000 - 104857600 = 45142400 bytes.
    const Chunk chunks[]
        = { { starts[0], 0, 52428800 }, { appends[0], 52428800, 52428800 }, { appends[1], 104857600, 45142400 } };
    for (const Chunk& c : chunks) {
        EXPECT_EQ(c.request.bodySize, c.size) << c.offset;
        EXPECT_EQ(c.request.header("content-length"), QByteArray::number(c.size));
        // The pattern differs from place to place, so a chunk read from the wrong offset gives
        // another digest even when its size is right.
        EXPECT_EQ(c.request.bodyDigest,
            QCryptographicHash::hash(dialog.upload.mid(c.offset, c.size), QCryptographicHash::Sha1))
            << c.offset;
        // The start request opens the session and has no cursor yet, so an offset can be checked
        // from the second chunk on.
        if (c.offset > 0) {
            EXPECT_EQ(jsonOf(c.request.header("dropbox-api-arg"))["cursor"].toObject()["offset"].toInteger(), c.offset);
        }
    }
    const QJsonObject finishArg = jsonOf(finishes[0].header("dropbox-api-arg"));
    EXPECT_EQ(finishArg["cursor"].toObject()["offset"].toInteger(), 150000000);
    EXPECT_EQ(finishArg["commit"].toObject()["path"].toString(), QStringLiteral("/Image.jpeg"));
    // The bar counts in hundreds of bytes, 150000000 / 100 = 1500000, which keeps large sizes
    // within its int range. At the recorded moment 52428800 + 1000000 = 53428800 bytes were sent,
    // hence 534288 below.
    EXPECT_EQ(dialog.findChild<QProgressBar*>("progressBar")->maximum(), 1500000);
    EXPECT_EQ(dialog.barAtSecondChunk, 534288);
}

// Titles and typed folders with quotes, "&", "<", line breaks and non-ASCII arrive intact; the
// link is made public only when asked, and Show opens only https links on the service's hosts.
TEST(DISABLED_DropboxPublish, EscapedTextsAndTheLinkOnRequest)
{
    Nuvra::Test::ensureGuiApplication();
    // The folder is what the user types, with or without a leading slash. The link reply is what
    // the service returns, and opened says whether Show may hand that link to the browser.
    struct Case
    {
        QString folder;
        QString title;
        QByteArray linkReply;
        bool opened;
    };
    // The first case has an acceptable link. The second fails on its scheme, http. The third is
    // https, but its host merely begins with "dropbox.com", so a check that looks for that text at
    // the start of the host would let it through.
    const Case cases[] = {
        { QStringLiteral("Tom & \"Jerry\" <2>"), QStringLiteral("line\nbreak \"q\" & <b> Ærø 😀"),
            "{\"url\": \"https://www.dropbox.com/s/abc/x?dl=0\"}", true },
        { QStringLiteral("/Zoë\\back"), QStringLiteral("plain"), "{\"url\": \"http://www.dropbox.com/s/abc\"}", false },
        { QStringLiteral("/evil"), QStringLiteral("plain"), "{\"url\": \"https://dropbox.com.evil.example/s\"}",
            false },
    };
    for (const Case& c : cases) {
        forgetService(QStringLiteral("Dropbox"));
        ScriptedService service;
        DropboxScript script;
        // Builds the path the dialog is expected to send: a slash is put before "Tom & ..." and
        // "/evil" stays as it is. The script then reports the same path as created.
        script.createdFolder = c.folder.startsWith(QLatin1Char('/')) ? c.folder : QLatin1Char('/') + c.folder;
        script.linkReply = c.linkReply;
        service.handler = [&](const ServiceRequest& r) { return script.answer(r); };
        StandInBrowser browser;
        TestDropbox dialog(service);
        dialog.title = c.title;
        dialog.show();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return settled(dialog); }, 60000));
        ASSERT_EQ(dialog.State(), DropboxPublisher::Ready);
        // Has to be ticked before Upload is pressed; without it no link is requested, as the first
        // case of this file shows.
        dialog.findChild<QCheckBox*>(QStringLiteral("linkCheck"))->setChecked(true);
        dialog.path()->setText(c.folder);
        dialog.OnUploadPressed();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return settled(dialog); }, 60000));
        ASSERT_EQ(dialog.State(), DropboxPublisher::Published) << dialog.ErrorText().toStdString();
        const QList<ServiceRequest> created = service.requestsTo("/api/2/files/create_folder");
        ASSERT_EQ(created.size(), 1);
        EXPECT_EQ(jsonOf(created[0].body)["path"].toString(), script.createdFolder);
        const QList<ServiceRequest> finishes = service.requestsTo("/commit/2/files/upload_session/finish");
        ASSERT_EQ(finishes.size(), 1);
        // A header carries ASCII only.
        for (const char byte : finishes[0].header("dropbox-api-arg"))
            EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
        // Non-ASCII characters and the line break travel as JSON escapes, so the header stays
        // plain ASCII on one line. Parsing it must give back the exact title, the emoji included.
        EXPECT_EQ(jsonOf(finishes[0].header("dropbox-api-arg"))["commit"].toObject()["path"].toString(),
            script.createdFolder + QLatin1Char('/') + c.title + QStringLiteral(".jpeg"));
        const QList<ServiceRequest> links = service.requestsTo("/api/2/sharing/create_shared_link_with_settings");
        ASSERT_EQ(links.size(), 1);
        const QJsonObject link = jsonOf(links[0].body);
        EXPECT_EQ(link["path"].toString(), script.createdFolder + QLatin1Char('/') + c.title + QStringLiteral(".jpeg"));
        EXPECT_EQ(link["settings"].toObject()["requested_visibility"].toString(), QStringLiteral("public"));
        EXPECT_TRUE(button(&dialog, "btnEdit")->isVisible());
        dialog.OnEditPressed();
        // The sign-in accounts for one opened address, so 2 means that the link was opened and 1
        // that Show refused it.
        EXPECT_EQ(browser.opened.size(), c.opened ? 2 : 1) << c.linkReply.constData();
    }
}

// Every reply that lacks what its step needs ends in an error state shown to the user.
TEST(DISABLED_DropboxPublish, BrokenRepliesEndInAnErrorTheUserSees)
{
    Nuvra::Test::ensureGuiApplication();
    struct Case
    {
        const char* path;
        ServiceReply reply;
        bool upload; // the failure comes after Upload is pressed
        const char* reason; // what the user reads after the failed step
    };
    // The fifth value makes the service close the connection without sending an answer, so the
    // dialog sees a network failure and no HTTP status.
    const ServiceReply silent { 0, QByteArray(), "text/plain", {}, true };
    const char* closed = "Connection closed";
    // The reasons show how a message is put together. A reply that merely lacks its data gives the
    // step's own text, an error status adds "HTTP 500 Scripted", and when the service explains
    // itself, its words come first and the status follows in brackets. An error object in a reply
    // with status 200 counts as a failure too.
    const Case cases[] = {
        { "/oauth2/token", ScriptedService::json("<html>"), false, "Unknown error" },
        { "/oauth2/token",
            ScriptedService::json("{\"error\": \"invalid_grant\", \"error_description\": \"code expired\"}", 400),
            false, "Unknown error: invalid_grant: code expired (HTTP 400 Scripted)" },
        { "/api/2/users/get_current_account", ScriptedService::json("<html>not json"), false,
            "Can't get account info" },
        { "/api/2/users/get_current_account", ScriptedService::json("{\"account_id\": 1}"), false,
            "Can't get account info" },
        { "/api/2/users/get_current_account", silent, false, closed },
        { "/api/2/users/get_current_account",
            ScriptedService::json("{\"error_summary\": \"invalid_access_token/\"}", 401), false,
            "Can't get account info: invalid_access_token/ (HTTP 401 Scripted)" },
        { "/api/2/files/list_folder", ScriptedService::json("<html>"), false, "Error during folder tree construction" },
        { "/api/2/files/list_folder", ScriptedService::json("{}", 500), false,
            "Error during folder tree construction: HTTP 500 Scripted" },
        { "/api/2/files/list_folder", ScriptedService::json("{\"error\": {}, \"error_summary\": \"path/\"}"), false,
            "GettingFolderTree Error: path/" },
        { "/api/2/files/list_folder/continue", silent, false, closed },
        { "/api/2/files/create_folder", ScriptedService::json("{}"), true, "Can't create folder" },
        { "/api/2/files/create_folder", ScriptedService::json("{\"error\": 1, \"error_summary\": \"conflict\"}"), true,
            "CreatingFolder Error: conflict" },
        { "/content/2/files/upload_session/start", ScriptedService::json("not json"), true, "Can't upload image" },
        { "/content/2/files/upload_session/start", ScriptedService::json("{\"session_id\": \"\"}"), true,
            "Can't upload image" },
        { "/content/2/files/upload_session/start", silent, true, closed },
        { "/commit/2/files/upload_session/finish", ScriptedService::json("{}"), true, "Can't upload image" },
        { "/commit/2/files/upload_session/finish", ScriptedService::json("{}", 409), true,
            "Can't upload image: HTTP 409 Scripted" },
    };
    for (const Case& c : cases) {
        forgetService(QStringLiteral("Dropbox"));
        ScriptedService service;
        DropboxScript script;
        // The scripted service answers its token path by itself and would not ask the handler.
        // Moving that path away lets the override for "/oauth2/token" take effect.
        if (QString::fromLatin1(c.path) == service.tokenPath)
            service.tokenPath = QStringLiteral("/elsewhere"); // the handler answers it
        script.overrides.insert(QString::fromLatin1(c.path), c.reply);
        service.handler = [&](const ServiceRequest& r) { return script.answer(r); };
        StandInBrowser browser;
        TestDropbox dialog(service);
        dialog.show();
        if (c.upload) {
            ASSERT_TRUE(Nuvra::Test::processUntil([&] { return settled(dialog); }, 60000)) << c.path;
            ASSERT_EQ(dialog.State(), DropboxPublisher::Ready) << c.path;
            // "Fresh" is not in the listing, so the upload passes through create_folder first and
            // can fail there or in a later step.
            dialog.path()->setText(QStringLiteral("Fresh"));
            dialog.OnUploadPressed();
        }
        // Waits for LoginNeeded itself and not for settled(), which would also accept Ready and so
        // end the wait although the failure had gone unnoticed.
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.State() == DropboxPublisher::LoginNeeded; }, 60000))
            << c.path << " " << c.reply.body.constData() << " state " << dialog.State();
        EXPECT_FALSE(dialog.ErrorText().isEmpty()) << c.path;
        // Only the end is compared, because a closed connection is reported with words in front of
        // "Connection closed".
        EXPECT_TRUE(dialog.ErrorText().endsWith(QLatin1String(c.reason)))
            << c.path << ": " << dialog.ErrorText().toStdString();
        EXPECT_EQ(label(&dialog, "textLabel")->text(), QStringLiteral("An error occurred!\n") + dialog.ErrorText())
            << c.path;
        EXPECT_TRUE(button(&dialog, "btnLogin")->isVisible()) << c.path;
        test_publish_support::expectWholeStatusLine(&dialog);
    }
}

// A loopback port that refuses every connection while the object lives: a socket bound to it that
// never listens. Nothing else can bind the port meanwhile (the socket shares no address), where a
// port found by listening and closing can be handed to the next listener, the test's own service.
class RefusingPort
{
public:
    // SOCK_CLOEXEC keeps the descriptor out of programs started meanwhile, such as secret-tool,
    // which could otherwise hold the port longer than this object does.
    RefusingPort()
        : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // The zeroed structure leaves the port at 0, which asks the system to choose a free one;
        // getsockname then tells which it was. If any of the calls fails, m_port stays 0.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The object owns the descriptor. A copy would close it a second time, by when the number may
    // belong to another file.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    quint16 port() const { return m_port; } // 0 where none could be bound

private:
    // Negative when no socket could be made; the destructor then has nothing to close.
    int m_fd;
    quint16 m_port = 0;
};

// The browser's part ends on a page that sends the user back to the program, which then trades the
// code for a token. When that reaches no service, the dialog says so in the words the other
// services use, and nothing is kept.
TEST(DISABLED_DropboxPublish, ACodeExchangeThatReachesNoServiceSaysSo)
{
    Nuvra::Test::ensureGuiApplication();
    // Lives through all the cases, so the scripted services started in the loop cannot be given
    // the port that has to refuse.
    const RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0) << std::strerror(errno);
    const quint16 refusingPort = refusing.port();
    // Describes one way in which the exchange fails after the browser's part went well. With
    // refusingPort set, the request does not go to the scripted service at all, and the delay has
    // no effect.
    struct Case
    {
        const char* name;
        bool refusingPort; // else the service closes the connection without an answer
        int delayMs; // before the service closes it
        const char* reason;
    };
    const Case cases[] = {
        { "a port that refuses", true, 0, "Can't reach the service: Connection refused" },
        { "a service that closes without an answer", false, 0, "Can't reach the service: Connection closed" },
        { "a service that closes late", false, 1500, "Can't reach the service: Connection closed" },
    };
    for (const Case& c : cases) {
        forgetService(QStringLiteral("Dropbox"));
        ScriptedService service;
        service.tokenPath = QStringLiteral("/elsewhere"); // the handler answers the token request
        DropboxScript script;
        script.overrides.insert(
            QStringLiteral("/oauth2/token"), ServiceReply { 0, {}, "text/plain", {}, true, c.delayMs });
        service.handler = [&](const ServiceRequest& r) { return script.answer(r); };
        StandInBrowser browser;
        TestDropbox dialog(service);
        // Has to happen before show(), so that the sign-in starts with the changed token address.
        if (c.refusingPort)
            dialog.tradeCodeAt(QStringLiteral("http://127.0.0.1:%1/oauth2/token").arg(refusingPort));
        dialog.show();
        // The delay of 1500 ms opens a window in which the browser already has its page while the
        // exchange is still running, so the dialog can be observed in between.
        if (c.delayMs > 0) {
            // While the program trades the code, it no longer sends the user to the browser.
            ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !browser.pages.isEmpty(); }, 60000)) << c.name;
            EXPECT_EQ(dialog.State(), DropboxPublisher::SigningIn) << c.name;
            EXPECT_EQ(label(&dialog, "browserLabel")->text(), QStringLiteral("Connecting...")) << c.name;
            screenshot(&dialog, QStringLiteral("dropbox-code-exchange-running"));
        }
        // The page reaches the browser after the failure that it tells of.
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return settled(dialog) && !browser.pages.isEmpty(); }, 60000))
            << c.name;
        ASSERT_EQ(dialog.State(), DropboxPublisher::LoginNeeded) << c.name;

        // The page claimed no success: it sent the user back here, where the failure is shown.
        ASSERT_EQ(browser.pages.size(), 1) << c.name;
        EXPECT_EQ(browser.pages[0].status, 200) << c.name;
        EXPECT_TRUE(browser.pages[0].body.contains("Return to Lentiko")) << browser.pages[0].body.constData();
        EXPECT_FALSE(browser.pages[0].body.contains("signed in")) << browser.pages[0].body.constData();
        // The whole message is compared here, including "Can't reach the service: ", unlike in the
        // case with broken replies.
        EXPECT_EQ(dialog.ErrorText(), QString::fromLatin1(c.reason)) << c.name;
        EXPECT_EQ(label(&dialog, "textLabel")->text(), QStringLiteral("An error occurred!\n") + QLatin1String(c.reason))
            << c.name;
        EXPECT_TRUE(button(&dialog, "btnLogin")->isVisible()) << c.name;
        // (The network sends a request again once when the connection closes without an answer.)
        EXPECT_EQ(service.requestsTo("/oauth2/token").isEmpty(), c.refusingPort) << c.name;
        test_publish_support::expectWholeStatusLine(&dialog);
        if (c.refusingPort)
            screenshot(&dialog, QStringLiteral("dropbox-code-exchange-unreachable"));
        settle();
        EXPECT_TRUE(secretToolLookup(QStringLiteral("Dropbox"), QStringLiteral("auth_token")).isEmpty()) << c.name;
    }
}

// The entry point for a normal test run. The wildcard covers the whole suite, so a case added
// under the same suite name runs without a change here, in the same child and with the same store;
// it should therefore begin with forgetService().
TEST(DropboxPublisher, RunsOnAPrivateBusWithARealStore)
{
    expectChildPassed("DISABLED_DropboxPublish.*");
}

} // namespace test_publishers
