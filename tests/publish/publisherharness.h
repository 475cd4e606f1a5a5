#pragma once

// What the publishers' tests share: the photo to publish, the service's endpoints written into the
// settings, a watch over every request the dialog sends, the screenshots and the credential store
// read with secret-tool.

#include "publish/oauth1publisher.h"

#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/qimage/qimagebridge.h"
#include "support/guiapplication.h"
#include "support/oauth1mock.h"
#include "support/privatebus.h"

#include "platform/secrets/secretstore.h"
#include "support/testpaths.h"

#include "platform/settingsstore.h"
#include <QtCore/QDir>
#include <QtCore/QProcess>

#include <QtCore/QSettings>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace test_publish_support {

// The program's store of the services (its file is read once, when the store is made).
inline Nuvra::Platform::SettingsStore& publishSettings()
{
    return Nuvra::Platform::UserSettings(QStringLiteral("NUVRA"), QStringLiteral("Publish"));
}

// The service's endpoints and keys; every earlier value of the service is dropped first.
inline void configureService(const QString& service, const QMap<QString, QString>& values)
{
    Nuvra::Platform::SettingsStore& settings = publishSettings();
    settings.remove(service);
    settings.remove(QStringLiteral("Services/") + service);
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.setValue(QStringLiteral("Services/%1/%2").arg(service, it.key()), it.value());
    settings.sync();
}

inline Nuvra::DataStorage::DataPyramid& testPhoto()
{
    static Nuvra::DataStorage::DataPyramid pyramid = [] {
        QImage image(96, 64, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) & 255));
        Nuvra::DataStorage::DataPyramid made;
        EXPECT_TRUE(Nuvra::DataStorage::QImage2DataStorage(made, image, false, false));
        return made;
    }();
    return pyramid;
}

// Every reply the dialog's network finishes, to hold them to the stand-in's hosts.
struct RequestWatch
{
    const Nuvra::Test::OAuth1Mock& mock;
    qsizetype first; // the stand-in's requests before the dialog's
    QStringList authorities;
    RequestWatch(QWidget* dialog, const Nuvra::Test::OAuth1Mock& service)
        : mock(service)
        , first(service.requests.size())
    {
        for (QNetworkAccessManager* network : dialog->findChildren<QNetworkAccessManager*>())
            QObject::connect(network, &QNetworkAccessManager::finished, dialog,
                [this](QNetworkReply* reply) { authorities << reply->url().authority(); });
    }
    // Every request went to one of the stand-in's hosts, and each one reached it; the browser's
    // requests for the authorisation page are the only others the stand-in saw.
    void expectOnlyConfiguredHosts() const
    {
        const QStringList allowed = mock.Authorities();
        for (const QString& authority : authorities)
            EXPECT_TRUE(allowed.contains(authority)) << authority.toStdString();
        // The network sends a request again, byte for byte, when the answer was not HTTP at all.
        QStringList paths;
        QSet<QByteArray> distinct;
        for (qsizetype i = first; i < mock.requests.size(); ++i) {
            const auto& request = mock.requests[i];
            const QString path = request.url.path();
            paths << request.host + path;
            if (!path.contains(QLatin1String("/authori")) && !path.contains(QLatin1String("/authenticate")))
                distinct.insert(request.url.toEncoded() + request.headers.value("authorization") + request.body);
        }
        EXPECT_EQ(authorities.size(), distinct.size()) << paths.join(QLatin1Char(' ')).toStdString();
    }
};

inline QString labelText(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

inline bool visible(QWidget* dialog, const char* name)
{
    return dialog->findChild<QWidget*>(QString::fromLatin1(name))->isVisible();
}

inline void click(QWidget* dialog, const char* name)
{
    dialog->findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

inline void screenshot(QWidget* dialog, const QString& name)
{
    QCoreApplication::processEvents();
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(dialog->grab().save(Nuvra::Test::testPath("screenshots", u"/") + name + QStringLiteral(".png")));
}

inline QByteArray keptValue(const QString& group, const QString& key)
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

} // namespace test_publish_support

namespace test_publish_support {

// Runs the DISABLED_ cases of `filter` in a child on a private bus with a real credential store.
inline void expectChildWithStorePassed(const char* filter)
{
    Nuvra::Test::PrivateHome home;
    const auto run = Nuvra::Test::runOnPrivateBus(QString::fromLatin1(filter), true, home);
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.constData();
}

} // namespace test_publish_support
