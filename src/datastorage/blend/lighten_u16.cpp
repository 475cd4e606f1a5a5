#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/lighten.h"

// The 27 Lighten kernels whose lower colour and alpha are 16-bit.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncLighten, DataProcessing_lighten, TypeU16)

} // namespace Nuvra::DataStorage
