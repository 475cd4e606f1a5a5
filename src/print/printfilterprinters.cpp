// The printer of the print panel: its choice, resolutions, orientation, margins and the system's
// page setup and print dialogs.

#include "print/printfiltercore.h"

#include "ui_printfiltercore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMarginsF>
#include <QtPrintSupport/QPrinter>

#include <algorithm>
#include <cmath>

namespace Nuvra {

namespace {

// QRect::right() is left + width - 1, while the rectangles here end one past the last dot. A QRect
// with left 100 and width 4760 thus gives right 4860, not 4859.
Detail::IRect toRect(const QRectF& r)
{
    const QRect q = r.toRect();
    return Detail::IRect(q.left(), q.top(), q.left() + q.width(), q.top() + q.height());
}

} // namespace

// The caller owns the printer and must expect null, which an empty name gives.
std::unique_ptr<QPrinter> PrintFilterCore::MakePrinter(const QString& name) const
{
    return name.isEmpty() ? nullptr : backend->makePrinter(name);
}

// Tries the remembered printer, then the system's default, then the first in the list. When none
// can be made, printer stays null after the warning, and the handlers below return early on that.
void PrintFilterCore::ChoosePrinter()
{
    // A reference, so the assignment further down changes the remembered name itself.
    QString& remembered = PrinterBackend::rememberedPrinter();
    const QStringList names = backend->availablePrinters();
    if (!remembered.isEmpty() && names.contains(remembered))
        printer = MakePrinter(remembered);
    if (!printer) {
        QString name = backend->defaultPrinter();
        if (name.isEmpty() && !names.isEmpty())
            name = names.front();
        printer = MakePrinter(name);
        if (printer)
            remembered = backend->nameOf(*printer);
    }
    if (!printer)
        backend->warn(QCoreApplication::translate("PrintFilter", "Warning"),
            QCoreApplication::translate("PrintFilter", "No printer found"));
}

// Overwrites the printer's part of params and must be called after each change of printer,
// resolution or layout, because the rectangles are in dots of the current resolution. It leaves
// defaultPage alone; callers set that themselves. Without a printer nothing changes.
void PrintFilterCore::GetPrinterParameters()
{
    if (!printer)
        return;
    params.orientation = printer->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    params.paperSize = int(printer->pageLayout().pageSize().id());
    params.paper = toRect(printer->paperRect(QPrinter::DevicePixel));
    params.page = toRect(printer->pageRect(QPrinter::DevicePixel));
    params.resolution = printer->resolution();
}

void PrintFilterCore::UpdateResolutions() const
{
    if (!printer || !panel)
        return;
    QComboBox* box = form->cbResolutions;
    box->clear();
    box->setIconSize(QSize(0, 0));
    const QList<int> resolutions = backend->supportedResolutions(*printer);
    // The number goes in as item data, from where OnComboResolutionActivated reads it back, so the
    // shown text may be translated freely.
    for (int r : resolutions)
        box->addItem(QCoreApplication::translate("PrintFilterCore", "%1 dpi").arg(r), r);
    // findData gives -1 when the printer's resolution is not in the list; the box then shows the
    // first entry, while the printer keeps its own value.
    const int current = box->findData(printer->resolution());
    box->setCurrentIndex(current >= 0 ? current : 0);
    const bool any = !resolutions.isEmpty();
    form->lbResolution->setEnabled(any);
    form->cbResolutions->setEnabled(any);
    const bool copies = backend->supportsMultipleCopies(*printer);
    form->lbPageCopies->setEnabled(copies);
    form->spinPageCopies->setEnabled(copies);
}

// Takes a rectangle in dots and sets its distances from the paper's edges: 300 dots at 600 dpi
// become 300 * 0.12 = 36 points. The printer must not be null, which the callers check.
void PrintFilterCore::SetPrinterMargins(const IRect& rect, const IRect& paper, int resolution)
{
    // Device pixels through points, the unit in which Qt keeps the page layout's margins.
    const double toPoints = 72.0 / std::max(1, resolution);
    const QMarginsF margins((rect.left - paper.left) * toPoints, (rect.top - paper.top) * toPoints,
        (paper.right - rect.right) * toPoints, (paper.bottom - rect.bottom) * toPoints);
    printer->setPageMargins(margins, QPageLayout::Point);
}

// Makes room for cut lines or page numbers: an eighth of an inch inside the default page, 75 dots
// at 600 dpi. The max and min can shrink the page but not widen it, so margins already larger
// stay, and a second call finds nothing to change.
void PrintFilterCore::ApplyLabelInset()
{
    if (!params.cutLines && !params.pageNumbers)
        return;
    const int d = params.resolution / 8;
    const IRect& page = params.page;
    const IRect& def = params.defaultPage;
    OnPageChanged(IRect(std::max(page.left, def.left + d), std::max(page.top, def.top + d),
        std::min(def.right - d, page.right), std::min(def.bottom - d, page.bottom)));
}

void PrintFilterCore::OnComboPrinterActivated(int index)
{
    if (!panel || jobRunning)
        return;
    const QString name = form->cbPrinters->itemText(index);
    if (printer && name == backend->nameOf(*printer))
        return;
    // Looked up by name: the system's list may have changed since the combo was filled.
    std::unique_ptr<QPrinter> chosen = MakePrinter(name);
    // The combo already shows the new choice, so it is set back to the printer still in use, or to
    // no entry when there is none.
    if (!chosen) {
        const int current = printer ? form->cbPrinters->findText(backend->nameOf(*printer), Qt::MatchExactly) : -1;
        form->cbPrinters->setCurrentIndex(current);
        backend->notify(QCoreApplication::translate("PrintFilter", "Warning"),
            QCoreApplication::translate("PrintFilter", "The printer %1 is no longer available.").arg(name));
        return;
    }
    PrinterBackend::rememberedPrinter() = name;
    printer = std::move(chosen);
    // A new printer comes with a layout of its own; the panel's orientation is carried over before
    // the rectangles are read, so they arrive already turned.
    printer->setPageOrientation(params.orientation != 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    GetPrinterParameters();
    params.defaultPage = params.page;
    UpdateResolutions();
    UpdatePage(true);
    UpdateFrame(true, true);
    // Needs the new default page set above, since the inset is measured from it.
    ApplyLabelInset();
    placementTool.SetParams(params, true, false);
}

// Keeps the default margins the same in inches: 150 dots at 600 dpi are 0.25 inch and become 75
// dots at 300 dpi.
void PrintFilterCore::OnComboResolutionActivated(int index)
{
    if (!printer || !panel || jobRunning)
        return;
    const int old = std::max(1, params.resolution);
    const IRect& paper = params.paper;
    const IRect& def = params.defaultPage;
    // These distances must be taken first: paper and def refer into params, and
    // GetPrinterParameters replaces the paper with one in new dots.
    const double left = double(def.left - paper.left) / old;
    const double top = double(def.top - paper.top) / old;
    const double right = double(paper.right - def.right) / old;
    const double bottom = double(paper.bottom - def.bottom) / old;
    printer->setResolution(form->cbResolutions->itemData(index).toInt());
    GetPrinterParameters();
    const int res = params.resolution;
    params.defaultPage = IRect(int(left * res), int(top * res), int(params.paper.right - right * res),
        int(params.paper.bottom - bottom * res));
    UpdatePage(true);
    UpdateFrame(true, true);
    placementTool.SetParams(params, true, false);
}

// Brings defaultPage in line with a paper chosen in a system dialog. P and D are the old paper and
// default page, while params already holds the new paper. Both must be copies made before the
// dialog, not references into params.
void PrintFilterCore::FollowPaperChange(const IRect& P, const IRect& D, int oldOrientation)
{
    if (params.paper == P)
        return;
    // A turned sheet has the sides swapped as well as another orientation; a different paper size
    // falls to the branch that starts again from the reported page.
    const bool turned = params.orientation != oldOrientation && P.width() == params.paper.height()
        && P.height() == params.paper.width();
    if (turned) {
        // Example: an old paper of 4960 x 7016 with distances left 100, top 200, right 300, bottom
        // 400 gives (200, 300, 6616, 4860). On the new 7016 x 4960 paper the distances are left
        // 200, top 300, right 400, bottom 100.
        if (params.orientation != 0)
            params.defaultPage = IRect(D.top - P.top, P.right - D.right, D.bottom - P.top, P.right - D.left);
        else
            params.defaultPage = IRect(P.bottom - D.bottom, D.left - P.left, P.bottom - D.top, D.right - P.left);
    } else {
        params.defaultPage = params.page;
        ApplyLabelInset();
    }
}

void PrintFilterCore::OnPageSetupClicked()
{
    if (!printer || jobRunning)
        return;
    const IRect oldPaper = params.paper;
    const IRect oldDefault = params.defaultPage;
    const int oldOrientation = params.orientation;
    if (!backend->runPageSetup(*printer))
        return;
    UpdateResolutions();
    // Puts the printer back on the resolution params still holds, so that the old and the new
    // paper are compared in the same dots.
    printer->setResolution(params.resolution);
    GetPrinterParameters();
    FollowPaperChange(oldPaper, oldDefault, oldOrientation);
    UpdatePosterPages(true, false);
    ShowOrientation();
}

// The printer is read back even after a cancelled dialog, because the dialog works on it directly;
// accepted decides just whether the job starts. That comes last, when params and the tool agree
// with the printer.
void PrintFilterCore::OnPrintDialogClicked()
{
    if (imagePyramid.levelCount() == 0 || !printer || jobRunning)
        return;
    const IRect oldPaper = params.paper;
    const IRect oldDefault = params.defaultPage;
    const int oldOrientation = params.orientation;
    const bool accepted = backend->runPrintDialog(*printer);
    if (panel && form->cbPrinters->currentText() != backend->nameOf(*printer)) {
        const int index = form->cbPrinters->findText(backend->nameOf(*printer), Qt::MatchExactly);
        if (index >= 0)
            form->cbPrinters->setCurrentIndex(index);
    }
    UpdateResolutions();
    GetPrinterParameters();
    FollowPaperChange(oldPaper, oldDefault, oldOrientation);
    UpdatePosterPages(true, false);
    ShowOrientation();
    UpdatePage(true);
    UpdateFrame(true, true);
    ApplyLabelInset();
    placementTool.SetParams(params, true, false);
    if (accepted)
        StartJob();
}

void PrintFilterCore::OnSpinPageCopiesChanged(int copies)
{
    jobCopies = copies;
}

void PrintFilterCore::OnAlbumRadioToggled(bool)
{
    TurnPaper(true);
}

void PrintFilterCore::OnPortraitRadioToggled(bool)
{
    TurnPaper(false);
}

// Returns at once if the paper already lies as wanted, so a repeated signal does no work. The old
// rectangles are copied because reading the printer again overwrites them in params.
void PrintFilterCore::TurnPaper(bool landscape)
{
    const QPageLayout::Orientation wanted = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (!printer || jobRunning || printer->pageLayout().orientation() == wanted)
        return;
    const IRect P = params.paper;
    const IRect D = params.defaultPage;
    const IRect g = params.page;
    // The default page and the margins turn with the paper: to landscape the left edge takes the
    // top's distance, the top the right's, and so on; to portrait the other way round.
    const int left = g.left - P.left;
    const int top = g.top - P.top;
    const int right = P.right - g.right;
    const int bottom = P.bottom - g.bottom;
    if (landscape)
        params.defaultPage = IRect(D.top - P.top, P.right - D.right, D.bottom - P.top, P.right - D.left);
    else
        params.defaultPage = IRect(P.bottom - D.bottom, D.left - P.left, P.bottom - D.top, D.right - P.left);
    // The orientation goes first: the margins set next are meant for the turned paper.
    printer->setPageOrientation(wanted);
    const IRect turned(0, 0, P.height(), P.width());
    // Used as four distances, not as a rectangle; the next call turns them into one on the turned
    // paper.
    const IRect margins = landscape ? IRect(top, right, bottom, left) : IRect(bottom, left, top, right);
    SetPrinterMargins(IRect(margins.left, margins.top, turned.right - margins.right, turned.bottom - margins.bottom),
        turned, params.resolution);
    if (panel)
        form->labelOrient->setChecked(landscape);
    GetPrinterParameters();
    UpdatePosterPages(true, false);
    placementTool.SetParams(params, true, false);
}

// The way by which a new page rectangle, in printer dots, reaches the printer. An unchanged
// rectangle ends here, so callers need not compare first.
void PrintFilterCore::OnPageChanged(const IRect& rect)
{
    if (rect == params.page)
        return;
    if (!printer || jobRunning) {
        // The running job owns the printer's layout; the tool shows the page as it stays.
        placementTool.SetParams(params, true, false);
        return;
    }
    SetPrinterMargins(rect, params.paper, params.resolution);
    // Read back rather than copied from rect, because the printer has the last word on its margins
    // and the dots pass through points on the way.
    params.page = toRect(printer->pageRect(QPrinter::DevicePixel));
    UpdatePosterPages(false, true);
    UpdateFrame(true, true);
}

void PrintFilterCore::OnMarginsResetClicked()
{
    OnPageChanged(params.defaultPage);
}

} // namespace Nuvra
