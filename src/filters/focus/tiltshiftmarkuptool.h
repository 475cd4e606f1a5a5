#pragma once

// The on-image tool of Tilt Shift. Draws the focus band over the master viewport as six straight
// lines clipped to the image: the two sharp edges (solid), and on each side the half-blur and the
// full-blur line (dashed), with a circle handle on each sharp edge. A drag on a handle turns the
// band and sets the sharp width, inside the band moves it, on a sharp edge sets the (symmetric)
// sharp width, on a full-blur or half-blur line that side's transition or its midpoint. The lines
// are recomputed in view coordinates on every change, so their cost does not depend on the zoom.
// GUI thread only.

#include "datastorage/plane/pixelplane.h"
#include "filtercores/focus/tiltshifthelper.h"
#include "filtercores/focus/tiltshiftmarkupparams.h"
#include "filters/focus/markuptoolbase.h"
#include "gpu/decoration.h"

#include <QtGui/QCursor>
#include <QtGui/QPixmap>

#include <array>

namespace Nuvra::Document::Filters::Tool {

// Clips the line through p with direction dir to the rectangle (0, 0, image width, image height):
// true with the two crossings in ends; false, with the ends p +- 56 dir, when it misses.
inline constexpr double MissedLineHalfLength = 56;
bool RectIntersect(
    const DataView::IRect& image, const DataView::DPoint& p, const DataView::DPoint& dir, DataView::DPoint* ends);

class TiltShiftMarkupTool : public MarkupToolOf<TiltShiftMarkupParams>
{
    Q_OBJECT

public:
    enum eMode : int { NoDrag = 0, Handle = 1, Inside = 2, SharpEdge = 3, FullLine = 4, HalfLine = 5 };
    // Hit tolerance in view pixels.
    static constexpr double HitTolerance = 12;
    static constexpr int OverlayPriority = 4;

    TiltShiftMarkupTool();
    ~TiltShiftMarkupTool() override;

    // 0 for side 1, 1 for side 2 (set by the hit test).
    int Side() const noexcept { return m_side; }
    // The six segments in view coordinates: sharp 1, sharp 2, full 1, full 2, half 1, half 2.
    const std::array<DataView::DPoint, 12>& Segments() const noexcept { return m_segments; }
    // The view point of handle 1 or 2.
    DataView::DPoint HandlePoint(int side) const { return m_handlePoints[size_t(side)]; }
    const GPU::Decoration& Lines() const noexcept { return m_lines; }

    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;

protected:
    void checkMode(const DataView::IPoint& p) override;
    void applyMode(const DataView::IPoint& p, Qt::KeyboardModifiers modifiers) override;
    void Redraw() override;
    bool HandlesDragMoves() const override { return true; }

private:
    // The band of the record on the image.
    TiltShiftBand Band(const Nuvra::Detail::SizeT<int>& image) const;

    int m_side = 0;
    QPixmap m_rotatePixmap;
    QCursor m_rotateCursor;
    DataStorage::PixelPlane m_handlePicture;
    GPU::Decoration m_lines;
    std::array<GPU::Decoration, 2> m_handles;
    std::array<DataView::DPoint, 12> m_segments {};
    std::array<DataView::DPoint, 2> m_handlePoints {};
};

} // namespace Nuvra::Document::Filters::Tool
