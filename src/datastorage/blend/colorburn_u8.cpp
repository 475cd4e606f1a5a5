#include "datastorage/blend/colorburn.h"
#include "datastorage/blend/combinerkernelimpl.h"

// The 27 Color Burn kernels whose lower colour and alpha are 8-bit.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncColorBurn, DataProcessing_color_burn, TypeU8)

} // namespace Nuvra::DataStorage
