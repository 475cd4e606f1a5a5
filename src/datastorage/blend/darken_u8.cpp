#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/darken.h"

// The 27 Darken kernels whose lower colour and alpha are 8-bit.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncDarken, DataProcessing_darken, TypeU8)

} // namespace Nuvra::DataStorage
