#include "document/adjustments/adjustment.h"

namespace Nuvra::Document {

Adjustment::Adjustment() = default;

Adjustment::Adjustment(const Adjustment& other)
    : Scriptable(other)
{
}

Adjustment::~Adjustment() = default;

bool Adjustment::MakeOriginDataFormat(DataStorage::ChannelSet&, DataStorage::ChannelType&, ProfilePtr&) const
{
    return false;
}

bool Adjustment::IsEqualParameters(const Adjustment*) const
{
    return true;
}

} // namespace Nuvra::Document
