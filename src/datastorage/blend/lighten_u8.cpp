#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/lighten.h"

// The 27 Lighten kernels whose lower colour and alpha are 8-bit.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncLighten, DataProcessing_lighten, TypeU8)

} // namespace Nuvra::DataStorage
