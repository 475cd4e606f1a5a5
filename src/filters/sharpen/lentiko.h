#pragma once

// The sharpening mode's filter. It never writes into the document: at attach it takes the
// workspace's composite as its source and computes into a result plane and a result pyramid of
// its own, which the main window saves, prints and publishes. The image window shows both in its
// tabbed split view: the before tab (the slave view) shows the source with a movable preview box
// sharpened live, the after tab (the master view) the result; a side-by-side split computes the
// visible area instead of the box.
//
// Three kinds of job run on the job thread: the preview box (sharpened on a copy of its pixels),
// the whole image and the visible area. The last two go through RunCore and its cell cache, so
// only cells whose detail options changed are sharpened again. Guarantees:
// - a job request is handed to the worker under the job lock and consumed there, so the worker
//   never reads a rectangle that the GUI thread is writing and never runs a request twice;
// - the job options are copied on the GUI thread inside the blocking start report, and every
//   option that reaches the core went through the panel's ranges (settings, presets and the
//   batch record are clamped, since they come from outside);
// - a cache cell counts as current only once its pixels are sharpened and mixed into the result
//   plane, so a run cancelled in between computes it again; a changed mix re-mixes the whole job
//   rectangle from the cache;
// - running out of memory in a job ends that job and is reported as "Memory insufficient.".
//
// The option panel, the settings and the presets live in lentikopanel.cpp; the jobs in
// lentikojobs.cpp, the cache runs in the engines' LentikoCacheRun.

#include "base/geometry.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/datapyramid.h"
#include "filtercores/framework/basepostfilter.h"
#include "filtercores/presets/basepreset.h"
#include "filtercores/sharpen/lentikocache.h"
#include "filtercores/sharpen/lentikocacherun.h"
#include "filtercores/sharpen/lentikocore.h"
#include "filtercores/sharpen/lentikooptions.h"
#include "filtercores/sharpen/lentikopresets.h"
#include "filters/framework/threadfilterui.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QRect>
#include <QtCore/QVariant>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class Ui_Lentiko;

namespace Nuvra::DataView {
class AbstractTool;
class MoveTool;
class PreviewRectTool;
class ZoomTool;
} // namespace Nuvra::DataView

namespace Nuvra::Document::Filters {

// The image window's tool, kept while a whole-image job runs (GUI thread only).
extern DataView::AbstractTool* curToolByBusy;

class Lentiko : public ThreadFilterUI
{
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Lentiko")
    Q_CLASSINFO("FilterIcon", ":/filter/lentiko")
    Q_CLASSINFO("FilterDescription", "HINT_Lentiko")

public:
    enum eModeControl : int { OwnControls = 1, WrapperControls = 2 };
    enum eParams : int { ParamPreviewSize = 1, ParamResultOptions = 2, ParamFullResult = 3, ParamSaved = 4 };
    enum eJobKind : int { JobIdle = 0, JobPreviewBox = 1, JobWholeImage = 2, JobVisibleArea = 3 };

    struct sToolPanelEntry
    {
        DataView::AbstractTool* tool = nullptr;
        QAction* action = nullptr;
        const char* name = nullptr;
        const char* hint = nullptr;
        bool ownGroup = true;
        int toolId = 0;
        int jobKind = JobIdle;
    };

    // Preview box side at construction, and the range the panel offers for it (that of Preferences).
    static constexpr int DefaultPreviewSize = 300;
    static constexpr int PreviewSizeMin = 200;
    static constexpr int PreviewSizeMax = 1000;
    static constexpr int PreviewSizeStep = 50;
    // Delay of the progress panel for the light jobs (preview box, visible area).
    static constexpr int LightJobProgressDelayMs = 500;
    // Busy modes pushed while a light and a whole-image job run.
    static constexpr int LightJobBusyMode = 6;
    static constexpr int WholeImageBusyMode = 10;
    // Presets: the built-in ones come first, then the separator, then the user's.
    static constexpr int BuiltInPresetCount = 6;
    static constexpr int PresetType = 0;
    // The most user presets read from the settings; a damaged count asks for no more.
    static constexpr int MaxUserPresets = 10000;
    static constexpr unsigned long KeyRadius = LentikoPresetKey::Radius;
    static constexpr unsigned long KeySigmaBlur = LentikoPresetKey::SigmaBlur;
    static constexpr unsigned long KeyDetFine = LentikoPresetKey::DetFine;
    static constexpr unsigned long KeyDetCoarse = LentikoPresetKey::DetCoarse;
    static constexpr unsigned long KeyDeNoise = LentikoPresetKey::DeNoise;

    Lentiko();
    ~Lentiko() override;

    QString IncompatibilityText(const WorkSpace* workSpace) const override;
    void SaveParameters(ISettings& settings, bool) const override;
    void RestoreParameters(ISettings& settings, bool) override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator() override;
    void OnDisconnectNavigator() override;
    int SupportedViewports() const override { return 3; }
    bool IsNeedSplit() const override { return true; }
    void OnSplitModeChanged(DataView::eSplitMode mode) override;
    void OnSplitTabbedIndexChanged(DataView::eSplitIndex index) override;
    void OnViewportDefferedUpdate() override;
    QWidget* MakePropertyUI() const override;
    QWidget* MakeToolPalette() const override;

    // The sharpened and mixed result of `rect` in the result plane, through the cache; job
    // thread. False when cancelled. The mode wrapper extends it with the stroke mixing.
    virtual bool RunCore(DataStorage::RectT<int> rect, DataStorage::ProgressData* progress);
    // The preview box: `plane` becomes the sharpened and mixed copy of `rect` of the source.
    bool RunPreview(DataStorage::RectT<int> rect, DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

    void setModeControl(eModeControl mode);
    eModeControl modeControl() const noexcept { return m_modeControl; }
    QVariant getParamValue(eParams id) const;
    bool setParamValue(eParams id, const QVariant& value);

    // Panel, presets and settings.
    void FilterParamsFromUi(s_lentikoOpt& options) const;
    void FilterParamsFromUi(BasePreset& preset) const;
    void FilterParamsToUi(const s_lentikoOpt& options) const;
    void FilterParamsToUi(const BasePreset& preset) const;
    // The record a preset stands for, clamped to the panel's ranges (batch runs use it too).
    static void FilterParamsFromPreset(const BasePreset& preset, s_lentikoOpt& options);
    static QList<BasePreset> BuiltInPresets();
    void my_optionValueChanged() const;
    void savePresets() const;
    void loadPresets();
    void makeComboPresets() const;
    void comboPresetsChanged(int index) const;

    // State, for the main window and the tests.
    const s_lentikoOpt& currentOptions() const noexcept { return m_currentOptions; }
    const s_lentikoOpt& resultOptions() const noexcept { return m_resultOptions; }
    const s_lentikoOpt& jobOptions() const noexcept { return m_jobOptions; }
    bool hasFullResult() const noexcept { return m_fullResult; }
    bool isSaved() const noexcept { return m_saved; }
    int previewSize() const noexcept { return m_previewSize; }
    int jobKind() const noexcept { return m_jobKind; }
    const DataStorage::DataPyramid& sourcePyramid() const noexcept { return m_source; }
    const DataStorage::DataPyramid& resultPyramid() const noexcept { return m_resultPyramid; }
    const DataStorage::PixelPlane& resultPlane() const noexcept { return m_resultPlane; }
    const DataStorage::PixelPlane& previewPlane() const noexcept { return m_previewPlane; }
    const s_lentikoCache& cache() const noexcept { return m_cache; }
    const LentikoRunStats& lastRunStats() const noexcept { return m_runStats; }
    DataStorage::RectT<int> postedRect() const noexcept { return m_postedRect; }
    DataView::PreviewRectTool* previewTool() const noexcept { return m_previewTool.get(); }
    const std::vector<sToolPanelEntry>& toolEntries() const noexcept { return m_tools; }
    const QList<BasePreset>& presets() const noexcept { return m_presets; }
    // The list for a caller that imports presets; the combo box follows after makeComboPresets().
    QList<BasePreset>& rwPresets() noexcept { return m_presets; }
    int builtInPresetCount() const noexcept { return m_builtInCount; }
    int currentPresetIndex() const noexcept { return m_currentPreset; }
    int lastBuiltInPresetIndex() const noexcept { return m_lastBuiltInPreset; }
    bool isPresetChanged() const noexcept { return m_presetChanged; }
    int isolationGroupId() const noexcept { return m_groupId; }
    // Attached while the scene graph's thread still renders the full-size composite: the source,
    // the result and the views' pyramids come when it is there.
    bool isAttachPending() const noexcept { return m_attachPending; }
    // A result asked for during the attach, whose job starts when the attach ends.
    bool isResultPending() const noexcept { return m_attachPending && m_skippedWhilePending == JobWholeImage; }
    Ui_Lentiko* form() const noexcept { return m_form.get(); }
    // Whether the last job ran out of memory.
    bool ranOutOfMemory() const noexcept { return m_outOfMemory.load(); }

Q_SIGNALS:
    // The user set the preview size on the panel's own slider; a size handed in through
    // setParamValue is not told.
    void previewSizeChosen(int size);

public Q_SLOTS:
    void OnCalcResult();
    void OnCalcPreview();
    void OnViewAreaChanged();
    void switchToPreview();
    void OnToolPaletteTriggered(QAction* action);
    void my_effectRectChanged(QRect rect);
    void OnFilterValueChanged(bool fromPreset);
    void OnFilterValueChanged();
    void OnOptionValueChanged();
    void OnExitAccepted();
    void OnExitCanceled();
    void my_comboPresets_changed(int index);
    void my_savePreset_clicked();
    void my_deletePreset_clicked();
    void my_resetParam_clicked();
    void CancelEval();

protected Q_SLOTS:
    void Retranslate() override;
    void SignalFromWorkThread(int code, const void* data) override;

protected:
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

    void recalcPreview();
    void setButtonStates();
    void updatePreviewSize(bool centre, bool recompute);
    // Asks a Yes/No question over the panel; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& title) const;

    // The job that the GUI thread hands over (job lock) and the worker consumes.
    struct JobRequest
    {
        int kind = JobIdle;
        DataStorage::RectT<int> rect;
    };

    bool isDocumentOpen() const;
    DataStorage::RectT<int> SourceRect() const;
    // Hands a job to the worker, ending the one in flight first.
    void QueueJob(int kind, const DataStorage::RectT<int>& rect);
    // One piece's sharpening into the cache plane (job thread, possibly several side by side,
    // reporting under the mutex); false when cancelled.
    virtual bool SharpenRect(const DataStorage::RectT<int>& rect, const DataStorage::PixelPlane& source,
        const s_lentikoOpt::algOption& options, DataStorage::ProgressData* progress, QMutex* progressMutex);
    // The mode wrapper marks the result plane as mixed differently (Darken 0) after its own mixing.
    s_lentikoOpt& rwResultOptions() noexcept { return m_resultOptions; }
    // The wrapper mixes the result plane by its strokes after RunCore (job thread).
    DataStorage::PixelPlane& rwResultPlane() noexcept { return m_resultPlane; }
    // The wrapper drops a computed result that its strokes no longer match.
    void clearFullResult() noexcept { m_fullResult = false; }

private:
    void MakeToolEntries();
    // The composite (null: none yet) becomes the source and the result's start; the cache and the
    // copier follow it.
    void TakeComposite(DataStorage::DataPyramid* composite);
    // The part of the attach that needs the composite: once it is there, or at once when a
    // result is asked for first (then rendered on this thread, as the result needs it).
    void FinishAttach();
    void ConnectCompositeViews(DataView::ImageWindow* window, const Nuvra::Detail::DPoint& pivot, double zoom);
    void PopAttachBusy();
    void deferWhilePending(int kind);
    void RetranslateTools() const;
    void ConnectInnerControls(bool on) const;
    void HandleJobStarted();
    void HandleJobEnded(bool finished);
    void ShowOutOfMemory();
    void PopBusyMode();
    bool IsLightJob(int kind) const noexcept { return kind == JobPreviewBox || kind == JobVisibleArea; }
    void SetSavedPresetState(int index) const;

    int m_groupId = 0;
    eModeControl m_modeControl = OwnControls;
    int m_jobKind = JobIdle; // GUI thread
    bool m_savedAutoSwitchTabs = false;
    bool m_splitTurnedOn = false;
    std::unique_ptr<DataView::PreviewRectTool> m_previewTool;
    std::unique_ptr<DataView::MoveTool> m_moveTool;
    std::unique_ptr<DataView::ZoomTool> m_zoomTool;
    std::vector<sToolPanelEntry> m_tools;
    DataStorage::RectT<int> m_previewRect;
    DataStorage::PixelPlane m_previewPlane;
    // The preview box's layers (worker thread), kept for the box and source they were made of: a
    // change of the gains only recombines them. The generation counts the sources taken.
    std::unique_ptr<LentikoLayers> m_previewLayers;
    DataStorage::RectT<int> m_previewLayersRect;
    std::uint64_t m_previewLayersGeneration = 0;
    std::atomic<std::uint64_t> m_sourceGeneration { 0 };
    int m_previewSize = DefaultPreviewSize;
    DataStorage::RectT<int> m_viewAreaRect;
    DataStorage::RectT<int> m_postedRect;
    DataStorage::DataPyramid* m_composite = nullptr;
    bool m_attachPending = false;
    // The busy mode pushed while the attach waits, popped once the first preview is asked for.
    bool m_attachBusy = false;
    // The last job asked for while the attach waited, run once it is done; a whole-image job
    // outranks the light ones.
    int m_skippedWhilePending = JobIdle;
    DataStorage::DataPyramid m_source;
    DataStorage::PixelPlane m_resultPlane;
    DataStorage::DataPyramid m_resultPyramid;
    s_lentikoCache m_cache;
    s_lentikoOpt m_resultOptions;
    mutable s_lentikoOpt m_currentOptions;
    s_lentikoOpt m_jobOptions;
    GUI::PostFilter::BasePostFilter m_copier;
    GUI::PostFilter::BasePostFilter* m_copierInUse = nullptr;
    mutable std::unique_ptr<Ui_Lentiko> m_form;
    bool m_fullResult = false;
    bool m_saved = false;

    // Preset state; the panel's operations change it, so they stay usable on a const filter.
    mutable QList<BasePreset> m_presets;
    mutable int m_builtInCount = 0;
    mutable int m_currentPreset = 0;
    mutable int m_lastBuiltInPreset = 0;
    mutable bool m_presetChanged = false;
    mutable BasePreset m_screenPreset { PresetType };

    // Job data: the request under the job lock, the running job's copy on the worker.
    JobRequest m_request;
    JobRequest m_running;
    // The kind of the job in flight, set on the worker before its start report; GUI thread reads
    // it in the reports while the worker waits.
    std::atomic<int> m_reportKind { JobIdle };
    std::atomic<bool> m_outOfMemory { false };
    // The busy mode pushed by the running job's start report; 0 when none.
    int m_busyMode = 0;
    LentikoRunStats m_runStats;
};

} // namespace Nuvra::Document::Filters
