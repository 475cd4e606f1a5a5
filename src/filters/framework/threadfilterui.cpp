/*
 * Accepts or refuses a workspace by its one active layer, then ties the worker to the workspace
 * connection and the progress panel to the image window connection. Changes arrive at
 * DefferedUpdate(), wait on a timer and come out as OnDefferedUpdate(), which a subclass overrides
 * to act on them. Cancelling goes through SetEnableJobContext(), which drops the scheduled update
 * and sets the cancel flag shared with the worker through progress().
 */
#include "filters/framework/threadfilterui.h"

#include "dataview/imagewindow.h"
#include "document/documentdata.h"
#include "document/layers/layer.h"
#include "gui/progress/evalprogressbar.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimerEvent>
#include <QtWidgets/QWidget>

namespace Nuvra::Document::Filters {

namespace {

QString filterText(const char* text)
{
    return QCoreApplication::translate("DocumentFilters", text);
}

// A panel that never found a home in a layout is ours to delete.
void dropOrphan(QPointer<QWidget>& widget)
{
    // A widget with a parent is deleted by that parent, and one already deleted has left its
    // QPointer null, so neither is touched here.
    if (widget && !widget->parentWidget()) {
        widget->hide();
        widget->deleteLater();
    }
}

} // namespace

ThreadFilterUI::ThreadFilterUI(eLayerType layerType)
    : m_layerType(layerType)
{
    // The application object is above this library; it is found by its signal's name.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
}

ThreadFilterUI::~ThreadFilterUI()
{
    KillDeferredTimer();
    dropOrphan(m_propertyPanel);
    dropOrphan(m_toolPalette);
    if (m_progressPanel)
        m_progressPanel->deleteLater();
    // A subclass stops the worker in its own destructor; this one covers a worker left running.
    StopJobContext();
}

QString ThreadFilterUI::IncompatibilityText(const WorkSpace* workSpace) const
{
    QString text = WorkSpaceFilter::IncompatibilityText(workSpace);
    if (!text.isEmpty())
        return text;
    const std::vector<unsigned>& active = workSpace->GetActiveLayers().ids;
    if (active.empty())
        return filterText("No layer selected");
    if (active.size() > 1)
        return filterText("More than one layer selected");

    const unsigned id = active.front();
    const DocumentData* document = workSpace->Document().get();
    const Layer* layer = document ? document->GetLayer(id).get() : nullptr;
    // An active id that names no layer is reported as no layer at all.
    if (!layer)
        return filterText("No layer selected");

    const DataStorage::ChannelSet& working = workSpace->WorkingChannels();
    // One extra channel as the whole working set lifts the layer type condition. With two extra
    // channels count() is 2, so the type must match again.
    const bool singleExtraChannel = working.count() == 1 && working.filter(DataStorage::FilterExtra).count() == 1;
    if (layer->LayerType() != m_layerType && !singleExtraChannel)
        return filterText("Layer data has non-raster type");
    if (!document->IsLayerVisible(id))
        return filterText("Layer inaccessible");
    if (document->TotalLayerLocks(id) & eAllLocked)
        return filterText("All layer data locked");
    return QString();
}

void ThreadFilterUI::OnConnectWorkSpace()
{
    // The handler is virtual, so a report reaches the subclass's override.
    InitJobContext(this, &ThreadFilterUI::SignalFromWorkThread, false, QThread::LowPriority);
}

void ThreadFilterUI::OnDisconnectWorkSpace()
{
    StopJobContext();
}

void ThreadFilterUI::OnConnectImageWindow()
{
    DataView::ImageWindow* window = ImageWindow();
    if (!window)
        return;
    m_progressPanel = new EvalProgressBar(&progress(), window);
    connect(m_progressPanel, &EvalProgressBar::Canceled, this, &ThreadFilterUI::CancelEval);
}

void ThreadFilterUI::OnDisconnectImageWindow()
{
    if (DataView::ImageWindow* window = ImageWindow())
        window->SetProgressWidget(nullptr, ProgressPanelDelayMs);
    if (m_progressPanel)
        m_progressPanel->deleteLater();
    // deleteLater() only queues the deletion, so the pointer is cleared by hand to keep
    // Retranslate() off a panel on its way out.
    m_progressPanel = nullptr;
}

void ThreadFilterUI::Retranslate()
{
    if (m_progressPanel)
        m_progressPanel->retranslateUi();
}

void ThreadFilterUI::SignalFromWorkThread(int, const void*) { }

void ThreadFilterUI::SetEnableJobContext(bool enable)
{
    if (enable == IsEnabledJobContext())
        return;
    // The worker disables itself at the end of a job; the timer is the GUI thread's business.
    if (!enable && QThread::currentThread() == thread())
        KillDeferredTimer();
    // Must come before the base call, which on the GUI thread waits for the running job: the
    // worker can end early only if the flag is already up. Enabling lowers it again for the next
    // job.
    progress().setCanceled(!enable);
    WorkJobContext::SetEnableJobContext(enable);
}

void ThreadFilterUI::CancelEval()
{
    SetEnableJobContext(false);
}

void ThreadFilterUI::DefferedUpdate()
{
    // Calls at 0, 50 and 150 ms lead to one OnDefferedUpdate() at about 200 ms, since the later
    // two find a timer running.
    if (m_deferredTimer < 0)
        m_deferredTimer = startTimer(DeferredUpdateMs, Qt::PreciseTimer);
}

void ThreadFilterUI::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_deferredTimer || m_deferredTimer < 0)
        return;
    // A Qt timer repeats until killed. Killing it first also lets OnDefferedUpdate() schedule a
    // fresh update.
    KillDeferredTimer();
    OnDefferedUpdate();
}

void ThreadFilterUI::KillDeferredTimer()
{
    if (m_deferredTimer >= 0)
        killTimer(m_deferredTimer);
    m_deferredTimer = -1;
}

} // namespace Nuvra::Document::Filters
