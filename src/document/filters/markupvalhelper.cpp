/*
 * Gives every position weight 1 and a kernel size of 0, whatever the arguments.
 */
#include "document/filters/markupvalhelper.h"

namespace Nuvra::Document::Filters {

float MarkupValHelper::WeightAt(int, int) const
{
    return 1.0f;
}

int MarkupValHelper::MaxKernelSize(const LensBlur::sParams&, int) const
{
    return 0;
}

} // namespace Nuvra::Document::Filters
