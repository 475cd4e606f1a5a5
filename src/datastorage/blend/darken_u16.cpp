#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/darken.h"

// The 27 Darken kernels whose lower colour and alpha are 16-bit.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncDarken, DataProcessing_darken, TypeU16)

} // namespace Nuvra::DataStorage
