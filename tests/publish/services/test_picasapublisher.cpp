// The Google photo album publisher against a scripted service: sign-in in a stand-in browser with
// a kept refresh token, the album feed, the default album created private (or public when the
// user asks) before the upload, the upload to the configured host, and every failure ending where
// the user sees it.

#include "publishertesting.h"

#include "../uilanguage.h"

#include "publish/google/picasapublisher.h"

#include <QtCore/QXmlStreamReader>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTextEdit>

namespace test_publishers {

using Nuvra::Publish::PicasaPublisher;
using Nuvra::Test::ScriptedService;
using Nuvra::Test::ServiceReply;
using Nuvra::Test::ServiceRequest;
using test_publish_support::StandInBrowser;
using test_publish_support::UiLanguage;

// Stands in for the real dialog: its requests go to the scripted service, its button handlers
// become callable from a test, and the image comes from fixed bytes instead of the program. The
// endpoints are set in the constructor, so they are in place before a test shows the dialog.
class TestPicasa : public PicasaPublisher
{
public:
    // A test that wants another title has to set it before it presses upload. The publisher puts
    // the image format behind it: `beach` arrives at the service as `beach.jpeg`.
    QString title = QStringLiteral("beach");

    explicit TestPicasa(ScriptedService& service)
    {
        Endpoints e;
        e.authorizeUrl = service.base() + QStringLiteral("/o/oauth2/auth");
        e.tokenUrl = service.base() + QStringLiteral("/o/oauth2/token");
        e.userInfoUrl = service.base() + QStringLiteral("/oauth2/v1/userinfo");
        // Both prefixes end in a slash because the user id follows directly. With id 1234 the feed
        // address ends in `/data/feed/api/user/1234`, which is the path that
        // GoogleScript::answer() recognises.
        e.albumFeedPrefix = service.base() + QStringLiteral("/data/feed/api/user/");
        e.entryPrefix = service.base() + QStringLiteral("/data/entry/api/user/");
        SetEndpoints(e);
    }
    using PicasaPublisher::OnEditPressed;
    using PicasaPublisher::OnSignOut;
    using PicasaPublisher::OnUploadPressed;

    // True in the states where the dialog waits for the user. A failure ends in LoginNeeded and
    // counts as settled too, so a caller has to check State() afterwards and can't take the end of
    // the wait for success.
    bool settled() const { return State() == Ready || State() == Published || State() == LoginNeeded; }

protected:
    bool WaitForImage() override
    {
        // The bytes begin and end with the JPEG start and end markers but hold no picture. That is
        // enough, because the test compares the uploaded bytes and decodes nothing. The space
        // after `\xd8` also ends the hex escape, which would otherwise take in following hex
        // digits.
        imageData = QByteArrayLiteral("\xff\xd8 google jpeg \xff\xd9");
        imageFormat = QStringLiteral("jpeg");
        imageTitle = title;
        return true;
    }
};

// Makes one album of the feed. The id element names a foreign host on purpose, while gphoto:id
// holds the bare id from which the publisher is expected to build its own address. The type
// element is left out when type is empty. Title and id go in unescaped, so they must not contain
// XML special characters.
QByteArray albumEntry(const char* id, const char* title, const char* type = "")
{
    return QByteArray("<entry><id>https://elsewhere.example/data/entry/api/user/1234/albumid/") + id + "</id><title>"
        + title + "</title><gphoto:id>" + id + "</gphoto:id>"
        + (*type ? QByteArray("<gphoto:albumType>") + type + "</gphoto:albumType>" : QByteArray()) + "</entry>";
}

// Wraps the entries in a root that declares the gphoto prefix they use. With no entries it is
// still a well-formed feed, that of a user without albums.
QByteArray feed(const QByteArray& entries)
{
    return "<?xml version='1.0' encoding='UTF-8'?><feed xmlns='http://www.w3.org/2005/Atom' "
           "xmlns:gphoto='http://schemas.google.com/photos/2007'>"
        + entries + "</feed>";
}

struct GoogleScript
{
    // The access token that answer() compares with the Authorization header. GoogleRun copies it
    // from the service once, so a token changed there later would have to be copied again.
    QString token;
    QString base;
    // The body of the next feed answer. Creating an album replaces it, so a dialog opened later
    // finds album 777 in the feed.
    QByteArray albums = feed("");
    // Answers that take precedence over the normal ones, by method and path with one space
    // between, for example `GET /oauth2/v1/userinfo`.
    QHash<QString, ServiceReply> overrides;

    // Plays the service for one request. Overrides are looked up before anything else and skip the
    // token check, so a test can break exactly one step and leave the rest of the flow working.
    ServiceReply answer(const ServiceRequest& r)
    {
        const QString key = QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        if (overrides.contains(key))
            return overrides.value(key);
        // User info and the feed depend on this, with 401 and 403 as their refusals. The two POST
        // branches don't look at it; the first test checks the header of the upload itself.
        const bool bearer = r.header("authorization") == "Bearer " + token.toUtf8();
        if (r.path == QLatin1String("/oauth2/v1/userinfo"))
            return bearer ? ScriptedService::json("{\"id\": \"1234\", \"name\": \"Zo\\u00eb & co\"}")
                          : ScriptedService::json("{\"error\": {}}", 401);
        if (key == QLatin1String("GET /data/feed/api/user/1234"))
            return { bearer ? 200 : 403, albums, "application/atom+xml", {}, false };
        // Creating the album changes the state of the script: from here on the feed lists album
        // 777 alone, whatever it listed before. The id in the reply has to be the same 777,
        // because the upload path is built from it.
        if (key == QLatin1String("POST /data/feed/api/user/1234")) {
            albums = feed(albumEntry("777", "NUVRA Software"));
            return { 201,
                "<?xml version='1.0'?><entry xmlns='http://www.w3.org/2005/Atom'><id>x</id>"
                "<title>NUVRA Software</title><gphoto:id>777</gphoto:id></entry>",
                "application/atom+xml", {}, false };
        }
        // The last part of the path is the album id and is repeated in the reply. An upload to
        // `.../albumid/777` gets an entry id ending in `/albumid/777/photoid/999`, from which the
        // link to the photo gets its album and photo numbers.
        if (r.method == "POST" && r.path.startsWith(QLatin1String("/data/feed/api/user/1234/albumid/")))
            return { 201,
                "<entry xmlns='http://www.w3.org/2005/Atom'><id>" + base.toUtf8() + "/data/entry/api/user/1234/albumid/"
                    + r.path.section(QLatin1Char('/'), -1).toUtf8() + "/photoid/999</id></entry>",
                "application/atom+xml", {}, false };
        // A request to an address the script doesn't know fails, so a wrongly built URL shows up
        // as a failed step.
        return { 404, QByteArray(), "text/plain", {}, false };
    }
};

// The texts of the first elements of these names in the XML.
QHash<QString, QString> xmlTexts(const QByteArray& xml, const QStringList& names)
{
    QHash<QString, QString> found;
    QXmlStreamReader reader(xml);
    // Names are compared as they are written, prefix included, so `gphoto:access` can be asked for
    // directly and a prefix without a declaration is no error.
    reader.setNamespaceProcessing(false);
    // The loop ends at the end of the document or at the first XML error. For a name that occurs
    // more than once, the first element wins.
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd())
        if (reader.isStartElement() && names.contains(reader.qualifiedName().toString())
            && !found.contains(reader.qualifiedName().toString())) {
            // The name is copied before the text is read, since readElementText() moves the reader
            // on to the end tag.
            const QString name = reader.qualifiedName().toString();
            found.insert(name, reader.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    // Malformed XML fails the test here instead of passing as a short result. A name that is
    // merely absent is no failure: value() then gives an empty string, which the caller's
    // comparison has to catch.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << xml.constData();
    return found;
}

// A scripted service with a clean store that knows the refresh token `refresh`.
struct GoogleRun
{
    // The handler set in the constructor holds a pointer to this object and reads script through
    // it, so a GoogleRun must stay where it was made and not be copied or moved.
    ScriptedService service;
    GoogleScript script;
    StandInBrowser browser;

    explicit GoogleRun(const QString& refresh)
    {
        // Clears what an earlier test or case kept for Google+. Without this a leftover refresh
        // token or default album would change the path the next dialog takes.
        forgetService(QStringLiteral("Google+"));
        // Both paths have to match the endpoints that TestPicasa builds, or the sign-in would miss
        // the service's own authorisation and token handling.
        service.authorizePath = QStringLiteral("/o/oauth2/auth");
        service.tokenPath = QStringLiteral("/o/oauth2/token");
        service.refreshToken = refresh;
        script.token = service.token;
        script.base = service.base();
        // The handler calls into script at the time of each request, so overrides and albums set
        // after construction, even between two steps of one dialog, still take effect.
        service.handler = [this](const ServiceRequest& r) { return script.answer(r); };
    }
};

// GoogleTest skips tests with the DISABLED_ prefix in an ordinary run. The last test of this file
// names them to expectChildPassed(), which is how they get to run against a real store.
TEST(DISABLED_GooglePublish, SignsInCreatesTheDefaultAlbumUploadsAndSignsOut)
{
    Nuvra::Test::ensureGuiApplication();
    GoogleRun run(QStringLiteral("REFRESH-kept-in-the-keyring"));
    ScriptedService& service = run.service;
    StandInBrowser& browser = run.browser;
    {
        // The block destroys this dialog before the second one is made, so the second can know the
        // sign-in and the album only from the store and the service.
        TestPicasa dialog(service);
        // A line break, quotes, an ampersand, a tag and non-ASCII letters: each would be lost or
        // would break the entry if the title went into the XML unescaped or in a wrong encoding.
        dialog.title = QStringLiteral("line\nbreak \"q\" & <b> Ærø");
        // Collects requests that go to any host but the scripted one; the list is checked to be
        // empty after the upload.
        HostWatch watch(&dialog, service.hostAndPort());
        dialog.show();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.settled(); }, 60000));
        ASSERT_EQ(dialog.State(), PicasaPublisher::Ready) << dialog.ErrorText().toStdString();
        screenshot(&dialog, QStringLiteral("google-ready"));
        EXPECT_EQ(browser.opened.size(), 1);
        // The sign-in has to send a state value and a PKCE challenge of the S256 kind, and the
        // token request has to bring the verifier that belongs to that challenge.
        EXPECT_FALSE(service.sentState.isEmpty());
        EXPECT_EQ(service.challengeMethod, QStringLiteral("S256"));
        EXPECT_TRUE(service.verifierMatched);
        EXPECT_EQ(label(&dialog, "usernameLabel")->text(), QStringLiteral("You've signed in as  Zoë & co"));

        // The empty feed offers the default album; it is made, private, when the user uploads.
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboBox"));
        // One entry although the feed is empty: it stands for an album that does not exist yet,
        // and no request to create it has gone out at this point.
        ASSERT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->currentText(), QStringLiteral("NUVRA Software"));
        auto* publicCheck = dialog.findChild<QCheckBox*>(QStringLiteral("publicCheck"));
        // The choice between private and public matters only while the album still has to be made.
        // It starts unchecked, so a user who does nothing gets a private album.
        EXPECT_TRUE(publicCheck->isVisible());
        EXPECT_FALSE(publicCheck->isChecked());
        dialog.findChild<QTextEdit*>(QStringLiteral("textEdit"))
            ->setPlainText(QStringLiteral("Tom & Jerry <3> \"ü\"\nend"));
        // One press starts two requests in a row, the creation of the album and then the upload
        // into it, and the wait below covers both.
        dialog.OnUploadPressed();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.settled(); }, 60000));
        ASSERT_EQ(dialog.State(), PicasaPublisher::Published) << dialog.ErrorText().toStdString();
        screenshot(&dialog, QStringLiteral("google-published"));

        // The match is on the whole path: the upload goes to a longer path with the same beginning
        // and is not among these two.
        const QList<ServiceRequest> created = service.requestsTo("/data/feed/api/user/1234");
        ASSERT_EQ(created.size(), 2); // the feed, then the new album
        EXPECT_EQ(created[1].method, QByteArray("POST"));
        const auto album = xmlTexts(created[1].body, { "title", "gphoto:access" });
        EXPECT_EQ(album.value("title"), QStringLiteral("NUVRA Software"));
        EXPECT_EQ(album.value("gphoto:access"), QStringLiteral("private"));
        const QList<ServiceRequest> uploads = service.requestsTo("/data/feed/api/user/1234/albumid/777");
        ASSERT_EQ(uploads.size(), 1);
        const QByteArray contentType = uploads[0].header("content-type");
        ASSERT_TRUE(contentType.startsWith("multipart/related; boundary="));
        // Takes everything after the equals sign, so the boundary has to be the last parameter and
        // unquoted: `multipart/related; boundary=abc` gives `abc`.
        const QByteArray boundary = contentType.mid(contentType.indexOf('=') + 1);
        const QByteArray body = uploads[0].body;
        // The first blank line ends the headers of the first part, and 4 is the length of its two
        // line ends. The entry then runs up to the line end before the next boundary, which
        // belongs to the delimiter and not to the part.
        const qsizetype entryStart = body.indexOf("\r\n\r\n") + 4;
        const QByteArray entry = body.mid(entryStart, body.indexOf("\r\n--" + boundary, entryStart) - entryStart);
        const auto photo = xmlTexts(entry, { "title", "summary" });
        // After XML decoding the title has to be what the user had, line break included, with the
        // format added as an ending.
        EXPECT_EQ(photo.value("title"), QStringLiteral("line\nbreak \"q\" & <b> Ærø.jpeg"));
        EXPECT_EQ(photo.value("summary"), QStringLiteral("Tom & Jerry <3> \"ü\"\nend"));
        // The image follows its header as raw bytes, not base64, and the closing boundary with its
        // two final dashes comes right after, so this is also the last part.
        EXPECT_TRUE(
            body.contains("Content-Type: image/jpeg\r\n\r\n\xff\xd8 google jpeg \xff\xd9\r\n--" + boundary + "--"));
        // Put together from three replies: user 1234 from the user info, album 777 from the
        // creation and photo 999 from the upload.
        EXPECT_EQ(dialog.PhotoLink(), QStringLiteral("https://picasaweb.google.com/photos/1234/albums/777/999"));
        dialog.OnEditPressed();
        ASSERT_EQ(browser.opened.size(), 2);
        EXPECT_EQ(browser.opened[1], QUrl(dialog.PhotoLink()));
        // The access token may travel in the Authorization header but not in an address, since
        // addresses tend to end up in logs and histories.
        for (const ServiceRequest& r : service.requests)
            EXPECT_FALSE(r.rawTarget.contains(service.token)) << r.rawTarget.toStdString();
        EXPECT_EQ(uploads[0].header("authorization"), "Bearer " + service.token.toUtf8());
        EXPECT_EQ(watch.foreign, QStringList());
        // The lookups below read the store directly and not through the dialog, so the writes the
        // dialog has started must be through first.
        settle();
        EXPECT_EQ(secretToolLookup(QStringLiteral("Google+"), QStringLiteral("refresh_token")),
            service.refreshToken.toUtf8());
        // The id of the new album is kept as well, so that a later dialog can tell the default
        // album among those in the feed.
        EXPECT_EQ(secretToolLookup(QStringLiteral("Google+"), QStringLiteral("default_album")), QByteArray("777"));
    }

    // The next dialog signs in with the kept refresh token and finds the album.
    TestPicasa again(service);
    again.show();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return again.settled(); }, 60000));
    ASSERT_EQ(again.State(), PicasaPublisher::Ready) << again.ErrorText().toStdString();
    // Still the two openings of the first dialog, the sign-in and the photo page: the refresh
    // token made a third one unnecessary.
    EXPECT_EQ(browser.opened.size(), 2);
    ASSERT_EQ(again.Albums().size(), 1);
    // The id element of this entry names another host. The expected address has the configured
    // host and takes just the 777 from the feed.
    EXPECT_EQ(again.Albums()[0].feedUrl, service.base() + QStringLiteral("/data/feed/api/user/1234/albumid/777"));
    // The default album exists now, so there is nothing left to decide about its access.
    EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("publicCheck"))->isVisible());

    again.OnSignOut();
    settle();
    EXPECT_EQ(again.State(), PicasaPublisher::LoginNeeded);
    // Signing out has to remove the album ids along with the token, or the next account would
    // start with albums of the previous one.
    for (const char* key : { "refresh_token", "default_album", "last_album" })
        EXPECT_TRUE(secretToolLookup(QStringLiteral("Google+"), QString::fromLatin1(key)).isEmpty()) << key;
    EXPECT_EQ(label(&again, "textLabel")->text(), QStringLiteral("Press 'Login' to log in Google+"));
    screenshot(&again, QStringLiteral("google-signed-out"));
}

// Albums of the feed go up to the configured host by their id, whatever address the feed names;
// typed albums are not offered; a public default album only when asked.
TEST(DISABLED_GooglePublish, AlbumsFromTheFeedAndThePublicChoice)
{
    Nuvra::Test::ensureGuiApplication();
    struct Case
    {
        QByteArray albums;
        // The text of the entry to pick in the combo box, which is either an album of the feed or
        // the default album still to be made.
        const char* choose;
        bool makePublic;
        const char* uploadPath;
        // Entries in the order in which the combo box shows them: albums of the feed first, the
        // default album behind them.
        QStringList offered;
    };
    // In the first case `Blog` has a type and is left out, and the upload goes to `Trip` by its id
    // 555. In the second the user picks the default album and makes it public, so it is created
    // first and the upload goes to the new id 777.
    const Case cases[] = {
        { feed(albumEntry("555", "Trip") + albumEntry("556", "Blog", "Blogger")), "Trip", false,
            "/data/feed/api/user/1234/albumid/555", { "Trip", "NUVRA Software" } },
        { feed(albumEntry("555", "Trip")), "NUVRA Software", true, "/data/feed/api/user/1234/albumid/777",
            { "Trip", "NUVRA Software" } },
    };
    for (const Case& c : cases) {
        GoogleRun run(QStringLiteral("R"));
        ScriptedService& service = run.service;
        GoogleScript& script = run.script;
        // Has to happen before the dialog is shown, because the feed is fetched during the
        // sign-in.
        script.albums = c.albums;
        TestPicasa dialog(service);
        dialog.show();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.settled(); }, 60000));
        ASSERT_EQ(dialog.State(), PicasaPublisher::Ready) << dialog.ErrorText().toStdString();
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboBox"));
        QStringList offered;
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        EXPECT_EQ(offered, c.offered);
        // findText() gives -1 for a missing text, which would leave nothing selected. The
        // comparison of the offered texts above reports that case first.
        combo->setCurrentIndex(combo->findText(QString::fromLatin1(c.choose)));
        dialog.findChild<QCheckBox*>(QStringLiteral("publicCheck"))->setChecked(c.makePublic);
        dialog.OnUploadPressed();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.settled(); }, 60000));
        ASSERT_EQ(dialog.State(), PicasaPublisher::Published) << dialog.ErrorText().toStdString();
        EXPECT_EQ(service.requestsTo(QString::fromLatin1(c.uploadPath)).size(), 1) << c.uploadPath;
        if (c.makePublic) {
            const QList<ServiceRequest> created = service.requestsTo("/data/feed/api/user/1234");
            // Index 0 is the request for the feed and index 1 the creation. The size is asserted
            // because the next line reads index 1.
            ASSERT_EQ(created.size(), 2);
            EXPECT_EQ(xmlTexts(created[1].body, { "gphoto:access" }).value("gphoto:access"), QStringLiteral("public"));
        }
    }
}

// Every reply that lacks what its step needs ends in an error state shown to the user.
TEST(DISABLED_GooglePublish, BrokenRepliesEndInAnErrorTheUserSees)
{
    Nuvra::Test::ensureGuiApplication();
    struct Case
    {
        // Names the one request to break, in the form that GoogleScript::overrides uses.
        const char* key;
        ServiceReply reply;
        // True when the broken step comes after the press on upload. The dialog must then reach
        // Ready first; otherwise the sign-in itself is what fails.
        bool upload;
        // The id kept as default album before the dialog starts, or empty for none.
        QString keptDefault;
        const char* error; // the start of what the user reads after "An error occurred!"
    };
    // Status 0 with the last field set closes the connection without sending any answer.
    const ServiceReply silent { 0, QByteArray(), "text/plain", {}, true };
    // XML errors name the place where reading stopped. `<feed><entry>` has 6 + 7 characters and
    // ends with both elements open, hence column 13; `not xml <` fails at its first character,
    // hence column 1. Where the service gives a reason of its own, it follows the failed step,
    // with the HTTP status in brackets.
    const Case cases[] = {
        { "GET /oauth2/v1/userinfo", ScriptedService::json("not json at all"), false, {}, "Error in json structure" },
        { "GET /oauth2/v1/userinfo", ScriptedService::json("{\"name\": \"no id\"}"), false, {}, "Can't get user info" },
        { "GET /oauth2/v1/userinfo", silent, false, {}, "No answer from the service: Connection closed" },
        { "GET /oauth2/v1/userinfo",
            ScriptedService::json("{\"error\": {\"code\": 401, \"message\": \"Invalid Credentials\"}}", 401), false, {},
            "Can't get user info: Invalid Credentials (HTTP 401 Scripted)" },
        { "GET /data/feed/api/user/1234", { 200, "<feed><entry>", "application/atom+xml", {}, false }, false, {},
            "XML Syntax error line 1, column 13:\n" },
        { "GET /data/feed/api/user/1234", silent, false, {}, "No answer from the service: Connection closed" },
        { "GET /data/feed/api/user/1234",
            { 403,
                "<errors><error><domain>GData</domain><internalReason>Token invalid</internalReason></error></errors>",
                "application/vnd.google.gdata.error+xml", {}, false },
            false, {}, "Can't get albums: Token invalid (HTTP 403 Scripted)" },
        { "POST /data/feed/api/user/1234", ScriptedService::json("Created"), true, {}, "Can't create default album" },
        { "POST /data/feed/api/user/1234", { 201, "not xml <", "text/plain", {}, false }, true, {},
            "XML Syntax error line 1, column 1:\n" },
        { "POST /data/feed/api/user/1234", { 201, "<entry><title>t</title></entry>", "text/xml", {}, false }, true, {},
            "Can't create default album" },
        { "POST /data/feed/api/user/1234/albumid/777", silent, true, {},
            "No answer from the service: Connection closed" },
        // Every album has a type and the kept default is one of them: nothing to upload into.
        { "GET /data/feed/api/user/1234",
            { 200, feed(albumEntry("900", "Auto", "InstantUpload")), "application/atom+xml", {}, false }, true,
            QStringLiteral("900"), "No album to upload into" },
    };
    for (const Case& c : cases) {
        GoogleRun run(QStringLiteral("R"));
        ScriptedService& service = run.service;
        GoogleScript& script = run.script;
        StandInBrowser& browser = run.browser;
        script.overrides.insert(QString::fromLatin1(c.key), c.reply);
        {
            // A dialog that is not shown serves to put the refresh token into the store. It is the
            // `R` the service was given, so the dialog under test can sign in without a browser.
            TestPicasa seed(service);
            seed.PutSettingValue(QStringLiteral("Google+"), QStringLiteral("refresh_token"), QStringLiteral("R"));
            if (!c.keptDefault.isEmpty())
                seed.PutSettingValue(QStringLiteral("Google+"), QStringLiteral("default_album"), c.keptDefault);
            settle();
        }
        TestPicasa dialog(service);
        dialog.show();
        if (c.upload) {
            ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.settled(); }, 60000)) << c.key;
            ASSERT_EQ(dialog.State(), PicasaPublisher::Ready) << c.key << dialog.ErrorText().toStdString();
            dialog.OnUploadPressed();
        }
        // Waits for LoginNeeded and not for settled(): Ready would end that wait as well, and a
        // broken reply that was wrongly accepted could pass for a finished case.
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.State() == PicasaPublisher::LoginNeeded; }, 60000))
            << c.key << " state " << dialog.State();
        // Compares the beginning alone, because the text of the XML parser follows on the next
        // line. The label below is then checked against the whole text.
        EXPECT_TRUE(dialog.ErrorText().startsWith(QLatin1String(c.error)))
            << c.key << ": " << dialog.ErrorText().toStdString();
        EXPECT_EQ(label(&dialog, "textLabel")->text(), QStringLiteral("An error occurred!\n") + dialog.ErrorText())
            << c.key;
        test_publish_support::expectWholeStatusLine(&dialog);
        // The user has to be able to try again, and a failure must not open a browser without
        // being asked, which the next check covers.
        EXPECT_TRUE(button(&dialog, "btnLogin")->isVisible()) << c.key;
        EXPECT_TRUE(browser.opened.isEmpty()) << c.key;
    }
}

// A failure names its reason in a box that shows it whole, and so does the next one after Login,
// in English and German.
TEST(DISABLED_GooglePublish, FailuresNameTheirReasonAlsoAfterLogin)
{
    Nuvra::Test::ensureGuiApplication();
    const QString userInfo = QStringLiteral("GET /oauth2/v1/userinfo");
    for (const QString& language : { QStringLiteral("en"), QStringLiteral("de") }) {
        GoogleRun run(QStringLiteral("R"));
        run.script.overrides.insert(
            userInfo, ScriptedService::json("{\"error\": {\"code\": 401, \"message\": \"Invalid Credentials\"}}", 401));
        {
            TestPicasa seed(run.service);
            seed.PutSettingValue(QStringLiteral("Google+"), QStringLiteral("refresh_token"), QStringLiteral("R"));
            settle();
        }
        // Made before the dialog, so that the dialog builds its texts in this language, and
        // therefore also destroyed after it.
        const UiLanguage shown(language);
        // Without a translation translate() returns the source text, so the same expectations
        // serve for English and German.
        const auto tr = [](const char* text) { return QCoreApplication::translate("Nuvra::Publish", text); };
        TestPicasa dialog(run.service);
        dialog.show();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.State() == PicasaPublisher::LoginNeeded; }, 60000));
        // The failed step is translated, while the service's own reason and the HTTP status stay
        // as they came.
        EXPECT_EQ(label(&dialog, "textLabel")->text(),
            tr("An error occurred!") + QLatin1Char('\n') + tr("Can't get user info")
                + QStringLiteral(": Invalid Credentials (HTTP 401 Scripted)"));
        // The comparison above would also hold if no German texts were loaded, since both sides
        // would then be English. The literal text proves that the translation is in use.
        if (language == QLatin1String("de")) {
            EXPECT_TRUE(
                label(&dialog, "textLabel")->text().startsWith(QStringLiteral("Ein Fehler ist aufgetreten!\n")));
        }
        test_publish_support::expectWholeStatusLine(&dialog);
        screenshot(&dialog, QStringLiteral("google-error-") + language);

        // Login again, and now the service does not answer at all: the new reason is shown.
        run.script.overrides.insert(userInfo, { 0, QByteArray(), "text/plain", {}, true });
        // The dialog is already in LoginNeeded, so the wait below means something only because the
        // click leaves that state at once.
        button(&dialog, "btnLogin")->click();
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return dialog.State() == PicasaPublisher::LoginNeeded; }, 60000));
        // The network sends a request once more when the connection closes without an answer.
        EXPECT_GE(run.service.requestsTo(QStringLiteral("/oauth2/v1/userinfo")).size(), 2);
        const QString prefix
            = tr("An error occurred!") + QLatin1Char('\n') + tr("No answer from the service") + QStringLiteral(": ");
        EXPECT_TRUE(label(&dialog, "textLabel")->text().startsWith(prefix))
            << label(&dialog, "textLabel")->text().toStdString();
        // The wording of the reason comes from the network layer and is not compared. It has to be
        // longer than three characters, so a bare colon or a stub does not pass.
        EXPECT_GT(label(&dialog, "textLabel")->text().size(), prefix.size() + 3);
        test_publish_support::expectWholeStatusLine(&dialog);
        screenshot(&dialog, QStringLiteral("google-error-after-login-") + language);
    }
}

// The pattern takes in all four DISABLED_GooglePublish tests above, so a new one with that prefix
// is run from here without further work.
TEST(GooglePublisher, RunsOnAPrivateBusWithARealStore)
{
    expectChildPassed("DISABLED_GooglePublish.*");
}

} // namespace test_publishers
