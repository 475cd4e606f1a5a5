#include "app/mainwindow/exitsettings.h"

#include "gui/common/screenfit.h"
#include "platform/applicationsettings.h"
#include "platform/settingsstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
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

// A window-modal box that the user cannot close: the end of the wait does.
class WaitingBox : public QDialog
{
public:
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
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        auto* column = new QVBoxLayout;
        column->addWidget(label);
        column->addWidget(busy);
        auto* row = new QHBoxLayout(this);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addLayout(column, 1);
    }
    void reject() override { }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

private:
    static constexpr int TextWidthChars = 50;
};

QWidget* showWaiting(QWidget* window, const QString& file)
{
    auto* box = new WaitingBox(window,
        QCoreApplication::translate("ExitSettings",
            "Another program is using the settings file %1. The settings are saved as soon as it lets go of the "
            "file; the program waits up to %2 seconds.")
            .arg(file)
            .arg(ExitSettings::LockWaitMs / MsPerSecond));
    GUI::keepOnScreen(box);
    box->show();
    return box;
}

QString notWrittenText(Platform::SettingsStore::Outcome outcome, const QString& file)
{
    if (outcome == Platform::SettingsStore::Outcome::LockHeld)
        return QCoreApplication::translate("ExitSettings",
            "The settings could not be saved: another program held the settings file %1 for %2 seconds. The "
            "window's size and place and the other changes of this session were not saved.")
            .arg(file)
            .arg(ExitSettings::LockWaitMs / MsPerSecond);
    return QCoreApplication::translate("ExitSettings",
        "The settings could not be saved to the settings file %1; the log says why. Changes of this session are "
        "lost.")
        .arg(file);
}

void tellNotWritten(QWidget* window, const QString& text, const std::function<void()>& then)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("ExitSettings", "Settings Not Saved"),
        text, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("settingsNotWritten"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setWindowModality(Qt::WindowModal);
    GUI::keepOnScreen(box);
    QObject::connect(box, &QDialog::finished, window, [then] { then(); });
    box->open();
}

} // namespace

void ExitSettings::write(QWidget* window, std::function<void()> then)
{
    auto* store = dynamic_cast<Platform::SettingsStore*>(&Platform::ApplicationSettings::store());
    if (!store) {
        // After the close that asked, as when there is a write to wait for.
        QTimer::singleShot(0, window, std::move(then));
        return;
    }
    const QString file = store->filePath();
    auto waiting = std::make_shared<QPointer<QWidget>>();
    QPointer<QTimer> shower = new QTimer(window);
    shower->setSingleShot(true);
    QObject::connect(
        shower, &QTimer::timeout, window, [window, file, waiting] { *waiting = showWaiting(window, file); });
    shower->start(ShowWaitingAfterMs);
    store->writeAllThen(LockWaitMs,
        [guard = QPointer<QWidget>(window), shower, waiting, file, then = std::move(then)](
            Platform::SettingsStore::Outcome outcome) {
            if (!guard)
                return;
            delete shower.data();
            delete waiting->data();
            if (outcome == Platform::SettingsStore::Outcome::Written)
                then();
            else
                tellNotWritten(guard, notWrittenText(outcome, file), then);
        });
}

} // namespace Nuvra
