// The batch command: the batch dialog, the run on its worker with the progress dialog, and the
// run's error text or end report afterwards. The open document, the mode and its presets stay as
// they were.

#include "app/mainwindow/pluginui.h"

#include "app/batch/batchprogressui.h"
#include "app/batch/batchui.h"
#include "app/batch/lentikobatchthread.h"
#include "app/mainwindow/batchfailurebox.h"
#include "filtercores/modes/presetsproxy.h"
#include "filters/focus/bluriris.h"
#include "filters/focus/tiltshift.h"
#include "platform/appvars.h"
#include "platform/tsanannotate.h"
#include "workspace/workspacefilter.h"

#include "ui_pluginui.h"

#include <QtCore/QEventLoop>
#include <QtWidgets/QComboBox>

namespace Nuvra {

namespace {

// The focus mode's record as the batch text: its lens values and the markup where it lies now.
template <class Focus, auto Markup> QString focusParamText(const SmartPtr<Document::WorkSpaceFilter>& filter)
{
    auto* focus = dynamic_cast<Focus*>(filter.get());
    if (!focus)
        return QString();
    typename Focus::sParams params;
    params.lens = focus->UiParams();
    params.*Markup = focus->MarkupTool().GetParams();
    return params.asString();
}

} // namespace

void PluginUI::showBatch()
{
    const int mode = m_currentMode;
    const SmartPtr<Document::WorkSpaceFilter>& filter = modeFilter(mode);
    auto* presets = dynamic_cast<PresetsProxy*>(filter.get());

    auto dialog = std::make_unique<BatchUI>(this);
    const int modeIndex = ui->modeCombo->findData(mode);
    dialog->setWindowTitle(QStringLiteral("%1 (%2)").arg(dialog->windowTitle(), ui->modeCombo->itemText(modeIndex)));
    QList<BasePreset> list;
    if (presets) {
        list = presets->px_presets();
        for (const BasePreset& preset : list)
            dialog->presetNames.append(preset.name);
        const int current = presets->px_currentPreset();
        dialog->selectedPreset = current >= 0 && current < list.size() ? current : 0;
    }
    if (dialog->exec() != QDialog::Accepted)
        return;

    auto thread = std::make_unique<LentikoBatchThread>();
    thread->sourceFolder = dialog->sourceFolder();
    thread->targetFolder = dialog->targetFolder();
    thread->recursive = dialog->recursive();
    thread->saveMode = dialog->saveMode();
    thread->mode = mode;
    const int chosen = dialog->selectedPreset;
    if (chosen >= 0 && chosen < list.size())
        thread->preset = list[chosen];
    if (mode == LentikoBatchThread::ModeTiltShift)
        thread->paramText
            = focusParamText<Document::Filters::TiltShift, &Document::Filters::TiltShiftParams::band>(filter);
    else if (mode == LentikoBatchThread::ModeIrisBlur)
        thread->paramText
            = focusParamText<Document::Filters::BlurIris, &Document::Filters::BlurIrisParams::iris>(filter);
    // The worker never reads the settings store: the formats' stored choices are taken here.
    thread->readSaveSettings();

    auto progress = std::make_unique<BatchProgressUI>(this);
    progress->setWindowTitle(QStringLiteral("%1 %2 v.%3 - [%4]")
                                 .arg(AppVars::companyName(), AppVars::applicationName(), AppVars::applicationVersion(),
                                     thread->preset.name));
    progress->setProgressData(&thread->progress);
    const QMetaObject::Connection connections[] = {
        connect(progress.get(), &BatchProgressUI::processStarted, thread.get(), [t = thread.get()] { t->start(); }),
        connect(thread.get(), &QThread::finished, progress.get(), &BatchProgressUI::processFinished),
        connect(thread.get(), &BatchThread::setLabelText, progress.get(), &BatchProgressUI::setLabelText),
        connect(thread.get(), &BatchThread::replaceQuestion, progress.get(), &BatchProgressUI::askReplace),
        connect(progress.get(), &BatchProgressUI::replaceAnswered, thread.get(), &BatchThread::answerReplace,
            Qt::DirectConnection),
    };
    progress->exec();
    for (const QMetaObject::Connection& connection : connections)
        disconnect(connection);
    // The dialog closes on the run's end; should it have closed otherwise, the run is cancelled
    // and its end awaited without blocking the window.
    if (!thread->isFinished()) {
        QEventLoop loop;
        connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        thread->setCancel();
        if (!thread->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    NUVRA_TSAN_ACQUIRE(thread.get()); // the run's results, handed over by its end

    const qsizetype shown = BatchFailureBox::ShownFailures;
    const bool cut = thread->failedFiles.size() > shown || thread->leftOutFiles.size() > shown;
    if (!thread->errorText.isEmpty()) {
        BatchFailureBox box(
            this, cut ? thread->report(shown) : thread->errorText, thread->failedFiles + thread->leftOutFiles);
        box.exec();
    } else if (const QString done = thread->endReport(cut ? shown : -1); !done.isEmpty()) {
        // Every file of the run was saved: what was left out is said, as no warning.
        BatchFailureBox box(this, done, thread->leftOutFiles, titlePrefix());
        box.exec();
    }
    progress.reset();
    thread.reset();
    dialog.reset();
}

} // namespace Nuvra
