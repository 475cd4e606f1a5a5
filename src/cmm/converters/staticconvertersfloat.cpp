// The general static converters from float to float samples.

#include "cmm/converters/staticconverter.h"

namespace Nuvra::DataStorage::Detail {

template <>
constinit const std::array<StaticMember, kSliceCount> tGeneralSlice<kPairFloat>::kMembers
    = BuildGeneralSlice<kPairFloat>();
static_assert(GeneralSliceConsistent<kPairFloat>(BuildGeneralSlice<kPairFloat>()));

} // namespace Nuvra::DataStorage::Detail
