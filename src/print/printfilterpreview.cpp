// The print panel's preview: the white sheet (or the poster's sheets side by side) in preview
// pixels over the image window and the navigator, the page border and background, the lines
// between poster sheets, and the poster's arrangement.

#include "print/printfiltercore.h"

#include "ui_printfiltercore.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "gpu/fastviewport.h"

#include <algorithm>
#include <cmath>

namespace Nuvra {

namespace {

// Built on the first call and shared after that. The channel order and the 8-bit type fix a pixel
// at four bytes, which the four-byte white pixel in UpdatePage relies on.
const DataStorage::PixelFormat& sheetFormat()
{
    static const DataStorage::PixelFormat format(
        DataStorage::ChannelSet { DataStorage::ChRed, DataStorage::ChGreen, DataStorage::ChBlue, DataStorage::ChAlpha },
        DataStorage::TypeU8);
    return format;
}

// Numbers that tie a shape to its later updates: the Build methods create shapes under these ids
// and SetFrameDecoration addresses them by the same ids, so both places must use the same
// constant.
constexpr int ShapeFill = 1;
constexpr int ShapeBorder = 2;
constexpr int ShapeLines = 3;

} // namespace

// The shapes start with an empty rectangle, because the page's place in the viewport is not known
// yet; SetFrameDecoration supplies it. Fill and border are separate shapes so that the fill can be
// hidden for a white background while the dashed border stays.
void PrintFilterCore::BuildPageDecoration(GPU::Decoration& decoration)
{
    decoration.BeginConstruct(2, 1.0f, true, 0);
    decoration.DrawArea(0, 0, 0, 0, true, false, ShapeFill);
    decoration.SetLineColor(Qt::gray);
    decoration.SetLineStyle(DashedLine);
    decoration.DrawArea(0, 0, 0, 0, false, true, ShapeBorder);
    decoration.EndConstruct();
}

// Starts without points. SetFrameDecoration passes in the whole list again on each update, so the
// number of lines can change with the poster's rows and columns.
void PrintFilterCore::BuildLinesDecoration(GPU::Decoration& decoration)
{
    decoration.BeginConstruct(2, 1.0f, true, 4);
    decoration.SetLineColor(Qt::gray);
    decoration.SetLineStyle(DashedLine);
    decoration.DrawLines(nullptr, 0, true, ShapeLines);
    decoration.EndConstruct();
}

// The decorations hold viewport coordinates, so a zoom, a move or a new size of the window makes
// them stale. The argument is not needed: SetFrameDecoration maps the page again through the
// viewport itself.
void PrintFilterCore::OnImageZoomed(double)
{
    UpdateFrame(true, false);
}

void PrintFilterCore::OnViewportMoved(const DPoint&)
{
    UpdateFrame(true, false);
}

void PrintFilterCore::OnViewportSized(const ISize&)
{
    UpdateFrame(true, false);
}

// The navigator has its own decorations in its own viewport coordinates, so the image window's are
// left as they are.
void PrintFilterCore::OnNavigatorSized(const ISize&)
{
    UpdateFrame(false, true);
}

// Chooses what will be printed: the workspace's own pyramid if it has a colour space, a grey copy
// of one channel if it has none, or an empty pyramid if there are no levels. Later code tests
// imagePyramid.levelCount() to learn whether there is an image.
void PrintFilterCore::OnConnectWorkSpace(const DataStorage::DataPyramid& pyramid)
{
    workspaceConnected = true;
    if (pyramid.levelCount() > 0
        && pyramid.level(0).channelSet(DataStorage::FilterColor | DataStorage::FilterExtra).colorSpace()
            != DataStorage::CsNone) {
        imagePyramid = pyramid;
    } else if (pyramid.levelCount() > 0) {
        // No colour channels: the lowest of the alpha, mask, selection and extra channels prints as grey.
        const Detail::ISize size = pyramid.size();
        // Stays at its default value when there is no profile registry; the grey pyramid is then
        // made without a profile from it.
        CMM::cProfile::ptr_t grey;
        if (auto* registry = DataStorage::ManagerCMM_Profile())
            grey = registry->Get(registry->ProfileName(DataStorage::CsGray));
        DataStorage::DataPyramid made(DataStorage::ChannelSet { DataStorage::ChGray }, DataStorage::TypeU8, size, grey);
        const DataStorage::Channel source = pyramid.level(0).channelSet(DataStorage::FilterExtra).lowest();
        // The pointer is tested because the pyramid may not hold the channel; in that case the
        // grey pyramid is used without a copy into it.
        if (const DataStorage::DataChannel* channel = pyramid.channelReadOnly(source))
            DataStorage::copy(made, *channel, DataStorage::ChGray, IRect(size), Detail::IPoint());
        imagePyramid = made;
    } else {
        imagePyramid = DataStorage::DataPyramid();
    }
    // Clears the progress and the failure left by an earlier job before the job context is set up
    // again. OnDisconnectWorkSpace ends that context, so the two methods must stay paired.
    progress().reset();
    failedFile.clear();
    ShowJobFailure();
    InitJobContext(this, &PrintFilterCore::SignalFromWorkThread, false, QThread::LowPriority);
}

// The job context is ended and the animation stopped before the three pyramids are replaced by
// empty ones; keep that order, so the data outlives the work that was started on it.
void PrintFilterCore::OnDisconnectWorkSpace()
{
    EndJobContext();
    StopPrintAnimation();
    imagePyramid = DataStorage::DataPyramid();
    jobPyramid = DataStorage::DataPyramid();
    pagePyramid = DataStorage::DataPyramid();
    workspaceConnected = false;
}

// The viewport knows the sheet by the address of pagePyramid. The same member must therefore be
// given to SetVisible, IsConnected and Disconnect, and its contents may be swapped but not the
// object itself.
void PrintFilterCore::ConnectSheet(GPU::FastViewport* viewport)
{
    viewport->Connect(&pagePyramid, DPoint(0, 0), 0, 1.0f, GPU::FastViewport::InsertAfter, nullptr);
    viewport->SetVisible(&pagePyramid, true, true);
}

// Does nothing when the sheet is not connected, so teardown may call it whatever state the
// viewport is in.
void PrintFilterCore::DisconnectSheet(GPU::FastViewport* viewport)
{
    if (!viewport->IsConnected(&pagePyramid))
        return;
    viewport->SetVisible(&pagePyramid, false, true);
    viewport->Disconnect(&pagePyramid);
}

// The placement is set before UpdatePosterPages, which picks its way of arranging sheets by it.
// The present scale is kept in fitRestoreScale, and OnUserMove returns to it when a drag ends the
// fit.
void PrintFilterCore::StartFitMode()
{
    params.placement = tPrintParams::FitToPage;
    fitRestoreScale = params.scale;
    SetUiMode(tPrintParams::FitToPage);
    UpdatePosterPages(false, true);
    placementTool.SetMode(tPrintParams::FitToPage);
}

// Takes over the window for the preview: saves the tool, guidelines, pivot and zoom, starts from
// fresh parameters, then connects sheet and decorations. OnDisconnectImageWindow puts the saved
// state back. A null window just clears the pointer.
void PrintFilterCore::OnConnectImageWindow(DataView::ImageWindow* window)
{
    imageWindow = window;
    if (!window)
        return;
    savedTool = window->Tool();
    // Must be read before SetRulersDPI below replaces it with the preview's resolution; it is also
    // the value that goes back to the rulers on disconnecting.
    imageDpi = window->GetAssistant()->GetRulersDPI();
    // Written as a negated comparison so that NaN is caught as well as zero and negative values.
    // The divisions below need both numbers to be positive.
    if (!(imageDpi.x > 0) || !(imageDpi.y > 0))
        imageDpi = DPoint(72.0, 72.0);
    params = tPrintParams();
    const Detail::ISize pixels = imagePyramid.size();
    // Inches from pixels: 3000 pixels at 300 dpi make 10 inches. The size is that of the image at
    // scale 1.
    params.imageSize = Detail::SizeT<double>(pixels.width / imageDpi.x, pixels.height / imageDpi.y);
    GetPrinterParameters();
    // The page as the printer reports it at the start. Resetting the margins returns to this
    // rectangle, and the label inset is measured from it.
    params.defaultPage = params.page;

    if (GPU::FastViewport* viewport = ImageWindowViewport()) {
        DataView::Assistant* assistant = window->GetAssistantRW();
        savedGuidelines.clear();
        // Swapping with the emptied list saves the guidelines and leaves the window without them
        // in one step.
        assistant->GetGuidelinesRW().swap(savedGuidelines);
        assistant->RefreshGuidelines();
        savedPivot = window->ImagePivot();
        savedZoom = window->ImageZoom();
        ConnectSheet(viewport);
        viewport->Connect(&pageFrameDecoration, GPU::FastViewport::InsertAfter, nullptr);
        viewport->Connect(&posterLinesDecoration, GPU::FastViewport::InsertAfter, nullptr);
        viewport->Connect(&animation, GPU::FastViewport::InsertAfter, nullptr);
        // Makes the sheet first and the frames second, since the frames are mapped through the
        // viewport, whose zoom UpdatePage may change.
        UpdatePage(false);
        UpdateFrame(true, NavigatorViewport() != nullptr);
    }
    // The sheet has previewDpi pixels to the inch, so the rulers have to count in that unit to
    // show paper inches.
    window->GetAssistantRW()->SetRulersDPI(previewDpi);
    placementTool.SetImageDpi(imageDpi);
    placementTool.SetPreviewDpi(previewDpi);
    placementTool.SetParams(params, true, false);
    if (imagePyramid.levelCount() > 0)
        placementTool.SetData(imagePyramid);

    const IRect& page = params.page;
    const double res = params.resolution;
    // Compares inches without dividing, so a resolution of zero does no harm. With 3000 pixels at
    // 300 dpi and a page 4800 dots wide at 600 dpi, 3000 * 600 = 1800000 exceeds 4800 * 300 =
    // 1440000: 10 inches do not fit into 8, and fit mode starts.
    const bool larger = double(pixels.width) * res > double(page.width()) * imageDpi.x
        || double(pixels.height) * res > double(page.height()) * imageDpi.y;
    if (larger && params.placement != tPrintParams::FitToPage)
        StartFitMode();
    window->SetTool(printer ? &placementTool : nullptr);
}

// Undoes OnConnectImageWindow. The placement tool is taken off before the sheet and the
// decorations are disconnected, and imageWindow is cleared last because the steps before it work
// through that pointer.
void PrintFilterCore::OnDisconnectImageWindow()
{
    if (!imageWindow)
        return;
    if (GPU::FastViewport* viewport = ImageWindowViewport()) {
        imageWindow->SetTool(nullptr);
        DisconnectSheet(viewport);
        viewport->Disconnect(&pageFrameDecoration);
        viewport->Disconnect(&posterLinesDecoration);
        viewport->Disconnect(&animation);
    }
    DataView::Assistant* assistant = imageWindow->GetAssistantRW();
    // Gives the saved guidelines back; those made while the preview was shown land in
    // savedGuidelines and are dropped by the next line.
    assistant->GetGuidelinesRW().swap(savedGuidelines);
    savedGuidelines.clear();
    assistant->RefreshGuidelines();
    assistant->SetRulersDPI(imageDpi);
    imageWindow->SetTool(savedTool);
    imageWindow->SetImagePivotZoom(savedPivot, savedZoom, true);
    savedTool = nullptr;
    imageWindow = nullptr;
}

// The navigator shares the sheet with the image window but needs separate decorations, because
// their coordinates belong to one viewport.
void PrintFilterCore::OnConnectNavigator(DataView::Navigator* nav)
{
    navigator = nav;
    GPU::FastViewport* viewport = NavigatorViewport();
    if (!viewport)
        return;
    ConnectSheet(viewport);
    viewport->Connect(&navigatorPageFrameDecoration, GPU::FastViewport::InsertAfter, nullptr);
    viewport->Connect(&navigatorPosterLinesDecoration, GPU::FastViewport::InsertAfter, nullptr);
    UpdateFrame(false, true);
    placementTool.OnNavigatorSize(ISize(0, 0));
}

// The viewport is fetched while navigator is still set; the pointer is cleared after everything
// has been disconnected.
void PrintFilterCore::OnDisconnectNavigator()
{
    if (GPU::FastViewport* viewport = NavigatorViewport()) {
        DisconnectSheet(viewport);
        viewport->Disconnect(&navigatorPageFrameDecoration);
        viewport->Disconnect(&navigatorPosterLinesDecoration);
    }
    navigator = nullptr;
}

// Sizes the sheet in preview pixels from the paper, not the printable page, and replaces it if the
// size differs. A paper 4960 dots wide at 600 dpi with 72 preview pixels to the inch gives 4960 *
// 72 / 600 = 595.2 before TruncToInt.
void PrintFilterCore::UpdatePage(bool keepZoom)
{
    Detail::ISize size;
    const double px = previewDpi.x;
    if (params.layout == tPrintParams::Poster) {
        const Detail::SizeT<double> poster = CalculatePosterSize(params, true);
        size = Detail::ISize(DataView::PrintPlacementTool::TruncToInt(poster.width * px),
            DataView::PrintPlacementTool::TruncToInt(poster.height * px));
    } else if (params.layout == tPrintParams::Page && params.resolution > 0) {
        size = Detail::ISize(DataView::PrintPlacementTool::TruncToInt(params.paper.width() * px / params.resolution),
            DataView::PrintPlacementTool::TruncToInt(params.paper.height() * px / params.resolution));
    }
    size = Detail::ISize(std::max(0, size.width), std::max(0, size.height));
    // The sheet is plain white, so one of the same size needs no redrawing. The tool still has to
    // get the parameters, as others than the size may have changed. The zoom is left alone here
    // whatever keepZoom says.
    if (size == pagePyramid.size()) {
        placementTool.SetParams(params, true, true);
        return;
    }
    GPU::FastViewport* view = ImageWindowViewport();
    GPU::FastViewport* nav = NavigatorViewport();
    double zoom = 1.0;
    if (view && view->IsConnected(&pagePyramid)) {
        // Read while the old sheet is still connected, so it can be set again once the new one is
        // in place.
        zoom = imageWindow->ImageZoom();
        view->SetVisible(&pagePyramid, false, false);
        view->Disconnect(&pagePyramid);
    }
    if (nav && nav->IsConnected(&pagePyramid)) {
        nav->SetVisible(&pagePyramid, false, false);
        nav->Disconnect(&pagePyramid);
    }
    // The new sheet is built aside and swapped in after both viewports have let go of the old one.
    // The old pixels go away with this local at the end of the method.
    DataStorage::DataPyramid sheet(sheetFormat(), size, DataStorage::DataPyramid::ProfilePtr());
    if (!size.isEmpty()) {
        const unsigned char white[4] = { 255, 255, 255, 255 };
        DataStorage::fill(sheet, IRect(size), white, sheetFormat());
    }
    pagePyramid.swap(sheet);
    if (nav)
        ConnectSheet(nav);
    if (view) {
        ConnectSheet(view);
        // Without keepZoom, a sheet smaller than the viewport both ways is shown by Reset, and one
        // that reaches it in either direction is fitted. If no sheet was connected before,
        // keepZoom applies a zoom of 1.
        if (keepZoom)
            imageWindow->SetImageZoom(zoom, true);
        else if (size.width < view->width() && size.height < view->height())
            imageWindow->Reset();
        else
            imageWindow->Fit2Viewport(false);
    }
    placementTool.SetParams(params, true, true);
}

// The flags choose which viewport's decorations are recalculated; the units and the animation are
// refreshed on each call, even if neither viewport exists.
void PrintFilterCore::UpdateFrame(bool window, bool nav)
{
    if (window) {
        if (GPU::FastViewport* viewport = ImageWindowViewport())
            SetFrameDecoration(viewport, pageFrameDecoration, posterLinesDecoration);
    }
    if (nav) {
        if (GPU::FastViewport* viewport = NavigatorViewport())
            SetFrameDecoration(viewport, navigatorPageFrameDecoration, navigatorPosterLinesDecoration);
    }
    SetUnits();
    OnNextAnimationFrame();
}

// Maps the page from printer dots to sheet pixels and on to viewport coordinates. With 72 preview
// pixels to the inch and 600 dpi, k is 0.12, so a left edge at 100 dots lies at sheet pixel 12.
void PrintFilterCore::SetFrameDecoration(
    GPU::FastViewport* viewport, GPU::Decoration& pageDecoration, GPU::Decoration& linesDecoration) const
{
    if (!viewport || params.resolution <= 0)
        return;
    const double k = previewDpi.x / params.resolution;
    const IRect& g = params.page;
    const Detail::DRect area
        = viewport->Image2Viewport(Detail::DRect(g.left * k, g.top * k, g.right * k, g.bottom * k), nullptr);
    const bool poster = params.layout == tPrintParams::Poster;
    if (poster) {
        const IRect& p = params.paper;
        // Steps by whole papers, as UpdatePage does when it sizes the poster's sheet. Lines run
        // between neighbours and not along the outside: 3 columns and 2 rows give two vertical
        // lines and one horizontal, six points in all.
        const double pw = p.right * k - p.left * k;
        const double ph = p.bottom * k - p.top * k;
        std::vector<DPoint> segments;
        for (int i = 1; i < params.posterColumns; ++i) {
            segments.push_back(DPoint(i * pw, 0));
            segments.push_back(DPoint(i * pw, params.posterRows * ph));
        }
        for (int j = 1; j < params.posterRows; ++j) {
            segments.push_back(DPoint(0, j * ph));
            segments.push_back(DPoint(params.posterColumns * pw, j * ph));
        }
        // Keeps the lines in sheet pixels, before the loop below turns them into viewport
        // coordinates. The navigator's call brings other decorations and so skips this; the cast
        // is needed because the method is const.
        if (&linesDecoration == &posterLinesDecoration)
            const_cast<PrintFilterCore*>(this)->posterLines = segments;
        for (DPoint& point : segments)
            point = viewport->Image2Viewport(point, nullptr);
        linesDecoration.BeginUpdate();
        linesDecoration.UpdateLines(ShapeLines, segments.data(), segments.size());
        linesDecoration.EndUpdate();
    } else {
        pageDecoration.BeginUpdate();
        // The sheet itself is white already, so a white background needs no fill and the shape is
        // hidden.
        const bool white = params.background == QColor(Qt::white);
        if (!white) {
            pageDecoration.UpdateLineColor(ShapeFill, params.background);
            // Right and bottom lie one past the page, hence the minus one to end on its last
            // pixel.
            pageDecoration.UpdateArea(ShapeFill, area.left, area.top, area.right - 1, area.bottom - 1, true);
        }
        pageDecoration.UpdateVisible(ShapeFill, !white);
        pageDecoration.UpdateArea(ShapeBorder, area.left, area.top, area.right - 1, area.bottom - 1, false);
        pageDecoration.EndUpdate();
    }
    // Poster lines and page frame exclude each other. The state is compared first, so visibility
    // is set just when it has to change.
    if (linesDecoration.IsVisible() != poster)
        linesDecoration.SetVisible(poster);
    if (pageDecoration.IsVisible() == poster)
        pageDecoration.SetVisible(!poster);
}

// Works in two directions. In fit mode posterPages is given and rows and columns are sought;
// otherwise the scaled image decides rows and columns, and posterPages follows from them. The
// sheet and the frames are refreshed in either case.
void PrintFilterCore::UpdatePosterPages(bool onlyInPosterMode, bool keepZoom)
{
    bool keep = keepZoom;
    if (!onlyInPosterMode || params.layout == tPrintParams::Poster) {
        const int oldColumns = params.posterColumns;
        const int oldRows = params.posterRows;
        const double f = params.frame ? 2.0 * params.frameWidth : 0.0;
        const double iw = params.imageSize.width * params.scale;
        const double ih = params.imageSize.height * params.scale;
        // One sheet counts with its full page and each further one with the page less its glue
        // strip, so c columns cover (c - 1) * next.width + first.width.
        const Detail::SizeT<double> first = GetPosterPageSize(params, false);
        const Detail::SizeT<double> next = GetPosterPageSize(params, true);
        // The negated tests also catch NaN and keep the divisions below from a zero divisor. The
        // old rows and columns then stay.
        if (!(iw > 0) || !(ih > 0) || !(next.width > 0) || !(next.height > 0)) {
            // Nothing to arrange: no image, or sheets without room.
        } else if (params.placement == tPrintParams::FitToPage) {
            const int n = params.posterPages;
            params.posterColumns = 1;
            double best = 0;
            // Tries each column count with as many full rows as n allows and keeps the largest
            // image; a tie keeps fewer columns. Four sheets of 8 x 10 inches, no glue or frame,
            // for a 16 x 8 image: one column gives 0.5, two give 1, three give 1.25, and four give
            // 1.25 again, so three columns in one row win.
            for (int c = 1; c <= n; ++c) {
                const int r = n / c;
                const double sx = ((c - 1) * next.width + first.width - f) / iw;
                const double sy = ((r - 1) * next.height + first.height - f) / ih;
                const double s = std::min(sx, sy);
                if (iw * s > best) {
                    params.posterColumns = c;
                    int rows = r;
                    // Drops rows the image does not reach: (rows - 2) steps plus a full page is
                    // the height with one row fewer, and if that still allows more than s, the row
                    // would stay empty.
                    while (rows >= 2 && ((rows - 2) * next.height + first.height - f) / ih > s)
                        --rows;
                    params.posterRows = rows;
                    best = iw * s;
                }
            }
        } else {
            // Example: 20 inches of image on 8-inch pages with a 7.5-inch step leave 12 beyond the
            // first sheet; 12 / 7.5 = 1.6 is rounded up to 2, plus 1 makes 3 columns.
            params.posterColumns = first.width >= iw + f ? 1 : int(std::ceil((iw + f - first.width) / next.width)) + 1;
            params.posterRows = first.height >= ih + f ? 1 : int(std::ceil((ih + f - first.height) / next.height)) + 1;
            params.posterPages = params.posterColumns * params.posterRows;
        }
        ParamsToUI();
        // Other rows or columns change the size of the whole sheet, so the old zoom is kept just
        // when both counts are unchanged.
        keep = keepZoom && params.posterColumns == oldColumns && params.posterRows == oldRows;
    }
    UpdatePage(keep);
    UpdateFrame(true, true);
}

// A drag turns any other placement into a custom offset. Leaving fit mode also brings back the
// scale saved by StartFitMode, and this has to be done before placement is overwritten, since the
// test reads it.
void PrintFilterCore::OnUserMove(const DPoint& offset)
{
    params.offset = offset;
    if (params.placement == tPrintParams::CustomOffset)
        return;
    if (params.placement == tPrintParams::FitToPage)
        SetScale(fitRestoreScale, true, true, true);
    params.placement = tPrintParams::CustomOffset;
    SetUiMode(tPrintParams::CustomOffset);
    UpdatePosterPages(false, true);
    placementTool.SetMode(tPrintParams::CustomOffset);
}

void PrintFilterCore::OnScaleChanged(double scale)
{
    params.scale = scale;
    SetScale(scale, true, true, true);
}

} // namespace Nuvra
