#include "datastorage/blend/combinerkernelimpl.h"
#include "datastorage/blend/screen.h"

// The 27 Screen kernels whose lower colour and alpha are float.

namespace Nuvra::DataStorage {

NUVRA_COMBINER_INSTANTIATE(internalFuncScreen, DataProcessing_screen, TypeFloat)

} // namespace Nuvra::DataStorage
