// The five effect modes in the main window: creating them with their stored parameters, installing
// one at a time (palette, panel, attachment to the workspace), Run, and the window lock that
// follows the workspace's busy stack.

#include "app/mainwindow/pluginui.h"

#include "app/actions/actionwrapper.h"
#include "app/actions/lentikoactionset.h"
#include "app/mainwindow/fileloadthread.h"
#include "app/mainwindow/filesavethread.h"
#include "base/settings.h"
#include "crop/croptoolui.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "dataview/tools/pentool.h"
#include "filters/framework/simplefilter.h"
#include "filters/framework/threadfilterui.h"
#include "filters/modes/parvexblurmotion.h"
#include "filters/modes/parvexblurradial.h"
#include "filters/modes/parvexlensmodes.h"
#include "filters/modes/parvexlentiko.h"
#include "filters/sharpen/lentiko.h"
#include "gui/base/stylelink.h"
#include "gui/params/powerparam.h"
#include "platform/applicationsettings.h"
#include "print/printfiltercommon.h"
#include "workspace/workspace.h"
#include "workspace/workspacefilter.h"

#include "ui_pluginui.h"

#include <QtCore/QEventLoop>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace Nuvra {

namespace {

// The sharpening mode keeps its parameters under this fixed group whatever its class is called.
constexpr const char* LentikoGroup = "Lentiko";
// Where the property panel sits in the parameter page's layout (after the mode combo).
constexpr int ParamPanelIndex = 1;
// The right-hand panel's least width at an unscaled interface.
constexpr int MinRightPanelWidth = 270;
// Busy-mode bits pushed by the filters' jobs: running at all, a preview-box job, a lengthy job.
constexpr int BusyJobBit = 0x2;
constexpr int BusyBoxBit = 0x4;
constexpr int BusyLockBit = 0x8;
// How often a wait for a mode's job looks whether it has ended.
constexpr int JobPollMs = 10;

ISettings& settings()
{
    return Platform::ApplicationSettings::store();
}

QString modeGroup(int mode, const Document::WorkSpaceFilter& filter)
{
    return mode == PluginUI::FirstMode ? QString::fromLatin1(LentikoGroup) : filter.FilterName();
}

// Whether a blur mode's filter is computing (or about to compute) its full-size result.
bool computingFullResult(const Document::WorkSpaceFilter* filter)
{
    const auto* simple = dynamic_cast<const Document::Filters::SimpleFilter*>(filter);
    if (!simple)
        return false;
    const auto state = simple->EvalState();
    return state == Document::Filters::SimpleFilter::Result || state == Document::Filters::SimpleFilter::ResultAndExit;
}

void dropMeasuredSizes(QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* nested = item->layout())
            dropMeasuredSizes(nested);
        else
            item->invalidate();
    }
    layout->invalidate();
}

// A panel that is not shown keeps what its layouts measured last (before a change of the
// interface scale, say) until it is laid out again: this drops those measures, so that its size
// hint is measured afresh. Not laid out here: on a panel that is nobody's child that would set its
// minimum size, which the interface scaling would then take for a design value.
void dropMeasuredSizes(QWidget* panel)
{
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        dropMeasuredSizes(child);
    if (QLayout* layout = panel->layout())
        dropMeasuredSizes(layout);
    // The layout around it keeps its size hints until it says they changed.
    panel->updateGeometry();
}

void processPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

bool PluginUI::modeUsesStrokes(int mode) noexcept
{
    return mode == 1 || mode == 4 || mode == 5;
}

SmartPtr<Document::WorkSpaceFilter> PluginUI::createModeFilter(int mode)
{
    using namespace Document::Filters;
    switch (mode) {
    case 1:
        return SmartPtr<Document::WorkSpaceFilter>(new ParvexLentiko(m_dataUtils));
    case 2:
        return SmartPtr<Document::WorkSpaceFilter>(new ParvexTiltShift());
    case 3:
        return SmartPtr<Document::WorkSpaceFilter>(new ParvexBlurIris());
    case 4:
        return SmartPtr<Document::WorkSpaceFilter>(new ParvexBlurMotion(m_dataUtils));
    case 5:
        return SmartPtr<Document::WorkSpaceFilter>(new ParvexBlurRadial(m_dataUtils));
    default:
        return SmartPtr<Document::WorkSpaceFilter>();
    }
}

void PluginUI::createModeFilters()
{
    ISettings& adaptor = settings();
    for (int mode = FirstMode; mode <= ModeCount; ++mode) {
        SmartPtr<Document::WorkSpaceFilter> filter = createModeFilter(mode);
        adaptor.beginGroup(modeGroup(mode, *filter));
        filter->RestoreParameters(adaptor, false);
        adaptor.endGroup();
        filter->MakePropertyUI();
        m_modeFilter[size_t(mode)] = filter;
    }
    // The pens and the crop command join the palettes of the modes that have their own.
    makeModeToolPalettes();
}

void PluginUI::saveModeParameters() const
{
    ISettings& adaptor = settings();
    for (int mode = FirstMode; mode <= ModeCount; ++mode) {
        const SmartPtr<Document::WorkSpaceFilter>& filter = m_modeFilter[size_t(mode)];
        if (!filter)
            continue;
        adaptor.beginGroup(modeGroup(mode, *filter));
        filter->SaveParameters(adaptor, false);
        adaptor.endGroup();
    }
}

QString PluginUI::SetTabFilter(const SmartPtr<Document::WorkSpaceFilter>& filter)
{
    if (m_workSpace->Filter().get() == filter.get())
        return QString();

    QLayout* tools = ui->toolsPanel->layout();
    if (QLayoutItem* item = tools->itemAt(0); item && item->widget()) {
        QWidget* palette = item->widget();
        palette->hide();
        tools->removeWidget(palette);
        if (palette == m_localToolPanel)
            ui->mainView->SetTool(nullptr);
    }

    QWidget* panel = filter ? filter->MakePropertyUI() : nullptr;
    SetWidgetParamUI(panel, filter ? filter->FilterName() : QString());
    const QString text = attachModeFilter(filter);

    const bool strokes = modeUsesStrokes(m_currentMode);
    ui->frameParvexUI->setVisible(strokes);
    ui->grpDefocus->setVisible(m_currentMode == FirstMode);
    m_dataUtils.m_SharpeningMode.store(m_currentMode == FirstMode);

    QWidget* palette = filter ? filter->MakeToolPalette() : nullptr;
    if (!palette) {
        palette = m_localToolPanel;
        if (const StrokeTools::s_toolDef* def = checkedToolDef(); def && def->id != CropToolId)
            ui->mainView->SetTool(hasDocument() ? def->tool : nullptr);
    }
    if (palette) {
        tools->removeWidget(palette);
        static_cast<QBoxLayout*>(tools)->insertWidget(0, palette);
        palette->show();
    }
    if (strokes)
        retranslateToolDefs();
    return text;
}

QString PluginUI::attachModeFilter(const SmartPtr<Document::WorkSpaceFilter>& filter)
{
    QString text;
    if (!filter) {
        if (hasDocument())
            text = tr("Unknown filter");
    } else if (m_workSpace->Filter().get() == filter.get()) {
        return QString();
    } else if (hasDocument()) {
        text = filter->IncompatibilityText(m_workSpace.get());
        if (text.isEmpty())
            m_workSpace->SetFilter(filter);
    }
    if (filter) {
        if (QWidget* panel = filter->MakePropertyUI())
            panel->setEnabled(text.isEmpty());
    }
    if (!text.isEmpty()) {
        releaseViewsForAttach();
        QMessageBox::critical(this, tr("Error of filter setting"), text, QMessageBox::Ok);
    }
    return text;
}

void PluginUI::holdViewsForAttach()
{
    // A mode that shows its own views at attach (Lentiko's source tab) would have the bare
    // composite drawn and presented once for nothing, on the way to its first frame.
    if (m_viewsHeld || !ui->mainView->updatesEnabled())
        return;
    m_viewsHeld = true;
    ui->mainView->setUpdatesEnabled(false);
}

void PluginUI::releaseViewsForAttach()
{
    if (!m_viewsHeld)
        return;
    m_viewsHeld = false;
    ui->mainView->setUpdatesEnabled(true);
}

void PluginUI::SetWidgetParamUI(QWidget* panel, const QString&)
{
    auto* layout = static_cast<QBoxLayout*>(ui->pageParams->layout());
    if (QLayoutItem* item = layout->itemAt(ParamPanelIndex); item && item->widget()) {
        QWidget* old = item->widget();
        old->hide();
        layout->removeWidget(old);
    }
    if (panel) {
        layout->insertWidget(ParamPanelIndex, panel);
        panel->show();
    }
}

void PluginUI::resizeParamPanel()
{
    // The column is as wide as the widest panel it shows needs for its texts in this language: the
    // mode panels, the crop panel, the print panel while it is there. A panel's own minimum width
    // would hide what its texts need from the layouts around it, so each is asked directly, its
    // layouts' last measures dropped first.
    const auto needs = [](QWidget* panel) {
        dropMeasuredSizes(panel);
        return std::max(panel->minimumSizeHint().width(), panel->minimumWidth());
    };
    const auto margins = [](const QWidget* page) {
        const QLayout* layout = page->layout();
        return layout ? layout->contentsMargins().left() + layout->contentsMargins().right() : 0;
    };
    int width = needs(ui->stackedParams);
    for (int mode = FirstMode; mode <= ModeCount; ++mode)
        if (const SmartPtr<Document::WorkSpaceFilter>& filter = modeFilter(mode))
            if (QWidget* panel = filter->MakePropertyUI())
                width = std::max(width, needs(panel) + margins(ui->pageParams));
    if (m_cropPanel)
        width = std::max(width, needs(m_cropPanel) + margins(ui->pageCrop));
    if (m_printFilter && m_printFilter->Panel() && ui->stackedParams->indexOf(m_printFilter->Panel()) >= 0)
        width = std::max(width, needs(m_printFilter->Panel()));
    if (QWidget* contents = ui->scrollArea->widget())
        width += margins(contents);
    width += ui->scrollArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ui->scrollArea)
        + 2 * ui->scrollArea->frameWidth() + margins(ui->frameRight);
    GUI::StyleLink::setIgnoreScaling(ui->frameRight, true, false);
    const int least = int(std::lround(MinRightPanelWidth * GUI::StyleLink::styleScale()));
    ui->frameRight->setFixedWidth(std::max(width, least));
}

void PluginUI::updateStrokeButtons()
{
    const bool strokes = modeUsesStrokes(m_currentMode);
    for (QWidget* button : { ui->btnLoadStrokes, ui->btnSaveStrokes, ui->btnShowStroke, ui->btnUndo, ui->btnRedo })
        button->setVisible(strokes);
}

void PluginUI::my_modeCombo_activated(int index)
{
    const int previous = m_currentMode;
    const int mode = ui->modeCombo->itemData(index).toInt();
    m_currentMode = mode >= FirstMode && mode <= ModeCount ? mode : previous;
    updateStrokeButtons();
    if (m_currentMode == previous)
        return;
    m_workSpace->SetFilter(SmartPtr<Document::WorkSpaceFilter>());
    SetTabFilter(modeFilter(m_currentMode));
}

void PluginUI::initSetFilter2()
{
    SetTabFilter(modeFilter(m_currentMode));
    // The first window without a stored size fits the panel the mode has just put in place.
    if (m_fitFirstSize) {
        m_fitFirstSize = false;
        fitFirstSize();
    }
}

void PluginUI::loadSetFilter1()
{
    m_zoomInitPending = !ui->mainView->BaseImageExist();
    if (!m_zoomInitPending)
        zoomInit();
    // The mode reads the composite when it attaches; attached before the scene graph's thread has
    // built it, the mode would render it at full size on this thread.
    m_attachPending = m_zoomInitPending;
    if (!m_attachPending)
        QTimer::singleShot(0, this, &PluginUI::loadSetFilter2);
}

void PluginUI::loadSetFilter2()
{
    const auto release = qScopeGuard([this] { releaseViewsForAttach(); });
    // A crop begun straight after the load shows the image without the mode and attaches it at
    // its end; attached now, the mode would run under the crop and its cancel would not restore.
    if (inCropMode())
        return;
    attachModeFilter(modeFilter(m_currentMode));
    if (!modeUsesStrokes(m_currentMode))
        return;
    if (const StrokeTools::s_toolDef* def = checkedToolDef();
        def && def->tool && def->tool == static_cast<DataView::AbstractTool*>(m_dataUtils.m_PenTool))
        reactivateCheckedTool();
}

void PluginUI::run()
{
    // The Run action is checkable: a click has checked it before this runs.
    QAction* action = m_actionSet->m_runAction;
    // A save asks for the result while its file operation is under way, so this is no guard.
    if (!hasDocument()) {
        action->setChecked(false);
        return;
    }
    const SmartPtr<Document::WorkSpaceFilter>& filter = modeFilter(m_currentMode);
    // Straight after a load the mode is attached again after zero delay; Run does not wait for it.
    // An incompatible mode stays installed without being attached: it has nothing to compute.
    if (!filter || !attachModeFilter(filter).isEmpty() || m_workSpace->Filter().get() != filter.get()) {
        action->setChecked(false);
        return;
    }
    const auto* threaded = dynamic_cast<const Document::Filters::ThreadFilterUI*>(filter.get());
    auto* lentiko = dynamic_cast<Document::Filters::Lentiko*>(filter.get());
    if (m_currentMode == FirstMode) {
        if (lentiko)
            lentiko->OnCalcResult();
    } else if (auto* simple = dynamic_cast<Document::Filters::SimpleFilter*>(filter.get())) {
        simple->CalcResult();
    }
    // Checked once the request is in, for as long as its job runs: asking for the result first
    // cancels a preview in flight, and that preview's end would otherwise uncheck Run at once, so a
    // result computed in less than the progress panel's delay would show no sign of running. A
    // result asked for during the sharpening mode's attach runs once the attach ends.
    action->setChecked((threaded && threaded->JobInProcessing()) || (lentiko && lentiko->isResultPending()));
}

bool PluginUI::modeHasFullResult() const
{
    const Document::WorkSpaceFilter* filter = modeFilter(m_currentMode).get();
    if (m_workSpace->Filter().get() != filter || !filter)
        return false;
    if (const auto* lentiko = dynamic_cast<const Document::Filters::Lentiko*>(filter))
        return lentiko->hasFullResult();
    if (const auto* simple = dynamic_cast<const Document::Filters::SimpleFilter*>(filter))
        return simple->HasFullResult() && !computingFullResult(simple);
    return false;
}

void PluginUI::OnWorkSpaceBusyChanged()
{
    const int busy = int(m_workSpace->BusyMode());
    bool locked = (busy & BusyLockBit) != 0;
    if (m_currentMode != FirstMode) {
        const Document::WorkSpaceFilter* filter = modeFilter(m_currentMode).get();
        if (filter && !computingFullResult(filter))
            locked = (busy & BusyLockBit) != 0 && (busy & BusyJobBit) == 0;
    }
    if (locked != m_lastGuiLocked) {
        m_lastGuiLocked = locked;
        ui->mainView->SetToolCursorVisible(!locked, false);
        setEnableGui(!locked, true);
    }
    if ((busy & (BusyBoxBit | BusyLockBit)) == 0 && m_actionSet->m_runAction->isChecked()) {
        m_actionSet->m_runAction->setChecked(false);
        activateWindow();
    }
    if (!fileOperationBusy())
        refreshRunButton();
}

// Busy changes during a file operation leave the button alone, so the operation's end sets it:
// after a load it would otherwise wait for the first job's report, and a Run pressed before that
// would be lost.
void PluginUI::refreshRunButton()
{
    ui->btnRun->setEnabled(hasDocument());
}

void PluginUI::setEnableGui(bool enable, bool partial)
{
    if (partial) {
        // Holds nest: a load that starts while a job holds the window (or the reverse) must not
        // free it while the other still holds it, nor save the commands' states a second time,
        // which left Save disabled after a failed open.
        if (!enable && m_guiHolds++ > 0)
            return;
        if (enable && (m_guiHolds == 0 || --m_guiHolds > 0))
            return;
    }
    if (enable)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
    if (!partial) {
        setEnabled(enable);
        m_actionSet->setMenuEnabled(enable);
        return;
    }
    ui->serviceTopPanel->setEnabled(enable);
    ui->toolsPanel->setEnabled(enable);
    ui->frameRight->setEnabled(enable);
    if (enable) {
        ui->mainView->unsetCursor();
        ui->mainNavigator->unsetCursor();
    } else {
        ui->mainView->setCursor(Qt::ArrowCursor);
        ui->mainNavigator->setCursor(Qt::ArrowCursor);
    }
    m_actionSet->setRunMode(!enable);
}

void PluginUI::OnFilterValueChanged()
{
    m_dataUtils.m_Defocus.store(ui->redDefocus->intValue());
    if (m_currentMode != FirstMode || !hasDocument())
        return;
    if (auto* lentiko = dynamic_cast<Document::Filters::Lentiko*>(modeFilter(FirstMode).get())) {
        // Checked after the request, as Run does: the preview it cancels must not uncheck it.
        lentiko->OnCalcResult();
        m_actionSet->m_runAction->setChecked(lentiko->JobInProcessing() || lentiko->isResultPending());
    }
}

DataStorage::PixelPlane PluginUI::modeResultPlane() const
{
    if (m_currentMode == FirstMode) {
        const auto* lentiko = dynamic_cast<const Document::Filters::Lentiko*>(modeFilter(FirstMode).get());
        return lentiko ? lentiko->resultPlane() : DataStorage::PixelPlane();
    }
    const DataStorage::DataPyramid* composite = m_workSpace->SG_DataPyramid(1);
    return composite && composite->levelCount() > 0 ? DataStorage::PixelPlane(*composite) : DataStorage::PixelPlane();
}

bool PluginUI::modeResultComputed() const
{
    if (m_currentMode != FirstMode)
        return true;
    const auto* lentiko = dynamic_cast<const Document::Filters::Lentiko*>(modeFilter(FirstMode).get());
    return lentiko && lentiko->hasFullResult();
}

bool PluginUI::modeResultSaved() const
{
    if (m_currentMode != FirstMode)
        return false;
    const auto* lentiko = dynamic_cast<const Document::Filters::Lentiko*>(modeFilter(FirstMode).get());
    return lentiko && lentiko->isSaved();
}

void PluginUI::markModeResultSaved()
{
    if (m_currentMode != FirstMode)
        return;
    if (auto* lentiko = dynamic_cast<Document::Filters::Lentiko*>(modeFilter(FirstMode).get()))
        lentiko->setParamValue(Document::Filters::Lentiko::ParamSaved, true);
}

void PluginUI::refreshFocusModes()
{
    ISettings& adaptor = settings();
    for (int mode : { 2, 3 }) {
        const SmartPtr<Document::WorkSpaceFilter>& filter = modeFilter(mode);
        if (!filter)
            continue;
        adaptor.beginGroup(modeGroup(mode, *filter));
        filter->SaveParameters(adaptor, false);
        filter->RestoreParameters(adaptor, false);
        adaptor.endGroup();
    }
}

bool PluginUI::modeJobRunning() const
{
    const Document::WorkSpaceFilter* filter = modeFilter(m_currentMode).get();
    if (!filter || m_workSpace->Filter().get() != filter)
        return false;
    if (const auto* lentiko = dynamic_cast<const Document::Filters::Lentiko*>(filter))
        return lentiko->JobInProcessing() || lentiko->isResultPending() || m_actionSet->m_runAction->isChecked();
    if (const auto* simple = dynamic_cast<const Document::Filters::SimpleFilter*>(filter))
        return simple->JobInProcessing() || computingFullResult(simple);
    return false;
}

void PluginUI::cancelRunning()
{
    // The menu shows Cancel while a file operation or a full-size result holds the window; both
    // show a progress panel whose button the command stands for.
    if (m_loadThread->isRunning() || m_saveThread->isRunning() || m_cropThread) {
        m_progressData.setCanceled();
        return;
    }
    if (!modeJobRunning())
        return;
    // The slot the mode's panel button reaches, through the base as its connection calls it.
    if (auto* threaded = dynamic_cast<Document::Filters::ThreadFilterUI*>(modeFilter(m_currentMode).get()))
        threaded->CancelEval();
}

void PluginUI::checkAndWaitTransaction(bool cancel)
{
    if (!hasDocument() || !modeJobRunning())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    processPendingEvents();
    Document::WorkSpaceFilter* filter = modeFilter(m_currentMode).get();
    if (cancel) {
        if (auto* lentiko = dynamic_cast<Document::Filters::Lentiko*>(filter))
            lentiko->CancelEval();
        else if (auto* threaded = dynamic_cast<Document::Filters::ThreadFilterUI*>(filter))
            threaded->CancelEval();
    } else {
        // The job reports through the event loop, so the wait runs one that takes no user input.
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(JobPollMs);
        connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
            if (!modeJobRunning())
                loop.quit();
        });
        poll.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QApplication::restoreOverrideCursor();
    processPendingEvents();
}

} // namespace Nuvra
