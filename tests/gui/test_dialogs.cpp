/*
 * Answers modal questions from within their own event loop and checks what the blocking calls
 * return. The question tests first arm a polling timer with whenModal, then call the function that
 * opens the dialog; the nested loop of that call runs the timer, which finds the dialog and
 * presses a button or key in it. This order is needed: with no timer armed, nothing would close
 * the dialog and the call would not return.
 */
#include "gui/dialogs/warningdlg.h"

#include "support/isolatedhome.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <functional>

namespace test_dialogs {

class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override { Nuvra::Test::ensureIsolatedGuiApplication(); }
};

// Acts on the modal dialog once it is up.
void whenModal(const std::function<void(QWidget*)>& action)
{
    // Lives on the heap because it has to outlast this function; it deletes itself after the first
    // dialog it meets.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            // Stopped before the action, so that an action that runs events cannot be started a
            // second time. deleteLater, as this lambda still runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

QPushButton* buttonWithText(QWidget* dialog, const QString& text)
{
    // The whole text must match, mnemonic ampersand included: "Save" would not find "&Save".
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

TEST_F(Dialogs, SaveChangesQuestionHasThreeDistinctAnswers)
{
    // Escape and closing the window must count as Cancel. Return goes to the widget that has the
    // focus when the dialog opens, so that row depends on the initial focus as well.
    const struct
    {
        const char* name;
        std::function<void(QWidget*)> answer;
        int expected;
    } cases[] = {
        { "save", [](QWidget* d) { buttonWithText(d, "&Save")->click(); }, QDialogButtonBox::Save },
        { "don't save", [](QWidget* d) { buttonWithText(d, "&Don't save")->click(); }, QDialogButtonBox::Discard },
        { "cancel", [](QWidget* d) { buttonWithText(d, "Cancel")->click(); }, QDialogButtonBox::Cancel },
        { "escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, QDialogButtonBox::Cancel },
        { "return", [](QWidget* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Return); }, QDialogButtonBox::Save },
        { "closed", [](QWidget* d) { d->close(); }, QDialogButtonBox::Cancel },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        whenModal(c.answer);
        EXPECT_EQ(Nuvra::GUI::askSaveChanges(nullptr, QStringLiteral("photo.jpg")), c.expected);
    }
}

TEST_F(Dialogs, SaveChangesQuestionNamesTheDocument)
{
    // An empty name drops the "to" part, but a name of three spaces is kept as it is, which gives
    // four spaces before the question mark.
    const struct
    {
        QString name;
        QString question;
    } cases[] = {
        { QString(), QStringLiteral("Do you want to save the changes?") },
        { QStringLiteral("   "), QStringLiteral("Do you want to save the changes to    ?") },
        { QStringLiteral("a.png"), QStringLiteral("Do you want to save the changes to a.png?") },
    };
    for (const auto& c : cases) {
        QString shown;
        whenModal([&shown](QWidget* d) {
            // The last label found wins, so the dialog's last QLabel has to be the one with the
            // question.
            for (QLabel* label : d->findChildren<QLabel*>())
                shown = label->text();
            d->close();
        });
        Nuvra::GUI::askSaveChanges(nullptr, c.name);
        EXPECT_EQ(shown, c.question);
    }
}

TEST_F(Dialogs, WarningDialogAnswersYesNoOrNothing)
{
    // Escape gives 0, which keeps "no answer" apart from an explicit No.
    const struct
    {
        const char* name;
        std::function<void(QWidget*)> answer;
        int expected;
    } cases[] = {
        { "yes", [](QWidget* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Yes)->click(); },
            QDialogButtonBox::Yes },
        { "no", [](QWidget* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::No)->click(); },
            QDialogButtonBox::No },
        { "escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        whenModal([&c, &title](QWidget* d) {
            // Read before the answer, which closes the dialog.
            title = d->windowTitle();
            c.answer(d);
        });
        EXPECT_EQ(WarningDlg::MsgBox(nullptr, QStringLiteral("Start cropping?"), QStringLiteral("Crop")), c.expected);
        EXPECT_EQ(title, QStringLiteral("Crop"));
    }
}

TEST_F(Dialogs, WarningDialogIsAtLeastItsMinimumWidth)
{
    WarningDlg shortMessage;
    EXPECT_EQ(shortMessage.width(), WarningDlg::MinimumWidth);
    EXPECT_EQ(shortMessage.windowFlags(), Nuvra::GUI::QuestionWindowFlags);
    EXPECT_EQ(shortMessage.windowTitle(), QStringLiteral("WarningDlg"));
}

} // namespace test_dialogs
