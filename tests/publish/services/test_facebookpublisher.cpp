// The Facebook publisher against a scripted Graph service: sign-in in a stand-in browser, the
// permissions and their re-request, the user's and the pages' albums in any reply order, a new
// album private by default, the photo upload, and every failure ending where the user sees it.

#include "publishertesting.h"

#include "../uilanguage.h"

#include "publish/facebook/facebookpublisher.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTextEdit>

namespace test_publishers {

using Nuvra::Publish::FacebookPublisher;
using Nuvra::Test::ScriptedService;
using Nuvra::Test::ServiceReply;
using Nuvra::Test::ServiceRequest;
using test_publish_support::StandInBrowser;

// Publisher under test: it talks to the scripted service, exposes handlers the tests press
// directly, and records the states it is seen in.
class TestFacebook : public FacebookPublisher
{
public:
    // Filled by settledIn() at the moment it is called, so a state entered and left between two
    // polls is not recorded, nor is one reached with no later call.
    QList<int> states; // each state seen, once per change

    // The endpoints are set in the constructor, so they are in place before show() and before any
    // handler runs. The token and authorize paths have to agree with the tokenPath and
    // authorizePath that GraphRun gives the service.
    explicit TestFacebook(ScriptedService& service)
    {
        Endpoints e;
        e.graphBase = service.base() + QStringLiteral("/v2.9");
        e.authorizeUrl = service.base() + QStringLiteral("/dialog/oauth");
        e.tokenUrl = service.base() + QStringLiteral("/v2.9/oauth/access_token");
        SetEndpoints(e);
    }
    using FacebookPublisher::OnEditPressed;
    using FacebookPublisher::OnLoginPressed;
    using FacebookPublisher::OnSignOut;
    using FacebookPublisher::OnUploadPressed;

    // Polled as the condition of processUntil(). It records the current state first, then reports
    // whether it is a wanted one. LoginNeeded also ends the wait, so a run that fails while Ready
    // is awaited stops at once and does not use up the 60000 limit. A true result therefore does
    // not mean success, and callers must assert State() afterwards.
    bool settledIn(std::initializer_list<ePublisherState> wanted)
    {
        if (states.isEmpty() || states.back() != State())
            states.append(State());
        for (ePublisherState s : wanted)
            if (State() == s)
                return true;
        return State() == LoginNeeded;
    }

protected:
    // Supplies a fixed image and returns at once, so no test waits for a real one. The bytes are
    // not valid UTF-8, so an upload that treated them as text would alter them. Title and format
    // are what the upload test expects to see joined as "beach.jpeg".
    bool WaitForImage() override
    {
        imageData = QByteArrayLiteral("\xff\xd8 facebook jpeg \xff\xd9");
        imageFormat = QStringLiteral("jpeg");
        imageTitle = QStringLiteral("beach");
        return true;
    }
};

// The Graph replies, chosen by method and path. Nothing here remembers earlier requests, so
// replies do not depend on the order in which they are asked for.
struct GraphScript
{
    // The bearer token that "/me" accepts. The other paths answer whatever token they are sent, so
    // tests check those headers on the recorded requests.
    QString token;
    // Keyed by method, one space and path, such as "GET /v2.9/me/albums". An entry wins over the
    // normal reply for that key until it is removed, so a test must clear it before expecting a
    // retry to succeed.
    QHash<QString, ServiceReply> overrides;
    QByteArray permissions = "{\"data\": [{\"permission\": \"public_profile\", \"status\": \"granted\"},"
                             "{\"permission\": \"publish_actions\", \"status\": \"granted\"},"
                             "{\"permission\": \"user_photos\", \"status\": \"granted\"},"
                             "{\"permission\": \"manage_pages\", \"status\": \"granted\"},"
                             "{\"permission\": \"publish_pages\", \"status\": \"granted\"}]}";

    ServiceReply answer(const ServiceRequest& r)
    {
        const QString key = QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        if (overrides.contains(key))
            return overrides.value(key);
        // A wrong or absent token gets 400 with code 190, which is how the first-use test is led
        // to the browser. The doubled backslashes leave the JSON escapes in the reply, so the
        // publisher has to decode the letter and the quotes in the name itself.
        if (r.path == QLatin1String("/v2.9/me"))
            return r.header("authorization") == "Bearer " + token.toUtf8()
                ? ScriptedService::json("{\"name\": \"Zo\\u00eb \\\"Z\\\"\", \"id\": \"U1\"}")
                : ScriptedService::json("{\"error\": {\"code\": 190}}", 400);
        if (r.path == QLatin1String("/v2.9/me/permissions"))
            return ScriptedService::json(permissions);
        // One album for each reason to keep or drop: A1 can be uploaded to and is "normal", A2
        // cannot be uploaded to, and A3 has type "app". The listing test expects A1 alone of the
        // three.
        if (r.path == QLatin1String("/v2.9/me/albums"))
            return ScriptedService::json(
                "{\"data\": [{\"can_upload\": true, \"type\": \"normal\", \"id\": \"A1\", "
                "\"name\": \"Holidays\"},"
                "{\"can_upload\": false, \"type\": \"normal\", \"id\": \"A2\", \"name\": "
                "\"Locked\"},"
                "{\"can_upload\": true, \"type\": \"app\", \"id\": \"A3\", \"name\": \"App\"}]}");
        // P2 lacks CREATE_CONTENT and sits between usable pages, so filing albums by position in
        // this reply instead of by page would put P3's albums under the wrong page.
        if (r.path == QLatin1String("/v2.9/me/accounts"))
            return ScriptedService::json(
                "{\"data\": [{\"name\": \"First page\", \"id\": \"P1\", \"access_token\": \"PT1\", \"perms\": "
                "[\"ADMINISTER\", \"CREATE_CONTENT\"]},"
                "{\"name\": \"Read only\", \"id\": \"P2\", \"access_token\": \"PT2\", \"perms\": [\"ANALYZE\"]},"
                "{\"name\": \"Third\", \"id\": \"P3\", \"access_token\": \"PT3\", \"perms\": [\"CREATE_CONTENT\"]},"
                "{\"name\": \"Fourth\", \"id\": \"P4\", \"access_token\": \"PT4\", \"perms\": [\"CREATE_CONTENT\"]}]}");
        // The page albums answer in reverse order of their requests.
        const int delays[] = { 900, 0, 450, 0 };
        // With P2 dropped, the delays are 900 for P1, 450 for P3 and 0 for P4, so the replies come
        // back as P4, P3, P1. arg() replaces both %1 markers, giving "PA3" and "Album of P3" for p
        // = 3. The GET test leaves a POST to the same path for the album creation reply below.
        for (int p = 1; p <= 4; ++p)
            if (r.method == "GET" && r.path == QStringLiteral("/v2.9/P%1/albums").arg(p))
                return ScriptedService::json(
                    QStringLiteral("{\"data\": [{\"can_upload\": true, \"type\": "
                                   "\"normal\", \"id\": \"PA%1\", \"name\": \"Album of P%1\"}]}")
                        .arg(p)
                        .toUtf8(),
                    200, delays[p - 1]);
        if (r.method == "POST" && r.path.endsWith(QLatin1String("/albums")))
            return ScriptedService::json("{\"id\": \"NEWALB\"}");
        // The two ids differ so that the test can tell which one the photo link is built from; it
        // expects PH1.
        if (r.method == "POST" && r.path.endsWith(QLatin1String("/photos")))
            return ScriptedService::json("{\"id\": \"PH1\", \"post_id\": \"x\"}");
        return { 404, QByteArray(), "text/plain", {}, false };
    }
};

// Flattens a page's albums to "name=id" so that names, ids and order are compared in one step. The
// separator entry has neither name nor id and comes out as "=".
QStringList albumsOf(const FacebookPublisher::PageItem& page)
{
    QStringList out;
    for (const auto& album : page.albums)
        out << album.name + QLatin1Char('=') + album.id;
    return out;
}

// A scripted Graph service with a clean store; `kept` is the token the store holds, if any.
struct GraphRun
{
    // The handler set in the constructor captures this object's address, so a GraphRun must stay
    // where it was built and not be copied. Tests declare their dialog after it, so the dialog is
    // destroyed while the service still exists.
    ScriptedService service;
    GraphScript script;
    StandInBrowser browser;

    explicit GraphRun(const QString& kept = QString())
    {
        // Comes first so that a token left by an earlier case cannot sign this one in.
        forgetService(QStringLiteral("Facebook"));
        service.tokenPath = QStringLiteral("/v2.9/oauth/access_token");
        service.authorizePath = QStringLiteral("/dialog/oauth");
        // Without a kept token, "/me" accepts the one the service issues at sign-in. With one, it
        // accepts the kept token, so the dialog gets past "/me" without a browser until a test
        // changes script.token.
        script.token = kept.isEmpty() ? service.token : kept;
        service.handler = [this](const ServiceRequest& r) { return script.answer(r); };
        if (!kept.isEmpty()) {
            // A short-lived dialog writes the token through the publisher's own settings call. It
            // is done, and settle() has run, before the test creates the dialog that will read the
            // token.
            TestFacebook seed(service);
            seed.PutSettingValue(QStringLiteral("Facebook"), QStringLiteral("auth_token"), kept);
            settle();
        }
    }
};

TEST(DISABLED_FacebookPublish, SignsInListsPagesUploadsAndSignsOut)
{
    Nuvra::Test::ensureGuiApplication();
    GraphRun run;
    ScriptedService& service = run.service;
    StandInBrowser& browser = run.browser;
    TestFacebook dialog(service);
    HostWatch watch(&dialog, service.hostAndPort());
    dialog.show();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.settledIn({ FacebookPublisher::Ready }); }, 60000));
    ASSERT_EQ(dialog.State(), FacebookPublisher::Ready) << dialog.ErrorText().toStdString();
    screenshot(&dialog, QStringLiteral("facebook-ready"));

    // First use: "/me" without a token fails and the browser opens with the page permissions.
    ASSERT_EQ(browser.opened.size(), 1);
    const QUrlQuery asked(browser.opened[0]);
    // Compared as one string, so the order of the permissions counts as well as their presence.
    EXPECT_EQ(asked.queryItemValue("scope", QUrl::FullyDecoded),
        QStringLiteral("publish_actions,user_photos,manage_pages,publish_pages"));
    // This parameter belongs to a repeated request for permissions;
    // MissingPermissionsAreRequestedAgain expects it there.
    EXPECT_FALSE(asked.hasQueryItem("auth_type"));
    EXPECT_FALSE(service.sentState.isEmpty());
    // The sign-in uses PKCE: the verifier sent with the token request must hash to the challenge
    // sent with the authorization request.
    EXPECT_EQ(service.challengeMethod, QStringLiteral("S256"));
    EXPECT_TRUE(service.verifierMatched);
    settle();
    // Read after settle(), since reaching Ready does not by itself show that the token has been
    // written to the store.
    EXPECT_EQ(secretToolLookup(QStringLiteral("Facebook"), QStringLiteral("auth_token")), service.token.toUtf8());

    // Pages without CREATE_CONTENT are hidden; album replies in reverse order reach Ready once,
    // after the last of them, each filed under its own page.
    EXPECT_EQ(dialog.states.count(FacebookPublisher::Ready), 1);
    EXPECT_EQ(dialog.states.mid(dialog.states.size() - 2),
        QList<int>({ FacebookPublisher::LoadingPageAlbums, FacebookPublisher::Ready }));
    const auto& pages = dialog.Pages();
    // The user's own entry plus P1, P3 and P4. Because P2 is dropped, index 2 is P3, which is why
    // PT3 is expected there.
    ASSERT_EQ(pages.size(), 4u);
    // The user's entry starts with a default target carrying the user id, then the usable albums,
    // an empty separator and each page as a target of its own. The other entries start with the
    // page itself, followed by its albums.
    EXPECT_EQ(albumsOf(pages[0]),
        QStringList({ "NUVRA Software Photos=U1", "Holidays=A1", "=", "First page=P1", "Third=P3", "Fourth=P4" }));
    EXPECT_EQ(albumsOf(pages[1]), QStringList({ "First page=P1", "Album of P1=PA1" }));
    EXPECT_EQ(albumsOf(pages[2]), QStringList({ "Third=P3", "Album of P3=PA3" }));
    EXPECT_EQ(albumsOf(pages[3]), QStringList({ "Fourth=P4", "Album of P4=PA4" }));
    EXPECT_EQ(pages[2].accessToken, QStringLiteral("PT3"));
    auto* pageCombo = dialog.findChild<QComboBox*>(QStringLiteral("pageCombo"));
    EXPECT_TRUE(pageCombo->isVisible());
    EXPECT_EQ(pageCombo->count(), 4);
    EXPECT_EQ(label(&dialog, "usernameLabel")->text(), QStringLiteral("Publish on behalf of "));

    // Upload into an album of the user, with a message outside ASCII.
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboBox"));
    // Index 1 is "Holidays=A1" in the list checked above, so the photo must go to /v2.9/A1/photos.
    // Index 0 would be the default target U1.
    combo->setCurrentIndex(1);
    ASSERT_EQ(combo->currentText(), QStringLiteral("Holidays"));
    dialog.findChild<QTextEdit*>(QStringLiteral("textEdit"))->setPlainText(QStringLiteral("Grüße & <b>\n\"hi\""));
    dialog.OnUploadPressed();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.settledIn({ FacebookPublisher::Published }); }, 60000));
    ASSERT_EQ(dialog.State(), FacebookPublisher::Published) << dialog.ErrorText().toStdString();
    screenshot(&dialog, QStringLiteral("facebook-published"));
    const QList<ServiceRequest> photos = service.requestsTo("/v2.9/A1/photos");
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos[0].header("authorization"), "Bearer " + service.token.toUtf8());
    // The replace() turns the CRLF in the expected text into a bare LF, so the body must hold the
    // message in UTF-8 with "\n" as typed, and with & and <b> unescaped.
    EXPECT_TRUE(photos[0].body.contains(QStringLiteral("Grüße & <b>\r\n\"hi\"").toUtf8().replace("\r\n", "\n")));
    EXPECT_TRUE(photos[0].body.contains("filename=\"beach.jpeg\""));
    EXPECT_TRUE(photos[0].body.contains("\xff\xd8 facebook jpeg \xff\xd9"));
    EXPECT_TRUE(photos[0].header("content-type").startsWith("multipart/form-data; boundary="));
    EXPECT_EQ(dialog.PhotoLink(), QStringLiteral("https://www.facebook.com/photo.php?fbid=PH1"));
    dialog.OnEditPressed();
    // The first opening was the sign-in, so the photo page is the second.
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(browser.opened[1], QUrl(dialog.PhotoLink()));

    // Tokens may travel in headers but not in addresses. The first check covers user and page
    // tokens under the usual parameter name; the second finds the user's token anywhere in the
    // target.
    for (const ServiceRequest& r : service.requests) {
        EXPECT_FALSE(r.query.hasQueryItem("access_token")) << r.rawTarget.toStdString();
        EXPECT_FALSE(r.rawTarget.contains(service.token)) << r.rawTarget.toStdString();
    }
    // Page albums were read with the pages' own tokens.
    ASSERT_EQ(service.requestsTo("/v2.9/P3/albums").size(), 1);
    EXPECT_EQ(service.requestsTo("/v2.9/P3/albums")[0].header("authorization"), QByteArray("Bearer PT3"));
    EXPECT_EQ(watch.foreign, QStringList());

    // Sign Out empties the group in the store and the settings, the permissions with it.
    dialog.OnSignOut();
    settle();
    EXPECT_EQ(dialog.State(), FacebookPublisher::LoginNeeded);
    EXPECT_TRUE(secretToolLookup(QStringLiteral("Facebook"), QStringLiteral("auth_token")).isEmpty());
    EXPECT_TRUE(secretToolLookup(QStringLiteral("Facebook"), QStringLiteral("last_album")).isEmpty());
    dialog.GetSettings().sync();
    EXPECT_FALSE(dialog.GetSettings().contains("Facebook/permissions"));
    EXPECT_EQ(label(&dialog, "textLabel")->text(), QStringLiteral("Press 'Login' to log in Facebook"));
    screenshot(&dialog, QStringLiteral("facebook-signed-out"));
}

// A new album is private unless the user chooses wider; its name arrives intact.
TEST(DISABLED_FacebookPublish, NewAlbumPrivateByDefault)
{
    Nuvra::Test::ensureGuiApplication();
    struct Case
    {
        int privacyIndex;
        // Left empty to check the fallback name "New Album".
        QString typed;
        QString name;
        const char* value;
    };
    const Case cases[] = {
        { 0, QStringLiteral("Trip \"A\" & <B>\nÆ 😀"), QStringLiteral("Trip \"A\" & <B>\nÆ 😀"), "SELF" },
        { 2, QString(), QStringLiteral("New Album"), "EVERYONE" },
    };
    // Each case gets its own service, store and dialog, so the default privacy is checked afresh
    // and the request counts start at zero.
    for (const Case& c : cases) {
        GraphRun run;
        ScriptedService& service = run.service;
        TestFacebook dialog(service);
        dialog.show();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.settledIn({ FacebookPublisher::Ready }); }, 60000));
        ASSERT_EQ(dialog.State(), FacebookPublisher::Ready);
        auto* privacy = dialog.findChild<QComboBox*>(QStringLiteral("privacyCombo"));
        // Checked before the case sets its own index, since index 0 is the one that must send
        // "SELF".
        EXPECT_EQ(privacy->currentIndex(), 0);
        privacy->setCurrentIndex(c.privacyIndex);
        EXPECT_FALSE(privacy->isVisible());
        dialog.findChild<QCheckBox*>(QStringLiteral("albumCheckBox"))->setChecked(true);
        EXPECT_TRUE(privacy->isVisible());
        // QComboBox ignores setEditText() while it is not editable, so the text is set after the
        // box is ticked. The name check on the form below shows that it took effect.
        dialog.findChild<QComboBox*>(QStringLiteral("comboBox"))->setEditText(c.typed);
        if (c.privacyIndex == 0)
            screenshot(&dialog, QStringLiteral("facebook-new-album"));
        dialog.OnUploadPressed();
        ASSERT_TRUE(
            Nuvra::Test::processUntil([&] { return dialog.settledIn({ FacebookPublisher::Published }); }, 60000));
        ASSERT_EQ(dialog.State(), FacebookPublisher::Published) << dialog.ErrorText().toStdString();
        // The album is created under the id that "/me" returned, U1, not under "me".
        const QList<ServiceRequest> created = service.requestsTo("/v2.9/U1/albums");
        ASSERT_EQ(created.size(), 1);
        EXPECT_EQ(created[0].method, QByteArray("POST"));
        // The body is percent-encoded ASCII, so reading it as Latin-1 loses nothing. The privacy
        // field is decoded twice, first as a form value and then as the JSON object inside it.
        const QUrlQuery form(QString::fromLatin1(created[0].body));
        EXPECT_EQ(form.queryItemValue("name", QUrl::FullyDecoded), c.name);
        const QJsonObject value
            = QJsonDocument::fromJson(form.queryItemValue("privacy", QUrl::FullyDecoded).toUtf8()).object();
        EXPECT_EQ(value["value"].toString(), QString::fromLatin1(c.value));
        // NEWALB is the id from the creation reply, so this shows that the photo went into the
        // album just made.
        EXPECT_EQ(service.requestsTo("/v2.9/NEWALB/photos").size(), 1);
    }
}

// 403 with code 10, or a declined permission, asks again with "rerequest".
TEST(DISABLED_FacebookPublish, MissingPermissionsAreRequestedAgain)
{
    Nuvra::Test::ensureGuiApplication();
    struct Case
    {
        const char* key;
        ServiceReply reply;
    };
    // The second case carries its code as a string, "250", and must be understood like a number.
    // The third is a successful reply in which user_photos is declined. A 403 alone is not enough:
    // BrokenRepliesEndInAnErrorTheUserSees expects code 4 to end as an ordinary error.
    const Case cases[] = {
        { "GET /v2.9/me", ScriptedService::json("{\"error\": {\"code\": 10, \"message\": \"x\"}}", 403) },
        { "GET /v2.9/me/albums", ScriptedService::json("{\"error\": {\"code\": \"250\"}}", 403) },
        { "GET /v2.9/me/permissions",
            ScriptedService::json("{\"data\": [{\"permission\": \"public_profile\", \"status\": \"granted\"},"
                                  "{\"permission\": \"publish_actions\", \"status\": \"granted\"},"
                                  "{\"permission\": \"user_photos\", \"status\": \"declined\"}]}") },
    };
    for (const Case& c : cases) {
        GraphRun run(QStringLiteral("kept"));
        ScriptedService& service = run.service;
        GraphScript& script = run.script;
        StandInBrowser& browser = run.browser;
        script.overrides.insert(QString::fromLatin1(c.key), c.reply);
        TestFacebook dialog(service);
        dialog.show();
        ASSERT_TRUE(Nuvra::Test::processUntil(
            [&] { return dialog.settledIn({ FacebookPublisher::PermissionsNeeded }); }, 60000));
        ASSERT_EQ(dialog.State(), FacebookPublisher::PermissionsNeeded) << c.key << dialog.ErrorText().toStdString();
        EXPECT_TRUE(button(&dialog, "btnLogin")->isVisible());
        // The publisher waits for the user here; the browser may open only after Login is pressed.
        EXPECT_TRUE(browser.opened.isEmpty());
        // Both changes must precede OnLoginPressed(). The override would bring the same refusal
        // back, and "/me" would still expect "kept" while the new sign-in yields service.token.
        script.overrides.clear();
        script.token = service.token;
        dialog.OnLoginPressed();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !browser.opened.isEmpty(); }, 60000));
        EXPECT_EQ(QUrlQuery(browser.opened[0]).queryItemValue("auth_type"), QStringLiteral("rerequest")) << c.key;
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.settledIn({ FacebookPublisher::Ready }); }, 60000));
        EXPECT_EQ(dialog.State(), FacebookPublisher::Ready) << c.key;
    }
}

// Every reply that lacks what its step needs ends in an error state shown to the user.
TEST(DISABLED_FacebookPublish, BrokenRepliesEndInAnErrorTheUserSees)
{
    Nuvra::Test::ensureGuiApplication();
    struct Case
    {
        const char* key;
        ServiceReply reply;
        bool newAlbum; // the failure comes after Upload into a new album
        const char* error; // what the user reads after "An error occurred!"
    };
    // The last field makes the service drop the connection without a reply, which the cases below
    // expect to read as "Connection closed".
    const ServiceReply silent { 0, QByteArray(), "text/plain", {}, true };
    // The expected text follows what the reply offers: the step's message alone for a successful
    // status with unusable content, the HTTP status line added for a failure, and Graph's own
    // message placed before that status when there is one. An empty id counts as no album, and a
    // single failing page, P3, fails the whole listing.
    const Case cases[] = {
        { "GET /v2.9/me", ScriptedService::json("<html>not json</html>"), false, "Can't get user info" },
        { "GET /v2.9/me", silent, false, "Can't get user info: Connection closed" },
        { "GET /v2.9/me/permissions", silent, false, "Can't check permissions: Connection closed" },
        { "GET /v2.9/me/permissions", ScriptedService::json("{\"error\": {\"code\": 4}}", 403), false,
            "Can't check permissions: HTTP 403 Scripted" },
        { "GET /v2.9/me/albums", ScriptedService::json("{}", 500), false, "Can't get albums: HTTP 500 Scripted" },
        { "GET /v2.9/me/accounts", silent, false, "Can't get pages: Connection closed" },
        { "GET /v2.9/P3/albums", ScriptedService::json("{}", 400), false, "Can't get page albums: HTTP 400 Scripted" },
        { "POST /v2.9/U1/albums", ScriptedService::json("<html>Created</html>"), true, "Can't create custom album" },
        { "POST /v2.9/U1/albums", ScriptedService::json("{\"id\": \"\"}"), true, "Can't create custom album" },
        { "POST /v2.9/NEWALB/photos", silent, true, "Can't upload image: Connection closed" },
        { "POST /v2.9/NEWALB/photos",
            ScriptedService::json("{\"error\": {\"message\": \"(#324) Requires upload file\", \"type\": "
                                  "\"OAuthException\", \"code\": 324}}",
                400),
            true, "Can't upload image: (#324) Requires upload file (HTTP 400 Scripted)" },
    };
    for (const Case& c : cases) {
        // The kept token is accepted by "/me", so each run reaches the step its override breaks
        // without a sign-in.
        GraphRun run(QStringLiteral("kept"));
        ScriptedService& service = run.service;
        GraphScript& script = run.script;
        StandInBrowser& browser = run.browser;
        script.overrides.insert(QString::fromLatin1(c.key), c.reply);
        TestFacebook dialog(service);
        dialog.show();
        // These cases need a working dialog first: it must reach Ready before the upload that
        // creates the album and then sends the photo.
        if (c.newAlbum) {
            ASSERT_TRUE(
                Nuvra::Test::processUntil([&] { return dialog.settledIn({ FacebookPublisher::Ready }); }, 60000));
            ASSERT_EQ(dialog.State(), FacebookPublisher::Ready) << c.key;
            dialog.findChild<QCheckBox*>(QStringLiteral("albumCheckBox"))->setChecked(true);
            dialog.OnUploadPressed();
        }
        // Waits for LoginNeeded itself, because here the failure is the wanted result; a dialog
        // that carried on past the broken reply would run into the limit.
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.State() == FacebookPublisher::LoginNeeded; }, 60000))
            << c.key << " state " << dialog.State();
        EXPECT_EQ(dialog.ErrorText(), QLatin1String(c.error)) << c.key;
        EXPECT_EQ(label(&dialog, "textLabel")->text(), QStringLiteral("An error occurred!\n") + QLatin1String(c.error))
            << c.key;
        test_publish_support::expectWholeStatusLine(&dialog);
        EXPECT_TRUE(button(&dialog, "btnLogin")->isVisible()) << c.key;
        // An error must not send the user to sign in unasked; the Login button is shown and the
        // browser stays closed.
        EXPECT_TRUE(browser.opened.isEmpty()) << c.key;
    }
}

// GoogleTest skips names starting with DISABLED_ in a normal run, so the four tests above run
// through this one, in the child started for their pattern. This suite's own name does not match
// the pattern, so the child does not start itself again.
TEST(FacebookPublisher, RunsOnAPrivateBusWithARealStore)
{
    expectChildPassed("DISABLED_FacebookPublish.*");
}

} // namespace test_publishers
