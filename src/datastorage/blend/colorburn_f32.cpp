#include "datastorage/blend/colorburn.h"
#include "datastorage/blend/combinerkernelimpl.h"

// The 27 Color Burn kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncColorBurn, DataProcessing_color_burn, TypeFloat)

} // namespace Nuvra::DataStorage
