// The credential store against a real Secret Service on a private bus, beside secret-tool's view of
// it, and its in-memory stand-in when no service answers.

#include "platform/secrets/secretstore.h"

#include "support/guiapplication.h"
#include "support/privatebus.h"

#include <QtCore/QProcess>

#include <gtest/gtest.h>

namespace test_secretstore {

using Nuvra::Platform::SecretStore;

// The helpers below all use this group, and secret-tool is given the same three names as
// attributes, so both sides look at the same entries.
const SecretStore::Group kGroup { QStringLiteral("NuvraTest"), QStringLiteral("Publish"), QStringLiteral("Service") };

// Turns a call that answers through a callback into one that returns its result, by running the
// event loop until the callback has come. After 30 seconds without an answer the expectation fails
// and a default result is returned.
SecretStore::Result wait(const std::function<void(SecretStore::Callback)>& call)
{
    Nuvra::Test::ensureGuiApplication();
    SecretStore::Result result;
    bool done = false;
    call([&](const SecretStore::Result& r) {
        result = r;
        done = true;
    });
    EXPECT_TRUE(Nuvra::Test::processUntil([&] { return done; }, 30000));
    return result;
}

SecretStore::Result store(const QString& key, const QString& value)
{
    return wait([&](SecretStore::Callback done) { SecretStore::instance().store(kGroup, key, value, nullptr, done); });
}

SecretStore::Result read()
{
    return wait([&](SecretStore::Callback done) { SecretStore::instance().readGroup(kGroup, nullptr, done); });
}

SecretStore::Result remove(const QString& key)
{
    return wait([&](SecretStore::Callback done) { SecretStore::instance().remove(kGroup, key, nullptr, done); });
}

// What secret-tool, another client of the service, finds under the attributes.
QByteArray lookedUp(const QString& key)
{
    // The attributes are passed as pairs of name and value. The tool prints the bare secret, so
    // its output can be compared byte for byte, and no output means nothing was found.
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
        { QStringLiteral("lookup"), QStringLiteral("organisation"), kGroup.organisation, QStringLiteral("application"),
            kGroup.application, QStringLiteral("group"), kGroup.group, QStringLiteral("key"), key });
    EXPECT_TRUE(tool.waitForStarted()) << "secret-tool (libsecret-tools) is needed";
    EXPECT_TRUE(tool.waitForFinished(30000));
    return tool.readAllStandardOutput();
}

// Holds quotes, separators and characters beyond ASCII, so a value that is escaped or encoded
// wrongly on its way does not compare equal.
const QString kToken = QStringLiteral("tok-é-&=\"'; 😀");

// The DISABLED_ prefix keeps these tests out of an ordinary run; they need the bus that
// expectChildPassed sets up for them.
TEST(DISABLED_RealSecretService, StoresReadsRemoves)
{
    const auto stored = store(QStringLiteral("token"), kToken);
    EXPECT_TRUE(stored.ok);
    EXPECT_TRUE(stored.persistent) << stored.error.toStdString();
    EXPECT_EQ(lookedUp(QStringLiteral("token")), kToken.toUtf8());
    // Storing under a key that exists replaces its value: the read below finds two entries, not
    // three.
    EXPECT_TRUE(store(QStringLiteral("token"), QStringLiteral("replaced")).persistent);
    EXPECT_TRUE(store(QStringLiteral("album"), QStringLiteral("Holidays")).persistent);

    auto values = read();
    EXPECT_TRUE(values.persistent);
    EXPECT_EQ(values.values,
        (QMap<QString, QString> { { QStringLiteral("album"), QStringLiteral("Holidays") },
            { QStringLiteral("token"), QStringLiteral("replaced") } }));

    EXPECT_TRUE(remove(QStringLiteral("token")).persistent);
    EXPECT_TRUE(lookedUp(QStringLiteral("token")).isEmpty());
    EXPECT_EQ(read().values, (QMap<QString, QString> { { QStringLiteral("album"), QStringLiteral("Holidays") } }));
    // An empty key removes the whole group, here the album that is still left.
    EXPECT_TRUE(remove(QString()).persistent);
    EXPECT_TRUE(read().values.isEmpty());
    EXPECT_TRUE(lookedUp(QStringLiteral("album")).isEmpty());
}

TEST(DISABLED_NoSecretService, KeepsValuesForTheRunOnly)
{
    const auto stored = store(QStringLiteral("token"), kToken);
    // A store without a service still counts as ok; only persistent and the error tell that the
    // value will not outlast the run.
    EXPECT_TRUE(stored.ok);
    EXPECT_FALSE(stored.persistent);
    EXPECT_FALSE(stored.error.isEmpty());
    const auto values = read();
    EXPECT_FALSE(values.persistent);
    EXPECT_EQ(values.values.value(QStringLiteral("token")), kToken);
    remove(QStringLiteral("token"));
    EXPECT_TRUE(read().values.isEmpty());
}

TEST(DISABLED_RealSecretService, CallbackOfADeletedContextIsDropped)
{
    Nuvra::Test::ensureGuiApplication();
    bool called = false;
    auto* context = new QObject;
    SecretStore::instance().store(
        kGroup, QStringLiteral("k"), QStringLiteral("v"), context, [&](const SecretStore::Result&) { called = true; });
    // The context goes before the event loop has run again, so the callback is still due when its
    // owner disappears.
    delete context;
    // A call made after it delivers, so the first has been delivered (or dropped) too.
    EXPECT_TRUE(remove(QStringLiteral("k")).ok);
    EXPECT_FALSE(called);
}

// Runs the disabled tests that match the filter in a child process with its own home and bus. A
// filter that matches nothing also exits with 0, so the number of passed tests is checked too: for
// 2 the output must hold "[  PASSED  ] 2 test", which fits the plural as well.
void expectChildPassed(const char* filter, bool withKeyring, int cases)
{
    Nuvra::Test::PrivateHome home;
    const auto run = Nuvra::Test::runOnPrivateBus(QString::fromLatin1(filter), withKeyring, home);
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    EXPECT_TRUE(run.output.contains(QByteArray("[  PASSED  ] ") + QByteArray::number(cases) + " test"))
        << run.output.constData();
}

TEST(SecretStore, RealSecretServiceOnAPrivateBus)
{
    // The count has to follow the number of tests in the suite: adding one there means raising it
    // here.
    expectChildPassed("DISABLED_RealSecretService.*", true, 2);
}

TEST(SecretStore, WithoutASecretServiceValuesLiveInMemory)
{
    expectChildPassed("DISABLED_NoSecretService.*", false, 1);
}

} // namespace test_secretstore
