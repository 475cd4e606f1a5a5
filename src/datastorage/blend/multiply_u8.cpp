#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/multiply.h"

// The 27 Multiply kernels whose lower colour and alpha are 8-bit.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncMultiply, DataProcessing_multiply, TypeU8)

} // namespace Nuvra::DataStorage
