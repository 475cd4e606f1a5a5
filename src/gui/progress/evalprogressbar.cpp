/*
 * Shows a computation's progress by polling its record on a timer that runs just between showing
 * and hiding. Button clicks leave as the signals Canceled and Commited, and nothing here stops the
 * computation itself. The role decides the cancel button's caption and visibility; the commit
 * button is hidden from the start and no role brings it back.
 */
#include "gui/progress/evalprogressbar.h"

#include "ui_evalprogressbar.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QShowEvent>

namespace Nuvra::Document {

EvalProgressBar::EvalProgressBar(DataStorage::ProgressData* progress, QWidget* parent)
    : QWidget(parent)
    , m_progress(progress)
    , m_form(new Ui_EvalProgressBar)
{
    m_form->setupUi(this);
    m_form->buttonCommit->hide();
    retranslateUi();
    // An explicit hide keeps the panel out of sight when its parent is shown; the owner has to
    // show it.
    hide();

    setCursor(Qt::ArrowCursor);
    // A child widget is otherwise transparent, and what lies beneath would show through.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    QProgressBar* bar = m_form->progressBar;
    bar->setValue(0);
    if (m_progress)
        m_progress->setBar(bar->minimum(), bar->maximum() - bar->minimum());
    else
        bar->setRange(0, 0); // the busy indicator

    connect(m_form->buttonCancel, &QPushButton::clicked, this, &EvalProgressBar::Canceled);
    connect(m_form->buttonCommit, &QPushButton::clicked, this, &EvalProgressBar::Commited);
}

EvalProgressBar::~EvalProgressBar()
{
    // Frees just the struct of pointers; the widgets are children of this one and go with it.
    delete m_form;
}

void EvalProgressBar::setButtonRole(ButtonRole role)
{
    if (role == m_buttonRole)
        return;
    m_buttonRole = role;
    m_form->buttonCancel->setVisible(role != NoButton);
    retranslateUi();
}

void EvalProgressBar::retranslateUi()
{
    const char* context = "EvalProgressBar";
    const char* disambiguation = "progress bar button";
    QString cancelText;
    switch (m_buttonRole) {
    case StopButton:
        cancelText = QCoreApplication::translate(context, "Stop", disambiguation);
        break;
    case CancelButton:
        cancelText = QCoreApplication::translate(context, "Cancel", disambiguation);
        break;
    default:
        // NoButton ends here; the caption is not seen, as setButtonRole hides the button.
        cancelText = QStringLiteral("???");
        break;
    }
    m_form->buttonCancel->setText(cancelText);
    m_form->buttonCommit->setText(QCoreApplication::translate(context, "Stop", disambiguation));
}

void EvalProgressBar::buttonClick()
{
    if (m_buttonRole != NoButton)
        emit Canceled();
}

void EvalProgressBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // -1 means no timer, so a repeated show event starts no second one. The value is read at once
    // rather than after the first 50 ms.
    if (m_timer == -1 && m_progress) {
        m_form->progressBar->setValue(m_progress->progressBarDone());
        m_timer = startTimer(PollIntervalMs);
    }
}

void EvalProgressBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_timer != -1)
        killTimer(m_timer);
    m_timer = -1;
}

void EvalProgressBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer && m_progress)
        m_form->progressBar->setValue(m_progress->progressBarDone());
    else
        QWidget::timerEvent(event);
}

} // namespace Nuvra::Document
