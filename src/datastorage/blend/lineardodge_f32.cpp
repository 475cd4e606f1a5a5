#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/lineardodge.h"

// The 27 Linear Dodge kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncPlus, DataProcessing_plus, TypeFloat)

} // namespace Nuvra::DataStorage
