#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/divide.h"

// The 27 Divide kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2> DataProcessing_divide<R, X1, A1, X2, A2>::DataProcessing_divide() { }

NUVRA_COMBINER_INSTANTIATE(internalFuncDivide, DataProcessing_divide, TypeFloat)

} // namespace Nuvra::DataStorage
