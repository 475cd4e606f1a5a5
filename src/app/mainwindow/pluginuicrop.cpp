// The crop command: the crop mode of the main window, in which every other command is locked and
// the uncropped image is shown with the crop panel's frame, and its end, which either makes the
// cropped image the new document (the strokes carried into its geometry) or returns to the state
// before. Crops are always computed from the loaded image. The resampling runs on a worker thread
// under the progress panel; the busy flag holds off loads and saves until it is over.

#include "app/mainwindow/pluginui.h"

#include "app/hotkeys.h"
#include "crop/croptoolui.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "datastorage/tiles/datachannel.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "dataview/tools/pentool.h"
#include "document/metadata.h"
#include "filters/focus/focusblurmode.h"
#include "gpu/fastviewport.h"
#include "gui/progress/evalprogressbar.h"
#include "workspace/workspace.h"
#include "workspace/workspacefilter.h"

#include "ui_pluginui.h"

#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMessageBox>

namespace Nuvra {

namespace {

// Lets queued work such as deferred attachments run while user input is held back, so no click or
// key can start another command in the middle of a crop step.
void processPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// What crop mode leaves working.
const QStringList CropModeHotkeys
    = { QStringLiteral("Help"), QStringLiteral("About"), QStringLiteral("Zoom In"), QStringLiteral("Zoom Out") };

// True for a crop that leaves the strokes where they are, or whose width or height is not above
// zero, such as 0 x 300. carryStrokes then skips the resampling for it.
bool carriesNoGeometry(const s_CropOption& option)
{
    return option.isIdentity() || !(option.size.x > 0) || !(option.size.y > 0);
}

} // namespace

// The cast relies on the crop page having a box layout; the panel goes in at its top. The action
// is enabled only after its signal is connected.
void PluginUI::setupCrop()
{
    m_cropPanel = new CropToolUI(ui->pageCrop);
    m_cropPanel->setObjectName(QStringLiteral("cropToolPanel"));
    static_cast<QBoxLayout*>(ui->pageCrop->layout())->insertWidget(0, m_cropPanel);
    connect(m_cropPanel, &CropToolUI::downTool, this, &PluginUI::downCropTool);
    connect(m_cropAction, &QAction::triggered, this, &PluginUI::execCropTool);
    m_cropAction->setEnabled(true);
}

// Takes the loaded image, or an empty plane when there is none, as the base of later crops and
// forgets the option of the last crop. The aspect setup comes last because it needs the new
// plane's size.
void PluginUI::setCropSource()
{
    CropTool& tool = m_cropPanel->cropTool();
    tool.sourcePlane = m_sourcePlane ? *m_sourcePlane : DataStorage::PixelPlane();
    tool.currentOption = s_CropOption();
    m_cropPanel->cropAspectInit(tool.sourcePlane.size(), 0);
}

// Tells whether the user must be asked before crop mode. Any undo or redo step counts: with one
// state and current 0 both tests fail, while current 0 of three states has steps to redo and gives
// true. Otherwise a moved markup in mode 2 or 3 decides.
bool PluginUI::cropWorkToLose() const
{
    const auto& history = m_dataUtils.m_UndoStack;
    if (history.current >= 1 || history.current < history.size() - 1)
        return true;
    if (!hasDocument())
        return false;
    for (int mode : { 2, 3 })
        if (m_currentMode == mode)
            if (auto* focus = dynamic_cast<Document::Filters::FocusBlurModeBase*>(modeFilter(mode).get()))
                return !focus->MarkupIsDefault();
    return false;
}

// Enters crop mode. The busy flag set here stays set until endCropMode, unless the user answers
// No.
void PluginUI::execCropTool()
{
    if (fileOperationBusy())
        return;
    // Set before the question, since the message box runs its own event loop in which other
    // commands could start.
    setFileOperationBusy(true);
    if (cropWorkToLose()) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("PluginUIClass", "Warning"),
            QCoreApplication::translate("PluginUIClass", "Stroke map and state of other tools will reset, continue?"),
            QMessageBox::Yes | QMessageBox::No, this);
        if (box.exec() != QMessageBox::Yes) {
            setFileOperationBusy(false);
            return;
        }
    }
    setAcceptDrops(false);
    // Crop mode from here on: the waits below let a deferred attachment of the mode run.
    m_savedCropView.active = true;
    checkAndWaitTransaction(false);
    // The mode's detach may uncheck the pen; crop mode gives it back at its end.
    m_cropCheckedTool = checkedToolDef();
    const bool document = hasDocument();
    // The filter is detached before the view state is read below, and the events it queued are
    // run, so that no filter works on the document while the crop frame is shown.
    if (document) {
        m_workSpace->SG_DataPyramid(1);
        m_workSpace->SetFilter(SmartPtr<Document::WorkSpaceFilter>());
        processPendingEvents();
    }
    DataView::ImageWindow* view = ui->mainView;
    // Replaces the whole record, so the active mark has to be given again. It must be read before
    // the two calls below drop the tool and the split.
    m_savedCropView = { view->SplitMode(), view->SplitTabbedIndex(), view->Tool(), true };
    view->SetTool(nullptr);
    view->SetSplitMode(0, view->SplitDirection());
    processPendingEvents();

    ui->serviceTopPanel->setEnabled(false);
    ui->toolsPanel->setEnabled(false);
    setEnableHotkeys(false, CropModeHotkeys);
    ui->stackedParams->setCurrentWidget(ui->pageCrop);

    // The viewports are given the address of m_cropPyramid, so the member has to stay filled until
    // downCropTool has disconnected them.
    if (document) {
        m_cropPyramid = m_cropPanel->cropTool().sourcePlane;
        for (GPU::FastViewport* viewport : { view->MasterViewport(), ui->mainNavigator->Viewport() }) {
            if (!viewport)
                continue;
            viewport->Connect(
                &m_cropPyramid, DPoint(0, 0), DataView::EffectMainPlane, 1.0f, GPU::FastViewport::InsertAfter);
            viewport->SetVisible(&m_cropPyramid, true, true);
        }
        // Runs from the event loop after this method has returned, when the panel's tool has been
        // started.
        QTimer::singleShot(0, this, &PluginUI::zoomFitToView);
    }
    m_cropPanel->execCropTool(view, true);
}

// Leaves the crop view and either starts the resampling or ends the mode. Does nothing outside
// crop mode or while a crop is still being computed. An accept without a document ends like a
// cancel.
void PluginUI::downCropTool(bool accept)
{
    if (!m_savedCropView.active || m_cropThread)
        return;
    // The option of the crop now in the document, which carryStrokes needs to take the strokes
    // back to the loaded image. It is read before the panel ends its tool.
    const s_CropOption old = m_cropPanel->cropTool().currentOption;
    s_CropOption option;
    // On a refusal by the panel everything stays as it is and crop mode goes on.
    if (!m_cropPanel->downCropTool(accept, option))
        return;
    const bool document = hasDocument();
    DataView::ImageWindow* view = ui->mainView;
    if (document) {
        // Disconnect first, then empty the pyramid: the viewports hold its address.
        for (GPU::FastViewport* viewport : { ui->mainNavigator->Viewport(), view->MasterViewport() })
            if (viewport && viewport->IsConnected(&m_cropPyramid))
                viewport->Disconnect(&m_cropPyramid);
        m_cropPyramid = DataStorage::DataPyramid();
    }
    ui->stackedParams->setCurrentWidget(ui->pageParams);
    setEnableHotkeys(true, QStringList());
    ui->serviceTopPanel->setEnabled(true);
    ui->toolsPanel->setEnabled(true);
    view->SetSplitMode(m_savedCropView.splitMode, view->SplitDirection());
    view->SetSplitTabbedIndex(m_savedCropView.tabbedIndex, true);
    if (m_savedCropView.tool)
        view->SetTool(m_savedCropView.tool);
    // Clears the active mark too, so a further call returns at the top.
    m_savedCropView = SavedCropView();

    // The mode is not over yet in this case: finishCropApply calls endCropMode when the worker is
    // done.
    if (document && accept) {
        startCropApply(old, option);
        return;
    }
    endCropMode(false);
}

// Computes the crop on a worker. The plane and options are captured by value, and result and
// success flag are shared by both lambdas, so they outlive this call. The progress data is a plain
// pointer to a member.
void PluginUI::startCropApply(const s_CropOption& old, const s_CropOption& option)
{
    m_cropPanel->setEnabled(false);
    setCursor(Qt::WaitCursor);
    processPendingEvents();
    startProgress();
    const DataStorage::PixelPlane source = m_cropPanel->cropTool().sourcePlane;
    auto result = std::make_shared<DataStorage::PixelPlane>();
    auto ok = std::make_shared<bool>(false);
    DataStorage::ProgressData* progress = &m_progressData;
    m_cropThread = QThread::create([source, option, result, ok, progress] {
        // Running out of memory is turned into a failed crop here, because an exception leaving
        // the thread would end the program. A cancelled run counts as failed too, even if a plane
        // was produced.
        try {
            *ok = CropTool::cropPlane(source, option, *result, progress) && !progress->isCanceled();
        } catch (const std::bad_alloc&) {
            *ok = false;
        }
    });
    // Connected before the start, and queued to this object, so the handler runs on the window's
    // thread after the worker's code is over and can read result and flag without a lock.
    connect(
        m_cropThread, &QThread::finished, this,
        [this, old, option, result, ok] {
            m_cropThread->deleteLater();
            // Cleared before the crop is finished, as downCropTool refuses to run while it is set.
            m_cropThread = nullptr;
            ui->mainView->SetProgressWidget(nullptr, 0);
            finishCropApply(old, option, *ok ? result.get() : nullptr);
        },
        Qt::QueuedConnection);
    m_cropThread->start();
}

// Turns the cropped plane into the new document. A null result, from a failure or a cancel, skips
// all of this and the previous document is attached again.
void PluginUI::finishCropApply(
    const s_CropOption& old, const s_CropOption& option, const DataStorage::PixelPlane* result)
{
    bool applied = false;
    if (result) {
        m_cropPanel->cropTool().takeCrop(option, *result);
        Document::UserCommands::PlaneHolder plane(new DataStorage::PixelPlane(*result));
        Document::snapshots_t snapshots;
        try {
            Document::UserCommands::CreateDocument(snapshots, Document::eRasterLayer, plane, QImage(), -1);
        } catch (const std::bad_alloc&) {
            // Drops whatever was partly made, so the test below treats it as no document.
            snapshots.clear();
        }
        if (!snapshots.snapshots.empty()) {
            // An index out of range falls back to the last snapshot: with three snapshots, -1 or 5
            // gives 2, while 1 stays 1.
            const std::size_t active
                = snapshots.active < 0 || std::size_t(snapshots.active) >= snapshots.snapshots.size()
                ? snapshots.snapshots.size() - 1
                : std::size_t(snapshots.active);
            Document::SnapshotInfo& info = snapshots.snapshots[active];
            if (info.document) {
                const auto& root
                    = m_loadedMetaData ? m_loadedMetaData->Root() : Document::shared_ptr<Document::MetaDataSection>();
                // The loaded image's metadata is passed on only when its root holds a value or a
                // section.
                if (root && (!root->Values().empty() || !root->Sections().empty()))
                    info.document.ExclusiveData()->SetMetaData(m_loadedMetaData);
                // A copy: the workspace drops its own name while it takes the new one.
                const QString name = m_workSpace->DocumentName();
                m_workSpace->SetDocuments(snapshots, name, true);
                // Called after the workspace has the new document; the focus modes are refreshed
                // once the strokes are in place.
                carryStrokes(old, option, result->size());
                refreshFocusModes();
                applied = true;
            }
        }
    }
    unsetCursor();
    m_cropPanel->setEnabled(true);
    endCropMode(applied);
}

// The common end of crop mode, for a cancel, a failure and an applied crop alike. It undoes what
// execCropTool locked.
void PluginUI::endCropMode(bool applied)
{
    if (hasDocument()) {
        // The filter is attached and its queued work run before the pen is checked again, so that
        // a deferred attachment does not come after it.
        attachModeFilter(modeFilter(m_currentMode));
        processPendingEvents();
        // The checked pen stays in the image window, whether the crop was applied or not.
        const StrokeTools::s_toolDef* def = m_cropCheckedTool;
        if (modeUsesStrokes(m_currentMode) && def && def->action
            && def->tool == static_cast<DataView::AbstractTool*>(m_dataUtils.m_PenTool)) {
            def->action->setChecked(true);
            reactivateCheckedTool();
        }
    }
    m_cropCheckedTool = nullptr;
    if (applied)
        makeWindowTitle();
    setAcceptDrops(true);
    // Freed only now, before the signal, so whoever receives cropFinished can start a load or save
    // at once.
    setFileOperationBusy(false);
    refreshRunButton();
    emit cropFinished(applied);
}

// Moves the stroke map from the geometry of the old crop to that of the new one, by way of the
// loaded image. With an image of 4000 x 3000, an old crop of 2000 x 1500 and a new one of 1000 x
// 1000, the map goes from 2000 x 1500 to 4000 x 3000 and then to 1000 x 1000.
void PluginUI::carryStrokes(const s_CropOption& old, const s_CropOption& option, const SizeT<int>& size)
{
    const DataStorage::DataChannel* live = m_dataUtils.m_Strokes.levelCount() > 0
        ? m_dataUtils.m_Strokes.channelReadOnly(DataStorage::ChIndexed)
        : nullptr;
    // Strokes carried by an earlier crop count too, though they left no undo step behind.
    std::uint8_t code = DataUtils::CodeNone;
    // No map, or one filled with CodeNone throughout, has nothing to carry; the history just
    // starts at the new size.
    if (!live || (live->isMonotone(&code) && code == DataUtils::CodeNone)) {
        m_dataUtils.initUndo(size);
        checkUndoRedo();
        return;
    }
    // Worked on as a copy, because the live map is set up anew by initUndo before the result is
    // written back.
    DataStorage::DataChannel channel(*live);
    const SizeT<int> sourceSize = m_cropPanel->cropTool().sourcePlane.size();
    // Skipped when there was no earlier crop to take back; the map is then used as already lying
    // in the image's geometry.
    if (!carriesNoGeometry(old)) {
        DataStorage::DataChannel image(sourceSize, DataStorage::TypeU8);
        const SizeT<int> from = channel.size();
        CropTool::copyFromCrop(old, Detail::RectT<int>(0, 0, from.width, from.height), channel, image, true, nullptr);
        channel = image;
    }
    if (!carriesNoGeometry(option)) {
        DataStorage::DataChannel cropped(size, DataStorage::TypeU8);
        CropTool::copyToCrop(
            option, Detail::RectT<int>(0, 0, size.width, size.height), cropped, channel, true, nullptr);
        channel = cropped;
    }
    // The carried strokes are the first state of the new image's history.
    m_dataUtils.initUndo(size);
    DataStorage::copy(m_dataUtils.m_Strokes, channel, DataStorage::ChIndexed,
        Detail::RectT<int>(0, 0, size.width, size.height), DataStorage::PointT<int>());
    // Clearing and then committing leaves the carried map as the only state, so undo cannot lead
    // back to strokes of the former size.
    m_dataUtils.m_UndoStack.Clear();
    m_dataUtils.commitState();
    checkUndoRedo();
}

} // namespace Nuvra
