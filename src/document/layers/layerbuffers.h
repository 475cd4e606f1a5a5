#pragma once

#include "datastorage/plane/pixelplane.h"
#include "document/scriptablebuffers.h"

namespace Nuvra::Document {

// The scratch store that the caller of a geometry operation lends it.
using LayerBufferMgr = Scriptable::tBufferMgr<DataStorage::PixelPlane>;

} // namespace Nuvra::Document
