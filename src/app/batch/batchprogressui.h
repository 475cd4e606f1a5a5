#pragma once

// The progress dialog of a batch run: starts the run when it first shows, polls the run's progress
// record, shows its three text lines, offers a cancel that asks first, and closes itself when the
// run ends. Escape does not close it: only the end of the run does.
//
// The lines are as wide as the longest texts the run sends, in the language of the moment, from
// before the first show on: a shown window grows only as far as the window manager follows, so
// the dialog never relies on growing once the run has begun.

#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

#include <memory>

class QLabel;

namespace Ui {
class BatchProgressUIClass;
}

namespace Nuvra::DataStorage {
class ProgressData;
}

namespace Nuvra {

class BatchProgressUI : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TimerMs = 50;
    static constexpr int BarRange = 10000;
    // The file line keeps its head and tail within this many characters.
    static constexpr int FileLineLength = 60;
    static constexpr int FileLineHead = 20;
    static constexpr int FileLineTail = 37;
    // The widest counts and remaining times a run's lines are sized for: a run of this many files,
    // and this many days left.
    static constexpr int WidestFileCount = 99999;
    static constexpr int WidestDaysLeft = 99;

    explicit BatchProgressUI(QWidget* parent = nullptr);
    ~BatchProgressUI() override;

    Ui::BatchProgressUIClass& form() const { return *ui; }
    const QTimer& timer() const noexcept { return m_timer; }
    // Not owned: the run's record, which outlives the dialog.
    void setProgressData(DataStorage::ProgressData* progress);
    // The file line as it shows: a long path keeps its first and last characters.
    static QString shortenedPath(const QString& path);

public slots:
    void setLabelText(int line, const QString& text);
    void processFinished();
    // Asks whether the run may replace the files that its results would replace, centred on this
    // window; replaceAnswered gets the choice (true: replace, false: keep them).
    void askReplace(const QStringList& paths);

signals:
    void processStarted();
    void replaceAnswered(bool replace);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    // The window manager's close is refused while the run goes on.
    void closeEvent(QCloseEvent* e) override;

private slots:
    void updateProgress();
    void setCancel();

private:
    static constexpr int LineCount = 3;
    // How many timer steps the replace question waits for this window to be shown at most.
    static constexpr int ExposeWaits = 40;

    // The label of line 1, 2 or 3; null for another number.
    QLabel* lineLabel(int line) const;
    void reserveLineWidths();

    bool m_shown = false;
    bool m_finished = false;
    int m_exposeWaits = 0;
    DataStorage::ProgressData* m_progress = nullptr;
    QTimer m_timer;
    // The width each line keeps for the longest text it is known to show.
    int m_reserved[LineCount] = {};
    std::unique_ptr<Ui::BatchProgressUIClass> ui;
};

} // namespace Nuvra
