#pragma once

// The small tag types of fixed layout ('XYZ ', 's15Fixed16Array' for chad, 'chrm', 'dtim') and
// tags of other types, which are kept as their raw bytes.

#include "cmm/profile/cprofile.h"

namespace Nuvra::CMM::TagIO {

// Each returns a new object of the family (sCIEXYZ, mat33real_t, sCIExyYTriple, QDateTime,
// sUnknownTag); null when the tag is refused.
void* loadXYZ(sTagIO& io);
void* loadChad(sTagIO& io, unsigned long size);
void* loadPrimaries(sTagIO& io);
void* loadDateTime(sTagIO& io);
void* loadUnknown(sTagIO& io, unsigned long size);

// Each writes io.object, an object of the family.
bool saveXYZ(sTagIO& io);
bool saveChad(sTagIO& io);
bool savePrimaries(sTagIO& io);
bool saveDateTime(sTagIO& io);
bool saveUnknown(sTagIO& io);

} // namespace Nuvra::CMM::TagIO
