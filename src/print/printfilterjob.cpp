// The print job: requests from the panel, the worker's layout and tiling of the image, the GUI
// thread's drawing on the printer, and the animation in the corner of the image window.

#include "print/printfiltercore.h"

#include "ui_printfiltercore.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/qimage/qimagebridge.h"
#include "datastorage/transform/affinetransform.h"
#include "gpu/fastviewport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

#include <algorithm>
#include <cmath>

namespace Nuvra {

namespace {

// The dots of the job are converted through this one function, so two rectangles built from the
// same edge value land on the same dot and leave no gap between them.
int trunc(double v)
{
    return DataView::PrintPlacementTool::TruncToInt(v);
}

// The size comes from the converted edges, not from a converted size: left 0.6 and right 10.5 give
// left 0 and width 10, while cutting the width 9.9 would give 9 and lose a column of dots.
QRect toQRect(const Detail::DRect& r)
{
    const int left = trunc(r.left);
    const int top = trunc(r.top);
    return QRect(left, top, trunc(r.right) - left, trunc(r.bottom) - top);
}

Detail::IRect truncRect(const Detail::DRect& r)
{
    return Detail::IRect(trunc(r.left), trunc(r.top), trunc(r.right), trunc(r.bottom));
}

// An empty rectangle comes back untouched, so its coordinates may still lie outside the range. One
// that lies wholly outside collapses onto the border: left -5 and right -2 held to 1..99 both
// become 1. std::clamp requires x0 <= x1 and y0 <= y1.
Detail::DRect clampedTo(Detail::DRect r, double x0, double y0, double x1, double y1)
{
    if (r.isEmpty())
        return r;
    r.left = std::clamp(r.left, x0, x1);
    r.right = std::clamp(r.right, x0, x1);
    r.top = std::clamp(r.top, y0, y1);
    r.bottom = std::clamp(r.bottom, y0, y1);
    return r;
}

} // namespace

// Frame n is drawn under the number n + 1, and OnNextAnimationFrame and StopPrintAnimation show
// and hide frames by these numbers 1 to AnimationFrames. A missing picture is skipped without
// shifting the numbers of the others.
void PrintFilterCore::BuildAnimation()
{
    animation.BeginConstruct(2, 1.0f, false, 2);
    for (int n = 0; n < AnimationFrames; ++n) {
        const QString name
            = QStringLiteral(":/Styles/NuvraStyle/components/Print/Print_%1.png").arg(n, 5, 10, QLatin1Char('0'));
        QImage frame(name);
        if (frame.isNull()) {
            qCritical("Resource %s not found", qPrintable(name));
            continue;
        }
        frame = frame.convertToFormat(QImage::Format_ARGB32);
        DataStorage::DataPyramid pyramid;
        DataStorage::QImage2DataStorage(pyramid, frame, false, true);
        // Holds the size of the last frame loaded; OnNextAnimationFrame places the whole animation
        // by it, so the frames are expected to be of one size.
        animationFrameSize = Detail::SizeT<int>(frame.width(), frame.height());
        animation.DrawImage(pyramid, IRect(animationFrameSize), DPoint(0, 0), false, n + 1);
    }
    animation.EndConstruct();
}

void PrintFilterCore::EndJobContext()
{
    // The cancel comes first, so that Print returns at its next check instead of drawing the rest
    // of the image while the context is being stopped.
    progress().setCanceled(true);
    // The running job ends with its reports handled, so that its painter is closed and aborted.
    if (JobInProcessing())
        SetEnableJobContext(false);
    StopJobContext();

    // Reports that were dropped as the worker stopped: the painter closes, the job ends.
    if (painter.isActive())
        SignalFromWorkThread(ReportFailed, nullptr);
    // Comes after the Failed report, because FinishJob destroys jobFile, and that may own the
    // device the painter is still open on.
    if (jobRunning)
        SignalFromWorkThread(ReportEnded, nullptr);
    // A request the worker had not taken yet must not start a job later.
    jobRequested = false;
}

void PrintFilterCore::OnPrintClicked()
{
    StartJob();
}

void PrintFilterCore::StartJob()
{
    if (imagePyramid.levelCount() == 0 || !workspaceConnected)
        return;
    FillJobData(nullptr);
    // Hides all frames of an animation still on screen from an earlier click. Step 0 hides no
    // previous frame, so without this the old one would stay visible under the new run.
    StopPrintAnimation();
    animationStep = 0;
    animation.SetVisible(true);
    animationTimer.start();
    // Called directly, not by the timer, so the step stays 0 and the first frame appears at once
    // rather than with the first tick.
    OnNextAnimationFrame();
}

// The order matters. A running job is cancelled and the context disabled before the progress is
// reset and the copies are replaced: the reset clears the cancel, and the worker reads jobParams
// and jobPyramid all through Print.
void PrintFilterCore::DoFillJobData(const void*)
{
    if (JobInProcessing()) {
        progress().setCanceled(true);
        SetEnableJobContext(false);
    }
    progress().reset();
    // The job prints what was asked for now, whatever the panel changes while it runs.
    jobParams = params;
    jobPyramid = imagePyramid;
    jobRequested = true;
    // Enabled last, when the copies and the request flag are complete, since PrepareJobData and
    // Print rely on them.
    SetEnableJobContext(true);
}

// Takes the request by clearing its flag, so that one click gives one job however often the
// context asks. A request with an empty pyramid is used up without a job.
bool PrintFilterCore::PrepareJobData()
{
    if (!jobRequested)
        return false;
    jobRequested = false;
    return jobPyramid.levelCount() > 0;
}

// Reports Start, then the commands sent by Print, then Done or Failed, and Ended last. Ended is
// sent after a failure too, because it is what gives the panel its controls back.
void PrintFilterCore::EvalJob()
{
    SendSignalToGUI(ReportStart, nullptr);
    bool ok = false;
    // Running out of memory for a tile becomes an ordinary failure, so the Failed report still
    // closes the painter and restores the margins.
    try {
        ok = Print(&progress());
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Has to be handled before the flag below is read: the GUI thread ends the painter there and
    // only then marks the file as whole, so Commit never sees a file that is still being painted.
    SendSignalToGUI(ok ? ReportDone : ReportFailed, nullptr);
    // The file the painter closed whole is synced and put in place here, off the window's thread.
    if (jobFileWhole.load(std::memory_order_acquire))
        jobFileFailure = jobFile->Commit();
    SendSignalToGUI(ReportEnded, nullptr);
    SetEnableJobContext(false);
}

void PrintFilterCore::SetJobControlsEnabled(bool enabled) const
{
    // The form holds plain pointers to the panel's widgets, which die with the panel; the QPointer
    // tells whether they are still there.
    if (!panel)
        return;
    QWidget* const controls[] = { form->cbPrinters, form->cbResolutions, form->btnSetup, form->btnPrintDlg,
        form->radioPortrait, form->radioAlbum, form->btnMargins };
    for (QWidget* w : controls)
        w->setEnabled(enabled);
    if (enabled)
        UpdateResolutions();
}

bool PrintFilterCore::JobCancelled() const
{
    return progress().isCanceled();
}

// The pointer refers to a local variable, which holds only because the send returns after the
// command was handled. The same wait lets the worker fill drawImage, fillRegion and the other
// drawing fields without a lock: it never changes them while DrawCommand reads them.
void PrintFilterCore::SendCommand(ePrintCommand command)
{
    const std::int32_t code = command;
    SendSignalToGUI(ReportCommand, &code);
}

// Both painter.begin and newPage go through here, so that the pages are started on the device that
// is being painted.
QPagedPaintDevice* PrintFilterCore::PaintTarget() const
{
    if (jobFile)
        return jobFile->Device();
    return printer.get();
}

// Expects Start, any number of commands, Done or Failed, then Ended. EndJobContext calls it
// directly for closing reports that never arrived, so the closing cases must work whatever state
// the job stopped in.
void PrintFilterCore::SignalFromWorkThread(int code, const void* data)
{
    const tPrintParams& p = jobParams;
    switch (code) {
    case ReportStart: {
        jobRunning = true;
        jobPrinted = false;
        failedFile.clear();
        ShowJobFailure();
        SetJobControlsEnabled(false);
        // With no printer the painter stays closed; Print makes the same test and returns false,
        // so the job goes on to Failed and Ended.
        if (!printer)
            break;
        // PrintPoster counts its dots from the corner of defaultPage, so the printer's margins
        // must match it while the sheets are drawn. The closing report puts p.page back.
        if (p.layout == tPrintParams::Poster)
            SetPrinterMargins(p.defaultPage, p.paper, p.resolution);
        // These are repeats of the whole job made by the printer; the grid of copies on one page
        // is p.copies and is laid out in PrintPage.
        printer->setCopyCount(jobCopies);
        // Set up from the printer as it is now, its poster margins included.
        if (PrintFileOutput::PrintsToFile(*printer))
            jobFile = std::make_unique<PrintFileOutput>(*printer);
        jobGrayscale = jobFile && jobFile->Grayscale();
        QPagedPaintDevice* target = PaintTarget();
        if (target && painter.begin(target)) {
            painter.setPen(Qt::NoPen);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        } else {
            // Nothing would reach the printer: the job ends here and says so.
            progress().setCanceled(true);
            // The reason is copied now because FinishJob drops jobFile. The cancel set above makes
            // Print return before its first command, so the worker answers with Failed.
            if (jobFile) {
                failedFile = jobFile->Target();
                failedReason = jobFile->OpenError();
                failedKept = jobFile->HadFile();
                ShowJobFailure();
            }
            backend->notify(QCoreApplication::translate("PrintFilter", "Warning"),
                QCoreApplication::translate("PrintFilter", "The printer %1 could not be opened.")
                    .arg(backend->nameOf(*printer)));
        }
        break;
    }
    case ReportDone:
    case ReportFailed: {
        bool printed = code == ReportDone;
        if (printer) {
            if (painter.isActive()) {
                if (jobFile) {
                    // The painter must be ended before the flag is set, as the flag lets the
                    // worker commit the file. The release store pairs with the acquire load in
                    // EvalJob.
                    painter.end();
                    // A whole file is put in place by the worker; anything else leaves the file
                    // that was there as it was.
                    if (printed)
                        jobFileWhole.store(true, std::memory_order_release);
                    else
                        jobFile->Discard();
                } else if (!printed) {
                    // A cancelled or failed job prints nothing of what it drew.
                    printer->abort();
                    // Ended only after the abort; ending first would already hand the drawn pages
                    // to the print system.
                    painter.end();
                } else {
                    painter.end();
                    // The worker may have drawn everything and the job still not be printed, when
                    // the printer itself reports an error.
                    printed = printer->printerState() != QPrinter::Error;
                }
            }
            // Undoes the change made at the start, after the painter has let go of the printer,
            // and also when the painter could not be opened.
            if (p.layout == tPrintParams::Poster)
                SetPrinterMargins(p.page, p.paper, p.resolution);
        }
        jobPrinted = printed;
        drawImage = QImage();
        break;
    }
    case ReportEnded:
        FinishJob();
        break;
    case ReportCommand:
        // A cancelled job's drawing is thrown away: the worker is only let go on.
        if (data && painter.isActive() && !progress().isCanceled())
            DrawCommand(ePrintCommand(*static_cast<const std::int32_t*>(data)));
        break;
    default:
        break;
    }
}

// Runs when the worker has finished with the file, so jobFileFailure can be read here without a
// lock. A job into a file counts as printed only if the painter closed it whole and Commit gave no
// reason for a failure.
void PrintFilterCore::FinishJob()
{
    bool printed = jobPrinted;
    if (jobFile) {
        if (jobFileWhole.load(std::memory_order_acquire) && !jobFileFailure.isEmpty()) {
            printed = false;
            failedFile = jobFile->Target();
            failedReason = jobFileFailure;
            failedKept = jobFile->HadFile();
            ShowJobFailure();
        }
        // A file not put in place goes with its temporary file.
        jobFile.reset();
    }
    jobFileWhole.store(false, std::memory_order_release);
    jobFileFailure.clear();
    jobGrayscale = false;
    jobRunning = false;
    SetJobControlsEnabled(true);
    // Emitted last, so that a slot which starts the next job finds the file released, the flags
    // cleared and jobRunning false.
    Q_EMIT JobFinished(printed);
}

void PrintFilterCore::ShowJobFailure() const
{
    if (!panel)
        return;
    QLabel* line = form->lbJobMessage;
    if (failedFile.isEmpty()) {
        line->clear();
        line->setToolTip(QString());
    } else {
        // The name alone, so that a long path cannot widen the panel; the tip holds the whole path.
        QString text = QCoreApplication::translate("PrintFilter", "Printing into %1 failed: %2.")
                           .arg(QFileInfo(failedFile).fileName(), failedReason);
        if (failedKept)
            text += QLatin1Char(' ')
                + QCoreApplication::translate("PrintFilter", "The file that was there is kept as it was.");
        line->setText(text);
        line->setToolTip(failedFile);
    }
    line->setVisible(!failedFile.isEmpty());
    // A panel held at its natural height keeps to it as the line comes and goes.
    if (panel->minimumHeight() == panel->maximumHeight()) {
        const QLayout* layout = panel->layout();
        // A layout whose height depends on its width is asked for the height at the present width.
        // Setting both limits to the new value also keeps the test above true for the next change.
        panel->setFixedHeight(layout->hasHeightForWidth() ? layout->totalHeightForWidth(panel->width())
                                                          : layout->totalSizeHint().height());
    }
}

// The painter keeps its window, viewport, clip and pen from one command to the next, so the image,
// region and cut line cases set the ones they depend on.
void PrintFilterCore::DrawCommand(ePrintCommand command)
{
    const tPrintParams& p = jobParams;
    // Used as both window and viewport, which makes one logical unit one dot, counted from the top
    // left corner of the page.
    const QRect device(0, 0, p.defaultPage.width(), p.defaultPage.height());
    switch (command) {
    case cmdDrawImage:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
        // The window is the whole level in pixels and the viewport the whole printed image in
        // dots, so a tile drawn at its pixel position is scaled and placed by the painter. With a
        // level 2000 pixels wide on 1000 dots, the tile at 1024 starts 512 dots from the image's
        // left edge.
        painter.setWindow(toQRect(drawWindow));
        painter.setViewport(toQRect(drawViewport));
        // The clip is in window units, image pixels here, so it is set after the window and the
        // viewport. An empty drawClip means no clipping, which the page numbers use.
        if (drawClip.width() > 0 && drawClip.height() > 0)
            painter.setClipRect(drawClip, Qt::ReplaceClip);
        else
            painter.setClipping(false);
        painter.drawImage(QPoint(drawPosition.x, drawPosition.y), drawImage);
        break;
    case cmdFillRegion: {
        painter.setWindow(device);
        painter.setViewport(device);
        painter.setClipping(false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
        const QColor colour = jobGrayscale ? PrintFileOutput::Gray(fillColor) : fillColor;
        for (const IRect& r : fillRegion)
            painter.fillRect(QRect(r.left, r.top, r.width(), r.height()), colour);
        break;
    }
    case cmdFillBackground:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
        // Relies on the viewport the painter began with. PrintPage sends this command before any
        // image, so it still covers the whole page.
        painter.fillRect(painter.viewport(), jobGrayscale ? PrintFileOutput::Gray(p.background) : p.background);
        break;
    case cmdDrawCutLines:
        painter.setWindow(device);
        painter.setViewport(device);
        painter.setClipping(false);
        // The other commands leave the painter without a pen, and lines would then not show at
        // all.
        painter.setPen(QPen());
        painter.setBrush(Qt::NoBrush);
        // Two points make a line; a single point left at the end is ignored.
        for (std::size_t i = 0; i + 1 < markPoints.size(); i += 2)
            painter.drawLine(
                trunc(markPoints[i].x), trunc(markPoints[i].y), trunc(markPoints[i + 1].x), trunc(markPoints[i + 1].y));
        break;
    case cmdNewPage:
        // The worker tests for the cancel right after this command, so a failed page change never
        // puts the next sheet on top of the last one.
        if (!PaintTarget()->newPage())
            progress().setCanceled(true);
        break;
    }
}

// Runs while no command is pending, so drawImage may be replaced. After a cancel it still holds
// the previous tile, which is why the callers test for the cancel between loading and sending.
void PrintFilterCore::LoadTile(const DataStorage::PyramidLevel& level, const IRect& tile)
{
    const DataStorage::ChannelSet channels = level.channelSet(DataStorage::FilterColor | DataStorage::FilterExtra);
    DataStorage::PixelPlane plane(channels, level.channelType(0), tile.size(), jobPyramid.profile());
    DataStorage::copy(plane, level, channels, tile, Detail::IPoint(0, 0));
    // A job cancelled meanwhile draws nothing more: its conversion would only delay the end.
    if (JobCancelled())
        return;
    DataStorage::DataStorage2QImage(drawImage, plane, false);
    if (jobGrayscale)
        drawImage = PrintFileOutput::Gray(drawImage);
}

// Works in inches up to here: a 10 inch image at scale 0.5 gives w = 5, which becomes 1500 dots at
// 300 dpi in the two layouts below.
bool PrintFilterCore::Print(DataStorage::ProgressData* progressData)
{
    if (!printer || !printer->isValid())
        return false;
    const DataStorage::ProgressDataIsolation isolation(progressData);
    // Also ends a job whose painter could not be opened, since the Start report cancels the
    // progress in that case.
    if (progressData && progressData->isCanceled())
        return false;

    const tPrintParams& p = jobParams;
    // Zero without a frame, so the formulas of both layouts need no separate case.
    const double f = p.frame ? p.frameWidth : 0.0;
    const double s = GetActualScale(p);
    const double w = s * p.imageSize.width;
    const double h = s * p.imageSize.height;
    const Detail::SizeT<double> block = GetTotalPrintGridSize(p, Detail::SizeT<double>(w, h));
    const DPoint origin = CalculateOffset(p, DotsToInches(p.page, p.resolution), block);
    if (p.layout == tPrintParams::Poster)
        return PrintPoster(progressData, f, s, w, h, origin);
    return PrintPage(progressData, f, w, h, origin);
}

bool PrintFilterCore::PrintPage(DataStorage::ProgressData* progressData, double f, double w, double h, const DPoint& O)
{
    const tPrintParams& p = jobParams;
    const double res = p.resolution;
    const IRect& page = p.page;
    if (p.background != QColor(Qt::white))
        SendCommand(cmdFillBackground);

    std::vector<IRect> copies;
    // Copies fill the grid row by row: with 3 columns, i = 4 is column 1, row 1. For w = 2,
    // spacing 0.5, frame 0.1, O.x = 1 and 300 dpi its x is (2.7 + 1 + 0.1) * 300 = 1140 and its
    // right edge 1740. Subtracting page.left turns these into the painter's dots.
    for (int i = 0; i < p.copies; ++i) {
        const int column = i % std::max(1, p.copiesHor);
        const int row = i / std::max(1, p.copiesHor);
        const double x = (column * (w + p.spacing + 2 * f) + O.x + f) * res;
        const double y = (row * (h + p.spacing + 2 * f) + O.y + f) * res;
        const IRect copy(
            trunc(x) - page.left, trunc(y) - page.top, trunc(w * res + x) - page.left, trunc(h * res + y) - page.top);
        copies.push_back(copy);
        if (p.frame) {
            const double xf = x - f * res;
            const double yf = y - f * res;
            const IRect outer(trunc(xf) - page.left, trunc(yf) - page.top, trunc((w + 2 * f) * res + xf) - page.left,
                trunc((h + 2 * f) * res + yf) - page.top);
            // The copy lies inside the outer rectangle, so the exclusive-or leaves just the ring
            // around it, 30 dots wide for 0.1 inch at 300 dpi. The ring is cut to the page; a copy
            // wholly off the page sends nothing.
            fillRegion = (Detail::tRegion<int>(outer) ^ copy) & IRect(0, 0, page.width(), page.height());
            if (!fillRegion.isEmpty()) {
                fillColor = p.frameColor;
                SendCommand(cmdFillRegion);
            }
        }
    }

    const int tw = trunc(w * res);
    const int th = trunc(h * res);
    int chosen = 0;
    if (tw > 0 && th > 0) {
        // Searches from the last level down to 1 and takes the first that reaches the printed size
        // on either side; otherwise level 0 is used. For 1200 x 900 dots and levels of 4000 x
        // 3000, 2000 x 1500 and 1000 x 750 it takes level 1, so no more pixels are converted than
        // needed.
        for (int l = jobPyramid.levelCount() - 1; l > 0; --l) {
            const Detail::ISize size = jobPyramid.level(l).size();
            if (size.width >= tw || size.height >= th) {
                chosen = l;
                break;
            }
        }
    }
    const DataStorage::PyramidLevel& level = jobPyramid.level(chosen);
    const Detail::ISize lsize = level.size();
    for (int ty = 0; ty < lsize.height; ty += TileSide) {
        for (int tx = 0; tx < lsize.width; tx += TileSide) {
            // The last tile of a row or column is cut short: a width of 2500 gives 0-1024,
            // 1024-2048 and 2048-2500.
            const IRect tile(tx, ty, std::min(tx + TileSide, lsize.width), std::min(ty + TileSide, lsize.height));
            LoadTile(level, tile);
            drawWindow = Detail::DRect(0, 0, lsize.width, lsize.height);
            drawPosition = Detail::IPoint(tile.left, tile.top);
            // The copies are the inner loop so that a tile is converted once and then drawn into
            // each of them.
            for (const IRect& copy : copies) {
                drawViewport = Detail::DRect(copy.left, copy.top, copy.right, copy.bottom);
                const double kx = double(lsize.width) / std::max(1, copy.width());
                // Each axis by its own ratio, so that images of unequal resolutions clip right.
                const double ky = double(lsize.height) / std::max(1, copy.height());
                // The page expressed in pixels of the level. For a copy at -100, 1000 dots wide,
                // from a 2000 pixel level, kx is 2 and the clip starts at pixel 200, which is the
                // pixel that falls on the page's left edge.
                drawClip = QRectF(
                    float(-copy.left * kx), float(-copy.top * ky), float(page.width() * kx), float(page.height() * ky));
                if (progressData && progressData->isCanceled())
                    return false;
                SendCommand(cmdDrawImage);
            }
        }
    }
    return true;
}

// Goes through the sheets row by row. On each one the whole image is positioned as if the sheet
// were a window onto it, and the clip lets through only the part that belongs to that sheet.
bool PrintFilterCore::PrintPoster(
    DataStorage::ProgressData* progressData, double f, double s, double w, double h, const DPoint& O)
{
    const tPrintParams& p = jobParams;
    const double res = p.resolution;
    const IRect& page = p.page;
    const IRect& C = p.defaultPage;
    const int Cw = C.width();
    const int Ch = C.height();
    const Detail::SizeT<double> full = GetPosterPageSize(p, false);
    const Detail::SizeT<double> step = GetPosterPageSize(p, true);
    const Detail::ISize imageSize = jobPyramid.size();
    // Image pixels per inch of the scaled image, each axis its own.
    const double kx = s > 0 && p.imageSize.width > 0 ? imageSize.width / p.imageSize.width / s : 0.0;
    const double ky = s > 0 && p.imageSize.height > 0 ? imageSize.height / p.imageSize.height / s : 0.0;
    // The image's top left corner inside its frame, in inches from the corner of the page area;
    // the sheets are cut from this.
    const double ox = O.x + f - page.left / res;
    const double oy = O.y + f - page.top / res;

    // Turns inches into dots counted from the corner of defaultPage and keeps the result one dot
    // inside the sheet.
    auto toDots = [&](const Detail::DRect& r) {
        Detail::DRect d(r.left * res - C.left, r.top * res - C.top, r.right * res - C.left, r.bottom * res - C.top);
        return clampedTo(d, 1, 1, Cw - 1, Ch - 1);
    };

    for (int r = 0; r < p.posterRows; ++r) {
        for (int c = 0; c < p.posterColumns; ++c) {
            // The painter already stands on the first sheet when it begins, so a new page is asked
            // for only from the second on.
            if (r > 0 || c > 0) {
                SendCommand(cmdNewPage);
                if (progressData && progressData->isCanceled())
                    return false;
            }
            const sPosterData d = GetPosterData(p, c, r, full, step, Detail::SizeT<double>(w, h), O, true);
            const Detail::DRect image = toDots(d.image);
            const Detail::DRect framed = toDots(d.framed);
            const Detail::DRect marks = toDots(d.marks);

            // The piece of the scaled image on this sheet, in inches from the image's corner.
            // Sheets advance by step, and the last one shows its full size: with step 7, full 7.5,
            // ox 0 and three columns the pieces are 0-7, 7-14 and 14-21.5, then held to the image.
            Detail::DRect part;
            part.left = c * step.width - ox;
            part.right = part.left + (c == p.posterColumns - 1 ? full.width : step.width);
            part.top = r * step.height - oy;
            part.bottom = part.top + (r == p.posterRows - 1 ? full.height : step.height);
            part = clampedTo(part, 0, 0, w, h);

            // The added 1 includes the pixel that the edge cuts through: 7 inches at 100.5 pixels
            // per inch is 703.5, so the bound is 704. At the image's own edge this goes one too
            // far, which the limits below take back.
            IRect source(
                trunc(part.left * kx), trunc(part.top * ky), trunc(part.right * kx) + 1, trunc(part.bottom * ky) + 1);
            if (!source.isEmpty()) {
                source.left = std::max(source.left, 0);
                source.top = std::max(source.top, 0);
                source.right = std::min(source.right, imageSize.width);
                source.bottom = std::min(source.bottom, imageSize.height);
            }

            if (p.background != QColor(Qt::white)) {
                fillRegion = Detail::tRegion<int>(truncRect(image));
                if (!fillRegion.isEmpty()) {
                    fillColor = p.background;
                    SendCommand(cmdFillRegion);
                }
            }

            // Where the image's left edge falls on this sheet, negative once earlier sheets hold
            // the start: with ox 0.5, step 7, 300 dpi and equal page corners, column 1 gives
            // -1950.
            const int vx = trunc((ox - c * step.width) * res + (page.left - C.left));
            const int vy = trunc((oy - r * step.height) * res + (page.top - C.top));
            // The size is converted apart from the position, so that the image has the same scale
            // on every sheet and the pieces match when joined.
            drawViewport = Detail::DRect(vx, vy, vx + trunc(w * res), vy + trunc(h * res));
            drawWindow = Detail::DRect(0, 0, imageSize.width, imageSize.height);
            drawClip = QRectF(float(part.left * kx), float(part.top * ky), float((part.right - part.left) * kx),
                float((part.bottom - part.top) * ky));
            const DataStorage::PyramidLevel& level = jobPyramid.level(0);
            for (int ty = source.top; ty < source.bottom; ty += TileSide) {
                for (int tx = source.left; tx < source.right; tx += TileSide) {
                    const IRect tile(
                        tx, ty, std::min(tx + TileSide, source.right), std::min(ty + TileSide, source.bottom));
                    LoadTile(level, tile);
                    drawPosition = Detail::IPoint(tile.left, tile.top);
                    if (progressData && progressData->isCanceled())
                        return false;
                    SendCommand(cmdDrawImage);
                }
            }

            if (p.frame) {
                // Both rectangles were held to the sheet, so on a sheet inside the poster they can
                // be equal; the region is then empty and no frame is drawn.
                fillRegion = Detail::tRegion<int>(truncRect(framed)) ^ truncRect(image);
                if (!fillRegion.isEmpty()) {
                    fillColor = p.frameColor;
                    SendCommand(cmdFillRegion);
                }
            }
            if (p.cutLines) {
                GetCutLines(markPoints, framed, marks, DPoint(0.04 * res, 0.04 * res));
                if (!markPoints.empty())
                    SendCommand(cmdDrawCutLines);
            }
            if (p.pageNumbers) {
                const double h0 = 0.2 * res;
                const double below = marks.bottom - framed.bottom - 1;
                const double above = framed.top - marks.top - 1;
                // The number is at most 0.2 inch high, 60 dots at 300 dpi, and goes where there is
                // more room. With 80 dots above and 45 below, a is 60 and b is 45, so it stands
                // above the frame at 60 dots; on a tie it goes below.
                const long b = std::lround(std::min(h0, below));
                const long a = std::lround(std::min(h0, above));
                const int size = int(std::max(a, b));
                const QString text = QStringLiteral(" (%1; %2)").arg(c + 1).arg(r + 1);
                long e = std::lround(0.002 * res);
                if (e <= 2)
                    e = 2;
                const DPoint at = a > b ? DPoint(framed.left - e, framed.top - (size + 0.04 * res))
                                        : DPoint(framed.left + e, framed.bottom + e);
                if (ConstructPageNumberImage(drawImage, size, text, Detail::DRect(), at)) {
                    if (jobGrayscale)
                        drawImage = PrintFileOutput::Gray(drawImage);
                    drawWindow = Detail::DRect(0, 0, drawImage.width(), drawImage.height());
                    drawViewport = Detail::DRect(at.x, at.y, at.x + drawImage.width(), at.y + drawImage.height());
                    // The number lies outside the image, so the clip left from the tiles must not
                    // apply to it.
                    drawClip = QRectF();
                    drawPosition = Detail::IPoint(0, 0);
                    SendCommand(cmdDrawImage);
                }
            }
        }
    }
    return true;
}

void PrintFilterCore::OnNextAnimationFrame()
{
    GPU::FastViewport* viewport = ImageWindowViewport();
    if (!viewport || !animation.IsVisible())
        return;
    if (sender() == &animationTimer) {
        // Only timer ticks advance the step. It runs from 0 to AnimationTicks - 1, so 44 ticks
        // show the 22 frames twice before the animation stops.
        if (animationStep++ >= AnimationTicks - 1) {
            StopPrintAnimation();
            return;
        }
    }
    // Worked out anew at each tick, so the animation stays in its corner when the window changes
    // size.
    animation.SetTransform(tAffineTransform<double>::translation(
        viewport->width() - animationFrameSize.width, viewport->height() - animationFrameSize.height));
    animation.BeginUpdate();
    // Hides the frame of the step before, also across the wrap: step 22 hides frame 22 and shows
    // frame 1.
    if (animationStep > 0)
        animation.UpdateVisible((animationStep - 1) % AnimationFrames + 1, false);
    animation.UpdateVisible(animationStep % AnimationFrames + 1, true);
    animation.EndUpdate();
}

// May be called at any step, or with no animation running, so it hides every frame rather than the
// current one.
void PrintFilterCore::StopPrintAnimation()
{
    animation.BeginUpdate();
    for (int n = 1; n <= AnimationFrames; ++n)
        animation.UpdateVisible(n, false);
    animation.EndUpdate();
    animation.SetVisible(false);
    animationTimer.stop();
}

} // namespace Nuvra
