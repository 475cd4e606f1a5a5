#include "datastorage/blend/colordodge.h"
#include "datastorage/blend/combinerkernelimpl.h"

// The 27 Color Dodge kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncColorDodge, DataProcessing_color_dodge, TypeFloat)

} // namespace Nuvra::DataStorage
