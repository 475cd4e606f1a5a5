// The cookie file: round trip, expiry, session cookies, foreign versions, domain purges, its mode.

#include "publish/permanetworkcookiejar.h"

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkCookie>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace test_cookiejar {

using Nuvra::Publish::PermaNetworkCookieJar;

// Makes a cookie whose value follows from its name, so a reloaded one can be checked without a
// table. A lifetime of 0 sets no expiry and gives a session cookie; a negative one gives a cookie
// that has already expired.
QNetworkCookie cookie(const char* name, const char* domain, qint64 expiresInSeconds)
{
    QNetworkCookie made(name, QByteArray("value-of-") + name);
    made.setDomain(QString::fromLatin1(domain));
    made.setPath(QStringLiteral("/"));
    if (expiresInSeconds != 0)
        made.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(expiresInSeconds));
    return made;
}

// Sorted, so that the order inside the jar doesn't matter. Expected lists have to be in
// alphabetical order for the same reason.
QStringList names(const QList<QNetworkCookie>& cookies)
{
    QStringList result;
    for (const auto& c : cookies)
        result << QString::fromLatin1(c.name());
    result.sort();
    return result;
}

class CookieJar : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The folders below the temporary directory don't exist at first, so saving has to create
    // them.
    QString path() const { return dir.path() + QStringLiteral("/data/folder/web.cookie"); }
};

TEST_F(CookieJar, RoundTripsPersistentCookiesOnly)
{
    {
        PermaNetworkCookieJar jar;
        jar.setFilePath(path());
        // There is no file yet: loading must leave an empty jar and not fail.
        jar.LoadCookies();
        EXPECT_TRUE(jar.allCookies().isEmpty());
        jar.setAllCookies({ cookie("kept", ".example.com", 3600), cookie("session", ".example.com", 0),
            cookie("stale", "example.org", -10), cookie("other", "www.example.net", 7200) });
        ASSERT_TRUE(jar.SaveCookies());
        // The jar keeps its session cookie; the expired one is gone.
        EXPECT_EQ(names(jar.allCookies()), (QStringList { "kept", "other", "session" }));
    }
    struct stat info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &info), 0);
    // The mask keeps the permission bits and drops the file type. 0600 lets the owner alone read
    // and write, since cookies can stand for a signed-in session.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // No temporary or lock file stays beside it.
    EXPECT_EQ(QDir(dir.path() + "/data/folder").entryList(QDir::Files | QDir::Hidden), QStringList { "web.cookie" });

    // A fresh jar knows just what reached the file: of the four cookies, neither the session
    // cookie nor the expired one.
    PermaNetworkCookieJar jar;
    jar.setFilePath(path());
    jar.LoadCookies();
    EXPECT_EQ(names(jar.allCookies()), (QStringList { "kept", "other" }));
    for (const auto& c : jar.allCookies())
        EXPECT_EQ(c.value(), QByteArray("value-of-") + c.name());

    QSettings file(path(), QSettings::IniFormat);
    EXPECT_EQ(file.value("jar_ver").toUInt(), 1u);
    EXPECT_EQ(file.value("count").toInt(), 2);
}

TEST_F(CookieJar, EmptyJarWritesAnEmptyFile)
{
    PermaNetworkCookieJar jar;
    jar.setFilePath(path());
    // This first save also creates the folder, without which opening the file for writing below
    // would fail.
    ASSERT_TRUE(jar.SaveCookies());
    // A damaged file is replaced whole.
    {
        QFile damaged(path());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An unclosed section header, a control character inside a key and a value that breaks
        // off. The block closes the file, so these bytes are on disk before the jar saves over
        // them.
        damaged.write("[General\nco\x01unt=\"@ByteArray(\0");
    }
    ASSERT_TRUE(jar.SaveCookies());
    QSettings file(path(), QSettings::IniFormat);
    EXPECT_EQ(file.value("jar_ver").toUInt(), 1u);
    EXPECT_EQ(file.value("count").toInt(), 0);
    EXPECT_TRUE(file.value("data").toByteArray().isEmpty());
}

TEST_F(CookieJar, ExpiredSinceStoredIsDroppedAtTheNextSave)
{
    PermaNetworkCookieJar jar;
    jar.setFilePath(path());
    QNetworkCookie soon = cookie("soon", "example.com", 1);
    jar.setAllCookies({ soon, cookie("later", "example.com", 3600) });
    ASSERT_TRUE(jar.SaveCookies());
    // Make the stored cookie expired, as if time had passed.
    QSettings file(path(), QSettings::IniFormat);
    QByteArray data = file.value("data").toByteArray();
    soon.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(-60));
    QByteArray rewritten;
    QDataStream stream(&rewritten, QIODevice::WriteOnly);
    // The stored form is a row of byte arrays, each with its length in front and holding one
    // cookie in raw form. Two go in again, so the stored count of 2 still fits.
    stream << soon.toRawForm() << cookie("later", "example.com", 3600).toRawForm();
    file.setValue("data", rewritten);
    // QSettings may delay its writes; the next jar reads the file and needs them there now.
    file.sync();

    PermaNetworkCookieJar loaded;
    loaded.setFilePath(path());
    loaded.LoadCookies();
    // Loading takes the expired cookie in. It is the save that drops it, from the jar as well as
    // from the file.
    EXPECT_EQ(names(loaded.allCookies()), (QStringList { "later", "soon" }));
    ASSERT_TRUE(loaded.SaveCookies());
    EXPECT_EQ(names(loaded.allCookies()), (QStringList { "later" }));
    PermaNetworkCookieJar again;
    again.setFilePath(path());
    again.LoadCookies();
    EXPECT_EQ(names(again.allCookies()), (QStringList { "later" }));
}

TEST_F(CookieJar, ForeignOrShortFilesReadSafely)
{
    struct Case
    {
        const char* name;
        QVariant version;
        QVariant count;
        QByteArray data;
        QStringList expected;
    };
    QByteArray two;
    {
        QDataStream stream(&two, QIODevice::WriteOnly);
        stream << cookie("a", "example.com", 3600).toRawForm() << cookie("b", "example.com", 3600).toRawForm();
    }
    // The count is an upper limit: 50 yields the two cookies there are, 1 yields the first, -3
    // none. Cutting 5 bytes damages the second entry and leaves the first readable. The garbage
    // starts with a length of 0xfffffff0 but has 7 bytes behind it, so no entry comes out.
    const Case cases[] = {
        { "version 2", 2u, 2, two, {} },
        { "no version", QVariant(), 2, two, {} },
        { "count larger than the data", 1u, 50, two, { "a", "b" } },
        { "count smaller", 1u, 1, two, { "a" } },
        { "negative count", 1u, -3, two, {} },
        { "truncated entry", 1u, 2, two.left(two.size() - 5), { "a" } },
        { "garbage", 1u, 4, QByteArray("\xff\xff\xff\xf0garbage", 11), {} },
    };
    for (const Case& c : cases) {
        // Keys of the previous case would survive in the file otherwise, and the case without a
        // version would find an old one.
        QFile::remove(path());
        {
            QDir().mkpath(dir.path() + "/data/folder");
            QSettings file(path(), QSettings::IniFormat);
            if (c.version.isValid())
                file.setValue("jar_ver", c.version);
            file.setValue("count", c.count);
            file.setValue("data", c.data);
        }
        PermaNetworkCookieJar jar;
        jar.setFilePath(path());
        // Shows whether loading replaced the contents. With version 1 this cookie disappears even
        // if the data turns out unreadable, as in the garbage case.
        jar.setAllCookies({ cookie("before", "example.com", 3600) });
        jar.LoadCookies();
        QStringList expected = c.expected;
        if (!c.version.isValid() || c.version.toUInt() != 1)
            expected = { "before" }; // a foreign file leaves the jar as it was
        EXPECT_EQ(names(jar.allCookies()), expected) << c.name;
    }
}

TEST(CookieDomains, PurgeMatchesTheDomainAndItsSubdomainsOnly)
{
    struct Case
    {
        const char* domain;
        QStringList left;
    };
    // Case and a leading dot make no difference, and a match has to begin at a dot: `ample.com`
    // removes nothing, while `com` removes all three names ending in `.com`, `notexample.com`
    // included. `example.com.evil.org` stays, as the name is not at its end. An empty domain
    // removes nothing.
    const Case cases[] = {
        { "example.com", { "evil", "net", "other" } },
        { "EXAMPLE.com", { "evil", "net", "other" } },
        { ".example.com", { "evil", "net", "other" } },
        { "www.example.com", { "apex", "evil", "net", "other" } },
        { "ample.com", { "apex", "evil", "net", "other", "sub" } },
        { "", { "apex", "evil", "net", "other", "sub" } },
        { "com", { "net", "other" } },
    };
    for (const Case& c : cases) {
        PermaNetworkCookieJar jar;
        // The subdomain cookie is a session cookie, so the cases also show that a purge covers
        // cookies that would not be written to the file.
        jar.setAllCookies({ cookie("apex", ".example.com", 3600), cookie("sub", "www.example.com", 0),
            cookie("evil", "notexample.com", 3600), cookie("other", "example.com.evil.org", 3600),
            cookie("net", "example.net", 3600) });
        jar.purgeCookiesForDomain(QString::fromLatin1(c.domain));
        EXPECT_EQ(names(jar.allCookies()), c.left) << c.domain;
    }
}

} // namespace test_cookiejar
