#include "datastorage/processing/processingblendimpl.h"

// The 27 Normal blend instances whose lower colour and alpha are 8-bit: split by the lower type,
// so that each file compiles the kernels of nine upper-type pairs for three result types.

namespace Nuvra::DataStorage {

#define NUVRA_BLEND_DEFINE(R, X2, A2) template class DataProcessing_blend<R, TypeU8, TypeU8, X2, A2>;
NUVRA_ENGINE_TUPLES3(NUVRA_BLEND_DEFINE)
#undef NUVRA_BLEND_DEFINE

} // namespace Nuvra::DataStorage
