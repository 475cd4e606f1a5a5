#pragma once

#include "base/geometry.h"
#include "datastorage/transform/affinetransform.h"

namespace Nuvra::Document {

using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

// Where the contents of a layer, a layer mask or a selection lie in the document and how they are
// turned, scaled and sheared about a pivot there. `forward` maps contents coordinates (the
// contents' top-left corner at (0, 0)) to document coordinates, `inverse` maps back; both reflect
// the other fields only as of the last UpdateMatrices or ContentsResize.
//
// A plain value: copied freely, owns nothing.
struct sDocXForm
{
    // Unset until ContentsResize: no contents.
    RectT<int> contents { 0, 0, -1, -1 };
    PointT<double> pivot;
    float angle = 0.0f; // degrees; positive turns +x towards +y
    double scaleX = 1.0;
    double scaleY = 1.0;
    double shearX = 0.0; // adds shearX times y to x
    double shearY = 0.0; // adds shearY times x to y
    PointT<double> imagePivot;
    tAffineTransform<double> forward;
    tAffineTransform<double> inverse;

    // Describes no contents: an unset record, or contents without area that reach below zero.
    bool IsEmpty() const;
    // Places contents of `size` at `origin`, turning about their centre, so that the bounding box
    // of the transformed contents starts at `origin`; keeps angle, scale and shear.
    void ContentsResize(const PointT<int>& origin, const SizeT<int>& size);
    // The pivot's offset from the top-left corner of the transformed contents' bounding box.
    PointT<double> PivotInImage() const;
    // Rebuilds both matrices from the pivot, the factors and the pivot's image position. A forward
    // matrix without an inverse (a scale of 0, shearX x shearY = 1) leaves `inverse` the identity;
    // forward.invertible() tells.
    void UpdateMatrices();
    // The bounding box in image coordinates of a rectangle in contents coordinates, unrounded.
    RectT<double> ContentsToImage(const RectT<double>& r) const;

private:
    // Turn, shear and scale about the pivot, applied before `placed` (the move to the image pivot,
    // or nothing).
    tAffineTransform<double> ContentsMatrix(tAffineTransform<double> placed) const;
};

} // namespace Nuvra::Document
