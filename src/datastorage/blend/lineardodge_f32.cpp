#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/lineardodge.h"

// The 27 Linear Dodge kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2> DataProcessing_plus<R, X1, A1, X2, A2>::DataProcessing_plus() { }

NUVRA_COMBINER_INSTANTIATE(internalFuncPlus, DataProcessing_plus, TypeFloat)

} // namespace Nuvra::DataStorage
