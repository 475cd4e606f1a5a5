#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/hardlight.h"

// The 27 Hard Light kernels whose lower colour and alpha are 16-bit.

namespace Nuvra::DataStorage {

template <int R, int X1, int A1, int X2, int A2>
DataProcessing_hard_light<R, X1, A1, X2, A2>::DataProcessing_hard_light()
{
}

NUVRA_COMBINER_INSTANTIATE(internalFuncHardLight, DataProcessing_hard_light, TypeU16)

} // namespace Nuvra::DataStorage
