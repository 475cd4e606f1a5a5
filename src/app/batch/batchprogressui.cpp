#include "app/batch/batchprogressui.h"

#include "app/batch/batchthread.h"
#include "base/progressdata.h"
#include "filedialogs/pathdisplay.h"
#include "gui/common/screenfit.h"
#include "style/styleicons.h"

#include "ui_batchprogressui.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QMessageBox>

#include <algorithm>
#include <initializer_list>

namespace Nuvra {

namespace {

// The widest the label asks to be for any of the texts with any digits in their numbers' places,
// measured as the label measures itself: every digit becomes the font's widest one.
int widestText(QLabel* label, std::initializer_list<QString> texts)
{
    const QFontMetrics metrics = label->fontMetrics();
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(digit);
    const QString kept = label->text();
    int widest = 0;
    for (QString text : texts) {
        for (QChar& c : text)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                c = widestDigit;
        label->setText(text);
        widest = std::max(widest, label->sizeHint().width());
    }
    label->setText(kept);
    return widest;
}

// A set minimum width stands in for the label's own minimum: a text wider than the one reserved
// for still widens the label.
void setLineText(QLabel* label, int reserved, const QString& text)
{
    label->setText(text);
    label->setMinimumWidth(std::max(reserved, label->sizeHint().width()));
}

// A question placed by the program, its frame centred on the frame of the window that asks it and
// kept inside that window's screen. A window manager left to place a dialog puts it where it likes
// (at the screen's corner when it has not framed the parent yet), and Qt's own centring leaves the
// title bar out.
class CentredQuestion final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override
    {
        // The box takes its final size here, before it is mapped.
        QMessageBox::showEvent(e);
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen* screen = over ? over->screen() : nullptr;
        if (!screen)
            return;
        const QMargins frame = GUI::expectedFrame(this);
        const QRect around = over->geometry().marginsAdded(GUI::expectedFrame(over));
        QRect outer(QPoint(), size().grownBy(frame));
        outer.moveCenter(around.center());
        setGeometry(
            GUI::fittedToScreen(outer.marginsRemoved(frame), frame, screen->availableGeometry(), size(), false));
    }
};

} // namespace

BatchProgressUI::BatchProgressUI(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::BatchProgressUIClass>())
{
    ui->setupUi(this);
    // New flags on a shown window make the window again: they are set before the first show,
    // so that the show event's call finds nothing to change.
    fix_dialog_window(this);
    GUI::keepOnScreen(this);
    m_timer.setInterval(TimerMs);
    m_timer.setSingleShot(false);
    ui->progressBar->setRange(0, BarRange);
    ui->progressBar->setValue(0);
    ui->labelIcon->setPixmap(Style::getAppIconPixmap(64, true));
    ui->labelText1->setText(QCoreApplication::translate("BatchProgressUIClass", "Preparing..."));
    ui->labelText2->clear();
    ui->labelText3->clear();
    reserveLineWidths();
    connect(&m_timer, &QTimer::timeout, this, &BatchProgressUI::updateProgress);
    connect(ui->btnCancel, &QPushButton::clicked, this, &BatchProgressUI::setCancel);
}

BatchProgressUI::~BatchProgressUI()
{
    m_timer.stop();
    m_timer.disconnect(this);
    ui->btnCancel->disconnect(this);
    m_progress = nullptr;
}

void BatchProgressUI::reserveLineWidths()
{
    // The fonts are the style's once polished.
    ensurePolished();
    const auto run = [](const char* text) { return QCoreApplication::translate("Batching", text); };
    const auto own = [](const char* text) { return QCoreApplication::translate("BatchProgressUIClass", text); };
    constexpr qint64 Second = 1000;
    constexpr qint64 Minute = 60 * Second;
    constexpr qint64 Hour = 60 * Minute;
    constexpr qint64 Day = 24 * Hour;
    // A run half done after this long has as long again to go: each form of the remaining time at
    // its widest.
    const auto left = [](qint64 ms) { return BatchThread::timeRemainingText(ms, 2, 1); };
    m_reserved[0] = widestText(ui->labelText1,
        { own("Preparing..."), run("Scanning of folders"),
            run("Processing %1 of %2").arg(WidestFileCount).arg(WidestFileCount),
            own("Process is canceled, wait for end...") });
    m_reserved[1] = widestText(ui->labelText2,
        { left(59 * Second), left(59 * Minute + 59 * Second), left(23 * Hour + 59 * Minute),
            left(WidestDaysLeft * Day + 23 * Hour) });
    // A path of average letters as long as the line keeps it.
    m_reserved[2] = widestText(ui->labelText3, { QString(FileLineLength, QLatin1Char('x')) });
    for (int line = 0; line < LineCount; ++line)
        setLineText(lineLabel(line + 1), m_reserved[line], lineLabel(line + 1)->text());
    // The remaining time keeps to the right edge within the width kept for its longest form.
    ui->labelText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QLabel* BatchProgressUI::lineLabel(int line) const
{
    switch (line) {
    case 1:
        return ui->labelText1;
    case 2:
        return ui->labelText2;
    case 3:
        return ui->labelText3;
    default:
        return nullptr;
    }
}

void BatchProgressUI::setProgressData(DataStorage::ProgressData* progress)
{
    m_progress = progress;
    if (!m_progress) {
        ui->progressBar->setValue(0);
        return;
    }
    m_progress->setBar(0, BarRange);
    ui->progressBar->setValue(m_progress->progressBarDone());
}

QString BatchProgressUI::shortenedPath(const QString& path)
{
    if (path.size() <= FileLineLength)
        return path;
    return QStringLiteral("%1...%2").arg(path.left(FileLineHead), path.right(FileLineTail));
}

void BatchProgressUI::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    fix_dialog_window(this);
    if (m_shown || !m_progress)
        return;
    m_shown = true;
    m_progress->reset();
    ui->progressBar->setValue(m_progress->progressBarDone());
    m_timer.start();
    emit processStarted();
}

void BatchProgressUI::updateProgress()
{
    if (!m_progress || m_progress->isCanceled()) {
        m_timer.stop();
        return;
    }
    ui->progressBar->setValue(m_progress->progressBarDone());
}

void BatchProgressUI::setLabelText(int line, const QString& text)
{
    // The batch thread makes the text and drops its own reference once the signal is queued; a
    // label that shared that block would free it on this thread in Qt's widgets, whose reference
    // counting the thread sanitizer cannot see. The labels keep a copy made here.
    const QString copy(text.constData(), text.size());
    if (QLabel* label = lineLabel(line))
        setLineText(label, m_reserved[line - 1], line == 3 ? shortenedPath(copy) : copy);
}

void BatchProgressUI::setCancel()
{
    if (!m_progress) {
        m_timer.stop();
        reject();
        return;
    }
    if (m_progress->isCanceled())
        return;
    const auto answer = QMessageBox::question(this, QCoreApplication::translate("BatchProgressUIClass", "Warning"),
        QCoreApplication::translate("BatchProgressUIClass", "Process will be canceled, you are assured ?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The run may have ended while the question was open.
    if (answer != QMessageBox::Yes || !m_progress || m_progress->isCanceled())
        return;
    ui->btnCancel->setEnabled(false);
    m_timer.stop();
    m_progress->setCanceled();
    setLineText(ui->labelText1, m_reserved[0],
        QCoreApplication::translate("BatchProgressUIClass", "Process is canceled, wait for end..."));
    setLineText(ui->labelText2, m_reserved[1], QString());
    setLineText(ui->labelText3, m_reserved[2], QString());
}

void BatchProgressUI::askReplace(const QStringList& paths)
{
    // Asked once the window manager has shown this window, so that the question opens over where
    // the window really is; the run asks as it starts, often before that.
    const QWindow* handle = windowHandle();
    if (isVisible() && handle && !handle->isExposed() && m_exposeWaits < ExposeWaits) {
        ++m_exposeWaits;
        QTimer::singleShot(TimerMs, this, [this, paths] { askReplace(paths); });
        return;
    }
    CentredQuestion box(QMessageBox::Question, QCoreApplication::translate("BatchProgressUIClass", "Warning"),
        QCoreApplication::translate(
            "BatchProgressUIClass", "Files already there that results would replace: %1. Replace them?")
            .arg(paths.size()),
        QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    box.setDetailedText(paths.join(QLatin1Char('\n')));
    const bool replace = box.exec() == QMessageBox::Yes;
    emit replaceAnswered(replace);
}

void BatchProgressUI::processFinished()
{
    m_finished = true;
    m_timer.stop();
    if (!m_progress || m_progress->isCanceled())
        reject();
    else
        accept();
}

void BatchProgressUI::closeEvent(QCloseEvent* e)
{
    if (m_progress && m_shown && !m_finished) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void BatchProgressUI::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void BatchProgressUI::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyReleaseEvent(e);
}

} // namespace Nuvra
