// The main window's menus and its help in every interface language: after a live switch each menu
// and item reads as in a window made in that language, and none stays English; F1 opens the page
// of the interface's language through the opener, and where the opener cannot be started or
// fails the user is told where the page is, to copy; the window keeps turning meanwhile.

#include "app/mainwindow/mainwindowfixture.h"

#include "app/actions/lentikoactionset.h"

#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QScreen>
#include <QtGui/QTextDocument>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace test_helpandmenus {

using namespace Nuvra;
using Nuvra::Test::LoopGapMeter;

constexpr int WaitMs = 10000;
constexpr qint64 LongestGapMs = 100;

const char* const Languages[] = { "en", "de", "fr", "es", "it", "pt", "jp", "ru" };

void switchTo(const QString& language)
{
    NuvraApplication* app = NuvraApplication::instance();
    app->switchLanguage(language);
    ASSERT_EQ(app->currentLanguage(), language);
}

// Every menu's title and every item's text in the menu bar, by its place ("2/1": the second item
// of the third menu), separators left out.
void collect(const QList<QAction*>& actions, const std::string& prefix, std::map<std::string, std::string>& out)
{
    for (int i = 0; i < actions.size(); ++i) {
        const QAction* action = actions[i];
        if (action->isSeparator())
            continue;
        const std::string place = prefix + std::to_string(i);
        out[place] = action->text().toStdString();
        if (const QMenu* menu = action->menu())
            collect(menu->actions(), place + "/", out);
    }
}

std::map<std::string, std::string> menuTexts(const PluginUI& window)
{
    std::map<std::string, std::string> texts;
    collect(window.menuBar()->actions(), std::string(), texts);
    return texts;
}

// The menu texts that read as in English in a language.
const std::set<std::pair<std::string, std::string>> SameAsEnglish = { { "it", "File" } };

class MenuLanguage : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { Nuvra::Test::mainWindowApplication(); }
    void TearDown() override { switchTo(QStringLiteral("en")); }
};

TEST_P(MenuLanguage, EveryItemFollowsALiveSwitch)
{
    const QString language = QString::fromLatin1(GetParam());
    ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("en")));
    PluginUI window;
    const std::map<std::string, std::string> english = menuTexts(window);
    ASSERT_GT(english.size(), 10u);

    ASSERT_NO_FATAL_FAILURE(switchTo(language));
    const std::map<std::string, std::string> switched = menuTexts(window);
    PluginUI fresh;
    const std::map<std::string, std::string> made = menuTexts(fresh);
    ASSERT_EQ(switched.size(), made.size());
    for (const auto& [place, text] : made) {
        SCOPED_TRACE(place + " \"" + english.at(place) + "\"");
        EXPECT_EQ(switched.at(place), text) << "after the switch";
        if (!SameAsEnglish.count({ GetParam(), text })) {
            EXPECT_NE(text, english.at(place)) << "still English";
        }
    }
    // The Help menu as it shows after the switch.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMenu* help = window.actionSet().m_helpMenu;
    help->popup(window.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(help->grab().save(
        Nuvra::Test::testPath("screenshots", u"/menu-help-switched-") + language + QStringLiteral(".png")));
    help->close();
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuLanguage, ::testing::Values("de", "jp", "ru", "fr", "es", "it", "pt"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// An opener that notes the page it was given in `noted` and ends as `exitCode` says, after
// `seconds` (a browser that is looked for).
QString writeOpener(const QTemporaryDir& dir, const QString& noted, int exitCode, int seconds = 0)
{
    const QString path = dir.filePath(QStringLiteral("opener-%1.sh").arg(exitCode));
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nsleep %3\nexit %2\n")
                     .arg(noted)
                     .arg(exitCode)
                     .arg(seconds)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QDialog* helpFailure(const PluginUI& window)
{
    return window.findChild<QDialog*>(QLatin1String(ActionSet::HelpFailureName));
}

class Help : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::mainWindowApplication();
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<PluginUI>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        ActionSet::setHelpOpener(QString::fromLatin1(ActionSet::DefaultHelpOpener));
        switchTo(QStringLiteral("en"));
    }
    // F1 on the window, through its shortcut.
    void pressF1()
    {
        QSignalSpy triggered(window->actionSet().m_helpAction, &QAction::triggered);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_F1);
        ASSERT_EQ(triggered.count(), 1) << "F1 did not reach the help";
    }

    QTemporaryDir dir;
    std::unique_ptr<PluginUI> window;
};

// F1 in each language hands the opener that language's own page, which exists and says so.
TEST_F(Help, F1OpensThePageOfTheInterfaceLanguage)
{
    const QString noted = dir.filePath(QStringLiteral("opened"));
    ActionSet::setHelpOpener(writeOpener(dir, noted, 0));
    for (const char* code : Languages) {
        const QString language = QString::fromLatin1(code);
        SCOPED_TRACE(code);
        ASSERT_NO_FATAL_FAILURE(switchTo(language));
        QFile::remove(noted);
        ASSERT_NO_FATAL_FAILURE(pressF1());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(noted).size() > 0; }, WaitMs));
        QFile file(noted);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QUrl opened(QString::fromUtf8(file.readAll()));
        const QString page = opened.toLocalFile();
        EXPECT_EQ(QFileInfo(page).fileName(),
            language == QLatin1String("en") ? QStringLiteral("index.html") : QStringLiteral("index_%1.html").arg(code));
        QFile html(page);
        ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString lang = language == QLatin1String("jp") ? QStringLiteral("ja") : language;
        const QString text = QString::fromUtf8(html.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<html lang=\"%1\">").arg(lang)));
        // The page's start as a reader sees it.
        QTextBrowser reader;
        reader.resize(800, 600);
        reader.setHtml(text);
        EXPECT_TRUE(reader.grab().save(
            Nuvra::Test::testPath("screenshots", u"/help-page-") + language + QStringLiteral(".png")));
        QTest::qWait(100);
        EXPECT_EQ(helpFailure(*window), nullptr) << "a notice although the page opened";
    }
}

// A language without a page of its own, or a code that names no language, gets the English page;
// no code leads out of the help's folder.
TEST(HelpPage, WithoutAPageOfItsOwnALanguageGetsTheEnglishOne)
{
    Nuvra::Test::mainWindowApplication();
    const QString english = ActionSet::helpPagePath(QStringLiteral("en"));
    ASSERT_TRUE(QFileInfo(english).isFile()) << english.toStdString();
    EXPECT_EQ(QFileInfo(ActionSet::helpPagePath(QStringLiteral("de"))).fileName(), QStringLiteral("index_de.html"));
    for (const char* code : { "xx", "", "../help/index_de", "de/../../x", "DE" }) {
        EXPECT_EQ(ActionSet::helpPagePath(QString::fromLatin1(code)), english) << code;
    }
}

struct FailureCase
{
    const char* name;
    // The opener: a program that does not exist, or one that ends in failure after a while.
    int exitCode;
    bool missing;
};

constexpr int SlowOpenerSeconds = 1;
constexpr int WhileItRunsMs = 400;

class HelpFailure : public Help, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(HelpFailure, TheUserIsToldWhereThePageIs)
{
    const FailureCase& c = GetParam();
    ActionSet::setHelpOpener(c.missing
            ? dir.filePath(QStringLiteral("no-such-opener"))
            : writeOpener(dir, dir.filePath(QStringLiteral("noted")), c.exitCode, SlowOpenerSeconds));
    for (const char* code : { "en", "de", "jp" }) {
        SCOPED_TRACE(code);
        ASSERT_NO_FATAL_FAILURE(switchTo(QString::fromLatin1(code)));
        ASSERT_NO_FATAL_FAILURE(pressF1());
        if (!c.missing) {
            // The window goes on while the opener runs.
            LoopGapMeter meter;
            QTest::qWait(WhileItRunsMs);
            EXPECT_EQ(helpFailure(*window), nullptr) << "told before the opener ended";
            RecordProperty(std::string("longest_gap_ms_") + code, int(meter.longestMs()));
            EXPECT_TRUE(meter.within(LongestGapMs));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return helpFailure(*window) && helpFailure(*window)->isVisible(); }, WaitMs));
        QDialog* notice = helpFailure(*window);
        // Over the window only, and run by the window's own loop.
        EXPECT_EQ(notice->windowModality(), Qt::WindowModal);
        EXPECT_EQ(notice->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowCloseButtonHint), Qt::WindowFlags());
        auto* path = notice->findChild<QTextEdit*>(QStringLiteral("pagePath"));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->toPlainText(), QDir::toNativeSeparators(ActionSet::helpPagePath()));
        EXPECT_TRUE(path->isReadOnly());
        EXPECT_EQ(path->textCursor().selectedText(), path->toPlainText()) << "selected, to copy";
        QTest::qWait(50);
        EXPECT_LE(path->document()->size().height(), path->viewport()->height()) << "the path is cut";
        QGuiApplication::clipboard()->clear();
        auto* copy = notice->findChild<QPushButton*>(QStringLiteral("copyPath"));
        ASSERT_NE(copy, nullptr);
        copy->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), path->toPlainText());
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        EXPECT_TRUE(notice->grab().save(Nuvra::Test::testPath("screenshots", u"/help-not-opened-")
            + QString::fromLatin1(c.name) + QLatin1Char('-') + QString::fromLatin1(code) + QStringLiteral(".png")));
        notice->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return helpFailure(*window) == nullptr; }, WaitMs));
    }
}

// The notice's own opening, reached as the window's help reaches it.
struct NoticeOpener : ActionSet
{
    using ActionSet::showHelpFailure;
};

// A page path of any length (a program folder deep in a tree) wraps inside a notice that fits the
// screen with its buttons, and stays whole, selected and copied as it is.
TEST_F(Help, APathOfAnyLengthWrapsInsideTheScreen)
{
    const struct
    {
        const char* name;
        int folderCharacters;
    } cases[] = {
        { "short", 20 },
        { "about 270 characters", 270 },
        { "about 1000 characters", 1000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString folder = QStringLiteral("/opt");
        while (folder.size() < c.folderCharacters)
            folder += QStringLiteral("/programs-of-the-user");
        const QString page = folder + QStringLiteral("/share/lentiko/help/index.html");
        (window->actionSet().*(&NoticeOpener::showHelpFailure))(page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return helpFailure(*window) && helpFailure(*window)->isVisible(); }, WaitMs));
        QDialog* notice = helpFailure(*window);
        QTest::qWait(50);
        const QRect screen = notice->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(notice->frameGeometry())) << "the notice is off the screen";
        for (const char* name : { "copyPath", "pagePath" }) {
            const QWidget* part = notice->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(part, nullptr) << name;
            EXPECT_TRUE(screen.contains(QRect(part->mapToGlobal(QPoint(0, 0)), part->size()))) << name;
        }
        auto* path = notice->findChild<QTextEdit*>(QStringLiteral("pagePath"));
        EXPECT_EQ(path->toPlainText(), page);
        EXPECT_EQ(path->textCursor().selectedText(), page) << "selected, to copy";
        if (c.folderCharacters <= 300) {
            EXPECT_LE(path->document()->size().height(), path->viewport()->height()) << "the path is cut";
        }
        QGuiApplication::clipboard()->clear();
        notice->findChild<QPushButton*>(QStringLiteral("copyPath"))->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), page);
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        EXPECT_TRUE(notice->grab().save(
            Nuvra::Test::testPath("screenshots", u"/help-long-path-") + QString::number(c.folderCharacters) + ".png"));
        notice->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return helpFailure(*window) == nullptr; }, WaitMs));
    }
}

INSTANTIATE_TEST_SUITE_P(Openers, HelpFailure,
    ::testing::Values(FailureCase { "missing", 0, true }, FailureCase { "failing", 3, false }),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace test_helpandmenus
