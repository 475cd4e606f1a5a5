/*
 * Declares the common interface of the shapes and its concrete kinds. A shape takes its drawing
 * attributes from the decoration when it is created, and its geometry through Set.
 * UpdateScreenPoints then has to run before PaintGPU or LinePoints can use that geometry, and
 * again after each change of geometry or transform. LocalBounds and HitTest need no mapping.
 */
#pragma once

// The simple shapes of a decoration, held in local coordinates and mapped to whole view pixels by
// the decoration's transform (pie arc points keep their fractions). Hit tests answer in local units
// and only for shapes with a negative id.

#include "gpu/drawitem.h"

#include <QtGui/QColor>

#include <vector>

namespace Nuvra::GPU {

// Only declared, because decoration.h includes this header.
class Decoration;

using LineStyle = unsigned; // stipple pattern in the low 16 bits, repeat factor in bits 16..23

// Matters to areas and pies; lines and polylines ignore it and test the distance to their
// segments.
enum eHitTestType : int { HitInside = 0, HitOutline = 1 };

// The decoration owns its shapes through unique_ptr, hence the virtual destructor. Setters only
// store a value: they neither remap the shape nor mark anything dirty, so whoever calls them has
// to see to that.
class cDecoShape
{
public:
    enum eKind { KindLine = 2, KindLines = 3, KindPolyline = 4, KindArea = 5, KindPie = 6, KindImage = 7 };
    // Least reach of a line or outline hit, in local units, so it covers more view pixels when the
    // decoration is magnified.
    static constexpr double HitTolerance = 2.5;
    // Added to half the line width; it exceeds HitTolerance once the line is wider than 2.5.
    static constexpr double HitWidthMargin = 1.25;

    cDecoShape(Decoration* owner, int id, bool visible);
    virtual ~cDecoShape() = default;

    virtual int ShapeType() const = 0;
    virtual RectT<double> LocalBounds() const = 0;
    // Appends the shape's id on a hit and leaves earlier entries alone, so one list can collect
    // the hits of several shapes.
    virtual void HitTest(const PointT<double>& local, eHitTestType type, std::vector<int>& ids) const = 0;
    virtual void UpdateScreenPoints() = 0;
    virtual void PaintGPU(FastViewport* view, const tRegion<int>& region) = 0;
    virtual bool MarkFullDirty() { return false; }
    virtual bool IsResourcesGPU() const { return false; }
    virtual void CleanupGPU(FastViewport*) { }
    // Image shapes prepare their textures here; true while uploads remain.
    virtual bool AddDirtyBackground(FastViewport*, tRegion<int>&, const RectT<int>&) { return false; }
    // The view points the shape's lines run through as drawn (a strip, or pairs of points); false
    // when it draws no lines or has not mapped them yet.
    virtual bool LinePoints(const PointT<float>*&, std::size_t&, bool&) const { return false; }

    int id() const noexcept { return m_id; }
    bool visible() const noexcept { return m_visible; }
    void setVisible(bool v) noexcept { m_visible = v; }
    DataView::DrawEffect drawEffect() const noexcept { return m_effect; }
    float opacity() const noexcept { return m_opacity; }
    void setOpacity(float o) noexcept { m_opacity = o; }
    const QColor& lineColor() const noexcept { return m_color; }
    void setLineColor(const QColor& c) { m_color = c; }
    LineStyle lineStyle() const noexcept { return m_style; }
    void setLineStyle(LineStyle s) noexcept { m_style = s; }
    double lineWidth() const noexcept { return m_width; }

protected:
    // Draws a vertex list by the shape's draw effect (overlay, ants or contrast).
    void paintLines(FastViewport* view, const PointT<float>* points, unsigned long count, bool strip, float width);
    bool hitsChain(
        const PointT<double>& p, const PointT<double>* points, std::size_t count, bool pairs, double tolerance) const;
    // Needs the owner's transform to be up to date, as the result is stored and not recomputed at
    // paint time.
    PointT<float> toScreen(double x, double y) const;

    // Not owned; it must outlive the shape, because mapping reads its transform.
    Decoration* m_owner;
    int m_id;
    bool m_visible;
    DataView::DrawEffect m_effect;
    float m_opacity;
    QColor m_color;
    LineStyle m_style;
    double m_width;
};

class cShapeLine : public cDecoShape
{
public:
    cShapeLine(Decoration* owner, double x1, double y1, double x2, double y2, bool visible, int id);
    int ShapeType() const override { return KindLine; }
    RectT<double> LocalBounds() const override;
    void HitTest(const PointT<double>& local, eHitTestType type, std::vector<int>& ids) const override;
    void UpdateScreenPoints() override;
    void PaintGPU(FastViewport* view, const tRegion<int>& region) override;
    bool LinePoints(const PointT<float>*& points, std::size_t& count, bool& strip) const override;
    void Set(double x1, double y1, double x2, double y2);

private:
    // True when both ends coincide within about 1e-6 on each axis; such a line is neither mapped
    // nor drawn.
    bool degenerate() const;
    double m_x1, m_y1, m_x2, m_y2;
    PointT<float> m_points[2];
};

// Segments (pairs of points) or one open chain.
class cShapePoints : public cDecoShape
{
public:
    cShapePoints(Decoration* owner, const PointT<double>* points, std::size_t count, bool pairs, bool visible, int id);
    int ShapeType() const override { return m_pairs ? KindLines : KindPolyline; }
    RectT<double> LocalBounds() const override;
    void HitTest(const PointT<double>& local, eHitTestType type, std::vector<int>& ids) const override;
    void UpdateScreenPoints() override;
    void PaintGPU(FastViewport* view, const tRegion<int>& region) override;
    bool LinePoints(const PointT<float>*& points, std::size_t& count, bool& strip) const override;
    void Set(const PointT<double>* points, std::size_t count);

private:
    // Fixed at construction, so Set can replace the points but not turn segments into a chain.
    bool m_pairs;
    std::vector<PointT<double>> m_local;
    // Either empty or as long as m_local once mapped; another size marks it as out of date.
    std::vector<PointT<float>> m_screen;
};

class cShapeLines : public cShapePoints
{
public:
    cShapeLines(Decoration* owner, const PointT<double>* points, std::size_t count, bool visible, int id)
        : cShapePoints(owner, points, count, true, visible, id)
    {
    }
};

class cShapePolyline : public cShapePoints
{
public:
    cShapePolyline(Decoration* owner, const PointT<double>* points, std::size_t count, bool visible, int id)
        : cShapePoints(owner, points, count, false, visible, id)
    {
    }
};

class cShapeArea : public cDecoShape
{
public:
    // Right and bottom exclusive.
    cShapeArea(
        Decoration* owner, double left, double top, double right, double bottom, bool filled, bool visible, int id);
    int ShapeType() const override { return KindArea; }
    RectT<double> LocalBounds() const override;
    void HitTest(const PointT<double>& local, eHitTestType type, std::vector<int>& ids) const override;
    void UpdateScreenPoints() override;
    void PaintGPU(FastViewport* view, const tRegion<int>& region) override;
    bool LinePoints(const PointT<float>*& points, std::size_t& count, bool& strip) const override;
    void Set(double left, double top, double right, double bottom, bool filled);
    const PointT<float>* screenPoints() const noexcept { return m_points; }

private:
    // Written with negated comparisons so that a NaN edge counts as empty too, as do equal or
    // swapped edges.
    bool empty() const { return !(m_left < m_right) || !(m_top < m_bottom); }
    bool m_filled;
    double m_left, m_top, m_right, m_bottom;
    // Four corners from top left by way of top right, then the first again to close the strip.
    PointT<float> m_points[5];
};

class cShapePie : public cDecoShape
{
public:
    // Keeps a tiny pie from collapsing into too few points, since the computed count falls to 0 as
    // the radius does.
    static constexpr int MinSegments = 6;
    static constexpr int MaxSegments = 250;
    static constexpr double SegmentRadius = 600.0; // view pixels of radius that get MaxSegments
    // Beyond this span the ends lie so close together that their chord gives no reliable side, so
    // the whole ellipse counts as inside. An arc of 6.25 radians is treated as full, one of 6.2 is
    // still cut by its chord.
    static constexpr double FullCircleGap = 6.233185307179586; // 2 pi - 0.05

    cShapePie(Decoration* owner, const PointT<double>& centre, double radius, double aspect, double start, double end,
        bool filled, bool visible, int id);
    int ShapeType() const override { return KindPie; }
    RectT<double> LocalBounds() const override;
    void HitTest(const PointT<double>& local, eHitTestType type, std::vector<int>& ids) const override;
    void UpdateScreenPoints() override;
    void PaintGPU(FastViewport* view, const tRegion<int>& region) override;
    bool LinePoints(const PointT<float>*& points, std::size_t& count, bool& strip) const override;
    // Angles are in radians and start must be below end, otherwise the pie is neither drawn nor
    // hit. The aspect scales the vertical radius.
    void Set(const PointT<double>& centre, double radius, double aspect, double start, double end, bool filled);
    int pointCount() const noexcept { return m_count; }

private:
    bool m_filled;
    PointT<double> m_centre;
    double m_radius, m_aspect, m_start, m_end;
    PointT<float> m_screenCentre;
    // Room for the largest case: 250 segments have 251 points, and a partial arc adds one to
    // close. Raising the segment limit needs no other change here.
    PointT<float> m_arc[MaxSegments + 2];
    // Points in use, including the closing one; 0 means not mapped, and nothing is drawn.
    int m_count = 0;
};

} // namespace Nuvra::GPU
