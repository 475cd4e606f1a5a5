// `lentiko photo.jpg`: the program started with a photo on its command line opens it; a settings
// file the program could not read is said in the window, once; the window's settings at the end
// wait for another program's lock on the file, or are said in the window. The program makes its
// own application object, so this runs as a program of its own.

#include "app/lentikomain.h"
#include "app/mainwindow/exitsettings.h"
#include "app/mainwindow/optionsui.h"
#include "app/mainwindow/pluginui.h"
#include "app/mainwindow/settingsnotice.h"
#include "platform/applicationsettings.h"
#include "platform/lockfile.h"
#include "platform/settingsstore.h"
#include "support/fusemount.h"
#include "support/loopgapmeter.h"
#include "support/testpaths.h"
#include "workspace/workspace.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include <csignal>

#include <dlfcn.h>
#include <sys/types.h>

namespace {

constexpr int TimeoutMs = 60000;
constexpr int PollMs = 20;

TEST(ProgramStart, ThePhotoOnTheCommandLineOpens)
{
    // The software renderer stays mapped after the display closes, so that the leak check at exit
    // can name what the driver keeps for the process (suppressed in lsan.supp).
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
        qputenv(name, root + "/" + name);

    const QString photo = home.filePath(QStringLiteral("photo.jpg"));
    QImage image(120, 80, QImage::Format_RGB888);
    image.fill(QColor(200, 120, 40));
    ASSERT_TRUE(image.save(photo, "JPEG"));

    QString title;
    bool timedOut = false;
    QByteArray program("lentiko");
    QByteArray file = photo.toUtf8();
    char* argv[] = { program.data(), file.data(), nullptr };
    const int status = Nuvra::lentikoMain(2, argv, [&] {
        auto window = std::make_unique<Nuvra::PluginUI>();
        Nuvra::PluginUI* shown = window.get();
        auto* poll = new QTimer(shown);
        auto* clock = new QElapsedTimer;
        clock->start();
        QObject::connect(poll, &QTimer::timeout, shown, [&, shown, poll, clock] {
            const bool opened = shown->workSpace().Document() && !Nuvra::PluginUI::fileOperationBusy();
            if (opened || clock->elapsed() > TimeoutMs) {
                timedOut = !opened;
                title = shown->windowTitle();
                poll->stop();
                delete clock;
                shown->close();
            }
        });
        poll->start(PollMs);
        return window;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(title.contains(QStringLiteral("photo.jpg (RGB/8, 120x80)"))) << title.toStdString();
}

constexpr char SaidPrefix[] = "settings-notice: ";
constexpr char AgainPrefix[] = "settings-notice-again: ";

// Runs in a child process only (the program's start, once a process), under the HOME its parent
// set: the window's first turns, what its settings box said, and whether a second call says more.
TEST(ProgramStart, DISABLED_NoticeInChild)
{
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    QStringList said;
    int boxesAfterAgain = -1;
    QByteArray program("lentiko");
    char* argv[] = { program.data(), nullptr };
    const int status = Nuvra::lentikoMain(1, argv, [&] {
        auto window = std::make_unique<Nuvra::PluginUI>();
        Nuvra::PluginUI* shown = window.get();
        auto* poll = new QTimer(shown);
        auto* clock = new QElapsedTimer;
        clock->start();
        const auto boxes = [] {
            QList<QMessageBox*> found;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget);
                    box && box->isVisible() && box->objectName() == QLatin1String("settingsNotice"))
                    found << box;
            return found;
        };
        QObject::connect(poll, &QTimer::timeout, shown, [&, shown, poll, clock, boxes] {
            const QList<QMessageBox*> open = boxes();
            if (open.isEmpty() && clock->elapsed() <= TimeoutMs)
                return;
            for (QMessageBox* box : open) {
                said << box->text();
                const QString shots = Nuvra::Test::testPath("screenshots");
                QDir().mkpath(shots);
                box->grab().save(shots + QStringLiteral("/settings-notice.png"));
                box->close();
            }
            Nuvra::ShowSettingsNotices(shown);
            boxesAfterAgain = int(boxes().size());
            poll->stop();
            delete clock;
            shown->close();
        });
        poll->start(PollMs);
        return window;
    });
    EXPECT_EQ(status, 0);
    for (const QString& text : said)
        std::printf("%s%s\n", SaidPrefix, qUtf8Printable(QString(text).replace('\n', ' ')));
    std::printf("%s%d\n", AgainPrefix, boxesAfterAgain);
    std::fflush(stdout);
}

// A settings file far larger than any the program writes (a sparse one of 2 GB): the window opens,
// says in one box that the file was not read and is left as it is, says it no second time, and the
// file is as it was after the program ends.
TEST(ProgramStart, ASettingsFileThatIsNotReadIsSaidOnceInTheWindowAndLeftAsItWas)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("config/NUVRA"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString settings = folder + QStringLiteral("/Lentiko.conf");
    const QByteArray head = "[Presets]\nUserNewPresetCount=1\n";
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(head), head.size());
        ASSERT_TRUE(file.resize(qint64(2) << 30));
    }
    const QFileInfo before(settings);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    for (const char* name : { "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
        environment.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    child.setProcessEnvironment(environment);
    child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
        { "--gtest_filter=ProgramStart.DISABLED_NoticeInChild", "--gtest_also_run_disabled_tests" });
    const bool finished = child.waitForFinished(int(Nuvra::Test::LoopGapMeter::limitMs(3 * TimeoutMs)));
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(finished) << "the program did not end";
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();
    QStringList said;
    for (const QString& line : out.split('\n'))
        if (line.startsWith(QLatin1String(SaidPrefix)))
            said << line.mid(qsizetype(sizeof(SaidPrefix) - 1));
    ASSERT_EQ(said.size(), 1) << "said in one box: " << out.toStdString();
    EXPECT_TRUE(said[0].contains(settings)) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("was not read"))) << said[0].toStdString();
    EXPECT_TRUE(out.contains(QString::fromLatin1(AgainPrefix) + QLatin1Char('0'))) << "said a second time";
    const QFileInfo after(settings);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.lastModified(), before.lastModified()) << "the file that was not read was written";
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(head.size()), head);
}

constexpr char ExitGoVariable[] = "NUVRA_TEST_EXIT_GO";
constexpr char ExitShotsVariable[] = "NUVRA_TEST_EXIT_SHOTS"; // the screenshots' names begin so
constexpr char ExitReadyLine[] = "settings-exit: ready";
constexpr char ExitWaitingLine[] = "settings-exit: waiting shown";
constexpr char ExitWaitingFitsPrefix[] = "settings-exit: waiting text fits ";
constexpr char ExitToldPrefix[] = "settings-exit: told ";
constexpr char ExitGapPrefix[] = "settings-exit: longest gap while waiting ";
constexpr int ExitPreviewSize = 650;
constexpr int ExitWidth = 1111;
constexpr int ExitHeight = 733;
constexpr qint64 LongestGapMs = 100;
constexpr int ScreenshotAfterMs = 300;

// The box of the end's settings write of that name that is shown now.
template <class Box> Box* shownBox(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<Box*>(widget); box && box->isVisible() && box->objectName() == QLatin1String(name))
            return box;
    return nullptr;
}

// The box, and the screen with the box over its window as the user sees it.
void screenshot(QWidget* box, const QString& name)
{
    const QString shots = Nuvra::Test::testPath("screenshots");
    QDir().mkpath(shots);
    box->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    box->screen()->grabWindow(0).save(shots + QLatin1Char('/') + name + QStringLiteral("-screen.png"));
}

// Runs in a child process only, under the HOME its parent set: once the parent has answered (the
// file named by ExitGoVariable), the preview size and the window's size change and the window is
// closed; what the end's boxes said, and the GUI thread's longest gap while the box said it waits.
TEST(ProgramStart, DISABLED_ExitInChild)
{
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    const QString go = qEnvironmentVariable(ExitGoVariable);
    const QString shots = qEnvironmentVariable(ExitShotsVariable);
    enum Step { Starting, Ready, Closing, Waiting, Told } step = Starting;
    std::unique_ptr<Nuvra::Test::LoopGapMeter> meter;
    qint64 gap = -1;
    const auto stopMeter = [&] {
        if (meter)
            gap = meter->longestMs();
        meter.reset();
    };
    QByteArray program("lentiko");
    char* argv[] = { program.data(), nullptr };
    const int status = Nuvra::lentikoMain(1, argv, [&] {
        auto window = std::make_unique<Nuvra::PluginUI>();
        Nuvra::PluginUI* shown = window.get();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, stopMeter);
        auto* poll = new QTimer(shown);
        QObject::connect(poll, &QTimer::timeout, shown, [&, shown] {
            if (step == Starting && shown->isVisible()) {
                step = Ready;
                std::printf("%s\n", ExitReadyLine);
                std::fflush(stdout);
            } else if (step == Ready && QFile::exists(go)) {
                step = Closing;
                // As the sharpening panel keeps a chosen size.
                Nuvra::Platform::ApplicationSettings::store().setValue(
                    QLatin1String(Nuvra::OptionsUI::PreviewSizeKey), ExitPreviewSize);
                shown->resize(ExitWidth, ExitHeight);
                QTimer::singleShot(0, shown, &QWidget::close);
            } else if (step == Closing) {
                if (QDialog* box = shownBox<QDialog>("settingsWaiting")) {
                    step = Waiting;
                    std::printf("%s\n", ExitWaitingLine);
                    // Its text whole within its label, once laid out.
                    QTimer::singleShot(ScreenshotAfterMs, box, [box] {
                        const auto* text = box->findChild<QLabel*>(QStringLiteral("text"));
                        // A word wider than the label is cut at its side: wrapping breaks lines
                        // only between words.
                        int widestWord = 0;
                        if (text)
                            for (const QString& word : text->text().split(QRegularExpression(QStringLiteral("\\s+"))))
                                widestWord = std::max(widestWord, text->fontMetrics().horizontalAdvance(word));
                        const bool fits = text && text->width() >= text->minimumSizeHint().width()
                            && widestWord <= text->contentsRect().width()
                            && text->height() >= text->heightForWidth(text->width())
                            && box->frameGeometry().width() <= box->screen()->availableGeometry().width();
                        std::printf("%s%d\n", ExitWaitingFitsPrefix, int(fits));
                        std::fflush(stdout);
                    });
                    // Once painted on the screen.
                    QTimer::singleShot(
                        ScreenshotAfterMs, box, [box, shots] { screenshot(box, shots + QStringLiteral("-waiting")); });
                    meter = std::make_unique<Nuvra::Test::LoopGapMeter>();
                }
            }
            if (step == Closing || step == Waiting) {
                if (QMessageBox* box = shownBox<QMessageBox>("settingsNotWritten")) {
                    step = Told;
                    stopMeter();
                    std::printf("%s%s\n", ExitToldPrefix, qUtf8Printable(box->text().replace('\n', ' ')));
                    QTimer::singleShot(ScreenshotAfterMs, box, [box, shots] {
                        screenshot(box, shots + QStringLiteral("-not-saved"));
                        box->button(QMessageBox::Ok)->click();
                    });
                }
            }
        });
        poll->start(PollMs);
        return window;
    });
    EXPECT_EQ(status, 0);
    std::printf("%s%lld\n", ExitGapPrefix, static_cast<long long>(gap));
    std::fflush(stdout);
}

// The process of the FUSE daemon that serves the mount at point (bindfs names it on its command
// line); 0 for none.
pid_t fuseDaemonOf(const QString& point)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const pid_t pid = pid_t(entry.toInt(&isNumber));
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!isNumber || !commandLine.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> words = commandLine.readAll().split('\0');
        if (!words.isEmpty() && words.front().endsWith("bindfs") && words.contains(QFile::encodeName(point)))
            return pid;
    }
    return 0;
}

// Another program holds the settings file's lock file (another instance writing its file) when the
// window closes: the window's size and the preview size reach the file once it lets go, within the
// end's wait, and the GUI thread goes on meanwhile with a box that says it waits; a holder that
// outlasts the wait is said in the window before it closes, and the file is left as it was. So is a
// write that failed otherwise (a link put at the file), whose cause the log says.
TEST(ProgramStart, ALockHeldAtTheEndIsWaitedForOrSaidInTheWindow)
{
    constexpr int UntilTheEnd = -1;
    const struct
    {
        const char* name;
        const char* key; // of the recorded figures
        int holdMs; // 0: no holder
        bool plantLink; // a link to another file put at the settings file before the close
        const char* said; // in the box that says the settings were not saved; none: they were
        bool writtenAtLast = false; // by the store's last try as the program ends, after the box
        bool stall = false; // the settings folder on a FUSE file system whose daemon is stopped at the close
        const char* folderName = nullptr; // of the settings folder's parent; none: the test's own
    } cases[] = {
        { "no other program holds the lock", "free", 0, false, nullptr },
        { "another program holds the lock for 10 s", "held_10s", 10000, false, nullptr },
        { "another program holds the lock past the wait", "held_past", UntilTheEnd, false,
            "another program held the settings file" },
        { "a link put at the settings file", "link", 0, true, "the log says why" },
        // The start's settings were written before: only the changes since are not.
        { "a link put at the settings file after earlier writes", "link_since", 0, true,
            "changes made since the settings were last saved" },
        { "another program holds the lock past the wait after earlier writes", "held_past_since", UntilTheEnd, false,
            "changes made since the settings were last saved" },
        { "another program lets go after the wait, before the last try ends", "held_last_try",
            Nuvra::ExitSettings::LockWaitMs + 1500, false, "tries once more", true },
        // A hung network or FUSE mount: the window ends within the bound and says so.
        { "the settings folder's file system stalls", "stalled", 0, false, "did not answer", false, true },
        { "a folder name of 120 characters without a break in the settings path", "long_path", 3000, false, nullptr,
            false, false,
            "a-folder-name-without-any-break-that-runs-on-and-on-past-the-width-of-any-box-the-program-shows-"
            "its-user-at-the-exit" },
    };
    static_assert(Nuvra::ExitSettings::LockWaitMs > 10000, "the wait outlasts the holder that lets go");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        std::optional<Nuvra::Test::FuseMount> fuse;
        if (c.stall) {
            fuse.emplace();
            ASSERT_TRUE(fuse->failure().isEmpty()) << fuse->failure().toStdString();
            if (!fuse->unavailable().isEmpty()) {
                std::printf("skipped: %s\n", qUtf8Printable(fuse->unavailable()));
                continue;
            }
        }
        const QString config = c.stall ? fuse->path() + QStringLiteral("/config")
            : c.folderName             ? home.filePath(QLatin1String(c.folderName) + QStringLiteral("/config"))
                                       : home.filePath(QStringLiteral("config"));
        const QString own = config + QStringLiteral("/NUVRA/Lentiko.conf");
        const QString go = home.filePath(QStringLiteral("go"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(own).path()));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", config);
        for (const char* name : { "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            environment.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
        environment.insert(QString::fromLatin1(ExitGoVariable), go);
        if (c.stall) {
            // The leak check at the end stops every thread, which it cannot do to one the file
            // system holds: the end itself goes on without it.
            const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                (options.isEmpty() ? QString() : options + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
        }
        environment.insert(
            QString::fromLatin1(ExitShotsVariable), QStringLiteral("exit-settings-") + QLatin1String(c.key));
        child.setProcessEnvironment(environment);
        child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
            { "--gtest_filter=ProgramStart.DISABLED_ExitInChild", "--gtest_also_run_disabled_tests" });
        ASSERT_TRUE(child.waitForStarted(TimeoutMs));
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        const qint64 startLimit = Nuvra::Test::LoopGapMeter::limitMs(3 * TimeoutMs);
        while (!out.contains(ExitReadyLine) && child.state() == QProcess::Running && clock.elapsed() < startLimit) {
            child.waitForReadyRead(PollMs);
            out += child.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains(ExitReadyLine)) << out.toStdString() << child.readAllStandardError().toStdString();

        const QString victim = home.filePath(QStringLiteral("victim.txt"));
        const QByteArray victimText = "The text of a file outside the settings folder.\n";
        if (c.plantLink) {
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(victimText) == victimText.size());
            QFile::remove(own);
            ASSERT_TRUE(QFile::link(victim, own));
        }
        std::optional<Nuvra::Platform::LockFile> holder;
        if (c.holdMs != 0) {
            // The child's own writes of its start may still hold it for a moment.
            holder.emplace(own + QStringLiteral(".lock"));
            ASSERT_EQ(holder->take(TimeoutMs), Nuvra::Platform::LockFile::Taken);
        }
        const pid_t daemon = c.stall ? fuseDaemonOf(fuse->path()) : 0;
        if (c.stall) {
            ASSERT_GT(daemon, 0) << "no FUSE daemon serves " << fuse->path().toStdString();
            ASSERT_EQ(::kill(daemon, SIGSTOP), 0);
        }
        {
            QFile answer(go);
            ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
        }
        clock.restart();
        const qint64 endLimit = Nuvra::ExitSettings::LockWaitMs + Nuvra::Test::LoopGapMeter::limitMs(3 * TimeoutMs);
        while (child.state() == QProcess::Running && clock.elapsed() < endLimit) {
            child.waitForFinished(PollMs);
            if (holder && c.holdMs > 0 && clock.elapsed() >= c.holdMs)
                holder.reset();
        }
        const bool finished = child.state() == QProcess::NotRunning;
        if (!finished) {
            child.kill();
            child.waitForFinished();
        }
        if (daemon > 0)
            ::kill(daemon, SIGCONT);
        holder.reset();
        ASSERT_TRUE(finished) << "the program did not end";
        RecordProperty(std::string(c.key) + "_end_ms", int(clock.elapsed()));
        out += child.readAllStandardOutput();
        const QString err = QString::fromUtf8(child.readAllStandardError());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << err.toStdString();

        const QMap<QString, QVariant> values
            = c.plantLink ? QMap<QString, QVariant>() : Nuvra::Platform::ReadSettingsFiles({ own });
        const QString told = [&] {
            for (const QString& line : QString::fromUtf8(out).split('\n'))
                if (line.startsWith(QLatin1String(ExitToldPrefix)))
                    return line.mid(qsizetype(sizeof(ExitToldPrefix) - 1));
            return QString();
        }();
        if (!c.said || c.writtenAtLast) {
            EXPECT_EQ(values.value(QLatin1String(Nuvra::OptionsUI::PreviewSizeKey)).toInt(), ExitPreviewSize)
                << "the preview size was not written";
            EXPECT_FALSE(values.value(QStringLiteral("geometry")).toByteArray().isEmpty())
                << "the window's geometry was not written";
        }
        if (!c.said) {
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        } else {
            if (!c.writtenAtLast) {
                EXPECT_FALSE(values.contains(QLatin1String(Nuvra::OptionsUI::PreviewSizeKey)));
                EXPECT_FALSE(values.contains(QStringLiteral("geometry")));
            }
            EXPECT_TRUE(told.contains(own)) << "said in the window: " << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("could not be saved"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QLatin1String(c.said))) << told.toStdString();
        }
        if (c.plantLink) {
            EXPECT_TRUE(QFileInfo(own).isSymLink()) << "the link is left as it was";
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), victimText) << "the link's target is unchanged";
        }
        if (c.holdMs != 0) {
            EXPECT_TRUE(out.contains(ExitWaitingLine)) << "the window did not say that it waits";
            if (c.folderName) {
                EXPECT_TRUE(out.contains(QByteArray(ExitWaitingFitsPrefix) + '1')) << out.toStdString();
            }
            const qsizetype at = out.indexOf(ExitGapPrefix);
            ASSERT_GE(at, 0) << out.toStdString();
            const qint64 gap = out.mid(at + qsizetype(sizeof(ExitGapPrefix) - 1)).split('\n').value(0).toLongLong();
            RecordProperty(std::string(c.key) + "_longest_gap_ms", int(gap));
            EXPECT_GE(gap, 0) << "not measured";
            if (Nuvra::Test::LoopGapMeter::Comparable) {
                EXPECT_LT(gap, Nuvra::Test::LoopGapMeter::limitMs(LongestGapMs)) << "the GUI thread waited";
            }
        }
    }
}

} // namespace
