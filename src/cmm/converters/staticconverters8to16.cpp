// The general static converters from 8-bit to 16-bit samples.

#include "cmm/converters/staticconverter.h"

namespace Nuvra::DataStorage::Detail {

template <>
constinit const std::array<StaticMember, kSliceCount> tGeneralSlice<kPair8To16>::kMembers
    = BuildGeneralSlice<kPair8To16>();
static_assert(GeneralSliceConsistent<kPair8To16>(BuildGeneralSlice<kPair8To16>()));

} // namespace Nuvra::DataStorage::Detail
