#include "datastorage/blend/lighten.h"
#include "datastorage/blend/combinerkernelimpl.h"

// The 27 Lighten kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncLighten, DataProcessing_lighten, TypeFloat)

} // namespace Nuvra::DataStorage
