/*
 * Maps the document's edges into a plane's scaled coordinates: width 4000, offset 1000 and shift 2
 * give x from -250 to 750.
 */
#include "filtercores/lensblur/levelrect.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::Filters {

Nuvra::Detail::RectT<double> imageRectAtLevel(
    const Nuvra::Detail::SizeT<int>& size, const Nuvra::Detail::PointT<int>& offset, int shift)
{
    // A negative shift counts as 0, so the scale never exceeds 1.
    const double scale = std::ldexp(1.0, -std::clamp(shift, 0, 30));
    return Nuvra::Detail::RectT<double>(-double(offset.x) * scale, -double(offset.y) * scale,
        (double(size.width) - offset.x) * scale, (double(size.height) - offset.y) * scale);
}

} // namespace Nuvra::Document::Filters
