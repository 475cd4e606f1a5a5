#include "filtercores/motion/blurmodes/datautilsmixing.h"

namespace Nuvra::Document::Filters {

bool DataUtilsMixing::Used() const
{
    return m_utils.parvexUsed(true);
}

bool DataUtilsMixing::Mix(const DataStorage::tRegion<int>& region, const DataStorage::PixelPlane& src,
    DataStorage::PixelPlane& dst, DataStorage::ProgressData* progress, const BlurFn& blur)
{
    // The blur goes to the left of the map: red strokes blur, blue ones keep the picture.
    return m_utils.mixByMap(region, src, dst, true, progress, DataUtils::BlurFunction(blur));
}

} // namespace Nuvra::Document::Filters
