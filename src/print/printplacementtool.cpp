/*
 * Draws the print preview in the image window and the navigator and keeps it in step with the
 * print parameters. Each copy or poster sheet has an item: a picture, drawn in image pixels and
 * carried to the view by a transform, and annotations given directly in view pixels. Redraw
 * derives scale, grid and offset in inches, and UpdateImagePreview spreads them over the items by
 * way of preview pixels. Parameters must be stored before the sets are resized, since the item
 * count comes from them, and clips must be applied again when items are added or the layout
 * changes.
 */
#include "print/printplacementtool.h"

#include "base/region.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/qimage/qimagebridge.h"
#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "gpu/fastviewport.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::DataView {

using Detail::SizeT;

namespace {

// Rejects NaN and infinity as well as 0 and negative values, so the result can be divided by.
bool positiveFinite(double v)
{
    return std::isfinite(v) && v > 0;
}

// The whole image at the pyramid's full size, the region a page copy shows.
IRect wholeLevel(const DataStorage::DataPyramid& pyramid)
{
    return IRect(pyramid.size());
}

} // namespace

// Items

PrintPlacementTool::DecorationSetItem::~DecorationSetItem()
{
    // The picture refers to a clip that may belong to the set and not to this item, so it lets go
    // of it first.
    picture.SetClipperItem(nullptr);
}

// Creates the shapes once, empty or hidden, so that later updates can address them by id without
// building the decoration again. The background comes before the image and the frame pieces after
// it. Annotations are a separate decoration because they take neither the picture's transform nor
// its clip.
void PrintPlacementTool::DecorationSetItem::Init(const DataStorage::DataPyramid& pyramid)
{
    picture.BeginConstruct(EffectOverlay, 1.0f, true, ItemPriority);
    picture.DrawArea(0, 0, 0, 0, true, false, ShapeBackground);
    picture.DrawImage(&pyramid, wholeLevel(pyramid), DPoint(0, 0), true, ShapeImage);
    for (int id = ShapeFrameFirst; id <= ShapeFrameLast; ++id)
        picture.DrawArea(0, 0, 0, 0, true, false, id);
    picture.EndConstruct();

    annotations.BeginConstruct(EffectOverlay, 1.0f, true, ItemPriority);
    annotations.DrawImage(DataStorage::PixelPlane(), IRect(), DPoint(0, 0), false, ShapeLabel);
    annotations.DrawLines(nullptr, 0, false, ShapeCutLines);
    annotations.EndConstruct();
}

// Works in the picture's own image pixels, so pixelsPerInch means image pixels per printed inch
// and not screen pixels. The picture's transform then scales the frame along with the image.
void UpdateFrameForDecoration(
    GPU::Decoration& picture, const tPrintParams& p, const DPoint& pixelsPerInch, const SizeT<int>& imageSize)
{
    using Tool = PrintPlacementTool;
    const double w = imageSize.width, h = imageSize.height;
    picture.BeginUpdate();
    // Under the page layout the panel's page overlay shows the background.
    const bool background = p.background != QColor(Qt::white) && p.layout == tPrintParams::Poster;
    if (background) {
        picture.UpdateLineColor(Tool::ShapeBackground, p.background);
        picture.UpdateArea(Tool::ShapeBackground, 0, 0, w - 1, h - 1, true);
    }
    picture.UpdateVisible(Tool::ShapeBackground, background);

    const double fx = pixelsPerInch.x * p.frameWidth, fy = pixelsPerInch.y * p.frameWidth;
    int id = Tool::ShapeFrameFirst;
    if (p.frame && positiveFinite(fx) && positiveFinite(fy)) {
        // The frame is the enlarged rectangle minus the image, which leaves a ring made of
        // rectangles. At 600 pixels per inch a frame 0.2 wide reaches from -120 to w + 120.
        Detail::tRegion<double> band(Detail::RectT<double>(-fx, -fy, w + fx, h + fy));
        band.Exclude(Detail::RectT<double>(0, 0, w, h));
        for (const Detail::RectT<double>& r : band) {
            // There is a fixed number of frame shapes; a piece beyond the last one would take the
            // id of another shape or of none.
            if (id > Tool::ShapeFrameLast)
                break;
            picture.UpdateLineColor(id, p.frameColor);
            picture.UpdateArea(id, r.left, r.top, r.right - 1, r.bottom - 1, true);
            picture.UpdateVisible(id, true);
            ++id;
        }
    }
    // Shapes not used this time are hidden, or a frame that was switched off would stay on screen.
    for (; id <= Tool::ShapeFrameLast; ++id)
        picture.UpdateVisible(id, false);
    picture.EndUpdate();
}

// Construction

PrintPlacementTool::PrintPlacementTool(QObject* parent)
    : QObject(parent)
{
    // The handles are drawn around their own origin. Redraw gives them a translation without
    // scaling, so they keep their size on screen at any zoom.
    for (GPU::Decoration& handle : handles) {
        handle.BeginConstruct(EffectOverlay, 1.0f, true, HandlePriority);
        handle.SetLineColor(Qt::white);
        handle.DrawArea(-2.5, -2.5, 1.5, 1.5, true, true, 0);
        handle.SetLineColor(Qt::black);
        handle.DrawArea(-3.5, -3.5, 2.5, 2.5, false, true, 0);
        handle.EndConstruct();
    }
}

PrintPlacementTool::~PrintPlacementTool()
{
    // The items go before the sets' clips that their pictures use.
    for (DecorationSet* set : { &viewDecorations, &navigatorDecorations })
        for (const SmartPtr<DecorationSetItem>& item : set->items)
            item->picture.SetClipperItem(nullptr);
}

// Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. NaN gives 0 and larger values stop at 2^30,
// because converting a double that int cannot hold is undefined. The limit lies well below the
// largest int, so callers can still add a small number.
int PrintPlacementTool::TruncToInt(double v)
{
    constexpr double Limit = 1 << 30;
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -Limit, Limit));
}

// The number of items the current parameters need: the copies on a page, or the sheets of a
// poster, such as 3 x 2 = 6. Negative counts become 0, so the conversion to an unsigned size in
// ResizeDecorationsVector cannot wrap round.
int PrintPlacementTool::ItemsInUse() const
{
    if (params.layout == tPrintParams::Page)
        return std::max(0, params.copies);
    if (params.layout == tPrintParams::Poster)
        return std::max(0, params.posterColumns) * std::max(0, params.posterRows);
    return 1;
}

// Geometry

DPoint PrintPlacementTool::PreviewScale() const
{
    // Preview pixels per inch, separately for x and y.
    return previewDpi;
}

bool PrintPlacementTool::Drawable() const
{
    // Nothing is drawn from a page without area, a resolution of 0 or a scale without a value, so
    // that nothing divides by zero.
    return ImageWindowMasterViewport() && !params.page.isEmpty() && !params.paper.isEmpty() && params.resolution > 0
        && positiveFinite(previewDpi.x) && positiveFinite(previewDpi.y) && positiveFinite(imageDpi.x)
        && positiveFinite(imageDpi.y);
}

// The page rectangle in preview pixels: a left edge at 200 dots with a resolution of 100 is 2
// inches, and at 72 preview pixels per inch that is 144.
DRect PrintPlacementTool::PrintableArea() const
{
    const DRect inches = DotsToInches(params.page, params.resolution);
    const DPoint s = PreviewScale();
    return DRect(inches.left * s.x, inches.top * s.y, inches.right * s.x, inches.bottom * s.y);
}

// The block in preview pixels. placedRect itself is in inches and comes from the last Redraw in
// the page layout or from a drag.
DRect PrintPlacementTool::PlacedArea() const
{
    const DPoint s = PreviewScale();
    return DRect(placedRect.left * s.x, placedRect.top * s.y, placedRect.right * s.x, placedRect.bottom * s.y);
}

// The leftmost factor is applied first, here and in PlacePicture. A navigator point is therefore
// reduced to the smaller copy before the viewport maps it: with a sync scale of 4, preview x = 400
// becomes 100.
tAffineTransform<double> PrintPlacementTool::PreviewToView(const GPU::FastViewport* viewport) const
{
    const tAffineTransform<double> toView
        = viewport->Image2Viewport(static_cast<const DataStorage::DataPyramid*>(nullptr));
    // The navigator may show a smaller copy of the page preview.
    if (viewport == NavigatorViewport())
        if (Navigator* navigator = ConnectedNavigator()) {
            const DPoint sync = navigator->SyncScale();
            if (positiveFinite(sync.x) && positiveFinite(sync.y))
                return tAffineTransform<double>::scaling(1 / sync.x, 1 / sync.y) * toView;
        }
    return toView;
}

DRect PrintPlacementTool::ToView(const GPU::FastViewport* viewport, const DRect& r) const
{
    // Two opposite corners are enough as long as the transform scales and shifts without rotating.
    const tAffineTransform<double> t = PreviewToView(viewport);
    const DPoint a = t.map(r.left, r.top), b = t.map(r.right, r.bottom);
    return DRect(a.x, a.y, b.x, b.y);
}

// Connecting

bool PrintPlacementTool::HandlesWanted(const tPrintParams& p) const
{
    return p.layout == tPrintParams::Page && p.placement != tPrintParams::FitToPage;
}

// Can be called again with the same value: the connection is checked first, so a handle is not
// connected twice. Without a window it does nothing, and OnConnectImageWindow catches up later.
void PrintPlacementTool::SetHandlesConnected(bool show)
{
    GPU::FastViewport* viewport = ConnectedWindow() ? ImageWindowMasterViewport() : nullptr;
    if (!viewport)
        return;
    for (const GPU::Decoration& handle : handles) {
        if (show && !viewport->IsConnected(&handle))
            viewport->Connect(&handle, GPU::FastViewport::InsertAfter);
        else if (!show && viewport->IsConnected(&handle))
            viewport->Disconnect(&handle);
    }
}

// Page copies share the clip of the printable area, while a poster item is clipped to its own
// sheet. The choice depends on the layout, so this must run again after a layout change and for
// new items.
void PrintPlacementTool::ApplyClips(DecorationSet& set)
{
    for (const SmartPtr<DecorationSetItem>& item : set.items)
        item->picture.SetClipperItem(params.layout == tPrintParams::Page ? &set.pageClip : &item->sheetClip);
}

void PrintPlacementTool::ConnectDecorationSet(GPU::FastViewport* viewport, DecorationSet& set)
{
    if (!viewport)
        return;
    // The set may hold spare items, which stay unconnected, or fewer items than needed if it has
    // not been resized yet.
    const int n = std::min<int>(ItemsInUse(), int(set.items.size()));
    for (int i = 0; i < n; ++i) {
        DecorationSetItem& item = *set.items[std::size_t(i)];
        // The picture is connected before its annotations, and both are skipped if already
        // connected, so repeated calls are harmless.
        if (!viewport->IsConnected(&item.picture))
            viewport->Connect(&item.picture, GPU::FastViewport::InsertAfter);
        if (!viewport->IsConnected(&item.annotations))
            viewport->Connect(&item.annotations, GPU::FastViewport::InsertAfter);
    }
}

void PrintPlacementTool::DisconnectDecorationSet(GPU::FastViewport* viewport, DecorationSet& set)
{
    if (!viewport)
        return;
    // Goes through the whole set and not just the items in use, because the count may have changed
    // since they were connected. The clips dropped here come back with ApplyClips on the next
    // connection.
    for (const SmartPtr<DecorationSetItem>& item : set.items) {
        item->picture.SetClipperItem(nullptr);
        if (viewport->IsConnected(&item->annotations))
            viewport->Disconnect(&item->annotations);
        if (viewport->IsConnected(&item->picture))
            viewport->Disconnect(&item->picture);
    }
}

void PrintPlacementTool::ResizeDecorationsVector(GPU::FastViewport* viewport, DecorationSet& set)
{
    const std::size_t n = std::size_t(ItemsInUse());
    // If the set has to grow, it held no items beyond those now in use, so there is nothing to
    // disconnect.
    const bool grows = set.items.size() < n;
    while (set.items.size() < n) {
        SmartPtr<DecorationSetItem> item(new DecorationSetItem);
        // New items start with the current image, so growing a set needs no reload for page
        // copies.
        item->Init(pyramid);
        set.items.push_back(item);
    }
    if (viewport) {
        ConnectDecorationSet(viewport, set);
        // A set never shrinks: the items beyond those in use wait, disconnected, for reuse.
        if (!grows)
            for (std::size_t i = n; i < set.items.size(); ++i) {
                DecorationSetItem& item = *set.items[i];
                if (viewport->IsConnected(&item.annotations))
                    viewport->Disconnect(&item.annotations);
                if (viewport->IsConnected(&item.picture))
                    viewport->Disconnect(&item.picture);
            }
    }
    ApplyClips(set);
}

void PrintPlacementTool::UpdateDecorationsVector(GPU::FastViewport*, DecorationSet& set)
{
    // Spare items get the new image too, so one that is taken back into use later does not show
    // the old one.
    for (const SmartPtr<DecorationSetItem>& item : set.items) {
        item->picture.BeginUpdate();
        item->picture.UpdateImage(ShapeImage, &pyramid, wholeLevel(pyramid), DPoint(0, 0));
        item->picture.EndUpdate();
    }
}

void PrintPlacementTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    ConnectDecorationSet(ImageWindowMasterViewport(), viewDecorations);
    ApplyClips(viewDecorations);
    // The window may have been connected after the parameters were set, so the shapes are placed
    // now.
    Redraw(true, false, false);
    SetHandlesConnected(HandlesWanted(params));
}

void PrintPlacementTool::OnDisconnectImageWindow()
{
    // Takes back the snap layer that ApplyMode gave to this window's assistant.
    if (ImageWindow* window = ConnectedWindow())
        if (Assistant* assistant = window->GetAssistantRW())
            assistant->SetSnapLayers({});
    SetHandlesConnected(false);
    DisconnectDecorationSet(ImageWindowMasterViewport(), viewDecorations);
    // Ends a drag in progress, so that moves in the next window hover instead of continuing it.
    buttonDown = false;
    AbstractTool::OnDisconnectImageWindow();
}

void PrintPlacementTool::OnConnectNavigator(Navigator* navigator)
{
    AbstractTool::OnConnectNavigator(navigator);
    ConnectDecorationSet(NavigatorViewport(), navigatorDecorations);
    ApplyClips(navigatorDecorations);
    Redraw(false, true, false);
}

void PrintPlacementTool::OnDisconnectNavigator()
{
    DisconnectDecorationSet(NavigatorViewport(), navigatorDecorations);
    AbstractTool::OnDisconnectNavigator();
}

// The panel's calls

void PrintPlacementTool::SetParams(const tPrintParams& p, bool redraw, bool resizeSets)
{
    const tPrintParams::printMode oldLayout = params.layout;
    params = p;
    if (resizeSets) {
        ResizeDecorationsVector(ConnectedWindow() ? ImageWindowMasterViewport() : nullptr, viewDecorations);
        ResizeDecorationsVector(NavigatorViewport(), navigatorDecorations);
    }
    // Poster sheets load just their part of the image, and that part depends on the parameters, so
    // they reload on each redraw from here. Page copies show the whole image and need a reload
    // only when the layout has changed.
    if (redraw)
        Redraw(true, true, params.layout != oldLayout || params.layout == tPrintParams::Poster);
}

// HandlesWanted is asked about the copy, as the member still has the old placement at this point.
void PrintPlacementTool::SetMode(tPrintParams::moveMode placement)
{
    tPrintParams copy = params;
    copy.placement = placement;
    SetHandlesConnected(HandlesWanted(copy));
    SetParams(copy, true, true);
}

void PrintPlacementTool::SetPrintMode(tPrintParams::printMode layout)
{
    // Choosing the current layout again costs no redraw and no reload.
    if (layout == params.layout)
        return;
    tPrintParams copy = params;
    copy.layout = layout;
    SetHandlesConnected(HandlesWanted(copy));
    SetParams(copy, true, true);
}

// Gives the new image to both sets without redrawing. All items receive the whole image, so poster
// sheets get their own parts, and all items their new transforms, at the next Redraw that asks for
// them.
void PrintPlacementTool::SetData(const DataStorage::DataPyramid& data)
{
    pyramid = data;
    const std::size_t wanted = params.layout == tPrintParams::Page ? std::size_t(std::max(0, params.copies)) : 1;
    if (viewDecorations.items.size() < wanted) {
        ResizeDecorationsVector(ConnectedWindow() ? ImageWindowMasterViewport() : nullptr, viewDecorations);
        ResizeDecorationsVector(NavigatorViewport(), navigatorDecorations);
    }
    UpdateDecorationsVector(ImageWindowMasterViewport(), viewDecorations);
    UpdateDecorationsVector(NavigatorViewport(), navigatorDecorations);
}

// Drawing

void PrintPlacementTool::Redraw(bool updateView, bool updateNavigator, bool reloadPicture)
{
    if (!ConnectedWindow() || !Drawable())
        return;
    const double scale = GetActualScale(params);
    if (!positiveFinite(scale))
        return;
    const SizeT<double> size(params.imageSize.width * scale, params.imageSize.height * scale);
    const SizeT<double> grid = GetTotalPrintGridSize(params, size);
    const DPoint offset = CalculateOffset(params, DotsToInches(params.page, params.resolution), grid);
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
        return;

    if (updateView) {
        GPU::FastViewport* viewport = ImageWindowMasterViewport();
        UpdateImagePreview(viewport, viewDecorations, offset, size, scale, reloadPicture);
        if (params.layout == tPrintParams::Page) {
            // Replaces whatever a drag stored, so the handles, the hit test and the drawing agree
            // on where the block is.
            placedRect = DRect(offset, grid);
            const DRect r = PlacedArea();
            const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            // The corners and side middles of the block, one for each handle; the loop below needs
            // at least HandleCount points.
            const std::vector<DPoint> points { { r.left, r.top }, { cx, r.top }, { r.right, r.top }, { r.left, cy },
                { r.right, cy }, { r.left, r.bottom }, { cx, r.bottom }, { r.right, r.bottom } };
            const tAffineTransform<double> toView = PreviewToView(viewport);
            for (int i = 0; i < HandleCount; ++i) {
                const DPoint v = toView.map(points[std::size_t(i)]);
                handles[std::size_t(i)].SetTransform(tAffineTransform<double>::translation(v.x, v.y));
            }
            // Kept in preview pixels, not view pixels, since ApplyMode snaps in that space.
            if (Assistant* assistant = ConnectedWindow()->GetAssistantRW())
                assistant->SetSnapPoints(points);
        }
    }
    if (updateNavigator)
        if (GPU::FastViewport* navigator = NavigatorViewport())
            UpdateImagePreview(navigator, navigatorDecorations, offset, size, scale, reloadPicture);
}

// Places a picture whose image corner, inside the frame, lies at topLeft in preview pixels.
void PrintPlacementTool::PlacePicture(
    GPU::FastViewport* viewport, DecorationSetItem& item, const DPoint& topLeft, double scale)
{
    const DPoint pd = PreviewScale();
    // Preview pixels per image pixel: at 100 preview pixels per inch, scale 0.5 and an image of
    // 300 pixels per inch, 100 * 0.5 / 300 = 1/6. The frame is built at 300 / 0.5 = 600 image
    // pixels per inch, so 0.2 inch is 120 image pixels and 120 / 6 = 20 preview pixels, as on
    // paper.
    const double sx = pd.x * scale / imageDpi.x, sy = pd.y * scale / imageDpi.y;
    const tAffineTransform<double> toView = PreviewToView(viewport);
    item.picture.SetTransform(tAffineTransform<double>::scaling(sx, sy)
        * tAffineTransform<double>::translation(topLeft.x, topLeft.y) * toView);
    // From UnfilteredZoom view pixels per image pixel upwards, the image pixels are shown
    // unsmoothed.
    item.picture.SetMagnificationFiltering(sx * toView.m11 < UnfilteredZoom);
    UpdateFrameForDecoration(item.picture, params, DPoint(imageDpi.x / scale, imageDpi.y / scale), pyramid.size());
}

void PrintPlacementTool::UpdateImagePreview(GPU::FastViewport* viewport, DecorationSet& set, const DPoint& offset,
    const SizeT<double>& size, double scale, bool reloadPicture)
{
    const DPoint pd = PreviewScale();
    DRect clip;
    if (params.layout == tPrintParams::Poster) {
        // For a poster the clip spans all sheets laid side by side; the sheets are then clipped
        // one by one.
        const SizeT<double> all = CalculatePosterSize(params, true);
        clip = DRect(0, 0, all.width * pd.x, all.height * pd.y);
    } else {
        clip = PrintableArea();
    }
    clip = ToView(viewport, clip);
    set.pageClip.BeginConstruct(true);
    set.pageClip.SetArea(clip.left, clip.top, clip.right - 1, clip.bottom - 1);
    set.pageClip.EndConstruct();

    const double fw = params.frame ? params.frameWidth : 0.0;
    if (params.layout == tPrintParams::Page) {
        const int across = std::max(1, params.copiesHor);
        // Spare items are placed as well, which has no visible effect while they are disconnected.
        for (std::size_t i = 0; i < set.items.size(); ++i) {
            DecorationSetItem& item = *set.items[i];
            // Copies fill row by row: with 3 across, item 4 goes to column 1, row 1, counted from
            // 0.
            const int col = int(i) % across, row = int(i) / across;
            // The pitch is one image, its frame on both sides and one gap. With an image 4 wide,
            // spacing 0.5, frame 0.25 and offset 1, column 1 starts at 5 + 1 + 0.25 = 6.25 inches.
            const DPoint topLeft((col * (size.width + params.spacing + 2 * fw) + offset.x + fw) * pd.x,
                (row * (size.height + params.spacing + 2 * fw) + offset.y + fw) * pd.y);
            if (reloadPicture) {
                item.picture.BeginUpdate();
                item.picture.UpdateImage(ShapeImage, &pyramid, wholeLevel(pyramid), DPoint(0, 0));
                item.picture.EndUpdate();
            }
            PlacePicture(viewport, item, topLeft, scale);
            // An item may have served as a poster sheet before, so its label and crop marks are
            // hidden.
            item.annotations.BeginUpdate();
            item.annotations.UpdateVisible(ShapeLabel, false);
            item.annotations.UpdateVisible(ShapeCutLines, false);
            item.annotations.EndUpdate();
        }
        return;
    }
    if (params.layout != tPrintParams::Poster)
        return;
    const int sheets = ItemsInUse();
    for (int i = 0; i < sheets && i < int(set.items.size()); ++i)
        UpdatePosterSheet(viewport, *set.items[std::size_t(i)], i, offset, size, scale, reloadPicture);
}

void PrintPlacementTool::UpdatePosterSheet(GPU::FastViewport* viewport, DecorationSetItem& item, int index,
    const DPoint& offset, const SizeT<double>& size, double scale, bool reloadPicture)
{
    const DPoint pd = PreviewScale();
    const double fw = params.frame ? params.frameWidth : 0.0;
    // step is the distance from one sheet's content to the next and full the size used for the
    // last column and row. With step 6 and full 7, column 1 of 3 covers 6 to 12 and column 2
    // covers 12 to 19.
    const SizeT<double> step = GetPosterPageSize(params, true);
    const SizeT<double> full = GetPosterPageSize(params, false);
    const DRect paper = DotsToInches(params.paper, params.resolution);
    const DRect page = DotsToInches(params.page, params.resolution);
    const int columns = std::max(1, params.posterColumns);
    const int col = index % columns, row = index / columns;
    const sPosterData d = GetPosterData(params, col, row, full, step, size, offset, false);

    if (reloadPicture) {
        // Only the part of the image that falls on this sheet.
        const double w = col == params.posterColumns - 1 ? full.width : step.width;
        const double h = row == params.posterRows - 1 ? full.height : step.height;
        // Where the image begins relative to the printable corner of the first sheet, in inches;
        // subtracting it makes the sheet's range count from the image's own edge.
        const double ox = offset.x + fw - page.left, oy = offset.y + fw - page.top;
        double x1 = col * step.width - ox, x2 = x1 + w;
        double y1 = row * step.height - oy, y2 = y1 + h;
        if (x1 < x2 && y1 < y2) {
            x1 = std::max(x1, 0.0);
            y1 = std::max(y1, 0.0);
            x2 = std::min(x2, size.width);
            y2 = std::min(y2, size.height);
        }
        const SizeT<int> level = pyramid.size();
        // Image pixels per printed inch; size is imageSize times scale, so this comes to the image
        // resolution divided by the scale.
        const double kx = params.imageSize.width / size.width * imageDpi.x;
        const double ky = params.imageSize.height / size.height * imageDpi.y;
        // The added 1 keeps the last, partly covered pixel, and the intersection with the image
        // below removes any excess.
        IRect region(TruncToInt(x1 * kx), TruncToInt(y1 * ky), TruncToInt(x2 * kx) + 1, TruncToInt(y2 * ky) + 1);
        if (region.left <= region.right && region.top <= region.bottom)
            region = IRect(std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, level.width),
                std::min(region.bottom, level.height));
        // A sheet that shows none of the image loads nothing.
        if (region.isEmpty())
            region = IRect();
        item.picture.BeginUpdate();
        item.picture.UpdateImage(ShapeImage, &pyramid, region, DPoint(0, 0));
        item.picture.EndUpdate();
    }

    const DRect sheet
        = ToView(viewport, DRect(d.sheet.left * pd.x, d.sheet.top * pd.y, d.sheet.right * pd.x, d.sheet.bottom * pd.y));
    item.sheetClip.BeginConstruct(true);
    item.sheetClip.SetArea(sheet.left, sheet.top, sheet.right - 1, sheet.bottom - 1);
    item.sheetClip.EndConstruct();

    // The preview lays the sheets out a full paper width apart, while the image advances by step
    // per sheet, so the picture moves by the difference. With paper 8.5 and step 7, the second
    // sheet's picture shifts by 1.5, and image inch 7 lands at 8.5 plus the offset.
    const DPoint topLeft((col * (paper.width() - step.width) + offset.x + fw) * pd.x,
        (row * (paper.height() - step.height) + offset.y + fw) * pd.y);
    PlacePicture(viewport, item, topLeft, scale);

    const tAffineTransform<double> toView = PreviewToView(viewport);
    // Crop marks and label are computed in view pixels, because the annotations have no transform
    // of their own; they must be updated whenever the view's transform changes.
    DRect inner = ToView(
        viewport, DRect(d.framed.left * pd.x, d.framed.top * pd.y, d.framed.right * pd.x, d.framed.bottom * pd.y));
    inner.right -= 1;
    inner.bottom -= 1;
    const DRect outer
        = ToView(viewport, DRect(d.marks.left * pd.x, d.marks.top * pd.y, d.marks.right * pd.x, d.marks.bottom * pd.y));
    const DPoint gap(toView.m11 * pd.x * CutGapInches, toView.m22 * pd.y * CutGapInches);

    item.annotations.BeginUpdate();
    if (params.cutLines) {
        std::vector<DPoint> points;
        GetCutLines(points, inner, outer, gap);
        item.annotations.UpdateLines(ShapeCutLines, points.data(), points.size());
        item.annotations.UpdateOpacity(ShapeCutLines, 0.5f);
    }
    item.annotations.UpdateVisible(ShapeCutLines, params.cutLines);
    bool labelShown = false;
    if (params.pageNumbers) {
        const double h0 = pd.y * toView.m22 * LabelInches;
        // The label goes where it can be taller, below the image on a tie. With a wanted height of
        // 20, room for 12 below and 30 above, below is 12 and above is 20, so it goes above.
        const double below = std::round(std::min(h0, outer.bottom - inner.bottom - 1));
        const double above = std::round(std::min(h0, inner.top - outer.top - 1));
        const double height = std::max(below, above);
        const DPoint position = above > below ? DPoint(inner.left - 1, inner.top - (height + gap.y))
                                              : DPoint(inner.left + 1, inner.bottom + 1);
        // The label counts from 1 and names the column first: column 1, row 0 reads (2; 1).
        const QString text = QStringLiteral(" (%1; %2)").arg(col + 1).arg(row + 1);
        const DRect view(0, 0, viewport->width(), viewport->height());
        QImage label;
        // A height without a finite value is turned away before TruncToInt could make a plausible
        // number of it.
        if (std::isfinite(height) && ConstructPageNumberImage(label, TruncToInt(height), text, view, position)) {
            DataStorage::PixelPlane plane;
            DataStorage::QImage2DataStorage(plane, label, false, true);
            item.annotations.UpdateImage(ShapeLabel, plane, IRect(plane.size()), -position);
            labelShown = true;
        }
    }
    // If no label was made this time, the one from an earlier update is hidden.
    item.annotations.UpdateVisible(ShapeLabel, labelShown);
    item.annotations.EndUpdate();
}

} // namespace Nuvra::DataView
