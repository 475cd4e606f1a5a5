#pragma once

// The base of every effect filter that computes on a background thread: a workspace filter that
// is also a job context with one low-priority worker. It decides whether the filter can work on
// the workspace's single active layer, shows a progress panel with a Cancel button over the
// image window while a job runs, and coalesces bursts of changes into one job start: the first
// DefferedUpdate() of a burst starts a timer, later calls until it fires change nothing.
//
// Cancelling goes through SetEnableJobContext(false), which raises the progress record's cancel
// flag (read by the worker between steps) and, on the GUI thread, waits until the running job
// has ended and its last report is handled. Reports arrive at SignalFromWorkThread on the GUI
// thread while the worker waits, so a handler may use what the job used.
//
// Everything but the job itself runs on the GUI thread.

#include "document/jobs/workjobcontext.h"
#include "document/layers/layertypes.h"
#include "filtercores/framework/filterjobcodes.h"
#include "gui/progress/evalprogressbar.h"
#include "workspace/workspacefilter.h"

#include <QtCore/QPointer>

namespace Nuvra::Document::Filters {

class ThreadFilterUI : public WorkSpaceFilter, public WorkJobContext
{
    Q_OBJECT

public:
    // Delay between the first change of a burst and the job start it causes.
    static constexpr int DeferredUpdateMs = 200;
    // Delay after which the image window shows the progress panel of a running job.
    static constexpr int ProgressPanelDelayMs = 1000;

    explicit ThreadFilterUI(eLayerType layerType);
    ~ThreadFilterUI() override;

    QString IncompatibilityText(const WorkSpace* workSpace) const override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    void OnViewportDefferedUpdate() override { }

    // Schedules OnDefferedUpdate() unless one is scheduled already.
    virtual void DefferedUpdate();
    virtual void OnDefferedUpdate() { }
    void SetEnableJobContext(bool enable) override;

    eLayerType layerType() const noexcept { return m_layerType; }
    bool IsDeferredUpdatePending() const noexcept { return m_deferredTimer >= 0; }
    EvalProgressBar* progressPanel() const noexcept { return m_progressPanel; }

public Q_SLOTS:
    // Cancels the running job and disables further ones until the next job is handed over.
    void CancelEval();

protected Q_SLOTS:
    virtual void Retranslate();
    virtual void SignalFromWorkThread(int code, const void* data);

protected:
    void timerEvent(QTimerEvent* event) override;
    bool IsDeferredTimer(int timerId) const noexcept { return m_deferredTimer >= 0 && timerId == m_deferredTimer; }
    // Drops a scheduled OnDefferedUpdate().
    void CancelDeferredUpdate() { KillDeferredTimer(); }

    // Built by the subclass's panel factories; widgets left without a parent are deleted with
    // the filter, the others belong to the layout they were put into.
    QPointer<QWidget> m_propertyPanel;
    QPointer<QWidget> m_toolPalette;

private:
    void KillDeferredTimer();

    const eLayerType m_layerType;
    QPointer<EvalProgressBar> m_progressPanel;
    int m_deferredTimer = -1;
};

} // namespace Nuvra::Document::Filters
