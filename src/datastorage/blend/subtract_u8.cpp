#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/subtract.h"

// The 27 Subtract kernels whose lower colour and alpha are 8-bit.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2> DataProcessing_subtract<R, X1, A1, X2, A2>::DataProcessing_subtract()
{
}

NUVRA_COMBINER_INSTANTIATE(internalFuncSubtract, DataProcessing_subtract, TypeU8)

} // namespace Nuvra::DataStorage
