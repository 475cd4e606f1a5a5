#pragma once

#include "datastorage/plane/pixelplane.h"
#include "document/scriptable.h"

namespace Nuvra::Document {

// The scratch store that the caller of a geometry operation lends it.
class LayerBufferMgrPending
{
};
using LayerBufferMgr = LayerBufferMgrPending;

} // namespace Nuvra::Document
