/*
 * Turns guide positions, grid settings and snap results into line segments in view coordinates and
 * hands them to overlays attached to the master and slave views. Setters store new state and then
 * redraw; a redraw looks up its view by index, maps image coordinates through it and replaces the
 * overlay's lines between BeginUpdate and EndUpdate. Segments are fixed once sent, so after a zoom
 * or scroll they need Update or a redraw to match the image again. Snapping works on the master
 * view.
 */
#include "dataview/assistant.h"

#include "dataview/assistant/cornerwidget.h"
#include "dataview/assistant/gridlines.h"
#include "dataview/assistant/ruler.h"
#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"
#include "style/stylemanager.h"

#include <QtWidgets/QLayout>

#include <cmath>

namespace Nuvra::DataView {

namespace {

constexpr int SlaveIndex = 1;
constexpr int MasterIndex = 0;
const QColor HighlightColor(255, 0, 255, 255);

// Both line sets start empty; RedrawGrid fills them later by id. The opacity set before each
// DrawLines goes with that set, and no redraw changes it.
void buildGrid(GPU::Decoration& d)
{
    d.BeginConstruct(EffectOverlay, 1.0f, true, Assistant::OverlayPriority);
    d.SetOpacity(Assistant::MainLineOpacity);
    d.DrawLines(nullptr, 0, true, Assistant::MainLines);
    d.SetOpacity(Assistant::SubdivisionLineOpacity);
    d.DrawLines(nullptr, 0, true, Assistant::SubdivisionLines);
    d.EndConstruct();
}

void buildLineSet(GPU::Decoration& d, bool visible, int id)
{
    d.BeginConstruct(EffectOverlay, 1.0f, visible, Assistant::OverlayPriority);
    d.DrawLines(nullptr, 0, true, id);
    d.EndConstruct();
}

// Call between BeginUpdate and EndUpdate, with an id the overlay was built with. Each two
// consecutive points make one segment, and an empty list clears the set.
void setLines(GPU::Decoration& d, int id, const QColor& color, unsigned style, const std::vector<DPoint>& points)
{
    d.UpdateLineColor(id, color);
    d.UpdateLineStyle(id, style);
    d.UpdateLines(id, points.data(), points.size());
}

} // namespace

Assistant::Assistant(ImageWindow* window)
    : QObject(nullptr)
    , m_window(window)
{
    buildGrid(m_masterGrid);
    buildGrid(m_slaveGrid);
    buildLineSet(m_masterGuides, true, GuideLines);
    buildLineSet(m_slaveGuides, true, GuideLines);
    buildLineSet(m_snapHighlight, false, HighlightLines);

    m_verticalRuler = new Ruler(Qt::Vertical, this, window);
    m_horizontalRuler = new Ruler(Qt::Horizontal, this, window);
    m_corner = new CornerWidget(this, window);
    m_verticalRuler->SetImageWindow(window);
    m_horizontalRuler->SetImageWindow(window);
    m_verticalRuler->hide();
    m_horizontalRuler->hide();
    m_corner->hide();

    if (GPU::FastViewport* master = Viewport(MasterIndex)) {
        master->Connect(&m_masterGrid);
        master->Connect(&m_masterGuides);
        master->Connect(&m_snapHighlight);
    }
    // The slave view may not exist yet; SetSplitMode tries again.
    ConnectSlaveDecorations();
}

Assistant::~Assistant()
{
    for (GPU::Decoration* d : { &m_masterGrid, &m_masterGuides, &m_snapHighlight }) {
        GPU::FastViewport* master = Viewport(MasterIndex);
        if (master && master->IsConnected(d))
            master->Disconnect(d);
    }
    for (GPU::Decoration* d : { &m_slaveGrid, &m_slaveGuides }) {
        GPU::FastViewport* slave = Viewport(SlaveIndex);
        if (slave && slave->IsConnected(d))
            slave->Disconnect(d);
    }
    // The widgets are the window's children; they go with the assistant that drives them.
    delete m_corner;
    delete m_horizontalRuler;
    delete m_verticalRuler;
}

// Looks the view up on each call instead of keeping a pointer. Null means no window, no such view
// or an unknown index, and callers must test for it.
GPU::FastViewport* Assistant::Viewport(int index) const
{
    if (!m_window)
        return nullptr;
    if (index == MasterIndex)
        return m_window->MasterViewport();
    if (index == SlaveIndex)
        return m_window->SlaveViewport();
    return nullptr;
}

// Connects the slave overlays at most once. Without a slave view the flag stays false, so a later
// call can still succeed.
void Assistant::ConnectSlaveDecorations()
{
    if (m_slaveConnected)
        return;
    GPU::FastViewport* slave = Viewport(SlaveIndex);
    if (!slave)
        return;
    slave->Connect(&m_slaveGrid);
    slave->Connect(&m_slaveGuides);
    m_slaveConnected = true;
}

// ---- guides -----------------------------------------------------------------------------------

void Assistant::SetGuidelines(const std::vector<Guideline>& guides)
{
    // The argument may be the list GetGuidelinesRW returned; then no copy is needed, but the
    // redraw still runs and shows edits made in place.
    if (&guides != &m_guides)
        m_guides = guides;
    RefreshGuidelines();
}

void Assistant::RefreshGuidelines()
{
    RedrawGuides(MasterIndex);
    RedrawGuides(SlaveIndex);
}

void Assistant::SetGuidelinesEnabled(bool enabled)
{
    if (enabled == m_guidesEnabled)
        return;
    m_guidesEnabled = enabled;
    RefreshGuidelines();
}

void Assistant::RedrawGuides(int index)
{
    GPU::FastViewport* view = Viewport(index);
    if (!view)
        return;
    // With guides disabled this list stays empty and is still sent, which erases the lines drawn
    // earlier.
    std::vector<DPoint> segments;
    if (m_guidesEnabled) {
        segments.reserve(m_guides.size() * 2);
        for (const Guideline& g : m_guides) {
            if (g.orientation == Qt::Vertical) {
                // A guide crosses the whole view, so just its position across the line is mapped.
                // If image x 100 maps to view x 250 in a view 600 high, the segment runs from
                // (249, 0) to (249, 600).
                const double x = view->Image2Viewport(DPoint(g.position, 0.0)).x;
                segments.push_back({ x - 1, 0.0 });
                segments.push_back({ x - 1, double(view->height()) });
            } else {
                const double y = view->Image2Viewport(DPoint(0.0, g.position)).y;
                segments.push_back({ 0.0, y - 1 });
                segments.push_back({ double(view->width()), y - 1 });
            }
        }
    }
    GPU::Decoration& d = index == SlaveIndex ? m_slaveGuides : m_masterGuides;
    d.BeginUpdate();
    setLines(d, GuideLines, m_guidesScheme.color, m_guidesScheme.lineStyle, segments);
    d.EndUpdate();
}

// ---- grid -------------------------------------------------------------------------------------

void Assistant::SetGrid(const GridSettings& grid)
{
    m_grid = grid;
    RedrawGrid(MasterIndex);
    RedrawGrid(SlaveIndex);
}

void Assistant::RedrawGrid(int index)
{
    GPU::FastViewport* view = Viewport(index);
    if (!view)
        return;
    const Nuvra::Detail::ISize size = view->BaseImageSize();
    GridView geometry;
    geometry.zoom = view->ImageZoom();
    geometry.image = view->Image2Viewport(DRect(0, 0, size.width, size.height), nullptr);
    geometry.visible = view->Image2Viewport(view->ImageViewRect(nullptr, true), nullptr);
    geometry.origin = m_origin;
    geometry.dpi = m_dpi;
    // A disabled grid or an empty image rectangle yields empty lists, and sending those clears the
    // old lines.
    const GridSegments lines = ComputeGridLines(m_grid, geometry);
    GPU::Decoration& d = index == SlaveIndex ? m_slaveGrid : m_masterGrid;
    d.BeginUpdate();
    setLines(d, MainLines, m_grid.color, m_grid.mainStyle, lines.main);
    setLines(d, SubdivisionLines, m_grid.color, m_grid.subdivisionStyle, lines.subdivisions);
    d.EndUpdate();
}

void Assistant::Update(bool rulers, bool grid, bool guides)
{
    if (rulers)
        RepaintRulers();
    if (grid) {
        RedrawGrid(MasterIndex);
        RedrawGrid(SlaveIndex);
    }
    if (guides)
        RefreshGuidelines();
}

// The mode value is not read here. A slave view may exist by now, so its overlays are connected
// before everything is redrawn.
void Assistant::SetSplitMode(eSplitMode)
{
    ConnectSlaveDecorations();
    Update(true, true, true);
}

// ---- rulers -----------------------------------------------------------------------------------

void Assistant::MarkRulersDirty()
{
    m_horizontalRuler->MarkDirty();
    m_verticalRuler->MarkDirty();
}

void Assistant::RepaintRulers()
{
    m_corner->update();
    MarkRulersDirty();
}

void Assistant::SetRulersEnabled(bool enabled)
{
    if (enabled == m_rulersEnabled)
        return;
    m_rulersEnabled = enabled;
    // Visibility does not change here: the layout is invalidated, and SetRulersGeometry shows or
    // hides the widgets when it is next called.
    if (m_window && m_window->layout())
        m_window->layout()->invalidate();
}

int Assistant::RulerSize() const
{
    // The cast drops the fraction: at scale 1.5 the thickness is 19, from 19.5.
    return int(RulerThickness * Style::StyleManager::StyleScale());
}

void Assistant::SetRulersGeometry(IRect& area)
{
    if (!m_rulersEnabled) {
        m_horizontalRuler->hide();
        m_verticalRuler->hide();
        m_corner->hide();
        return;
    }
    // With d = 13 and an area from (0, 0) to (800, 600), the corner covers 0 to 11 both ways, the
    // horizontal ruler x 12 to 798 and y 0 to 12, the vertical one x 0 to 12 and y 12 to 598. The
    // remaining area starts at (13, 13).
    const int d = RulerSize();
    // Corners inclusive, as the layout hands them out.
    m_corner->setGeometry(QRect(QPoint(area.left, area.top), QPoint(area.left + d - 2, area.top + d - 2)));
    m_horizontalRuler->setGeometry(
        QRect(QPoint(area.left + d - 1, area.top), QPoint(area.right - 2, area.top + d - 1)));
    // The vertical ruler is placed from the top already moved down, hence its -1; moved below that
    // call, this line would leave the ruler overlapping the corner.
    area.top += d;
    m_verticalRuler->setGeometry(QRect(QPoint(area.left, area.top - 1), QPoint(area.left + d - 1, area.bottom - 2)));
    area.left += d;
    m_corner->show();
    m_horizontalRuler->show();
    m_verticalRuler->show();
    MarkRulersDirty();
    Update(false, true, true);
}

void Assistant::SetRulersDPI(const DPoint& dpi)
{
    m_dpi = dpi;
    RepaintRulers();
}

void Assistant::SetSchemeRulers(const RulersScheme& scheme)
{
    // The units are part of the scheme, so a new scheme also replaces whatever SetRulerUnits
    // chose.
    m_rulersScheme = scheme;
    RepaintRulers();
}

void Assistant::SetRulerUnits(int units)
{
    m_rulersScheme.units = units;
    RepaintRulers();
}

void Assistant::SetMouse(const IPoint& global)
{
    m_horizontalRuler->SetMouse(global);
    m_verticalRuler->SetMouse(global);
}

void Assistant::RetranslateActions()
{
    m_horizontalRuler->RetranslateActions();
    m_verticalRuler->RetranslateActions();
}

void Assistant::SetOrigin(const IPoint& origin)
{
    m_origin = origin;
    RepaintRulers();
    // The grid counts from the origin and must be recomputed; guides hold image coordinates and
    // stay put.
    RedrawGrid(MasterIndex);
    RedrawGrid(SlaveIndex);
}

// ---- snapping ---------------------------------------------------------------------------------

SnapTargets Assistant::Targets(GPU::FastViewport* viewport) const
{
    // The result points into this object's lists rather than copying them, so use it at once and
    // do not keep it. With no viewport the zoom, image size and selection bounds keep their
    // defaults.
    SnapTargets t;
    if (viewport) {
        t.zoom = viewport->ImageZoom();
        t.imageSize = viewport->BaseImageSize();
        t.selectionBounds = viewport->AntsBounds();
    }
    t.guidesEnabled = m_guidesEnabled;
    t.guides = &m_guides;
    t.grid = &m_grid;
    t.origin = m_origin;
    t.dpi = m_dpi;
    t.rectangles = &m_snapRectangles;
    t.points = &m_snapPoints;
    return t;
}

bool Assistant::CanSnap(SnapModes mode, GPU::FastViewport* viewport) const
{
    if (!m_snappingEnabled)
        return false;
    // A kind of target counts only if both the caller and the mask allow it; with the default mask
    // 255 a mode of 143 passes unchanged.
    return HasSnapTargets(Targets(viewport), mode & SnapModes::fromInt(m_snapMask));
}

DPoint Assistant::SnapToGuides(const DPoint& p, IPoint& snapped, SnapModes mode)
{
    GPU::FastViewport* master = Viewport(MasterIndex);
    // The negated comparison refuses a zoom that is not a number as well as zero or a negative
    // one. The highlight is then left as it was.
    if (!master || !(master->ImageZoom() > 0)) {
        snapped = {};
        return {};
    }
    DPoint distance;
    SnapEdge edges[2];
    const DPoint shift = SnapPoint(Targets(master), p, mode, snapped, distance, edges[0], edges[1]);
    DrawSnapHighlight(distance, edges, 2);
    return shift;
}

DPoint Assistant::SnapToGuides(const DRect& r, IPoint& snapped, SnapModes mode)
{
    GPU::FastViewport* master = Viewport(MasterIndex);
    if (!master || !(master->ImageZoom() > 0)) {
        snapped = {};
        return {};
    }
    DPoint distance;
    SnapEdge edges[4];
    const DPoint shift = SnapRectangle(Targets(master), r, mode, snapped, distance, edges);
    DrawSnapHighlight(distance, edges, 4);
    return shift;
}

DPoint Assistant::SnapToGuides(const std::vector<DPoint>& points, IPoint& snapped, SnapModes mode)
{
    GPU::FastViewport* master = Viewport(MasterIndex);
    if (!master || !(master->ImageZoom() > 0)) {
        snapped = {};
        return {};
    }
    DPoint distance;
    std::vector<SnapEdge> edges;
    const DPoint shift = SnapPointList(Targets(master), points, mode, snapped, distance, edges);
    DrawSnapHighlight(distance, edges.data(), int(edges.size()));
    return shift;
}

void Assistant::DrawSnapHighlight(const DPoint& best, const SnapEdge* edges, int count)
{
    GPU::FastViewport* master = Viewport(MasterIndex);
    if (!master)
        return;
    // The highlight is worked out in image coordinates, then each point is mapped to the view.
    std::vector<DPoint> segments = SnapHighlightSegments(best, edges, count, master->ImageZoom());
    for (DPoint& p : segments)
        p = master->Image2Viewport(p);
    m_snapHighlight.BeginUpdate();
    m_snapHighlight.UpdateLineColor(HighlightLines, HighlightColor);
    m_snapHighlight.UpdateLines(HighlightLines, segments.data(), segments.size());
    m_snapHighlight.SetVisible(true);
    m_snapHighlight.EndUpdate();
}

void Assistant::HideSnapHighlight()
{
    // The old segments stay in the overlay; the next DrawSnapHighlight replaces them before
    // showing it again.
    m_snapHighlight.SetVisible(false);
}

} // namespace Nuvra::DataView
