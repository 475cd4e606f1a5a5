// The publish dialog: sign-in in a stand-in browser against a loopback service, the kept values in
// a real credential store (in a child on a private bus), the move of scrambled values, the notice
// without a store, the network's limits and the form's small behaviours.

#include "mockservice.h"

#include "publish/browsersignin.h"
#include "publish/jsonitem.h"
#include "publish/permanetworkcookiejar.h"
#include "publish/publishdialog.h"
#include "publish/publishnetwork.h"

#include "platform/secrets/secretstore.h"
#include "support/isolatedhome.h"
#include "support/privatebus.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

#include <gtest/gtest.h>

namespace test_publishdialog {

using namespace Nuvra::Publish;
using test_publish_support::MockService;
using test_publish_support::StandInBrowser;

// Outside the children no test of this program may reach the user's own credential store.
const bool kNoUserBus = [] {
    if (!qEnvironmentVariableIsSet("NUVRA_TEST_PRIVATE_BUS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvra-test-no-bus");
    return true;
}();

// A publisher of the stand-in service: OAuth 2 sign-in in the browser, the token kept.
class MockPublisher : public PublishDialog
{
public:
    MockService* service = nullptr;
    BrowserSignIn signIn;
    QString signedInToken;
    QString failure;

    explicit MockPublisher(MockService* mock)
        : service(mock)
    {
        serviceName = QStringLiteral("Mock");
        setWindowTitle(QStringLiteral("Publish to Mock"));
        SetServiceHosts({ QStringLiteral("mock.example") });
        connect(&signIn, &BrowserSignIn::Authorized, this, [this](const QueryPairs& items) {
            QString code;
            for (const auto& [name, value] : items)
                if (name == QLatin1String("code"))
                    code = value;
            QNetworkRequest request(QUrl(service->base() + QStringLiteral("/token")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            currentReply
                = network->post(request, signIn.TokenRequestBody(code, QStringLiteral("client-id"), QString()));
        });
        connect(&signIn, &BrowserSignIn::Failed, this, [this](const QString& error) { failure = error; });
    }

    void OnShowBegins() override
    {
        const QString kept = GetSettingValue(serviceName, QStringLiteral("token"), QString());
        if (!kept.isEmpty()) {
            signedInToken = kept;
            return;
        }
        SetWebView(true);
        ASSERT_TRUE(signIn.Listen());
        const QUrl url = signIn.OAuth2AuthorizationUrl(
            service->base() + QStringLiteral("/authorize"), QStringLiteral("client-id"), QStringLiteral("photos"));
        BrowserSignIn::OpenInBrowser(url, serviceHosts);
    }

    void OnReplyFinished(QNetworkReply* reply) override
    {
        if (reply != currentReply)
            return;
        currentReply = nullptr;
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        JsonItem json;
        json.ParseUtf8(body);
        const QString token = json.getMemberValue(QStringLiteral("access_token"));
        if (token.isEmpty()) {
            failure = QStringLiteral("no token: ") + reply->errorString() + QLatin1Char(' ') + QString::fromUtf8(body);
            return;
        }
        PutSettingValue(serviceName, QStringLiteral("token"), token);
        signedInToken = token;
        SetWebView(false);
    }
};

QLabel* label(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QString::fromLatin1(name));
}

// Every file under the folder that holds the bytes.
QStringList filesHolding(const QString& folder, const QByteArray& bytes)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            found << file.fileName();
    }
    return found;
}

QByteArray secretToolLookup(const QString& group, const QString& key)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
        { QStringLiteral("lookup"), QStringLiteral("organisation"), QStringLiteral("NUVRA"),
            QStringLiteral("application"), QStringLiteral("Publish"), QStringLiteral("group"), group,
            QStringLiteral("key"), key });
    EXPECT_TRUE(tool.waitForStarted()) << "secret-tool (libsecret-tools) is needed";
    EXPECT_TRUE(tool.waitForFinished(30000));
    return tool.readAllStandardOutput();
}

void settle()
{
    Nuvra::Platform::SecretStore::instance().waitForIdle();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(DISABLED_PublishSignIn, SignsInThroughTheBrowserAndKeepsTheTokenOutOfFiles)
{
    Nuvra::Test::ensureGuiApplication();
    MockService service;
    StandInBrowser browser;
    {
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
        settle();
        EXPECT_EQ(secretToolLookup(QStringLiteral("Mock"), QStringLiteral("token")), service.token.toUtf8());
        EXPECT_FALSE(label(&dialog, "textLabel")->text().contains(QLatin1String("credential store")));
    }
    // The cookie file holds the service's cookie but nothing under HOME holds the token.
    EXPECT_TRUE(QFile::exists(PermaNetworkCookieJar::DefaultFilePath()));
    EXPECT_FALSE(filesHolding(QDir::homePath(), "remembered").isEmpty());
    EXPECT_EQ(filesHolding(QDir::homePath(), service.token.toUtf8()), QStringList());

    // A second dialog is signed in from the store, without the browser.
    MockPublisher again(&service);
    bool ready = false;
    QObject::connect(&again, &PublishDialog::keptValuesReady, [&] { ready = true; });
    again.show();
    EXPECT_TRUE(Nuvra::Test::processUntil([&] { return ready; }, 30000));
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return !again.signedInToken.isEmpty(); }, 30000));
    EXPECT_EQ(again.signedInToken, service.token);
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(service.tokenRequests, 1);
}

TEST(DISABLED_PublishLegacy, ScrambledValueMovesIntoTheStore)
{
    Nuvra::Test::ensureGuiApplication();
    const QString scrambled = PublishDialog::EncodeLegacyValue(QStringLiteral("legacy-tøken"));
    {
        QSettings old(QSettings::UserScope, QStringLiteral("NUVRA"), QStringLiteral("Publish"));
        old.setValue("Mock/token", scrambled);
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
    dialog.GetSettings().sync();
    EXPECT_FALSE(dialog.GetSettings().contains("Mock/token"));
    EXPECT_EQ(dialog.GetSettings().value("Mock/lastPath").toString(), QStringLiteral("/Photos"));
    EXPECT_EQ(filesHolding(QDir::homePath(), scrambled.toLatin1()), QStringList());

    // Signing out forgets the service's values and plain settings; another service keeps its own.
    dialog.RemoveSettingValue(QStringLiteral("Mock"), QString());
    settle();
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Mock"), QStringLiteral("token"), QStringLiteral("none")),
        QStringLiteral("none"));
    EXPECT_TRUE(secretToolLookup(QStringLiteral("Mock"), QStringLiteral("token")).isEmpty());
    EXPECT_FALSE(dialog.GetSettings().contains("Mock/lastPath"));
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
    EXPECT_TRUE(Nuvra::Test::processUntil(
        [&] { return label(&dialog, "textLabel")->text().contains(QLatin1String("only until the program ends")); },
        30000));
    EXPECT_TRUE(label(&dialog, "textLabel")->isVisible());
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Mock"), QStringLiteral("token"), QString()), service.token);
    settle();
    EXPECT_EQ(filesHolding(QDir::homePath(), service.token.toUtf8()), QStringList());

    // The notice comes when the store answers, which may be after a failure was shown: the user
    // still sees what went wrong.
    MockPublisher failed(&service);
    failed.PutSettingValue(QStringLiteral("Mock"), QStringLiteral("token"), QStringLiteral("t"));
    label(&failed, "textLabel")->setText(QStringLiteral("An error occurred!\nNo blogs"));
    EXPECT_TRUE(Nuvra::Test::processUntil(
        [&] { return label(&failed, "textLabel")->text().contains(QLatin1String("only until the program ends")); },
        30000));
    EXPECT_TRUE(label(&failed, "textLabel")->text().startsWith(QLatin1String("An error occurred!\nNo blogs\n")));
}

void expectChildPassed(const char* filter, bool withKeyring)
{
    Nuvra::Test::PrivateHome home;
    const auto run = Nuvra::Test::runOnPrivateBus(QString::fromLatin1(filter), withKeyring, home);
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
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
    QTest::qWait(100);
    EXPECT_TRUE(label(&dialog, "browserLabel")->isVisible());
    EXPECT_EQ(label(&dialog, "browserLabel")->text(), QStringLiteral("Continue in your browser"));
    const QImage shot = dialog.grab().toImage();
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(shot.save(Nuvra::Test::testPath("screenshots", u"/publish-dialog-signin.png")));
    dialog.SetWebView(false);
    EXPECT_FALSE(label(&dialog, "browserLabel")->isVisible());
}

TEST(PublishDialogForm, UploadProgressAndAlbumControls)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    PublishDialog dialog;
    auto* bar = dialog.findChild<QProgressBar*>("progressBar");
    struct Case
    {
        qint64 sent, total;
        int maximum, value;
    };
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
    check->setChecked(true);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QStringLiteral("New Album"));
    combo->setCurrentIndex(1);
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(combo->isEditable());

    // Location and camera details are left out until the user ticks them.
    EXPECT_FALSE(dialog.IncludesPrivateDetails());

    // A certificate error is shown, never ignored.
    dialog.OnSslErrors(nullptr, { QSslError(QSslError::SelfSignedCertificate) });
    EXPECT_EQ(label(&dialog, "textLabel")->text(), QSslError(QSslError::SelfSignedCertificate).errorString());
}

TEST(PublishLegacyForm, DecodesTheScrambledForm)
{
    struct Case
    {
        QString plain;
    };
    for (const QString& plain : { QString(), QStringLiteral("token"), QStringLiteral("tøken 😀 &="), QString(300, 'x') })
        EXPECT_EQ(PublishDialog::DecodeLegacyValue(PublishDialog::EncodeLegacyValue(plain)), plain);
    // A zero byte ends the value, as in the old form.
    QByteArray withZero = QByteArray("ab") + char(0 ^ PublishDialog::LegacyScrambleKey) + "cd";
    for (int i : { 0, 1, 3, 4 })
        withZero[i] = char(withZero[i] ^ PublishDialog::LegacyScrambleKey);
    EXPECT_EQ(PublishDialog::DecodeLegacyValue(QString::fromLatin1(withZero.toBase64())), QStringLiteral("ab"));
}

TEST(PublishNetwork, HttpsOnlyAndServiceHosts)
{
    struct Case
    {
        const char* url;
        bool request;
        bool openable;
    };
    const QStringList hosts { QStringLiteral("example.com"), QStringLiteral("api.service.example") };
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
    QObject::connect(&listener, &QTcpServer::newConnection, [&] { ++connections; });
    PublishNetworkAccessManager network;
    // A host name that is not loopback, resolved to this machine only through the URL's port.
    const QUrl url(QStringLiteral("http://nuvra-test.invalid:%1/x").arg(listener.serverPort()));
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return reply->isFinished(); }));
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
    ASSERT_TRUE(first.Listen());
    ASSERT_TRUE(second.Listen());
    EXPECT_NE(first.RedirectUri(), second.RedirectUri());
    const QUrl a = first.OAuth2AuthorizationUrl(
        QStringLiteral("https://auth.example/authorize"), QStringLiteral("id"), QString());
    const QUrl b = second.OAuth2AuthorizationUrl(
        QStringLiteral("https://auth.example/authorize"), QStringLiteral("id"), QString());
    EXPECT_NE(first.State(), second.State());
    EXPECT_NE(first.CodeVerifier(), second.CodeVerifier());
    EXPECT_GE(first.CodeVerifier().size(), 43);
    EXPECT_LE(first.CodeVerifier().size(), 128);
    const QUrlQuery query(a);
    EXPECT_EQ(query.queryItemValue("code_challenge"), BrowserSignIn::CodeChallenge(first.CodeVerifier()));
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded), first.RedirectUri());
    EXPECT_NE(a, b);

    struct Case
    {
        QByteArray head;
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

// The redirect of another sign-in (a wrong state), or a service's refusal, ends the sign-in.
TEST(PublishSignInUnits, ForgedRedirectIsRefused)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        const char* query;
        bool authorized;
    };
    const Case cases[] = {
        { "code=c&state=%1", true },
        { "code=c&state=wrong", false },
        { "code=c", false },
        { "state=%1", false },
        { "error=access_denied&state=%1", false },
    };
    for (const Case& c : cases) {
        BrowserSignIn signIn;
        ASSERT_TRUE(signIn.Listen());
        signIn.OAuth2AuthorizationUrl(
            QStringLiteral("https://auth.example/authorize"), QStringLiteral("id"), QString());
        bool authorized = false;
        bool failed = false;
        QObject::connect(&signIn, &BrowserSignIn::Authorized, [&] { authorized = true; });
        QObject::connect(&signIn, &BrowserSignIn::Failed, [&] { failed = true; });
        QNetworkAccessManager browser;
        const QUrl url(signIn.RedirectUri() + QLatin1Char('?') + QString::fromLatin1(c.query).arg(signIn.State()));
        QNetworkReply* reply = browser.get(QNetworkRequest(url));
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(authorized, c.authorized) << c.query;
        EXPECT_EQ(failed, !c.authorized) << c.query;
        delete reply;
    }
}

} // namespace test_publishdialog
