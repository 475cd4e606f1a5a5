// The general static converters from 8-bit to 8-bit samples.

#include "cmm/converters/staticconverter.h"

namespace Nuvra::DataStorage::Detail {

template <>
constinit const std::array<StaticMember, kSliceCount> tGeneralSlice<kPair8To8>::kMembers
    = BuildGeneralSlice<kPair8To8>();
static_assert(GeneralSliceConsistent<kPair8To8>(BuildGeneralSlice<kPair8To8>()));

} // namespace Nuvra::DataStorage::Detail
