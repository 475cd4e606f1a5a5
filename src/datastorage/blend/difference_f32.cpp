#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/difference.h"

// The 27 Difference kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2>
DataProcessing_difference<R, X1, A1, X2, A2>::DataProcessing_difference()
{
}

NUVRA_COMBINER_INSTANTIATE(internalFuncDifference, DataProcessing_difference, TypeFloat)

} // namespace Nuvra::DataStorage
