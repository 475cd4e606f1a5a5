#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/softlight.h"

// The 27 Soft Light kernels whose lower colour and alpha are 16-bit.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2>
DataProcessing_soft_light<R, X1, A1, X2, A2>::DataProcessing_soft_light()
{
}

NUVRA_COMBINER_INSTANTIATE(internalFuncSoftLight, DataProcessing_soft_light, TypeU16)

} // namespace Nuvra::DataStorage
