#include "filedialogs/mountwatcher.h"
#include "filedialogs/pathdisplay.h"

#include "dialogtestutil.h"
#include "support/buildscale.h"
#include "support/isolatedhome.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace test_pathdisplay {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::processUntil;

namespace {

class PathDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("a/b")));
    }
    QTemporaryDir dir;
    QString root;
};

TEST_F(PathDisplay, RelativePaths)
{
    const struct
    {
        const char* name;
        QString base;
        QString path;
        QString expected;
    } cases[] = {
        { "the base itself", root + "/a", root + "/a", QString() },
        { "outside the base", root + "/a", QStringLiteral("/usr"), QString() },
        { "a direct child", root + "/a", root + "/a/b", QStringLiteral("b") },
        { "a child below the base's trailing slash", root + "/a/", root + "/a/b", QStringLiteral("b") },
        { "two levels down", root, root + "/a/b", QString() },
        { "case differs", root + "/A", root + "/a/b", QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetRelativePath(c.base, c.path), c.expected) << c.name;
}

TEST_F(PathDisplay, WholePathsInDisplayNames)
{
    // An absolute path, as the platform shows paths.
    const QString expected = QDir(root).absolutePath() + "/a/b";
    ASSERT_TRUE(expected.startsWith(QLatin1Char('/')));
    EXPECT_EQ(GetDisplayPath(root + "/a/b"), expected);
    // A relative path is made absolute first.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    EXPECT_EQ(GetDisplayPath(QStringLiteral("a/b")), expected);
    QDir::setCurrent(saved);
    // A path that does not resolve comes back as it was.
    EXPECT_EQ(GetDisplayPath(root + "/a/missing/x"), root + "/a/missing/x");
    EXPECT_EQ(GetDisplayPath(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(GetDisplayName(root + "/a/missing"), QStringLiteral("missing"));
}

TEST_F(PathDisplay, StandardFoldersShowTheirLocalisedNames)
{
    // The desktop's own folder list names a pictures folder with a name of its own.
    const QString home = QDir::homePath();
    const QString pictures = home + "/Bilder";
    ASSERT_TRUE(QDir().mkpath(pictures + "/holiday"));
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir().mkpath(config));
    QFile dirs(config + "/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    dirs.close();

    const QString shown = QStandardPaths::displayName(QStandardPaths::PicturesLocation);
    EXPECT_EQ(GetDisplayName(pictures), shown);
    EXPECT_TRUE(GetDisplayPath(pictures + "/holiday").endsWith(shown + "/holiday"));
    EXPECT_EQ(GetRelativePath(home, pictures), shown);
    dirs.remove();
}

TEST_F(PathDisplay, MountWatcherReportsMountsAndUnmounts)
{
    QStringList volumes;
    MountWatcher watcher(QStringList { root }, [&] { return volumes; });
    QSignalSpy listed(&watcher, &MountWatcher::volumesListed);
    QSignalSpy mounted(&watcher, &MountWatcher::volumeMounted);
    QSignalSpy unmounted(&watcher, &MountWatcher::volumeUnmounted);
    // The volumes are listed off the GUI thread: the first listing comes later.
    ASSERT_TRUE(listed.count() == 1 || listed.wait(5000));

    volumes << root + "/stick";
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("stick")));
    ASSERT_TRUE(mounted.wait(5000));
    EXPECT_EQ(mounted.takeFirst().at(0).toString(), root + "/stick");

    volumes.clear();
    ASSERT_TRUE(QDir(root).rmdir(QStringLiteral("stick")));
    ASSERT_TRUE(unmounted.wait(5000));
    EXPECT_EQ(unmounted.count(), 1);
    EXPECT_EQ(mounted.count(), 0);
}

// A mount that does not answer (a hung network share) holds only the listing's own thread: the
// watcher is made, and the event loop turns, while the listing waits.
TEST_F(PathDisplay, AMountThatDoesNotAnswerNeverHoldsTheGuiThread)
{
    struct Answer
    {
        std::mutex lock;
        std::condition_variable given;
        bool done = false;
        void give()
        {
            const std::lock_guard hold(lock);
            done = true;
            given.notify_all();
        }
        void wait(std::chrono::milliseconds most)
        {
            std::unique_lock hold(lock);
            given.wait_for(hold, most, [this] { return done; });
        }
    };
    auto answer = std::make_shared<Answer>();
    auto asked = std::make_shared<std::atomic<bool>>(false);
    // Answers by itself after a while, so that a listing made on this thread would end the test
    // late rather than never (and later than the bound below, in every build).
    std::thread late([answer] {
        answer->wait(std::chrono::milliseconds(Nuvra::Test::scaledMs(5000)));
        answer->give();
    });
    QElapsedTimer clock;
    clock.start();
    {
        MountWatcher watcher(QStringList { root }, [answer, asked] {
            *asked = true;
            answer->wait(std::chrono::seconds(3600));
            return QStringList { QStringLiteral("/media/someone/share") };
        });
        QSignalSpy listed(&watcher, &MountWatcher::volumesListed);
        EXPECT_TRUE(processUntil([&] { return asked->load(); }));
        EXPECT_LT(clock.elapsed(), Nuvra::Test::scaledMs(4000)) << "the watcher waited for the listing";
        EXPECT_TRUE(watcher.volumes().isEmpty());
        EXPECT_EQ(listed.count(), 0);
    }
    answer->give();
    late.join();
}

TEST_F(PathDisplay, VolumePlacesAreUserMountsOnly)
{
    for (const QUrl& url : mountedVolumeUrls()) {
        const QString path = url.toLocalFile();
        EXPECT_NE(path, QStringLiteral("/"));
        EXPECT_TRUE(path.startsWith("/media/") || path.startsWith("/run/media/") || path.startsWith("/mnt/"))
            << path.toStdString();
    }
}

// A dialog fixed from its own show event, as a progress dialog is: the buttons go, the window stays.
TEST_F(PathDisplay, FixedDialogLosesItsTitleButtonsAndStaysShown)
{
    for (const bool shownFirst : { false, true }) {
        QDialog dialog;
        if (shownFirst)
            dialog.show();
        fix_dialog_window(&dialog);
        fix_dialog_window(&dialog);
        dialog.show();
        EXPECT_TRUE(dialog.isVisible()) << shownFirst;
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(dialog.windowFlags() & Qt::CustomizeWindowHint);
        EXPECT_FALSE(dialog.isSizeGripEnabled());
        // Fixed again while shown: nothing hides it.
        fix_dialog_window(&dialog);
        EXPECT_TRUE(dialog.isVisible());
    }
}

} // namespace

} // namespace test_pathdisplay
