#pragma once

#include "base/geometry.h"

namespace Nuvra {

// A crop request on the uncropped image: the frame's centre as fractions of the image width and
// height, its turn in degrees (positive turns +x towards +y, clockwise on screen), its width and
// height as fractions of the image's, and an output size in pixels that is in force only when
// both sides are positive. The default values ask for no crop.
struct s_CropOption
{
    Detail::PointT<double> center { 0.5, 0.5 };
    double angle = 0.0;
    Detail::PointT<double> size { 1.0, 1.0 };
    Detail::SizeT<int> fixedSize { 0, 0 };

    bool operator==(const s_CropOption&) const = default;
    // Every field exactly at its default.
    bool isIdentity() const { return *this == s_CropOption(); }
    bool isFixed() const noexcept { return fixedSize.width > 0 && fixedSize.height > 0; }
};

} // namespace Nuvra
