#pragma once

// Shared ground of the publishers' tests: the cases run in a child on a private bus with a real
// credential store, a stand-in browser follows the sign-in redirect, and every request the dialog
// sends is checked to go to the scripted service.

#include "../mockservice.h"

#include "platform/secrets/secretstore.h"
#include "platform/settingsstore.h"
#include "publish/publishdialog.h"
#include "support/guiapplication.h"
#include "support/privatebus.h"
#include "support/scriptedservice.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace test_publishers {

// Outside the children no test of this program may reach the user's own credential store.
inline const bool kNoUserBus = [] {
    if (!qEnvironmentVariableIsSet("NUVRA_TEST_PRIVATE_BUS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvra-test-no-bus");
    return true;
}();

inline void settle()
{
    Nuvra::Platform::SecretStore::instance().waitForIdle();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Forgets what an earlier case of the same child kept for the service.
inline void forgetService(const QString& group)
{
    Nuvra::Platform::SecretStore::instance().remove(
        { QStringLiteral("NUVRA"), QStringLiteral("Publish"), group }, QString(), nullptr, nullptr);
    Nuvra::Platform::SettingsStore& settings
        = Nuvra::Platform::UserSettings(QStringLiteral("NUVRA"), QStringLiteral("Publish"));
    settings.remove(group);
    settings.sync();
    settle();
}

inline QByteArray secretToolLookup(const QString& group, const QString& key)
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

inline void expectChildPassed(const char* filter)
{
    Nuvra::Test::PrivateHome home;
    const auto run = Nuvra::Test::runOnPrivateBus(QString::fromLatin1(filter), true, home);
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    EXPECT_TRUE(run.output.contains("[  PASSED  ]")) << run.output.constData();
    EXPECT_FALSE(run.output.contains("[  FAILED  ]")) << run.output.constData();
}

inline QLabel* label(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QString::fromLatin1(name));
}

inline QPushButton* button(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

inline void screenshot(QWidget* dialog, const QString& name)
{
    QCoreApplication::processEvents();
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(dialog->grab().toImage().save(Nuvra::Test::testPath("screenshots", u"/") + name + ".png"));
}

// Every request the dialog sends, by the host and port it went to.
struct HostWatch
{
    QStringList foreign;
    int seen = 0;
    HostWatch(QObject* dialog, const QString& allowedHostAndPort)
    {
        auto* network = dialog->findChild<QNetworkAccessManager*>();
        EXPECT_NE(network, nullptr);
        QObject::connect(
            network, &QNetworkAccessManager::finished, network, [this, allowedHostAndPort](QNetworkReply* r) {
                ++seen;
                const QString at = r->url().host() + QLatin1Char(':') + QString::number(r->url().port());
                if (at != allowedHostAndPort)
                    foreign.append(r->url().toString());
            });
    }
};

// A byte pattern that shows a misplaced chunk.
inline QByteArray patternBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 2654435761u) >> 13);
    return bytes;
}

} // namespace test_publishers
