// The general static converters from 16-bit to 16-bit samples.

#include "cmm/converters/staticconverter.h"

namespace Nuvra::DataStorage::Detail {

template <>
constinit const std::array<StaticMember, kSliceCount> tGeneralSlice<kPair16To16>::kMembers
    = BuildGeneralSlice<kPair16To16>();
static_assert(GeneralSliceConsistent<kPair16To16>(BuildGeneralSlice<kPair16To16>()));

} // namespace Nuvra::DataStorage::Detail
