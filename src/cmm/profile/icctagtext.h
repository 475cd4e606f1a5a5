#pragma once

// The text tag types: 'text' (and the legacy copyright type), 'desc' and 'mluc', all read into a
// QString; writing picks the type by the tag and the profile's version.

#include "cmm/profile/cprofile.h"

namespace Nuvra::CMM::TagIO {

// A new QString read from a tag of size bytes (at least 8); null when the tag is refused.
void* loadText(sTagIO& io, unsigned long size);
bool saveText(sTagIO& io);

} // namespace Nuvra::CMM::TagIO
