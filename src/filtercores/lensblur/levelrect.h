#pragma once

// Where the document lies in the coordinates of a plane that the lens blur's cores work on.

#include "base/geometry.h"

namespace Nuvra::Document::Filters {

// The document rectangle in the coordinates of a plane at `offset` in the document, at pyramid
// level `shift`: (-offset, size - offset) / 2^shift.
Nuvra::Detail::RectT<double> imageRectAtLevel(
    const Nuvra::Detail::SizeT<int>& documentSize, const Nuvra::Detail::PointT<int>& offset, int shift);

} // namespace Nuvra::Document::Filters
