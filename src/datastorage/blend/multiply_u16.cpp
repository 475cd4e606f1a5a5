#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/multiply.h"

// The 27 Multiply kernels whose lower colour and alpha are 16-bit.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncMultiply, DataProcessing_multiply, TypeU16)

} // namespace Nuvra::DataStorage
