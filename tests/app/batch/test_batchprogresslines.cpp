// The progress dialog's three lines in every language the program ships, in the program's style:
// each text the run sends shows whole, and the dialog is wide enough for the counts and the
// remaining time from its first show on (a window manager need not follow a shown dialog that
// grows); a picture in English and German.

#include "app/batch/batchprogressui.h"
#include "app/batch/batchthread.h"
#include "style/stylemanager.h"

#include "batchforms.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QTranslator>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>

#include <gtest/gtest.h>

namespace test_batchprogresslines {

using namespace Nuvra;

// What the run sends, in the order it sends it, with the longest values each line can take: the
// counts of a large run, each form of the remaining time, a path shortened to its longest.
struct Step
{
    const char* name;
    int line;
    QString text;
};

QList<Step> runSteps()
{
    const auto batching = [](const char* text) { return QCoreApplication::translate("Batching", text); };
    const QString path = QStringLiteral("/home/someone/Pictures/2026/holiday/by the sea/evening/IMG_0042.JPG");
    constexpr qint64 Minute = 60 * 1000;
    return {
        { "scanning", 1, batching("Scanning of folders") },
        { "first of few", 1, batching("Processing %1 of %2").arg(3).arg(5) },
        { "file", 3, path },
        { "seconds left", 2, BatchThread::timeRemainingText(20 * 1000, 2, 1) },
        { "many files", 1, batching("Processing %1 of %2").arg(99998).arg(99999) },
        { "minutes left", 2, BatchThread::timeRemainingText(59 * Minute + 59 * 1000, 2, 1) },
        { "hours left", 2, BatchThread::timeRemainingText(23 * 60 * Minute + 58 * Minute, 2, 1) },
        { "days left", 2, BatchThread::timeRemainingText(99 * 24 * 60 * Minute + 22 * 60 * Minute, 2, 1) },
    };
}

// A label whose text does not fit, or that reaches outside the dialog or into its neighbour.
QString clipped(const BatchProgressUI& dialog)
{
    const Ui::BatchProgressUIClass& form = dialog.form();
    QString out;
    for (const QLabel* label : { form.labelText1, form.labelText2, form.labelText3 }) {
        const QRect shown(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (label->contentsRect().width() < needed || !dialog.rect().contains(shown))
            out += QStringLiteral("%1 (%2 of %3 px at %4..%5 in %6) ")
                       .arg(label->objectName())
                       .arg(label->contentsRect().width())
                       .arg(needed)
                       .arg(shown.left())
                       .arg(shown.right())
                       .arg(dialog.width());
    }
    const QRect first(form.labelText1->mapTo(&dialog, QPoint(0, 0)), form.labelText1->size());
    const QRect second(form.labelText2->mapTo(&dialog, QPoint(0, 0)), form.labelText2->size());
    if (!form.labelText1->text().isEmpty() && !form.labelText2->text().isEmpty() && first.intersects(second))
        out += QStringLiteral("labelText1 runs into labelText2");
    return out;
}

class ProgressLines : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        // As the program shows the dialog: in its own style.
        static const bool styled = [] {
            Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")));
            return true;
        }();
        (void)styled;
        const QString code = QString::fromLatin1(GetParam());
        ASSERT_TRUE(m_translator.load(QStringLiteral(":/translate/Translations/lentiko_%1.qm").arg(code)))
            << "the embedded translation of " << GetParam();
        QCoreApplication::installTranslator(&m_translator);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    QTranslator m_translator;
};

TEST_P(ProgressLines, EveryTextOfTheRunShowsWhole)
{
    BatchProgressUI dialog;
    dialog.setWindowTitle(QStringLiteral("NUVRA Lentiko v.8.0 - [Strong]"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(clipped(dialog).toStdString(), "") << "before the run";
    for (const Step& step : runSteps()) {
        const int before = dialog.width();
        dialog.setLabelText(step.line, step.text);
        // The layout follows from the event loop, as it does while the run goes on.
        QTest::qWait(0);
        EXPECT_EQ(clipped(dialog).toStdString(), "")
            << GetParam() << ", " << step.name << ": " << step.text.toStdString();
        // Only a path, whose letters nobody knows beforehand, may still widen the dialog.
        if (step.line != 3) {
            EXPECT_EQ(dialog.width(), before) << GetParam() << ", " << step.name << ": " << step.text.toStdString();
        }
    }
    dialog.setLabelText(1, QCoreApplication::translate("BatchProgressUIClass", "Process is canceled, wait for end..."));
    dialog.setLabelText(2, QString());
    dialog.setLabelText(3, QString());
    QTest::qWait(0);
    EXPECT_EQ(clipped(dialog).toStdString(), "") << GetParam() << ", cancelled";
}

// The line of the walk, "Processing 3 of 5 Time remain: 20 sec", in English and German.
TEST_P(ProgressLines, Screenshot)
{
    const std::string code = GetParam();
    if (code != "en" && code != "de")
        return;
    BatchProgressUI dialog;
    dialog.setWindowTitle(QStringLiteral("NUVRA Lentiko v.8.0 - [Strong]"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.setLabelText(1, QCoreApplication::translate("Batching", "Processing %1 of %2").arg(3).arg(5));
    dialog.setLabelText(3, QStringLiteral("/home/someone/Pictures/2026/holiday/by the sea/evening/IMG_0042.JPG"));
    dialog.setLabelText(2, BatchThread::timeRemainingText(20 * 1000, 2, 1));
    dialog.form().progressBar->setValue(BatchProgressUI::BarRange * 3 / 5);
    QTest::qWait(0);
    EXPECT_EQ(clipped(dialog).toStdString(), "");
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(dialog.grab().save(Nuvra::Test::testPath("screenshots", u"/batch-progress-")
        + QString::fromStdString(code) + QStringLiteral(".png")));
}

// The languages of resources/translations/.
INSTANTIATE_TEST_SUITE_P(Shipped, ProgressLines, ::testing::Values("en", "de", "fr", "es", "it", "pt", "jp", "ru"));

} // namespace test_batchprogresslines
