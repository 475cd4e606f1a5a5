#include "datastorage/blend/colorburn.h"
#include "datastorage/blend/combinerkernelimpl.h"

// The 27 Color Burn kernels whose lower colour and alpha are 16-bit.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2>
DataProcessing_color_burn<R, X1, A1, X2, A2>::DataProcessing_color_burn()
{
}

NUVRA_COMBINER_INSTANTIATE(internalFuncColorBurn, DataProcessing_color_burn, TypeU16)

} // namespace Nuvra::DataStorage
