#pragma once

// The pixel converter between two interleaved pixel formats with their profiles: the one door
// through which pixels and colour values of the storage reach colour management.

#include "base/smartptr.h"
#include "cmm/converters/cmmformat.h"
#include "cmm/profile/cprofile.h"
#include "cmm/profile/icctypes.h"
#include "cmm/xform/xformflags.h"
#include "datastorage/plane/pixelformat.h"

#include <QtCore/QFlags>

namespace Nuvra::DataStorage {

// A new converter (holding its transform) from the input format and profile to the output
// ones; null when no colour conversion is needed or none can be made, and the caller moves
// the channels by plain element conversion. A null profile stands for the registry's standard
// profile of the format's colour space. Profiles are compared by identity. Intent, proof
// intent or flags of -1 ask for the transform cache's defaults.
Nuvra::CMM::cProcessing::ptr_t GetProcessingCMM(const PixelFormat& inputFormat,
    SmartPtr<Nuvra::CMM::cProfile> inputProfile, const PixelFormat& outputFormat,
    SmartPtr<Nuvra::CMM::cProfile> outputProfile, Nuvra::CMM::icRenderingIntent intent,
    Nuvra::CMM::icRenderingIntent proofIntent, QFlags<Nuvra::CMM::eXForm_Flags> flags);

} // namespace Nuvra::DataStorage
