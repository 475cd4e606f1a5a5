#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/darken.h"

// The 27 Darken kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncDarken, DataProcessing_darken, TypeFloat)

} // namespace Nuvra::DataStorage
