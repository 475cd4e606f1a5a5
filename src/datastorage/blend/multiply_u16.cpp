#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/multiply.h"

// The 27 Multiply kernels whose lower colour and alpha are 16-bit.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2> DataProcessing_multiply<R, X1, A1, X2, A2>::DataProcessing_multiply()
{
}

NUVRA_COMBINER_INSTANTIATE(internalFuncMultiply, DataProcessing_multiply, TypeU16)

} // namespace Nuvra::DataStorage
