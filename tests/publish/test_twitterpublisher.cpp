// The Twitter publisher against a scripted loopback stand-in of the service: every signature checked
// by oauthlib, the status form read by a strict multipart parser, the configuration kept for a day,
// the sign-in through a stand-in browser and the kept token in a real credential store.

#include "mockservice.h"
#include "publisherharness.h"
#include "twitterstandin.h"
#include "uilanguage.h"

#include "publish/twitter/twitterpublisher.h"

#include "support/isolatedhome.h"

#include <QtCore/QDate>
#include <QtWidgets/QTextEdit>

#include <optional>

namespace test_twitterpublisher {

using namespace Nuvra::Publish;
using namespace test_publish_support;
using Nuvra::Test::MockAnswer;
using Nuvra::Test::MockFormPart;
using Nuvra::Test::MockRequest;
using test_twitter_support::TwitterStandIn;
using test_twitter_support::waitForRest;

// Prints the refused entries one per line, so a signing mistake names its request instead of
// giving a bare count.
void expectGoodSignatures(const TwitterStandIn& service)
{
    EXPECT_TRUE(service.badSignatures.isEmpty()) << service.badSignatures.join(QLatin1Char('\n')).toStdString();
}

// Returns the data of the first part with that name. A part that is absent gives "<missing>" and
// not an empty array, so a failed comparison tells a missing part from an empty one.
QByteArray partData(const QList<MockFormPart>& parts, const char* name)
{
    for (const MockFormPart& part : parts)
        if (part.name == name)
            return part.data;
    return QByteArray("<missing>");
}

// The DISABLED_ prefix makes gtest skip this test in an ordinary run; TwitterPublisherStore names
// it in its filter. The three dialogs share one service and one browser, so the counts of opened
// pages and of requests run on from dialog to dialog.
TEST(DISABLED_TwitterFlow, SignsInPostsKeepsTheTokenAndSignsOut)
{
    Nuvra::Test::ensureGuiApplication();
    // Made before any dialog, because its constructor sets the key, secret, root address and
    // status domain that the publisher works with.
    TwitterStandIn service;
    StandInBrowser browser;
    // One character over the limit: 140 less the 23 reserved for the picture leaves 117.
    const QString status = QString(118, QLatin1Char('x'));
    {
        // The inner scope destroys the first dialog before the credential store is read, so the
        // next dialog can take the token only from what was kept.
        TwitterPublisher dialog;
        RequestWatch watch(&dialog, service.mock);
        dialog.SetDataSource({}, testPhoto());
        dialog.show();
        ASSERT_EQ(waitForRest(dialog), TwitterPublisher::Ready) << dialog.ErrorText().toStdString();
        expectGoodSignatures(service);
        EXPECT_EQ(browser.opened.size(), 1);
        EXPECT_TRUE(service.callback.endsWith(QLatin1String("/sign-in-with-twitter/")));
        EXPECT_EQ(labelText(&dialog, "usernameLabel"), QStringLiteral("You've signed in as  Jörg Tester"));
        EXPECT_EQ(dialog.CharactersReserved(), 23);
        // The size is that of the "large" entry; the answer also carries a "thumb" of 150 by 150,
        // which must not be taken.
        EXPECT_EQ(dialog.UploadLimit(), QSize(800, 600));
        Nuvra::Platform::SettingsStore& settings = publishSettings();
        EXPECT_EQ(settings.value("Twitter/characters_reserved").toInt(), 23);
        EXPECT_EQ(settings.value("Twitter/size_limit").toSize(), QSize(800, 600));
        EXPECT_EQ(settings.value("Twitter/last_update").toDate(), QDate::currentDate());
        screenshot(&dialog, QStringLiteral("twitter-ready"));

        dialog.findChild<QTextEdit*>(QStringLiteral("textEdit"))->setPlainText(status);
        click(&dialog, "btnUpload");
        ASSERT_EQ(waitForRest(dialog), TwitterPublisher::Published) << dialog.ErrorText().toStdString();
        expectGoodSignatures(service);
        // Empty when the strict multipart parser had no complaint about the form.
        EXPECT_EQ(service.statusError, QString());
        // Asserted and not just expected, since the lines below index both parts.
        ASSERT_EQ(service.statusParts.size(), 2);
        EXPECT_EQ(service.statusParts[0].name, QByteArray("status"));
        // 118 characters exceed 117, so three places go to the dots and 117 - 3 = 114 letters
        // remain.
        EXPECT_EQ(service.statusParts[0].data, QByteArray(114, 'x') + "...");
        EXPECT_EQ(service.statusParts[1].name, QByteArray("media[]"));
        EXPECT_EQ(service.statusParts[1].fileName, QByteArray("Image.jpeg"));
        EXPECT_EQ(service.statusParts[1].contentType, QByteArray("application/octet-stream"));
        EXPECT_EQ(service.statusParts[1].data, dialog.encodedImage());
        // The answer's address ends in /photo/1; the link is expected without that tail, so it
        // leads to the status itself.
        EXPECT_EQ(dialog.StatusLink(), QStringLiteral("https://twitter.mock/someone/status/99"));
        EXPECT_TRUE(visible(&dialog, "btnEdit"));
        screenshot(&dialog, QStringLiteral("twitter-published"));
        click(&dialog, "btnEdit");
        // The sign-in page was the first opening, the status link is the second.
        ASSERT_EQ(browser.opened.size(), 2);
        EXPECT_EQ(browser.opened.last(), QUrl(dialog.StatusLink()));
        watch.expectOnlyConfiguredHosts();
    }
    // The store must have finished its pending work before the kept values are read.
    Nuvra::Platform::SecretStore::instance().waitForIdle();
    EXPECT_EQ(keptValue(QStringLiteral("Twitter"), QStringLiteral("auth_token")), service.accessToken.toUtf8());
    // This secret holds a space, an ampersand and an equals sign. It matches only if the
    // percent-encoded token answer was split first and decoded afterwards.
    EXPECT_EQ(keptValue(QStringLiteral("Twitter"), QStringLiteral("auth_secret")), service.accessSecret.toUtf8());

    // The kept token is checked and used; the configuration read today is not asked for again.
    TwitterPublisher again;
    RequestWatch watch(&again, service.mock);
    again.SetDataSource({}, testPhoto());
    again.show();
    ASSERT_EQ(waitForRest(again), TwitterPublisher::Ready) << again.ErrorText().toStdString();
    // Still the two openings of the first dialog: the kept token signs in without a page.
    EXPECT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(service.mock.Count(QStringLiteral("api"), QStringLiteral("/1.1/help/configuration.json")), 1);
    EXPECT_EQ(again.UploadLimit(), QSize(800, 600));
    // 117 characters just fit with the stored 23 reserved. With the 25 used when no configuration
    // is had, only 115 would fit and the text would be cut, so this also proves that the stored
    // number is used.
    again.findChild<QTextEdit*>(QStringLiteral("textEdit"))->setPlainText(QString(117, QLatin1Char('y')));
    click(&again, "btnUpload");
    ASSERT_EQ(waitForRest(again), TwitterPublisher::Published) << again.ErrorText().toStdString();
    EXPECT_EQ(partData(service.statusParts, "status"), QByteArray(117, 'y'));

    click(&again, "btnFinish");
    watch.expectOnlyConfiguredHosts();
    TwitterPublisher third;
    RequestWatch thirdWatch(&third, service.mock);
    third.SetDataSource({}, testPhoto());
    third.show();
    ASSERT_EQ(waitForRest(third), TwitterPublisher::Ready);
    click(&third, "btnSignOut");
    // Read without a wait: signing out has to change the state within the click.
    EXPECT_EQ(third.State(), TwitterPublisher::LoginNeeded);
    EXPECT_EQ(labelText(&third, "textLabel"), QStringLiteral("Press 'Login' to log in Twitter"));
    screenshot(&third, QStringLiteral("twitter-signed-out"));
    // The removal is checked only after the store is idle and the events waiting for this thread
    // have been handled.
    Nuvra::Platform::SecretStore::instance().waitForIdle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(keptValue(QStringLiteral("Twitter"), QStringLiteral("auth_token")).isEmpty());
    EXPECT_TRUE(keptValue(QStringLiteral("Twitter"), QStringLiteral("auth_secret")).isEmpty());
    Nuvra::Platform::SettingsStore& settings = publishSettings();
    // Inside the group, the list covers whatever is stored for Twitter, so the configuration and
    // its date must be gone as well as the token. The group is closed again because the settings
    // object is shared.
    settings.beginGroup(QStringLiteral("Twitter"));
    EXPECT_EQ(settings.allKeys(), QStringList());
    settings.endGroup();
    thirdWatch.expectOnlyConfiguredHosts();
}

TEST(TwitterPublisherStore, SignInPostKeepAndSignOut)
{
    // The filter has to match the disabled test's suite name, or the sign-in flow is not run from
    // here.
    expectChildWithStorePassed("DISABLED_TwitterFlow.*");
}

TEST(TwitterPublisherUnits, StatusIsCutOnWholeCharacters)
{
    // One character to the user, but a surrogate pair of two UTF-16 code units in a QString.
    const QString smile = QStringLiteral("😀");
    struct Case
    {
        QString text;
        int reserved;
        QString sent;
    };
    // The room is 140 less the reserved count, in whole characters. A text that fits is sent
    // unchanged; a longer one keeps room - 3 characters and gets three dots. With 137 reserved the
    // room is 3, so only the dots are left. An empty text stays empty and gets no dots.
    const Case cases[] = {
        { QString(118, 'a'), 23, QString(114, 'a') + QStringLiteral("...") },
        { QString(117, 'a'), 23, QString(117, 'a') },
        { QString(141, 'a'), 0, QString(137, 'a') + QStringLiteral("...") },
        { QString(140, 'a'), 0, QString(140, 'a') },
        // The pair at the cut stays whole.
        { QString(113, 'a') + smile + QString(10, 'b'), 23, QString(113, 'a') + smile + QStringLiteral("...") },
        // 117 characters in 118 code units fit.
        { QString(116, 'a') + smile, 23, QString(116, 'a') + smile },
        { QString(200, 'a'), 137, QStringLiteral("...") },
        { QString(), 25, QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TwitterPublisher::FitStatus(c.text, c.reserved), c.sent) << c.text.size() << " " << c.reserved;
}

// Each row ends in Ready, whatever the configuration answer was: a bad one must not stop the user
// from publishing.
TEST(TwitterPublisherConfiguration, AnswersAndWhatIsKept)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        const char* name;
        int status;
        QByteArray body;
        int reserved;
        QSize limit;
        // Whether the three settings are stored. They go together: an answer with just one usable
        // value stores none of them.
        bool kept;
    };
    // Two fallbacks for the reserved count are told apart. A JSON answer without a usable number
    // gives 0, while a refusal or a body that is not JSON gives 25. The size falls back to 1024 by
    // 2048 in both cases, also for a negative or huge side. The refused row has valid JSON as its
    // body, so there the status alone decides.
    const Case cases[] = {
        { "complete", 200, "{\"characters_reserved_per_media\":24,\"photo_sizes\":{\"large\":{\"w\":1200,\"h\":900}}}",
            24, QSize(1200, 900), true },
        { "without photo sizes", 200, "{\"characters_reserved_per_media\":24}", 24, QSize(1024, 2048), false },
        { "without reserved characters", 200, "{\"photo_sizes\":{\"large\":{\"w\":1200,\"h\":900}}}", 0,
            QSize(1200, 900), false },
        { "not a number", 200,
            "{\"characters_reserved_per_media\":\"x\",\"photo_sizes\":{\"large\":{\"w\":-5,\"h\":9e99}}}", 0,
            QSize(1024, 2048), false },
        { "refused", 500, "{}", 25, QSize(1024, 2048), false },
        { "not JSON", 200, "<html>", 25, QSize(1024, 2048), false },
    };
    for (const Case& c : cases) {
        TwitterStandIn service;
        StandInBrowser browser;
        service.configuration = c.body;
        service.configurationStatus = c.status;
        TwitterPublisher dialog;
        // Must come before show(). The first row stores a configuration dated today, and a dialog
        // that found it would not ask for this row's answer.
        dialog.RemoveSettingValue(QStringLiteral("Twitter"), QString());
        RequestWatch watch(&dialog, service.mock);
        dialog.SetDataSource({}, testPhoto());
        dialog.show();
        ASSERT_EQ(waitForRest(dialog), TwitterPublisher::Ready) << c.name << " " << dialog.ErrorText().toStdString();
        EXPECT_EQ(dialog.CharactersReserved(), c.reserved) << c.name;
        EXPECT_EQ(dialog.UploadLimit(), c.limit) << c.name;
        // The encoding started with the limit: the photo arrives.
        EXPECT_TRUE(dialog.WaitSaving()) << c.name;
        Nuvra::Platform::SettingsStore& settings = publishSettings();
        // The date is checked with the values: a date kept without them would put off the next
        // request for the day.
        for (const char* key : { "Twitter/characters_reserved", "Twitter/size_limit", "Twitter/last_update" })
            EXPECT_EQ(settings.contains(QLatin1String(key)), c.kept) << c.name << " " << key;
        expectGoodSignatures(service);
        watch.expectOnlyConfiguredHosts();
    }
}

// An account answer that names nobody signs in all the same, and the name line stays empty: the
// form's placeholder is never shown.
TEST(TwitterPublisherReplies, AnAccountWithoutANameShowsNoPlaceholder)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        const char* name;
        QByteArray account;
    };
    // The three ways to have no name: the member is absent, it is a number, or the body cannot be
    // parsed.
    const Case cases[] = {
        { "no name", "{\"id\":1234,\"screen_name\":\"someone\"}" },
        { "a name that is no text", "{\"id\":1234,\"name\":5}" },
        { "not JSON", "<html>" },
    };
    for (const Case& c : cases) {
        TwitterStandIn service;
        StandInBrowser browser;
        service.account = c.account;
        TwitterPublisher dialog;
        dialog.RemoveSettingValue(QStringLiteral("Twitter"), QString());
        dialog.SetDataSource({}, testPhoto());
        dialog.show();
        ASSERT_EQ(waitForRest(dialog), TwitterPublisher::Ready) << c.name << " " << dialog.ErrorText().toStdString();
        // The line is shown although it is empty, so an empty text cannot be explained by a hidden
        // label.
        EXPECT_TRUE(visible(&dialog, "usernameLabel")) << c.name;
        EXPECT_EQ(labelText(&dialog, "usernameLabel").toStdString(), "") << c.name;
    }
}

// The answers to a status, and what the user reads after a refusal: the service's reason, whole,
// in English and German too (screenshots).
TEST(TwitterPublisherReplies, StatusAnswers)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        MockAnswer answer;
        TwitterPublisher::ePublisherState state;
        // Empty when the answer gives no link; the show button must then stay hidden.
        const char* link;
        const char* error;
        const char* language; // the dialog's language, and a screenshot, unless empty
    };
    // Shared by the last two rows, which differ in language alone.
    const MockAnswer tooLarge { 403,
        "{\"errors\":[{\"code\":324,\"message\":\"The validation of media ids failed: the image is larger than "
        "the service takes.\"}]}",
        "application/json", {}, false };
    const char* tooLargeError
        = "Can't upload image: The validation of media ids failed: the image is larger than the service takes. "
          "(HTTP 403 Mock)";
    // A 200 counts as published even when no link can be found in it. After a refusal the
    // service's message comes first and the HTTP status follows in brackets; with an empty error
    // list the status stands alone. The row with status 0 sets the last member, which drops the
    // connection instead of answering.
    const Case cases[] = {
        { { 200, "{\"entities\":{\"media\":[{\"expanded_url\":\"https:\\/\\/twitter.mock\\/a\\/status\\/7\"}]}}",
              "application/json", {}, false },
            TwitterPublisher::Published, "https://twitter.mock/a/status/7", "", "" },
        { { 200, "{\"entities\":{\"media\":[]}}", "application/json", {}, false }, TwitterPublisher::Published, "", "",
            "" },
        { { 200, "{\"id\":1}", "application/json", {}, false }, TwitterPublisher::Published, "", "", "" },
        { { 403, "{\"errors\":[]}", "application/json", {}, false }, TwitterPublisher::LoginNeeded, "",
            "Can't upload image: HTTP 403 Mock", "" },
        { { 403, "{\"errors\":[{\"code\":187,\"message\":\"Status is a duplicate.\"}]}", "application/json", {},
              false },
            TwitterPublisher::LoginNeeded, "", "Can't upload image: Status is a duplicate. (HTTP 403 Mock)", "" },
        { { 0, {}, {}, {}, true }, TwitterPublisher::LoginNeeded, "", "Can't upload image: Connection closed", "" },
        { tooLarge, TwitterPublisher::LoginNeeded, "", tooLargeError, "en" },
        { tooLarge, TwitterPublisher::LoginNeeded, "", tooLargeError, "de" },
    };
    for (const Case& c : cases) {
        TwitterStandIn service;
        StandInBrowser browser;
        service.statusAnswer = c.answer;
        // Declared before the dialog, so the translations are installed when the dialog builds its
        // texts and are removed only after it is destroyed.
        std::optional<UiLanguage> shown;
        if (*c.language)
            shown.emplace(QString::fromLatin1(c.language));
        TwitterPublisher dialog;
        dialog.RemoveSettingValue(QStringLiteral("Twitter"), QString());
        dialog.SetDataSource({}, testPhoto());
        dialog.show();
        ASSERT_EQ(waitForRest(dialog), TwitterPublisher::Ready) << dialog.ErrorText().toStdString();
        click(&dialog, "btnUpload");
        EXPECT_EQ(waitForRest(dialog), c.state) << c.answer.body.constData();
        EXPECT_EQ(dialog.StatusLink(), QString::fromLatin1(c.link)) << c.answer.body.constData();
        EXPECT_EQ(visible(&dialog, "btnEdit"), *c.link != 0) << c.answer.body.constData();
        // The same English text is expected in the German row: ErrorText() is not translated, only
        // the label is.
        EXPECT_EQ(dialog.ErrorText(), QString::fromLatin1(c.error)) << dialog.ErrorText().toStdString();
        if (c.state == TwitterPublisher::LoginNeeded) {
            // The failed step in the user's language, the service's reason as it came.
            const QString step = QStringLiteral("Can't upload image");
            // The label has the heading on its first line, then the translated step, then what
            // follows the 18 characters of the English step in ErrorText(), from the colon on.
            EXPECT_EQ(labelText(&dialog, "textLabel"),
                QCoreApplication::translate("Nuvra::Publish", "An error occurred!") + QLatin1Char('\n')
                    + QCoreApplication::translate("Nuvra::Publish", "Can't upload image")
                    + dialog.ErrorText().mid(step.size()));
            expectWholeStatusLine(&dialog);
        }
        if (*c.language)
            screenshot(&dialog, QStringLiteral("twitter-error-") + QLatin1String(c.language));
        expectGoodSignatures(service);
    }
}

// Show opens only https addresses on the service's hosts, whatever the answer names.
TEST(TwitterPublisherReplies, ShowOpensOnlyTheServicesHttpsLinks)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        const char* expanded;
        bool opened;
    };
    // The configured status domain is twitter.mock. That host and its www subdomain open; a host
    // that merely begins with the same letters does not, nor does plain http or another scheme.
    // The slashes are escaped because the text is pasted into a JSON string.
    const Case cases[] = {
        { "https:\\/\\/twitter.mock\\/a\\/status\\/7", true },
        { "https:\\/\\/www.twitter.mock\\/a\\/status\\/7", true },
        { "http:\\/\\/twitter.mock\\/a\\/status\\/7", false },
        { "https:\\/\\/twitter.mock.evil.example\\/a", false },
        { "javascript:alert(1)", false },
        { "file:\\/\\/\\/etc\\/passwd", false },
    };
    for (const Case& c : cases) {
        TwitterStandIn service;
        StandInBrowser browser;
        service.statusAnswer
            = { 200, QByteArray("{\"entities\":{\"media\":[{\"expanded_url\":\"") + c.expanded + "\"}]}}",
                  "application/json", {}, false };
        TwitterPublisher dialog;
        dialog.RemoveSettingValue(QStringLiteral("Twitter"), QString());
        dialog.SetDataSource({}, testPhoto());
        dialog.show();
        ASSERT_EQ(waitForRest(dialog), TwitterPublisher::Ready);
        click(&dialog, "btnUpload");
        // The status is published in every row; a link that may not be opened does not turn the
        // upload into a failure.
        ASSERT_EQ(waitForRest(dialog), TwitterPublisher::Published);
        // Counted from here, since signing in may have opened a page already.
        const qsizetype before = browser.opened.size();
        click(&dialog, "btnEdit");
        EXPECT_EQ(browser.opened.size() - before, c.opened ? 1 : 0) << c.expanded;
    }
}

} // namespace test_twitterpublisher
