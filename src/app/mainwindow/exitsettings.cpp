/*
 * Races a background write of the settings against a short timer, so that the window hears of the
 * wait only when it lasts. The timer's slot puts up the waiting box; the store's callback removes
 * both the timer and the box, then either goes on with the exit or opens a message whose closing
 * goes on with it. The box is made after the callback has been handed over, so the two share it
 * through a pointer that both hold. Everything shown is a child of the window and goes with it,
 * and the callback then does nothing.
 */
#include "app/mainwindow/exitsettings.h"

#include "gui/common/screenfit.h"
#include "platform/applicationsettings.h"
#include "platform/settingsstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStyle>

#include <memory>

namespace Nuvra {

namespace {

constexpr int MsPerSecond = 1000;
// A path longer than a box's text is wide is shortened in its middle, so that the box stays on the
// screen: a folder name without a break cannot wrap.
constexpr int PathWidthChars = 70;

QString shown(const QString& path, const QWidget* window)
{
    // The limit is in pixels of the window's font: at an average character width of 7 pixels a
    // path keeps 490, and a shorter one comes back unchanged.
    const QFontMetrics metrics(window->font());
    return metrics.elidedText(path, Qt::ElideMiddle, metrics.averageCharWidth() * PathWidthChars);
}

// The longest the exit waits for the writer: its wait for the lock, then the time it may take past
// it before its file system counts as stalled.
constexpr int longestWaitSeconds()
{
    // The milliseconds are added before the division, so that two part seconds can make a whole
    // one; what is left over is cut. With a grace of 2500 ms, 15000 + 2500 would give 17.
    return (ExitSettings::LockWaitMs + Platform::SettingsStore::StallGraceMs) / MsPerSecond;
}

// A window-modal box that the user cannot close: the end of the wait does.
class WaitingBox : public QDialog
{
public:
    // The box has no button, and its owner ends it by deleting it, which goes through neither
    // reject() nor closeEvent().
    WaitingBox(QWidget* window, const QString& text)
        : QDialog(window)
    {
        setObjectName(QStringLiteral("settingsWaiting"));
        setWindowTitle(QCoreApplication::translate("ExitSettings", "Saving Settings"));
        setWindowModality(Qt::WindowModal);
        auto* icon = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(side));
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("text"));
        label->setWordWrap(true);
        label->setMinimumWidth(fontMetrics().averageCharWidth() * TextWidthChars);
        auto* busy = new QProgressBar(this);
        // Equal minimum and maximum make Qt draw a moving busy bar: how far the wait has come is
        // not known.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        auto* column = new QVBoxLayout;
        column->addWidget(label);
        column->addWidget(busy);
        auto* row = new QHBoxLayout(this);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addLayout(column, 1);
    }
    // QDialog turns the Escape key into reject(), which would hide the box while the write is
    // still going on.
    void reject() override { }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

private:
    static constexpr int TextWidthChars = 50;
};

// Returns at once with the box shown; the window owns it, and the caller keeps the pointer to
// delete it early.
QWidget* showWaiting(QWidget* window, const QString& file)
{
    auto* box = new WaitingBox(window,
        QCoreApplication::translate("ExitSettings",
            "The settings file %1 cannot be written yet: another program may be using it, or its folder does not "
            "answer. The settings are saved as soon as it can be written; the program waits up to %2 seconds.")
            .arg(shown(file, window))
            .arg(longestWaitSeconds()));
    GUI::keepOnScreen(box);
    box->show();
    return box;
}

// Picks the message for an outcome other than Written. The holder is used for LockHeld alone, and
// the times differ: a held lock names the 15 seconds of LockWaitMs, a stalled folder the whole
// bound with the grace.
QString notWrittenText(
    Platform::SettingsStore::Outcome outcome, const QString& path, const QString& holder, const QWidget* window)
{
    using Outcome = Platform::SettingsStore::Outcome;
    const QString file = shown(path, window);
    // The writer writes each change after the turn of the loop that made it: what went before the
    // last write is in the file.
    if (outcome == Outcome::LockHeld)
        return QCoreApplication::translate("ExitSettings",
            "The last changes could not be saved yet: another program held the settings file %1 for %2 seconds "
            "(%3). The changes made since the settings were last saved, the window's size and place among them, "
            "are not in the file; the program tries once more as it ends, and the log says so if that fails too.")
            .arg(file)
            .arg(ExitSettings::LockWaitMs / MsPerSecond)
            .arg(holder);
    if (outcome == Outcome::Stalled)
        return QCoreApplication::translate("ExitSettings",
            "The last changes could not be saved: the folder of the settings file %1 did not answer for %2 seconds "
            "(a network or other mounted folder that hangs). The changes made since the settings were last saved, "
            "the window's size and place among them, are lost.")
            .arg(file)
            .arg(longestWaitSeconds());
    // The remaining outcomes have no cause to name here, so the text points to the log.
    return QCoreApplication::translate("ExitSettings",
        "The last changes could not be saved to the settings file %1; the log says why. The changes made since the "
        "settings were last saved, the window's size and place among them, are lost.")
        .arg(file);
}

// Does not block: open() returns while the box is up, and the exit goes on from the finished
// signal. That is why the box is on the heap and deletes itself on closing.
void tellNotWritten(QWidget* window, const QString& text, const std::function<void()>& then)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("ExitSettings", "Settings Not Saved"),
        text, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("settingsNotWritten"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setWindowModality(Qt::WindowModal);
    GUI::keepOnScreen(box);
    // finished comes however the box is closed, by its button or by Escape. With the window as
    // context the connection ends with the window, so `then` cannot run after it.
    QObject::connect(box, &QDialog::finished, window, [then] { then(); });
    box->open();
}

} // namespace

void ExitSettings::write(QWidget* window, std::function<void()> then)
{
    Platform::SettingsStore* store = &Platform::ApplicationSettings::store();
    const QString file = store->filePath();
    // The box does not exist yet when the callback is made, so both lambdas share this holder. The
    // QPointer in it stays null until the timer fires and turns null again if the window deletes
    // the box.
    auto waiting = std::make_shared<QPointer<QWidget>>();
    QPointer<QTimer> shower = new QTimer(window);
    shower->setSingleShot(true);
    QObject::connect(
        shower, &QTimer::timeout, window, [window, file, waiting] { *waiting = showWaiting(window, file); });
    shower->start(ShowWaitingAfterMs);
    store->writeAllThen(LockWaitMs,
        [guard = QPointer<QWidget>(window), store, shower, waiting, file, then = std::move(then)](
            Platform::SettingsStore::Outcome outcome) {
            // The window took the timer and the box with it as its children, so nothing is left to
            // remove.
            if (!guard)
                return;
            // The timer goes first, so that it cannot open a box once the wait is over. A write
            // that ends after 300 ms finds the box pointer null, and deleting null does nothing;
            // one that ends after 2 seconds removes the box here, before another message can open
            // over it.
            delete shower.data();
            delete waiting->data();
            if (outcome == Platform::SettingsStore::Outcome::Written)
                then();
            else
                tellNotWritten(guard, notWrittenText(outcome, file, store->lockHolder(), guard), then);
        });
}

} // namespace Nuvra
