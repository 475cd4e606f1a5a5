#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/lighten.h"

// The 27 Lighten kernels whose lower colour and alpha are 16-bit.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2> DataProcessing_lighten<R, X1, A1, X2, A2>::DataProcessing_lighten() { }

NUVRA_COMBINER_INSTANTIATE(internalFuncLighten, DataProcessing_lighten, TypeU16)

} // namespace Nuvra::DataStorage
