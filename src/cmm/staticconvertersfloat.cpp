// The general static converters from float to float samples.

#include "cmm/staticconverter.h"

namespace Nuvra::DataStorage::Detail {

namespace {
constexpr auto kSlice = BuildGeneralSlice<kPairFloat>();
static_assert(GeneralSliceConsistent<kPairFloat>(kSlice));
} // namespace

template <> constinit const std::array<StaticMember, kSliceCount> tGeneralSlice<kPairFloat>::kMembers = kSlice;

} // namespace Nuvra::DataStorage::Detail
