// The general static converters from 16-bit to 8-bit samples.

#include "cmm/converters/staticconverter.h"

namespace Nuvra::DataStorage::Detail {

template <>
constinit const std::array<StaticMember, kSliceCount> tGeneralSlice<kPair16To8>::kMembers
    = BuildGeneralSlice<kPair16To8>();
static_assert(GeneralSliceConsistent<kPair16To8>(BuildGeneralSlice<kPair16To8>()));

} // namespace Nuvra::DataStorage::Detail
