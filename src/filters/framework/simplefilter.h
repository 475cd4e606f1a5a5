#pragma once

// The base of the effect modes that only supply parameters and an effect (Evaluate). It decides
// what to compute: the visible part of the image as a preview, or the whole work rectangle on
// request; it runs the effect on its worker into its own result plane, mixes the result with the
// unprocessed data by the active selection, and at the commit, on the GUI thread, copies every
// finished region into the active layer inside the transaction "Result", which stays open while
// the filter is attached. Everything lands in one undo isolation group: OK accepts it as one step
// with the parameters in the document's metadata; Cancel, detachment and running out of memory
// discard it, so the document is as it was.
//
// Guarantees that the threading rests on:
// - a job never writes the document: the effect writes into the filter's own plane, and the layer
//   takes the result only at the commit, on the GUI thread, so the window may read the layer on
//   its own thread whenever it redraws;
// - the flags that both threads read or write are one atomic word; the job's data (regions,
//   level, planes, the mode's worker copy of the parameters) change only in DoFillJobData, under
//   the job lock and after the running job has ended, or in a report while the worker waits;
// - the heavy part of a level change (reducing the source and the selection, moving the preview
//   pyramid's base) and the preview's scaling up for the layer run on the worker: the job sets
//   its level's planes up before its effect, and works on its own copy of the preview pyramid,
//   which the GUI thread swaps into the shown one at the job's last report;
// - std::bad_alloc inside Evaluate ends the filter's work with "Memory insufficient." and
//   discards the undo group, leaving the document as it was.
//
// Previews cover the visible part of the image, or only a movable box of fixed size. With reduced
// previews on, a view of many pixels is computed at a coarser level of the source pyramid (at most
// MaxReducedPreviewPixels), shown over the view and written into the layer scaled up; a full-size
// result is always computed at level 0. In a split view the second view shows the image before
// the effect (tabbed with the box: the complete result).
//
// What is edited follows the working channels recorded when the filter was checked: the active
// layer's mask when they hold the Mask, else the active selection's raster when they hold the
// Selection (a selection is made when there is none), otherwise the raster layer's colour data.
//
// Coordinates are the edited data's own pixel grid (level 0); the data offset places it in the
// document.

#include "base/geometry.h"
#include "base/region.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "document/layers/layer.h"
#include "document/undo/undoredo.h"
#include "filters/framework/threadfilterui.h"

#include <QtCore/QRect>

#include <atomic>
#include <memory>

namespace Nuvra::DataStorage {
class DataPyramid;
class PyramidScaledPP;
} // namespace Nuvra::DataStorage

namespace Nuvra::DataView {
class PreviewRectTool;
}

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::Document {
class DocumentData;
class RasterLayer;
class Selection;
} // namespace Nuvra::Document

namespace Nuvra::Document::Filters {

class SimpleFilter : public ThreadFilterUI
{
    Q_OBJECT

public:
    enum eEvalState : int { Ready = 0, Connected = 1, Result = 2, ResultAndExit = 3, Exit = 4 };
    enum eFlag : unsigned {
        JobPending = 0x001, // a job is prepared and not yet taken
        JobRunning = 0x002, // started and not yet reported finished or cancelled
        Reduction = 0x004, // previews at a reduced level
        FixedBox = 0x008,
        BoxRecentre = 0x010,
        ResetShown = 0x040,
        FullResult = 0x100, // the whole work rectangle is computed at full size
        ResultJob = 0x200, // the prepared job computes a full-size result
        OutOfMemory = 0x400,
        EvalFailed = 0x800, // the effect could not compute its region: reported, nothing kept
        LevelPending = 0x1000, // the current level's planes are set up by the next job (SetUpLevel)
        JobPreview = 0x2000, // the prepared job carries a copy of the preview pyramid
        PreviewRebased = 0x4000, // the job moved its copy's base to the current level
        PreviewUpdated = 0x8000, // the job wrote its result into its copy
    };

    // The most source pixels that a reduced preview of the visible area computes.
    static constexpr long long MaxReducedPreviewPixels = 512 * 1024;
    // Delays before leaving after the result is ready or a full-size job is cancelled, and after
    // running out of memory.
    static constexpr int ExitDelayMs = 500;
    static constexpr int OutOfMemoryExitDelayMs = 100;
    // Busy mode of the transaction "Result".
    static constexpr int ResultBusyMode = 18;
    // The fixed preview box's edge: the setting's default and the range a stored value is held to.
    static constexpr int DefaultFixedBoxSize = 300;
    static constexpr int MinFixedBoxSize = 16;
    static constexpr int MaxFixedBoxSize = 8192;
    static constexpr const char* FixedBoxSizeKey = "Filters/Preferences/FixedBoxSize";
    static constexpr const char* FixedBoxStateKey = "FixedBoxState";
    // The data the filter edits.
    enum class eEditedData { Colour, Mask, Selection };
    // What the second view of a split shows.
    enum eSlaveState : int { SlaveNone = 0, SlaveSource = 1, SlaveTabbedBox = 2 };
    // The workspace change that reports a new preview-box size in the settings.
    static constexpr int PreferencesChanged = 0x400000;

    SimpleFilter();
    ~SimpleFilter() override;

    QString IncompatibilityText(const WorkSpace* workSpace) const override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnWorkSpaceChanges(int changes) override;
    void DefferedUpdate() override;
    void OnDefferedUpdate() override;
    void OnViewportDefferedUpdate() override;

    void SetReduction(bool on);
    void SetPreviewFixedBox(bool on);
    void SetFixedBoxSize(int size);
    int FixedBoxSize() const noexcept { return m_boxSize; }
    // The box in data coordinates; empty until placed.
    const RectT<int>& PreviewBox() const noexcept { return m_box; }
    DataView::PreviewRectTool* BoxTool() const noexcept { return m_boxTool.get(); }
    // The reduced preview shown over the view while reduction is on, and the second view's image.
    const DataStorage::DataPyramid* PreviewPyramid() const noexcept { return m_previewPyramid.get(); }
    const DataStorage::DataPyramid* SlavePyramid() const noexcept { return m_slavePyramid.get(); }
    int SlaveState() const noexcept { return m_slaveState; }

    // "FixedBoxState" in the mode's own settings group; with `defaults` the box is off.
    void SaveParameters(ISettings& settings, bool defaults) const override;
    void RestoreParameters(ISettings& settings, bool defaults) override;
    int SupportedViewports() const override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    void OnSplitModeChanged(DataView::eSplitMode mode) override;
    void OnSplitTabbedIndexChanged(DataView::eSplitIndex index) override;

    eEvalState EvalState() const noexcept { return m_state; }
    bool HasFullResult() const noexcept { return hasFlag(FullResult); }
    int IsolationGroupId() const noexcept { return m_groupId; }
    const DataStorage::tRegion<int>& ComputedRegion() const noexcept { return m_computed; }
    const DataStorage::tRegion<int>& ShownRegion() const noexcept { return m_shown; }
    int CurrentLevel() const noexcept { return m_currentLevel; }
    // The level that a reduced preview of the current view takes.
    int WantedLevel() const noexcept { return m_wantedLevel; }
    // The edited data's position in the document (the layer's, its mask's or the selection's offset).
    PointT<int> DataOffset() const noexcept { return m_dataOffset; }
    // From the working channels recorded by IncompatibilityText.
    eEditedData EditedData() const;
    // The selection whose raster is edited (Selection data), 0 otherwise.
    unsigned EditedSelectionId() const noexcept { return m_editedSelectionId; }

    // The pyramid level whose halved size of the visible source area is at most
    // MaxReducedPreviewPixels.
    static int ReducedPreviewLevel(long long width, long long height);

public Q_SLOTS:
    void CalcResult();
    void CalcResultAndExit();

protected Q_SLOTS:
    void SignalFromWorkThread(int code, const void* data) override;
    void OnExitAccepted();
    void OnExitCanceled();

private Q_SLOTS:
    // The box tool moved the box (document coordinates, inclusive edges).
    void PreviewFixedBoxChanged(QRect rect);

protected:
    // The mode's parameters: into and out of the document's metadata, compared with and copied
    // to the worker's copy (under the job lock), shown in the panel.
    virtual void SaveParamsToMeta(shared_ptr<DocumentData>& document) const = 0;
    virtual bool RestoreParamsFromMeta(const shared_ptr<DocumentData>& document) = 0;
    virtual bool IsEqualParams() const = 0;
    virtual void ParamsToMT() = 0;
    virtual void ParamsToUI() const = 0;
    virtual UndoRedo::eIsolationSyncMode IsolationSyncMode() const { return UndoRedo::eKeepAll; }
    // The format of the colour data the effect runs on, proposed as the layer's channel set, type
    // and profile. A mode may ask for another: the source is then a converted copy, and each
    // result is converted back into the layer's format. Only removing the profile converts
    // nothing: the layer's values are taken as they are, untagged. True when the mode changed
    // something; the base changes nothing.
    virtual bool MakeOriginDataFormat(DataStorage::ChannelSet& channels, DataStorage::ChannelType& type,
        DataStorage::PixelPlane::ProfilePtr& profile) const;
    virtual void PrepareOpacityBounds(RectT<int>&) { }
    virtual void Commit(const DataStorage::tRegion<int>& region);
    virtual void Rollback(const DataStorage::tRegion<int>& region);
    // The effect, on the worker: reads src and writes dst over the region (coordinates of the
    // level). Tests the progress record's cancel flag between steps.
    virtual void Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        const DataStorage::tRegion<int>& region, int level)
        = 0;

    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

    // The part of the image that the view shows, in image coordinates (start floored, end
    // ceiled), and the view's base image size; empty without a view that shows an image.
    virtual RectT<int> VisibleImageRect() const;
    virtual SizeT<int> ViewImageSize() const;

    // From Evaluate, on the worker: the effect could not compute the region (the result is not
    // complete). The job ends as cancelled, the user is told, and the filter leaves without keeping
    // anything, as after running out of memory.
    void ReportEvalFailure() noexcept { setFlag(EvalFailed, true); }

    void CreateDefferedTransaction();
    // Unprocessed data back into the region, of the filter's result plane and of the layer.
    void RestoreBackground(int level, const DataStorage::tRegion<int>& region);
    // Prepares what the second view shows for the split mode.
    void InitSlavePyramid(int mode);
    // Called on the worker when a job first computes at a new level, after the level's source and
    // selection are set up; the modes may set up caches of their own for it.
    virtual void PrepareEvaluateCache(const DataStorage::PyramidScaledPP& source, int level);
    void timerEvent(QTimerEvent* event) override;

    bool hasFlag(eFlag flag) const noexcept { return (m_flags.load() & flag) != 0; }
    void setFlag(eFlag flag, bool on) noexcept
    {
        if (on)
            m_flags.fetch_or(flag);
        else
            m_flags.fetch_and(~unsigned(flag));
    }

private:
    bool IsGroupOpen() const noexcept { return m_groupId > 0; }
    bool IsGroupActive() const;
    // Ends a job in flight, then prepares the next one.
    void RequestJob();
    void FinishWithoutJob();
    RectT<int> ViewImageSizeRect() const;
    // The view a job is placed for: the shown one in tabbed mode, the master otherwise.
    GPU::FastViewport* JobViewport() const;
    int WindowSplitMode() const;
    bool IsSideBySide() const { return WindowSplitMode() >= 2; }
    bool IsTabbedSecondShown() const;
    void SelectFirstTab();
    void ReadFixedBoxSize();
    void PlaceBox(const RectT<int>& visible);
    RectT<int> PreviewJobRect(const RectT<int>& visibleImage);
    void EnableBoxTool(bool on);
    void RestoreBoxTool();
    // Carries a level-0 region to the current level.
    DataStorage::tRegion<int> ToLevel(const DataStorage::tRegion<int>& region, int level) const;
    void PrepareLevel(int level);
    // Worker: the planes of the level that PrepareLevel chose. False when cancelled.
    bool SetUpLevel();
    // Worker: the job's result in its preview copy, with the levels that the view reads and, for
    // a reduced preview, level 0 over the job region (what the layer takes) brought up to date.
    void UpdateJobPreview();
    // GUI thread, at the job's last report: the job's preview copy becomes the shown pyramid,
    // unless it holds the result of a cancelled job. True when it brought the job's result.
    bool TakeJobPreview(bool finished);
    void ShowPreviewPyramid();
    void CommitReduced(const DataStorage::tRegion<int>& region);
    DataStorage::PixelPlane SourceAtOffset(const SizeT<int>& size) const;
    void ForgetTransaction();
    void LoadSource();
    void BuildPyramids();
    void DropPreviewPyramid();
    RectT<int> WorkRectangle();
    void ChooseLevel(bool fullSize);
    bool PrepareJobRegion(const RectT<int>& work);
    void MixBySelection();
    void HandleFinished();
    void HandleCanceled();
    // Unprocessed data back into the region of the result plane at the level.
    void RestoreResult(int level, const DataStorage::tRegion<int>& region);
    void WriteToLayer(const DataStorage::PixelPlane& from, const DataStorage::tRegion<int>& region);
    void InvalidateRegion(const DataStorage::tRegion<int>& region);
    DataStorage::PixelPlane* WritablePlane();
    // The mask or selection raster in the open transaction, un-shared; null without one.
    DataStorage::DataChannel* WritableChannel();
    // The channel code of mask or selection data.
    DataStorage::Channel EditedChannel() const;
    void LoadColourSource();
    void LoadChannelSource(const DataStorage::DataChannel& channel, DataStorage::Channel code, PointT<int> offset);
    // The data as the second view shows it: a mask or selection as an Alpha channel.
    DataStorage::PixelPlane ShownPlane(const DataStorage::PixelPlane& data) const;
    // The profile the second view's pyramid takes: the data's own, else the registry's for its
    // colour space.
    DataStorage::PixelPlane::ProfilePtr ShownProfile(const DataStorage::ChannelSet& channels) const;

    // Target, recorded by IncompatibilityText.
    mutable unsigned m_layerId = 0;
    mutable LayerLocks m_locks;
    mutable DataStorage::ChannelSet m_workingChannels;
    int m_savedUndoLimit = -1;
    int m_groupId = 0;

    // The document at the start of the undo group and its layer; the transaction's document.
    shared_ptr<DocumentData> m_initDocument;
    const RasterLayer* m_initRaster = nullptr;
    unsigned m_editedSelectionId = 0;
    shared_ptr<DocumentData> m_rwDocument;
    bool m_hasTransactionData = false;

    std::atomic<unsigned> m_flags { 0 };
    eEvalState m_state = Connected;
    int m_wantedLevel = 0;
    int m_currentLevel = -1;
    // The source is a converted copy of the layer's colour data (MakeOriginDataFormat).
    bool m_originConverted = false;
    PointT<int> m_dataOffset;
    RectT<int> m_workRect;
    RectT<int> m_opacityBounds;

    // Job data: written by the GUI thread under the job lock while no job runs, read by the job.
    DataStorage::PixelPlane m_source;
    DataStorage::PixelPlane m_result;
    DataStorage::DataChannel m_selection;
    bool m_hasSelection = false;
    PointT<int> m_selectionOffset; // of the selection raster against the data
    // The current level's source and selection, and the job region carried to that level.
    DataStorage::PixelPlane m_levelSource;
    DataStorage::DataChannel m_levelSelection;
    PointT<int> m_levelSelectionOffset;
    DataStorage::tRegion<int> m_levelJobRegion;
    // The current level's extent, known before its planes are set up.
    RectT<int> m_levelRect;
    // Reduced levels of the source and the selection (level 0 shares the planes above).
    std::unique_ptr<DataStorage::PyramidScaledPP> m_sourcePyramid;
    std::unique_ptr<DataStorage::PyramidScaledPP> m_selectionPyramid;
    std::unique_ptr<DataStorage::DataPyramid> m_previewPyramid;
    // The job's copy of the preview pyramid (job data, see the flags JobPreview to PreviewUpdated);
    // connected to no view, so the worker may change it while the views read the shown one.
    std::unique_ptr<DataStorage::DataPyramid> m_jobPreview;
    // GUI thread: the report being handled swapped in a preview that holds the job's result.
    bool m_jobUpdatedPreview = false;
    // GUI thread: the preview pyramid was made anew and waits for a job's levels before it is shown.
    bool m_previewUnshown = false;
    // Job data: the preview pyramid's level that the job's view shows at its zoom.
    int m_previewViewLevel = 0;
    std::unique_ptr<DataStorage::DataPyramid> m_slavePyramid;
    DataStorage::PixelPlane m_slavePlane;
    int m_slaveState = SlaveNone;
    // Whether the current level was set up with reduced previews on.
    bool m_levelReduction = false;
    // The viewports that show the preview and the slave pyramids.
    QPointer<GPU::FastViewport> m_previewView;
    QPointer<GPU::FastViewport> m_slaveView;

    // Preview box.
    int m_boxSize = DefaultFixedBoxSize;
    RectT<int> m_box;
    int m_savedBoxToolState = -1;
    std::unique_ptr<DataView::PreviewRectTool> m_boxTool;

    DataStorage::tRegion<int> m_computed;
    // Of the computed region, what the layer holds with the prepared job's parameters at its level.
    DataStorage::tRegion<int> m_keptComputed;
    DataStorage::tRegion<int> m_jobRegion;
    DataStorage::tRegion<int> m_shown;
};

} // namespace Nuvra::Document::Filters
