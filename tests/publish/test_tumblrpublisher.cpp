// The Tumblr publisher against a scripted loopback stand-in of the service: every signature checked
// by oauthlib (the photo post's over its percent-encoded binary form), the sign-in through a
// stand-in browser, the kept token and blog in a real credential store.

#include "mockservice.h"
#include "publisherharness.h"
#include "uilanguage.h"

#include "publish/tumblr/tumblrpublisher.h"

#include "support/isolatedhome.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QTextEdit>

namespace test_tumblrpublisher {

using namespace Nuvra::Publish;
using namespace test_publish_support;
using Nuvra::Test::MockAnswer;
using Nuvra::Test::MockRequest;

// The same pair goes to the mock and to the publisher's configuration; the signatures can only
// match while both sides use it.
const QString kKey = QStringLiteral("TumblrConsumerKey0123456789abcdefghijklmnopqrstuv");
const QString kSecret = QStringLiteral("TumblrConsumerSecret456789abcdefghijklmnopqrstu");

// Plays the service's site and API in one object. Tests change its fields after construction and
// serve() reads them at each request, so a changed field takes effect from the next request on.
// The answer function holds a pointer to the object, so it must stay in place and outlive the
// dialog that talks to it.
struct TumblrStandIn
{
    Nuvra::Test::OAuth1Mock mock { kKey, kSecret };
    QString requestToken = QStringLiteral("tumblr-request");
    // The space, slash and ampersand must be percent-encoded in the reply: a bare ampersand would
    // end the value there, and the signatures made with the shortened secret would fail.
    QString requestSecret = QStringLiteral("request secret/&");
    QString verifier = QStringLiteral("tumblr-verifier");
    QString accessToken = QStringLiteral("tumblr-access");
    // A bare plus sign can be read as a space in form data, so this secret shows whether the reply
    // is decoded properly.
    QString accessSecret = QStringLiteral("access+secret");
    // While this is empty the browser returns with the right request token; a test sets it to send
    // back a different one.
    QString callbackToken;
    QString callback;
    QByteArray requestTokenReply;
    QByteArray accessTokenReply;
    // The JSON escapes for the accented letter and the slashes must be decoded by the publisher.
    // One blog has https and a trailing slash, the other http and none, and both must end up as
    // bare host names.
    QByteArray userReply
        = "{\"meta\":{\"status\":200},\"response\":{\"user\":{\"name\":\"caf\\u00e9 owner\",\"blogs\":["
          "{\"url\":\"https:\\/\\/first.tumblr.mock\\/\"},{\"url\":\"http://second.tumblr.mock\"}]}}}";
    // The id in this body is the one expected at the end of the post's link.
    MockAnswer postAnswer { 201, "{\"meta\":{\"status\":201},\"response\":{\"id\":1234567}}", "application/json", {},
        false };
    QMap<QByteArray, QByteArray> postItems; // decoded
    QString postPath;
    QStringList badSignatures;

    TumblrStandIn()
    {
        // The hosts are added first because the configuration below asks for their root addresses.
        mock.AddHost(QStringLiteral("site"));
        mock.AddHost(QStringLiteral("api"));
        // The replies are complete bodies built from the tokens above, so a test can replace one
        // with an incomplete reply without touching the tokens.
        requestTokenReply = "oauth_token=" + requestToken.toLatin1()
            + "&oauth_token_secret=" + QUrl::toPercentEncoding(requestSecret) + "&oauth_callback_confirmed=true";
        accessTokenReply
            = "oauth_token=" + accessToken.toLatin1() + "&oauth_token_secret=" + QUrl::toPercentEncoding(accessSecret);
        mock.answer = [this](MockRequest& request) { return serve(request); };
        configureService(QStringLiteral("Tumblr"),
            { { QStringLiteral("consumer_key"), kKey }, { QStringLiteral("consumer_secret"), kSecret },
                { QStringLiteral("site"), mock.Root(QStringLiteral("site")) },
                { QStringLiteral("api"), mock.Root(QStringLiteral("api")) },
                { QStringLiteral("blog_domain"), QStringLiteral("tumblr.mock") } });
    }

    MockAnswer refuse(MockRequest& request)
    {
        return mock.Refuse(request, badSignatures, "{\"meta\":{\"status\":401,\"msg\":\"Not Authorized\"}}");
    }

    // The order of the branches matters. The authorisation page is opened by a browser and carries
    // no signature, so it is answered before any check. Posts to a blog need the check for binary
    // forms, and everything after them passes the ordinary one.
    MockAnswer serve(MockRequest& request)
    {
        const QString path = request.url.path();
        if (path == QLatin1String("/oauth/authorize")) {
            if (QUrlQuery(request.url).queryItemValue(QStringLiteral("oauth_token")) != requestToken)
                return { 400, "bad authorisation request", "text/plain", {}, false };
            // Sends the browser to the address the publisher named when it asked for the request
            // token, which is why callback must have been recorded by then.
            return Nuvra::Test::OAuth1Mock::RedirectToCallback(
                callback, callbackToken.isEmpty() ? requestToken : callbackToken, verifier);
        }
        if (path.startsWith(QLatin1String("/v2/blog/"))) {
            if (!mock.VerifyBinaryForm(request))
                return refuse(request);
            postPath = path;
            // Items of an earlier post would otherwise remain and could hide that the new one
            // lacks them.
            postItems.clear();
            // The body is split while still encoded, because the decoded image may itself contain
            // ampersands and equals signs. For example, data=%FF%D8 becomes the key data with the
            // two bytes FF and D8.
            for (const QByteArray& pair : request.body.split('&')) {
                const qsizetype equals = pair.indexOf('=');
                postItems.insert(pair.left(equals), QByteArray::fromPercentEncoding(pair.mid(equals + 1)));
            }
            return postAnswer;
        }
        if (!mock.Verify(request))
            return refuse(request);
        const QString token = mock.OAuthItem(request, "oauth_token");
        if (path == QLatin1String("/v2/user/info")) {
            // The user's data is given only for the final access token; a correctly signed request
            // with the request token is still turned down.
            if (token != accessToken)
                return { 401, "{\"meta\":{\"status\":401,\"msg\":\"Not Authorized\"}}", "application/json", {}, false };
            return { 200, userReply, "application/json", {}, false };
        }
        if (path == QLatin1String("/oauth/request_token")) {
            callback = mock.OAuthItem(request, "oauth_callback");
            // OAuth 1 signs with the token's secret as well as the consumer's, so the mock must
            // know this secret before the exchange for the access token arrives.
            mock.tokenSecrets.insert(requestToken, requestSecret);
            return { 200, requestTokenReply, "application/x-www-form-urlencoded", {}, false };
        }
        if (path == QLatin1String("/oauth/access_token")) {
            // The exchange has to present both the request token and the verifier that came back
            // through the browser; either one alone is refused.
            if (token != requestToken || mock.OAuthItem(request, "oauth_verifier") != verifier)
                return { 401, "oauth_signature does not match", "text/plain", {}, false };
            // From here on requests are signed with the access token, so its secret is registered
            // before the reply leaves.
            mock.tokenSecrets.insert(accessToken, accessSecret);
            return { 200, accessTokenReply, "application/x-www-form-urlencoded", {}, false };
        }
        return { 404, {}, "text/plain", {}, false };
    }
};

// A publisher whose encoded image a test may replace once the encoding is done.
class TestTumblr : public TumblrPublisher
{
public:
    void replaceImage(const QByteArray& bytes)
    {
        // An encoding still running could overwrite the replaced bytes when it ends, so it is
        // waited for first. A failed assertion leaves only this function, and the caller then goes
        // on with the image unchanged.
        ASSERT_TRUE(WaitSaving());
        imageData = bytes;
    }
    void shortenSignIn(std::chrono::milliseconds limit) { signIn.SetTimeLimit(limit); }
};

// Runs the event loop until the dialog rests in one of three states, for at most 30 seconds. A
// timeout is not reported here: the current state is returned, and the caller's comparison fails
// on it. It waits for a state and not for a change, so a dialog already at rest counts as
// finished.
TumblrPublisher::ePublisherState waitForRest(TumblrPublisher& dialog)
{
    Nuvra::Test::processUntil(
        [&] {
            const auto s = dialog.State();
            return s == TumblrPublisher::Ready || s == TumblrPublisher::LoginNeeded || s == TumblrPublisher::Published;
        },
        30000);
    return dialog.State();
}

void expectGoodSignatures(const TumblrStandIn& service)
{
    EXPECT_TRUE(service.badSignatures.isEmpty()) << service.badSignatures.join(QLatin1Char('\n')).toStdString();
}

// The prefix keeps this test out of ordinary runs; TumblrPublisherStore below starts it by name
// where a credential store is available. It follows one user through sign-in, post, a second
// dialog using the kept token, and sign-out.
TEST(DISABLED_TumblrFlow, SignsInPostsKeepsTheTokenAndSignsOut)
{
    Nuvra::Test::ensureGuiApplication();
    TumblrStandIn service;
    StandInBrowser browser;
    // Mixes multi-byte letters, an emoji and characters with a meaning in forms. The literal %20
    // must travel as %2520: decoded once it is %20 again, while a missing encoding or a second
    // decoding would turn it into a space.
    const QString caption = QStringLiteral("Grüße & ünïcødé 😀 a+b=c%20/? ~*");
    {
        // The first dialog is destroyed at the end of this block, so the second one can know the
        // account only from what was stored.
        TumblrPublisher dialog;
        RequestWatch watch(&dialog, service.mock);
        dialog.SetDataSource({}, testPhoto());
        dialog.show();
        ASSERT_EQ(waitForRest(dialog), TumblrPublisher::Ready) << dialog.ErrorText().toStdString();
        expectGoodSignatures(service);
        EXPECT_EQ(browser.opened.size(), 1);
        EXPECT_TRUE(service.callback.endsWith(QLatin1String("/sign-in-with-tumblr/")));
        EXPECT_EQ(labelText(&dialog, "usernameLabel"), QStringLiteral("You've signed in as  café owner"));
        EXPECT_EQ(
            dialog.Blogs(), QStringList({ QStringLiteral("first.tumblr.mock"), QStringLiteral("second.tumblr.mock") }));
        auto* blogs = dialog.findChild<QComboBox*>(QStringLiteral("comboBox"));
        EXPECT_TRUE(blogs->isVisible());
        EXPECT_EQ(blogs->currentIndex(), 0);
        auto* audience = dialog.findChild<QComboBox*>(QStringLiteral("audienceBox"));
        ASSERT_NE(audience, nullptr);
        EXPECT_EQ(audience->currentIndex(), 0);
        screenshot(&dialog, QStringLiteral("tumblr-ready"));

        // The second blog is chosen because the first is preselected; only then does the post's
        // path prove that the selection is used.
        blogs->setCurrentIndex(1);
        dialog.findChild<QTextEdit*>(QStringLiteral("textEdit"))->setPlainText(caption);
        click(&dialog, "btnUpload");
        ASSERT_EQ(waitForRest(dialog), TumblrPublisher::Published) << dialog.ErrorText().toStdString();
        expectGoodSignatures(service);
        EXPECT_EQ(service.postPath, QStringLiteral("/v2/blog/second.tumblr.mock/post"));
        EXPECT_EQ(service.postItems.value("type"), QByteArray("photo"));
        // No audience was chosen, so the first entry applies, and it has to post privately.
        EXPECT_EQ(service.postItems.value("state"), QByteArray("private"));
        EXPECT_EQ(service.postItems.value("caption"), caption.toUtf8());
        EXPECT_EQ(service.postItems.value("data"), dialog.encodedImage());
        // FF D8 are the first two bytes of a JPEG file, so the item holds the binary image itself
        // and not a text form of it.
        EXPECT_TRUE(service.postItems.value("data").startsWith("\xFF\xD8"));
        // The link has https although the user's data gave this blog with http: it is built from
        // the host and the post's id.
        EXPECT_EQ(dialog.PostLink(), QStringLiteral("https://second.tumblr.mock/post/1234567"));
        EXPECT_TRUE(visible(&dialog, "btnEdit"));
        screenshot(&dialog, QStringLiteral("tumblr-published"));
        click(&dialog, "btnEdit");
        ASSERT_EQ(browser.opened.size(), 2);
        EXPECT_EQ(browser.opened.last(), QUrl(dialog.PostLink()));
        watch.expectOnlyConfiguredHosts();
    }
    // Waits until the store has finished its pending work; reading earlier could miss values that
    // are still being written.
    Nuvra::Platform::SecretStore::instance().waitForIdle();
    EXPECT_EQ(keptValue(QStringLiteral("Tumblr"), QStringLiteral("auth_token")), service.accessToken.toUtf8());
    EXPECT_EQ(keptValue(QStringLiteral("Tumblr"), QStringLiteral("auth_secret")), service.accessSecret.toUtf8());
    EXPECT_EQ(keptValue(QStringLiteral("Tumblr"), QStringLiteral("last_blog")), QByteArray("second.tumblr.mock"));

    // The kept token is checked and used, and the blog used last is chosen.
    TumblrPublisher again;
    RequestWatch watch(&again, service.mock);
    again.SetDataSource({}, testPhoto());
    again.show();
    ASSERT_EQ(waitForRest(again), TumblrPublisher::Ready) << again.ErrorText().toStdString();
    // The count is still two, one sign-in and one opened post, so the second dialog became ready
    // without the browser.
    EXPECT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(
        again.findChild<QComboBox*>(QStringLiteral("comboBox"))->currentText(), QStringLiteral("second.tumblr.mock"));

    click(&again, "btnSignOut");
    // Checked without waiting, so signing out must change the state before the click returns.
    EXPECT_EQ(again.State(), TumblrPublisher::LoginNeeded);
    EXPECT_EQ(labelText(&again, "textLabel"), QStringLiteral("Press 'Login' to log in Tumblr"));
    screenshot(&again, QStringLiteral("tumblr-signed-out"));
    Nuvra::Platform::SecretStore::instance().waitForIdle();
    QCoreApplication::processEvents();
    for (const char* key : { "auth_token", "auth_secret", "last_blog" })
        EXPECT_TRUE(keptValue(QStringLiteral("Tumblr"), QString::fromLatin1(key)).isEmpty()) << key;
    Nuvra::Platform::SettingsStore& settings = publishSettings();
    settings.beginGroup(QStringLiteral("Tumblr"));
    // Signing out must leave nothing in the plain settings either. The group is closed again below
    // because the settings object is shared.
    EXPECT_EQ(settings.allKeys(), QStringList());
    settings.endGroup();
    watch.expectOnlyConfiguredHosts();
}

TEST(TumblrPublisherStore, SignInPostKeepAndSignOut)
{
    // Runs the flow above in a child process, with the filter selecting it by its disabled name.
    expectChildWithStorePassed("DISABLED_TumblrFlow.*");
}

TEST(TumblrPublisherUpload, EncodedImageLimit)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        QByteArray image;
        bool sent;
    };
    // The limit counts the url-encoded size. The letter a stays one byte, so the first two cases
    // lie exactly at the limit and one above it. With a limit of 10, three bytes of 0xFF would
    // take 9 and fit, while four would take 12 and fail.
    const Case cases[] = {
        { QByteArray(TumblrPublisher::MaxEncodedImage, 'a'), true },
        { QByteArray(TumblrPublisher::MaxEncodedImage + 1, 'a'), false },
        // Each byte 0xFF travels as three.
        { QByteArray(TumblrPublisher::MaxEncodedImage / 3, '\xFF'), true },
        { QByteArray(TumblrPublisher::MaxEncodedImage / 3 + 1, '\xFF'), false },
    };
    for (const Case& c : cases) {
        // Each case has its own service and dialog, so no request or post item is carried over
        // from the case before.
        TumblrStandIn service;
        StandInBrowser browser;
        TestTumblr dialog;
        RequestWatch watch(&dialog, service.mock);
        dialog.SetDataSource({}, testPhoto());
        dialog.show();
        ASSERT_EQ(waitForRest(dialog), TumblrPublisher::Ready) << dialog.ErrorText().toStdString();
        dialog.replaceImage(c.image);
        // Taken after the sign-in, so the difference counts only the upload: one request for an
        // accepted image and none for one that is too big, which must be refused before anything
        // is sent.
        const int before = service.mock.requests.size();
        click(&dialog, "btnUpload");
        EXPECT_EQ(waitForRest(dialog), c.sent ? TumblrPublisher::Published : TumblrPublisher::LoginNeeded)
            << c.image.size() << " " << dialog.ErrorText().toStdString();
        EXPECT_EQ(service.mock.requests.size() - before, c.sent ? 1 : 0) << c.image.size();
        if (c.sent)
            EXPECT_EQ(service.postItems.value("data"), c.image);
        else
            EXPECT_EQ(dialog.ErrorText(), QStringLiteral("url-encoded image data is too big"));
        expectGoodSignatures(service);
        watch.expectOnlyConfiguredHosts();
    }
}

TEST(TumblrPublisherSignIn, TokenAnswers)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    // The two counts show how far the sign-in got: whether the browser was opened, and whether the
    // exchange for an access token was tried.
    struct Case
    {
        const char* name;
        std::function<void(TumblrStandIn&)> script;
        const char* error;
        int browserOpens;
        int accessRequests;
    };
    // Each case stops one stage of the sign-in. Without a request token the browser is never
    // opened; with a foreign callback it opens but no exchange follows; an access token without
    // its secret fails after the exchange; and with no blogs the sign-in itself succeeds but
    // leaves nowhere to post.
    const Case cases[] = {
        { "access token without a secret",
            [](TumblrStandIn& s) { s.accessTokenReply = "oauth_token=" + s.accessToken.toLatin1(); },
            "Can't get auth token", 1, 1 },
        { "request token without a token", [](TumblrStandIn& s) { s.requestTokenReply = "oauth_token_secret=x"; },
            "Can't get token", 0, 0 },
        // A foreign callback is turned away and the sign-in waits on until its time limit.
        { "callback with another token", [](TumblrStandIn& s) { s.callbackToken = QStringLiteral("forged"); },
            "Can't get token: The sign-in was not completed within 1 minute(s).", 1, 0 },
        { "no blogs", [](TumblrStandIn& s) { s.userReply = "{\"response\":{\"user\":{\"name\":\"x\",\"blogs\":[]}}}"; },
            "No blogs avilable", 1, 1 },
    };
    for (const Case& c : cases) {
        TumblrStandIn service;
        StandInBrowser browser;
        // Runs after the constructor has filled in the good replies, so it overrides only what the
        // case needs.
        c.script(service);
        TestTumblr dialog;
        // Keeps the case that runs into the time limit short. Its message still speaks of 1
        // minute(s).
        dialog.shortenSignIn(std::chrono::milliseconds(1500));
        // A token kept by an earlier sign-in in this process would let the dialog skip the browser
        // and upset the counts, so it is removed before show().
        dialog.RemoveSettingValue(QStringLiteral("Tumblr"), QString());
        RequestWatch watch(&dialog, service.mock);
        dialog.SetDataSource({}, testPhoto());
        dialog.show();
        EXPECT_EQ(waitForRest(dialog), TumblrPublisher::LoginNeeded) << c.name;
        EXPECT_EQ(dialog.ErrorText(), QString::fromLatin1(c.error)) << c.name;
        EXPECT_EQ(browser.opened.size(), c.browserOpens) << c.name;
        EXPECT_EQ(service.mock.Count(QStringLiteral("site"), QStringLiteral("/oauth/access_token")), c.accessRequests)
            << c.name;
        // Where no complete access token arrived, nothing may be kept. The case without blogs is
        // left out because its token was valid. The default none tells a missing value from one
        // stored empty.
        if (c.accessRequests == 0 || QLatin1String(c.error) == QLatin1String("Can't get auth token")) {
            for (const char* key : { "auth_token", "auth_secret" })
                EXPECT_EQ(
                    dialog.GetSettingValue(QStringLiteral("Tumblr"), QString::fromLatin1(key), QStringLiteral("none")),
                    QStringLiteral("none"))
                    << c.name;
        }
        // No credential store answers here. Its late answer to a kept token may add its notice
        // under the failure, but never replaces it.
        Nuvra::Platform::SecretStore::instance().waitForIdle();
        QCoreApplication::processEvents();
        const QString failure = QStringLiteral("An error occurred!\n") + QString::fromLatin1(c.error);
        const QString notice
            = QStringLiteral("No credential store was found: you stay signed in only until the program ends.");
        const QString label = labelText(&dialog, "textLabel");
        EXPECT_TRUE(label == failure || label == failure + QLatin1Char('\n') + notice)
            << c.name << ": " << label.toStdString();
        expectWholeStatusLine(&dialog);
        expectGoodSignatures(service);
        watch.expectOnlyConfiguredHosts();
    }
}

TEST(TumblrPublisherUnits, BlogUrlsBecomeHosts)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        const char* url;
        const char* host; // empty: the blog is left out
    };
    const Case cases[] = {
        { "https:\\/\\/name.tumblr.com\\/", "name.tumblr.com" },
        { "http://name.tumblr.com/", "name.tumblr.com" },
        { "https://name.tumblr.com", "name.tumblr.com" },
        { "name.tumblr.com", "name.tumblr.com" },
        { "https://Name.Example.org/path/", "name.example.org" },
        { "https://evil.example/../../v2/user", "evil.example" },
        { "", "" },
        { "https://", "" },
    };
    for (const Case& c : cases) {
        TumblrPublisher dialog;
        // The user's data is handed over directly, so neither a service nor a sign-in is needed.
        // The address is inserted as it stands and must already be valid inside a JSON string,
        // which is why the first case can contain escaped slashes.
        dialog.RetrieveUserdata(
            QStringLiteral("{\"response\":{\"user\":{\"name\":\"a\",\"blogs\":[{\"url\":\"%1\"}]}}}")
                .arg(QString::fromLatin1(c.url)));
        // Looks at the first character of the expected host; an empty one means that the list of
        // blogs must be empty, not that it holds an empty name.
        const QStringList expected = *c.host ? QStringList { QString::fromLatin1(c.host) } : QStringList();
        EXPECT_EQ(dialog.Blogs(), expected) << c.url;
    }
}

} // namespace test_tumblrpublisher
