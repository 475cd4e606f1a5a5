// The Flickr publisher against a scripted loopback stand-in of the service: every signature checked
// by oauthlib, the upload form read by a strict multipart parser, the sign-in through a stand-in
// browser, the kept token in a real credential store.

#include "mockservice.h"
#include "publisherharness.h"
#include "uilanguage.h"

#include "publish/flickr/flickrpublisher.h"

#include "support/isolatedhome.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QTextEdit>

#include <optional>

namespace test_flickrpublisher {

using namespace Nuvra::Publish;
using namespace test_publish_support;
using Nuvra::Test::MockAnswer;
using Nuvra::Test::MockFormPart;
using Nuvra::Test::MockRequest;

// Given both to the publisher's configuration and to the mock, because each side computes the
// signature for itself and they agree only with the same pair.
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kSecret = QStringLiteral("fedcba9876543210");

// Plays the three hosts of the service and points the publisher's configuration at them. It has to
// exist before a dialog is made, and since its handler keeps a pointer to it, it must not be
// copied or moved. The sign-in runs through its fields: the request token step records the
// callback, the authorisation page redirects there, and the access token step checks the verifier.
struct FlickrStandIn
{
    Nuvra::Test::OAuth1Mock mock { kKey, kSecret };
    QString requestToken = QStringLiteral("72157-request");
    // The characters `&`, `/` and `+` are there to be awkward. OAuth 1 joins the two secrets with
    // `&` to form the signing key, so a secret that isn't percent-encoded first gives a wrong
    // signature.
    QString requestSecret = QStringLiteral("req&secret/+");
    QString verifier = QStringLiteral("verifier-9f");
    QString accessToken = QStringLiteral("72157-access");
    QString accessSecret = QStringLiteral("acc:secret=1");
    // The token the authorisation page hands back; the request token unless a test forges one.
    QString callbackToken;
    // Filled by the request token step and used by the authorisation page, so it is empty until a
    // dialog has begun to sign in.
    QString callback;
    QString accessTokenReply;
    MockAnswer uploadAnswer { 200,
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n<photoid>4242</photoid>\n</rsp>\n", "text/xml",
        {}, false };
    bool hangUpUpload = false;
    // The form of the latest upload, kept for the tests to inspect together with the parser's
    // complaint, which is empty for a well-formed body.
    QList<MockFormPart> uploadParts;
    QString uploadError;
    // Collects the requests whose signature did not verify. Tests expect it empty, which tells a
    // signing fault from other reasons for a failed step.
    QStringList badSignatures;

    FlickrStandIn()
    {
        // The hosts have to be added before Root() is asked for their addresses below.
        mock.AddHost(QStringLiteral("site"));
        mock.AddHost(QStringLiteral("api"));
        mock.AddHost(QStringLiteral("upload"));
        // Both values go in through one arg() call, which fills the two lowest place markers, %1
        // and %2, and leaves escapes such as %20 and %40 alone. A third value would land in %20.
        accessTokenReply = QStringLiteral("fullname=Na%C3%AFve%20User&oauth_token=%1&oauth_token_secret=%2"
                                          "&user_nsid=1234%40N00&username=na%C3%AFve%20user")
                               .arg(accessToken, QString::fromLatin1(QUrl::toPercentEncoding(accessSecret)));
        mock.answer = [this](MockRequest& request) { return serve(request); };
        configureService(QStringLiteral("Flickr"),
            { { QStringLiteral("api_key"), kKey }, { QStringLiteral("shared_secret"), kSecret },
                { QStringLiteral("site"), mock.Root(QStringLiteral("site")) },
                { QStringLiteral("api"), mock.Root(QStringLiteral("api")) },
                { QStringLiteral("upload"), mock.Root(QStringLiteral("upload")) },
                { QStringLiteral("photos"), QStringLiteral("https://photos.flickr.mock") } });
    }

    MockAnswer refuse(MockRequest& request)
    {
        return mock.Refuse(request, badSignatures, "oauth_problem=signature_invalid");
    }

    // The order of the branches matters. The authorisation page is opened by a browser and carries
    // no signature, and the upload has its signature inside the form, so both come before the
    // general check that the remaining requests must pass.
    MockAnswer serve(MockRequest& request)
    {
        const QString path = request.url.path();
        if (path == QLatin1String("/services/oauth/authorize")) {
            const QUrlQuery query(request.url);
            // The page insists on the token just issued and on write permission, without which an
            // upload would not be allowed.
            if (query.queryItemValue(QStringLiteral("oauth_token")) != requestToken
                || query.queryItemValue(QStringLiteral("perms")) != QLatin1String("write"))
                return { 400, "bad authorisation request", "text/plain", {}, false };
            return Nuvra::Test::OAuth1Mock::RedirectToCallback(
                callback, callbackToken.isEmpty() ? requestToken : callbackToken, verifier);
        }
        if (path == QLatin1String("/services/upload")) {
            uploadError = Nuvra::Test::ParseMultipart(request.headers.value("content-type"), request.body, uploadParts);
            if (!uploadError.isEmpty())
                return { 400, "bad form", "text/plain", {}, false };
            // The signature covers the text fields of the form but neither itself nor the file. So
            // `api_key`, `title` and `oauth_token` go into the list, while the photo, which has a
            // file name, stays out.
            QList<QPair<QString, QString>> items;
            QString signature;
            for (const MockFormPart& part : uploadParts) {
                if (part.name == "oauth_signature")
                    signature = QString::fromUtf8(part.data);
                else if (!part.hasFileName)
                    items.append({ QString::fromUtf8(part.name), QString::fromUtf8(part.data) });
            }
            if (!mock.Verify(request, items, signature))
                return refuse(request);
            // The connection is dropped after the signature has been checked, so a badly signed
            // upload is still recorded in this case.
            if (hangUpUpload)
                return { 0, {}, {}, {}, true };
            return uploadAnswer;
        }
        if (!mock.Verify(request))
            return refuse(request);
        const QString token = mock.OAuthItem(request, "oauth_token");
        // Answers the login test. A dialog without a kept token sends none, gets the 401 and has
        // to start a sign-in.
        if (path == QLatin1String("/services/rest")) {
            if (token != accessToken)
                return { 401, "{\"stat\":\"fail\",\"code\":98,\"message\":\"Invalid auth token\"}", "application/json",
                    {}, false };
            return { 200,
                "{\"user\":{\"id\":\"1234@N00\",\"username\":{\"_content\":\"na\\u00efve user\"}},\"stat\":\"ok\"}",
                "application/json", {}, false };
        }
        if (path == QLatin1String("/services/oauth/request_token")) {
            callback = mock.OAuthItem(request, "oauth_callback");
            // The request for the access token is signed with this secret, so the mock has to know
            // it before that request arrives.
            mock.tokenSecrets.insert(requestToken, requestSecret);
            return { 200,
                ("oauth_callback_confirmed=true&oauth_token=" + requestToken
                    + "&oauth_token_secret=" + QString::fromLatin1(QUrl::toPercentEncoding(requestSecret)))
                    .toLatin1(),
                "text/plain", {}, false };
        }
        if (path == QLatin1String("/services/oauth/access_token")) {
            // Exchanges the token only for the verifier that went through the browser, which
            // proves that the callback was really used.
            if (token != requestToken || mock.OAuthItem(request, "oauth_verifier") != verifier)
                return { 401, "oauth_problem=token_rejected", "text/plain", {}, false };
            // From here on requests signed with the access token can be verified.
            mock.tokenSecrets.insert(accessToken, accessSecret);
            return { 200, accessTokenReply.toLatin1(), "text/plain", {}, false };
        }
        return { 404, {}, "text/plain", {}, false };
    }
};

// Waits for a state in which the dialog needs the user. The result of the wait is not looked at:
// when time runs out the current state comes back, and the caller's comparison fails with it.
FlickrPublisher::ePublisherState waitForRest(FlickrPublisher& dialog)
{
    Nuvra::Test::processUntil(
        [&] {
            const auto s = dialog.State();
            return s == FlickrPublisher::Ready || s == FlickrPublisher::LoginNeeded || s == FlickrPublisher::Published;
        },
        30000);
    return dialog.State();
}

QByteArray partData(const QList<MockFormPart>& parts, const char* name)
{
    for (const MockFormPart& part : parts)
        if (part.name == name)
            return part.data;
    // Differs from an empty field, so a part that was not sent can't pass for one sent without
    // content.
    return QByteArray("<missing>");
}

// Runs in the child started by FlickrPublisherStore below, where a credential store is available;
// the DISABLED_ prefix keeps it out of an ordinary run.
TEST(DISABLED_FlickrFlow, SignsInUploadsKeepsTheTokenAndSignsOut)
{
    Nuvra::Test::ensureGuiApplication();
    FlickrStandIn service;
    StandInBrowser browser;
    const QString description = QStringLiteral("Grüße & ünïcødé 😀 a+b=c%20/?");
    {
        FlickrPublisher dialog;
        RequestWatch watch(&dialog, service.mock);
        dialog.SetDataSource({}, testPhoto());
        dialog.show();
        ASSERT_EQ(waitForRest(dialog), FlickrPublisher::Ready) << dialog.ErrorText().toStdString();
        EXPECT_TRUE(service.badSignatures.isEmpty()) << service.badSignatures.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(labelText(&dialog, "usernameLabel"), QStringLiteral("You've signed in as  naïve user"));
        ASSERT_EQ(browser.opened.size(), 1);
        // The callback has to lead to this machine. The port is left open, as it is not fixed
        // beforehand.
        EXPECT_TRUE(service.callback.startsWith(QLatin1String("http://127.0.0.1:")));
        EXPECT_TRUE(service.callback.endsWith(QLatin1String("/sign-in-with-flickr/")));
        // The first login test went out without a token; the request token without any secret.
        EXPECT_EQ(service.mock.Count(QStringLiteral("api")), 1);
        EXPECT_EQ(service.mock.Count(QStringLiteral("upload")), 0);
        EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("logoLabel"))->pixmap().isNull());
        screenshot(&dialog, QStringLiteral("flickr-ready"));

        // The most private audience unless the user widens it.
        auto* audience = dialog.findChild<QComboBox*>(QStringLiteral("audienceBox"));
        ASSERT_NE(audience, nullptr);
        EXPECT_TRUE(audience->isVisible());
        EXPECT_EQ(audience->currentIndex(), 0);
        EXPECT_EQ(audience->count(), 3);
        // Letters outside ASCII and outside the basic plane, plus characters that signing has to
        // encode. The literal `%20` must arrive as these three characters and not as a space.
        dialog.findChild<QTextEdit*>(QStringLiteral("textEdit"))->setPlainText(description);
        click(&dialog, "btnUpload");
        ASSERT_EQ(waitForRest(dialog), FlickrPublisher::Published) << dialog.ErrorText().toStdString();
        EXPECT_EQ(service.uploadError, QString());
        EXPECT_TRUE(service.badSignatures.isEmpty()) << service.badSignatures.join(QLatin1Char('\n')).toStdString();
        ASSERT_GE(service.uploadParts.size(), 2);
        EXPECT_EQ(service.uploadParts.first().name, QByteArray("api_key"));
        EXPECT_EQ(service.uploadParts.last().name, QByteArray("photo"));
        EXPECT_EQ(service.uploadParts.last().fileName, QByteArray("Image.jpeg"));
        EXPECT_EQ(service.uploadParts.last().contentType, QByteArray("image/jpeg"));
        // The photo has to arrive byte for byte as the dialog encoded it; the next check adds that
        // it starts like a JPEG.
        EXPECT_EQ(service.uploadParts.last().data, dialog.encodedImage());
        EXPECT_TRUE(service.uploadParts.last().data.startsWith("\xFF\xD8"));
        EXPECT_EQ(partData(service.uploadParts, "description"), description.toUtf8());
        EXPECT_EQ(partData(service.uploadParts, "title"), QByteArray("Image"));
        // With the audience left at its first entry, all three flags are sent as 0: neither public
        // nor open to friends or family.
        EXPECT_EQ(partData(service.uploadParts, "is_public"), QByteArray("0"));
        EXPECT_EQ(partData(service.uploadParts, "is_friend"), QByteArray("0"));
        EXPECT_EQ(partData(service.uploadParts, "is_family"), QByteArray("0"));
        EXPECT_EQ(partData(service.uploadParts, "oauth_token"), service.accessToken.toUtf8());
        // The number 4242 comes from the photoid of the prepared upload answer, the host from the
        // configuration.
        EXPECT_EQ(dialog.PhotoPage(), QStringLiteral("https://photos.flickr.mock/photos/upload/edit/?ids=4242"));
        EXPECT_TRUE(visible(&dialog, "btnEdit"));
        screenshot(&dialog, QStringLiteral("flickr-published"));
        click(&dialog, "btnEdit");
        ASSERT_EQ(browser.opened.size(), 2);
        EXPECT_EQ(browser.opened.last(), QUrl(dialog.PhotoPage()));
        watch.expectOnlyConfiguredHosts();
    }
    // Keeping the token happens in the background, so the store has to finish before the values
    // are read from it.
    Nuvra::Platform::SecretStore::instance().waitForIdle();
    EXPECT_EQ(keptValue(QStringLiteral("Flickr"), QStringLiteral("auth_token")), service.accessToken.toUtf8());
    EXPECT_EQ(keptValue(QStringLiteral("Flickr"), QStringLiteral("auth_secret")), service.accessSecret.toUtf8());

    // The kept token is checked and used: straight to Ready, no browser.
    FlickrPublisher again;
    RequestWatch watch(&again, service.mock);
    again.SetDataSource({}, testPhoto());
    again.show();
    ASSERT_EQ(waitForRest(again), FlickrPublisher::Ready) << again.ErrorText().toStdString();
    EXPECT_EQ(browser.opened.size(), 2);
    // One request token for both dialogs together: the second got by with what was kept.
    EXPECT_EQ(service.mock.Count(QStringLiteral("site"), QStringLiteral("/services/oauth/request_token")), 1);

    click(&again, "btnSignOut");
    EXPECT_EQ(again.State(), FlickrPublisher::LoginNeeded);
    EXPECT_EQ(labelText(&again, "textLabel"), QStringLiteral("Press 'Login' to log in Flickr"));
    screenshot(&again, QStringLiteral("flickr-signed-out"));
    Nuvra::Platform::SecretStore::instance().waitForIdle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(keptValue(QStringLiteral("Flickr"), QStringLiteral("auth_token")).isEmpty());
    EXPECT_TRUE(keptValue(QStringLiteral("Flickr"), QStringLiteral("auth_secret")).isEmpty());
    // The plain settings must be empty too, so that no remainder of the sign-in stays outside the
    // credential store.
    Nuvra::Platform::SettingsStore& settings = publishSettings();
    settings.beginGroup(QStringLiteral("Flickr"));
    EXPECT_EQ(settings.allKeys(), QStringList());
    settings.endGroup();
    watch.expectOnlyConfiguredHosts();
}

// The pattern selects the disabled flow above, which needs a real store and therefore a process of
// its own.
TEST(FlickrPublisherStore, SignInUploadKeepAndSignOut)
{
    expectChildWithStorePassed("DISABLED_FlickrFlow.*");
}

// Signs a fresh dialog in against the stand-in.
void signIn(FlickrPublisher& dialog)
{
    dialog.SetDataSource({}, testPhoto());
    dialog.show();
    // A failed ASSERT leaves this helper alone; the calling test goes on and reports its own
    // failures after it.
    ASSERT_EQ(waitForRest(dialog), FlickrPublisher::Ready) << dialog.ErrorText().toStdString();
}

TEST(FlickrPublisherReplies, UploadAnswers)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    // One answer to the upload and what the user gets from it. A status of 0 goes together with
    // hangUp, where no answer is sent.
    struct Case
    {
        int status;
        QByteArray body;
        bool hangUp;
        FlickrPublisher::ePublisherState state;
        const char* error; // the start of the recorded failure
        const char* language = ""; // the dialog's language, and a screenshot, unless empty
    };
    // Long enough to need more than one line in the dialog, so the check for the whole status text
    // has something to find in both languages.
    const QByteArray overLimit = "<rsp stat=\"fail\"><err code=\"6\" msg=\"User exceeded upload limit: the account may "
                                 "upload 1000 photos a month\"/></rsp>";
    const char* overLimitError
        = "Can't upload image: User exceeded upload limit: the account may upload 1000 photos a month";
    const Case cases[] = {
        { 200, "<rsp stat=\"ok\"><photoid>77</photoid></rsp>", false, FlickrPublisher::Published, "" },
        { 200, "<rsp stat=\"fail\"><err code=\"5\" msg=\"Filetype was not recognised\"/></rsp>", false,
            FlickrPublisher::LoginNeeded, "Can't upload image: Filetype was not recognised" },
        { 200, "<rsp><photoid>77</photoid></rsp>", false, FlickrPublisher::LoginNeeded, "Can't upload image" },
        { 200, "not xml at all", false, FlickrPublisher::LoginNeeded, "XML Syntax error line 1, column 1:\n" },
        { 200, "<rsp stat=\"ok\">\n<photoid>77</photoid>", false, FlickrPublisher::LoginNeeded,
            "XML Syntax error line 2, column 21:\n" },
        // Entities are never expanded: a document type declaration is refused.
        { 200,
            "<?xml version=\"1.0\"?><!DOCTYPE rsp [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
            "<rsp stat=\"ok\"><photoid>&b;</photoid></rsp>",
            false, FlickrPublisher::LoginNeeded, "XML Syntax error line 1, column " },
        { 403, "<rsp stat=\"ok\"><photoid>77</photoid></rsp>", false, FlickrPublisher::LoginNeeded,
            "Can't upload image: HTTP 403 Mock" },
        // No status at all: the user reads why.
        { 0, {}, true, FlickrPublisher::LoginNeeded, "Can't upload image: Connection closed" },
        { 200, overLimit, false, FlickrPublisher::LoginNeeded, overLimitError, "en" },
        { 200, overLimit, false, FlickrPublisher::LoginNeeded, overLimitError, "de" },
    };
    for (const Case& c : cases) {
        FlickrStandIn service;
        StandInBrowser browser;
        service.uploadAnswer = { c.status, c.body, "text/xml", {}, false };
        service.hangUpUpload = c.hangUp;
        std::optional<UiLanguage> shown;
        // Set before the dialog is made, so that its texts come out in this language. For an empty
        // string the language is left as it is.
        if (*c.language)
            shown.emplace(QString::fromLatin1(c.language));
        FlickrPublisher dialog;
        RequestWatch watch(&dialog, service.mock);
        signIn(dialog);
        click(&dialog, "btnUpload");
        EXPECT_EQ(waitForRest(dialog), c.state) << c.body.constData();
        // rfind() from position 0 tests for a beginning. The empty text of the successful case
        // matches anything, so that case rests on its state.
        EXPECT_EQ(dialog.ErrorText().toStdString().rfind(c.error, 0), 0u)
            << c.body.constData() << " gave " << dialog.ErrorText().toStdString();
        if (c.state == FlickrPublisher::LoginNeeded) {
            // The failed step in the user's language where it has a translation, the reason as it came.
            const QString step = QStringLiteral("Can't upload image");
            // The recorded failure is in English and the label is not. `Can't upload image: HTTP
            // 403 Mock` gets its first part translated and keeps `: HTTP 403 Mock`. XML errors
            // don't begin with the step and are expected unchanged.
            const QString failure = dialog.ErrorText().startsWith(step)
                ? QCoreApplication::translate("Nuvra::Publish", "Can't upload image")
                    + dialog.ErrorText().mid(step.size())
                : dialog.ErrorText();
            EXPECT_EQ(labelText(&dialog, "textLabel"),
                QCoreApplication::translate("Nuvra::Publish", "An error occurred!") + QLatin1Char('\n') + failure);
            EXPECT_TRUE(visible(&dialog, "btnLogin"));
            expectWholeStatusLine(&dialog);
        }
        if (*c.language)
            screenshot(&dialog, QStringLiteral("flickr-error-") + QLatin1String(c.language));
        EXPECT_TRUE(service.badSignatures.isEmpty()) << service.badSignatures.join(QLatin1Char('\n')).toStdString();
        watch.expectOnlyConfiguredHosts();
    }
}

// A callback whose token is not the request token changes nothing: the browser is told so and
// the sign-in waits on until its time limit ends it, with the reason.
TEST(FlickrPublisherSignIn, ForgedCallbackStoresNothing)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    FlickrStandIn service;
    StandInBrowser browser;
    // The authorisation page now redirects with a token that was not issued for this sign-in,
    // while the verifier is the right one.
    service.callbackToken = QStringLiteral("someone-elses-token");
    struct ShortWait : FlickrPublisher
    {
        // Here signIn is the member inherited from the publisher, not the helper function above.
        // The short limit keeps the test from waiting as long as a user might take.
        ShortWait() { signIn.SetTimeLimit(std::chrono::milliseconds(1500)); }
    } dialog;
    dialog.SetDataSource({}, testPhoto());
    dialog.show();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !browser.pages.isEmpty(); }, 30000));
    EXPECT_EQ(browser.pages[0].status, 404);
    // Checked right after the page has arrived and before the 1500 ms are over: the refusal alone
    // must not end the sign-in, or a stray callback could cancel a genuine one.
    EXPECT_EQ(dialog.State(), FlickrPublisher::SigningIn);
    EXPECT_EQ(waitForRest(dialog), FlickrPublisher::LoginNeeded);
    // The message gives the limit in whole minutes, so even 1500 ms reads as 1.
    EXPECT_EQ(dialog.ErrorText(), QStringLiteral("Can't get token: The sign-in was not completed within 1 minute(s)."));
    // The forged token must not even be offered for exchange.
    EXPECT_EQ(service.mock.Count(QStringLiteral("site"), QStringLiteral("/services/oauth/access_token")), 0);
    // The fallback `none` comes back only if nothing was kept under this key.
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Flickr"), QStringLiteral("auth_token"), QStringLiteral("none")),
        QStringLiteral("none"));
}

TEST(FlickrPublisherSignIn, LoginTestAnswers)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        MockAnswer userAnswer;
        bool secondSignIn; // the refused token was dropped and a new sign-in ran
        FlickrPublisher::ePublisherState state;
    };
    // A refusal, whether as stat `fail` under 200 or as 401, says that the token is no longer good
    // and leads to a new sign-in. Silence says nothing about the token, so it has to be kept.
    const Case cases[] = {
        // A token the service no longer accepts, answered with 200 and "stat" "fail".
        { { 200, "{\"stat\":\"fail\",\"code\":98,\"message\":\"Invalid auth token\"}", "application/json", {}, false },
            true, FlickrPublisher::Ready },
        { { 401, "{}", "application/json", {}, false }, true, FlickrPublisher::Ready },
        // No answer: the kept token stays and the user sees the failure.
        { { 0, {}, {}, {}, true }, false, FlickrPublisher::LoginNeeded },
    };
    for (const Case& c : cases) {
        FlickrStandIn service;
        StandInBrowser browser;
        {
            // Signs in normally and leaves its token behind, so that the second dialog starts with
            // one to test.
            FlickrPublisher first;
            signIn(first);
        }
        // Every login test of the second dialog gets the scripted answer.
        const auto serve = service.mock.answer;
        // The normal handler was copied first, because this one replaces it and passes the other
        // requests on to it. The refusal also applies after the new sign-in, so reaching Ready
        // can't depend on another login test.
        service.mock.answer = [&](MockRequest& request) {
            if (request.url.path() == QLatin1String("/services/rest"))
                return c.userAnswer;
            return serve(request);
        };
        FlickrPublisher dialog;
        dialog.SetDataSource({}, testPhoto());
        dialog.show();
        EXPECT_EQ(waitForRest(dialog), c.state) << c.userAnswer.body.constData();
        // The first dialog accounts for one request token. A second one appears only if the
        // refused token led to a new sign-in.
        EXPECT_EQ(service.mock.Count(QStringLiteral("site"), QStringLiteral("/services/oauth/request_token")),
            c.secondSignIn ? 2 : 1);
        if (!c.secondSignIn) {
            EXPECT_FALSE(dialog.ErrorText().isEmpty());
            EXPECT_EQ(dialog.Credentials().token, service.accessToken);
        }
        EXPECT_TRUE(service.badSignatures.isEmpty()) << service.badSignatures.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace test_flickrpublisher
