// The texture converters: every static layout to 8-bit BGR, or to BGRA when the input has alpha.

#include "cmm/converters/staticconverter.h"

namespace Nuvra::DataStorage::Detail {

constinit const std::array<StaticMember, kTextureCount> kTextureMembers
    = BuildTextureMembers(std::make_index_sequence<kTextureCount>());

} // namespace Nuvra::DataStorage::Detail
