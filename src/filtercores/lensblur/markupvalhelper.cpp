/*
 * Default weights for a full blur; rows go through the virtual WeightAt, so a subclass overriding
 * only that gets matching rows.
 */
#include "filtercores/lensblur/markupvalhelper.h"

namespace Nuvra::Document::Filters {

float MarkupValHelper::WeightAt(int, int) const
{
    return 1.0f;
}

void MarkupValHelper::WeightsOfRow(int y, int x0, int x1, float* out) const
{
    for (int x = x0; x < x1; ++x)
        out[x - x0] = WeightAt(x, y);
}

int MarkupValHelper::MaxKernelSize(const LensBlurParams&, int) const
{
    return 0;
}

} // namespace Nuvra::Document::Filters
