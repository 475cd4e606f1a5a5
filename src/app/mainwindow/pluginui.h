#pragma once

// The main window: the form, the workspace shown in the image window and navigator, the mode
// list, the top bar wired to the product's actions, and the one road by which an image comes in
// (loadImage) and the current result goes out (saveImage).
//
// Loads and saves run on their own threads; one file operation runs at a time (the process-wide
// busy flag), and the GUI thread never blocks on them: the operations that must wait for a save
// run a local event loop that takes no user input. A save that fails answers false to whoever
// waited for it, so an open or a close that was protecting an unsaved result does not go ahead.
//
// The result to save is the current mode's: the sharpening mode's full-size result, or the
// workspace's composite in the blur modes; printing and publishing take the same result.

#include "app/actions/lentikoactionset.h"
#include "app/mainwindow/recentfiles.h"
#include "base/progressdata.h"
#include "base/smartptr.h"
#include "crop/cropoption.h"
#include "dataview/splittypes.h"
#include "dataview/tools/movetool.h"
#include "dataview/tools/zoomtool.h"
#include "document/scriptableptr.h"
#include "document/snapshots.h"
#include "document/usercommands.h"
#include "filters/strokes/stroketools.h"
#include "platform/applicationsettings.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QFrame;
class QMimeData;
class QPushButton;
class QStatusTipEvent;
class QThread;
class QToolButton;

namespace Ui {
class PluginUIClass;
}

namespace Nuvra::Document {
class MetaData;
class WorkSpace;
class WorkSpaceFilter;
class EvalProgressBar;
namespace FileFormat {
class FileFormatManager;
}
} // namespace Nuvra::Document

namespace Nuvra::GUI {
class ContextUiEvent;
class PublishMenu;
class SplitPanel;
class ToolPalette;
} // namespace Nuvra::GUI

namespace Nuvra::Publish {
class PublishDialog;
}

namespace Nuvra {

class CropToolUI;
class PrintFilterCommon;
class PrinterBackend;
class FileLoadThread;
class FileSaveThread;
class LentikoActionSet;
class ScreenPlacement;

class PluginUI : public QMainWindow, public RecentFilesMenuOwner
{
    Q_OBJECT

public:
    static constexpr int FirstMode = 1;
    static constexpr int ModeCount = 5;
    // The progress panel over the image appears only for work longer than this.
    static constexpr int ProgressDelayMs = 1000;
    static constexpr int FormWidth = 770;
    static constexpr int FormHeight = 500;
    static constexpr int FirstSizePasses = 3;

    // The host record and result of a plug-in build are accepted and not used.
    explicit PluginUI(QWidget* parent = nullptr, void* hostRecord = nullptr, short* hostResult = nullptr);
    ~PluginUI() override;

    Ui::PluginUIClass& form() const { return *ui; }
    Document::FileFormat::FileFormatManager* formatManager() const { return m_formatManager; }
    Document::WorkSpace& workSpace() const { return *m_workSpace; }
    LentikoActionSet& actionSet() const { return *m_actionSet; }
    int currentMode() const noexcept { return m_currentMode; }
    // Where the hints go: 0 under the settings panel, 1 under the image window, 2 nowhere.
    int hintsPosition() const noexcept { return m_hintsPosition; }
    StrokeTools& dataUtils() noexcept { return m_dataUtils; }
    // The filter of a mode (1..5); any other mode yields the empty slot 0.
    const SmartPtr<Document::WorkSpaceFilter>& modeFilter(int mode) const noexcept
    {
        return m_modeFilter[mode >= FirstMode && mode <= ModeCount ? mode : 0];
    }
    bool hasDocument() const;
    // Whether a load or save (or another file operation) is running.
    static bool fileOperationBusy();

    // Whether the window may close now; while a load or save runs it may not (a load is
    // cancelled) and closes itself when that has finished.
    bool closeQuest();
    void closeIfAsked();
    // May the current result be dropped? Asks the save-changes question when it is unsaved.
    bool checkReadyAndQuest();
    // Saves and waits; false when the save was cancelled or failed.
    bool saveImageAndWait();
    bool checkReadyAndWait();
    void checkAndWaitTransaction(bool cancel);
    void makeWindowTitle();
    // Pixels per inch of the metadata's "/STD" resolution, else the window's physical resolution.
    std::pair<double, double> getImageDpi(const Document::shared_ptr<Document::MetaData>& metadata) const;
    static std::pair<double, double> imageDpi(
        const Document::shared_ptr<Document::MetaData>& metadata, std::pair<double, double> fallback);
    void OnStyleChanged();

public slots:
    void loadImage(const QString& path);
    void saveImage();
    void my_btnFileLoad_clicked();
    void my_btnFileSave_clicked();
    void loadFinishEvent();
    void saveFinishEvent();
    void zoomIn();
    void zoomOut();
    void zoomInit();
    void setLang(const QString& language);
    void launchLink();
    // The batch command: a folder tree through the current mode with one of its presets.
    void showBatch();

signals:
    // After the window took a load's or a save's outcome (the message box, if any, closed).
    void loadFinished(bool ok);
    void saveFinished(bool ok);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private slots:
    void initSetFilter0();
    void initSetFilter1();
    void initSetFilter2();

private:
    void readWindowSettings();
    // The hint panels shown as "showHints" places them.
    void applyHintsSetting();
    // The preference's preview size, handed to the sharpening filter at start and after Preferences.
    void applyPreviewSizeSetting();
    // A size set on the sharpening panel is the preference: stored at once, as Preferences stores it.
    void keepPanelPreviewSize();
    void setupTopBar();
    void setupRightColumn();
    void setupModes();
    void setupButtons();
    void setupProgressAndThreads();
    void writeWindowSettings() const;
    void installDocument();
    void showInformation(const QString& text);
    QString titlePrefix() const;
    void startProgress();
    // How much taller the right column would have to be for the current mode's panel and the start
    // text to show whole.
    int missingPanelHeight() const;
    // Grows the window until the right column shows its content, as far as the screen allows, in
    // at most `passesLeft` turns of the event loop; once the window manager has framed it, so that
    // the frame stays on the screen too.
    void fitFirstSize(int passesLeft = FirstSizePasses);

    // Mode switching and running
public:
    static bool modeUsesStrokes(int mode) noexcept;
    // Installs a mode: its palette and panel in place, attached when a document is open and it
    // can work on it. Returns why it cannot (empty when attached or without a document).
    QString SetTabFilter(const SmartPtr<Document::WorkSpaceFilter>& filter);
    void SetWidgetParamUI(QWidget* panel, const QString& name);
    void setEnableGui(bool enable, bool partial = true);
    // Whether the attached current mode holds a full-size result of its current parameters.
    bool modeHasFullResult() const;
    // The result that a save writes: the sharpening mode's own result, else the composite.
    DataStorage::PixelPlane modeResultPlane() const;
    bool modeResultComputed() const;
    bool modeResultSaved() const;

public slots:
    void my_modeCombo_activated(int index);
    void run();
    // Run > Cancel: what the Cancel button of the running work's progress panel does.
    void cancelRunning();
    void resizeParamPanel();
    void OnWorkSpaceBusyChanged();
    void OnFilterValueChanged();
    void loadSetFilter1();
    void loadSetFilter2();

private:
    // Run is usable exactly when there is a photo.
    void refreshRunButton();
    SmartPtr<Document::WorkSpaceFilter> createModeFilter(int mode);
    void createModeFilters();
    void saveModeParameters() const;
    QString attachModeFilter(const SmartPtr<Document::WorkSpaceFilter>& filter);
    // The image window draws nothing from the loaded composite's arrival to the mode's attach.
    void holdViewsForAttach();
    void releaseViewsForAttach();
    void updateStrokeButtons();
    void markModeResultSaved();
    // The focus modes put their markup back to its default place on a new image.
    void refreshFocusModes();
    bool modeJobRunning() const;

    std::unique_ptr<Ui::PluginUIClass> ui;
    std::unique_ptr<Document::WorkSpace> m_workSpace;
    // The stroke map of the modes that use strokes: pens, stroke history, painting thread.
    StrokeTools m_dataUtils;
    // Slot 0 stays empty; slots 1..5 hold the mode filters in mode order.
    std::array<SmartPtr<Document::WorkSpaceFilter>, ModeCount + 1> m_modeFilter;
    // Frame of the local tool panel (the tools of the modes without a palette of their own).
    QWidget* m_localToolPanel = nullptr;
    std::unique_ptr<LentikoActionSet> m_actionSet;
    GUI::PublishMenu* m_publishMenu = nullptr;
    GUI::SplitPanel* m_splitPanel = nullptr;
    Document::EvalProgressBar* m_progressBar = nullptr;
    QWidget* m_progress = nullptr;
    DataStorage::ProgressData m_progressData;
    FileLoadThread* m_loadThread = nullptr;
    FileSaveThread* m_saveThread = nullptr;
    Document::FileFormat::FileFormatManager* m_formatManager = nullptr;
    Document::shared_ptr<Document::MetaData> m_loadedMetaData;
    // The opened image, kept as the crop panel's source.
    Document::UserCommands::PlaneHolder m_sourcePlane;
    int m_currentMode = FirstMode;
    int m_hintsPosition = 0;
    bool m_firstShowDone = false;
    // No stored geometry: the first show fits the window to its panel.
    bool m_fitFirstSize = false;
    // Keeps the window with its frame on the screen: a stored geometry, and the first size.
    ScreenPlacement* m_placement = nullptr;
    // A loaded picture's composite is built on the scene graph's thread: its fit waits for it.
    bool m_zoomInitPending = false;
    // The mode's attach after a load waits for that composite as well.
    bool m_attachPending = false;
    // Set while the image window's updates are off for that attach.
    bool m_viewsHeld = false;
    bool m_lastSaveFailed = false;
    bool m_savePending = false;
    // A close came while a file thread ran: the window closes when it has finished.
    bool m_closeWhenIdle = false;
    // The settings' write at a close: the window closes once it is done.
    enum class ExitWrite { NotStarted, Running, Done } m_exitWrite = ExitWrite::NotStarted;
    // The lock state last applied while the workspace computes.
    bool m_lastGuiLocked = false;
    // Partial holds of the window (a load or save, a job's lock) that have not ended yet.
    int m_guiHolds = 0;

    // Window events, drops, zoom, stroke history and recent files
public:
    // Puts a file first in the recent list (an empty path only reloads the list).
    void addRecentFile(const QString& path);
    const QStringList& recentFiles() const noexcept { return m_recentFiles.files(); }
    QMenu* recentFilesMenu() override;
    // One local regular file that the registry can read, judged by its extension.
    bool shouldAcceptDrop(const QMimeData* data) const;
    void processURLS(const QMimeData* data);

public slots:
    void zoomFitToView();
    void zoomScaleToOne();
    void doUndo();
    void doRedo();
    void checkUndoRedo();
    void showStroke(bool visible);
    void showStroke();
    void OnOpenRecentTriggered();
    void initTooltipTools();

signals:
    // A hint for the hint panels, as HTML.
    void SetStatusTip(const QString& html);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void setupEvents();
    bool toolButtonDoubleClicked(QToolButton* button);
    void showStatusTip(const QStatusTipEvent& e);
    bool openDialogOnDoubleClick(const QMouseEvent& e);
    bool popupRecentMenu(const QContextMenuEvent& e);
    bool popupPenContextMenu(const QContextMenuEvent& e);

    RecentFiles m_recentFiles { Platform::ApplicationSettings::store() };

    // Tools and palettes: the six on-image tools by id, the local tool panel of the modes without
    // a palette of their own, and the context panel with the checked pen's options.
public:
    static constexpr int CropToolId = 103;
    static constexpr int HandToolId = 104;
    static constexpr int ZoomToolId = 105;
    // Modes 1 to this one have tool palettes of their own; the others use the local tool panel.
    static constexpr int LastPaletteMode = 3;
    static constexpr int ToolButtonSide = 29;
    static constexpr int ToolIconSide = 24;
    static constexpr int PenSizeThreshold = 100;
    static constexpr int DefocusMaximum = 1000;
    static constexpr int DefocusThreshold = 100;
    static constexpr int ContextPanelMinimumWidth = 200;
    static constexpr int ContextPanelMargin = 6;
    static constexpr int ContextPanelSpacing = 2;
    static constexpr int ContextRowSpacing = 4;
    static constexpr int ContextRepeatMs = 500;
    // The popup opens this far up and left of the pointer.
    static constexpr int ContextPointerOffset = 2;
    // The erase modes' item data: what the eraser leaves alone.
    static constexpr int EraseAll = 0;
    static constexpr int EraseKeepRed = 1; // erases only blue strokes
    static constexpr int EraseKeepBlue = 3; // erases only red strokes

    using ToolDefs = std::map<int, StrokeTools::s_toolDef>;
    const ToolDefs& toolDefs() const noexcept { return m_toolDefs; }
    QWidget* localToolPanel() const noexcept { return m_localToolPanel; }
    QAction* cropAction() const noexcept { return m_cropAction; }
    DataView::MoveTool& moveTool() noexcept { return m_moveTool; }
    DataView::ZoomTool& zoomTool() noexcept { return m_zoomTool; }
    void makeLocalToolPanel(QFrame* toolsPanel);
    void makeToolPalette(GUI::ToolPalette* palette, int index, bool withPens);
    // The pens (sharpening mode) and the crop command in the palettes of modes 1 to 3, for the
    // mode filters that exist; a palette that has them already is left alone.
    void makeModeToolPalettes();
    // The current tool: the first definition in id order whose button or action is checked.
    const StrokeTools::s_toolDef* checkedToolDef() const;
    // Installs the checked tool in the image window again (a new image, a re-attached filter)
    // and leaves it checked; retriggering its checkable action would uncheck it instead.
    void reactivateCheckedTool();
    // The tools' names and hints for the current mode, translated, on their actions and buttons.
    void retranslateToolDefs();
    QWidget* MakeContextUI() const;
    QWidget* contextUI() const noexcept { return m_contextPanel.popup; }
    // Where the context panel of `size` opens for the wanted corner: pushed left and up only as
    // far as needed to stay inside the available area.
    static QPoint contextPanelPosition(const QPoint& wanted, const QSize& size, const QRect& available);

public slots:
    void toolBtnClick(bool checked, QToolButton* button = nullptr);
    void OnToolValueChanged();
    void ExecContextUI();
    void AcceptContextUI(bool accepted);
    void ResetContextUI();

private:
    void setupTools();
    void addPenDefinitions();
    void addViewToolDefinitions();
    QToolButton* makeLocalToolButton(QWidget* parent, const char* name);
    void activateTool(QObject* source, bool checked);
    void loadPenOptions(DataUtils::eToolType pen);
    void addContextControl(QObject* source) const;
    // The window goes: the panel goes first and reports nothing to it.
    void dropContextUI();
    static void setControlValue(QObject* control, const QVariant& value);
    static QVariant controlValue(QObject* control);

    // The copies shown in the open context panel beside the hidden controls they edit.
    struct ContextPanelState
    {
        QPointer<QWidget> popup;
        QPointer<GUI::ContextUiEvent> filter;
        std::vector<QObject*> sources; // null: a separator
        std::vector<QPointer<QObject>> copies; // null: a separator or an unsupported control
        std::vector<QVariant> saved;
        std::vector<QMetaObject::Connection> connections;
        QPointer<QPushButton> defaultButton;
    };

    DataView::MoveTool m_moveTool;
    DataView::ZoomTool m_zoomTool;
    ToolDefs m_toolDefs;
    QAction* m_cropAction = nullptr;
    mutable ContextPanelState m_contextPanel;

    // The crop command: crop mode with the crop panel, and the cropped image as the new document.
public:
    CropToolUI* cropPanel() const noexcept { return m_cropPanel; }
    bool inCropMode() const noexcept { return m_savedCropView.active; }
    // The crop is being computed (after OK, before the new document).
    bool cropApplying() const noexcept { return m_cropThread != nullptr; }

public slots:
    void execCropTool();
    void downCropTool(bool accept);

signals:
    // Crop mode has ended; `applied` when the cropped image became the document.
    void cropFinished(bool applied);

private:
    struct SavedCropView
    {
        int splitMode = 0;
        DataView::eSplitIndex tabbedIndex {};
        DataView::AbstractTool* tool = nullptr;
        bool active = false;
    };

    void setupCrop();
    // The loaded image becomes the crop panel's source, with no crop applied yet.
    void setCropSource();
    bool cropWorkToLose() const;
    void startCropApply(const s_CropOption& old, const s_CropOption& option);
    // `result` is null when the crop failed or was cancelled.
    void finishCropApply(const s_CropOption& old, const s_CropOption& option, const DataStorage::PixelPlane* result);
    void endCropMode(bool applied);
    // The stroke map from the geometry of crop `old` into that of `option`, of `size`.
    void carryStrokes(const s_CropOption& old, const s_CropOption& option, const Detail::SizeT<int>& size);
    static void setFileOperationBusy(bool busy);

    CropToolUI* m_cropPanel = nullptr;
    // The uncropped image, shown while cropping.
    DataStorage::DataPyramid m_cropPyramid;
    SavedCropView m_savedCropView;
    // The tool that was checked when crop mode began.
    const StrokeTools::s_toolDef* m_cropCheckedTool = nullptr;
    QThread* m_cropThread = nullptr;

    // Stroke-map files: the map out to a palette PNG, and one read back as an undoable step.
public slots:
    void my_btnSaveStrokes_clicked();
    void my_btnLoadStrokes_clicked();

private:
    // The name both stroke dialogs propose: the document's name with the stroke file's suffix.
    QString proposedStrokeFile() const;
    // Sets the busy flag and waits for a pending transaction; false (and nothing set) while
    // another file operation runs or without a document.
    bool startStrokeCommand();

    // Printing, publishing and the preset files of the current mode. While the print panel is
    // shown the window is in a print state: the busy flag is set, drops are refused, the top bar
    // is disabled, the tool panel hidden and only help, about and the zoom keys work; closing the
    // panel undoes each step.
public:
    using PublishDialogMaker = std::function<Publish::PublishDialog*(const QString& service, QWidget* parent)>;

    PrintFilterCommon* printFilter() const noexcept { return m_printFilter; }
    bool inPrintMode() const noexcept { return m_savedPrintView.active; }
    // The printers the print panel is made with on the first print (the system's by default).
    void setPrinterBackend(std::shared_ptr<PrinterBackend> printers) { m_printers = std::move(printers); }
    // Who makes the publish dialog for a share-menu name (the publishers by default).
    void setPublishDialogMaker(PublishDialogMaker maker) { m_makePublishDialog = std::move(maker); }
    // What printing and publishing take: the sharpening result in the first mode, else the
    // composite; null without one.
    const DataStorage::DataPyramid* modeResultPyramid() const;

public slots:
    void my_btnPrint_clicked();
    void my_PrintDlg_called();
    void my_PrintDlg_closed();
    void OnPublishClicked(const QString& service);
    void my_btnLoadPresets_clicked();
    void my_btnSavePresets_clicked();
    // The preferences dialog, then the window brought in line with what changed.
    void showOption();

private:
    void setupPrintCommands();

    PrintFilterCommon* m_printFilter = nullptr;
    std::shared_ptr<PrinterBackend> m_printers;
    SavedCropView m_savedPrintView;
    PublishDialogMaker m_makePublishDialog;
};

} // namespace Nuvra
