#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/lighten.h"

// The 27 Lighten kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncLighten, DataProcessing_lighten, TypeFloat)

} // namespace Nuvra::DataStorage
