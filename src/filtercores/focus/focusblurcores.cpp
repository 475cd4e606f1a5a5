#include "filtercores/focus/focusblurcores.h"

#include "filtercores/focus/irishelper.h"
#include "filtercores/focus/tiltshifthelper.h"
#include "filtercores/lensblur/lensblurcore.h"

#include <memory>

namespace Nuvra::Document::Filters {

bool BlurIrisCore(DataStorage::tRegion<int> region, const DataStorage::PixelPlane& src, const LensBlurParams& lens,
    const Tool::IrisMarkupParams& iris, DataStorage::PixelPlane& dst, int shift,
    const Nuvra::Detail::RectT<double>& image, DataStorage::ProgressData* progress)
{
    // Shared read-only by the core's workers; released on every way out.
    const auto weights = std::make_shared<IrisHelper>(iris, image);
    return LensBlurCore(region, src, lens, dst, weights.get(), shift, progress);
}

bool TiltShiftCore(DataStorage::tRegion<int> region, const DataStorage::PixelPlane& src, const LensBlurParams& lens,
    const Tool::TiltShiftMarkupParams& band, DataStorage::PixelPlane& dst, int shift,
    const Nuvra::Detail::RectT<double>& image, DataStorage::ProgressData* progress)
{
    const auto weights = std::make_shared<TiltShiftHelper>(band, image);
    return LensBlurCore(region, src, lens, dst, weights.get(), shift, progress);
}

} // namespace Nuvra::Document::Filters
