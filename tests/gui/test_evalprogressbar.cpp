/*
 * Checks a progress panel that polls a progress record by timer while it is shown. The tests
 * change the ProgressData, send show and hide events to the panel directly and read the result
 * from its child widgets; where a poll is expected, processUntil runs the event loop. The record
 * is declared before the panel that gets its address, so it is destroyed after it. Tests of the
 * button role, the signals and the translation work without a record.
 */
#include "gui/progress/evalprogressbar.h"

#include "support/guiapplication.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QTranslator>
#include <QtGui/QShowEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace test_evalprogressbar {

using Nuvra::DataStorage::ProgressData;
using Nuvra::Document::EvalProgressBar;

class EvalProgress : public ::testing::Test
{
protected:
    void SetUp() override { Nuvra::Test::ensureGuiApplication(); }

    // Children are looked up by object name, so these names are part of what the form must keep;
    // an unknown name gives nullptr.
    static QProgressBar* bar(EvalProgressBar& panel) { return panel.findChild<QProgressBar*>("progressBar"); }
    static QPushButton* button(EvalProgressBar& panel, const char* name) { return panel.findChild<QPushButton*>(name); }
    // The events the progress host's showing and hiding delivers; a real show would load the
    // fonts, whose library keeps allocations that the leak checker reports.
    static void show(EvalProgressBar& panel)
    {
        // sendEvent runs the handler before it returns, so its effects can be checked at once. The
        // panel itself still counts as hidden, as no real show takes place.
        QShowEvent event;
        QCoreApplication::sendEvent(&panel, &event);
    }
    static void hide(EvalProgressBar& panel)
    {
        QHideEvent event;
        QCoreApplication::sendEvent(&panel, &event);
    }
    static qsizetype timers(EvalProgressBar& panel)
    {
        // Counts timers registered on the panel object itself. A QTimer child would be registered
        // under its own address and not show up here.
        return QAbstractEventDispatcher::instance()->registeredTimers(&panel).size();
    }
    // A flat record at done / 4 of its estimate.
    static void setQuarters(ProgressData& progress, int done)
    {
        // addDone adds to what is already done: with an estimate of 4, three calls with 1 take a
        // bar of 1000 units to 250, 500 and 750.
        progress.setEstimate(4);
        progress.addDone(done);
    }
    static bool processUntil(const std::function<bool()>& condition)
    {
        // Five seconds is the limit for a failure, not the usual wait: the loop ends as soon as
        // the condition holds.
        QDeadlineTimer deadline(5000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }
};

TEST_F(EvalProgress, TheFormAndItsStartState)
{
    ProgressData progress(true);
    EvalProgressBar panel(&progress, nullptr);
    EXPECT_EQ(panel.objectName(), "EvalProgressBar");
    EXPECT_EQ(panel.size(), QSize(395, 46));
    EXPECT_EQ(panel.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(panel.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(panel.autoFillBackground());
    EXPECT_EQ(panel.backgroundRole(), QPalette::Window);

    auto* layout = qobject_cast<QHBoxLayout*>(panel.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->objectName(), "horizontalLayout");
    EXPECT_EQ(layout->spacing(), 2);
    EXPECT_EQ(layout->contentsMargins(), QMargins(1, 1, 1, 1));
    // An assertion that ends the test, because itemAt gives nullptr past the end and the lines
    // below dereference its result.
    ASSERT_EQ(layout->count(), 3);
    EXPECT_EQ(layout->itemAt(0)->widget(), bar(panel));
    EXPECT_EQ(layout->itemAt(1)->widget(), button(panel, "buttonCommit"));
    EXPECT_EQ(layout->itemAt(2)->widget(), button(panel, "buttonCancel"));

    EXPECT_EQ(bar(panel)->maximum(), 1000);
    EXPECT_FALSE(bar(panel)->isTextVisible());
    EXPECT_EQ(bar(panel)->value(), 0);
    EXPECT_TRUE(button(panel, "buttonCommit")->isHidden());
    EXPECT_EQ(button(panel, "buttonCancel")->text(), "Cancel");
    EXPECT_EQ(panel.buttonRole(), EvalProgressBar::CancelButton);
    // The record reports in the bar's units.
    EXPECT_EQ(progress.barBase(), 0);
    EXPECT_EQ(progress.barRange(), 1000);
}

TEST_F(EvalProgress, PollsTheRecordExactlyWhileShown)
{
    ProgressData progress(true);
    setQuarters(progress, 1);
    EvalProgressBar panel(&progress, nullptr);
    EXPECT_EQ(timers(panel), 0);

    show(panel);
    EXPECT_EQ(bar(panel)->value(), 250) << "the value is taken on show";
    show(panel);
    EXPECT_EQ(timers(panel), 1) << "showing twice starts one timer";

    // Two of four parts are 500 of 1000. The bar learns of it from a poll, so the event loop has
    // to run first.
    progress.addDone(1);
    EXPECT_TRUE(processUntil([&] { return bar(panel)->value() == 500; }));

    hide(panel);
    EXPECT_EQ(timers(panel), 0);
    // The record moves on to three of four while the panel is hidden. The bar must stay at 500
    // until the next show, which takes 750 at once without waiting for a timer.
    progress.addDone(1);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 3 * EvalProgressBar::PollIntervalMs);
    EXPECT_EQ(bar(panel)->value(), 500) << "a hidden bar does not poll";

    show(panel);
    EXPECT_EQ(bar(panel)->value(), 750);
    EXPECT_EQ(timers(panel), 1);
}

TEST_F(EvalProgress, WithoutARecordItShowsTheBusyIndicatorAndNeverPolls)
{
    EvalProgressBar panel(nullptr, nullptr);
    show(panel);
    // A QProgressBar whose minimum and maximum are both 0 draws a moving busy indicator instead of
    // a share.
    EXPECT_EQ(bar(panel)->minimum(), 0);
    EXPECT_EQ(bar(panel)->maximum(), 0);
    EXPECT_EQ(timers(panel), 0);
}

TEST_F(EvalProgress, TheButtonRoleDecidesTextVisibilityAndWhetherAClickCancels)
{
    struct Case
    {
        const char* name;
        EvalProgressBar::ButtonRole role;
        bool shown;
        const char* text;
        int cancels;
    };
    const Case cases[] = {
        { "no button", EvalProgressBar::NoButton, false, "???", 0 },
        { "stop", EvalProgressBar::StopButton, true, "Stop", 1 },
        { "cancel", EvalProgressBar::CancelButton, true, "Cancel", 1 },
    };
    EvalProgressBar panel(nullptr, nullptr);
    QSignalSpy canceled(&panel, &EvalProgressBar::Canceled);
    for (const Case& c : cases) {
        // The spy lives through all rows; without this the counts would add up.
        canceled.clear();
        panel.setButtonRole(c.role);
        EXPECT_EQ(panel.buttonRole(), c.role) << c.name;
        // isHidden, not isVisible: the panel is never shown, so isVisible would be false for its
        // children whatever the role.
        EXPECT_EQ(!button(panel, "buttonCancel")->isHidden(), c.shown) << c.name;
        EXPECT_EQ(button(panel, "buttonCancel")->text(), c.text) << c.name;
        // Called directly, so that the role alone decides whether Canceled is sent, even where the
        // button is hidden.
        panel.buttonClick();
        EXPECT_EQ(canceled.count(), c.cancels) << c.name;
    }
}

TEST_F(EvalProgress, TheButtonsEmitTheirSignals)
{
    EvalProgressBar panel(nullptr, nullptr);
    QSignalSpy canceled(&panel, &EvalProgressBar::Canceled);
    QSignalSpy commited(&panel, &EvalProgressBar::Commited);
    button(panel, "buttonCancel")->click();
    // This button starts hidden, but click() works all the same, as it asks whether a button is
    // enabled and not whether it is visible.
    button(panel, "buttonCommit")->click();
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(commited.count(), 1);
}

// Knows two button texts and gives a null string for anything else, on which Qt falls back to the
// source text. Since context and disambiguation must match too, a change of either in the panel
// leaves the English text and fails the test.
class GermanTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        if (QByteArray(context) != "EvalProgressBar" || QByteArray(disambiguation) != "progress bar button")
            return {};
        if (QByteArray(source) == "Cancel")
            return "Abbrechen";
        if (QByteArray(source) == "Stop")
            return "Anhalten";
        return {};
    }
    // A QTranslator without a loaded file counts as empty, and installTranslator then sends no
    // language change event. The texts here are in the code, so it must say otherwise.
    bool isEmpty() const override { return false; }
};

TEST_F(EvalProgress, RetranslatingGivesTheButtonTextInTheNewLanguage)
{
    EvalProgressBar panel(nullptr, nullptr);
    GermanTranslator german;
    QCoreApplication::installTranslator(&german);
    panel.retranslateUi();
    // Both texts are read while the translator is installed: the first comes from retranslateUi,
    // the second from the role change after it. It is removed before the checks, so later tests
    // see the source texts.
    const QString cancel = button(panel, "buttonCancel")->text();
    panel.setButtonRole(EvalProgressBar::StopButton);
    const QString stop = button(panel, "buttonCancel")->text();
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(cancel, "Abbrechen");
    EXPECT_EQ(stop, "Anhalten");
}

} // namespace test_evalprogressbar
