#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/multiply.h"

// The 27 Multiply kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncMultiply, DataProcessing_multiply, TypeFloat)

} // namespace Nuvra::DataStorage
