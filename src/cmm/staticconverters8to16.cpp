// The general static converters from 8-bit to 16-bit samples.

#include "cmm/staticconverter.h"

namespace Nuvra::DataStorage::Detail {

namespace {
constexpr auto kSlice = BuildGeneralSlice<kPair8To16>();
static_assert(GeneralSliceConsistent<kPair8To16>(kSlice));
} // namespace

template <> constinit const std::array<StaticMember, kSliceCount> tGeneralSlice<kPair8To16>::kMembers = kSlice;

} // namespace Nuvra::DataStorage::Detail
