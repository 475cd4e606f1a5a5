/*
 * Instantiates the radial blur template for float planes behind an ordinary function, so that
 * callers need only the declaration, not the template.
 */
#include "filtercores/motion/radialkernelimpl.h"

namespace Nuvra::Document::Filters {

void radialKernelFloat(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, double cx, double cy,
    bool zoom, const DataStorage::RectT<int>& k, const DataStorage::ChannelSet& set, float Ad, float Al,
    DataStorage::ProgressData* progress, int threads)
{
    radialKernel<float>(src, dst, cx, cy, zoom, k, set, Ad, Al, progress, threads);
}

} // namespace Nuvra::Document::Filters
