#pragma once

// The on-image tool of Iris Blur. Draws the focus area over the master viewport as three scaled
// copies of one superellipse (sharp, half-blur and full-blur outlines) with eight handles on the
// sharp outline: a drag on a circle handle turns the area and sets that axis's radius, on a
// square handle its squareness, inside it moves the centre, on an outline sets the radii, the
// transition or its midpoint. The outlines are fixed 129-point polygons in iris coordinates
// mapped to the view by one transform, so they cost the same at every zoom. GUI thread only.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/transform/affinetransform.h"
#include "filtercores/focus/irismarkupparams.h"
#include "filters/focus/markuptoolbase.h"
#include "gpu/decoration.h"

#include <QtGui/QCursor>
#include <QtGui/QPixmap>

#include <array>
#include <vector>

namespace Nuvra::Document::Filters::Tool {

// The points of the outline of exponent 2 + 6 * shape, scaled by radius, at the angles
// i * 2 pi / 128 for i = 0 .. 127, then the first again; `points` must hold 129 entries. The
// indices of the axis ends and of the diagonals go to handles[0..3] and handles[4..7].
inline constexpr int OutlineSteps = 128;
void GenerateCirclePoints(std::vector<DataView::DPoint>& points, float radius, float shape, int* handles);
// Where the ray at angle a meets |u|^n + |v|^n = 1.
DataView::DPoint irisOutlinePoint(float a, float n);

class IrisMarkupTool : public MarkupToolOf<IrisMarkupParams>
{
    Q_OBJECT

public:
    enum eMode : int {
        NoDrag = 0,
        CircleHandle = 1,
        SquareHandle = 2,
        Inside = 3,
        SharpOutline = 4,
        FullOutline = 5,
        HalfOutline = 6
    };
    // Half the side of a handle's hit square and the outlines' tolerance, in view pixels.
    static constexpr double HitHalfSide = 6;
    static constexpr int OverlayPriority = 4;
    static constexpr int PivotHotX = 6, PivotHotY = 5;

    IrisMarkupTool();
    ~IrisMarkupTool() override;

    // 0 for the x semi-axis, 1 for the y semi-axis (set by the hit test of a circle handle).
    int Axis() const noexcept { return m_axis; }
    // Iris coordinates to view coordinates, as last set.
    const tAffineTransform<double>& ViewTransform() const noexcept { return m_transform; }
    // The outline overlay and the handles: circle k at index k - 1, square k at 4 + k - 1.
    const GPU::Decoration& Outline() const noexcept { return m_outline; }
    const GPU::Decoration& Handle(int index) const { return m_handles[size_t(index)]; }
    // The view point of handle `index` (order as Handle()).
    DataView::DPoint HandlePoint(int index) const;

    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;

protected:
    void checkMode(const DataView::IPoint& p) override;
    void applyMode(const DataView::IPoint& p, Qt::KeyboardModifiers modifiers) override;
    void Redraw() override;
    void ViewChanged() override;

private:
    void updateTransform();
    // Iris coordinates to image coordinates for an image of w x h pixels.
    tAffineTransform<double> irisToImage(double w, double h) const;
    float Exponent() const noexcept;
    DataView::DPoint ToIris(const DataView::DPoint& view) const;

    int m_axis = 0;
    QPixmap m_rotatePixmap;
    QCursor m_rotateCursor;
    QCursor m_pivotCursor;
    DataStorage::PixelPlane m_handlePicture;
    GPU::Decoration m_outline;
    std::array<GPU::Decoration, 8> m_handles; // circles 1..4, squares 1..4
    std::vector<DataView::DPoint> m_unit, m_half, m_full;
    int m_handleIndex[8] = { 0, 32, 64, 96, 16, 48, 80, 112 };
    tAffineTransform<double> m_transform;
};

} // namespace Nuvra::Document::Filters::Tool
