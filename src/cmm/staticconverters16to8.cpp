// The general static converters from 16-bit to 8-bit samples.

#include "cmm/staticconverter.h"

namespace Nuvra::DataStorage::Detail {

namespace {
constexpr auto kSlice = BuildGeneralSlice<kPair16To8>();
static_assert(GeneralSliceConsistent<kPair16To8>(kSlice));
} // namespace

template <> constinit const std::array<StaticMember, kSliceCount> tGeneralSlice<kPair16To8>::kMembers = kSlice;

} // namespace Nuvra::DataStorage::Detail
