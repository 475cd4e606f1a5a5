#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/overlay.h"

// The 27 Overlay kernels whose lower colour and alpha are 8-bit.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2> DataProcessing_overlay<R, X1, A1, X2, A2>::DataProcessing_overlay() { }

NUVRA_COMBINER_INSTANTIATE(internalFuncOverlay, DataProcessing_overlay, TypeU8)

} // namespace Nuvra::DataStorage
