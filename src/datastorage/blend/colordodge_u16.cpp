#include "datastorage/blend/colordodge.h"
#include "datastorage/blend/combinerkernelimpl.h"

// The 27 Color Dodge kernels whose lower colour and alpha are 16-bit.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2>
DataProcessing_color_dodge<R, X1, A1, X2, A2>::DataProcessing_color_dodge()
{
}

NUVRA_COMBINER_INSTANTIATE(internalFuncColorDodge, DataProcessing_color_dodge, TypeU16)

} // namespace Nuvra::DataStorage
