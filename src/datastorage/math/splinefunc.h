#pragma once

// Curve points in the unit square to a lookup table of integer levels by a natural cubic
// spline, in single precision. The camera raw readers expand the curve points stored in a file
// into a decoding table with it, on their load thread: it touches nothing but its arguments.
//
// Points come from files, so they are checked: coordinates are clamped to 0..1, and a point whose
// x does not exceed the x of the point kept before it is dropped (a repeated x keeps its first
// point). Every level written lies in 0 .. min(range, the element's maximum + 1) - 1, and only
// entries 0 .. size - 1 are written.

#include "base/geometry.h"

#include <vector>

namespace Nuvra::GUI {

// Fills entries 0 to size - 1 of the table with levels from 0 to range - 1. The table must hold
// at least size entries (fatal otherwise: the caller sizes it); no points, size <= 0 or
// range <= 0 leave it as it is.
template <class T>
void SplineFunc(
    const std::vector<Nuvra::DataStorage::PointT<float>>& points, std::vector<T>& table, int size, int range);

extern template void SplineFunc<unsigned short>(
    const std::vector<Nuvra::DataStorage::PointT<float>>&, std::vector<unsigned short>&, int, int);

} // namespace Nuvra::GUI
