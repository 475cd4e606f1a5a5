#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/exclusion.h"

// The 27 Exclusion kernels whose lower colour and alpha are 16-bit.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2> DataProcessing_exclusion<R, X1, A1, X2, A2>::DataProcessing_exclusion()
{
}

NUVRA_COMBINER_INSTANTIATE(internalFuncExclusion, DataProcessing_exclusion, TypeU16)

} // namespace Nuvra::DataStorage
