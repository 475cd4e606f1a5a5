/*
 * Derives the matrices that place turned, sheared and scaled contents in the document.
 * ContentsMatrix composes the factors for two users: UpdateMatrices ends the chain at the image
 * pivot, and PivotInImage leaves it unplaced to measure the bounding box. ContentsResize ties them
 * together, finding the image pivot first and rebuilding the matrices last.
 */
#include "document/xform/docxform.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Nuvra::Document {

namespace {

using Matrix = tAffineTransform<double>;

// A factor whose values are this close to neutral is not applied: 1e-6 in single precision.
constexpr double Tolerance = double(1e-6f);
constexpr double DegreesToRadians = 0.017453292519943295;

bool rotationApplies(float angle)
{
    return std::fabs(angle) > 1e-6f;
}

// Points multiply from the left, so at 90 degrees (1, 0) maps to (m11, m12) = (0, 1), which is +x
// turned to +y.
Matrix rotation(float angle)
{
    const double a = double(angle) * DegreesToRadians;
    Matrix m;
    m.m11 = std::cos(a);
    m.m12 = std::sin(a);
    m.m21 = -m.m12;
    m.m22 = m.m11;
    return m;
}

Matrix shear(double sx, double sy)
{
    Matrix m;
    m.m21 = sx;
    m.m12 = sy;
    return m;
}

} // namespace

bool sDocXForm::IsEmpty() const
{
    // Contents with area count even at negative coordinates; without area, the record is empty
    // only if right or bottom is below 0.
    if (contents.right > contents.left && contents.bottom > contents.top)
        return false;
    return contents.right < 0 || contents.bottom < 0;
}

// Each factor is multiplied in on the left and so acts earlier: a point is moved by -pivot,
// scaled, sheared, turned, and then placed.
Matrix sDocXForm::ContentsMatrix(Matrix m) const
{
    if (rotationApplies(angle))
        m = rotation(angle) * m;
    if (std::fabs(shearX) > Tolerance || std::fabs(shearY) > Tolerance)
        m = shear(shearX, shearY) * m;
    if (std::fabs(scaleX - 1.0) > Tolerance || std::fabs(scaleY - 1.0) > Tolerance)
        m = Matrix::scaling(scaleX, scaleY) * m;
    return Matrix::translation(-pivot.x, -pivot.y) * m;
}

void sDocXForm::UpdateMatrices()
{
    forward = ContentsMatrix(Matrix::translation(imagePivot.x, imagePivot.y));
    if (forward.invertible()) {
        inverse = forward.inverted();
    } else {
        // Never a non-finite inverse: callers that map back test forward.invertible() first.
        inverse = Matrix();
        // The identity still carries forward's reserved values.
        std::copy(std::begin(forward.reserved), std::end(forward.reserved), std::begin(inverse.reserved));
    }
}

RectT<double> sDocXForm::ContentsToImage(const RectT<double>& r) const
{
    // All four corners are mapped because a turn or mirror can make any of them the extreme one.
    const PointT<double> corners[4] = { forward.map(r.left, r.top), forward.map(r.right, r.top),
        forward.map(r.left, r.bottom), forward.map(r.right, r.bottom) };
    RectT<double> box(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const PointT<double>& c : corners) {
        box.left = std::min(box.left, c.x);
        box.top = std::min(box.top, c.y);
        box.right = std::max(box.right, c.x);
        box.bottom = std::max(box.bottom, c.y);
    }
    return box;
}

PointT<double> sDocXForm::PivotInImage() const
{
    if (IsEmpty())
        return {};
    const bool scaled = std::fabs(scaleX - 1.0) > Tolerance || std::fabs(scaleY - 1.0) > Tolerance;
    const bool sheared = std::fabs(shearX) > Tolerance || std::fabs(shearY) > Tolerance;
    // With no factor applied the box starts at the contents' own corner, so the offset is the
    // pivot itself.
    if (!rotationApplies(angle) && !scaled && !sheared)
        return pivot;
    // The pivot lies at (0, 0) here, so the box's negated minimum is the offset. For 4 x 2
    // contents with pivot (2, 1) turned by 90 degrees, the minimum is (-1, -2) and the result (1,
    // 2).
    const Matrix m = ContentsMatrix(Matrix());
    const double w = contents.width(), h = contents.height();
    const PointT<double> corners[4] = { m.map(0, 0), m.map(w, 0), m.map(0, h), m.map(w, h) };
    double minX = corners[0].x, minY = corners[0].y;
    for (const PointT<double>& c : corners) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
    }
    return { -minX, -minY };
}

void sDocXForm::ContentsResize(const PointT<int>& origin, const SizeT<int>& size)
{
    contents = RectT<int>(origin, size);
    pivot = { size.width * 0.5, size.height * 0.5 };
    // Reads contents and pivot, so both are set first. Unturned 4 x 2 contents at (10, 20) give
    // (2, 1) and an image pivot of (12, 21).
    const PointT<double> p = PivotInImage();
    imagePivot = { p.x + origin.x, p.y + origin.y };
    UpdateMatrices();
}

} // namespace Nuvra::Document
