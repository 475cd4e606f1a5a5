#pragma once

// Choice of the pixel converter for a transform: a static converter for the common layouts,
// else the dynamic one.

#include "cmm/converters/cmmformat.h"

namespace Nuvra::CMM {
class cXForm;
}

namespace Nuvra::DataStorage {

// A new converter holding a counted reference to xform; null (with a critical diagnostic)
// when the transform is not usable or a code has unsupported bits.
Nuvra::CMM::cProcessing::ptr_t GetXFormProcessing(const Nuvra::CMM::cXForm* xform);

} // namespace Nuvra::DataStorage
