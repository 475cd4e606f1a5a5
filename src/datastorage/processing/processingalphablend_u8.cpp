#include "datastorage/processing/processingalphablendimpl.h"

// The 9 alpha union instances whose result is 8-bit.

namespace Nuvra::DataStorage {

#define NUVRA_ALPHABLEND_DEFINE(A, B) template class DataProcessing_alpha_blend<TypeU8, A, B>;
NUVRA_ENGINE_TUPLES2(NUVRA_ALPHABLEND_DEFINE)
#undef NUVRA_ALPHABLEND_DEFINE

} // namespace Nuvra::DataStorage
