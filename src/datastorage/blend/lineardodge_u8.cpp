#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/lineardodge.h"

// The 27 Linear Dodge kernels whose lower colour and alpha are 8-bit.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncPlus, DataProcessing_plus, TypeU8)

} // namespace Nuvra::DataStorage
