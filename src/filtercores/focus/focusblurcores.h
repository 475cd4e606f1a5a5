#pragma once

// The engine entries of Iris Blur and Tilt Shift: the lens blur with a weight map built from the
// markup for this one run. The filters call them on their job thread with the rectangle of the
// document in the processed plane's coordinates at the level; batch processing with the whole
// image, level 0 and (0, 0, width, height). Results and failures are those of LensBlurCore.

#include "base/progressdata.h"
#include "base/region.h"
#include "datastorage/plane/pixelplane.h"
#include "filtercores/focus/irismarkupparams.h"
#include "filtercores/focus/tiltshiftmarkupparams.h"
#include "filtercores/lensblur/lensparams.h"

namespace Nuvra::Document::Filters {

bool BlurIrisCore(DataStorage::tRegion<int> region, const DataStorage::PixelPlane& src, const LensBlurParams& lens,
    const Tool::IrisMarkupParams& iris, DataStorage::PixelPlane& dst, int shift,
    const Nuvra::Detail::RectT<double>& image, DataStorage::ProgressData* progress);

bool TiltShiftCore(DataStorage::tRegion<int> region, const DataStorage::PixelPlane& src, const LensBlurParams& lens,
    const Tool::TiltShiftMarkupParams& band, DataStorage::PixelPlane& dst, int shift,
    const Nuvra::Detail::RectT<double>& image, DataStorage::ProgressData* progress);

} // namespace Nuvra::Document::Filters
