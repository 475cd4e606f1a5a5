#pragma once

// The print panel: the print record and the panel's controls kept in step, the printer with its
// resolution and page setup, the page preview over the image window and the navigator together
// with the placement tool, and the print job.
//
// The job runs on the context's worker thread: it works on a copy of the record and of the image
// taken when it is requested, cuts the image into tiles and hands every drawing step to the GUI
// thread, where the one painter of the job draws on the printer. Lengths of the record are
// inches; the panel shows them in the chosen unit. GUI thread only, but for Print and the job
// overrides, which run on the worker.

#include "print/printerbackend.h"
#include "print/printfileoutput.h"
#include "print/printparams.h"
#include "print/printplacementtool.h"

#include "base/region.h"
#include "datastorage/color/colorexchange.h"
#include "datastorage/pyramid/datapyramid.h"
#include "dataview/assistant.h"
#include "document/jobs/workjobcontext.h"
#include "gpu/decoration.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <atomic>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QWidget;
class Ui_PrintFilterCore;

namespace Nuvra::DataView {
class ImageWindow;
class Navigator;
} // namespace Nuvra::DataView

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra {

class PrintFilterCore : public QObject, public Document::WorkJobContext
{
    Q_OBJECT

public:
    using DPoint = Detail::DPoint;
    using IRect = Detail::IRect;
    using ISize = Detail::ISize;

    enum unitType : int { Centimeters = 0, Millimeters = 1, Inches = 2 };
    enum ePrintCommand : std::int32_t {
        cmdDrawImage = 0,
        cmdFillRegion = 1,
        cmdFillBackground = 2,
        cmdDrawCutLines = 3,
        cmdNewPage = 4,
    };
    // Done and Failed close the painter; Ended follows them once a job's file is in place or was
    // given up, and ends the job.
    enum eJobReport : int { ReportStart = -1, ReportDone = -2, ReportFailed = -3, ReportEnded = -4, ReportCommand = 1 };

    // Small enough that one tile's conversion on the worker and its drawing on the GUI thread stay
    // short: a cancelled job ends, and the window turns, within one tile.
    static constexpr int TileSide = 1024;
    static constexpr int AnimationFrames = 22;
    static constexpr int AnimationTicks = 44;
    static constexpr int AnimationIntervalMs = 50;
    static constexpr unsigned DashedLine = 0x17777;

    explicit PrintFilterCore(QObject* parent = nullptr, std::shared_ptr<PrinterBackend> backend = nullptr);
    ~PrintFilterCore() override;

    virtual DataView::ImageWindow* ImageWindow() const;
    virtual DataView::Navigator* Navigator() const;
    virtual GPU::FastViewport* ImageWindowViewport() const;
    virtual GPU::FastViewport* NavigatorViewport() const;
    virtual QWidget* MakePropertyUI(bool withCancel, bool withHeader) const;
    virtual void ParamsToUI() const;
    virtual void OnConnectWorkSpace(const DataStorage::DataPyramid& pyramid);
    virtual void OnDisconnectWorkSpace();
    virtual void OnConnectImageWindow(DataView::ImageWindow* window);
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator(DataView::Navigator* navigator);
    virtual void OnDisconnectNavigator();
    virtual void OnImageZoomed(double zoom);
    virtual void OnViewportMoved(const DPoint& pivot);
    virtual void OnViewportSized(const ISize& size);
    virtual void OnNavigatorSized(const ISize& size);

    void SetUnits() const;
    void SetScale(double scale, bool setScale, bool setWidth, bool setHeight) const;
    static double UnitFactor(unitType unit);

    void GetPrinterParameters();
    void UpdateResolutions() const;
    void UpdatePage(bool keepZoom);
    void UpdatePosterPages(bool onlyInPosterMode, bool keepZoom);
    void UpdateFrame(bool imageWindow, bool navigator);
    void SetFrameDecoration(
        GPU::FastViewport* viewport, GPU::Decoration& pageDecoration, GPU::Decoration& linesDecoration) const;

    // Draws the whole job; worker thread.
    bool Print(DataStorage::ProgressData* progress);

    // For the main window and tests.
    const tPrintParams& Params() const noexcept { return params; }
    QPrinter* Printer() const noexcept { return printer.get(); }
    Ui_PrintFilterCore* Form() const noexcept { return form.get(); }
    QWidget* Panel() const { return panel.data(); }
    DataView::PrintPlacementTool& PlacementTool() noexcept { return placementTool; }
    const DataStorage::DataPyramid& PagePyramid() const noexcept { return pagePyramid; }
    const DataStorage::DataPyramid& ImagePyramid() const noexcept { return imagePyramid; }
    const GPU::Decoration& PageFrameDecoration() const noexcept { return pageFrameDecoration; }
    const GPU::Decoration& PosterLinesDecoration() const noexcept { return posterLinesDecoration; }
    const GPU::Decoration& Animation() const noexcept { return animation; }
    const std::vector<DPoint>& PosterLines() const noexcept { return posterLines; }
    int AnimationStep() const noexcept { return animationStep; }
    int JobCopies() const noexcept { return jobCopies; }
    bool JobRunning() const noexcept { return jobRunning; }
    unitType Unit() const noexcept { return unit; }
    DPoint PreviewDpi() const noexcept { return previewDpi; }
    void SetPreviewDpi(const DPoint& dpi) { previewDpi = dpi; }
    bool WorkspaceConnected() const noexcept { return workspaceConnected; }
    // The image window's guides while the panel holds them.
    const std::vector<DataView::Guideline>& SavedGuidelines() const noexcept { return savedGuidelines; }

Q_SIGNALS:
    void CloseClicked();
    // A job ended: true when it printed to its end (into a file: the file is in place).
    void JobFinished(bool printed);

public Q_SLOTS:
    virtual void Retranslate();
    virtual void OnPrintClicked();
    virtual void OnPrintDialogClicked();
    void SetUiMode(Nuvra::tPrintParams::moveMode mode) const;
    void SetMode(Nuvra::tPrintParams::moveMode mode);

    void OnNextAnimationFrame();
    void StopPrintAnimation();

    void OnComboPrinterActivated(int index);
    void OnComboResolutionActivated(int index);
    void OnPageSetupClicked();
    void OnSpinPageCopiesChanged(int copies);

    void OnMarginsResetClicked();
    void OnAlbumRadioToggled(bool);
    void OnPortraitRadioToggled(bool);
    void OnComboSizeUnitsActivated(int index);
    void OnSpinBoxScaleChanged(double value);
    void OnSpinBoxWidthChanged(double value);
    void OnSpinBoxHeightChanged(double value);
    void OnFitChecked(int state);
    void OnTabChanged(int index);
    void OnPosterPagesChanged(int pages);
    void OnGlueChecked(int state);
    void OnPosterGlueChanged(double value);
    void OnPageNumbersChecked(int state);
    void OnCutLinesChecked(int state);
    void OnFrameChecked(int state);
    void OnFrameColorChanged(Nuvra::DataStorage::ColorExchange colour);
    void OnFrameSizeChanged(double value);
    void OnBgColorChanged(Nuvra::DataStorage::ColorExchange colour);
    void OnSpinBoxCopiesChanged(int copies);
    void OnSpinBoxHorChanged(int columns);
    void OnSpinBoxVertChanged(int rows);
    void OnSpinBoxSpaceChanged(double value);
    void on_btnMove_clicked();

    void OnUserMove(const Nuvra::Detail::DPoint& offset);
    void OnScaleChanged(double scale);
    void OnPageChanged(const Nuvra::Detail::IRect& rect);

    void SignalFromWorkThread(int code, const void* data);

protected:
    // WorkJobContext
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;
    // Cancels a running job, lets it end and stops the worker. A derived class calls it in its
    // own destructor, before its part of the object goes.
    void EndJobContext();

private:
    std::unique_ptr<QPrinter> MakePrinter(const QString& name) const;
    void ChoosePrinter();
    void ApplyLabelInset();
    // Turns the default page with the paper after a dialog when the paper turned a quarter.
    void FollowPaperChange(const IRect& oldPaper, const IRect& oldDefault, int oldOrientation);
    void ShowOrientation() const;
    void TurnPaper(bool landscape);
    // Copies in a grid of `columns` x `rows` after one of the two was changed.
    void SetCopiesGrid(int columns, int rows);
    void SetPrinterMargins(const IRect& rect, const IRect& paper, int resolution);
    void StartJob();
    void SetJobControlsEnabled(bool enabled) const;
    void SwitchOnLabelMargins(bool& flag, int state);
    void StartFitMode();
    void ConnectSheet(GPU::FastViewport* viewport);
    void DisconnectSheet(GPU::FastViewport* viewport);
    void BuildPageDecoration(GPU::Decoration& decoration);
    void BuildLinesDecoration(GPU::Decoration& decoration);
    void BuildAnimation();
    bool JobCancelled() const;
    // What the job paints on: the printer, or the file it prints into.
    QPagedPaintDevice* PaintTarget() const;
    // The job's end on the GUI thread: its outcome, its file let go, the controls back.
    void FinishJob();
    // The panel's line about the last job that could not be written; empty hides it.
    void ShowJobFailure() const;
    // Worker: sends one drawing command and waits until it has been drawn.
    void SendCommand(ePrintCommand command);
    bool PrintPage(DataStorage::ProgressData* progress, double f, double w, double h, const DPoint& origin);
    bool PrintPoster(DataStorage::ProgressData* progress, double f, double s, double w, double h, const DPoint& origin);
    // Worker: converts the part of a level into `drawImage`.
    void LoadTile(const DataStorage::PyramidLevel& level, const IRect& tile);
    void DrawCommand(ePrintCommand command);

    std::shared_ptr<PrinterBackend> backend;
    DataView::ImageWindow* imageWindow = nullptr;
    DataView::Navigator* navigator = nullptr;
    bool workspaceConnected = false;
    std::unique_ptr<Ui_PrintFilterCore> form;
    mutable QPointer<QWidget> panel;
    double fitRestoreScale = 1.0;
    DataStorage::DataPyramid imagePyramid;
    DataStorage::DataPyramid pagePyramid;
    GPU::Decoration pageFrameDecoration;
    GPU::Decoration navigatorPageFrameDecoration;
    GPU::Decoration posterLinesDecoration;
    GPU::Decoration navigatorPosterLinesDecoration;
    std::vector<DPoint> posterLines;
    GPU::Decoration animation;
    int animationStep = 0;
    QTimer animationTimer;
    Detail::SizeT<int> animationFrameSize;
    unitType unit = Centimeters;
    tPrintParams params;
    std::unique_ptr<QPrinter> printer;
    int jobCopies = 1;
    // What the running job prints: copies taken when it was requested.
    tPrintParams jobParams;
    DataStorage::DataPyramid jobPyramid;
    bool jobRequested = false;
    bool jobRunning = false;
    bool jobPrinted = false;
    // A job into a file: what it writes, whether the painter closed it whole (the worker then
    // puts it in place) and why that failed.
    std::unique_ptr<PrintFileOutput> jobFile;
    std::atomic<bool> jobFileWhole { false };
    QString jobFileFailure;
    // Grey images and colours for a file output that cannot make them itself.
    bool jobGrayscale = false;
    // The last job whose file could not be written: the file, the reason, whether an earlier
    // file was kept.
    QString failedFile;
    QString failedReason;
    bool failedKept = false;
    QPainter painter;
    QColor fillColor;
    Detail::tRegion<int> fillRegion;
    Detail::DRect drawViewport;
    Detail::DRect drawWindow;
    Detail::IPoint drawPosition;
    QRectF drawClip;
    std::vector<DPoint> markPoints;
    QImage drawImage;
    DPoint previewDpi { 72.0, 72.0 };
    DPoint imageDpi { 72.0, 72.0 };
    std::vector<DataView::Guideline> savedGuidelines;
    DPoint savedPivot;
    double savedZoom = 1.0;
    tPrintParams::moveMode lastGridMode = tPrintParams::Center;
    DataView::AbstractTool* savedTool = nullptr;
    DataView::PrintPlacementTool placementTool;
};

} // namespace Nuvra
