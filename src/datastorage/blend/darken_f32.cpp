#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/darken.h"

// The 27 Darken kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2> DataProcessing_darken<R, X1, A1, X2, A2>::DataProcessing_darken() { }

NUVRA_COMBINER_INSTANTIATE(internalFuncDarken, DataProcessing_darken, TypeFloat)

} // namespace Nuvra::DataStorage
