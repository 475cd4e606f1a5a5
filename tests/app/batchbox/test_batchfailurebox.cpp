// The box that ends a batch run with failed files, on small screens with a window manager's frame
// around it (NUVRA_DESKTOP: 1024 x 768 and 1280 x 720): with source names of 240 to 255 characters,
// ASCII and CJK, one failure and more than the message lists, the box and its frame lie inside the
// screen with the details shown and hidden, the message fits the box, and the details hold every
// failed file's line whole, wrapped to the details' width and selectable. A picture of the whole
// screen of each.

#include "app/mainwindow/mainwindowfixture.h"

#include "app/mainwindow/batchfailurebox.h"

#include "support/framedwindow.h"
#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <tuple>

namespace test_batchfailurebox {

using namespace Nuvra;
using Nuvra::Test::framedGeometry;
using Nuvra::Test::rectText;
using Nuvra::Test::settleFramed;

// Where the failed files lay, as a batch names them: absolute paths.
constexpr const char* SourceFolder = "/home/user/Pictures/holiday";
// Kept as one constant because the test both builds each failure line with it and checks that a
// shortened line still ends with it.
constexpr const char* Reason = "File name too long";

struct FailureCase
{
    // Serves twice: in the picture's file name, with spaces turned into hyphens, and in the test's
    // name, so two rows must not share it.
    const char* name;
    // The failed source names.
    QStringList files;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureCase.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

QString asciiName(int characters)
{
    // The 4 is the length of ".png", so asciiName(240) is 236 letters and the extension; a count
    // below 4 would come out longer than asked.
    return QString(characters - 4, QLatin1Char('p')) + QStringLiteral(".png");
}

QString cjkName(int characters)
{
    // One UTF-16 unit but three bytes in UTF-8: cjkName(240) counts 240 characters and takes 236 *
    // 3 + 4 = 712 bytes. No file of that name is created; the name goes into the text alone.
    return QString(characters - 4, QChar(0x5199)) + QStringLiteral(".png");
}

// Distinct names of unchanged length: the index overwrites as many leading characters as it has
// digits, so 11 replaces two and a 250-character name stays at 250. Being distinct, a line missing
// from the details cannot be hidden by another.
QStringList repeated(const QString& name, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QString::number(i) + name.mid(QString::number(i).size()));
    return names;
}

// The main window is shared by the suite's tests, while the language is set for each test and put
// back afterwards.
class BatchFailureScreen : public ::testing::TestWithParam<std::tuple<FailureCase, const char*>>
{
protected:
    static void SetUpTestSuite()
    {
        // The application object must exist before the first widget is constructed.
        Nuvra::Test::mainWindowApplication();
        window = new PluginUI;
        window->show();
        settleFramed(*window);
    }
    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure here skips the test body, so nothing is measured on a screen of another
        // size.
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        ASSERT_TRUE(screen == QSize(1024, 768) || screen == QSize(1280, 720))
            << "the server of NUVRA_DESKTOP (scripts/test-display.sh)";
        ASSERT_TRUE(window->windowHandle()->frameMargins().top() > 0) << "no window manager frames the windows";
        // Switched before the body runs, since the head line is translated and the box is built
        // there.
        NuvraApplication::instance()->switchLanguage(QString::fromLatin1(std::get<1>(GetParam())));
    }
    void TearDown() override { NuvraApplication::instance()->switchLanguage(QStringLiteral("en")); }

    // Static because GoogleTest makes a new fixture object for each test.
    static PluginUI* window;
};

PluginUI* BatchFailureScreen::window = nullptr;

// Whether the framed box lies on the screen with its message whole; failures go to `faults`.
void checkPlacement(const QMessageBox& box, const char* state, QStringList& faults)
{
    // The available area leaves out what panels and docks reserve, so a box beneath one counts as
    // misplaced.
    const QRect available = box.screen()->availableGeometry();
    if (!available.contains(framedGeometry(box)))
        faults << QStringLiteral("%1: frame %2 on %3")
                      .arg(QLatin1String(state), rectText(framedGeometry(box)), rectText(available));
    if (box.width() < box.minimumSizeHint().width())
        faults << QStringLiteral("%1: %2 wide, its content needs %3")
                      .arg(QLatin1String(state))
                      .arg(box.width())
                      .arg(box.minimumSizeHint().width());
    // The object name Qt itself gives the message label; without the label the remaining
    // measurements have nothing to work on, hence the early return.
    const auto* label = box.findChild<const QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) {
        faults << QStringLiteral("%1: no message").arg(QLatin1String(state));
        return;
    }
    const QRect inBox(label->mapTo(&box, QPoint(0, 0)), label->size());
    // A wrapped label's height depends on its present width. An unwrapped one has a fixed hint,
    // and its width is then checked as well, below.
    const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    if (!box.rect().contains(inBox) || label->height() < needed
        || (!label->wordWrap() && label->width() < label->sizeHint().width()))
        faults << QStringLiteral("%1: message %2 in a box of %3x%4, needs %5 high")
                      .arg(QLatin1String(state), rectText(inBox))
                      .arg(box.width())
                      .arg(box.height())
                      .arg(needed);
}

TEST_P(BatchFailureScreen, TheBoxLiesOnTheScreenWithEveryNameWhole)
{
    const FailureCase& c = std::get<0>(GetParam());
    const QString language = QString::fromLatin1(std::get<1>(GetParam()));
    // Each entry is one line, path, colon and reason: a 240-character name gives 27 + 1 + 240 + 2
    // + 18 = 288 characters.
    QStringList failures;
    for (const QString& file : c.files)
        failures << QStringLiteral("%1/%2: %3").arg(QLatin1String(SourceFolder), file, QLatin1String(Reason));
    // As the run reports them: its head line, then the failures, "..." for those not listed.
    QStringList lines { QCoreApplication::translate("Batching", "These files could not be processed:") };
    // mid() stops at the end of a shorter list, and line i of the message, counted from 1 after
    // the head line, belongs to failures[i - 1].
    lines += failures.mid(0, BatchFailureBox::ShownFailures);
    if (failures.size() > BatchFailureBox::ShownFailures)
        lines << QStringLiteral("...");

    BatchFailureBox box(window, lines.join(QLatin1Char('\n')), failures);
    box.show();
    ASSERT_TRUE(settleFramed(box)) << "never framed, or never still";
    QStringList faults;
    checkPlacement(box, "details hidden", faults);

    const QSize size = box.screen()->geometry().size();
    const QString picture = Nuvra::Test::testPath("screenshots", u"/batchfailurebox-")
        + QStringLiteral("%1x%2-%3-%4")
              .arg(size.width())
              .arg(size.height())
              .arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')), language);
    // save() does not create missing folders.
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    // Window 0 is the whole screen, so the picture includes the frame drawn by the window manager.
    EXPECT_TRUE(box.screen()->grabWindow(0).save(picture + QStringLiteral(".png")));

    // Every line the message shows is a failure's whole or its head and tail about an ellipsis.
    const QStringList shown = box.text().split(QLatin1Char('\n'));
    // Starts after the head line and stops at ShownFailures, which keeps the closing "..." line
    // out of the comparison.
    for (int i = 1; i < shown.size() && i <= failures.size() && i <= BatchFailureBox::ShownFailures; ++i) {
        const QString& line = shown[i];
        const qsizetype cut = line.indexOf(QChar(0x2026));
        const bool whole = line == failures[i - 1];
        // The ellipsis needs some text before it, and both sides must match the same failure; with
        // no ellipsis cut is -1 and this is false.
        const bool elided = cut > 0 && failures[i - 1].startsWith(line.left(cut))
            && failures[i - 1].endsWith(line.mid(cut + 1)) && line.mid(cut + 1).endsWith(QLatin1String(Reason));
        EXPECT_TRUE(whole || elided) << "line " << i << ": " << line.toStdString();
    }

    auto* details = box.findChild<QTextEdit*>();
    ASSERT_TRUE(details) << "no details area";
    QPushButton* toggle = nullptr;
    // Found by its role, as its caption may change with the language.
    for (QAbstractButton* button : box.buttons())
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            toggle = qobject_cast<QPushButton*>(button);
    ASSERT_TRUE(toggle) << "no button that shows the details";
    toggle->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->isVisible(); }, Nuvra::Test::FrameSettleMs));
    // Showing the details changes the box's layout, so its geometry has to come to rest again
    // before it is measured.
    ASSERT_TRUE(settleFramed(box));
    QTest::qWait(Nuvra::Test::FrameQuietMs);
    checkPlacement(box, "details shown", faults);
    EXPECT_TRUE(box.screen()->grabWindow(0).save(picture + QStringLiteral("-details.png")));

    // Soft wraps are not part of the plain text, so a failure wrapped over several rows is still
    // found as one string.
    const QString listed = details->toPlainText();
    for (const QString& failure : std::as_const(failures))
        if (!listed.contains(failure))
            faults << QStringLiteral("the details lack %1").arg(failure);
    // A maximum above 0 means that some row reaches past the visible width and was not wrapped.
    if (details->horizontalScrollBar()->maximum() > 0)
        faults << QStringLiteral("the details are %1 px wider than their area")
                      .arg(details->horizontalScrollBar()->maximum());
    const QRect area(details->mapTo(&box, QPoint(0, 0)), details->size());
    if (!box.rect().contains(area))
        faults << QStringLiteral("the details at %1 in a box of %2x%3")
                      .arg(rectText(area))
                      .arg(box.width())
                      .arg(box.height());
    EXPECT_TRUE(details->textInteractionFlags().testFlag(Qt::TextSelectableByMouse)) << "the list cannot be copied";
    // Faults from both states are gathered and reported together, so a misplaced box with hidden
    // details does not stop the check with them shown.
    EXPECT_EQ(faults.join(QStringLiteral("; ")).toStdString(), "");
    box.hide();
}

const FailureCase Cases[] = {
    { "240 characters", { asciiName(240) } },
    { "246 characters", { asciiName(246) } },
    { "250 characters", { asciiName(250) } },
    { "255 characters", { asciiName(255) } },
    { "240 CJK characters", { cjkName(240) } },
    { "three of 246 to 255 characters", { asciiName(246), cjkName(250), asciiName(255) } },
    { "twelve of 250 characters", repeated(asciiName(250), 12) },
};

// Seven cases in two languages make 14 tests.
INSTANTIATE_TEST_SUITE_P(Names, BatchFailureScreen,
    ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Values("en", "jp")),
    [](const ::testing::TestParamInfo<std::tuple<FailureCase, const char*>>& info) {
        // Test names may hold only letters, digits and underscores: "240 characters" with "en"
        // becomes "240_characters_en". The cast matters because isalnum is undefined for negative
        // values.
        std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace test_batchfailurebox
