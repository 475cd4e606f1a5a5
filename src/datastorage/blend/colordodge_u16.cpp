#include "datastorage/blend/colordodge.h"
#include "datastorage/blend/combinerkernelimpl.h"

// The 27 Color Dodge kernels whose lower colour and alpha are 16-bit.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncColorDodge, DataProcessing_color_dodge, TypeU16)

} // namespace Nuvra::DataStorage
