#include "document/adjustments/adjustment.h"

namespace Nuvra::Document {

Adjustment::Adjustment() = default;

Adjustment::Adjustment(const Adjustment& other)
    : Scriptable(other)
{
}

Adjustment::~Adjustment() = default;

} // namespace Nuvra::Document
