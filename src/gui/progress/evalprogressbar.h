#pragma once

// The small panel that a running computation shows over the image window: a bar that follows a
// progress record and a button with which the user cancels or stops the computation. The bar
// polls the record every 50 ms while it is shown; the record is written by worker threads and
// read under its own lock. The bar never sets the cancel flag: whoever receives Canceled() does.
// GUI thread only.

#include "base/progressdata.h"

#include <QtWidgets/QWidget>

class Ui_EvalProgressBar;

namespace Nuvra::Document {

class EvalProgressBar : public QWidget
{
    Q_OBJECT

public:
    // What the cancel button offers; NoButton hides it.
    enum ButtonRole : int { NoButton = 0, CancelButton = 1, StopButton = 2 };

    static constexpr int PollIntervalMs = 50;

    // Without a record the bar shows the busy indicator and never polls. The record (not owned)
    // has its bar range set to the bar's and must outlive the bar.
    explicit EvalProgressBar(DataStorage::ProgressData* progress, QWidget* parent = nullptr);
    ~EvalProgressBar() override;

    ButtonRole buttonRole() const noexcept { return m_buttonRole; }
    void setButtonRole(ButtonRole role);

signals:
    void Canceled();
    void Commited();

public slots:
    void retranslateUi();
    // Emits Canceled() unless the role is NoButton.
    void buttonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timer = -1;
    DataStorage::ProgressData* m_progress;
    Ui_EvalProgressBar* m_form;
    ButtonRole m_buttonRole = CancelButton;
};

} // namespace Nuvra::Document
