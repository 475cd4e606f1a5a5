#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/screen.h"

// The 27 Screen kernels whose lower colour and alpha are 8-bit.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2> DataProcessing_screen<R, X1, A1, X2, A2>::DataProcessing_screen() { }

NUVRA_COMBINER_INSTANTIATE(internalFuncScreen, DataProcessing_screen, TypeU8)

} // namespace Nuvra::DataStorage
