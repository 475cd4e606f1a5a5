// The publish dialog: sign-in in a stand-in browser against a loopback service, the kept values in
// a real credential store (in a child on a private bus), the move of scrambled values, the notice
// without a store, the network's limits and the form's small behaviours.

#include "mockservice.h"
#include "uilanguage.h"

#include "publish/browsersignin.h"
#include "publish/jsonitem.h"
#include "publish/permanetworkcookiejar.h"
#include "publish/publishdialog.h"
#include "publish/publishnetwork.h"
#include "publish/replyreason.h"

#include "platform/secrets/secretstore.h"
#include "support/isolatedhome.h"
#include "support/privatebus.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace test_publishdialog {

using namespace Nuvra::Publish;
using test_publish_support::MockService;
using test_publish_support::StandInBrowser;

// Outside the children no test of this program may reach the user's own credential store.
const bool kNoUserBus = [] {
    // Runs while the program's globals are set up, before any test body, so the address is in
    // place before a test can open the session bus. With the variable set, the address is kept as
    // found, so a child goes on talking to its private bus.
    if (!qEnvironmentVariableIsSet("NUVRA_TEST_PRIVATE_BUS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvra-test-no-bus");
    return true;
}();

// A publisher of the stand-in service: OAuth 2 sign-in in the browser, the token kept.
class MockPublisher : public PublishDialog
{
public:
    // Borrowed, not owned. The tests declare the service before the dialog, so it is destroyed
    // after the dialog and the pointer stays valid in the sign-in handlers.
    MockService* service = nullptr;
    BrowserSignIn signIn;
    // Stays empty until a token is read from the store or arrives from the service. Tests poll it,
    // so it is set last, once the value has been handed to PutSettingValue.
    QString signedInToken;
    // Holds the reason from either a failed sign-in or a token answer without a token. Tests wait
    // for this or the token, so a failure ends the wait at once instead of running into the 30
    // second limit.
    QString failure;

    explicit MockPublisher(MockService* mock)
        : service(mock)
    {
        // Also the group name under which the token is stored. The lookups through secret-tool and
        // the keys such as Mock/token in the old settings depend on this exact spelling.
        serviceName = QStringLiteral("Mock");
        setWindowTitle(QStringLiteral("Publish to Mock"));
        SetServiceHosts({ QStringLiteral("mock.example") });
        // Second half of the sign-in: the browser's redirect has arrived with its query items, and
        // the code among them is exchanged for a token. Should an item be repeated, the last code
        // wins.
        connect(&signIn, &BrowserSignIn::Authorized, this, [this](const QueryPairs& items) {
            QString code;
            for (const auto& [name, value] : items)
                if (name == QLatin1String("code"))
                    code = value;
            QNetworkRequest request(QUrl(service->base() + QStringLiteral("/token")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            // The reply is remembered so that OnReplyFinished can tell the token answer from other
            // replies. The request body comes from the same BrowserSignIn that built the
            // authorization address, because the code verifier has to match the challenge sent
            // there; the service checks this and reports it in verifierMatched.
            currentReply
                = network->post(request, signIn.TokenRequestBody(code, QStringLiteral("client-id"), QString()));
        });
        connect(&signIn, &BrowserSignIn::Failed, this, [this](const QString& error) { failure = error; });
    }

    // Decides between two paths: a kept token signs the dialog in at once, otherwise the listener
    // is started and the browser is sent to the service. The rest of the second path continues in
    // the Authorized handler and ends in OnReplyFinished.
    void OnShowBegins() override
    {
        // The empty default stands for no kept token. Returning early leaves the listener unopened
        // and the browser untouched, which the second dialog in the sign-in test relies on when it
        // counts opened pages and token requests.
        const QString kept = GetSettingValue(serviceName, QStringLiteral("token"), QString());
        if (!kept.isEmpty()) {
            signedInToken = kept;
            return;
        }
        SetWebView(true);
        // Has to come before the address is built, since the redirect address contains the port
        // the listener was given. On failure the assertion returns from this method alone, so no
        // browser is opened for a redirect that could not arrive.
        ASSERT_TRUE(signIn.Listen());
        const QUrl url = signIn.OAuth2AuthorizationUrl(
            service->base() + QStringLiteral("/authorize"), QStringLiteral("client-id"), QStringLiteral("photos"));
        BrowserSignIn::OpenInBrowser(url, serviceHosts);
    }

    void OnReplyFinished(QNetworkReply* reply) override
    {
        // Replies other than the token request are ignored and left undeleted here. After the
        // token answer currentReply is null, so a late reply cannot match it.
        if (reply != currentReply)
            return;
        currentReply = nullptr;
        // Deletion waits for the event loop, so the body and the error text can still be read from
        // the reply below.
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        JsonItem json;
        json.ParseUtf8(body);
        const QString token = json.getMemberValue(QStringLiteral("access_token"));
        // An error answer, a broken body and JSON without the member are all treated alike: no
        // token. The message joins the network's error with the raw body, so that a failing test
        // shows what the service really said.
        if (token.isEmpty()) {
            failure = QStringLiteral("no token: ") + reply->errorString() + QLatin1Char(' ') + QString::fromUtf8(body);
            return;
        }
        // Stored before signedInToken is set. A test that sees the token can therefore call settle
        // and expect the write to be finished, because the write was already asked for by then.
        PutSettingValue(serviceName, QStringLiteral("token"), token);
        signedInToken = token;
        SetWebView(false);
    }
};

// Searches all descendants by object name, so a label renamed in the dialog has to be renamed in
// the tests that ask for it too.
QLabel* label(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QString::fromLatin1(name));
}

// Every file under the folder that holds the bytes.
QStringList filesHolding(const QString& folder, const QByteArray& bytes)
{
    QStringList found;
    // The hidden flag matters: settings and caches usually sit in dot folders such as .config, and
    // without it the search would skip them and report that no file holds the token.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Each file is read whole and compared as raw bytes, so the value is found in text and
        // binary files alike, provided it is stored unencoded. Files that cannot be opened are
        // left out of the result.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            found << file.fileName();
    }
    return found;
}

// Asks the credential store through a separate program instead of the application's own classes,
// so a match proves that the value reached the store and is not just held in the dialog's memory.
QByteArray secretToolLookup(const QString& group, const QString& key)
{
    QProcess tool;
    // The attribute names and values have to equal those the application stores with, since the
    // lookup matches on them. A change to the stored attributes makes this return nothing.
    tool.start(QStringLiteral("secret-tool"),
        { QStringLiteral("lookup"), QStringLiteral("organisation"), QStringLiteral("NUVRA"),
            QStringLiteral("application"), QStringLiteral("Publish"), QStringLiteral("group"), group,
            QStringLiteral("key"), key });
    EXPECT_TRUE(tool.waitForStarted()) << "secret-tool (libsecret-tools) is needed";
    EXPECT_TRUE(tool.waitForFinished(30000));
    // Standard output alone, so warnings on the error stream do not disturb the byte-for-byte
    // comparison. An empty result means that no such entry was found.
    return tool.readAllStandardOutput();
}

void settle()
{
    // Store operations finish outside the caller's flow, so the queue is drained first and the
    // event loop is run afterwards to deliver the results to the dialog. The second pass gives a
    // turn to work that the first one left pending.
    Nuvra::Platform::SecretStore::instance().waitForIdle();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The DISABLED_ prefix keeps googletest from running this in a normal run, where there is no
// private bus. PublishDialogStore starts it in a child process by its filter; the other two
// DISABLED_ tests work the same way.
TEST(DISABLED_PublishSignIn, SignsInThroughTheBrowserAndKeepsTheTokenOutOfFiles)
{
    Nuvra::Test::ensureGuiApplication();
    MockService service;
    StandInBrowser browser;
    {
        // The inner scope destroys the dialog before the home folder is searched, so anything
        // written while it closes is covered by the search as well.
        MockPublisher dialog(&service);
        dialog.show();
        ASSERT_TRUE(Nuvra::Test::processUntil(
            [&] { return !dialog.signedInToken.isEmpty() || !dialog.failure.isEmpty(); }, 30000))
            << "the sign-in did not finish";
        EXPECT_TRUE(dialog.failure.isEmpty())
            << dialog.failure.toStdString() << " after " << service.lastForm.toStdString() << " for "
            << service.redirectUri.toStdString();
        EXPECT_EQ(dialog.signedInToken, service.token);
        EXPECT_EQ(service.challengeMethod, QStringLiteral("S256"));
        EXPECT_TRUE(service.verifierMatched);
        EXPECT_TRUE(service.redirectUri.startsWith(QLatin1String("http://127.0.0.1:")));
        ASSERT_EQ(browser.opened.size(), 1);
        // Without this the lookup below could run before the store has finished writing the token.
        settle();
        EXPECT_EQ(secretToolLookup(QStringLiteral("Mock"), QStringLiteral("token")), service.token.toUtf8());
        // With a working store the notice about a missing one must not appear.
        EXPECT_FALSE(label(&dialog, "textLabel")->text().contains(QLatin1String("credential store")));
    }
    // The cookie file holds the service's cookie but nothing under HOME holds the token.
    EXPECT_TRUE(QFile::exists(PermaNetworkCookieJar::DefaultFilePath()));
    // Control for the next check: finding the cookie's text proves that the search reaches the
    // files the dialog wrote, so the empty result for the token means something.
    EXPECT_FALSE(filesHolding(QDir::homePath(), "remembered").isEmpty());
    EXPECT_EQ(filesHolding(QDir::homePath(), service.token.toUtf8()), QStringList());

    // A second dialog is signed in from the store, without the browser.
    MockPublisher again(&service);
    bool ready = false;
    // Connected before show, so the signal cannot be missed if showing the dialog is what sets off
    // the reading of kept values.
    QObject::connect(&again, &PublishDialog::keptValuesReady, [&] { ready = true; });
    again.show();
    EXPECT_TRUE(Nuvra::Test::processUntil([&] { return ready; }, 30000));
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !again.signedInToken.isEmpty(); }, 30000));
    EXPECT_EQ(again.signedInToken, service.token);
    // Both counts still stand at one from the first dialog, so the token did not come from a
    // second round through the browser or the service.
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(service.tokenRequests, 1);
}

TEST(DISABLED_PublishLegacy, ScrambledValueMovesIntoTheStore)
{
    Nuvra::Test::ensureGuiApplication();
    // The letter outside ASCII shows that the value survives the scrambled form, the move and the
    // store as UTF-8, which the lookup below compares as bytes.
    const QString scrambled = PublishDialog::EncodeLegacyValue(QStringLiteral("legacy-tøken"));
    {
        // The scope matters: the destructor of QSettings writes the values out, so they are in the
        // file before the dialog looks for them.
        QSettings old(QSettings::UserScope, QStringLiteral("NUVRA"), QStringLiteral("Publish"));
        old.setValue("Mock/token", scrambled);
        // A plain setting beside the token. It must stay in the settings when the token moves, and
        // go only at sign-out.
        old.setValue("Mock/lastPath", "/Photos");
        old.setValue("Other/token", PublishDialog::EncodeLegacyValue(QStringLiteral("other")));
    }
    MockService service;
    MockPublisher dialog(&service);
    dialog.show();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !dialog.signedInToken.isEmpty(); }, 30000));
    EXPECT_EQ(dialog.signedInToken, QStringLiteral("legacy-tøken"));
    settle();
    EXPECT_EQ(
        secretToolLookup(QStringLiteral("Mock"), QStringLiteral("token")), QStringLiteral("legacy-tøken").toUtf8());
    // Writes pending changes out and rereads the file, so that both the checks on the settings and
    // the search through the files see the state after the move.
    dialog.GetSettings().sync();
    EXPECT_FALSE(dialog.GetSettings().contains("Mock/token"));
    EXPECT_EQ(dialog.GetSettings().value("Mock/lastPath").toString(), QStringLiteral("/Photos"));
    // The scrambled text itself has to be gone from every readable file under the home folder, not
    // just from its key; a leftover copy would still give the token away.
    EXPECT_EQ(filesHolding(QDir::homePath(), scrambled.toLatin1()), QStringList());

    // Signing out forgets the service's values and plain settings; another service keeps its own.
    dialog.RemoveSettingValue(QStringLiteral("Mock"), QString());
    settle();
    // The distinct default tells a forgotten value from one that was kept as an empty string.
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Mock"), QStringLiteral("token"), QStringLiteral("none")),
        QStringLiteral("none"));
    EXPECT_TRUE(secretToolLookup(QStringLiteral("Mock"), QStringLiteral("token")).isEmpty());
    EXPECT_FALSE(dialog.GetSettings().contains("Mock/lastPath"));
    // The other service's value still sits under its old key: a dialog of Mock neither moves it
    // nor removes it when signing out.
    EXPECT_TRUE(dialog.GetSettings().contains("Other/token"));
}

TEST(DISABLED_PublishNoStore, TokensLiveForTheRunAndTheUserIsTold)
{
    Nuvra::Test::ensureGuiApplication();
    MockService service;
    StandInBrowser browser;
    MockPublisher dialog(&service);
    dialog.show();
    ASSERT_TRUE(
        Nuvra::Test::processUntil([&] { return !dialog.signedInToken.isEmpty() || !dialog.failure.isEmpty(); }, 30000));
    EXPECT_EQ(dialog.signedInToken, service.token);
    // The notice is awaited separately because signing in and the store's answer finish in no
    // fixed order.
    EXPECT_TRUE(Nuvra::Test::processUntil(
        [&] { return label(&dialog, "textLabel")->text().contains(QLatin1String("only until the program ends")); },
        30000));
    EXPECT_TRUE(label(&dialog, "textLabel")->isVisible());
    // Without a store the value can still be read back from the running program, while the search
    // below shows that it was not written to a file instead.
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Mock"), QStringLiteral("token"), QString()), service.token);
    settle();
    EXPECT_EQ(filesHolding(QDir::homePath(), service.token.toUtf8()), QStringList());

    // The notice comes when the store answers, which may be after a failure was shown: the user
    // still sees what went wrong.
    MockPublisher failed(&service);
    // Storing a value is enough to bring the notice up in this dialog, which is never shown. The
    // error text is set straight afterwards, before the event loop runs again, so the notice
    // arrives when the label is already in use.
    failed.PutSettingValue(QStringLiteral("Mock"), QStringLiteral("token"), QStringLiteral("t"));
    label(&failed, "textLabel")->setText(QStringLiteral("An error occurred!\nNo blogs"));
    EXPECT_TRUE(Nuvra::Test::processUntil(
        [&] { return label(&failed, "textLabel")->text().contains(QLatin1String("only until the program ends")); },
        30000));
    // The trailing line break in the expected text shows that the notice was added on a line below
    // the error and did not replace it.
    EXPECT_TRUE(label(&failed, "textLabel")->text().startsWith(QLatin1String("An error occurred!\nNo blogs\n")));
}

// Runs one of the DISABLED_ tests in a child process with its own home folder and bus. The child's
// whole output is attached to a failure, since its assertions are not visible to this process
// otherwise.
void expectChildPassed(const char* filter, bool withKeyring)
{
    // A new home for each call, so no settings, cookies or keyring from one child can influence
    // the next.
    Nuvra::Test::PrivateHome home;
    const auto run = Nuvra::Test::runOnPrivateBus(QString::fromLatin1(filter), withKeyring, home);
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    // The exit code alone is not enough, since googletest also succeeds when a filter matches
    // nothing. The text fits a count of exactly one: a second test in a DISABLED_ suite would
    // print 2 tests and fail here, so such a suite holds a single test.
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.constData();
}

TEST(PublishDialogStore, SignInAgainstALoopbackServiceWithARealStore)
{
    expectChildPassed("DISABLED_PublishSignIn.*", true);
}

TEST(PublishDialogStore, LegacyValuesMoveIntoARealStore)
{
    expectChildPassed("DISABLED_PublishLegacy.*", true);
}

TEST(PublishDialogStore, WithoutAStoreTheUserIsTold)
{
    // Started without a keyring, which puts the child in the situation where no credential store
    // answers.
    expectChildPassed("DISABLED_PublishNoStore.*", false);
}

TEST(PublishDialogForm, ShowsContinueInYourBrowserWhileSigningIn)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    MockService service;
    StandInBrowser browser;
    PublishDialog dialog;
    dialog.show();
    dialog.SetWebView(true);
    // Gives the window time to be laid out and painted before its visibility is checked and the
    // picture is taken.
    QTest::qWait(100);
    EXPECT_TRUE(label(&dialog, "browserLabel")->isVisible());
    EXPECT_EQ(label(&dialog, "browserLabel")->text(), QStringLiteral("Continue in your browser"));
    const QImage shot = dialog.grab().toImage();
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(shot.save(Nuvra::Test::testPath("screenshots", u"/publish-dialog-signin.png")));
    dialog.SetWebView(false);
    EXPECT_FALSE(label(&dialog, "browserLabel")->isVisible());
}

// With the browser opened, the address stays in reach in case no window came up; a page on another
// host is never opened.
TEST(PublishDialogForm, TheSignInAddressIsThereToCopy)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    // The using declaration makes the inherited method callable from the test without changing the
    // dialog class.
    struct SignInPage : PublishDialog
    {
        using PublishDialog::OpenSignInPage;
    };
    // The state holds an encoded plus sign, %2B. If the address were shown decoded, the copied
    // text would hold a bare plus, which a service may read as a space, and the state would no
    // longer match.
    const QUrl page(QStringLiteral("https://mock.example/authorize?client_id=id&state=s%2B1"));
    for (const QString& language : { QStringLiteral("en"), QStringLiteral("de") }) {
        StandInBrowser browser;
        // Set before the dialog is made, so that the texts created in its constructor are already
        // in this language. It is destroyed after the dialog at the end of the round.
        const test_publish_support::UiLanguage shown(language);
        SignInPage dialog;
        dialog.SetServiceHosts({ QStringLiteral("mock.example") });
        dialog.resize(1024, 700);
        dialog.show();
        dialog.SetWebView(true);
        // The address field appears only after a page was really opened; switching to the waiting
        // view is not enough.
        EXPECT_FALSE(dialog.findChild<QLineEdit*>(QStringLiteral("signInAddress"))->isVisible());
        // The host is not in the list, so the call reports false and the browser's list stays
        // empty. The refusal comes before the accepted page, to show that it leaves nothing behind
        // that hinders a proper one.
        EXPECT_FALSE(dialog.OpenSignInPage(QUrl(QStringLiteral("https://elsewhere.example/authorize"))));
        EXPECT_TRUE(browser.opened.isEmpty());
        ASSERT_TRUE(dialog.OpenSignInPage(page));
        EXPECT_EQ(browser.opened, QList<QUrl> { page });
        EXPECT_EQ(label(&dialog, "browserLabel")->text(),
            QCoreApplication::translate("publishui", "Continue in your browser"));
        EXPECT_EQ(label(&dialog, "addressLabel")->text(),
            QCoreApplication::translate("Nuvra::Publish", "If no browser window opened, open this address in one:"));
        EXPECT_EQ(
            dialog.findChild<QLineEdit*>(QStringLiteral("signInAddress"))->text(), page.toString(QUrl::FullyEncoded));
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("btnCopyAddress"))->isVisible());
        // Lets the layout take in the newly shown address row before the picture is taken.
        QCoreApplication::processEvents();
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        EXPECT_TRUE(dialog.grab().save(Nuvra::Test::testPath("screenshots", u"/publish-dialog-signin-opened-")
            + language + QStringLiteral(".png")));
    }
}

TEST(PublishDialogForm, UploadProgressAndAlbumControls)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    PublishDialog dialog;
    auto* bar = dialog.findChild<QProgressBar*>("progressBar");
    struct Case
    {
        // Byte counts are 64 bit, while a progress bar takes int values, so the dialog has to
        // scale large sizes down. The expected values below are those of the bar.
        qint64 sent, total;
        int maximum, value;
    };
    // The results fit dividing both numbers by ten for as long as the total is above 8000000. A
    // total of 8000000 stays as it is, 8000001 becomes 800000, and 80000010 goes through 8000001
    // to 800000 while the 40000000 sent become 400000. Scaling both alike keeps the ratio.
    const Case cases[] = {
        { 500, 1000, 1000, 500 },
        { 8000001, 8000001, 800000, 800000 },
        { 40000000, 80000010, 800000, 400000 },
        { 0, 8000000, 8000000, 0 },
    };
    for (const Case& c : cases) {
        dialog.OnUploadProgress(c.sent, c.total);
        EXPECT_EQ(bar->maximum(), c.maximum) << c.total;
        EXPECT_EQ(bar->value(), c.value) << c.total;
    }

    auto* check = dialog.findChild<QCheckBox*>("albumCheckBox");
    auto* combo = dialog.findChild<QComboBox*>("comboBox");
    combo->addItems({ "One", "Two" });
    // Ticking the box turns the list into a text field with a suggested name for an album to be
    // created.
    check->setChecked(true);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QStringLiteral("New Album"));
    // Choosing an existing album undoes that: the box is unticked and the field is no longer
    // editable, so the two controls cannot contradict each other.
    combo->setCurrentIndex(1);
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(combo->isEditable());

    // Location and camera details are left out until the user ticks them.
    EXPECT_FALSE(dialog.IncludesPrivateDetails());

    // A certificate error is shown, never ignored.
    dialog.OnSslErrors(nullptr, { QSslError(QSslError::SelfSignedCertificate) });
    // The handler is given no reply, so it has to manage with the list of errors; the label then
    // shows Qt's own text for the error.
    EXPECT_EQ(label(&dialog, "textLabel")->text(), QSslError(QSslError::SelfSignedCertificate).errorString());
}

TEST(PublishLegacyForm, DecodesTheScrambledForm)
{
    struct Case
    {
        QString plain;
    };
    // Covers the empty string, plain ASCII, multi-byte text with a character outside the basic
    // plane, and a value long enough to show that length is not limited to a short buffer.
    for (const QString& plain : { QString(), QStringLiteral("token"), QStringLiteral("tøken 😀 &="), QString(300, 'x') })
        EXPECT_EQ(PublishDialog::DecodeLegacyValue(PublishDialog::EncodeLegacyValue(plain)), plain);
    // A zero byte ends the value, as in the old form.
    QByteArray withZero = QByteArray("ab") + char(0 ^ PublishDialog::LegacyScrambleKey) + "cd";
    // Index 2 is left out because that byte was scrambled when it was inserted: zero XOR the key
    // is the key itself. After the loop all five bytes are scrambled and stand for a, b, zero, c,
    // d.
    for (int i : { 0, 1, 3, 4 })
        withZero[i] = char(withZero[i] ^ PublishDialog::LegacyScrambleKey);
    // Base64 is the outer layer and the XOR the inner one. Decoding gives back five bytes, and the
    // text stops at the zero, so c and d are dropped.
    EXPECT_EQ(PublishDialog::DecodeLegacyValue(QString::fromLatin1(withZero.toBase64())), QStringLiteral("ab"));
}

TEST(PublishNetwork, HttpsOnlyAndServiceHosts)
{
    struct Case
    {
        const char* url;
        // Whether the network layer may send a request there. HTTPS is accepted for any host,
        // since the list of service hosts plays no part in this check.
        bool request;
        // Whether the address counts as a page of the service. This is the stricter test, as it
        // also looks at the host list and at user information in the address.
        bool openable;
    };
    const QStringList hosts { QStringLiteral("example.com"), QStringLiteral("api.service.example") };
    // The near misses matter most. notexample.com merely ends in the listed text and
    // example.com.evil.org merely begins with it, so a comparison has to respect the dots. Plain
    // HTTP may be requested from loopback hosts alone, and 127.0.0.1.evil.org is an ordinary name
    // that just starts like one. Loopback is still no service page.
    const Case cases[] = {
        { "https://example.com/a", true, true },
        { "https://www.example.com/a?b=c", true, true },
        { "https://EXAMPLE.com/", true, true },
        { "http://example.com/a", false, false },
        { "https://notexample.com/", true, false },
        { "https://example.com.evil.org/", true, false },
        { "https://user@example.com/", true, false },
        { "https://service.example/", true, false },
        { "http://127.0.0.1:8080/cb", true, false },
        { "http://[::1]:8080/cb", true, false },
        { "http://localhost/cb", true, false },
        { "http://127.0.0.1.evil.org/", false, false },
        { "ftp://example.com/", false, false },
        { "javascript:alert(1)", false, false },
        { "file:///etc/passwd", false, false },
    };
    for (const Case& c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(IsAllowedRequestUrl(url), c.request) << c.url;
        EXPECT_EQ(IsServiceUrl(url, hosts), c.openable) << c.url;
    }
}

TEST(PublishNetwork, PlainHttpIsNeverSent)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::Any, 0));
    int connections = 0;
    // Counts connections on the port named in the address, so an attempt that did reach this
    // machine would be noticed.
    QObject::connect(&listener, &QTcpServer::newConnection, [&] { ++connections; });
    PublishNetworkAccessManager network;
    // A host name that is not loopback, resolved to this machine only through the URL's port.
    const QUrl url(QStringLiteral("http://nuvra-test.invalid:%1/x").arg(listener.serverPort()));
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return reply->isFinished(); }));
    // The error tells where the request stopped. A name under .invalid does not resolve, so an
    // attempt to connect would end as host not found; an unknown protocol shows that it was
    // refused before any lookup.
    EXPECT_EQ(reply->error(), QNetworkReply::ProtocolUnknownError);
    EXPECT_EQ(connections, 0);
    delete reply;
}

TEST(PublishSignInUnits, PkceStateAndRedirects)
{
    // RFC 7636, appendix B.
    EXPECT_EQ(BrowserSignIn::CodeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
        QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));

    Nuvra::Test::ensureIsolatedGuiApplication();
    BrowserSignIn first;
    BrowserSignIn second;
    // Both listen at the same time, so they need different ports, and the redirect addresses
    // differ for that reason.
    ASSERT_TRUE(first.Listen());
    ASSERT_TRUE(second.Listen());
    EXPECT_NE(first.RedirectUri(), second.RedirectUri());
    // Building the address is also what prepares the state and the verifier, so it has to happen
    // before they are compared below.
    const QUrl a = first.OAuth2AuthorizationUrl(
        QStringLiteral("https://auth.example/authorize"), QStringLiteral("id"), QString());
    const QUrl b = second.OAuth2AuthorizationUrl(
        QStringLiteral("https://auth.example/authorize"), QStringLiteral("id"), QString());
    EXPECT_NE(first.State(), second.State());
    EXPECT_NE(first.CodeVerifier(), second.CodeVerifier());
    // RFC 7636 allows a verifier of 43 to 128 characters; a service may reject any other length.
    EXPECT_GE(first.CodeVerifier().size(), 43);
    EXPECT_LE(first.CodeVerifier().size(), 128);
    const QUrlQuery query(a);
    // The address carries the challenge, while the verifier stays in the object for the token
    // request. Both have to come from the same value or the exchange fails.
    EXPECT_EQ(query.queryItemValue("code_challenge"), BrowserSignIn::CodeChallenge(first.CodeVerifier()));
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
    // The redirect address is percent-encoded inside the query, so it is decoded before the
    // comparison.
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded), first.RedirectUri());
    EXPECT_NE(a, b);

    struct Case
    {
        QByteArray head;
        // An empty string means that the head is not accepted as a request.
        const char* target;
    };
    const Case cases[] = {
        { "GET /callback?code=x&state=y HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
            "http://127.0.0.1/callback?code=x&state=y" },
        { "GET /callback HTTP/1.0\r\n\r\n", "http://127.0.0.1/callback" },
        { "POST /callback HTTP/1.1\r\n\r\n", "" },
        { "GET /callback HTTP/1.1\r\nHost: x\r\n", "" },
        { "GET http://evil/ HTTP/1.1\r\n\r\n", "" },
        { "GET  /callback HTTP/1.1\r\n\r\n", "" },
        { "\r\n\r\n", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowserSignIn::RequestTarget(c.head), QUrl(QString::fromLatin1(c.target))) << c.head.constData();
}

// What a real HTTP client gets from the listener, and what that does to the sign-in.
struct ListenerAnswer
{
    // Zero when no HTTP answer came, as with a refused connection, because the missing attribute
    // converts to zero.
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

ListenerAnswer askListener(const QString& method, const QUrl& url)
{
    // A new plain client for each request, so no connection is kept open from an earlier one, and
    // none of the dialog's own network limits take part in the result.
    QNetworkAccessManager client;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply
        = method == QLatin1String("POST") ? client.post(request, QByteArray("x=1")) : client.get(request);
    EXPECT_TRUE(Nuvra::Test::processUntil([&] { return reply->isFinished(); }));
    // Everything is copied out before the reply is deleted. The members are filled from left to
    // right, in the order in which the struct declares them.
    ListenerAnswer answer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
        reply->error() };
    delete reply;
    return answer;
}

// Every request gets its answer, the one that ends the sign-in too; only this sign-in's own
// redirect ends it, so a probe of the port changes nothing and the real redirect still works.
TEST(PublishSignInListener, AnswersEveryRequestAndOnlyItsOwnRedirectEndsIt)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    // Waits means that the request was answered but the sign-in goes on; the other two end it with
    // Authorized or Failed.
    enum Outcome { Waits, Granted, Refused };
    struct Case
    {
        const char* name;
        bool oauth1;
        const char* method;
        QString target; // %1: the state (OAuth 2) or the request token (OAuth 1.0a)
        int status;
        // A piece of text that the answer's page has to contain, which tells apart answers that
        // share a status.
        const char* page;
        Outcome outcome;
        // Expected part of the Failed message. It is looked at for Refused cases alone.
        const char* failure;
    };
    const QString requestToken = QStringLiteral("req-7f3a");
    // A refusal ends the sign-in just like a grant, so it needs the matching state too. Status 200
    // goes with requests that end it, whichever way. In the form-encoded case a plus stands for a
    // space and %2B for a real plus, so 1%2B1%3D2 reads 1+1=2. The padded case exceeds the limit
    // because the padding alone is as long as the limit.
    const Case cases[] = {
        { "the redirect", false, "GET", "/cb?code=c0de&state=%1", 200, "Return to Lentiko", Granted, "" },
        { "a wrong state", false, "GET", "/cb?code=c0de&state=forged", 404, "not the sign-in", Waits, "" },
        { "no state", false, "GET", "/cb?code=c0de", 404, "not the sign-in", Waits, "" },
        { "a refusal without the state", false, "GET", "/cb?error=access_denied", 404, "not the sign-in", Waits, "" },
        { "a refusal with a wrong state", false, "GET", "/cb?error=access_denied&state=forged", 404, "not the sign-in",
            Waits, "" },
        { "a refusal with the state", false, "GET",
            "/cb?error=access_denied&error_description=The%20user%20said%20no&state=%1", 200, "not completed", Refused,
            "access_denied: The user said no" },
        { "a refusal in form encoding", false, "GET",
            "/cb?error=access_denied&error_description=The+user+denied%2C+1%2B1%3D2+%C3%A9t%C3%A9&state=%1", 200,
            "not completed", Refused, "access_denied: The user denied, 1+1=2 \u00e9t\u00e9" },
        { "the state without a code", false, "GET", "/cb?state=%1", 200, "not completed", Refused,
            "no authorisation code" },
        { "another path", false, "GET", "/favicon.ico", 404, "Not found", Waits, "" },
        { "a POST", false, "POST", "/cb?code=c0de&state=%1", 400, "Bad request", Waits, "" },
        { "a head too large", false, "GET", "/cb?pad=" + QString(BrowserSignIn::MaxRequestBytes, 'a'), 431, "too large",
            Waits, "" },
        { "OAuth 1.0a redirect", true, "GET", "/cb?oauth_token=%1&oauth_verifier=v3r", 200, "Return to Lentiko",
            Granted, "" },
        { "OAuth 1.0a another token", true, "GET", "/cb?oauth_token=forged&oauth_verifier=v3r", 404, "not the sign-in",
            Waits, "" },
        { "OAuth 1.0a denial", true, "GET", "/cb?denied=%1", 200, "not completed", Refused, "denied" },
        { "OAuth 1.0a token without a verifier", true, "GET", "/cb?oauth_token=%1", 200, "not completed", Refused,
            "denied" },
    };
    for (const Case& c : cases) {
        BrowserSignIn signIn;
        ASSERT_TRUE(signIn.Listen(QStringLiteral("/cb")));
        // The value that proves a redirect belongs to this sign-in. With OAuth 1.0a it is the
        // request token the listener is told to expect; with OAuth 2 it is the state read back
        // from the authorization address.
        QString secret = requestToken;
        if (c.oauth1)
            signIn.ExpectRequestToken(requestToken);
        else
            secret = QUrlQuery(signIn.OAuth2AuthorizationUrl(
                                   QStringLiteral("https://auth.example/authorize"), QStringLiteral("id"), QString()))
                         .queryItemValue(QStringLiteral("state"), QUrl::FullyEncoded);
        QStringList failures;
        QList<QueryPairs> grants;
        // Both signals are collected in lists, so a second report or one of the wrong kind shows
        // up as a wrong count.
        QObject::connect(&signIn, &BrowserSignIn::Authorized, [&](const QueryPairs& items) { grants << items; });
        QObject::connect(&signIn, &BrowserSignIn::Failed, [&](const QString& error) { failures << error; });
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(QUrl(signIn.RedirectUri()).port());

        // Uses replace and not arg, since some targets have no %1 at all and others contain
        // percent codes such as %20, which arg would take for place markers.
        const ListenerAnswer answer = askListener(
            QString::fromLatin1(c.method), QUrl(base + QString(c.target).replace(QStringLiteral("%1"), secret)));
        EXPECT_EQ(answer.status, c.status) << c.name << " " << answer.error;
        EXPECT_TRUE(answer.body.contains(c.page)) << c.name << ": " << answer.body.constData();
        EXPECT_EQ(grants.size(), c.outcome == Granted ? 1 : 0) << c.name;
        // Stops the test on a wrong count, because the first entry is read right below.
        ASSERT_EQ(failures.size(), c.outcome == Refused ? 1 : 0) << c.name;
        if (c.outcome == Refused) {
            EXPECT_TRUE(failures[0].contains(QString::fromUtf8(c.failure)))
                << c.name << ": " << failures[0].toStdString();
        }
        // The listener stays open exactly as long as the sign-in is undecided.
        EXPECT_EQ(signIn.IsListening(), c.outcome == Waits) << c.name;

        // After a probe the real redirect still signs in; after the end nothing is listening.
        const QString redirect = c.oauth1 ? QStringLiteral("/cb?oauth_token=%1&oauth_verifier=v3r")
                                          : QStringLiteral("/cb?code=c0de&state=%1");
        // The proper redirect is sent in every case. After a probe it still has to succeed; after
        // an end it has to meet a closed port and must not cause a second report.
        const ListenerAnswer next = askListener(QStringLiteral("GET"), QUrl(base + redirect.arg(secret)));
        if (c.outcome == Waits) {
            EXPECT_EQ(next.status, 200) << c.name;
            EXPECT_EQ(grants.size(), 1) << c.name;
        } else {
            EXPECT_EQ(next.error, QNetworkReply::ConnectionRefusedError) << c.name;
            EXPECT_EQ(grants.size() + failures.size(), 1) << c.name;
        }
    }
}

// A browser that never comes back ends the sign-in after the time limit, with the reason.
TEST(PublishSignInListener, GivesUpAfterItsTimeLimit)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    // Checks that the built-in limit leaves a person enough time but does not hold a port open for
    // long. The rest of the test replaces it with a short one.
    EXPECT_GE(BrowserSignIn::TimeLimit, std::chrono::minutes(2));
    EXPECT_LE(BrowserSignIn::TimeLimit, std::chrono::minutes(15));
    BrowserSignIn signIn;
    // Set before Listen, so the short limit is in place when the listener starts.
    signIn.SetTimeLimit(std::chrono::milliseconds(300));
    ASSERT_TRUE(signIn.Listen(QStringLiteral("/cb")));
    signIn.OAuth2AuthorizationUrl(QStringLiteral("https://auth.example/authorize"), QStringLiteral("id"), QString());
    QStringList failures;
    QObject::connect(&signIn, &BrowserSignIn::Failed, [&](const QString& error) { failures << error; });
    // A probe does not keep it alive.
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(QUrl(signIn.RedirectUri()).port());
    // The probe carries a code but no state, so it gets the same 404 as any other request that is
    // not this sign-in's redirect.
    EXPECT_EQ(askListener(QStringLiteral("GET"), QUrl(base + QStringLiteral("/cb?code=x"))).status, 404);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !failures.isEmpty(); }, 10000));
    ASSERT_EQ(failures.size(), 1);
    // The limit was 300 milliseconds, yet the message says 1 minute: the time is given in whole
    // minutes and does not fall to zero.
    EXPECT_TRUE(failures[0].startsWith(QLatin1String("The sign-in was not completed within 1 minute")))
        << failures[0].toStdString();
    EXPECT_FALSE(signIn.IsListening());
    EXPECT_EQ(
        askListener(QStringLiteral("GET"), QUrl(signIn.RedirectUri())).error, QNetworkReply::ConnectionRefusedError);
}

// A connection to the listener as a browser holds it: what came back, and whether it was closed.
struct BrowserConnection
{
    // The handlers below capture this object's address, so it must stay where it was built. The
    // tests construct it in place inside a std::optional.
    QTcpSocket socket;
    QByteArray received;
    bool closed = false;

    explicit BrowserConnection(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] {
            // Takes what is still buffered before closed is set, so a test that waits for closed
            // can then judge the complete answer.
            received += socket.readAll();
            closed = true;
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
        // Succeeds as soon as the system has completed the connection, even though the listener,
        // which runs in the same thread, has not taken it yet. The Queued cases depend on this
        // gap.
        EXPECT_TRUE(socket.waitForConnected(5000)) << socket.errorString().toStdString();
    }
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        // Hands the bytes to the system without turning the event loop, so the listener cannot
        // react until the test lets events run. This is what lets two requests be waiting
        // together.
        EXPECT_TRUE(socket.waitForBytesWritten(5000));
    }
    // The prefix is nine characters long, so the three digits of the status start at index 9. Zero
    // means that no answer has begun.
    int status() const { return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0; }
    // The whole body that the head announced came, and nothing more.
    bool whole() const
    {
        const qsizetype end = received.indexOf("\r\n\r\n");
        const qsizetype at = received.indexOf("\r\nContent-Length: ");
        if (end < 0 || at < 0 || at > end)
            return false;
        // The search text is 18 characters long with its leading line break, so the number starts
        // at at + 18. The search for the line's end starts at at + 2 to step over that leading
        // break.
        const qsizetype length = received.mid(at + 18, received.indexOf("\r\n", at + 2) - at - 18).toLongLong();
        // The blank line takes four bytes. With the head's end at 60, a total of 69 bytes and an
        // announced length of 5, 69 - 60 - 4 gives 5 and the body is whole; both a cut and a
        // surplus fail.
        return received.size() - end - 4 == length;
    }
};

// The browser's other connections when a sign-in ends: a double click sends the redirect twice, a
// connection opened ahead may carry a request that is still coming in, and one that has sent
// nothing is simply closed. Each that sent a request gets a whole answer, and only the first
// redirect counts.
TEST(PublishSignInListener, EveryConnectionThatAskedIsAnsweredWhenTheSignInEnds)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    enum class Ending { Grant, Refusal, TimeLimit };
    enum class Second {
        Idle, // sends nothing
        AtOnce, // its whole request goes out with the first
        Across, // half its request before the end, the rest after the browser has the first answer
        Queued, // as Across, but opened while the first request goes out: not yet taken at the end
    };
    struct Case
    {
        const char* name;
        Ending ending;
        Second second;
        QString target; // %1: the state
        int status; // 0: closed without a byte
        const char* page;
    };
    const QString own = QStringLiteral("/cb?code=c0de2&state=%1");
    // Once the sign-in has ended, a request with its own state is answered with the result already
    // reached: a refusal after a grant still gets the page of the grant, and a redirect after a
    // refusal or the time limit gets the page of the failure. A forged state, another path and an
    // oversized head keep their own error answers, and idle connections get no bytes.
    const Case cases[] = {
        { "a double click on Allow", Ending::Grant, Second::AtOnce, own, 200, "Return to Lentiko" },
        { "a double click on Deny", Ending::Refusal, Second::AtOnce, "/cb?error=access_denied&state=%1", 200,
            "not completed" },
        { "the redirect again across the end", Ending::Grant, Second::Across, own, 200, "Return to Lentiko" },
        { "a refusal across the grant", Ending::Grant, Second::Across, "/cb?error=access_denied&state=%1", 200,
            "Return to Lentiko" },
        { "a probe across the end", Ending::Grant, Second::Across, "/cb?code=x&state=forged", 404, "already ended" },
        { "another path across the end", Ending::Grant, Second::Across, "/favicon.ico", 404, "Not found" },
        { "a head too large across the end", Ending::Grant, Second::Across,
            "/cb?pad=" + QString(BrowserSignIn::MaxRequestBytes, 'a'), 431, "too large" },
        { "a connection not yet taken at the end", Ending::Grant, Second::Queued, own, 200, "Return to Lentiko" },
        { "the redirect across a refusal", Ending::Refusal, Second::Across, own, 200, "not completed" },
        { "the redirect across the time limit", Ending::TimeLimit, Second::Across, own, 200, "not completed" },
        { "an idle connection at a grant", Ending::Grant, Second::Idle, QString(), 0, "" },
        { "an idle connection at a refusal", Ending::Refusal, Second::Idle, QString(), 0, "" },
        { "an idle connection at the time limit", Ending::TimeLimit, Second::Idle, QString(), 0, "" },
    };
    const auto request
        = [](const QString& target) { return "GET " + target.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; };
    for (const Case& c : cases) {
        BrowserSignIn signIn;
        if (c.ending == Ending::TimeLimit)
            signIn.SetTimeLimit(std::chrono::milliseconds(300));
        ASSERT_TRUE(signIn.Listen(QStringLiteral("/cb")));
        // Taken in its encoded form, so it can be put back into a request unchanged.
        const QString state = QUrlQuery(signIn.OAuth2AuthorizationUrl(QStringLiteral("https://auth.example/authorize"),
                                            QStringLiteral("id"), QString()))
                                  .queryItemValue(QStringLiteral("state"), QUrl::FullyEncoded);
        int grants = 0;
        int failures = 0;
        QObject::connect(&signIn, &BrowserSignIn::Authorized, [&] { ++grants; });
        QObject::connect(&signIn, &BrowserSignIn::Failed, [&] { ++failures; });
        const quint16 port = quint16(QUrl(signIn.RedirectUri()).port());

        const QByteArray secondRequest = request(QString(c.target).replace(QStringLiteral("%1"), state));
        // Cutting in the middle leaves out the closing blank line, so the listener has to keep the
        // connection waiting until the rest arrives.
        const qsizetype half = secondRequest.size() / 2;
        // Optional because the moment of opening is part of the case: before the first connection
        // in most cases, after its request for Queued.
        std::optional<BrowserConnection> second;
        if (c.second != Second::Queued)
            second.emplace(port);
        if (c.second == Second::Across) {
            second->send(secondRequest.left(half));
            // The listener has read it before the end.
            Nuvra::Test::processUntil([] { return false; }, 200);
        }
        std::optional<BrowserConnection> first;
        if (c.ending == Ending::TimeLimit) {
            // No redirect is sent in these cases, and the first connection stays unopened; the
            // limit itself ends the sign-in.
            ASSERT_TRUE(Nuvra::Test::processUntil([&] { return failures > 0; })) << c.name;
        } else {
            first.emplace(port);
            if (c.second == Second::Queued) // the listener has taken the first connection
                Nuvra::Test::processUntil([] { return false; }, 200);
            first->send(request(
                (c.ending == Ending::Grant ? own : QStringLiteral("/cb?error=access_denied&state=%1")).arg(state)));
            // Both requests are written before the event loop runs again, so the listener finds
            // the second one already there when it handles the first.
            if (c.second == Second::AtOnce)
                second->send(secondRequest);
            if (c.second == Second::Queued) {
                // Opened after the first request went out but before any event is handled, so the
                // connection still waits in the system's queue when the listener reads the
                // redirect that ends the sign-in.
                second.emplace(port);
                second->send(secondRequest.left(half));
            }
            // The first browser connection has its complete answer before the second sends its
            // remaining half, which places that half clearly after the end.
            ASSERT_TRUE(Nuvra::Test::processUntil([&] { return first->closed; })) << c.name;
            EXPECT_EQ(first->status(), 200) << c.name;
            EXPECT_TRUE(first->whole()) << c.name << ": " << first->received.constData();
        }
        if (c.second == Second::Across || c.second == Second::Queued)
            second->send(secondRequest.mid(half));

        // Well before the listener's own limit for a connection that sends nothing.
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return second->closed; }, BrowserSignIn::RequestTimeoutMs / 4))
            << c.name;
        // An idle connection gives 0 here, because it was closed without a single byte.
        EXPECT_EQ(second->status(), c.status) << c.name << ": " << second->received.left(200).constData();
        if (c.status == 0) {
            EXPECT_TRUE(second->received.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(second->whole()) << c.name << ": " << second->received.left(200).constData();
            EXPECT_TRUE(second->received.contains(c.page)) << c.name << ": " << second->received.constData();
            // Kept to be looked at in a browser.
            QDir().mkpath(Nuvra::Test::testPath("screenshots"));
            // The file number is the index of the case, which works because the loop variable is a
            // reference into the array.
            QFile page(Nuvra::Test::testPath("screenshots", u"/signin-page-") + QString::number(&c - cases)
                + QStringLiteral(".html"));
            EXPECT_TRUE(page.open(QIODevice::WriteOnly));
            page.write(second->received.mid(second->received.indexOf("\r\n\r\n") + 4));
        }
        // One report, from whatever ended the sign-in.
        EXPECT_EQ(grants, c.ending == Ending::Grant ? 1 : 0) << c.name;
        // Running out of time is reported in the same way as a refusal, through one Failed signal.
        EXPECT_EQ(failures, c.ending == Ending::Grant ? 0 : 1) << c.name;
        EXPECT_FALSE(signIn.IsListening()) << c.name;
    }
}

// What the user reads after a failed request: the network's error, or the service's own message in
// the shapes the services answer with, beside the HTTP status.
TEST(PublishReplyReason, NamesWhatTheNetworkOrTheServiceSaid)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        const char* name;
        // Zero stands for a request that got no HTTP answer; the reason then comes from the
        // transport error or, if that is empty, from a fixed sentence.
        int status;
        const char* phrase;
        const char* transportError;
        QByteArray body;
        // The exact text expected. Empty means that the answer is not a failure and there is
        // nothing to tell the user.
        QString reason;
    };
    const QString longText(1000, QLatin1Char('x'));
    // A reason ends with the status in brackets, with the phrase if there is one, unless the
    // status is 200. At 200 only an explicit failure mark counts, so a message member of a success
    // is ignored. The more specific text wins, as with detail over title. Bodies that could carry
    // tokens, or that cannot be read as text, leave just the status. The long text is cut to one
    // less than the limit and the ellipsis fills the last place; the status comes on top.
    const Case cases[] = {
        { "no answer", 0, "", "Connection refused", "", "Connection refused" },
        { "no answer and no error text", 0, "", "", "", "The service sent no answer." },
        { "a summary", 409, "Conflict", "",
            "{\"error_summary\": \"path/conflict/folder/..\", \"error\": {\".tag\": 1}}",
            "path/conflict/folder/.. (HTTP 409 Conflict)" },
        { "a code and its description", 400, "Bad Request", "",
            "{\"error\": \"invalid_grant\", \"error_description\": \"Code was already redeemed.\"}",
            "invalid_grant: Code was already redeemed. (HTTP 400 Bad Request)" },
        { "an error object", 401, "", "",
            "{\"error\": {\"code\": 401, \"message\": \"Request had invalid credentials.\", \"status\": \"X\"}}",
            "Request had invalid credentials. (HTTP 401)" },
        { "a list of errors", 401, "Unauthorized", "",
            "{\"errors\": [{\"code\": 89, \"message\": \"Invalid or expired token.\"}]}",
            "Invalid or expired token. (HTTP 401 Unauthorized)" },
        { "a meta status", 401, "", "", "{\"meta\": {\"status\": 401, \"msg\": \"Not Authorized\"}, \"response\": []}",
            "Not Authorized (HTTP 401)" },
        { "errors with details", 400, "", "",
            "{\"meta\": {\"status\": 400, \"msg\": \"Bad\"}, \"errors\": [{\"title\": \"Bad\", \"detail\": \"No "
            "post\"}]}",
            "No post (HTTP 400)" },
        { "a failed stat at 200", 200, "OK", "",
            "{\"stat\": \"fail\", \"code\": 98, \"message\": \"Invalid auth token\"}", "Invalid auth token" },
        { "an err element at 200", 200, "OK", "",
            "<rsp stat=\"fail\"><err code=\"98\" msg=\"Invalid auth token\" /></rsp>", "Invalid auth token" },
        { "an error element", 401, "", "",
            "<?xml version=\"1.0\"?><errors><error code=\"32\">Could not authenticate you.</error></errors>",
            "Could not authenticate you. (HTTP 401)" },
        { "an internal reason", 403, "", "",
            "<errors xmlns='http://schemas.google.com/g/2005'><error><domain>GData</domain><code>Forbidden</code>"
            "<internalReason>Token invalid</internalReason></error></errors>",
            "Token invalid (HTTP 403)" },
        { "an HTML page", 502, "Bad Gateway", "",
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>502 Bad "
            "Gateway</title></head><body></body></html>",
            "502 Bad Gateway (HTTP 502 Bad Gateway)" },
        { "an OAuth problem", 401, "", "", "oauth_problem=token_rejected&oauth_problem_advice=Token%20expired",
            "token_rejected: Token expired (HTTP 401)" },
        { "a line of text", 400, "", "", "Error in call to API function \"files/upload\": bad path\nmore\n",
            "Error in call to API function \"files/upload\": bad path (HTTP 400)" },
        { "a success is no reason", 200, "", "", "{\"name\": \"x\", \"message\": \"hello\"}", "" },
        { "tokens are no reason", 200, "", "", "oauth_token=abc&oauth_token_secret=def", "" },
        { "a form is never shown", 401, "", "", "oauth_token=abc&oauth_token_secret=def", "HTTP 401" },
        { "text of a success", 200, "", "", "OK", "" },
        { "binary bytes", 500, "", "", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), "HTTP 500" },
        { "broken JSON", 500, "", "", "{\"error\": ", "HTTP 500" },
        { "declared entities", 400, "", "", "<!DOCTYPE e [<!ENTITY a \"boom\">]><errors><error>&a;</error></errors>",
            "HTTP 400" },
        { "a long message", 500, "", "", "{\"error_summary\": \"" + longText.toLatin1() + "\"}",
            QString(ReplyReason::MaxReasonLength - 1, QLatin1Char('x')) + QChar(0x2026)
                + QStringLiteral(" (HTTP 500)") },
        { "line breaks and control characters", 400, "", "", "{\"error\": \"bad\\u0007\\n\\n  thing\\u202e\"}",
            "bad thing (HTTP 400)" },
    };
    for (const Case& c : cases) {
        // The facts are built by hand, without a network reply, so each shape of answer can be
        // tested with any status, including none.
        const ReplyFacts facts { c.status, QString::fromLatin1(c.phrase), QString::fromLatin1(c.transportError),
            c.body };
        EXPECT_EQ(ReplyReason::Of(facts), c.reason) << c.name;
    }
}

} // namespace test_publishdialog
