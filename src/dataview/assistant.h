#pragma once

// The guides-and-rulers helper of one image window. It keeps the guides, the grid settings, the
// rulers' state (origin, resolution, scheme) and the snap targets, and draws guides, grid and the
// snap highlight as overlays of the window's views; it creates and places the two rulers and the
// corner square between them. The window creates one and owns it; tools reach it through the
// window. Everything happens on the GUI thread.
//
// The overlays are members: the assistant connects them to the views and disconnects the ones
// still connected when it goes, so a view never draws an overlay that no longer exists.

#include "base/geometry.h"
#include "dataview/assistant/guideline.h"
#include "dataview/assistant/snapsearch.h"
#include "dataview/splittypes.h"
#include "gpu/decoration.h"

#include <QtCore/QObject>

#include <vector>

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::DataView {

class AbstractTool;
class CornerWidget;
class ImageWindow;
class Ruler;

// Snapping is virtual so that a stand-in can answer for it.
class Assistant : public QObject
{
    Q_OBJECT

public:
    // The rulers' thickness in pixels at interface scale 1.
    static constexpr int RulerThickness = 13;
    // Every kind of snap target is allowed unless a caller narrows the mask.
    static constexpr int DefaultSnapMask = 255;
    // The line-set ids of the overlays.
    static constexpr int MainLines = 1;
    static constexpr int SubdivisionLines = 2;
    static constexpr int GuideLines = 1;
    static constexpr int HighlightLines = 1;
    // The overlays' draw priority, and the opacity of the grid's main and subdivision lines.
    static constexpr int OverlayPriority = 2;
    static constexpr float MainLineOpacity = 0.8f;
    static constexpr float SubdivisionLineOpacity = 0.4f;

    explicit Assistant(ImageWindow* window);
    ~Assistant() override;

    ImageWindow* Window() const noexcept { return m_window; }

    // Guides.
    void SetGuidelines(const std::vector<Guideline>& guides);
    const std::vector<Guideline>& GetGuidelines() const noexcept { return m_guides; }
    // For changing in place; call RefreshGuidelines afterwards.
    std::vector<Guideline>& GetGuidelinesRW() noexcept { return m_guides; }
    void RefreshGuidelines();
    void SetGuidelinesEnabled(bool enabled);
    bool GuidelinesEnabled() const noexcept { return m_guidesEnabled; }
    void GetSchemeGuidelines(GuidelinesScheme& scheme) const { scheme = m_guidesScheme; }
    void SetGuideTool(AbstractTool* tool) noexcept { m_guideTool = tool; }
    AbstractTool* GuideTool() const noexcept { return m_guideTool; }
    int GetGuideOrient() const noexcept { return m_guideOrientation; }
    void SetGuideOrient(int orientation) noexcept { m_guideOrientation = orientation; }

    // The grid (its settings keep their initial values unless a caller changes them).
    const GridSettings& Grid() const noexcept { return m_grid; }
    void SetGrid(const GridSettings& grid);

    // Redrawing; index 0 the master view, 1 the slave; others, or a missing view, do nothing.
    void RedrawGuides(int index);
    void RedrawGrid(int index);
    void Update(bool rulers, bool grid, bool guides);
    void SetSplitMode(eSplitMode mode);

    // Rulers.
    void SetRulersEnabled(bool enabled);
    bool RulersEnabled() const noexcept { return m_rulersEnabled; }
    int RulerSize() const;
    // Places the rulers and the corner at the top and left of `area` and shrinks it by them.
    void SetRulersGeometry(IRect& area);
    DPoint GetRulersDPI() const noexcept { return m_dpi; }
    void SetRulersDPI(const DPoint& dpi);
    void GetSchemeRulers(RulersScheme& scheme) const { scheme = m_rulersScheme; }
    void SetSchemeRulers(const RulersScheme& scheme);
    void SetRulerUnits(int units);
    // The pointer's global position, marked on the rulers; (0, 0) hides the marks.
    void SetMouse(const IPoint& global);
    void RetranslateActions();
    IPoint Origin() const noexcept { return m_origin; }
    // Moves the zero point of rulers and grid and repaints both.
    void SetOrigin(const IPoint& origin);
    Ruler* HorizontalRuler() const noexcept { return m_horizontalRuler; }
    Ruler* VerticalRuler() const noexcept { return m_verticalRuler; }
    CornerWidget* Corner() const noexcept { return m_corner; }

    // Snapping.
    void SetSnapPoints(const std::vector<DPoint>& points) { m_snapPoints = points; }
    void SetSnapLayers(const std::vector<DRect>& rectangles) { m_snapRectangles = rectangles; }
    const std::vector<DRect>& SnapLayers() const noexcept { return m_snapRectangles; }
    virtual bool CanSnap(SnapModes mode, GPU::FastViewport* viewport) const;
    virtual SnapModes GetSnapMode() const { return SnapModes::fromInt(m_snapMask); }
    virtual DPoint SnapToGuides(const DPoint& p, IPoint& snapped, SnapModes mode);
    virtual DPoint SnapToGuides(const DRect& r, IPoint& snapped, SnapModes mode);
    virtual DPoint SnapToGuides(const std::vector<DPoint>& points, IPoint& snapped, SnapModes mode);
    void DrawSnapHighlight(const DPoint& best, const SnapEdge* edges, int count);
    virtual void HideSnapHighlight();

    // The overlays, for the views' owners and tests.
    const GPU::Decoration& GridDecoration(int index) const { return index == 1 ? m_slaveGrid : m_masterGrid; }
    const GPU::Decoration& GuidesDecoration(int index) const { return index == 1 ? m_slaveGuides : m_masterGuides; }
    const GPU::Decoration& SnapHighlight() const noexcept { return m_snapHighlight; }

private:
    GPU::FastViewport* Viewport(int index) const;
    SnapTargets Targets(GPU::FastViewport* viewport) const;
    void ConnectSlaveDecorations();
    void MarkRulersDirty();
    void RepaintRulers();

    IPoint m_origin;
    DPoint m_dpi { 72.0, 72.0 };
    AbstractTool* m_guideTool = nullptr;
    int m_guideOrientation = Qt::Horizontal;
    std::vector<Guideline> m_guides;
    std::vector<DPoint> m_snapPoints;
    std::vector<DRect> m_snapRectangles;
    bool m_snappingEnabled = true;
    bool m_rulersEnabled = false;
    bool m_guidesEnabled = false;
    bool m_slaveConnected = false;
    GridSettings m_grid;
    GuidelinesScheme m_guidesScheme;
    RulersScheme m_rulersScheme;
    Ruler* m_verticalRuler = nullptr;
    Ruler* m_horizontalRuler = nullptr;
    CornerWidget* m_corner = nullptr;
    ImageWindow* m_window = nullptr;
    int m_snapMask = DefaultSnapMask;
    GPU::Decoration m_masterGrid;
    GPU::Decoration m_slaveGrid;
    GPU::Decoration m_masterGuides;
    GPU::Decoration m_slaveGuides;
    GPU::Decoration m_snapHighlight;
};

} // namespace Nuvra::DataView
