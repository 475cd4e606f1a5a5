#include "app/batch/batchprogressui.h"

#include "datastorage/base/progressdata.h"
#include "filedialogs/pathdisplay.h"
#include "style/styleicons.h"

#include "ui_batchprogressui.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMessageBox>

namespace Nuvra {

BatchProgressUI::BatchProgressUI(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::BatchProgressUIClass>())
{
    ui->setupUi(this);
    // New flags on a shown window make the window again: they are set before the first show,
    // so that the show event's call finds nothing to change.
    fix_dialog_window(this);
    m_timer.setInterval(TimerMs);
    m_timer.setSingleShot(false);
    ui->progressBar->setRange(0, BarRange);
    ui->progressBar->setValue(0);
    ui->labelIcon->setPixmap(Style::getAppIconPixmap(64, true));
    ui->labelText1->setText(QCoreApplication::translate("BatchProgressUIClass", "Preparing..."));
    ui->labelText2->clear();
    ui->labelText3->clear();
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
    switch (line) {
    case 1:
        ui->labelText1->setText(copy);
        break;
    case 2:
        ui->labelText2->setText(copy);
        break;
    case 3:
        ui->labelText3->setText(shortenedPath(copy));
        break;
    default:
        break;
    }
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
    ui->labelText1->setText(
        QCoreApplication::translate("BatchProgressUIClass", "Process is canceled, wait for end..."));
    ui->labelText2->clear();
    ui->labelText3->clear();
}

void BatchProgressUI::askReplace(const QStringList& paths)
{
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("BatchProgressUIClass", "Warning"),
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
