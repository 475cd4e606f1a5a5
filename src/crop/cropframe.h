#pragma once

// The crop frame's geometry and its drags, apart from any widget. The frame is the rectangle
// [0, W] x [0, H] of the image's own size (the reference size), laid on the image by a turn about
// a pivot and a scale per axis:
//
//     image point = centre + R(angle) (sx (x - pivot.x), sy (y - pivot.y))
//
// with R turning +x towards +y (clockwise on screen). The pivot is the reference point that stays
// where it is while the frame is resized or turned; a negative scale mirrors that axis. Drags work
// in a view given by its image-to-view map, so that they can be worked out without a screen.
// GUI thread only.

#include "base/geometry.h"
#include "datastorage/transform/affinetransform.h"

#include <QtCore/Qt>

namespace Nuvra {

using Detail::DPoint;
using Detail::DRect;
using Detail::IPoint;
using Detail::ISize;
using Detail::SizeT;

// A view of the image: its image-to-view map and its view pixels per image pixel.
struct sCropView
{
    tAffineTransform<double> imageToView;
    double zoom = 1.0;
};

class CropFrame
{
public:
    // What the pointer is over. A code whose low four bits are 3 is a resize: its bits 6 and 7 name
    // the vertical side that moves (01 top, 10 bottom, 11 neither) and its bits 4 and 5 the
    // horizontal side (01 left, 10 right, 11 neither).
    enum eZone : int { ZoneNone = 0, ZoneMove = 1, ZoneRotate = 2 };
    enum eHandle : int {
        TopLeft = 0,
        Top = 1,
        TopRight = 2,
        Left = 3,
        Right = 4,
        BottomLeft = 5,
        Bottom = 6,
        BottomRight = 7,
        HandleCount = 8
    };
    static constexpr int HandleZones[HandleCount] = { 0x53, 0x73, 0x63, 0xD3, 0xE3, 0x93, 0xB3, 0xA3 };
    // Hit boxes in view pixels: the handles' half size and their reach, the edges' half width.
    static constexpr double HandleReach = 16;
    static constexpr double HandleHalf = 8;
    static constexpr double EdgeHalf = 5;
    static constexpr double FitTolerance = 1e-5;
    static constexpr double AltStepDegrees = 5;
    static constexpr double AspectTolerance = 1e-5;

    static bool isResize(int zone) noexcept { return (zone & 0xF) == 3; }
    // A top or bottom edge (no horizontal side moves), a left or right edge (no vertical side).
    static bool isTopOrBottom(int zone) noexcept { return isResize(zone) && (zone & 0x30) == 0x30; }
    static bool isLeftOrRight(int zone) noexcept { return isResize(zone) && (zone & 0xC0) == 0xC0; }
    static bool isCorner(int zone) noexcept { return isResize(zone) && !isTopOrBottom(zone) && !isLeftOrRight(zone); }
    // The handle of a resize code, -1 for any other.
    static int handleOf(int zone) noexcept;
    static int oppositeHandle(int handle) noexcept { return HandleCount - 1 - handle; }

    // The frame of `size` with its middle at `centre` (fractions of the size), turned by `angle`
    // degrees and scaled by `relSize`.
    void set(const SizeT<int>& size, const DPoint& centre, double angle, const DPoint& relSize);
    // The same record back, with positive sizes; moves the pivot to the middle first.
    void get(DPoint& centre, double& angle, DPoint& relSize);
    // An unturned frame over an image rectangle.
    void setRect(const DRect& rect);

    const SizeT<int>& size() const noexcept { return m_size; }
    const DPoint& pivot() const noexcept { return m_pivot; }
    const DPoint& centre() const noexcept { return m_centre; }
    double angle() const noexcept { return m_angle; }
    DPoint scale() const noexcept { return DPoint(m_sx, m_sy); }
    bool isEmpty() const noexcept { return m_size.width <= 0 || m_size.height <= 0; }
    DPoint handlePoint(int handle) const;
    // Width / height in image pixels, 0 for a frame without area.
    double aspectActual() const;
    // Width and height in image pixels.
    SizeT<double> sizeActual() const;

    tAffineTransform<double> frameToImage() const;
    tAffineTransform<double> frameToView(const tAffineTransform<double>& imageToView) const;

    // Moves the pivot without moving the frame.
    void changeTransPivot(const DPoint& pivot);

    // The zone under a view point, and for a resize the view offset from the point to the edge it
    // grabs (measured along the frame's axes), so that the edge follows the pointer exactly.
    int checkMode(const DPoint& point, const sCropView& view, DPoint& grabOffset) const;
    // The sector (0 to 8, eighths of a turn from +x) of a view point about the frame's middle.
    int rotationSector(const DPoint& point, const sCropView& view) const;
    // The resize cursor of a handle's zone at the frame's angle and mirroring.
    Qt::CursorShape resizeCursor(int zone) const;
    // The frame point nearest to a view point, in view pixels.
    DPoint nearestFramePoint(const DPoint& point, const sCropView& view) const;

    // Starts a drag of `zone`: places the pivot (the middle while turning or, with Alt, while
    // resizing; otherwise the handle opposite the dragged one) and records the frame.
    void checkTransPivot(int zone, Qt::KeyboardModifiers modifiers);
    // One drag step to the view point `to` from the press point `from`. Returns whether the
    // scales changed (the angle and the centre change without it).
    bool applyMode(int zone, const DPoint& to, const DPoint& from, Qt::KeyboardModifiers modifiers,
        const sCropView& view, bool aspectLock);
    // Reshapes the frame about its middle to width / height = aspect with its area kept, fitted
    // into the image. False when the frame holds that aspect already or has no reference size.
    bool reshape(double aspect);

    // The image-space bounds of the frame's corners for a centre, angle and scales.
    DRect boundingBox(const DPoint& centre, double angle, double sx, double sy) const;
    // The factor (0 to 1) that scales a frame of bounds `box` about the image point `fixed` into
    // the image.
    double fitFactor(const DRect& box, const DPoint& fixed) const;
    // No side below one pixel; keeps the scales' signs.
    void sizeFloor(double& sx, double& sy) const;

private:
    bool setScales(double sx, double sy);

    SizeT<int> m_size;
    DPoint m_pivot;
    DPoint m_centre;
    double m_angle = 0;
    double m_sx = 0;
    double m_sy = 0;
    // The frame at the press (or the last re-anchoring).
    DPoint m_pressCentre;
    double m_pressAngle = 0;
    double m_pressSx = 0;
    double m_pressSy = 0;
};

} // namespace Nuvra
