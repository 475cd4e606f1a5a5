// The placement tool's input: hit test and cursors, drags of the block, its edges, the page
// margins and the guides, with snapping that Ctrl turns off at once.

#include "print/printplacementtool.h"

#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"

#include <QtGui/QCursor>

#include <algorithm>
#include <cmath>

namespace Nuvra::DataView {

namespace {

// Expects at least one Edge bit in edges: 0 would end in the vertical cursor, so CheckMode handles
// a hit inside the block before it calls this. Top left and bottom right share one diagonal
// cursor, the two other corners the opposite one.
Qt::CursorShape edgeCursor(int edges)
{
    using T = PrintPlacementTool;
    const bool horizontal = edges & (T::EdgeLeft | T::EdgeRight);
    const bool vertical = edges & (T::EdgeTop | T::EdgeBottom);
    if (horizontal && vertical)
        return edges == (T::EdgeLeft | T::EdgeTop) || edges == (T::EdgeRight | T::EdgeBottom) ? Qt::SizeFDiagCursor
                                                                                              : Qt::SizeBDiagCursor;
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

// The modifiers once a modifier key's own press or release has taken effect: the event of a
// modifier key may report the state before it.
Qt::KeyboardModifiers afterKey(unsigned int key, Qt::KeyboardModifiers modifiers, bool pressed)
{
    // A Ctrl release that still carries the flag has it cleared here, so snapping returns on that
    // very event. Other keys pass their modifiers through unchanged.
    if (key == Qt::Key_Control)
        modifiers.setFlag(Qt::ControlModifier, pressed);
    return modifiers;
}

// How one grabbed edge or corner moves the rectangle {X1, Y1, X2, Y2} by a delta (dx, dy):
// left = X1 + ax dx, right = X2 + (bx + ax) dx, top = Y1 + ay dy, bottom = Y2 + (by + ay) dy.
struct sEdgeRule
{
    // The lookup key of ruleOf: the Edge bits of dragMode without the drag kind.
    int edges;
    bool keepX; // the delta keeps only this axis before the first fit
    bool keepY;
    // The direction in which a delta enlarges the rectangle: with signX = -1 a delta of -10 adds
    // 10 to the width. ScaleWithAspect measures with the signs and applyRule with bx and by, so in
    // a row bx must equal signX and by must equal signY.
    double signX, signY;
    // Which axis governs the aspect until a snap decides otherwise; true derives the width from
    // the height.
    bool byHeight;
    double ax, ay, bx, by;
};

// A side drag holds the opposite side and spreads the derived axis evenly about the middle; a
// corner drag holds the opposite corner. For EdgeRight with a delta of (10, 4) left stays, right
// moves by 10, top by -2 and bottom by 4 - 2 = 2.
constexpr sEdgeRule EdgeRules[] = {
    { PrintPlacementTool::EdgeLeft, true, false, -1, -1, false, 1, 0.5, -1, -1 },
    { PrintPlacementTool::EdgeRight, true, false, 1, 1, false, 0, -0.5, 1, 1 },
    { PrintPlacementTool::EdgeTop, false, true, -1, -1, true, 0.5, 1, -1, -1 },
    { PrintPlacementTool::EdgeBottom, false, true, 1, 1, true, -0.5, 0, 1, 1 },
    { PrintPlacementTool::EdgeLeft | PrintPlacementTool::EdgeTop, true, true, -1, -1, true, 1, 1, -1, -1 },
    { PrintPlacementTool::EdgeRight | PrintPlacementTool::EdgeTop, true, true, 1, -1, true, 0, 1, 1, -1 },
    { PrintPlacementTool::EdgeLeft | PrintPlacementTool::EdgeBottom, true, true, -1, 1, true, 1, 0, -1, 1 },
    { PrintPlacementTool::EdgeRight | PrintPlacementTool::EdgeBottom, true, true, 1, 1, true, 0, 0, 1, 1 },
};

// Null for no edge or for a pair that has no row, such as left with right; MouseScaleRect then
// returns the rectangle of the press.
const sEdgeRule* ruleOf(int edges)
{
    for (const sEdgeRule& rule : EdgeRules)
        if (rule.edges == edges)
            return &rule;
    return nullptr;
}

DRect applyRule(const sEdgeRule& rule, const DRect& r, const DPoint& d)
{
    // The size changes first, against the unmoved left and top, and the shift by ax and ay comes
    // last. A size of exactly 0 can thus be caught here and becomes 1e-5, so the result has a
    // width and a height to divide by.
    double right = r.right + rule.bx * d.x;
    if (right == r.left)
        right += 1e-5;
    double bottom = r.bottom + rule.by * d.y;
    if (bottom == r.top)
        bottom += 1e-5;
    return DRect(r.left + rule.ax * d.x, r.top + rule.ay * d.y, right + rule.ax * d.x, bottom + rule.ay * d.y);
}

// The snap candidates of a grabbed edge (its two ends) or corner.
std::vector<DPoint> candidatesOf(int edges, const DRect& r)
{
    using T = PrintPlacementTool;
    // For a top or bottom drag x is not used, and for a left or right drag y is not used, so their
    // fallback to right and bottom does no harm there.
    const double x = edges & T::EdgeLeft ? r.left : r.right;
    const double y = edges & T::EdgeTop ? r.top : r.bottom;
    const bool horizontal = edges & (T::EdgeLeft | T::EdgeRight);
    const bool vertical = edges & (T::EdgeTop | T::EdgeBottom);
    if (horizontal && vertical)
        return { DPoint(x, y) };
    // Both ends of the side are offered, so either of them can find a snap target.
    if (horizontal)
        return { DPoint(x, r.bottom), DPoint(x, r.top) };
    return { DPoint(r.left, y), DPoint(r.right, y) };
}

} // namespace

// Decides what a press at pos would grab, in the order guide, placed block, page margin, and sets
// the cursor to match. It also leaves guideIndex, guideOrientation and startRect for ApplyMode.
// Hovering overwrites these too, so it must not run in the middle of a drag.
int PrintPlacementTool::CheckMode(const IPoint& pos)
{
    ImageWindow* window = ConnectedWindow();
    GPU::FastViewport* viewport = ImageWindowMasterViewport();
    if (!window || !viewport)
        return DragNone;
    const tAffineTransform<double> toView = PreviewToView(viewport);

    guideIndex = -1;
    if (const Assistant* assistant = window->GetAssistant()) {
        // The nearest guide wins, since best shrinks with every closer one. The strict comparison
        // keeps the first of two equally near guides and misses one that is exactly GuideReach
        // away.
        double best = GuideReach;
        const std::vector<Guideline>& guides = assistant->GetGuidelines();
        for (std::size_t i = 0; i < guides.size(); ++i) {
            double distance = 0;
            if (guides[i].orientation == Qt::Vertical)
                distance = std::abs(toView.map(guides[i].position, 0).x - pos.x);
            else if (guides[i].orientation == Qt::Horizontal)
                distance = std::abs(toView.map(0, guides[i].position).y - pos.y);
            else
                continue;
            if (distance < best) {
                best = distance;
                guideIndex = int(i);
                guideOrientation = guides[i].orientation;
            }
        }
    }
    if (guideIndex >= 0) {
        viewport->SetCursor(QCursor(guideOrientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor));
        return DragGuide;
    }
    // Guides can be grabbed in any layout, the block and the margins only in the page layout.
    if (params.layout != tPrintParams::Page || !Drawable()) {
        viewport->SetCursor(QCursor(Qt::ArrowCursor));
        return DragNone;
    }

    // Edges of a rectangle in view pixels that the pointer hits, or -1 for a miss.
    const auto hit = [&](const DRect& preview) {
        const DRect v = ToView(viewport, preview);
        // Whole pixels, to compare with the integer pointer position. TruncToInt also bounds
        // far-off coordinates, which leaves room to add EdgeReach without overflow.
        const int x1 = PrintPlacementTool::TruncToInt(v.left), y1 = PrintPlacementTool::TruncToInt(v.top),
                  x2 = PrintPlacementTool::TruncToInt(v.right), y2 = PrintPlacementTool::TruncToInt(v.bottom);
        if (!(x1 - EdgeReach <= pos.x && pos.x < x2 + EdgeReach && y1 - EdgeReach <= pos.y && pos.y < y2 + EdgeReach))
            return -1;
        // 0 means inside, away from the edges, and differs from the -1 of a miss. On a block so
        // small that both sides are within reach, left wins over right and top over bottom.
        int edges = 0;
        if (std::abs(pos.x - x1) <= EdgeReach)
            edges |= EdgeLeft;
        else if (std::abs(pos.x - x2) <= EdgeReach)
            edges |= EdgeRight;
        if (std::abs(pos.y - y1) <= EdgeReach)
            edges |= EdgeTop;
        else if (std::abs(pos.y - y2) <= EdgeReach)
            edges |= EdgeBottom;
        return edges;
    };

    // The same condition hides the handles in HandlesWanted: a block fitted to the page is neither
    // moved nor scaled by hand.
    if (params.placement != tPrintParams::FitToPage) {
        const DRect r = PlacedArea();
        const int edges = hit(r);
        if (edges >= 0) {
            startRect = r;
            viewport->SetCursor(QCursor(edges == 0 ? Qt::SizeAllCursor : edgeCursor(edges)));
            return edges == 0 ? DragMove : edges | DragScaleImage;
        }
    }
    // The block was tested first, so where its edge lies on a margin the block is grabbed. A hit
    // inside the page gives 0 and grabs nothing.
    const DRect p = PrintableArea();
    const int edges = hit(p);
    if (edges > 0) {
        startRect = p;
        viewport->SetCursor(QCursor(edgeCursor(edges)));
        return edges | DragScalePage;
    }
    viewport->SetCursor(QCursor(Qt::ArrowCursor));
    return DragNone;
}

void PrintPlacementTool::OnMousePress(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
    Qt::MouseButton button, bool&, unsigned long, const TabletInfo*)
{
    GPU::FastViewport* viewport = ImageWindowMasterViewport();
    if (button != Qt::LeftButton || !viewport)
        return;
    buttonDown = true;
    // pressPoint is kept in preview coordinates, as deltas are taken there. lastPoint stays in
    // view pixels, because KeyChanged hands it back to ApplyMode, which converts it.
    const DPoint p = viewport->Viewport2Image(pos, nullptr);
    pressPoint = p;
    lastPoint = pos;
    // This comes before ApplyMode, which needs the startRect set here, and before snapping begins,
    // since GetSnapMode depends on dragMode.
    dragMode = CheckMode(pos);
    BeginSnapping();
    if (dragMode != DragNone)
        ApplyMode(pos, modifiers);
}

void PrintPlacementTool::OnMouseMove(
    const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers, bool&, unsigned long, const TabletInfo*)
{
    if (!ImageWindowMasterViewport())
        return;
    // Without a pressed button a move just refreshes the cursor and what a press would grab.
    if (!buttonDown) {
        CheckMode(pos);
        return;
    }
    lastPoint = pos;
    if (dragMode != DragNone)
        ApplyMode(pos, modifiers);
    // A drag changes place and scale but not the image, so the pictures are not loaded again.
    Redraw(true, true, false);
}

void PrintPlacementTool::OnMouseRelease(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers,
    Qt::MouseButton button, bool&, unsigned long, const TabletInfo*)
{
    GPU::FastViewport* viewport = ImageWindowMasterViewport();
    if (button != Qt::LeftButton || !viewport)
        return;
    buttonDown = false;
    // A guide dropped outside the viewport is deleted; inside it stays where the last ApplyMode
    // put it.
    const bool outside = pos.x < 0 || pos.y < 0 || pos.x >= viewport->width() || pos.y >= viewport->height();
    if ((dragMode & DragKindMask) == DragGuide && outside)
        if (Assistant* assistant = ConnectedWindow()->GetAssistantRW()) {
            std::vector<Guideline>& guides = assistant->GetGuidelinesRW();
            // The list belongs to the assistant and may have become shorter since the press, so
            // the index is checked again.
            if (guideIndex >= 0 && std::size_t(guideIndex) < guides.size()) {
                guides.erase(guides.begin() + guideIndex);
                assistant->RefreshGuidelines();
            }
        }
    EndSnapping();
}

// Replays the last pointer position with the new modifiers, so Ctrl takes effect in mid drag
// without a mouse move. ApplyMode measures from pressPoint and startRect, not from its previous
// result, so a replay adds no drift.
void PrintPlacementTool::KeyChanged(unsigned int key, Qt::KeyboardModifiers modifiers, bool pressed)
{
    if (!buttonDown || !ImageWindowMasterViewport())
        return;
    if (dragMode != DragNone)
        ApplyMode(lastPoint, afterKey(key, modifiers, pressed));
    Redraw(true, true, false);
}

void PrintPlacementTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool&, unsigned long)
{
    KeyChanged(key, modifiers, true);
}

void PrintPlacementTool::OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool&, unsigned long)
{
    KeyChanged(key, modifiers, false);
}

SnapModes PrintPlacementTool::GetSnapMode() const
{
    const int kind = dragMode & DragKindMask;
    int mode = SnapImageBounds | SnapGrid | SnapSelection | SnapGuides | SnapLayers;
    // The snap layer that ApplyMode sets is the printable area itself. This drag changes that
    // area, so with SnapLayers a margin could snap to its own position.
    if (kind == DragScalePage)
        mode = SnapImageBounds | SnapGrid | SnapSelection | SnapGuides;
    else if (kind == DragGuide)
        mode = SnapImageBounds | SnapGrid | SnapSelection | SnapLayers | SnapPoints;
    if (kind == DragScaleImage || kind == DragScalePage) {
        // A side drag snaps along its own axis; the other axis is derived from the aspect or stays
        // put.
        if (!(dragMode & (EdgeLeft | EdgeRight)))
            mode |= SnapNoX;
        if (!(dragMode & (EdgeTop | EdgeBottom)))
            mode |= SnapNoY;
    } else if (kind == DragGuide) {
        // A horizontal guide has just a y position, so a snap in x would mean nothing to it.
        mode |= guideOrientation == Qt::Horizontal ? SnapNoX : SnapNoY;
    }
    return SnapModes::fromInt(mode);
}

// Carries out the drag for a pointer position in view pixels. The work is done in preview pixels;
// the block is then stored in inches and the margins are sent in dots. Moving and scaling write
// placedRect and params before they emit, while a margin drag leaves params.page alone and just
// emits PageChanged.
void PrintPlacementTool::ApplyMode(const IPoint& pos, Qt::KeyboardModifiers modifiers)
{
    ImageWindow* window = ConnectedWindow();
    GPU::FastViewport* viewport = ImageWindowMasterViewport();
    if (!window || !viewport)
        return;
    Assistant* assistant = window->GetAssistantRW();
    const int kind = dragMode & DragKindMask;
    DPoint p = viewport->Viewport2Image(pos, nullptr);
    // Without the layout's geometry the block and the margins stay, so that nothing divides by zero.
    const bool drawable = Drawable();
    if (assistant && drawable)
        assistant->SetSnapLayers({ PrintableArea() });
    if (kind == DragGuide) {
        if (!assistant)
            return;
        if (!modifiers.testFlag(Qt::ControlModifier) && CanSnap())
            p = p + SnapToGuides(p);
        std::vector<Guideline>& guides = assistant->GetGuidelinesRW();
        if (guideIndex >= 0 && std::size_t(guideIndex) < guides.size()) {
            Guideline& guide = guides[std::size_t(guideIndex)];
            guide.position = guide.orientation == Qt::Vertical ? p.x : p.y;
            assistant->RefreshGuidelines();
        }
        return;
    }
    if (!drawable)
        return;
    const bool snap = !modifiers.testFlag(Qt::ControlModifier) && CanSnap();
    const DPoint pd = PreviewScale();

    if (kind == DragMove) {
        // The snap is found for the whole moved rectangle. Adding its shift to p lets the
        // translation below include it.
        if (snap)
            p = p + SnapToGuides(startRect.translated(p - pressPoint));
        const DRect rect = startRect.translated(p - pressPoint);
        placedRect = DRect(rect.left / pd.x, rect.top / pd.y, rect.right / pd.x, rect.bottom / pd.y);
        params.offset = placedRect.topLeft();
        Q_EMIT UserMove(params.offset);
    } else if (kind == DragScaleImage) {
        // The negated comparisons turn away NaN as well as 0 and negative sizes, which could not
        // give a scale.
        if (!(params.imageSize.width > 0) || !(params.imageSize.height > 0))
            return;
        const DRect rect = MouseScaleRect(p, true, snap);
        placedRect = DRect(rect.left / pd.x, rect.top / pd.y, rect.right / pd.x, rect.bottom / pd.y);
        const bool page = params.layout == tPrintParams::Page;
        const int cols = page ? std::max(1, params.copiesHor) : 1;
        const int gaps = cols - 1;
        const double frames = params.frame ? 2 * params.frameWidth : 0.0;
        // Takes the gaps and frames out of the block's width to get back to one image. With 2
        // copies, spacing 0.5, no frame, a block 7 wide and an image 6.5 wide: (7 - 0.5) / 2 =
        // 3.25, and 3.25 / 6.5 gives a scale of 0.5.
        const double scale = ((placedRect.width() - params.spacing * gaps) / cols - frames) / params.imageSize.width;
        params.scale = scale;
        params.offset = placedRect.topLeft();
        Q_EMIT ScaleChanged(scale);
        Q_EMIT UserMove(params.offset);
    } else if (kind == DragScalePage) {
        const DRect rect = MouseScaleRect(p, false, snap);
        const double r = params.resolution;
        // Preview pixels to dots: at 100 preview pixels per inch and a resolution of 300, a left
        // edge at 50 is 0.5 inch and becomes 150 dots.
        IRect dots(PrintPlacementTool::TruncToInt(rect.left * r / pd.x),
            PrintPlacementTool::TruncToInt(rect.top * r / pd.y), PrintPlacementTool::TruncToInt(rect.right * r / pd.x),
            PrintPlacementTool::TruncToInt(rect.bottom * r / pd.y));
        // The margins cannot leave the paper.
        if (dots.right > dots.left && dots.bottom > dots.top) {
            dots.left = std::max(dots.left, params.paper.left);
            dots.top = std::max(dots.top, params.paper.top);
            dots.right = std::min(dots.right, params.paper.right);
            dots.bottom = std::min(dots.bottom, params.paper.bottom);
        }
        Q_EMIT PageChanged(dots);
    }
}

// Turns the pointer's travel since the press into the new rectangle: fit the delta, snap the edge
// where that fit puts it, then fit again. keepAspect is true for the block and false for the
// margins.
DRect PrintPlacementTool::MouseScaleRect(const DPoint& p, bool keepAspect, bool snap)
{
    const sEdgeRule* rule = ruleOf(dragMode & (EdgeLeft | EdgeRight | EdgeTop | EdgeBottom));
    if (!rule)
        return startRect;
    DPoint d = p - pressPoint;
    if (!rule->keepX)
        d.x = 0;
    if (!rule->keepY)
        d.y = 0;
    // This first fit puts the snap candidates where the edge will really land, limits included.
    d = ScaleWithAspect(startRect, d, rule->signX, rule->signY, keepAspect, rule->byHeight);
    if (snap) {
        const std::vector<DPoint> candidates = candidatesOf(rule->edges, applyRule(*rule, startRect, d));
        const DPoint shift = candidates.size() == 1 ? SnapToGuides(candidates.front()) : SnapToGuides(candidates);
        d = d + shift;
        // The axis that snapped governs the aspect.
        bool byHeight = rule->byHeight;
        // If only x snapped, the width must govern, or the second fit would recompute x from the
        // height and lose the snap; likewise for y.
        const IPoint snapped = SnappedAxes();
        if (snapped.x && !snapped.y)
            byHeight = false;
        else if (snapped.y && !snapped.x)
            byHeight = true;
        else if (snapped.x && snapped.y)
            byHeight = shift.x >= shift.y;
        // The shift changed the delta without regard to the aspect or the minimum size, so both
        // are restored here.
        d = ScaleWithAspect(startRect, d, rule->signX, rule->signY, keepAspect, byHeight);
    }
    return applyRule(*rule, startRect, d);
}

// Returns the delta adjusted so that one image keeps its aspect, if asked, and its minimum size.
// Frames and gaps do not scale, so the aspect holds for the image and not for the whole block. r
// and d are in preview pixels.
DPoint PrintPlacementTool::ScaleWithAspect(
    const DRect& r, DPoint d, double signX, double signY, bool keepAspect, bool byHeight) const
{
    const DPoint pd = PreviewScale();
    const double W = r.width(), H = r.height();
    const double frame = params.frame ? 2 * params.frameWidth : 0.0;
    const double fx = frame * pd.x, fy = frame * pd.y;
    const double gx = params.spacing * pd.x, gy = params.spacing * pd.y;
    const bool page = params.layout == tPrintParams::Page;
    const int cols = page ? std::max(1, params.copiesHor) : 1;
    const int rows = page ? std::max(1, params.copiesVert) : 1;
    // The image width of one copy when the block is t long over n copies.
    const auto cellX = [&](double t) { return (t - (cols - 1) * gx) / cols - fx; };
    const auto cellY = [&](double t) { return (t - (rows - 1) * gy) / rows - fy; };
    // The image's width over its height in preview pixels.
    const double a = params.imageSize.width * pd.x / (params.imageSize.height * pd.y);
    const double minH = MinImageHeight;

    // An image size of 0 makes the ratio 0, infinite or NaN; the axes are then limited separately,
    // as for the margins.
    if (keepAspect && std::isfinite(a) && a > 0) {
        if (byHeight) {
            // With a 200 x 100 block of one copy, no frame and a ratio of 2, pulling the bottom
            // down by 10 gives h = 110 and d.x = 2 * 110 - 200 = 20, which applyRule splits into
            // 10 on either side.
            double h = cellY(H + d.y * signY);
            if (h < minH) {
                h = minH;
                d.y = (rows * (minH + fy) + (rows - 1) * gy - H) / signY;
            }
            d.x = (cols * (fx + a * h) + (cols - 1) * gx - W) / signX;
        } else {
            // The limit is on the height in this branch too, so the smallest image is the same
            // whichever axis governs.
            double h = cellX(W + d.x * signX) / a;
            if (h < minH) {
                h = minH;
                d.x = (cols * (a * minH + fx) + (cols - 1) * gx - W) / signX;
            }
            d.y = (rows * (fy + h) + (rows - 1) * gy - H) / signY;
        }
        return d;
    }
    // Without an aspect each axis has its own limit. For the margins this keeps the page large
    // enough for the whole grid of copies at the minimum image size.
    if (cellY(H + d.y * signY) < minH)
        d.y = (rows * (minH + fy) + (rows - 1) * gy - H) / signY;
    if (cellX(W + d.x * signX) < minH)
        d.x = (cols * (minH + fx) + (cols - 1) * gx - W) / signX;
    return d;
}

} // namespace Nuvra::DataView
