#include "datastorage/processing/processingipol5impl.h"

// The 27 ipol5 instances whose result is 8-bit.

namespace Nuvra::DataStorage {

#define NUVRA_IPOL5_DEFINE(A, B, M) template class DataProcessing_ipol5<TypeU8, A, B, M>;
NUVRA_ENGINE_TUPLES3(NUVRA_IPOL5_DEFINE)
#undef NUVRA_IPOL5_DEFINE

} // namespace Nuvra::DataStorage
