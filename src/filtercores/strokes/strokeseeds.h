#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "datastorage/tiles/datachannel.h"

namespace Nuvra {

// Turns stroke codes into the seeds of the mixing map, tile by tile: the codes are rewritten in
// place to marks (1 where any code lies, 0 where none) and the map takes its start values (red,
// blue or none); pixels of other codes keep their value. Uniform stroke tiles become uniform mark
// and value tiles without pixel work.
template <class T> struct CalcStrokeAndParvex
{
    DataStorage::DataChannel* marks = nullptr; // 8-bit codes in, marks out
    DataStorage::DataChannel* values = nullptr; // the map, of element type T
    T noneValue {};
    T redValue {};
    T blueValue {};

    // Over `rect` (whole tiles of it); false when the progress record was cancelled.
    bool process(const DataStorage::RectT<int>& rect, DataStorage::ProgressData* progress);
    // Whether the tile needs pixel work; a uniform tile of a known code is settled here.
    bool checkTile(const DataStorage::PointT<int>& tile);
};

extern template struct CalcStrokeAndParvex<float>;

} // namespace Nuvra
