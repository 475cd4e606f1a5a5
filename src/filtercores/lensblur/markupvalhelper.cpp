#include "filtercores/lensblur/markupvalhelper.h"

namespace Nuvra::Document::Filters {

float MarkupValHelper::WeightAt(int, int) const
{
    return 1.0f;
}

int MarkupValHelper::MaxKernelSize(const LensBlurParams&, int) const
{
    return 0;
}

} // namespace Nuvra::Document::Filters
